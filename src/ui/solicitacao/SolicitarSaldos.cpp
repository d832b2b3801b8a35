/*
 * Runs a balance request for the given entries and reports how it ended. It builds a
 * TSolicitacaoSaldoRecisorio over the session and data folder and gives it a callback that asks
 * the user for the file name through a save dialog. GerarSolicitacao drives the rest. On success
 * the saved file's name is shown. On failure the seal's error text is shown, or a fixed text when
 * a file was chosen but nothing was written. The wait cursor is lifted around every dialog and
 * pushed back after, so the guard's single pop on return matches the first push.
 */
#include "ui/solicitacao/SolicitarSaldos.h"

#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "files/envelope/Selo.h"
#include "files/saldo/SolicitacaoSaldo.h"

#include <QApplication>
#include <QFileDialog>

namespace drav {

namespace {

// Filter "Description|*.EXT" as the save dialog wants it: "Description (*.EXT)".
QString FiltroDialogo(const std::string& filtro)
{
    // Only the first '|' splits the text, and a filter without one is passed as it stands; e.g.
    // "Envelope|*.ENV" becomes "Envelope (*.ENV)".
    const auto barra = filtro.find('|');
    if (barra == std::string::npos)
        return QString::fromStdString(filtro);
    return QString::fromStdString(filtro.substr(0, barra) + " (" + filtro.substr(barra + 1) + ")");
}

} // namespace

bool SolicitarSaldos(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens, const TArrRegRegistro& registros)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Pops the cursor pushed above on every way out, exceptions included; each restore/set pair
    // below must stay paired for this one pop to balance.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    TSolicitacaoSaldoRecisorio solicitacao(*ctx.sessao);
    solicitacao.PastaDados = ctx.pasta;
    // Set by the callback, so that after a failure a cancelled dialog (no choice, no error code)
    // can end without any message.
    bool escolhido = false;
    solicitacao.EscolherArquivo = [pai, &escolhido](const std::string& filtro, const std::string& pasta,
                                                    const std::string& nome) {
        // The dialog is the user's turn: no wait cursor over it.
        QApplication::restoreOverrideCursor();
        QFileDialog dlg(pai, QString::fromUtf8("Salvar Arquivo de Solicitação de Saldo Rescisório"),
                        QString::fromStdString(pasta), FiltroDialogo(filtro));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.selectFile(QString::fromStdString(nome));
        // A dialog accepted with no file counts as not chosen, and the callback then returns an
        // empty string.
        const bool escolheu = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        escolhido = escolheu;
        return escolheu ? dlg.selectedFiles().first().toStdString() : std::string();
    };
    if (solicitacao.GerarSolicitacao(registros)) {
        // The envelope goes to the bank by hand: the clerk needs to know where it is.
        QApplication::restoreOverrideCursor();
        DialogoMensagem d;
        d.tipo = mtInformation;
        d.titulo = TituloTipo(mtInformation);
        d.texto = "Solicitação de saldo rescisório gravada em:\n" + solicitacao.Protocolo().NomeArquivo;
        mensagens.Apresentador().Mostrar(d);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return true;
    }
    // A cancelled dialog is the user's choice; any other failure says why.
    std::string texto = DescricaoErroSelo(solicitacao.CodigoMensagem);
    // Empty error text with a chosen file means the request failed after the user named the file;
    // empty text without a choice is a cancel and shows nothing.
    if (texto.empty() && escolhido)
        texto = "A solicitação de saldo rescisório não foi registrada; nenhum arquivo foi gravado.";
    if (!texto.empty()) {
        QApplication::restoreOverrideCursor();
        DialogoMensagem d;
        d.tipo = mtError;
        d.titulo = TituloTipo(mtError);
        d.texto = texto;
        mensagens.Apresentador().Mostrar(d);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    return false;
}

} // namespace drav
