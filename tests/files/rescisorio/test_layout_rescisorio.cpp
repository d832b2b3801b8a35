// The records of the rescission file: one fixture per record, one mutation per row with the field
// it must show, or the refusal (a line that is not 500 bytes).
#include "core/Datas.h"
#include "files/rescisorio/LayoutRescisorio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace drav {
namespace {

// The link key shared by the link, amounts and complement lines, so the 53-character key prefix is
// the same on each.
TChaveRescisorio ChaveFixa()
{
    TChaveRescisorio c;
    c.TipoInscricao = 1;
    c.Inscricao = 11444777000161;
    c.TipoTomador = 0;
    c.InscricaoTomador = 0;
    c.Pis = 12000000001;
    c.Admissao = CodificarData(2015, 3, 2);
    c.Categoria = 1;
    return c;
}

// The third due date is null, so its field must come out as zeros; the other dates and amounts
// fill the fields checked below.
TVinculoRescisorio VinculoFixo()
{
    TVinculoRescisorio v;
    v.Chave = ChaveFixa();
    v.Nome = "Bruno Lima";
    v.Ctps = 1234567;
    v.SerieCtps = 123;
    v.Opcao = CodificarData(2015, 3, 2);
    v.Nascimento = CodificarData(1985, 7, 20);
    v.Movimentacao = CodificarData(2026, 11, 30);
    v.CodigoMovimentacao = "I1";
    v.AvisoPrevio = "2";
    v.Cbo = "000101";
    v.Sexo = "1";
    v.GrauInstrucao = 7;
    v.HorasSemanais = 44;
    v.Saque = "01";
    v.ReposicaoVagas = "N";
    v.TipoPensao = "N";
    v.Cpf = 0;
    v.Vencimentos = {CodificarData(2026, 12, 7), CodificarData(2026, 12, 7), NullDate, CodificarData(2026, 12, 10)};
    v.Remuneracoes = {2500, 2500, 0};
    v.SaldoMulta = 1234.56;
    return v;
}

// The UF is lowercase on purpose: the record must uppercase it.
TEmpresaRescisorio EmpresaFixa()
{
    TEmpresaRescisorio e;
    e.TipoInscricao = 1;
    e.Inscricao = 11444777000161;
    e.RazaoSocial = "Acme Indústria";
    e.Logradouro = "Rua das Flores 100";
    e.Bairro = "Centro";
    e.Cep = 1310100;
    e.Localidade = "São Paulo";
    e.Uf = "sp";
    e.Ddd = 11;
    e.Telefone = 32145678;
    e.Simples = "1";
    e.Fpas = 515;
    e.Cnae = 4781400;
    return e;
}

TCabecalhoRescisorio CabecalhoFixo()
{
    TCabecalhoRescisorio c;
    c.TipoInscricao = 1;
    c.Inscricao = 11222333000181;
    c.Nome = "Escritório Contábil";
    c.Contato = "José Carlos";
    c.Logradouro = "Rua das Flores 100";
    c.Bairro = "Centro";
    c.Cep = 1310100;
    c.Localidade = "São Paulo";
    c.Uf = "SP";
    c.Ddd = 11;
    c.Telefone = 32145678;
    c.Email = "contato@escritorio.com.br";
    c.Versao = "3.0.1";
    c.Recolhimento = CodificarData(2026, 12, 14);
    c.Gravacao = CodificarDataHora(2026, 12, 12, 9, 5, 7);
    return c;
}

// Written verbatim into the header after the recording timestamp, followed by "ICP".
const std::string kId = "202612120905070001234567890123";

// Positions are 1-based, as in the layout, so Campo(l, 1, 2) is the first two characters.
std::string Campo(const std::string& linha, int inicio, int largura)
{
    return linha.substr(static_cast<std::size_t>(inicio - 1), static_cast<std::size_t>(largura));
}

// The line is built lazily inside the loop so SCOPED_TRACE names the case if building or checking
// fails.
struct Caso {
    const char* nome;
    std::function<std::string()> linha;
    int inicio, largura; // 0: the line must be refused (not 500 bytes)
    std::string esperado;
};

// Applies the optional mutation to a copy of the fixture and builds the line with a fixed sequence
// number: 1 for the header, 2 for the employer, 3 for the link.
std::string Cab(const std::function<void(TCabecalhoRescisorio&)>& m = {})
{
    TCabecalhoRescisorio c = CabecalhoFixo();
    if (m)
        m(c);
    return LinhaCabecalho(InicioCabecalho(c), kId, 1);
}
std::string Emp(const std::function<void(TEmpresaRescisorio&)>& m = {})
{
    TEmpresaRescisorio e = EmpresaFixa();
    if (m)
        m(e);
    return LinhaEmpresa(e, 2);
}
std::string Vin(const std::function<void(TVinculoRescisorio&)>& m = {})
{
    TVinculoRescisorio v = VinculoFixo();
    if (m)
        m(v);
    return LinhaVinculo(v, 3);
}

TEST(LayoutRescisorio, CamposDeCadaRegistro)
{
    // Value i is (i + 1) * 1.01, so the first is 1.01, written as "0000000000101", and the
    // twentieth is 20.20, written as "0000000002020": 13 digits of cents.
    ValoresParcelas valores{};
    for (int i = 0; i < 20; ++i)
        valores[static_cast<std::size_t>(i)] = (i + 1) * 1.01;
    TTotaisRescisorio t;
    t.Registros40 = 2;
    t.Registros42 = 2;
    t.Registros44 = 1;
    t.Remuneracao = 5000;
    t.Deposito = 400.5;
    t.Jam = 1.25;
    t.Multa = 2;
    t.Contribuicao = 3;
    t.MultaContribuicao = 4;
    t.Saldo = 1234.56;

    // Each case either names a 1-based field with its expected text, or has inicio 0, meaning the
    // builder must refuse by returning a line that is not kTamanhoLinhaRescisorio long.
    const std::vector<Caso> casos = {
        // header
        {"tipo 00", [] { return Cab(); }, 1, 2, "00"},
        {"remessa, serviço, FGTS", [] { return Cab(); }, 54, 7, "102FGTS"},
        {"inscrição do responsável", [] { return Cab(); }, 61, 15, "111222333000181"},
        {"nome em maiúsculas ASCII, acento mantido", [] { return Cab(); }, 76, 30,
         std::string("ESCRIT\xf3RIO CONT\xe1") + "BIL" + std::string(11, ' ')},
        {"DDD e telefone", [] { return Cab(); }, 226, 12, "001132145678"},
        {"versão 3.0.1", [] { return Cab(); }, 298, 5, "00301"},
        {"versão longa cortada", [] { return Cab([](auto& c) { c.Versao = "10.20.30"; }); }, 298, 5, "10203"},
        {"data de recolhimento e ZOLT01", [] { return Cab(); }, 303, 16, "0T14122026ZOLT01"},
        {"momento da gravação", [] { return Cab(); }, 319, 22, "1212202609050700000000"},
        {"identificador e ICP", [] { return Cab(); }, 341, 33, kId + "ICP"},
        {"sequência", [] { return Cab(); }, 495, 6, "000001"},
        {"UF vazia recusada", [] { return Cab([](auto& c) { c.Uf = ""; }); }, 0, 0, ""},
        {"UF de uma letra recusada", [] { return Cab([](auto& c) { c.Uf = "S"; }); }, 0, 0, ""},
        {"caractere fora do Windows-1252 recusado", [] { return Cab([](auto& c) { c.Nome = "Caf\xe2\x98\x95"; }); },
         0, 0, ""},
        // employer
        {"tipo, inscrição e zeros", [] { return Emp(); }, 1, 53, "10111444777000161" + std::string(36, '0')},
        {"razão social de 45 cortada em 40",
         [] { return Emp([](auto& e) { e.RazaoSocial = std::string(40, 'a') + "bcdef"; }); }, 54, 41,
         std::string(40, 'A') + "R"},
        {"UF em maiúsculas", [] { return Emp(); }, 192, 2, "SP"},
        {"Simples, FPAS, CNAE", [] { return Emp(); }, 206, 11, "15154781400"},
        {"código provisório", [] { return Emp(); }, 217, 44, std::string(44, '9')},
        {"banco a processamento em zeros e dígitos 0000", [] { return Emp(); }, 261, 28, std::string(28, '0')},
        {"telefone de 9 dígitos recusado", [] { return Emp([](auto& e) { e.Telefone = 987654321; }); }, 0, 0, ""},
        // link
        {"chave do vínculo",
         [] { return Vin(); }, 1, 53, "40111444777000161000000000000000120000000010203201501"},
        {"tomador informado",
         [] {
             return Vin([](auto& v) {
                 v.Chave.TipoTomador = 2;
                 v.Chave.InscricaoTomador = 123456789012;
             });
         },
         18, 15, "200123456789012"},
        {"nome e alteração", [] { return Vin([](auto& v) { v.AlteracaoNome = true; }); }, 114, 11, "          S"},
        {"CTPS, série, opção, nascimento, movimentação",
         [] { return Vin(); }, 125, 38, "123456700123020320152007198530112026I1"},
        {"datas vazias em zeros", [] { return Vin(); }, 163, 8, "00000000"},
        {"aviso, CBO, sexo, grau, horas, saque",
         [] { return Vin(); }, 171, 15, "2000101107440" "1 "},
        {"pensão P 12,5", [] { return Vin([](auto& v) { v.TipoPensao = "p"; v.ValorPensao = 12.5; }); }, 210, 21,
         "P01250" + std::string(15, '0')},
        {"pensão V 300,00", [] { return Vin([](auto& v) { v.TipoPensao = "V"; v.ValorPensao = 300; }); }, 210, 21,
         "V00000000000000030000"},
        {"pensão de outro tipo recusada", [] { return Vin([](auto& v) { v.TipoPensao = "X"; }); }, 0, 0, ""},
        {"sem CPF e sem conta", [] { return Vin(); }, 231, 31, std::string(31, '0')},
        {"CPF", [] { return Vin([](auto& v) { v.Cpf = 12345678909; }); }, 231, 11, "12345678909"},
        {"vencimento e remuneração do mês anterior", [] { return Vin(); }, 262, 23,
         "07122026000000000250000"},
        {"aviso sem vencimento", [] { return Vin(); }, 308, 23, std::string(23, '0')},
        {"saldo para fins rescisórios", [] { return Vin(); }, 331, 23, "10122026000000000123456"},
        {"valor negativo recusado", [] { return Vin([](auto& v) { v.SaldoMulta = -0.01; }); }, 0, 0, ""},
        {"remuneração larga demais recusada",
         [] { return Vin([](auto& v) { v.Remuneracoes[0] = 1e13; }); }, 0, 0, ""},
        // amounts
        {"42: chave e primeiro valor", [valores] { return LinhaValores(ChaveFixa(), valores, 4); }, 1, 66,
         "42111444777000161000000000000000120000000010203201501" "0000000000101"},
        {"42: último valor", [valores] { return LinhaValores(ChaveFixa(), valores, 4); }, 301, 13, "0000000002020"},
        {"42: brancos", [valores] { return LinhaValores(ChaveFixa(), valores, 4); }, 314, 181,
         std::string(181, ' ')},
        // trailers
        {"80: depósitos primeiro", [t] { return LinhaTotalEmpresa(1, 11444777000161, t, 9); }, 1, 68,
         "80111444777000161" + std::string(36, '9') + "000000000040050"},
        {"80: remuneração sexta, saldo sétimo", [t] { return LinhaTotalEmpresa(1, 11444777000161, t, 9); }, 129,
         30, "000000000500000000000000123456"},
        {"80: contadores", [t] { return LinhaTotalEmpresa(1, 11444777000161, t, 9); }, 159, 42,
         "000002000002000001000000000000000000000000"},
        {"90: remuneração em 17, depósitos em 16", [t] { return LinhaTotalArquivo(t, 10); }, 54, 33,
         "00000000000500000" "0000000000040050"},
        {"90: contadores e sequência", [t] { return LinhaTotalArquivo(t, 10); }, 147, 42,
         "000002000002000001000000000000000000000000"},
        {"90: sequência", [t] { return LinhaTotalArquivo(t, 10); }, 495, 6, "000010"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string linha = c.linha();
        // A refusal is signalled only by the line's length, so no field is read.
        if (c.inicio == 0) {
            EXPECT_NE(linha.size(), kTamanhoLinhaRescisorio);
            continue;
        }
        ASSERT_EQ(linha.size(), kTamanhoLinhaRescisorio);
        EXPECT_EQ(Campo(linha, c.inicio, c.largura), c.esperado);
    }
}

// Complements fill kComplementosPorLinha slots of 21 characters from column 54; a further line is
// opened only when one more complement remains, so 21 complements fit one line and 22 need two.
TEST(LayoutRescisorio, ComplementosSoAbremLinhaQuandoOutroSegue)
{
    struct Caso {
        int quantidade;
        std::vector<int> porLinha; // complements on each line
    };
    const std::vector<Caso> casos = {{0, {}}, {1, {1}}, {20, {20}}, {21, {21}}, {22, {21, 1}}, {42, {21, 21}},
                                     {43, {21, 21, 1}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.quantidade);
        std::vector<TComplementoRescisorio> lista;
        for (int i = 0; i < c.quantidade; ++i)
            lista.push_back({2020 + i / 12, i % 12 + 1, 10.0 + i});
        const auto linhas = LinhasComplementos("45", ChaveFixa(), lista, 7);
        ASSERT_EQ(linhas.size(), c.porLinha.size());
        int indice = 0;
        for (std::size_t l = 0; l < linhas.size(); ++l) {
            const std::string& linha = linhas[l];
            ASSERT_EQ(linha.size(), kTamanhoLinhaRescisorio);
            EXPECT_EQ(linha.substr(0, 2), "45");
            // Sequence numbers start at the given 7 and rise by one per line.
            EXPECT_EQ(Campo(linha, 495, 6), "00000" + std::to_string(7 + l));
            for (int o = 0; o < kComplementosPorLinha; ++o) {
                const std::string ocorrencia = Campo(linha, 54 + o * 21, 21);
                if (o < c.porLinha[l]) {
                    const TComplementoRescisorio& k = lista[static_cast<std::size_t>(indice++)];
                    char esperado[32];
                    // The expected slot text is the year in 4 digits, the month in 2, and the
                    // deposit rounded to cents in 15.
                    std::snprintf(esperado, sizeof esperado, "%04d%02d%015lld", k.Ano, k.Mes,
                                  static_cast<long long>(std::llround(k.Deposito * 100)));
                    EXPECT_EQ(ocorrencia, esperado);
                } else {
                    // Slots past the last complement on a line are filled with zeros, not blanks.
                    EXPECT_EQ(ocorrencia, std::string(21, '0'));
                }
            }
        }
    }
}

// GravarCodigoNaLinhaEmpresa fills the 44-character code field that a new employer line leaves as
// nines, and writes the check digits right-aligned in the 28-character field after it.
TEST(LayoutRescisorio, CodigoNaLinhaDaEmpresa)
{
    std::string linha = LinhaEmpresa(EmpresaFixa(), 2);
    const std::string codigo = "85890000001234560239202612140123456789012342";
    ASSERT_TRUE(GravarCodigoNaLinhaEmpresa(linha, codigo, "1234"));
    EXPECT_EQ(linha.size(), kTamanhoLinhaRescisorio);
    EXPECT_EQ(Campo(linha, 217, 44), codigo);
    EXPECT_EQ(Campo(linha, 261, 28), std::string(24, '0') + "1234");
    const std::string antes = linha;
    // A 45-character code is refused, and the line must be left exactly as it was.
    EXPECT_FALSE(GravarCodigoNaLinhaEmpresa(linha, codigo + "0", "1234"));
    EXPECT_EQ(linha, antes);
}

} // namespace
} // namespace drav
