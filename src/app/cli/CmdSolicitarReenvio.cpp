// "drav-cli solicitar-reenvio --guia LINHA[,LINHA...] --saida ARQUIVO.KVD": asks the bank to send
// again guides it already processed. Each guide is named by its 48-digit digitable line; its
// employer and payment date come from the stored guide, or from --empresa and --data-pagamento
// for a guide this database does not hold paid.
#include "Apoio.h"
#include "Comandos.h"

#include "core/DBUtils.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"
#include "files/envelope/Selo.h"
#include "files/protocolo/Protocolo.h"
#include "files/reenvio/SolicitacaoReenvio.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace drav::cli {
namespace {

// The eight boxes of the window from the digits of a line.
std::array<std::string, 8> Blocos(const std::string& linha)
{
    // Any line that is not exactly 48 characters gives eight empty boxes, and the guide is still
    // passed on with them.
    std::array<std::string, 8> b;
    if (linha.size() != 48)
        return b;
    // Each 12-digit group splits into an 11-digit box and its one-digit box. For k = 1 the group
    // is characters 12 to 23: box 2 gets characters 12 to 22, and box 3 gets character 23.
    for (int k = 0; k < 4; ++k) {
        b[2 * k] = linha.substr(12 * k, 11);
        b[2 * k + 1] = linha.substr(12 * k + 11, 1);
    }
    return b;
}

std::string TextoFalha(ContextoCli& ctx, const std::string& codigo)
{
    // The seal's own description of the code wins; otherwise the message table's text. The caller
    // deals with an empty code before calling.
    if (const std::string selo = DescricaoErroSelo(codigo); !selo.empty())
        return selo;
    return ctx.Mensagens().Texto(codigo);
}

} // namespace
} // namespace drav::cli

DRAV_COMANDO(RegistrarSolicitarReenvio)
{
    // Static so the option bindings stay valid after registration. Guides can come as one comma
    // list or as repeated --guia options.
    static std::vector<std::string> guias;
    static std::string saida, empresa, dataPagamento;
    auto* sub = app.add_subcommand("solicitar-reenvio",
                                   "Gera o envelope de solicitação de reenvio de guias processadas na QUELD");
    sub->add_option("--guia", guias, "Linha digitável da guia (48 dígitos); várias separadas por vírgula")
        ->required()
        ->delimiter(',');
    sub->add_option("--saida", saida, "Arquivo do envelope a gravar (*.KVD)")->required();
    sub->add_option("--empresa", empresa, "Empregador das guias que a base não tem: TIPO:INSCRICAO ou o CNPJ/CEI");
    sub->add_option("--data-pagamento", dataPagamento, "Data de pagamento das guias sem pagamento registrado");
    sub->footer("Código de saída 1 quando a solicitação não foi gerada.");
    sub->callback([&ctx] {
        using namespace drav;
        auto& app = ctx.Abrir();
        TDBUtils& sessao = *app.sessao;
        TSolicitacaoReenvio solicitacao(sessao);
        solicitacao.PastaDados = app.pasta;
        // The three arguments are ignored: the envelope always goes to --saida made absolute,
        // whatever name the request proposes.
        solicitacao.EscolherArquivo = [](const std::string&, const std::string&, const std::string&) {
            return std::filesystem::absolute(saida).string();
        };
        for (const std::string& texto : guias) {
            // Punctuation and blanks of the typed line are dropped before the lookup and the split
            // into boxes. Messages still show the line as typed.
            const std::string linha = SoDigitos(texto);
            TEntradaReenvio e;
            e.Blocos = cli::Blocos(linha);
            // The digit-only line is looked up as the guide's barcode, quoted as a SQL text
            // literal.
            auto r = sessao.AbrirConsulta("SELECT NU_TIPO_INSCRICAO_GUIA, NU_INSCRICAO_GUIA, DT_QUITACAO FROM "
                                          "SFGTBG08_GUIA_TOTALIZADORA WHERE CO_BARRAS = " +
                                          SqlTexto(linha));
            // A stored guide supplies its own employer, and --empresa is not consulted for it.
            if (!r->IsEmpty()) {
                e.TipoInscricao = r->FieldByName("NU_TIPO_INSCRICAO_GUIA").AsInteger();
                const int64_t inscricao = r->FieldByName("NU_INSCRICAO_GUIA").AsInt64();
                // Zero-filled to 14 digits for type 1 and to 12 for any other type, the same
                // widths the CLI uses elsewhere.
                e.Inscricao = PreencherNumero(inscricao, e.TipoInscricao == 1 ? 14 : 12);
                // A stored guide with no settlement date keeps an empty payment date, so
                // --data-pagamento can still fill it below.
                if (!r->FieldByName("DT_QUITACAO").IsNull())
                    e.DataPagamento = DataParaTexto(r->FieldByName("DT_QUITACAO").AsDateTime());
            } else if (!empresa.empty()) {
                const auto [tipo, inscricao] = cli::LerEmpresaCli(empresa);
                e.TipoInscricao = tipo;
                e.Inscricao = PreencherNumero(inscricao, tipo == 1 ? 14 : 12);
            } else if (linha.size() == 48) {
                throw std::invalid_argument("Guia não encontrada na base: " + texto +
                                            " (informe --empresa e --data-pagamento).");
            }
            // --data-pagamento fills every guide that still has no date, whether it was found in
            // the database or not, and it is parsed again for each guide.
            if (e.DataPagamento.empty() && !dataPagamento.empty())
                e.DataPagamento = DataParaTexto(cli::LerDataCli(dataPagamento, "--data-pagamento"));
            // The first guide refused stops the command with exit code 1 before any envelope is
            // generated, and the guides after it are not examined.
            if (!solicitacao.IncluirGuia(e)) {
                std::cerr << "Guia " << texto << " recusada (SP" << solicitacao.CodigoMensagem
                          << "): " << ctx.Mensagens().Texto(solicitacao.CodigoMensagem) << "\n";
                ctx.codigoSaida = 1;
                return;
            }
        }
        // The count is read before generation, which reports only success or failure.
        const std::size_t quantidade = solicitacao.Guias.size();
        if (!solicitacao.GerarSolicitacao()) {
            const std::string& codigo = solicitacao.CodigoMensagem;
            // An empty code means the request reported no reason: the message then only says that
            // nothing was written. Otherwise it shows "SP" plus the code and its text.
            std::cerr << "Solicitação não gerada" << (codigo.empty() ? "" : " (SP" + codigo + ")") << ": "
                      << (codigo.empty() ? std::string("nada foi gravado.") : cli::TextoFalha(ctx, codigo)) << "\n";
            ctx.codigoSaida = 1;
            return;
        }
        // Once generation has succeeded, the file name and identifier come from the protocol of
        // the request.
        const std::string envelope = solicitacao.Protocolo().NomeArquivo;
        const std::string id = solicitacao.Protocolo().Identificador;
        if (ctx.json) {
            std::cout << "{\"identificador\": " << cli::Json(id) << ", \"envelope\": " << cli::Json(envelope)
                      << ", \"guias\": " << quantidade << "}\n";
            return;
        }
        std::cout << "Identificador: " << id << "\nEnvelope: " << envelope << "\nGuias: " << quantidade << "\n";
    });
}
