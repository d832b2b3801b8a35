/*
 * Entry points of the main window's guide consultation. Both commands end in AbrirConsultaGuias,
 * which builds the consultation window on the context's session, gives it the data folder, and
 * opens it only when it lists at least one guide. ConsultarGuias first asks for the kind through
 * EscolherTipoGuias. ConsultarGuiasPorProtocolo first imports a receipt file and passes on its
 * file identifier. Each returns the window's VinculosAlterados, so the caller learns whether a
 * deletion reopened links.
 */
#include "ui/guias/ComandosGuias.h"

#include "core/Excecoes.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "core/TratadorErros.h"
#include "files/recibo/ImportacaoRecibo.h"
#include "ui/guias/TfrmConsultaGuiasTotal.h"

#include <QFileDialog>

namespace drav {

bool AbrirConsultaGuias(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens, const std::string& tipo,
                        const std::string& identificador, const std::string& semGuias)
{
    // The window loads its guides in its constructor, so TemGuias can be asked before exec.
    // PastaDados can be set afterwards because the print lambda reads it only when called.
    TfrmConsultaGuiasTotal janela(*ctx.sessao, mensagens, tipo, identificador, pai);
    janela.PastaDados = ctx.pasta;
    if (!janela.TemGuias()) {
        mensagens.Mensagem(semGuias, mtInformation, Botoes::OK, mbOK);
        return false;
    }
    janela.exec();
    return janela.VinculosAlterados();
}

bool ConsultarGuias(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens)
{
    std::string tipo;
    if (!EscolherTipoGuias(pai, tipo))
        return false;
    // An empty identifier consults every file of the chosen kind. Cancelling the kind choice
    // returns false with no message.
    return AbrirConsultaGuias(pai, ctx, mensagens, tipo, {}, "RE0087");
}

bool ConsultarGuiasPorProtocolo(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens,
                                const std::function<QString()>& escolherArquivo)
{
    QString arquivo;
    // A supplied chooser replaces the dialog entirely, and its answer is handled exactly like the
    // dialog's.
    if (escolherArquivo) {
        arquivo = escolherArquivo();
    } else {
        QFileDialog dlg(pai, QStringLiteral("Selecione o arquivo de Protocolo"),
                        QString::fromStdString((ctx.pasta / "Arquivos").string()),
                        QStringLiteral("Arquivo de Protocolo (*.xml)"));
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.selectFile(QStringLiteral("*.xml"));
        // Only an accepted dialog with a selection fills arquivo, so cancelling leaves it empty.
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            arquivo = dlg.selectedFiles().first();
    }
    // A blank or whitespace-only path is a silent false, the same as giving up.
    if (arquivo.trimmed().isEmpty())
        return false;
    const TResultadoRecibo r = ImportarRecibo(*ctx.sessao, arquivo.toStdString());
    if (!r.Sucesso) {
        // The box says what the user can act on; the log keeps the technical reason.
        GravarLogErro(ctx.pasta, mensagens.Texto("FE" + r.Codigo),
                      ENegocio("Recibo de protocolo " + arquivo.toStdString() + " recusado: " + r.Motivo),
                      ContextoErro{"frmPrincipal", "actGuiasPorProtocolo"});
        // The receipt's code prefixed with "FE" forms one message code, used both for the logged
        // text above and for the box shown here.
        mensagens.Mensagem("FE" + r.Codigo, mtError, Botoes::OK, mbOK);
        return false;
    }
    // After a successful import, only validated ("Informativas") guides of the receipt's file are
    // consulted. "FE0087" is shown when that file has none.
    return AbrirConsultaGuias(pai, ctx, mensagens, "Informativas", r.Recibo.IdentificadorArquivo, "FE0087");
}

} // namespace drav
