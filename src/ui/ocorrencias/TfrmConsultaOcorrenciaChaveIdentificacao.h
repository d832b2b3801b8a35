#pragma once
#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace drav {

struct ContextoAplicacao;
class TDBUtils;
class TMensagens;
class TResponsavelHmlgo;
struct DocumentoRelatorio;

// "Consulta Ocorrência Chave Identificação": the identification-key occurrence files the bank
// returned, per file its responsible and verdict ("Responsável"), per file its employer lines
// ("Empresa") and per employer line its workers with the key the bank gave each accepted one
// ("Trabalhador"). Whole files and employer lines are deleted here, each deletion with everything
// under it and in one transaction.
class TfrmConsultaOcorrenciaChaveIdentificacao : public QDialog {
    Q_OBJECT
public:
    enum Aba { abaResponsavel, abaEmpresa, abaTrabalhador };
    // Columns of the grids; the hidden ones keep the keys.
    enum ColunaArquivo { caSituacao, caInscricao, caRazaoSocial, caDataRecebimento, caIdentificador, caEstado, caTotal };
    enum ColunaEmpresa { ceInscricao, ceRazaoSocial, ceIdentificador, ceMensagem, ceArquivo, ceLinha, ceTotal };
    enum ColunaTrabalhador { ctSituacao, ctPis, ctNome, ctAdmissao, ctCategoria, ctChave, ctMensagem, ctLinha, ctTotal };

    TfrmConsultaOcorrenciaChaveIdentificacao(TDBUtils& sessao, TMensagens& mensagens, QWidget* pai = nullptr);
    ~TfrmConsultaOcorrenciaChaveIdentificacao() override;

    bool TemArquivos() const;
    bool FalhaLeitura() const { return falhaLeitura_; }

    // "&Localizar" with the typed text on the tab being shown: on the employer tab an inscription
    // or part of a name, on the worker tab a PIS or part of a name, on the file tab a PIS whose
    // employer line is opened. True when a row was selected; "KO0092" otherwise.
    bool Localizar(const QString& texto);
    // Opens the next tab for the current row, as a double-click does.
    void AbrirProxima();

    QTabWidget* pgcAbas() const { return pgcAbas_; }
    QTreeWidget* grdArquivos() const { return grdArquivos_; }
    QTreeWidget* grdEmpresas() const { return grdEmpresas_; }
    QTreeWidget* grdTrabalhadores() const { return grdTrabalhadores_; }
    QCheckBox* chkTodosArquivos() const { return chkTodosArquivos_; }
    QCheckBox* chkTodasEmpresas() const { return chkTodasEmpresas_; }
    QLabel* lblResponsavel() const { return lblResponsavel_; }
    QPushButton* btnExcluir() const { return btnExcluir_; }
    QPushButton* btnLocalizar() const { return btnLocalizar_; }
    QPushButton* btnImprimir() const { return btnImprimir_; }
    QPushButton* btnFechar() const { return btnFechar_; }

    // Shows the prepared listing; the preview unless replaced.
    std::function<void(const DocumentoRelatorio&)> Visualizar;

public slots:
    void btnExcluirClick();
    // The listing of what the tab shows: on the file tab the whole first marked file, on the
    // employer tab the marked lines of the shown file, on the worker tab the selected worker; in
    // the order of the grids. "RE0086" when nothing is marked or found.
    void btnImprimirClick();
    void btnLocalizarClick();

private:
    void CarregarArquivos();
    bool CarregarEmpresas();
    bool CarregarTrabalhadores();
    void AbaAlterada(int indice);
    void ExcluirArquivos();
    void ExcluirEmpresas();
    // Runs the deletion in one transaction; false (rolled back, "KO0144" shown) when it failed.
    template <typename F>
    bool Excluir(F&& excluir);

    TDBUtils& sessao_;
    TMensagens& mensagens_;
    std::unique_ptr<TResponsavelHmlgo> responsavel_;
    std::string arquivoMostrado_; // whose employer lines the employer tab shows
    int linhaMostrada_ = -1;      // whose workers the worker tab shows
    int abaAnterior_ = abaResponsavel;
    bool falhaLeitura_ = false;
    bool trocandoAba_ = false;

    QTabWidget* pgcAbas_ = nullptr;
    QTreeWidget* grdArquivos_ = nullptr;
    QTreeWidget* grdEmpresas_ = nullptr;
    QTreeWidget* grdTrabalhadores_ = nullptr;
    QCheckBox* chkTodosArquivos_ = nullptr;
    QCheckBox* chkTodasEmpresas_ = nullptr;
    QLabel* lblResponsavel_ = nullptr;
    QLabel* lblEmpresa_ = nullptr;
    QPushButton* btnExcluir_ = nullptr;
    QPushButton* btnLocalizar_ = nullptr;
    QPushButton* btnImprimir_ = nullptr;
    QPushButton* btnFechar_ = nullptr;
};

// The main window's command: the window above, modal, when a file is stored; otherwise "KO0092"
// as information and no window.
void ConsultarOcorrencias(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens);

} // namespace drav
