/*
 * Runs a balance-file load end to end: pick the file, process it in a progress dialog, refresh the
 * tree, let the user settle pending links, report the outcome and offer to show the balances. The
 * load object lives through every step because ConcluirCargaSaldo and the confirmation dialog read
 * what the worker left in it. Each optional service is tested before use, so a caller may leave it
 * empty. True comes back only when the load succeeded and a pending step, if any, was not
 * cancelled.
 */
#include "ui/cargasaldo/CargaSaldo.h"

#include "calc/Indices.h"
#include "core/Datas.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "files/saldo/CargaSaldo.h"
#include "files/Execucao.h"
#include "ui/cargasaldo/TfrmConfirmaSaldo.h"
#include "ui/comum/Grades.h"
#include "ui/progresso/TfrmProgImporta.h"


namespace drav {

bool ExecutarCargaSaldo(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens, const QString& arquivo,
                        const TServicosCargaSaldo& servicos)
{
    TDBUtils& sessao = *ctx.sessao;
    // The object outlives the worker: the confirmation reads what the load left.
    TArqCargaSaldo carga(sessao);
    carga.Caminho = arquivo.toStdString();
    // Stamps the load with the current time before processing starts.
    carga.DataCarga = Agora();
    TResultadoProcesso r;
    {
        TfrmProgImporta janela(pai);
        janela.PrepararProgresso(ProcessoSaldo);
        // carga is captured by reference, which holds because the dialog is destroyed at the end
        // of this block, before carga.
        janela.DefinirTrabalho([&carga](IProgresso& p) { return ProcessarCargaSaldo(carga, p); });
        janela.exec();
        r = janela.Resultado();
    }
    // A cancelled load returns before any refresh or message.
    if (r.Cancelado)
        return false;
    // Stored accounts and name changes show in the tree.
    if ((carga.AlgoGravado || carga.AtualizarArvore) && servicos.RecarregarArvore)
        servicos.RecarregarArvore(true);

    // The callback maps the confirmation dialog's outcome onto DesfechoPendentes; any outcome not
    // listed counts as cancelled.
    const TConclusaoCargaSaldo c =
        ConcluirCargaSaldo(sessao, carga, r, [&](const std::vector<TVinculoPendente>& vinculos) {
            const TTabelasIndicesBanco tabelas(sessao);
            TfrmConfirmaSaldo confirma(sessao, mensagens, tabelas, ctx.DataEdital, vinculos, pai);
            confirma.exec();
            switch (confirma.Resultado()) {
            case TfrmConfirmaSaldo::Desfecho::Gravado: return DesfechoPendentes::Gravado;
            case TfrmConfirmaSaldo::Desfecho::GravadoComPendencia: return DesfechoPendentes::GravadoComPendencia;
            case TfrmConfirmaSaldo::Desfecho::Falhou: return DesfechoPendentes::Falhou;
            default: return DesfechoPendentes::Cancelado;
            }
        });
    if (c.HouvePendentes) {
        // The tree is reloaded with false after a pending step that was not cancelled.
        if (c.Pendentes != DesfechoPendentes::Cancelado && servicos.RecarregarArvore)
            servicos.RecarregarArvore(false);
        if (c.Pendentes == DesfechoPendentes::Cancelado)
            return false;
        // A failed pending step shows "CT0144", but the load's own result below still decides the
        // return value.
        if (c.Pendentes == DesfechoPendentes::Falhou)
            mensagens.MensagemParametros("CT0144", mtError, Botoes::OK, {}, mbOK);
    }
    const std::string& codigo = c.Codigo;
    const bool sucesso = c.Sucesso;
    // Messages by code: "0253" is informational; "0250" with an error text adds it; any other code
    // with a reason adds the reason; otherwise the bare "CT" + code; an empty code shows nothing.
    // "0250" with an empty error text falls through to the later checks.
    if (!sucesso) {
        if (codigo == "0253")
            mensagens.Mensagem("CT0253", mtInformation, Botoes::OK);
        else if (codigo == "0250" && !r.Erro.empty())
            // The database failed (a full disk): the user needs the reason, not only that it failed.
            mensagens.MensagemParametros("CT", mtError, Botoes::OK, {}, mbOK, mensagens.Texto("CT0250") + "\n" + r.Erro);
        else if (!codigo.empty() && !r.Motivo.empty())
            // The file could not even be read: the listing would only repeat its name.
            mensagens.MensagemParametros("CT", mtError, Botoes::OK, {}, mbOK,
                                         mensagens.Texto("CT" + codigo) + "\n" + r.Motivo);
        else if (!codigo.empty())
            mensagens.Mensagem("CT" + codigo, mtError, Botoes::OK);
        return false;
    }
    // Offered only after a successful load; Yes is the default button.
    if (servicos.ConsultarSaldos &&
        mensagens.Mensagem("CT0076", mtConfirmation, Botoes::SimNao, mbYes) == mrYes)
        servicos.ConsultarSaldos();
    return true;
}

bool CarregarArquivoSaldo(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens,
                          const TServicosCargaSaldo& servicos)
{
    // Opens in the balance folder under the application's folder.
    const QString arquivo = EscolherArquivoCarga(
        pai, QString::fromUtf8("Selecione o arquivo de saldo rescisório"),
        QString::fromStdString((ctx.pasta / "Arquivos" / "Saldo Rescisorio").string()),
        QString::fromUtf8("Arquivo de Saldo Rescisório (*.KVD)"));
    // An empty name stops before any processing.
    if (arquivo.isEmpty())
        return false;
    return ExecutarCargaSaldo(pai, ctx, mensagens, arquivo, servicos);
}

} // namespace drav
