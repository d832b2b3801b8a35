#pragma once
#include "ui/complemento/EdicaoComplementos.h"

#include <QFrame>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace drav {

class ITabelasIndices;
class TDBUtils;
class TEmpregado;
class TMensagens;

// The "Movimento" frame of a link: the worker, the link's balance for rescission purposes and the
// worker's FGTS accounts behind it, and the balance complements in one grid per kind ("Não
// Recolhidos", "Recolhidos e Não Processados", "Recolhidos e Não Individualizados").
//
// "&Incluir" opens a competence for typing in the kind in front, "&Salvar" stores it at once
// with its computed deposit, "&Cancelar" drops it and "Excl&uir" deletes the selected
// complement. A closed or processed link (states 2 and 3) keeps its complements as its rescission
// file was computed with them: the four buttons are then disabled.
class TfrmDadosComplementares : public QFrame {
    Q_OBJECT
public:
    // `edital` and `pagamento` are the process-wide dates, read at each save: the installed
    // edital and the payment date of the open collection (NullDate when none is open, and then
    // nothing can be added).
    TfrmDadosComplementares(TDBUtils& sessao, TMensagens& mensagens, const TDateTime& edital,
                            const TDateTime& pagamento, QWidget* parent = nullptr);
    ~TfrmDadosComplementares() override;

    // The index tables a deposit is computed with, read again at each save (an index import may
    // have installed new ones). The installed tables unless replaced.
    std::function<std::unique_ptr<ITabelasIndices>()> Tabelas;

    // Loads the link (with its worker) and shows it; false when it is not registered.
    bool Mostrar(const TChaveComplemento& chave);
    // "Excl&uir" of the frame and of the main window: the selected complement of the kind in front.
    bool Excluir();

    bool Editando() const { return editando_; }
    // Whether the link shown may have its complements changed (loaded, and not closed).
    bool Editavel() const;
    TEmpregado& Trabalhador() const { return *trabalhador_; }

    QTabWidget* pgcTipos() const { return pgcTipos_; }
    QTableWidget* Grade(int tipo) const { return grades_[static_cast<std::size_t>(tipo - 1)]; }
    QComboBox* cboMes() const { return cboMes_; }
    QComboBox* cboAno() const { return cboAno_; }
    QLineEdit* edtRemuneracao() const { return edtRemuneracao_; }
    QLabel* lblNome() const { return lblNome_; }
    QLabel* lblSaldo() const { return lblSaldo_; }
    QLabel* lblDepositos() const { return lblDepositos_; }
    QPushButton* btnIncluir() const { return btnIncluir_; }
    QPushButton* btnSalvar() const { return btnSalvar_; }
    QPushButton* btnCancelar() const { return btnCancelar_; }
    QPushButton* btnExcluir() const { return btnExcluir_; }

signals:
    // The main window locks its tree, tabs, menus and toolbar while a competence is typed.
    void edicaoAlterada(bool editando);
    // A complement was stored or deleted (the link's deposit sum changed).
    void complementosAlterados();

private slots:
    void btnIncluirClick();
    void btnSalvarClick();
    void btnCancelarClick();

private:
    void EntrarEdicao(bool editando);
    void MostrarSaldo();
    void AtualizarBotoes();

    TDBUtils& sessao_;
    TMensagens& mensagens_;
    const TDateTime& edital_;
    const TDateTime& pagamento_;
    std::unique_ptr<TEmpregado> trabalhador_;
    std::unique_ptr<TEdicaoComplementos> edicao_;
    bool carregado_ = false;
    bool editando_ = false;

    QLabel* lblNome_ = nullptr;
    QLabel* lblPis_ = nullptr;
    QLabel* lblSituacao_ = nullptr;
    QLabel* lblEmpresa_ = nullptr;
    QLabel* lblCategoria_ = nullptr;
    QLabel* lblAdmissao_ = nullptr;
    QLabel* lblSaldo_ = nullptr;
    QLabel* lblOrigem_ = nullptr;
    QLabel* lblContas_ = nullptr;
    QLabel* lblDepositos_ = nullptr;
    QTabWidget* pgcTipos_ = nullptr;
    std::array<QTableWidget*, 3> grades_{};
    QWidget* pnlCompetencia_ = nullptr;
    QComboBox* cboMes_ = nullptr;
    QComboBox* cboAno_ = nullptr;
    QLineEdit* edtRemuneracao_ = nullptr;
    QPushButton* btnIncluir_ = nullptr;
    QPushButton* btnSalvar_ = nullptr;
    QPushButton* btnCancelar_ = nullptr;
    QPushButton* btnExcluir_ = nullptr;
};

} // namespace drav
