// "drav-cli carregar-saldo ARQUIVO": the bank's rescission-balance file loaded on the shared
// worker, with the progress bar on stderr. Ctrl+C asks the load to stop before its next line; it
// then rolls back by itself. Accounts of links already closed are offered afterwards: --sim stores
// them all, --nao (or a terminal that cannot answer) leaves them.
#include "Apoio.h"
#include "CargaCli.h"
#include "Comandos.h"

#include "calc/Inconsistencia.h"
#include "calc/Indices.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "files/saldo/CargaSaldo.h"
#include "files/Execucao.h"

#include <iostream>
#include <vector>

namespace drav::cli {
namespace {

// Type 1 is shown as a CNPJ. Any other type is completed with zeros to 12 digits, so type 2 with
// 123 gives a 12-character string ending in 123. std::to_string has already dropped any leading
// zeros from the number.
std::string Inscricao(int tipo, int64_t inscricao)
{
    return tipo == 1 ? FormatarCNPJ(std::to_string(inscricao)) : CompletarZeros(std::to_string(inscricao), 12);
}

const char* TextoDesfecho(ResultadoConfirmacao r)
{
    switch (r) {
    case ResultadoConfirmacao::Gravado: return "gravado";
    case ResultadoConfirmacao::GravadoComPendencia: return "gravado com pendência";
    case ResultadoConfirmacao::Falhou: return "falhou";
    }
    // This is reached only for a value outside the three enumerators. The empty text leaves
    // confirmacao empty, which the JSON output prints as null.
    return "";
}

} // namespace

DRAV_COMANDO(RegistrarCarregarSaldo)
{
    // The options are static because CLI11 keeps references to them. The callback reads them after
    // this registration function has returned.
    static std::string arquivo;
    static bool semProgresso = false;
    auto* sub = app.add_subcommand("carregar-saldo", "Carrega o arquivo de saldo rescisório devolvido pelo banco");
    sub->add_option("arquivo", arquivo, "Arquivo de saldo rescisório")->required();
    sub->add_flag("--sem-progresso", semProgresso, "Não mostra a barra de progresso");
    sub->footer("As contas de vínculos já fechados, enviados ou pagos são oferecidas depois da carga: --sim grava "
                "todas, --nao as deixa de lado.");
    // Runs only when this subcommand is chosen on the command line. ctx is captured by reference,
    // so it must outlive the parse and the callback run.
    sub->callback([&ctx] {
        ContextoAplicacao& a = ctx.Abrir();
        TDBUtils& sessao = *a.sessao;
        TMensagens& msg = ctx.Mensagens();
        TArqCargaSaldo carga(sessao);
        carga.Caminho = arquivo;
        carga.DataCarga = Agora();
        // The bar is drawn only when --sem-progresso is absent and the output is not JSON.
        ProgressoTerminal progresso(DescricaoProcesso(ProcessoSaldo), !semProgresso && !ctx.json);
        TResultadoProcesso r;
        {
            // The guard lives only inside this block, so Ctrl+C handling covers the load itself
            // and not the later question about pending accounts.
            InterrupcaoCancela ctrlC;
            // r carries the run's outcome: its Erro and Motivo texts feed the message and the
            // choice of whether to query inconsistencies.
            r = ExecutarAteConcluir(
                ProcessoSaldo, [&](IProgresso& p) { return ProcessarCargaSaldo(carga, p); }, progresso);
        }
        // Ends the progress bar's line on stderr. This happens only when the bar was actually
        // drawn.
        if (!ctx.json && !semProgresso)
            std::cerr << "\n";

        // confirmacao stays empty when ConcluirCargaSaldo never calls the callback. It becomes
        // "cancelado", or one of the TextoDesfecho words, when the callback runs.
        std::string confirmacao, erroConfirmacao;
        // The lambda is called with the pending links. Its DesfechoPendentes result tells
        // ConcluirCargaSaldo what became of their accounts.
        const TConclusaoCargaSaldo c =
            ConcluirCargaSaldo(sessao, carga, r, [&](const std::vector<TVinculoPendente>& vinculos) {
                // Accounts of links not open: listed, then the one question the window would ask.
                if (!ctx.json) {
                    // The table is printed only in text mode; in JSON mode the same links appear
                    // later under "pendentes".
                    std::cout << "Contas de vínculos já fechados, enviados ou pagos:\n";
                    for (const TVinculoPendente& v : vinculos)
                        std::cout << "  " << Inscricao(v.TipoInscricao, v.Inscricao) << "\t"
                                  << FormatarPIS(std::to_string(v.Pis)) << "\t" << v.NomeCadastrado << "\t"
                                  << DataParaTexto(v.DataAdmissao) << "\tcategoria "
                                  << CompletarZeros(std::to_string(v.Categoria), 2) << "\testado " << v.Estado
                                  << "\t" << v.Contas.size() << " conta(s)\n";
                }
                // The default button is No. Any answer other than mrYes leaves the accounts
                // unstored and marks the outcome as cancelled.
                if (msg.MensagemParametros("CT0000", mtConfirmation, Botoes::SimNao, {}, mbNo, "Confirmar dados?") !=
                    mrYes) {
                    confirmacao = "cancelado";
                    return DesfechoPendentes::Cancelado;
                }
                // The bank index tables are built only after a yes answer, right before the
                // accounts are confirmed.
                const TTabelasIndicesBanco tabelas(sessao);
                const ResultadoConfirmacao rc =
                    ConfirmarContasPendentes(sessao, tabelas, a.DataEdital, vinculos, &erroConfirmacao);
                confirmacao = TextoDesfecho(rc);
                if (rc == ResultadoConfirmacao::Falhou) {
                    if (!ctx.json)
                        std::cerr << msg.Texto("CT0144") << " " << erroConfirmacao << "\n";
                    return DesfechoPendentes::Falhou;
                }
                return rc == ResultadoConfirmacao::GravadoComPendencia ? DesfechoPendentes::GravadoComPendencia
                                                                       : DesfechoPendentes::Gravado;
            });

        // A cancelled load exits with 130 and reports nothing else: no code, no findings, no
        // pending links.
        if (c.Cancelado) {
            ctx.codigoSaida = 130;
            if (ctx.json)
                std::cout << "{\"sucesso\":false,\"cancelado\":true,\"mensagem\":" << Json("Carga cancelada.")
                          << "}\n";
            else
                std::cerr << "Carga cancelada; nada foi gravado.\n";
            return;
        }
        const std::string& codigo = c.Codigo;
        const bool sucesso = c.Sucesso;
        const std::vector<TVinculoPendente>& vinculos = c.Vinculos;

        // This depends on the exact word that TextoDesfecho returns for Falhou.
        const bool falhouConfirmacao = confirmacao == "falhou";
        // A successful load whose confirmation was declined ("cancelado") still exits with 0. Only
        // "falhou" turns a successful load into 1.
        ctx.codigoSaida = sucesso && !falhouConfirmacao ? 0 : 1;
        // Inconsistencies are queried only for a failure that has no error text and a code other
        // than 0396. For example, code "0123" with an empty Erro triggers the query.
        const std::vector<Achado> achados = sucesso || !r.Erro.empty() || codigo == "0396"
                                                ? std::vector<Achado>{}
                                                : Achados(sessao, InconsistenciaSaldo, ctx.Abrir().DataEdital);
        // The message is chosen in this order: success, code 0396, the run's error text after
        // CT0250, and otherwise "CT" plus the code. So code "0123" uses the text of "CT0123".
        std::string mensagem;
        if (sucesso)
            mensagem = "Saldos rescisórios carregados.";
        else if (codigo == "0396")
            mensagem = msg.Texto("CT0396");
        else if (!r.Erro.empty())
            mensagem = msg.Texto("CT0250") + " " + r.Erro;
        else
            mensagem = msg.Texto("CT" + codigo);
        // The run's reason is added only when the load failed.
        if (!sucesso && !r.Motivo.empty())
            mensagem += " " + r.Motivo;
        if (confirmacao == "cancelado")
            mensagem += " As contas dos vínculos já fechados não foram gravadas.";
        if (ctx.json) {
            // "codigo" is an empty string on success. "contasGravadas" reflects carga.AlgoGravado
            // whatever the outcome.
            std::cout << "{\"sucesso\":" << (sucesso ? "true" : "false") << ",\"cancelado\":false,\"codigo\":"
                      << Json(sucesso ? std::string() : codigo) << ",\"mensagem\":" << Json(mensagem)
                      << ",\"contasGravadas\":" << (carga.AlgoGravado ? "true" : "false")
                      << ",\"identificador\":" << Json(carga.IdentificadorSolicitacao) << ",\"pendentes\":[";
            for (std::size_t i = 0; i < vinculos.size(); ++i) {
                const TVinculoPendente& v = vinculos[i];
                std::cout << (i ? "," : "") << "{\"inscricao\":" << Json(Inscricao(v.TipoInscricao, v.Inscricao))
                          << ",\"pis\":" << Json(std::to_string(v.Pis)) << ",\"nome\":" << Json(v.NomeCadastrado)
                          << ",\"admissao\":" << DataJson(v.DataAdmissao) << ",\"categoria\":" << v.Categoria
                          << ",\"estado\":" << v.Estado << ",\"contas\":" << v.Contas.size() << "}";
            }
            // null means the pending-links question was never asked.
            std::cout << "],\"confirmacao\":" << (confirmacao.empty() ? std::string("null") : Json(confirmacao));
            if (!erroConfirmacao.empty())
                std::cout << ",\"erroConfirmacao\":" << Json(erroConfirmacao);
            std::cout << ",\"inconsistencias\":" << AchadosJson(achados) << "}\n";
            return;
        }
        if (sucesso)
            std::cout << mensagem << "\n";
        else
            std::cerr << mensagem << "\n";
        // After a successful load the findings list is empty, so only the message shows.
        ImprimirAchados(std::cout, achados);
    });
}

} // namespace drav::cli
