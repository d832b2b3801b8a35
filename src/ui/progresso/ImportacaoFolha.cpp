/*
 * Runs a payroll import from start to finish. It first asks about a change of responsible, then
 * runs ImportarFolha inside the progress window, which runs the work during exec. Afterwards it
 * reloads the context's dates and ends in one of three ways: success, with an offer to request
 * balances for the imported records; a silent cancel; or a failure report.
 */
#include "ui/progresso/ImportacaoFolha.h"

#include "calc/Inconsistencia.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "files/Execucao.h"
#include "files/folha/Folha.h"
#include "files/folha/ResponsavelFolha.h"
#include "ui/progresso/TfrmProgImporta.h"
#include "ui/relatorios/Relatorios.h"
#include "ui/solicitacao/SolicitarSaldos.h"

namespace drav {

bool ExecutarImportacaoFolha(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens, const QString& arquivo)
{
    const std::string aviso = AvisoTrocaResponsavel(*ctx.sessao, arquivo.toStdString());
    // The question is only asked when there is a warning, and any answer but Yes returns before
    // the progress window is even built.
    if (!aviso.empty() && mensagens.MensagemParametros("0000", mtConfirmation, Botoes::SimNao, {}, mbNo, aviso) != mrYes)
        return false;
    TfrmProgImporta janela(pai);
    janela.PrepararProgresso(ProcessoFolha);
    const std::string caminho = arquivo.toStdString();
    // The path is captured by value and the context by reference. Both are used only while exec
    // below runs the job.
    janela.DefinirTrabalho([&ctx, caminho](IProgresso& p) { return ImportarFolha(*ctx.sessao, caminho, p); });
    janela.exec();
    const TResultadoProcesso& r = janela.Resultado();
    CarregarDataPagamento(ctx);
    CarregarDataEdital(ctx);
    if (r.Sucesso) {
        mensagens.Mensagem("990074", mtInformation, Botoes::OK, mbOK);
        // The records counted by the import are passed on, so only those are offered for the
        // balance request.
        if (mensagens.Mensagem("990075", mtConfirmation, Botoes::SimNao, mbYes) == mrYes)
            SolicitarSaldos(pai, ctx, mensagens, r.Registros);
        return true;
    }
    // A user cancel shows nothing more.
    if (r.Cancelado)
        return false;
    // A known failure description wins. Otherwise the user may open the payroll inconsistency
    // report or just be told none was opened.
    if (const std::string falha = DescricaoFalhaExecucao(mensagens, r); !falha.empty())
        mensagens.MensagemParametros("990250", mtError, Botoes::OK, {}, mbOK, falha);
    else if (mensagens.Mensagem("990209", mtConfirmation, Botoes::SimNao, mbYes) == mrYes)
        VisualizarInconsistencias(pai, *ctx.sessao, mensagens, InconsistenciaFolha, ctx.DataEdital);
    else
        mensagens.Mensagem("990476", mtInformation, Botoes::OK, mbOK);
    return false;
}

} // namespace drav
