// "drav-cli calcular": the rescission amounts of one link, as the closing would compute them,
// optionally stored in the link's rescission data.
#include "Apoio.h"
#include "Comandos.h"

#include "calc/AvaliacaoVinculo.h"
#include "calc/Calculo.h"
#include "calc/CalculoBanco.h"
#include "calc/DiaUtil.h"
#include "calc/Inconsistencia.h"
#include "calc/Indices.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "core/Verificacoes.h"

#include <charconv>
#include <iostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace drav::cli {
namespace {

// Only the key fields are set here. CarregarEntradaCalculo fills in the rest from the database.
TEntradaCalculo LerChave(const std::string& texto)
{
    const ChaveVinculoCli c = LerChaveVinculoCli(texto);
    TEntradaCalculo e;
    e.TipoInscricao = c.tipo;
    e.Inscricao = c.inscricao;
    e.Pis = c.pis;
    e.Categoria = c.categoria;
    e.DataAdmissao = c.admissao;
    return e;
}

// A non-positive date prints as an empty string.
std::string Data(TDateTime d) { return d > 0 ? DataParaTexto(d) : std::string(); }
std::string MesAno(TDateTime d) { return d > 0 ? FormatarDataHora("mm/yyyy", d) : std::string(); }
// The inscription as the key is typed: 14 digits for a CNPJ, 12 for a CEI.
std::string Inscricao(const TEntradaCalculo& e)
{
    // TipoInscricao 2 gives 12 digits. Any other type gives 14.
    return CompletarZeros(std::to_string(e.Inscricao), e.TipoInscricao == 2 ? 12 : 14);
}
// A parcel the calculation stopped before has no base, so nothing falls due on any date.
TDateTime DataDevida(const TParcela& p, bool calculado) { return calculado || p.Calculada ? p.DataDevida : NullDate; }

struct Rotulo {
    TipoParcela tipo;
    const char* descricao;
};
// The table fixes the order of the rows and their codes, which are printed as the enum's integer
// value.
const Rotulo kParcelas[] = {{TipoParcela::Anterior, "Mês Anterior à Rescisão"},
                            {TipoParcela::Rescisao, "Mês de Rescisão"},
                            {TipoParcela::AvisoPrevio, "Aviso Prévio Indenizado"},
                            {TipoParcela::Multa, "Multa Rescisória"}};

// The text the closing shows for the failure.
std::string TextoErro(ContextoCli& ctx, const TCalculo& c)
{
    // The code goes through CompletarZeros with width 4 to build the message key, and its
    // arguments come from the calculation. A non-zero ParcelaComErro, such as 2, adds " (parcela
    // 2)".
    const std::string codigo = CompletarZeros(std::to_string(c.CodigoErro()), 4);
    std::string texto = ctx.Mensagens().Texto(codigo, ArgumentosErroCalculo(c));
    if (c.ParcelaComErro())
        texto += " (parcela " + std::to_string(c.ParcelaComErro()) + ")";
    return texto;
}

void MostrarTexto(const TEntradaCalculo& e, const TCalculo& c, bool calculado, bool gravado)
{
    std::cout << "Vínculo:          " << e.TipoInscricao << ":" << Inscricao(e) << ":"
              << CompletarZeros(std::to_string(e.Pis), 11) << ":" << e.Categoria << ":" << Data(e.DataAdmissao)
              << "\n"
              << "Empregador:       " << e.RazaoSocial << "\n"
              << "Trabalhador:      " << e.NomeEmpregado << "\n"
              << "Movimentação:     " << Data(e.DataMovimentacao) << " - " << e.Movimentacao << "\n"
              << "Pagamento:        " << Data(e.DataPagamento) << " (edital " << Data(c.Edital()) << ")\n\n";
    // The header and the rows use the same widths (29, 12, 15, 12, 17, 16, 13) so the columns line
    // up. The final flag is false for the two text columns and true for the value columns.
    std::cout << PreencherEspacos("Parcela", 29, false) << PreencherEspacos("Data Devida", 12, false)
              << PreencherEspacos("Depósito", 15, true) << PreencherEspacos("Jam", 12, true)
              << PreencherEspacos("Contrib. Social", 17, true) << PreencherEspacos("Multa Contrib.", 16, true)
              << PreencherEspacos("Multa", 13, true) << "\n";
    for (const Rotulo& r : kParcelas) {
        const TParcela& p = c.Parcela(r.tipo);
        std::cout << PreencherEspacos(std::to_string(static_cast<int>(r.tipo)) + " " + r.descricao, 29, false)
                  << PreencherEspacos(Data(DataDevida(p, calculado)), 12, false)
                  << PreencherEspacos(FormatarValor(p.ValorDeposito), 15, true)
                  << PreencherEspacos(FormatarValor(p.ValorJAM), 12, true)
                  << PreencherEspacos(FormatarValor(p.ValorContribuicao), 17, true)
                  << PreencherEspacos(FormatarValor(p.ValorMultaContribuicao), 16, true)
                  << PreencherEspacos(FormatarValor(p.ValorMulta), 13, true)
                  << (calculado || p.Calculada ? "" : "  (não calculada)") << "\n";
    }
    std::cout << "\nSaldo Rescisório: " << PreencherEspacos(FormatarValor(c.SaldoMulta()), 16, true);
    // The JAM of the balance is shown only when it is non-zero.
    if (c.JAMSaldo() != 0)
        std::cout << "  (JAM do saldo " << FormatarValor(c.JAMSaldo()) << ")";
    std::cout << "\nTotal a Recolher: " << PreencherEspacos(FormatarValor(c.ValorTotal()), 16, true) << "\n";
    if (gravado)
        std::cout << "Valores gravados nos dados rescisórios do vínculo.\n";
}

void MostrarJson(const TEntradaCalculo& e, const TCalculo& c, bool calculado, bool gravado,
                 const std::string& mensagem)
{
    // The inscription and the PIS are written as quoted strings so their leading zeros survive.
    std::cout << "{\"vinculo\":{\"tipo_inscricao\":" << e.TipoInscricao << ",\"inscricao\":\"" << Inscricao(e)
              << "\",\"pis\":\"" << CompletarZeros(std::to_string(e.Pis), 11) << "\",\"categoria\":" << e.Categoria
              << ",\"admissao\":" << DataJson(e.DataAdmissao) << "},\"pagamento\":" << DataJson(e.DataPagamento)
              << ",\"edital\":" << DataJson(c.Edital()) << ",\"calculado\":" << (calculado ? "true" : "false")
              << ",\"codigo_erro\":" << c.CodigoErro() << ",\"parcela_com_erro\":" << c.ParcelaComErro()
              << ",\"mensagem\":" << (mensagem.empty() ? std::string("null") : Json(mensagem))
              << ",\"parcelas\":[";
    bool primeira = true;
    for (const Rotulo& r : kParcelas) {
        const TParcela& p = c.Parcela(r.tipo);
        std::cout << (primeira ? "" : ",") << "{\"codigo\":" << static_cast<int>(r.tipo)
                  << ",\"descricao\":" << Json(r.descricao) << ",\"data_devida\":" << DataJson(DataDevida(p, calculado))
                  << ",\"competencia\":" << (p.Competencia > 0 ? Json(MesAno(p.Competencia)) : "null")
                  << ",\"contribuicao_devida\":" << (p.ContribuicaoDevida == 'S' ? "true" : "false")
                  << ",\"no_prazo\":" << (p.NoPrazo == 'S' ? "true" : "false")
                  << ",\"deposito\":" << FormatarValorPonto(p.ValorDeposito)
                  << ",\"jam\":" << FormatarValorPonto(p.ValorJAM)
                  << ",\"contribuicao\":" << FormatarValorPonto(p.ValorContribuicao)
                  << ",\"multa_contribuicao\":" << FormatarValorPonto(p.ValorMultaContribuicao)
                  << ",\"multa\":" << FormatarValorPonto(p.ValorMulta)
                  << ",\"calculada\":" << (p.Calculada ? "true" : "false") << "}";
        primeira = false;
    }
    std::cout << "],\"saldo_multa\":" << FormatarValorPonto(c.SaldoMulta())
              << ",\"jam_saldo\":" << FormatarValorPonto(c.JAMSaldo())
              << ",\"total\":" << FormatarValorPonto(c.ValorTotal()) << ",\"gravado\":" << (gravado ? "true" : "false")
              << "}\n";
}

} // namespace
} // namespace drav::cli

DRAV_COMANDO(RegistrarCalcular)
{
    static std::string vinculo, pagamento;
    static bool gravar = false;
    auto* sub = app.add_subcommand("calcular", "Calcula os valores rescisórios de um vínculo (e os grava, com --gravar)");
    sub->add_option("--vinculo", vinculo, "Chave do vínculo: TIPO:INSCRICAO:PIS:CATEGORIA:ADMISSAO (DD/MM/AAAA)")
        ->required();
    sub->add_option("--pagamento", pagamento,
                    "Data de pagamento, DD/MM/AAAA (padrão: a data prevista do recolhimento aberto)");
    sub->add_flag("--gravar", gravar, "Grava os valores calculados nos dados rescisórios do vínculo");
    sub->footer("Código de saída 1 quando o vínculo não existe ou o cálculo não pôde ser feito.");
    sub->callback([&ctx] {
        using namespace drav;
        // The key and the date are parsed before the database is opened, so bad input fails early.
        TEntradaCalculo entrada = cli::LerChave(vinculo);
        const TDateTime dataInformada = pagamento.empty() ? NullDate : cli::LerDataCli(pagamento, "--pagamento");
        auto& a = ctx.Abrir();
        auto& sessao = *a.sessao;
        // An explicit --pagamento wins over the open collection's date. With neither, message 0062
        // is shown and the command exits 1.
        entrada.DataPagamento = pagamento.empty() ? a.DataPagamentoRecolhimento : dataInformada;
        if (entrada.DataPagamento == NullDate) {
            std::cerr << ctx.Mensagens().Texto("0062")
                      << " Não há recolhimento aberto: use --pagamento DD/MM/AAAA.\n";
            ctx.codigoSaida = 1;
            return;
        }

        // The calendar, the tables and the register are declared before calculo, so they outlive
        // it. The register is passed by pointer.
        const TDiaUtil calendario(sessao);
        const TTabelasIndicesBanco tabelas(sessao);
        TInconsistencia registro(sessao);
        TCalculo calculo(calendario, tabelas, &registro);

        // False means the key matched no link.
        if (!CarregarEntradaCalculo(sessao, entrada)) {
            std::cerr << "Vínculo não encontrado: " << vinculo << "\n";
            ctx.codigoSaida = 1;
            return;
        }
        bool calculado = false, gravado = false;
        if (gravar) {
            // A negative result from CalcularGravar counts as not saved. Success of the
            // calculation itself comes from TodasCalculadas.
            gravado = CalcularGravar(calculo, sessao, entrada) >= 0;
            calculado = calculo.TodasCalculadas();
        } else {
            calculado = calculo.Calcular(entrada);
        }
        // The message is built only on failure and before any output, so the JSON can carry it.
        const std::string mensagem = calculado ? std::string() : cli::TextoErro(ctx, calculo);
        if (ctx.json)
            cli::MostrarJson(entrada, calculo, calculado, gravado, mensagem);
        else
            cli::MostrarTexto(entrada, calculo, calculado, gravado);
        // A failed calculation prints its message to stderr as well. A calculation that succeeded
        // but was not saved also exits 1.
        if (!calculado) {
            std::cerr << mensagem << "\n";
            ctx.codigoSaida = 1;
        } else if (gravar && !gravado) {
            std::cerr << "Os valores não foram gravados: os dados rescisórios do vínculo não existem mais.\n";
            ctx.codigoSaida = 1;
        }
    });
}
