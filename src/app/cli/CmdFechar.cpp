// "drav-cli fechar --saida GuiaDRAV.KVD": the closing of the collection. The marked links are
// validated, the question is answered by --sim / --nao, and the rescission file is written, sealed
// and registered on the shared worker with the progress bar on stderr. Ctrl+C asks the job to stop
// before its next link; it then rolls back by itself.
#include "Apoio.h"
#include "CargaCli.h"
#include "Comandos.h"
#include "MovimentoCli.h"

#include "core/Formatacao.h"
#include "files/Execucao.h"
#include "files/envelope/Selo.h"
#include "movimento/Arvore.h"
#include "movimento/Fechamento.h"
#include "movimento/Participacao.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace drav::cli {

namespace {
// This is the inconsistency category that Achados is asked for when closing fails.
constexpr int kInconsistenciasFechamento = 3;
}

DRAV_COMANDO(RegistrarFechar)
{
    // Static so the references CLI11 holds stay valid for the callback.
    static std::string saida;
    static bool semProgresso = false;
    auto* sub = app.add_subcommand("fechar", "Fecha o recolhimento: valida os vínculos marcados e gera o arquivo de "
                                             "guias rescisórias (pede confirmação: --sim)");
    sub->add_option("--saida", saida,
                    "Envelope a gravar (.KVD); padrão: Arquivos/Guia Rescisoria/GuiaDRAV.KVD da pasta de dados");
    sub->add_flag("--sem-progresso", semProgresso, "Não mostra a barra de progresso");
    sub->footer("Código de saída 1 quando o fechamento não foi feito (as inconsistências são listadas), "
                "130 quando foi cancelado.");
    sub->callback([&ctx] {
        using namespace drav;
        ContextoAplicacao& a = ctx.Abrir();
        TDBUtils& sessao = *a.sessao;
        MovimentoCli movimento(a, ctx.Mensagens());
        TArvore& arvore = movimento.arvore;
        TParticipacao& participacao = movimento.participacao;

        std::filesystem::path envelope =
            saida.empty() ? TFechamento::PastaEnvelope(a.pasta) / TFechamento::NomeEnvelope() : std::filesystem::path(saida);
        envelope = std::filesystem::absolute(envelope);
        std::error_code ec;
        // Only the default folder is created. A folder given through --saida must already exist,
        // and any creation error is left for the directory check below to report.
        if (saida.empty())
            std::filesystem::create_directories(envelope.parent_path(), ec);
        if (!std::filesystem::is_directory(envelope.parent_path(), ec))
            throw std::invalid_argument("A pasta do envelope não existe: " + envelope.parent_path().string());

        ProgressoTerminal progresso(DescricaoProcesso(ProcessoArquivoRescisorio), !semProgresso && !ctx.json);
        // Fechar sets this flag to tell "not performed" apart from a plain cancel when the message
        // is chosen.
        bool interrompido = false;
        TResultadoFechamento r;
        {
            // Ctrl+C handling is limited to the closing job.
            InterrupcaoCancela ctrlC;
            r = Fechar(arvore, participacao, ctx.Mensagens(), envelope, progresso, interrompido);
        }
        TMensagens& msg = ctx.Mensagens();
        // On success, codigoSaida is left as it was and no inconsistencies are queried.
        if (r.Sucesso) {
            if (ctx.json) {
                std::cout << "{\"sucesso\":true,\"envelope\":" << Json(r.Envelope.string())
                          << ",\"identificador\":" << Json(r.Identificador) << ",\"empresas\":" << r.Empresas
                          << ",\"vinculos\":" << r.Vinculos << ",\"guias\":[";
                for (std::size_t i = 0; i < r.Codigos.size(); ++i)
                    std::cout << (i ? "," : "") << Json(r.Codigos[i]);
                std::cout << "]}\n";
            } else {
                std::cerr << "\n";
                std::cout << "Arquivo de guias rescisórias gravado em " << r.Envelope.string() << "\n"
                          << "Identificador: " << r.Identificador << "\n"
                          << "Empregadores: " << r.Empresas << ", vínculos fechados: " << r.Vinculos << "\n";
                for (const std::string& c : r.Codigos)
                    std::cout << "Guia " << c << "\n";
            }
            return;
        }
        // 130 for cancel and 1 for any other failure. Cancels list no inconsistencies.
        ctx.codigoSaida = r.Cancelado ? 130 : 1;
        const std::vector<Achado> achados =
            r.Cancelado ? std::vector<Achado>{} : Achados(sessao, kInconsistenciasFechamento);
        // The message is chosen in this order: interrupted, cancelled, seal error description, and
        // then any code other than "0000" looked up as "99" plus the code. So "0123" reads text
        // "990123", and Erro is appended after whichever was chosen.
        std::string mensagem;
        if (interrompido)
            mensagem = "Fechamento não realizado.";
        else if (r.Cancelado)
            mensagem = "Geração do arquivo cancelada.";
        else if (!DescricaoErroSelo(r.Codigo).empty())
            mensagem = DescricaoErroSelo(r.Codigo);
        else if (!r.Codigo.empty() && r.Codigo != "0000")
            mensagem = msg.Texto("99" + r.Codigo);
        if (!r.Erro.empty())
            mensagem += (mensagem.empty() ? "" : " ") + r.Erro;
        // This fallback covers a failure that had neither a known code nor an error text.
        if (mensagem.empty())
            mensagem = "O arquivo de guias rescisórias não foi gerado.";
        if (ctx.json) {
            std::cout << "{\"sucesso\":false,\"cancelado\":" << (r.Cancelado ? "true" : "false")
                      << ",\"codigo\":" << Json(r.Codigo) << ",\"mensagem\":" << Json(mensagem)
                      << ",\"inconsistencias\":" << AchadosJson(achados) << "}\n";
            return;
        }
        // The leading newline ends the progress line before the message.
        std::cerr << "\n" << mensagem << "\n";
        ImprimirAchados(std::cout, achados);
    });
}

} // namespace drav::cli
