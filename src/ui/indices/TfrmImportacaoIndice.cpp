/*
 * Lets the user pick the index archive and installs it while a wait window stays painted. The file
 * dialog refuses any selection that NomeArquivoIndicesAceito rejects, and warns only when that
 * selection is an existing file. ImportarIndices opens the dialog in the data folder's "Arquivos"
 * and passes the chosen path to ExecutarImportacaoIndices. That function builds the importer from
 * the context's session, work folder and date fields, repaints the wait window on each progress
 * call, and reports the outcome by message code. The process-wide dates are read again after the
 * message, whether or not the import succeeded.
 */
#include "ui/indices/TfrmImportacaoIndice.h"

#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "files/indices/ImportacaoIndices.h"
#include "ui/comum/CursorEspera.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace drav {

TDialogoArquivoIndices::TDialogoArquivoIndices(QWidget* pai, TMensagens* mensagens, const QString& pasta)
    : QFileDialog(pai), mensagens_(mensagens)
{
    // An empty folder leaves the dialog on QFileDialog's own starting directory.
    if (!pasta.isEmpty())
        setDirectory(pasta);
    // The platform's own dialog would close before accept() could refuse the choice.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setWindowTitle(QString::fromUtf8("Importar arquivo de índice..."));
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setNameFilter(QString::fromUtf8("Arquivos de importação (*.zip *.ZIP)"));
    setDefaultSuffix(QStringLiteral("zip"));
    // Preselecting the usual archive name lets the user accept it with Enter when it is in the
    // folder.
    selectFile(QStringLiteral("IND_DRAV.zip"));
}

void TDialogoArquivoIndices::accept()
{
    const QStringList escolhidos = selectedFiles();
    // The base accept() runs only for exactly one file whose name passes the check. Any other case
    // returns without closing, so the dialog stays open.
    if (escolhidos.size() == 1 && NomeArquivoIndicesAceito(escolhidos.front().toStdString())) {
        QFileDialog::accept();
        return;
    }
    // The filter shows every archive; a refusal without a word would look like a dead button.
    if (mensagens_ && escolhidos.size() == 1 && QFileInfo(escolhidos.front()).isFile())
        mensagens_->MensagemParametros("TI0000", mtWarning, Botoes::OK, {}, mbOK,
                                       "O arquivo " + QFileInfo(escolhidos.front()).fileName().toStdString() +
                                           " não é um arquivo de índices do FGTS: ele deve se chamar "
                                           "IND_DRAV.zip ou IndicesDRAV.zip.");
}

TfrmImportacaoIndice::TfrmImportacaoIndice(QWidget* pai) : QDialog(pai)
{
    setWindowTitle(QString::fromUtf8(kTituloAplicacao));
    // The frame shows the title but no system buttons, so the user cannot close the wait window
    // while the import runs.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The window is not modal, so show() returns at once and the import runs in the calling code.
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QString::fromUtf8("Aguarde. Importando Índices do FGTS..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(Label1);
    setMinimumSize(320, 80);
}

void TfrmImportacaoIndice::Atualizar()
{
    repaint();
    // Paint and other queued events are handled, but clicks and keys are held back, so no other
    // action can start while the import keeps the event loop busy.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool ExecutarImportacaoIndices(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens, const QString& arquivo,
                               const std::function<void()>& recarregarArvore)
{
    TResultadoImportacaoIndices r;
    {
        CursorEspera cursor;
        TfrmImportacaoIndice espera(pai);
        espera.show();
        espera.Atualizar();
        TImportacaoIndices importacao(*ctx.sessao, PastaTrabalhoIndices(ctx.pasta));
        // The importer gets the addresses of the context's date fields, not copies of their
        // values.
        importacao.DataPagamento = &ctx.DataPagamentoRecolhimento;
        importacao.DataEdital = &ctx.DataEdital;
        importacao.Progresso = [&espera] { espera.Atualizar(); };
        r = importacao.Importar(arquivo.toStdString());
        // The closing block ends the wait cursor and destroys the wait window before the result
        // message appears.
        espera.close();
        // The tree shows the payment date of the collection that was just withdrawn.
        if (r.Sucesso() && recarregarArvore)
            recarregarArvore();
    }
    // On failure the message code is "TI" followed by the importer's ResultadoImportacao, which
    // names the step that failed.
    mensagens.Mensagem(r.Sucesso() ? std::string("TI0074") : "TI" + r.ResultadoImportacao, mtInformation,
                       Botoes::OK);
    // The dates are reloaded on both outcomes.
    CarregarDataEdital(ctx);
    return r.Sucesso();
}

bool ImportarIndices(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens,
                     std::function<void()> recarregarArvore)
{
    QString arquivo;
    {
        TDialogoArquivoIndices dialogo(pai, &mensagens, QString::fromStdString((ctx.pasta / "Arquivos").string()));
        // Returns false without importing when the dialog is cancelled or ends with nothing
        // selected.
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return false;
        // The inner block destroys the dialog before the import starts.
        arquivo = dialogo.selectedFiles().front();
    }
    return ExecutarImportacaoIndices(pai, ctx, mensagens, arquivo, recarregarArvore);
}

} // namespace drav
