/*
 * Runs the processed-guide load on the progress window, then turns its outcome into what the user
 * sees. The job given to the window creates `carga` through the reference passed to
 * TrabalhoRetornoGuias, and the window is destroyed before the outcome is handled. ConcluirRetorno
 * chooses one of three outcomes: offer the inconsistency listing, show a coded message, or show a
 * free text. CarregarGuiasProcessadas adds only the file choice in front.
 */
#include "ui/retorno/CargaRetorno.h"

#include "calc/Inconsistencia.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "files/Execucao.h"
#include "files/retorno/RetornoGuia.h"
#include "ui/comum/Grades.h"
#include "ui/progresso/TfrmProgImporta.h"
#include "ui/relatorios/Relatorios.h"


#include <memory>

namespace drav {

bool ExecutarCargaGuias(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens, const QString& arquivo,
                        const std::function<void()>& recarregarArvore)
{
    TDBUtils& sessao = *ctx.sessao;
    // Stays null when the job never created the load. In that case there is nothing to conclude.
    std::unique_ptr<TArqRetornoGuia> carga;
    TResultadoProcesso r;
    {
        TfrmProgImporta janela(pai);
        janela.PrepararProgresso(ProcessoGuiasProcessadas);
        janela.DefinirTrabalho(TrabalhoRetornoGuias(sessao, arquivo.toStdString(), carga));
        janela.exec();
        r = janela.Resultado();
    }
    // A load that never started and a cancelled run both end here, with no message.
    if (!carga || r.Cancelado)
        return false;
    const TConclusaoRetorno c = ConcluirRetorno(*carga, r);
    // Paid links show their new icon.
    if (carga->VinculosQuitados > 0 && recarregarArvore)
        recarregarArvore();
    if (c.OferecerRelatorio) {
        // Yes is the default button. Declining shows "990476" instead of the listing.
        if (mensagens.Mensagem(c.Codigo, mtConfirmation, Botoes::SimNao, mbYes) == mrYes)
            VisualizarInconsistencias(pai, sessao, mensagens, InconsistenciaGuiasProcessadas, ctx.DataEdital);
        else
            mensagens.Mensagem("990476", mtInformation, Botoes::OK);
    } else if (!c.Codigo.empty()) {
        // The icon follows the outcome: information on success, error otherwise.
        mensagens.Mensagem(c.Codigo, c.Sucesso ? mtInformation : mtError, Botoes::OK);
    } else if (c.Sucesso) {
        // With no code, only a success shows its text, directly through the presenter. A failure
        // with neither a code nor an offer shows nothing.
        DialogoMensagem d;
        d.tipo = mtInformation;
        d.titulo = TituloTipo(mtInformation);
        d.texto = c.Texto;
        mensagens.Apresentador().Mostrar(d);
    }
    return c.Sucesso;
}

bool CarregarGuiasProcessadas(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens,
                              const std::function<void()>& recarregarArvore)
{
    const QString arquivo = EscolherArquivoCarga(
        pai, QString::fromUtf8("Selecione o arquivo de Guias Processadas na Queld para importação"),
        QString::fromStdString((ctx.pasta / "Arquivos" / "Guia Processada").string()),
        QString::fromUtf8("Arquivo de Guias Processadas na Queld (*.KVD *.GR)"));
    // A cancelled file dialog gives an empty name.
    if (arquivo.isEmpty())
        return false;
    return ExecutarCargaGuias(pai, ctx, mensagens, arquivo, recarregarArvore);
}

} // namespace drav
