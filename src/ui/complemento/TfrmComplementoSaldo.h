#pragma once
#include "core/Datas.h"
#include "ui/complemento/EdicaoComplementos.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace drav {

class ITabelasIndices;
class TDBUtils;
class TMensagens;

// The balance complements of one link, one tab per kind ("Não Recolhidos", "Recolhidos e Não
// Processados", "Recolhidos e Não Individualizados"). A complement is added in the tab of its
// kind and stored at once with its computed deposit; the messages of each tab carry its prefix
// ("43", "44", "45").
class TfrmComplementoSaldo : public QDialog {
    Q_OBJECT
public:
    // `pagamento` is the payment date of the open collection (NullDate when none is open: nothing
    // can then be added). The tables and the edital are those the deposits are computed with.
    TfrmComplementoSaldo(TDBUtils& sessao, const ITabelasIndices& tabelas, TDateTime edital, TDateTime pagamento,
                         TMensagens& mensagens, const TChaveComplemento& chave, QWidget* parent = nullptr);
    ~TfrmComplementoSaldo() override;

    QTabWidget* pgcTipos() const { return pgcTipos_; }
    QTableWidget* Grade(int tipo) const { return grades_[static_cast<std::size_t>(tipo - 1)]; }
    QComboBox* cboMes() const { return cboMes_; }
    QComboBox* cboAno() const { return cboAno_; }
    QLineEdit* edtRemuneracao() const { return edtRemuneracao_; }
    QPushButton* btnIncluir() const { return btnIncluir_; }
    QPushButton* btnExcluir() const { return btnExcluir_; }
    QLabel* lblTotal() const { return lblTotal_; }

    // The kind of the tab in front: "1", "2" or "3".
    std::string TipoAtual() const;
    // Reads the link's complements again into the three grids.
    void Carregar();
    // Fechar, Esc and the title bar's close: a competence typed but not yet included is asked about.
    void reject() override;

private slots:
    void btnIncluirClick();
    void btnExcluirClick();

private:
    TEdicaoComplementos edicao_;
    const ITabelasIndices& tabelas_;
    TDateTime edital_;
    TDateTime pagamento_;
    TMensagens& mensagens_;

    QTabWidget* pgcTipos_ = nullptr;
    std::array<QTableWidget*, 3> grades_{};
    QComboBox* cboMes_ = nullptr;
    QComboBox* cboAno_ = nullptr;
    QLineEdit* edtRemuneracao_ = nullptr;
    QPushButton* btnIncluir_ = nullptr;
    QPushButton* btnExcluir_ = nullptr;
    QPushButton* btnFechar_ = nullptr;
    QLabel* lblTotal_ = nullptr;
};

} // namespace drav
