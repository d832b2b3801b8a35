// "drav-cli guias": the stored guides as the guide consultation shows them.
//   guias listar [--tipo processadas|informativas|todas] [--identificador ID] [--trabalhadores]
//   guias excluir --codigo LINHA[,LINHA...]       (asks first; --sim / --nao answer)
//   guias protocolo RECIBO.xml                    (the channel's signed receipt of a sent file)
#include "Apoio.h"
#include "Comandos.h"

#include "core/DBUtils.h"
#include "core/Formatacao.h"
#include "files/recibo/ImportacaoRecibo.h"
#include "movimento/ConsultaGuias.h"

#include <iostream>
#include <stdexcept>
#include <vector>

namespace drav::cli {
namespace {

// Type 1 is padded to 14 digits and formatted as a CNPJ. Other types print the bare number,
// without padding.
std::string Inscricao(const TLinhaGuiaEmpresa& e)
{
    return e.TipoInscricao == 1 ? FormatarCNPJ(PreencherNumero(e.Inscricao, 14)) : std::to_string(e.Inscricao);
}

// The guides (and, when asked, their workers) as a table or as JSON.
void MostrarGuias(ContextoCli& ctx, const TConsultaGuias& consulta, bool comTrabalhadores)
{
    // The guides are read once. Workers are read per guide, and only when requested.
    const auto guias = consulta.ListarEmpresas();
    // JSON always prints an array, even when it is empty. Only text mode prints the "none found"
    // line.
    if (ctx.json) {
        std::cout << "[";
        for (std::size_t i = 0; i < guias.size(); ++i) {
            const auto& g = guias[i];
            std::cout << (i ? "," : "") << "{\"codigo\":" << Json(g.CodigoBarras)
                      << ",\"tipoInscricao\":" << g.TipoInscricao << ",\"inscricao\":" << Json(Inscricao(g))
                      << ",\"razaoSocial\":" << Json(g.RazaoSocial)
                      << ",\"processada\":" << (g.Processada() ? "true" : "false")
                      << ",\"vencimento\":" << DataJson(g.DataRecolhimento)
                      << ",\"quitacao\":" << DataJson(g.DataQuitacao) << ",\"valor\":" << FormatarValorPonto(g.Valor);
            if (comTrabalhadores) {
                std::cout << ",\"trabalhadores\":[";
                // This is one extra query per guide for its workers.
                const auto trabalhadores = consulta.ListarTrabalhadores(g.CodigoBarras);
                for (std::size_t k = 0; k < trabalhadores.size(); ++k) {
                    const auto& t = trabalhadores[k];
                    std::cout << (k ? "," : "") << "{\"pis\":" << Json(PreencherNumero(t.Pis, 11))
                              << ",\"nome\":" << Json(t.Nome) << ",\"admissao\":" << DataJson(t.DataAdmissao)
                              << ",\"categoria\":" << t.Categoria << ",\"valor\":" << FormatarValorPonto(t.Valor)
                              << "}";
                }
                std::cout << "]";
            }
            std::cout << "}";
        }
        std::cout << "]\n";
        return;
    }
    if (guias.empty()) {
        std::cout << "Nenhuma guia encontrada.\n";
        return;
    }
    for (const auto& g : guias) {
        // Both status labels are padded to the same width, so the code column lines up.
        std::cout << (g.Processada() ? "processada " : "validada   ") << g.CodigoBarras << "  "
                  << PreencherEspacos(Inscricao(g), 19, false) << "  " << FormatarData(g.DataRecolhimento) << "  "
                  << PreencherEspacos(FormatarValor(g.Valor), 14, true) << "  " << g.RazaoSocial << "\n";
        if (comTrabalhadores)
            for (const auto& t : consulta.ListarTrabalhadores(g.CodigoBarras))
                std::cout << "    " << FormatarPIS(PreencherNumero(t.Pis, 11)) << "  " << FormatarData(t.DataAdmissao)
                          << "  " << PreencherEspacos(FormatarValor(t.Valor), 14, true) << "  " << t.Nome << "\n";
    }
}

// An empty --tipo means all guides, and "validadas" is accepted as another word for informativas.
TTipoGuias LerTipo(const std::string& texto)
{
    if (texto == "processadas")
        return TTipoGuias::Processadas;
    if (texto == "informativas" || texto == "validadas")
        return TTipoGuias::Informativas;
    if (texto.empty() || texto == "todas")
        return TTipoGuias::Todas;
    throw std::runtime_error("--tipo: use processadas, informativas ou todas (não \"" + texto + "\").");
}

} // namespace
} // namespace drav::cli

DRAV_COMANDO(RegistrarGuias)
{
    auto* grupo = app.add_subcommand("guias", "Guias gravadas: listar, excluir, protocolo (recibo assinado)");
    grupo->require_subcommand(1);

    // Static so CLI11's bound references stay valid while the callbacks run.
    static std::string tipo, identificador;
    static bool trabalhadores = false;
    auto* listar = grupo->add_subcommand("listar", "Lista as guias totalizadoras (--json para scripts)");
    listar->add_option("--tipo", tipo, "processadas, informativas (validadas por protocolo) ou todas (padrão)");
    listar->add_option("--identificador", identificador, "Só as guias do arquivo com esse identificador");
    listar->add_flag("--trabalhadores", trabalhadores, "Mostra também os trabalhadores de cada guia");
    listar->callback([&ctx] {
        using namespace drav;
        const TConsultaGuias consulta(*ctx.Abrir().sessao, cli::LerTipo(tipo), identificador);
        cli::MostrarGuias(ctx, consulta, trabalhadores);
    });

    static std::vector<std::string> codigos;
    auto* excluir = grupo->add_subcommand("excluir", "Exclui guias pela linha digitável (pergunta antes)");
    // The delimiter splits "--codigo A,B" into two entries, each checked separately.
    excluir->add_option("--codigo", codigos, "Linha digitável da guia (48 dígitos); várias separadas por vírgula")
        ->required()
        ->delimiter(',');
    excluir->footer("Os vínculos pagos que ficarem sem guia paga voltam a fechados. Código de saída 1 quando "
                    "nada foi excluído.");
    excluir->callback([&ctx] {
        using namespace drav;
        TDBUtils& sessao = *ctx.Abrir().sessao;
        const TConsultaGuias consulta(sessao, TTipoGuias::Todas);
        std::vector<std::string> linhas;
        // Every code is checked before the question is asked. A single wrong or unknown code
        // aborts the command before anything is deleted.
        for (const std::string& c : codigos) {
            // Dots and spaces are dropped first, so a formatted line counts as its 48 digits.
            const std::string linha = SoDigitos(c);
            if (linha.size() != 48)
                throw std::runtime_error("--codigo: a linha digitável tem 48 dígitos (\"" + c + "\").");
            // IsEmpty means no totalizing guide has that code.
            if (sessao.AbrirConsulta("SELECT CO_BARRAS FROM SFGTBG08_GUIA_TOTALIZADORA WHERE CO_BARRAS = '" + linha +
                                     "'")
                    ->IsEmpty())
                throw std::runtime_error("Guia não encontrada: " + linha);
            linhas.push_back(linha);
        }
        // The default is No. Any answer other than yes exits with 1 and leaves the base unchanged.
        if (ctx.Mensagens().Mensagem("CG0430", mtConfirmation, Botoes::SimNao, mbNo) != mrYes) {
            std::cerr << "Exclusão não confirmada; nada foi alterado.\n";
            ctx.codigoSaida = 1;
            return;
        }
        // The result counts the deleted guides, the deleted worker lines and the links that went
        // back to closed.
        const TResultadoExclusaoGuias r = consulta.ExcluirGuias(linhas);
        if (ctx.json) {
            std::cout << "{\"guias\":" << r.Guias << ",\"individuais\":" << r.Individuais
                      << ",\"vinculosReabertos\":" << r.VinculosReabertos.size() << "}\n";
            return;
        }
        std::cout << r.Guias << " guia(s) excluída(s), " << r.Individuais << " linha(s) de trabalhador; "
                  << r.VinculosReabertos.size() << " vínculo(s) voltaram a fechados.\n";
    });

    static std::string recibo;
    auto* protocolo = grupo->add_subcommand("protocolo", "Lê o recibo assinado de um arquivo enviado, grava o "
                                                         "protocolo e lista as guias validadas do arquivo");
    protocolo->add_option("recibo", recibo, "Recibo do canal (XML)")->required();
    protocolo->footer("Código de saída 1 quando o recibo é recusado (FE0385 ilegível ou sem rodapé, FE0491 "
                      "assinatura inválida, FE0486 arquivo sem guias, FE0487 arquivo não registrado).");
    protocolo->callback([&ctx] {
        using namespace drav;
        TDBUtils& sessao = *ctx.Abrir().sessao;
        // r.Codigo is the bare number that the message keys use after an "FE" prefix.
        const TResultadoRecibo r = ImportarRecibo(sessao, recibo);
        if (!r.Sucesso) {
            // Code "0491" becomes key "FE0491", and that key's text is shown.
            const std::string codigo = "FE" + r.Codigo;
            const std::string texto = ctx.Mensagens().Texto(codigo);
            ctx.codigoSaida = 1;
            if (ctx.json) {
                std::cout << "{\"sucesso\":false,\"codigo\":" << cli::Json(codigo) << ",\"mensagem\":"
                          << cli::Json(texto) << ",\"motivo\":" << cli::Json(r.Motivo) << "}\n";
                return;
            }
            std::cerr << texto << "\n" << r.Motivo << "\n";
            return;
        }
        // On success, only the informative guides of the receipt's file are listed, always with
        // their workers.
        const TConsultaGuias consulta(sessao, TTipoGuias::Informativas, r.Recibo.IdentificadorArquivo);
        if (!ctx.json)
            std::cout << "Protocolo " << r.Recibo.Protocolo << " gravado para o arquivo "
                      << r.Recibo.IdentificadorArquivo << ".\n";
        cli::MostrarGuias(ctx, consulta, true);
    });
}
