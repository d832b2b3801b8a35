#pragma once
#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace drav {

struct ContextoAplicacao;
class TMensagens;
class TSolicitacaoReenvio;

// Collects guides one by one into a grid and writes the resubmission request from them. The
// checks, the file, its registration and its seal are the request object's; the window only reads
// the boxes, shows the grid and asks where to save.
class TfrmReenvioArqProcessado : public QDialog {
    Q_OBJECT
public:
    TfrmReenvioArqProcessado(ContextoAplicacao& ctx, TMensagens& mensagens, QWidget* pai = nullptr);
    ~TfrmReenvioArqProcessado() override;

    // The save dialog; tests replace it. Returns the chosen path or empty.
    std::function<std::string(const std::string& filtro, const std::string& pasta, const std::string& nome)>
        EscolherArquivo;

    QComboBox* cboTipoInscricao() const { return cboTipo_; }
    QLineEdit* edtInscricao() const { return edtInscricao_; }
    QLineEdit* edtDataPagamento() const { return edtData_; }
    QLineEdit* edtBloco(int i) const { return blocos_[static_cast<std::size_t>(i)]; }
    QTableWidget* stgReenvio() const { return stgReenvio_; }
    QPushButton* btnIncluir() const { return btnIncluir_; }
    QPushButton* btnSolicitar() const { return btnSolicitar_; }
    QPushButton* btnFechar() const { return btnFechar_; }
    TSolicitacaoReenvio& Solicitacao() { return *solicitacao_; }

    void BtnIncluirClick();
    void BtnSolicitarClick();
    void limparCampos();

private:
    void TipoInscricaoMudou(int indice);
    void MostrarGrade();
    void Mensagem(const std::string& codigo, int tipo, const std::string& argumento = {});

    ContextoAplicacao& ctx_;
    TMensagens& mensagens_;
    std::unique_ptr<TSolicitacaoReenvio> solicitacao_;

    QComboBox* cboTipo_ = nullptr;
    QLineEdit* edtInscricao_ = nullptr;
    QLineEdit* edtData_ = nullptr;
    std::array<QLineEdit*, 8> blocos_{};
    QTableWidget* stgReenvio_ = nullptr;
    QPushButton* btnIncluir_ = nullptr;
    QPushButton* btnSolicitar_ = nullptr;
    QPushButton* btnFechar_ = nullptr;
};

// The main window's "Solicitação de Reenvio" command.
void AbrirSolicitacaoReenvio(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens);

} // namespace drav
