#pragma once
#include "ui/cadastro/CamposCadastro.h"
#include "ui/cadastro/TFramePadrao.h"

#include <memory>

class QComboBox;
class QLineEdit;

namespace drav {

class TDBUtils;
class TResponsavel;

// The responsible's entry frame: shown for the root of the tree, and inside the first-use
// wizard to register the first responsible. Messages carry the prefix "00".
class TfrmResponsavel : public TFramePadrao {
    Q_OBJECT
public:
    TfrmResponsavel(TDBUtils& sessao, TMensagens& mensagens, QWidget* parent = nullptr);
    ~TfrmResponsavel() override;

    TResponsavel& Responsavel() const { return *responsavel_; }

    // Fills the state list from its table (once).
    void PrepararCombos();
    // Starts typing a new responsible (inclusion mode, empty fields, unlocked).
    void NovoCadastro();
    // Loads the stored responsible and shows it for browsing.
    void Carregar();

    // The checks in the form's order; the first failure shows "00" + its code and stops.
    bool Validar() override;
    // Writes the typed responsible without asking: a new one is inserted, an edited one saved
    // (moving the role when the inscription changed) and reloaded. False after the failure was
    // shown. Database failures of an insert reach the caller.
    bool Gravar();

    QComboBox* cmbTipoInscricao() const { return campos_.tipo; }
    QLineEdit* edtInscricao() const { return campos_.inscricao; }
    QLineEdit* edtRazaoSocial() const { return campos_.razao; }
    QLineEdit* edtNomeContato() const { return edtContato_; }
    QLineEdit* edtDdd() const { return campos_.ddd; }
    QLineEdit* edtTelefone() const { return campos_.telefone; }
    QLineEdit* edtEmail() const { return edtEmail_; }
    QLineEdit* edtLogradouro() const { return campos_.logradouro; }
    QLineEdit* edtBairro() const { return campos_.bairro; }
    QLineEdit* edtCep() const { return campos_.cep; }
    QLineEdit* edtLocalidade() const { return campos_.localidade; }
    QComboBox* cmbUf() const { return campos_.uf; }

signals:
    // After a save: the tree's root shows the new name and key.
    void responsavelGravado();

protected slots:
    void btnSalvarClick() override;
    void btnCancelarClick() override;

private:
    void CopiarParaObjeto();
    void MostrarObjeto();

    TDBUtils& sessao_;
    std::unique_ptr<TResponsavel> responsavel_;
    bool combosProntos_ = false;
    CamposEstabelecimento campos_;
    QLineEdit* edtContato_ = nullptr;
    QLineEdit* edtEmail_ = nullptr;
};

} // namespace drav
