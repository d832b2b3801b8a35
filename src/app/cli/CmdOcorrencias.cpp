// "drav-cli carregar-ocorrencias ARQUIVO": the bank's identification-key occurrence file loaded on
// the shared worker, with the progress bar on stderr; Ctrl+C asks the load to stop before its next
// line, and it then rolls back by itself. "drav-cli ocorrencias listar" prints, per worker of the
// stored files, whether the bank accepted it, its message and its identification key.
#include "Apoio.h"
#include "CargaCli.h"
#include "Comandos.h"

#include "calc/Inconsistencia.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "files/Execucao.h"
#include "files/ocorrencias/ChaveIdentificacao.h"
#include "model/Homologacao.h"

#include <iostream>
#include <map>
#include <memory>
#include <utility>

namespace drav::cli {
namespace {

// Formats an employer inscription: type 1 is padded to 14 digits and shown as a CNPJ, any other
// type is padded to 12 digits with no formatting, e.g. type 2 with 123 gives "000000000123".
std::string Inscricao(int tipo, int64_t inscricao)
{
    return tipo == 1 ? FormatarCNPJ(CompletarZeros(std::to_string(inscricao), 14))
                     : CompletarZeros(std::to_string(inscricao), 12);
}

// The employer lines of the stored files, read once per file.
class EmpresasDosArquivos {
public:
    // Keeps only a reference, so the session must outlive the cache.
    explicit EmpresasDosArquivos(TDBUtils& sessao) : sessao_(sessao) {}
    // Inscription and name of the employer line; empty when it is gone.
    std::pair<std::string, std::string> Empresa(const std::string& arquivo, int linha)
    {
        // operator[] inserts an empty pointer the first time a file is seen, so
        // ConsultarPorArquivo runs once per file and later workers of that file reuse the same
        // query.
        auto& e = porArquivo_[arquivo];
        if (!e) {
            e = std::make_unique<TEmpresaHmlgo>(sessao_);
            e->ConsultarPorArquivo(arquivo);
        }
        // A line that is not found gives an empty pair, which prints as empty inscription and name
        // fields.
        if (!e->LocalizarLinha(arquivo, linha))
            return {};
        return {Inscricao(e->TipoInscricao, e->Inscricao), e->RazaoSocial};
    }

private:
    TDBUtils& sessao_;
    // Keyed by the file identifier; each entry owns its query for as long as the listing runs.
    std::map<std::string, std::unique_ptr<TEmpresaHmlgo>> porArquivo_;
};

} // namespace

DRAV_COMANDO(RegistrarCarregarOcorrencias)
{
    // Static, like the other options, so the values CLI11 fills survive until the callback runs.
    static std::string arquivo;
    static bool semProgresso = false;
    auto* sub = app.add_subcommand("carregar-ocorrencias",
                                   "Carrega o arquivo de ocorrência chave identificação devolvido pelo banco");
    sub->add_option("arquivo", arquivo, "Arquivo de ocorrência chave identificação (*.GR)")->required();
    sub->add_flag("--sem-progresso", semProgresso, "Não mostra a barra de progresso");
    sub->footer("O mesmo arquivo carregado de novo substitui a cópia gravada antes (pela identificação do "
                "arquivo no registro 00).");
    sub->callback([&ctx] {
        ContextoAplicacao& a = ctx.Abrir();
        TDBUtils& sessao = *a.sessao;
        TMensagens& msg = ctx.Mensagens();
        // The bar is off with --sem-progresso and also in JSON mode.
        ProgressoTerminal progresso(DescricaoProcesso(ProcessoOcorrencias), !semProgresso && !ctx.json);
        TDesfechoOcorrencias d;
        {
            InterrupcaoCancela ctrlC;
            // The return value is not used: the outcome comes from d, which the lambda fills, so d
            // keeps its default state if the lambda never runs.
            ExecutarAteConcluir(
                ProcessoOcorrencias,
                [&](IProgresso& p) {
                    d = CarregarOcorrencias(sessao, arquivo, Hoje(), p);
                    return d.Processo;
                },
                progresso);
        }
        // Ends the line the progress bar may have left on stderr, only in the cases where the bar
        // was enabled.
        if (!ctx.json && !semProgresso)
            std::cerr << "\n";
        const TResultadoProcesso& r = d.Processo;
        // A cancelled load exits with 130 and reports nothing beyond the cancellation.
        if (r.Cancelado) {
            ctx.codigoSaida = 130;
            if (ctx.json)
                std::cout << "{\"sucesso\":false,\"cancelado\":true,\"mensagem\":" << Json("Carga cancelada.")
                          << "}\n";
            else
                std::cerr << "Carga cancelada; nada foi gravado.\n";
            return;
        }
        ctx.codigoSaida = r.Sucesso ? 0 : 1;
        // Findings are read only when the result code is "0209"; any other outcome lists none.
        const std::vector<Achado> achados =
            r.MensagemResultado == "0209" ? Achados(sessao, InconsistenciaGuias) : std::vector<Achado>{};
        std::string mensagem;
        // Message priority: success, then code "0396", then the raw error after text "990250",
        // else the generic "990385".
        if (r.Sucesso)
            mensagem = std::string("Arquivo de ocorrência chave identificação carregado") +
                       (d.Substituiu ? " (substituiu a cópia carregada antes)." : ".");
        else if (r.MensagemResultado == "0396")
            mensagem = msg.Texto("990396");
        else if (!r.Erro.empty())
            mensagem = msg.Texto("990250") + " " + r.Erro;
        else
            mensagem = msg.Texto("990385");
        // Motivo is appended to failure messages only.
        if (!r.Sucesso && !r.Motivo.empty())
            mensagem += " " + r.Motivo;
        if (ctx.json) {
            // "codigo" is empty on success; counts and identifier are printed in both outcomes.
            std::cout << "{\"sucesso\":" << (r.Sucesso ? "true" : "false")
                      << ",\"cancelado\":false,\"codigo\":" << Json(r.Sucesso ? std::string() : r.MensagemResultado)
                      << ",\"mensagem\":" << Json(mensagem) << ",\"identificador\":" << Json(d.Identificador)
                      << ",\"substituiu\":" << (d.Substituiu ? "true" : "false") << ",\"empresas\":" << d.Empresas
                      << ",\"trabalhadores\":" << d.Trabalhadores << ",\"inconsistencias\":" << AchadosJson(achados)
                      << "}\n";
            return;
        }
        // Success writes its summary to stdout; failure writes the message to stderr and the
        // findings to stdout.
        if (r.Sucesso) {
            std::cout << mensagem << "\n"
                      << "Identificador: " << d.Identificador << "\t" << d.Empresas << " empresa(s), "
                      << d.Trabalhadores << " trabalhador(es)\n";
            return;
        }
        std::cerr << mensagem << "\n";
        ImprimirAchados(std::cout, achados);
    });
}

// Registers "ocorrencias listar", which prints one row per stored worker with its employer, bank
// outcome and identification key.
DRAV_COMANDO(RegistrarOcorrencias)
{
    auto* sub = app.add_subcommand("ocorrencias", "Arquivos de ocorrência chave identificação carregados");
    // Exactly one subcommand must be given, so "ocorrencias" alone is a usage error.
    sub->require_subcommand(1);
    static std::string pis;
    auto* listar = sub->add_subcommand(
        "listar", "Por trabalhador: acatado ou rejeitado, a mensagem do banco e a chave de identificação");
    listar->add_option("--pis", pis, "Somente o trabalhador deste PIS/PASEP");
    listar->callback([&ctx] {
        TDBUtils& sessao = *ctx.Abrir().sessao;
        TEmpregadoHmlgo t(sessao);
        bool algum = true;
        // Without --pis every worker is listed; with it, the PIS is read as a number and turned
        // back into text, so it carries no leading zeros; algum is false when that query fails.
        if (pis.empty())
            t.ConsultarTodos();
        else
            algum = t.ConsultarPorPis(std::to_string(LerNumeroCli(pis, "o PIS/PASEP")));
        // One cache for the whole loop, so each file's employer lines are queried only once.
        EmpresasDosArquivos empresas(sessao);
        if (ctx.json)
            std::cout << "[";
        bool primeiro = true;
        if (algum && !t.Vazio())
            for (t.Primeiro(); !t.Eof(); t.Proximo()) {
                const auto [inscricao, razao] = empresas.Empresa(t.IdentificadorArquivo, t.LinhaEmpresa);
                const std::string situacao = t.Acatado() ? "acatado" : "rejeitado";
                // Padded to 11 digits before formatting, so a PIS stored as a number gets its
                // leading zeros back.
                const std::string pisTexto = FormatarPIS(CompletarZeros(std::to_string(t.Pis), 11));
                if (ctx.json) {
                    std::cout << (primeiro ? "" : ",") << "{\"arquivo\":" << Json(t.IdentificadorArquivo)
                              << ",\"linha\":" << t.LinhaEmpregado << ",\"inscricao\":" << Json(inscricao)
                              << ",\"empresa\":" << Json(razao) << ",\"pis\":" << Json(pisTexto)
                              << ",\"nome\":" << Json(t.Nome) << ",\"admissao\":" << DataJson(t.DataAdmissao)
                              << ",\"categoria\":" << t.Categoria << ",\"situacao\":" << Json(situacao)
                              << ",\"codigo\":" << Json(t.CodigoRetorno) << ",\"mensagem\":" << Json(t.MensagemRetorno)
                              << ",\"chave\":" << Json(t.ChaveIdentificacao)
                              << ",\"validadeGuia\":" << DataJson(t.DataValidadeGuia) << "}";
                } else {
                    // Tab-separated text row; an empty key prints as "-" so the columns stay
                    // aligned.
                    std::cout << t.IdentificadorArquivo << "\t" << inscricao << "\t" << pisTexto << "\t" << t.Nome
                              << "\t" << situacao << "\t" << t.CodigoRetorno << " " << t.MensagemRetorno << "\t"
                              << (t.ChaveIdentificacao.empty() ? "-" : t.ChaveIdentificacao) << "\n";
                }
                // Stays true only when no row was printed, which chooses the "nenhum" note below.
                primeiro = false;
            }
        // JSON mode always prints an array, empty when nothing matched; text mode reports the
        // empty case on stderr.
        if (ctx.json)
            std::cout << "]\n";
        else if (primeiro)
            std::cerr << "Nenhum trabalhador nos arquivos de ocorrência carregados.\n";
    });
}

} // namespace drav::cli
