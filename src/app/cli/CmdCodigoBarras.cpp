// Guide bar code commands: build a code from its parts, and check a digitable line typed by hand.
#include "Comandos.h"

#include "core/CodigoBarras.h"
#include "core/Datas.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Verificacoes.h"

#include <cstdint>
#include <iostream>
#include <regex>
#include <stdexcept>

namespace drav::cli {
namespace {

// Called only on regex groups of digits, so std::stoi always gets a numeric string here.
int Numero(const std::string& texto) { return std::stoi(texto); }

// "DD/MM/AAAA" or, when the time is allowed, "DD/MM/AAAA HH:MM:SS".
TDateTime LerDataHora(const std::string& texto, bool comHora, const char* opcao)
{
    // Both patterns are compiled once and reused on every call.
    static const std::regex soData(R"((\d{2})/(\d{2})/(\d{4}))");
    static const std::regex dataHora(R"((\d{2})/(\d{2})/(\d{4}) (\d{2}):(\d{2}):(\d{2}))");
    std::smatch m;
    // When the time is allowed but the text is a date alone, the else branch still accepts it as a
    // date. A date-time that fails the range checks, such as "31/02/2024 10:00:00", skips the else
    // branch and throws.
    if (comHora && std::regex_match(texto, m, dataHora)) {
        // The groups are day, month and year in that order, so m[3] holds the year.
        const int a = Numero(m[3]), me = Numero(m[2]), d = Numero(m[1]);
        const int h = Numero(m[4]), mi = Numero(m[5]), s = Numero(m[6]);
        // DataExiste checks the calendar date, and the time must fall within 0-23 hours, 0-59
        // minutes and 0-59 seconds.
        if (DataExiste(a, me, d) && h < 24 && mi < 60 && s < 60)
            return CodificarDataHora(a, me, d, h, mi, s);
    } else if (std::regex_match(texto, m, soData)) {
        const int a = Numero(m[3]), me = Numero(m[2]), d = Numero(m[1]);
        if (DataExiste(a, me, d))
            return CodificarData(a, me, d);
    }
    throw std::invalid_argument(std::string(opcao) + ": data inválida '" + texto + "' (use " +
                                (comHora ? "DD/MM/AAAA HH:MM:SS" : "DD/MM/AAAA") + ")");
}

// "1234,56" or "1.234,56", at most two decimals; the value is built from whole centavos so it
// converts back to exactly the same centavos.
double LerValor(const std::string& texto)
{
    // The integer part is either dotted groups of three digits or plain digits, optionally
    // followed by a comma and one or two decimals. "1234.567" matches neither form and is
    // rejected.
    static const std::regex forma(R"((\d{1,3}(?:\.\d{3})+|\d+)(?:,(\d{1,2}))?)");
    std::smatch m;
    if (!std::regex_match(texto, m, forma))
        throw std::invalid_argument("--valor: valor inválido '" + texto + "' (use 1234,56)");
    std::string inteiro = m[1];
    std::erase(inteiro, '.');
    std::string centavos = m[2].matched ? m[2].str() : "00";
    // A single decimal means tenths: ",5" becomes "50" centavos.
    if (centavos.size() == 1)
        centavos += '0';
    // Limiting the integer part to 15 digits keeps inteiro * 100 within int64 when std::stoll
    // parses it.
    if (inteiro.size() > 15)
        throw std::invalid_argument("--valor: valor grande demais '" + texto + "'");
    // "1.234,5" becomes 1234 * 100 + 50 = 123450 centavos, and then 1234.5.
    return static_cast<double>(std::stoll(inteiro) * 100 + std::stoll(centavos)) / 100.0;
}

} // namespace
} // namespace drav::cli

DRAV_COMANDO(RegistrarCodigoBarras)
{
    struct Opcoes {
        std::string inscricao, recolhimento, valor, agora;
    };
    // The options are static so CLI11's bound references outlive this function.
    static Opcoes o;
    auto* sub = app.add_subcommand("codigo-barras", "Monta o código de barras da guia e sua linha digitável");
    sub->add_option("--inscricao", o.inscricao, "Inscrição do empregador (CNPJ ou CEI, só dígitos)")->required();
    sub->add_option("--recolhimento", o.recolhimento, "Data de recolhimento DD/MM/AAAA")->required();
    sub->add_option("--valor", o.valor, "Valor da guia, como 1234,56")->required();
    sub->add_option("--agora", o.agora,
                    "Momento do campo livre \"DD/MM/AAAA HH:MM:SS\" (padrão: o relógio, após esperar um segundo)");
    sub->callback([&ctx] {
        using namespace drav;
        // The bar code carries the inscription the guide is for: a number that is no CNPJ or CEI
        // would print a guide nobody can pay.
        if (SoDigitos(o.inscricao) != o.inscricao || (o.inscricao.size() != 14 && o.inscricao.size() != 12))
            throw std::invalid_argument("--inscricao: informe o CNPJ (14 dígitos) ou o CEI (12 dígitos), só dígitos");
        // The length already chose the kind: 14 digits are checked as a CNPJ, 12 as a CEI.
        if (!(o.inscricao.size() == 14 ? ValidarCNPJ(o.inscricao) : ValidarCEI(o.inscricao)))
            throw std::invalid_argument("--inscricao: " + std::string(o.inscricao.size() == 14 ? "CNPJ" : "CEI") +
                                        " com dígito verificador inválido: " + o.inscricao);
        const int64_t inscricao = std::stoll(o.inscricao);
        const TDateTime recolhimento = cli::LerDataHora(o.recolhimento, false, "--recolhimento");
        const double valor = cli::LerValor(o.valor);
        // The system clock is the default source. --agora replaces it with a pair whose first
        // callable returns the parsed moment and whose second does nothing.
        TRelogioCodigoBarras relogio = RelogioDoSistema();
        if (!o.agora.empty()) {
            const TDateTime agora = cli::LerDataHora(o.agora, true, "--agora");
            relogio = {[agora] { return agora; }, [] {}};
        }
        // 12 digits give type 2 and 14 give type 1, the same codes that the display helpers treat
        // as CNPJ when they are 1.
        const int tipo = o.inscricao.size() == 12 ? 2 : 1;
        const std::string codigo = MontarCodigoBarras(tipo, inscricao, recolhimento, valor, relogio);
        const std::string linha = LinhaDigitavel(codigo);
        if (ctx.json)
            std::cout << "{\"codigo_barras\":\"" << codigo << "\",\"linha_digitavel\":\"" << linha << "\"}\n";
        else
            std::cout << "Código de barras: " << codigo << "\nLinha digitável:  " << linha << "\n";
    });
}

DRAV_COMANDO(RegistrarLinhaDigitavel)
{
    static std::string linha;
    auto* grupo = app.add_subcommand("linha-digitavel", "Linha digitável de guia");
    // Calling linha-digitavel without "verificar" is a usage error.
    grupo->require_subcommand(1);
    auto* sub = grupo->add_subcommand("verificar", "Confere os quatro dígitos de bloco (saída 0 válida, 1 inválida)");
    sub->add_option("linha", linha, "Os 48 dígitos da linha (espaços e pontos são ignorados)")->required();
    sub->callback([&ctx] {
        using namespace drav;
        const bool valida = ValidarLinhaDigitavel(linha);
        // The bar code is derived only from a valid line, using its digits alone. An invalid line
        // yields an empty code in JSON.
        const std::string codigo = valida ? RemoverDigitosLinha(SoDigitos(linha)) : std::string();
        if (ctx.json)
            std::cout << "{\"valida\":" << (valida ? "true" : "false") << ",\"codigo_barras\":\"" << codigo
                      << "\"}\n";
        else if (valida)
            std::cout << "Linha digitável válida\nCódigo de barras: " << codigo << "\n";
        else
            std::cout << "Linha digitável inválida\n";
        // The exit code carries the verdict, so scripts can test it without parsing the output.
        ctx.codigoSaida = valida ? 0 : 1;
    });
}
