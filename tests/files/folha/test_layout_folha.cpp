/*
 * Checks the fixed-width layouts of the payroll file and the helpers that read it. Each of the
 * seven record layouts must tile a 360-byte line from byte 1 with no gap or overlap, and spot
 * fields must sit at known 1-based positions. The tests also check line splitting,
 * Windows-1252/UTF-8 conversion both ways, and LerRegFolha, which cuts a line into fields by byte
 * offset and is fed lines from a fixture file. Layout positions are 1-based, while the substr
 * offsets used here are 0-based.
 */
#include "files/Layout.h"
#include "files/folha/LayoutFolha.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace drav;

namespace {

// Reads the whole fixture and splits it into lines. If the file can't be opened, the iterators
// yield no bytes and the result is empty, as the empty-input case of SepararLinhas shows.
std::vector<std::string> LinhasFixture()
{
    // Binary mode keeps each CR LF as two bytes, so line endings are left to SepararLinhas rather
    // than to the stream.
    std::ifstream f(std::string(DRAV_FIXTURES) + "/folha/DRAV.re", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    return SepararLinhas(bytes);
}

} // namespace

// A position typed wrong in a table shifts every field after it; each layout must cover its line
// exactly, field after field, and end with the end mark.
TEST(LayoutFolha, CadaLayoutCobreALinhaSemLacunasNemSobreposicoes)
{
    ASSERT_EQ(LayoutsFolha().size(), 7u);
    for (const TLayoutRegistro* l : LayoutsFolha()) {
        SCOPED_TRACE(l->Tipo);
        // Positions are 1-based, so the first field must begin at 1.
        int proxima = 1;
        for (const TCampoLayout& c : l->Campos) {
            EXPECT_EQ(c.Inicio, proxima) << c.Nome;
            // The next field must start right after this one: a field at 54 of width 1 makes the
            // next start 55.
            proxima = c.Inicio + c.Largura;
        }
        // Ending at 361 means the last byte used is 360, the length every record line must have.
        EXPECT_EQ(proxima, 361);
        // The last field is the one-byte end mark at 360, which reads as "*" in the fixture.
        EXPECT_EQ(l->Campos.back().Inicio, 360);
        // The leading two-byte field holds the record type, such as "40".
        EXPECT_EQ(l->Campos.front().Largura, 2);
    }
    // Lookup is by the exact two-character type: an unlisted code or a one-character prefix finds
    // nothing.
    EXPECT_EQ(LayoutFolha("41"), nullptr);
    EXPECT_EQ(LayoutFolha("4"), nullptr);
}

TEST(LayoutFolha, PosicoesDosCamposDeCadaRegistro)
{
    struct Caso {
        const char* tipo;
        int campo;
        int inicio, largura;
    };
    // The complement records share one field numbering: month n's pair is 21 bytes from 54, so
    // Competencia(13) starts at 54 + 13 × 21 = 327, and the 14 pairs end at 347, just before the
    // 12-byte filler.
    const Caso casos[] = {
        {"00", CamposHeader::TipoRemessa, 54, 1},         {"00", CamposHeader::Inscricao, 56, 14},
        {"00", CamposHeader::Telefone, 220, 12},          {"00", CamposHeader::DataPagamento, 292, 8},
        {"10", CamposEmpresa::Zeros, 18, 36},              {"10", CamposEmpresa::Cnae, 206, 7},
        {"10", CamposEmpresa::Fpas, 214, 3},               {"40", CamposTrabalhador::Pis, 33, 11},
        {"40", CamposTrabalhador::Nome, 54, 70},           {"40", CamposTrabalhador::CodigoMovimentacao, 163, 2},
        {"40", CamposTrabalhador::TipoPensao, 254, 1},     {"40", CamposTrabalhador::PercentualPensao, 255, 5},
        {"40", CamposTrabalhador::SaldoInformado, 306, 15}, {"43", CamposComplemento::Competencia(0), 54, 6},
        {"44", CamposComplemento::Remuneracao(0), 60, 15}, {"45", CamposComplemento::Competencia(13), 327, 6},
        {"45", CamposComplemento::Remuneracao(13), 333, 15}, {"45", CamposComplemento::Filler, 348, 12},
        {"90", CamposTrailer::Noves, 3, 51},               {"90", CamposTrailer::Filler2, 309, 51},
    };
    for (const Caso& c : casos) {
        const TLayoutRegistro* l = LayoutFolha(c.tipo);
        ASSERT_NE(l, nullptr);
        // A field constant is its index in Campos.
        EXPECT_EQ(l->Campos[c.campo].Inicio, c.inicio) << c.tipo << " campo " << c.campo;
        EXPECT_EQ(l->Campos[c.campo].Largura, c.largura) << c.tipo << " campo " << c.campo;
    }
}

TEST(LayoutFolha, SepararLinhasTrataCrLfESemFinal)
{
    struct Caso {
        std::string entrada;
        std::vector<std::string> linhas;
    };
    // CR LF and a bare LF both end a line. A final terminator adds no empty line, a blank line
    // between terminators is kept, and empty input gives no lines.
    const Caso casos[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\rb\r\n", {"a\rb"}}, // a lone CR is part of the line: the line gets the wrong length
        {"", {}},
        {"\r\n", {""}},
    };
    // PrintToString shows CR and LF as escapes in the failure message.
    for (const Caso& c : casos)
        EXPECT_EQ(SepararLinhas(c.entrada), c.linhas) << testing::PrintToString(c.entrada);
}

TEST(LayoutFolha, ConversaoWindows1252)
{
    EXPECT_EQ(Cp1252ParaUtf8("JO\xC3O"), "JO\u00C3O");
    EXPECT_EQ(Cp1252ParaUtf8("\x80"), "\u20AC");
    // Bytes with no Windows-1252 meaning become U+FFFD instead of failing.
    EXPECT_EQ(Cp1252ParaUtf8("\x81"), "\uFFFD"); // undefined in Windows-1252
    std::string bytes;
    // Each accented letter and the euro sign map back to one byte.
    ASSERT_TRUE(Utf8ParaCp1252("AÇÃO €", bytes));
    EXPECT_EQ(bytes, "A\xC7\xC3O \x80");
    // Failure is reported only through the return value; bytes is not checked afterwards.
    EXPECT_FALSE(Utf8ParaCp1252("日本", bytes));
    EXPECT_FALSE(Utf8ParaCp1252("\xC3", bytes)); // cut UTF-8
}

// Fields are cut by byte: an accented letter (one byte in Windows-1252) must not shift the fields
// after it, and it comes out as UTF-8.
TEST(LayoutFolha, LinhaParaCamposComAcento)
{
    std::vector<std::string> linhas = LinhasFixture();
    ASSERT_GE(linhas.size(), 4u);
    std::string l = linhas[2];
    ASSERT_EQ(l.substr(0, 2), "40");
    // Offset 53 is 1-based position 54, where Nome begins. The 11 replacement bytes keep the line
    // at 360, with the accented letter as the single byte 0xC3.
    l.replace(53, 11, "JO\xC3O CONCEI");
    TRegFolha reg;
    ASSERT_TRUE(LerRegFolha(l, reg));
    EXPECT_EQ(reg.Tipo, 40);
    // In UTF-8 the accented letter takes two bytes, so the first 11 raw bytes come out as 12.
    EXPECT_EQ(reg[CamposTrabalhador::Nome].substr(0, 12), "JO\u00C3O CONCEI");
    EXPECT_EQ(reg[CamposTrabalhador::Pis], l.substr(32, 11));
    // NumeroCtps lies after the name, so matching the raw bytes at offset 123 shows the accent
    // shifted nothing.
    EXPECT_EQ(reg[CamposTrabalhador::NumeroCtps], l.substr(123, 7));
    EXPECT_EQ(reg[CamposTrabalhador::FimRegistro], "*");

    TRegFolha c;
    ASSERT_TRUE(LerRegFolha(linhas[3], c));
    EXPECT_EQ(c.Tipo, 43);
    EXPECT_EQ(c[CamposComplemento::Competencia(0)], "202001");
    EXPECT_EQ(c[CamposComplemento::Remuneracao(0)], "000000000250000");
    // Field values stay raw text: a zero competence reads as "000000", not as an empty or numeric
    // value.
    EXPECT_EQ(c[CamposComplemento::Competencia(2)], "000000");
}

TEST(LayoutFolha, LinhaDeTamanhoErradoOuTipoDesconhecidoNaoELida)
{
    const std::vector<std::string> linhas = LinhasFixture();
    TRegFolha reg;
    // One byte too many or too few is refused, since every layout needs exactly 360.
    EXPECT_FALSE(LerRegFolha(linhas[2] + " ", reg));
    EXPECT_FALSE(LerRegFolha(linhas[2].substr(0, 359), reg));
    std::string outro = linhas[2];
    // The type becomes "41", which has no layout.
    outro[1] = '1';
    EXPECT_FALSE(LerRegFolha(outro, reg));
    // After a refused line the record holds no fields.
    EXPECT_TRUE(reg.Campos.empty());
}
