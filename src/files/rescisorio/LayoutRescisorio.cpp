/*
 * Builds the 500-byte lines of the rescission file, one function per record type, from helpers
 * that each write one field. N zero-fills integers, V writes amounts through CentavosArredondados,
 * A and X convert text with Utf8ParaCp1252, and D and F write dates as ddmmyyyy or as eight zeros.
 * Each line is joined field by field in layout order and ends with Sequencia; the header is built
 * in two parts so that the identifier can be added later. GravarCodigoNaLinhaEmpresa patches a
 * company line in place. N and X never cut, and A and X answer a failed conversion with an extra
 * byte, so such values change the line's length.
 */
#include "files/rescisorio/LayoutRescisorio.h"

#include "core/Conversao.h"
#include "core/Formatacao.h"
#include "files/Layout.h"

#include <cmath>

namespace drav {

namespace formato {

// 42 at width 6 gives "000042"; -5 at width 3 gives "-005", four bytes; 1234567 at width 6 stays
// seven digits.
std::string N(int64_t valor, int largura)
{
    // A negative value keeps its sign, so that its field is one byte too long.
    const bool negativo = valor < 0;
    std::string digitos = std::to_string(negativo ? -valor : valor);
    if (static_cast<int>(digitos.size()) < largura)
        digitos.insert(0, static_cast<std::size_t>(largura) - digitos.size(), '0');
    return negativo ? "-" + digitos : digitos;
}

std::string NTexto(const std::string& texto, int largura)
{
    // The text goes through Aparar and RemoverPontos before StrToValor, the result is rounded to
    // the nearest integer with llround, and NaN or infinity writes zeros.
    const double valor = StrToValor(RemoverPontos(Aparar(texto)));
    return N(std::isfinite(valor) ? static_cast<int64_t>(std::llround(valor)) : 0, largura);
}

std::string A(const std::string& textoUtf8, int largura)
{
    std::string bytes;
    // Letters are uppercased with MaiusculasAscii before the conversion; a failed conversion gives
    // largura + 1 question marks, so the line comes out one byte long.
    if (!Utf8ParaCp1252(MaiusculasAscii(textoUtf8), bytes))
        return std::string(static_cast<std::size_t>(largura) + 1, '?');
    // resize fills with blanks or cuts at the width, counted in converted bytes.
    bytes.resize(static_cast<std::size_t>(largura), ' ');
    return bytes;
}

std::string D(TDateTime data)
{
    // D writes a date only when it is above zero, and F only when it is above NullDate; anything
    // else becomes eight zeros.
    return data > 0 ? FormatarDataHora("ddmmyyyy", data) : std::string(8, '0');
}

std::string F(TDateTime data)
{
    return data > NullDate ? FormatarDataHora("ddmmyyyy", data) : std::string(8, '0');
}

std::string V(double valor, int largura)
{
    return N(CentavosArredondados(valor), largura);
}

// The width is ignored: the converted bytes come back at whatever length they have, and a failed
// conversion returns the text plus "?".
std::string X(const std::string& texto, int /*largura*/)
{
    std::string bytes;
    if (!Utf8ParaCp1252(texto, bytes))
        return texto + "?";
    return bytes;
}

} // namespace formato

using namespace formato;

namespace {

std::string B(int largura)
{
    return std::string(static_cast<std::size_t>(largura), ' ');
}

std::string Z(int largura)
{
    return std::string(static_cast<std::size_t>(largura), '0');
}

// 1 + 14 + 1 + 14 + 11 + 8 + 2 = 51 bytes at positions 3-53, the key that records 40 to 46 share
// after their 2-byte type.
std::string Chave(const TChaveRescisorio& c)
{
    return N(c.TipoInscricao, 1) + N(c.Inscricao, 14) + N(c.TipoTomador, 1) + N(c.InscricaoTomador, 14) +
           N(c.Pis, 11) + F(c.Admissao) + N(c.Categoria, 2);
}

} // namespace

void TTotaisRescisorio::Somar(const TTotaisRescisorio& o)
{
    Registros40 += o.Registros40;
    Registros42 += o.Registros42;
    Registros44 += o.Registros44;
    Registros45 += o.Registros45;
    Registros46 += o.Registros46;
    Remuneracao += o.Remuneracao;
    Deposito += o.Deposito;
    Jam += o.Jam;
    Multa += o.Multa;
    Contribuicao += o.Contribuicao;
    MultaContribuicao += o.MultaContribuicao;
    Saldo += o.Saldo;
}

std::string Sequencia(int numero)
{
    // 7 gives "000007".
    return N(numero, 6);
}

std::string VersaoCabecalho(const std::string& versao)
{
    // Zero-filled on the left to five and cut to the first five when longer: "123" becomes
    // "00123".
    std::string v = RemoverPontos(Aparar(versao));
    if (v.size() < 5)
        v = std::string(5 - v.size(), '0') + v;
    return v.substr(0, 5);
}

std::string InicioCabecalho(const TCabecalhoRescisorio& c)
{
    // Ends at position 340, after the eight zeros; LinhaCabecalho then needs a 30-byte identifier
    // to make 340 + 30 + 3 + 121 + 6 = 500.
    return "00" + B(51) + "1" + "02" + "FGTS" + X(std::to_string(c.TipoInscricao), 1) + N(c.Inscricao, 14) +
           A(c.Nome, 30) + A(c.Contato, 20) + A(c.Logradouro, 50) + A(c.Bairro, 20) + N(c.Cep, 8) +
           A(c.Localidade, 20) + X(MaiusculasAscii(c.Uf), 2) + N(c.Ddd, 4) + N(c.Telefone, 8) + A(c.Email, 60) +
           VersaoCabecalho(c.Versao) + "0T" + F(c.Recolhimento) + "ZOLT01" +
           FormatarDataHora("ddmmyyyyhhnnss", c.Gravacao) + "00000000";
}

std::string LinhaCabecalho(const std::string& inicio, const std::string& identificador, int sequencia)
{
    return inicio + identificador + "ICP" + B(121) + Sequencia(sequencia);
}

std::string LinhaEmpresa(const TEmpresaRescisorio& e, int sequencia)
{
    // The bar code is written as 44 nines, and the bank, agency, both dates and the block digits
    // as zeros; GravarCodigoNaLinhaEmpresa later replaces the code and the digits.
    return "10" + X(std::to_string(e.TipoInscricao), 1) + N(e.Inscricao, 14) + Z(36) + A(e.RazaoSocial, 40) +
           A(e.Logradouro, 50) + A(e.Bairro, 20) + N(e.Cep, 8) + A(e.Localidade, 20) + X(MaiusculasAscii(e.Uf), 2) +
           N(e.Ddd, 4) + N(e.Telefone, 8) + X(e.Simples, 1) + N(e.Fpas, 3) + N(e.Cnae, 7) + std::string(44, '9') +
           Z(3) + Z(5) + Z(8) + Z(8) + "0000" + B(206) + Sequencia(sequencia);
}

std::string LinhaVinculo(const TVinculoRescisorio& v, int sequencia)
{
    const std::string tipoPensao = MaiusculasAscii(v.TipoPensao);
    // "N" zeroes both pension fields, "P" writes the 5-byte percentage and zeroes the value, and
    // "V" zeroes the percentage and writes the 15-byte value.
    std::string pensao;
    if (tipoPensao == "N")
        pensao = Z(5) + Z(15);
    else if (tipoPensao == "P")
        pensao = V(v.ValorPensao, 5) + Z(15);
    else if (tipoPensao == "V")
        pensao = Z(5) + V(v.ValorPensao, 15);
    // Any other type leaves both fields out, and the line is refused for its length.
    return "40" + Chave(v.Chave) + A(v.Nome, 70) + (v.AlteracaoNome ? "S" : "N") + N(v.Ctps, 7) + N(v.SerieCtps, 5) +
           D(v.Opcao) + D(v.Nascimento) + D(v.Movimentacao) + A(v.CodigoMovimentacao, 2) + D(v.Dissidio) +
           X(v.AvisoPrevio, 1) + A(v.Cbo, 6) + X(v.Sexo, 1) + N(v.GrauInstrucao, 2) + N(v.HorasSemanais, 2) +
           A(v.Saque, 3) + D(v.InicioAviso) + A(v.ReposicaoVagas, 1) + V(v.ValorDissidio, 15) + X(tipoPensao, 1) +
           pensao + N(v.Cpf, 11) + Z(3) + Z(4) + Z(13) + D(v.Vencimentos[0]) + V(v.Remuneracoes[0], 15) +
           D(v.Vencimentos[1]) + V(v.Remuneracoes[1], 15) + D(v.Vencimentos[2]) + V(v.Remuneracoes[2], 15) +
           D(v.Vencimentos[3]) + V(v.SaldoMulta, 15) + B(141) + Sequencia(sequencia);
}

std::string LinhaValores(const TChaveRescisorio& chave, const ValoresParcelas& valores, int sequencia)
{
    std::string linha = "42" + Chave(chave);
    // Each parcel becomes a 13-byte amount; with twenty of them the line is 53 + 260 + 181 + 6 =
    // 500, as the layout of record 42 sets.
    for (double v : valores)
        linha += V(v, 13);
    return linha + B(181) + Sequencia(sequencia);
}

std::vector<std::string> LinhasComplementos(const std::string& tipo, const TChaveRescisorio& chave,
                                            const std::vector<TComplementoRescisorio>& complementos,
                                            int primeiraSequencia)
{
    std::vector<std::string> linhas;
    const std::string inicio = tipo + Chave(chave);
    std::string linha;
    // Occurrences are grouped kComplementosPorLinha to a line, and each group starts with the type
    // and the key; an empty list gives no lines.
    for (std::size_t i = 0; i < complementos.size(); ++i) {
        if (i % kComplementosPorLinha == 0)
            linha = inicio;
        const TComplementoRescisorio& c = complementos[i];
        linha += N(c.Ano, 4) + N(c.Mes, 2) + V(c.Deposito, 15);
        const bool cheia = (i + 1) % kComplementosPorLinha == 0;
        // A line is closed when it is full or at the last occurrence, and only a short last line
        // is zero-filled to kCorpoLinhaRescisorio before its sequence. With k per line, 2k + 1
        // occurrences give three lines, the third holding one occurrence and then zeros, numbered
        // primeiraSequencia to primeiraSequencia + 2.
        if (cheia || i + 1 == complementos.size()) {
            if (linha.size() < kCorpoLinhaRescisorio)
                linha.resize(kCorpoLinhaRescisorio, '0');
            linhas.push_back(linha + Sequencia(primeiraSequencia + static_cast<int>(linhas.size())));
        }
    }
    return linhas;
}

std::string LinhaTotalEmpresa(int tipoInscricao, int64_t inscricao, const TTotaisRescisorio& t, int sequencia)
{
    // The counts for records 50 and 51 are written as zeros, and the 294 blanks equal the layout's
    // two blank fields.
    return "80" + X(std::to_string(tipoInscricao), 1) + N(inscricao, 14) + std::string(36, '9') + V(t.Deposito, 15) +
           V(t.Jam, 15) + V(t.Multa, 15) + V(t.Contribuicao, 15) + V(t.MultaContribuicao, 15) +
           V(t.Remuneracao, 15) + V(t.Saldo, 15) + N(t.Registros40, 6) + N(t.Registros42, 6) +
           N(t.Registros44, 6) + N(t.Registros45, 6) + N(t.Registros46, 6) + Z(6) + Z(6) + B(294) +
           Sequencia(sequencia);
}

std::string LinhaTotalArquivo(const TTotaisRescisorio& t, int sequencia)
{
    return "90" + std::string(51, '9') + V(t.Remuneracao, 17) + V(t.Deposito, 16) + V(t.Jam, 15) + V(t.Multa, 15) +
           V(t.Contribuicao, 15) + V(t.MultaContribuicao, 15) + N(t.Registros40, 6) + N(t.Registros42, 6) +
           N(t.Registros44, 6) + N(t.Registros45, 6) + N(t.Registros46, 6) + Z(6) + Z(6) + B(306) +
           Sequencia(sequencia);
}

bool GravarCodigoNaLinhaEmpresa(std::string& linha, const std::string& codigoBarras44, const std::string& digitosBlocos)
{
    // Any line of the wrong length, or any input of the wrong width, is refused and the line is
    // left untouched.
    if (linha.size() != kTamanhoLinhaRescisorio || codigoBarras44.size() != 44 || digitosBlocos.size() != 4)
        return false;
    // These are 0-based offsets: 216 is position 217 of the bar code field, and 284 is position
    // 285 of the block digits.
    linha.replace(216, 44, codigoBarras44);
    linha.replace(284, 4, digitosBlocos);
    return true;
}

} // namespace drav
