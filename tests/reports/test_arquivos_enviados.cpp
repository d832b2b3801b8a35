/*
 * Exercises the reports of sent files (rescission listing, balance-request listing and resend
 * listing) against a test database. The fixture inserts rows into the file, employer and employee
 * tables with raw SQL. Each test fills those rows, calls GarantirAplicacao before any layout
 * because painting needs fonts, and calls Preparar with a FiltroArquivos. It then checks either
 * the laid-out pages or the text that pdftotext reads back from the written PDF. The tests use 3
 * for rescission files, 7 for balance requests and 6 for resends.
 */
#include "reports/RelArquivos.h"

#include "core/DBUtils.h"
#include "kit/BancoTeste.h"
#include "kit/CadastroPadrao.h"
#include "ApoioRelatorio.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>

namespace drav {
namespace {

using namespace teste;

// Searches anywhere in the text, not a full match. Patterns use \s+ between fields because
// pdftotext -layout pads columns with a varying number of spaces. A '.' in a pattern matches any
// character, including the literal dots of formatted numbers.
bool Tem(const std::string& texto, const std::string& padrao) { return std::regex_search(texto, std::regex(padrao)); }

class ArquivosTeste : public BancoTeste {
protected:
    // An empty protocol or send time becomes SQL NULL, which is how the tests model a file not
    // sent yet. The values are spliced into the statement as text, so they must not contain
    // quotes.
    void Arquivo(const std::string& id, int tipo, const std::string& protocolo, const std::string& envio)
    {
        sessao->ExecutarSQL("INSERT INTO SFGTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, CO_PROTOCOLO, DT_ENVIO_PROTOCOLO, "
                            "NU_ARQUIVO) VALUES ('" + id + "', " + (protocolo.empty() ? "NULL" : "'" + protocolo + "'") +
                            ", " + (envio.empty() ? "NULL" : "'" + envio + "'") + ", " + std::to_string(tipo) + ")");
    }
    // Every employer gets the same collection date, which the resend report prints beside each
    // guide. An omitted bar code is stored as an empty string, not NULL.
    void Empresa(const std::string& id, int tipo, int64_t inscricao, const std::string& razao, double total,
                 const std::string& barras = "")
    {
        sessao->ExecutarSQL("INSERT INTO SFGTBG15_ENVIO_EMPRESA (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, "
                            "NU_INSCRICAO_ENVIO, NO_RAZAO_SOCIAL, VR_TOTAL_RECOLHIDO, CO_BARRAS_ENVIO_EMPRESA, "
                            "DT_RECOLHIMENTO_ENVIO_EMPRESA) VALUES ('" + id + "', " + std::to_string(tipo) + ", " +
                            std::to_string(inscricao) + ", '" + razao + "', " + FormatarValorPonto(total) + ", '" +
                            barras + "', '2026-12-14')");
    }
    // The row carries the same file id, inscription type and inscription as its employer, which is
    // what ties a worker to an employer group. Category, admission and movement date are fixed for
    // every worker. An empty movement code is stored as NULL.
    void Trabalhador(const std::string& id, int tipo, int64_t inscricao, int64_t pis, const std::string& nome,
                     double total, const std::string& codigo = "I1")
    {
        sessao->ExecutarSQL("INSERT INTO SFGTBG16_ENVIO_EMPREGADO (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, "
                            "NU_INSCRICAO_ENVIO, NU_PIS_ENVIO, NU_CATEGORIA_ENVIO, DT_ADMISSAO_ENVIO, NO_EMPREGADO, "
                            "VR_TOTAL_RECOLHIDO, CO_MOVIMENTACAO, DT_MOVIMENTACAO) VALUES ('" + id + "', " +
                            std::to_string(tipo) + ", " + std::to_string(inscricao) + ", " + std::to_string(pis) +
                            ", 1, '2015-03-02', '" + nome + "', " + FormatarValorPonto(total) + ", " +
                            (codigo.empty() ? "NULL" : "'" + codigo + "'") + ", '2026-11-30')");
    }
};

// A dot goes after every eighth character. A shorter tail stays as its own block: 11 characters
// give 8 + "." + 3. Empty input stays empty.
TEST(Protocolo, BlocosDeOito)
{
    EXPECT_EQ(FormatarProtocolo("ABCDEFGH12345678ABCDEFGH12345678"), "ABCDEFGH.12345678.ABCDEFGH.12345678");
    EXPECT_EQ(FormatarProtocolo("ABCDEFGH123"), "ABCDEFGH.123");
    EXPECT_EQ(FormatarProtocolo(""), "");
}

// File R1 holds two employers. R2 is unsent and is excluded by the identifier filter.
TEST_F(ArquivosTeste, RescisorioAgrupadoPorProtocoloEEmpresaComOTotalDaEmpresa)
{
    Arquivo("R1", 3, "PROTOCOLO0000001AAAABBBBCCCCDDDD", "2026-12-11 09:00:00");
    Empresa("R1", 1, kEmpresaA, "ACME INDUSTRIA", 1500.75);
    Trabalhador("R1", 1, kEmpresaA, 12034567899, "ANA PAULA SOUZA", 1000.25);
    Trabalhador("R1", 1, kEmpresaA, 12000000001, "BRUNO LIMA", 500.5, "");
    Empresa("R1", 2, 123456789012, "OBRA BETA", 99.9);
    Trabalhador("R1", 2, 123456789012, 13000000001, "CARLA DIAS", 99.9);
    Arquivo("R2", 3, "", "");
    Empresa("R2", 1, kEmpresaB, "BETA COMERCIO", 10);
    Trabalhador("R2", 1, kEmpresaB, 13000000002, "DAVI ROCHA", 10);
    GarantirAplicacao();

    TRelArquivosEnviados r(*sessao);
    FiltroArquivos f;
    f.identificador = "R1";
    // The filter has a dot in an arbitrary place, yet still matches R1, because dots are stripped
    // before comparing.
    f.protocolo = "PROTOCOL.O0000001AAAABBBBCCCCDDDD"; // dots as the window shows them are ignored
    ASSERT_TRUE(r.Preparar(f));
    std::string t = TextoPdf(r.Documento(), pasta / "enviados.pdf");
    EXPECT_TRUE(Tem(t, "RELAÇÃO DOS ARQUIVOS RESCISÓRIOS ENVIADOS")) << t;
    // Formatted in blocks of 8: PROTOCOL, O0000001, AAAABBBB, CCCCDDDD.
    EXPECT_TRUE(Tem(t, "PROTOCOLO:\\s+PROTOCOL.O0000001.AAAABBBB.CCCCDDDD")) << t;
    EXPECT_TRUE(Tem(t, "DATA ENVIO:\\s+11/12/2026")) << t;
    EXPECT_TRUE(Tem(t, "EMPRESA:\\s+11.444.777/0001-61 - ACME INDUSTRIA\\s+1.500,75")) << t;
    EXPECT_TRUE(Tem(t, "EMPRESA:\\s+123456789012 - OBRA BETA")) << t;
    // The PIS 12034567899 prints as 120.34567.89-9. The movement code follows the movement date as
    // " - I1".
    EXPECT_TRUE(Tem(t, "ANA PAULA SOUZA\\s+120.34567.89-9\\s+02/03/2015\\s+01\\s+30/11/2026 - I1\\s+1.000,25")) << t;
    // BRUNO LIMA was stored with a NULL code, so his movement date has no code suffix.
    EXPECT_TRUE(Tem(t, "BRUNO LIMA\\s+120.00000.00-1\\s+02/03/2015\\s+01\\s+30/11/2026\\s+500,50")) << t;
    EXPECT_FALSE(Tem(t, "DAVI ROCHA")) << t;
    // Three workers fit on a single page.
    EXPECT_TRUE(Tem(t, "PAG:\\s+001/001")) << t;

    // Not sent yet: no protocol.
    f = {};
    // The filter was reset just above so that R1's protocol no longer applies. R2 has a NULL
    // protocol, so the title switches to the not-yet-sent wording.
    f.identificador = "R2";
    ASSERT_TRUE(r.Preparar(f));
    t = TextoPdf(r.Documento(), pasta / "a-enviar.pdf");
    EXPECT_TRUE(Tem(t, "RELAÇÃO DOS ARQUIVOS RESCISÓRIOS A SEREM ENVIADOS")) << t;
    EXPECT_TRUE(Tem(t, "DAVI ROCHA")) << t;

    // The employer's inscription narrows the list; an unknown file lists nothing.
    f.identificador = "R1";
    // Only employers whose inscription is in the list are kept. ANA belongs to kEmpresaA, so she
    // drops out, while CARLA, under the listed inscription, appears once.
    f.inscricoes = {123456789012};
    ASSERT_TRUE(r.Preparar(f));
    EXPECT_EQ(Ocorrencias(r.Documento(), "ANA PAULA SOUZA"), 0);
    EXPECT_EQ(Ocorrencias(r.Documento(), "CARLA DIAS"), 1);
    // The identifier is compared as one whole value, so text with quotes and an OR clause matches
    // no file and Preparar returns false.
    f.identificador = "R1' OR '1'='1";
    EXPECT_FALSE(r.Preparar(f));
    f.identificador = "R1";
    // An ordering that is more than a column name is refused with invalid_argument instead of
    // being run.
    f.ordem = "TRAB.NO_EMPREGADO; DROP TABLE SFGTBG13_ARQUIVO";
    EXPECT_THROW(r.Preparar(f), std::invalid_argument);
}

// The toolbar's "guides to collect": the rescission file generated last, sent or not, and never a
// request of another type generated after it.
TEST_F(ArquivosTeste, GuiasParaRecolhimentoSaoDoUltimoArquivoRescisorioGerado)
{
    // With no file in the database, the result is empty.
    EXPECT_FALSE(UltimoArquivoRescisorio(*sessao));
    // Arquivo leaves the generation time unset, so each test file gets one here. That time is what
    // decides "last".
    const auto gerado = [&](const std::string& id, const std::string& quando) {
        sessao->ExecutarSQL("UPDATE SFGTBG13_ARQUIVO SET DT_GERACAO_ARQUIVO = '" + quando +
                            "' WHERE NU_IDENTIFICADOR_ARQUIVO = '" + id + "'");
    };
    Arquivo("20261210080000000-ANTIGO", 3, "PROTOCOLO0000001AAAABBBBCCCCDDDD", "2026-12-10 09:00:00");
    gerado("20261210080000000-ANTIGO", "2026-12-10 08:00:00");
    Empresa("20261210080000000-ANTIGO", 1, kEmpresaA, "ACME INDUSTRIA", 1);
    Trabalhador("20261210080000000-ANTIGO", 1, kEmpresaA, 12034567899, "ANA PAULA SOUZA", 1);
    Arquivo("20261212080000000-NOVO", 3, "", "");
    gerado("20261212080000000-NOVO", "2026-12-12 08:00:00");
    Empresa("20261212080000000-NOVO", 1, kEmpresaB, "BETA COMERCIO", 10);
    Trabalhador("20261212080000000-NOVO", 1, kEmpresaB, 13000000002, "DAVI ROCHA", 10);
    // This request is generated after the others but is not a rescission file (type 7), so it must
    // not be chosen.
    Arquivo("20261213080000000-PEDIDO", 7, "", "");
    gerado("20261213080000000-PEDIDO", "2026-12-13 08:00:00");

    // NOVO wins over ANTIGO by generation time, even though it is unsent and has no protocol.
    auto f = UltimoArquivoRescisorio(*sessao);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tipoArquivo, 3);
    EXPECT_EQ(f->identificador, "20261212080000000-NOVO");
    EXPECT_EQ(f->protocolo, "");
    GarantirAplicacao();
    TRelArquivosEnviados r(*sessao);
    // The filter returned by UltimoArquivoRescisorio feeds Preparar directly.
    ASSERT_TRUE(r.Preparar(*f));
    const std::string t = TextoPdf(r.Documento(), pasta / "guias-recolhimento.pdf");
    EXPECT_TRUE(Tem(t, "RELAÇÃO DOS ARQUIVOS RESCISÓRIOS A SEREM ENVIADOS")) << t;
    EXPECT_TRUE(Tem(t, "DAVI ROCHA\\s+130.00000.00-2")) << t;
    EXPECT_FALSE(Tem(t, "ANA PAULA")) << t;

    // Two generated in the same second: the identifier, which begins with the time, decides.
    Arquivo("20261212080000500-MESMO", 3, "PROTOCOLO0000002AAAABBBBCCCCDDDD", "");
    // MESMO has the same generation second as NOVO. Its identifier sorts after NOVO's (…0500
    // against …0000), so it is chosen, and its protocol comes with it.
    gerado("20261212080000500-MESMO", "2026-12-12 08:00:00");
    f = UltimoArquivoRescisorio(*sessao);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->identificador, "20261212080000500-MESMO");
    EXPECT_EQ(f->protocolo, "PROTOCOLO0000002AAAABBBBCCCCDDDD");
}

// Two type-7 files: S1 with one worker and S2 with 70. The 70 workers push S2 onto at least two
// pages after S1's, hence at least three pages in all.
TEST_F(ArquivosTeste, SolicitacaoDeSaldoCadaGrupoComSeuProprioProtocolo)
{
    // Two request files with their protocols, the second with enough workers to run onto more
    // pages: every page shows the protocol of the group it continues.
    Arquivo("S1", 7, "PRIMEIROPROTOCOLOAAAAAAAAAAAAAAA", "2026-12-01 08:00:00");
    Empresa("S1", 1, kEmpresaA, "ACME INDUSTRIA", 0);
    Trabalhador("S1", 1, kEmpresaA, 12034567899, "ANA PAULA SOUZA", 0);
    Arquivo("S2", 7, "SEGUNDOPROTOCOLOBBBBBBBBBBBBBBBB", "2026-12-02 08:00:00");
    Empresa("S2", 1, kEmpresaB, "BETA COMERCIO", 0);
    for (int i = 0; i < 70; ++i)
        Trabalhador("S2", 1, kEmpresaB, 14000000000 + i, "TRABALHADOR " + std::to_string(i), 0);
    GarantirAplicacao();
    TRelArqSolicitaSaldo r(*sessao);
    FiltroArquivos f;
    f.tipoArquivo = 7;
    ASSERT_TRUE(r.Preparar(f));
    const auto& paginas = r.Documento().paginas;
    ASSERT_GE(paginas.size(), 3u);
    // The 32-character protocol is shown in blocks of 8: PRIMEIRO.PROTOCOL.OAAAAAAA.AAAAAAAA.
    EXPECT_TRUE(paginas[0].Contem("PRIMEIRO.PROTOCOL.OAAAAAAA.AAAAAAAA"));
    // Every page after the first continues S2, so each repeats S2's protocol and none carries over
    // S1's.
    for (std::size_t i = 1; i < paginas.size(); ++i) {
        EXPECT_TRUE(paginas[i].Contem("SEGUNDOP.ROTOCOLO.BBBBBBBB.BBBBBBBB")) << i;
        EXPECT_FALSE(paginas[i].Contem("PRIMEIRO.PROTOCOL.OAAAAAAA.AAAAAAAA")) << i;
    }
    const std::string t = TextoPdf(r.Documento(), pasta / "solicitacoes.pdf");
    EXPECT_TRUE(Tem(t, "RELAÇÃO DOS ARQUIVOS DE SOLICITAÇÃO DE SALDO RESCISÓRIO ENVIADOS")) << t;
    EXPECT_TRUE(Tem(t, "EMPRESA:\\s+33.000.167/0001-01 - BETA COMERCIO")) << t;
    EXPECT_TRUE(Tem(t, "ANA PAULA SOUZA\\s+120.34567.89-9\\s+02/03/2015\\s+01")) << t;
    // The total is appended after "00", which only forms the right counter while there are fewer
    // than 10 pages.
    EXPECT_TRUE(Tem(t, "PAG:\\s+001/00" + std::to_string(paginas.size()))) << t;

    // No file has this protocol, so Preparar returns false.
    f.protocolo = "NENHUM";
    EXPECT_FALSE(r.Preparar(f));
}

TEST_F(ArquivosTeste, ReenvioUmaLinhaPorGuiaComALinhaDigitavelEmBlocos)
{
    // The responsible establishment registered here supplies the RESPONSÁVEL header.
    CriarEstabelecimento(*sessao, 1, kResponsavel, "ESCRITORIO CONTABIL", "R");
    Arquivo("P1", 6, "REENVIOPROTOCOLO", "2026-12-05 10:00:00");
    // The 48-digit bar code prints as four blocks of 11 digits, each followed by a space and one
    // more digit: 85800000001 2, 34567890123 4, and so on.
    Empresa("P1", 1, kEmpresaA, "ACME INDUSTRIA", 0, "858000000012345678901234567890123456789012345678");
    // An employer with no bar code still gets its own line, with just the inscription and the
    // collection date.
    Empresa("P1", 2, 123456789012, "OBRA BETA", 0, "");
    GarantirAplicacao();
    TRelArqSolicitaReenvio r(*sessao);
    FiltroArquivos f;
    f.tipoArquivo = 6;
    ASSERT_TRUE(r.Preparar(f));
    const std::string t = TextoPdf(r.Documento(), pasta / "reenvios.pdf");
    EXPECT_TRUE(Tem(t, "RELATÓRIO PARA CONFERÊNCIA")) << t;
    EXPECT_TRUE(Tem(t, "RESPONSÁVEL:\\s+11.222.333/0001-81 - ESCRITORIO CONTABIL")) << t;
    EXPECT_TRUE(Tem(t, "DATA ENVIO:\\s+05/12/2026")) << t;
    EXPECT_TRUE(Tem(t, "11.444.777/0001-61\\s+14/12/2026\\s+85800000001 2 34567890123 4 56789012345 6 78901234567 8"))
        << t;
    EXPECT_TRUE(Tem(t, "123456789012\\s+14/12/2026")) << t;
    EXPECT_TRUE(Tem(t, "PAG:\\s+001/001")) << t;
    // No file of type 7 exists in this test, so Preparar returns false.
    f.tipoArquivo = 7;
    EXPECT_FALSE(r.Preparar(f));
}

} // namespace
} // namespace drav
