/*
 * Checks the identification-key occurrence report built from one file's responsible, employer and
 * worker rows. The fixture inserts those rows directly. TRelOcorrenciaChaveIdentificacao::Preparar
 * selects the rows and lays them out as pages. The tests then read either the in-memory pages or
 * the text of a rendered PDF. The file state decides the report kind: "1" gives the accepted
 * listing with keys, "2" the rejected listing limited to marked lines with error codes, and "0"
 * here puts both employers on one page. A standalone test covers the key mask and the line breaks
 * before each reason marker.
 */
#include "reports/RelOcorrencias.h"

#include "core/DBUtils.h"
#include "kit/BancoTeste.h"
#include "ApoioRelatorio.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>

namespace drav {
namespace {

// The helpers insert one row each, using the values they take and fixed values for the rest. The
// file identifier ties the rows together. Trabalhador's linhaEmpresa is given the linha of an
// Empresa call, which is how these tests place a worker under an employer.
class OcorrenciaChaveTeste : public teste::BancoTeste {
protected:
    // Responsible row with a fixed CNPJ 11222333000181 and return time. estado is the file state
    // the report reads to pick its kind. mensagem is the file message, which may carry a MOTIVO
    // part.
    void Arquivo(const std::string& id, const std::string& estado, const std::string& mensagem)
    {
        sessao->ExecutarSQL("INSERT INTO SFGTBG19_RESPONSAVEL_HMLGO (NU_IDENTIFICADOR_ARQUIVO, "
                            "NU_TIPO_INSCRICAO_RESPONSA, NU_INSCRICAO_RESPONSAVEL, NO_RAZAO_SOCIAL, "
                            "TS_RETORNO_ARQUIVO, IC_ESTADO_HMLGO, CO_MENSAGEM, DE_MENSAGEM) VALUES ('" +
                            id + "', 1, 11222333000181, 'ESCRITORIO CONTABIL', '2026-12-01 10:00:00', '" + estado +
                            "', '0001', '" + mensagem + "')");
    }
    // mensagem defaults to empty, which is how an employer without its own error message is
    // written; the guide number 987654 and establishment 1 are fixed.
    void Empresa(const std::string& id, int linha, const std::string& inscricao, const std::string& razao,
                 const std::string& mensagem = "")
    {
        sessao->ExecutarSQL("INSERT INTO SFGTBG20_EMPRESA_HMLGO (NU_IDENTIFICADOR_ARQUIVO, NU_LINHA_ARQUIVO_EMPRESA, "
                            "NU_IDENTIFICADOR_GUIA, NU_ESTABELECIMENTO, NU_TIPO_INSCRICAO_EMPRESA, "
                            "NU_INSCRICAO_EMPRESA, NO_RAZAO_SOCIAL, CO_MENSAGEM, DE_MENSAGEM) VALUES ('" +
                            id + "', " + std::to_string(linha) + ", 987654, 1, 1, " + inscricao + ", '" + razao +
                            "', '', '" + mensagem + "')");
    }
    // chave is the identification key, and codigo/mensagem are the answer recorded for the worker.
    // Passing all three empty writes a worker the bank said nothing about. The fixed guide
    // validity 2026-12-20 and movement I1 of 2026-11-30 are what the accepted PDF prints as
    // 20/12/2026 and 30/11/2026 - I1.
    void Trabalhador(const std::string& id, int linhaEmpresa, int linha, const std::string& nome,
                     const std::string& chave, const std::string& codigo, const std::string& mensagem)
    {
        sessao->ExecutarSQL("INSERT INTO SFGTBG21_EMPREGADO_HMLGO (NU_IDENTIFICADOR_ARQUIVO, NU_LINHA_ARQUIVO_EMPRESA, "
                            "NU_LINHA_ARQUIVO_EMPREGADO, NU_PIS, DT_ADMISSAO, NU_CATEGORIA, NU_EMPREGADO, "
                            "NO_EMPREGADO, CO_SAQUE, DT_VALIDADE_GUIA, CO_HOMOLOGACAO_QUELD, SG_BASE_DADOS, "
                            "CO_MENSAGEM, DE_MENSAGEM, CO_MOVIMENTACAO, DT_MOVIMENTACAO) VALUES ('" +
                            id + "', " + std::to_string(linhaEmpresa) + ", " + std::to_string(linha) +
                            ", 12034567899, '2015-03-02', 1, 555, '" + nome + "', '01', '2026-12-20', '" + chave +
                            "', 'SP', '" + codigo + "', '" + mensagem + "', 'I1', '2026-11-30')");
    }
    // GarantirAplicacao is called before every rendering. TextoPdf then writes the document to
    // pasta/nome and returns the extracted text for the regex checks.
    std::string Pdf(const TRelOcorrenciaChaveIdentificacao& r, const std::string& nome)
    {
        teste::GarantirAplicacao();
        return teste::TextoPdf(r.Documento(), pasta / nome);
    }
};

// std::regex defaults to ECMAScript syntax, so callers escape dots and use \\s+ for any spacing
// the PDF extraction leaves between a label and its value. The pattern is compiled again on each
// call.
bool Tem(const std::string& texto, const std::string& padrao) { return std::regex_search(texto, std::regex(padrao)); }

// The mask is chosen by the digit count after trimming. 22 digits split as 1-11-8-2, so
// 1234567890123456789012 becomes 1-23456789012-34567890-12. 23 digits split as 2-11-8-2. The
// padded third case shows the surrounding spaces are dropped before counting. QuebrarMotivo starts
// each motivo marker, in any letter case, on a new line as MOTIVO and drops its colon. Whatever
// followed the colon is kept as it was, so "MOTIVO:X" becomes "\nMOTIVOX".
TEST(ChaveIdentificacao, MascaraPeloTamanhoEMotivoEmLinhaPropria)
{
    const struct {
        const char* chave;
        const char* esperado;
    } casos[] = {
        {"1234567890123456789012", "1-23456789012-34567890-12"},
        {"12345678901234567890123", "12-34567890123-45678901-23"},
        {"  1234567890123456789012  ", "1-23456789012-34567890-12"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatarChaveIdentificacao(c.chave), c.esperado) << c.chave;
    EXPECT_EQ(QuebrarMotivo("ARQUIVO RECUSADO motivo: SEM EMPRESAS MOTIVO:X"),
              "ARQUIVO RECUSADO \nMOTIVO SEM EMPRESAS \nMOTIVOX");
}

// State 1 with both employers and no marks gives two pages: ALFA with JOSE on page 1, and BETA
// with MARIA's 23-digit key masked on page 2.
TEST_F(OcorrenciaChaveTeste, AcatadasUmaEmpresaPorPaginaComChaveEDataPrevista)
{
    Arquivo("ARQ1", "1", "ARQUIVO ACATADO");
    Empresa("ARQ1", 2, "44555666000199", "EMPRESA ALFA");
    Empresa("ARQ1", 5, "11444777000161", "EMPRESA BETA");
    Trabalhador("ARQ1", 2, 3, "JOSE DA SILVA", "1234567890123456789012", "0000", "MOVIMENTACAO ACATADA");
    Trabalhador("ARQ1", 2, 4, "SEM MENSAGEM", "", "", "");
    Trabalhador("ARQ1", 5, 6, "MARIA SOUZA", "12345678901234567890123", "0000", "MOVIMENTACAO ACATADA");
    TRelOcorrenciaChaveIdentificacao r(*sessao);
    // Empty employer and worker line lists with the last argument true select every line. Preparar
    // returns true only when something is listed.
    ASSERT_TRUE(r.Preparar("ARQ1", {}, {}, true));
    ASSERT_EQ(r.Documento().paginas.size(), 2u);
    EXPECT_TRUE(r.Documento().paginas[0].Contem("EMPRESA ALFA"));
    EXPECT_FALSE(r.Documento().paginas[0].Contem("EMPRESA BETA"));
    EXPECT_TRUE(r.Documento().paginas[1].Contem("12-34567890123-45678901-23"));

    const std::string t = Pdf(r, "acatadas.pdf");
    EXPECT_TRUE(Tem(t, "RELATÓRIO DE MOVIMENTAÇÕES ACATADAS")) << t;
    // The responsible inscription 11222333000181 is printed with the CNPJ mask 11.222.333/0001-81,
    // followed by the razão social.
    EXPECT_TRUE(Tem(t, "RESPONSÁVEL:\\s+11\\.222\\.333/0001-81 - ESCRITORIO CONTABIL")) << t;
    EXPECT_TRUE(Tem(t, "CNPJ/CEI:\\s+44\\.555\\.666/0001-99")) << t;
    EXPECT_TRUE(Tem(t, "JOSE DA SILVA")) << t;
    EXPECT_TRUE(Tem(t, "1-23456789012-34567890-12")) << t;
    EXPECT_TRUE(Tem(t, "DATA PREV. PAGTO:")) << t;
    EXPECT_TRUE(Tem(t, "20/12/2026")) << t;
    EXPECT_TRUE(Tem(t, "30/11/2026 - I1")) << t;
    // Pages are numbered as three-digit current/total, so the two employer pages read 001/002 and
    // 002/002.
    EXPECT_TRUE(Tem(t, "PAG:\\s+001/002")) << t;
    EXPECT_TRUE(Tem(t, "PAG:\\s+002/002")) << t;
    // A worker the bank said nothing about is not listed, and accepted files have no error label.
    EXPECT_FALSE(Tem(t, "SEM MENSAGEM")) << t;
    EXPECT_FALSE(Tem(t, "MENSAGEM DE ERRO")) << t;
}

// State 2 gives the rejected listing. It shows the error code and message for each listed worker
// and never prints a key. With false, only the lines passed in are listed.
TEST_F(OcorrenciaChaveTeste, RejeitadasCodigoBarraTextoSemChaveEMarcadasApenas)
{
    Arquivo("ARQ2", "2", "ARQUIVO COM RECUSAS MOTIVO: DADOS INVALIDOS");
    Empresa("ARQ2", 2, "44555666000199", "EMPRESA ALFA", "EMPRESA COM ERRO");
    Empresa("ARQ2", 7, "11444777000161", "EMPRESA BETA");
    Trabalhador("ARQ2", 2, 3, "JOSE DA SILVA", "1234567890123456789012", "0412", "PIS INVALIDO");
    Trabalhador("ARQ2", 2, 4, "ANA LIMA", "", "0413", "CATEGORIA INVALIDA");
    Trabalhador("ARQ2", 7, 8, "MARIA SOUZA", "", "0412", "PIS INVALIDO");
    TRelOcorrenciaChaveIdentificacao r(*sessao);
    // The one worker marked on the employer line 2.
    ASSERT_TRUE(r.Preparar("ARQ2", {2}, {4}, false));
    std::string t = Pdf(r, "rejeitadas.pdf");
    EXPECT_TRUE(Tem(t, "RELATÓRIO DE MOVIMENTAÇÕES REJEITADAS")) << t;
    // The MOTIVO part of the file message begins its own line in the header, which is the break
    // QuebrarMotivo makes.
    EXPECT_TRUE(Tem(t, "\n\\s*MOTIVO DADOS INVALIDOS")) << t;
    EXPECT_TRUE(Tem(t, "CÓDIGO/MENSAGEM DE ERRO:")) << t;
    EXPECT_TRUE(Tem(t, "0413 / CATEGORIA INVALIDA")) << t;
    // The marked employer's own message is printed on its page.
    EXPECT_TRUE(Tem(t, "EMPRESA COM ERRO")) << t;
    EXPECT_FALSE(Tem(t, "JOSE DA SILVA")) << t;
    EXPECT_FALSE(Tem(t, "1-23456789012")) << t;
    EXPECT_TRUE(Tem(t, "PAG:\\s+001/001")) << t;

    // Marked employer lines: only those, each on its page.
    ASSERT_TRUE(r.Preparar("ARQ2", {7}, {}, false));
    t = Pdf(r, "rejeitadas-empresa.pdf");
    EXPECT_TRUE(Tem(t, "MARIA SOUZA")) << t;
    EXPECT_FALSE(Tem(t, "EMPRESA ALFA")) << t;

    // An unknown identifier, or no marks with the all-lines flag off, makes Preparar return false
    // rather than throw.
    EXPECT_FALSE(r.Preparar("OUTRO", {}, {}, true));
    EXPECT_FALSE(r.Preparar("ARQ2", {}, {}, false));
}

// A quoted identifier with OR matches no file and gives false. An order clause carrying a second
// statement is refused with std::invalid_argument. A plain order list is accepted.
TEST_F(OcorrenciaChaveTeste, IdentificadorEOrdemNaoAlteramAConsulta)
{
    Arquivo("ARQ3", "0", "ARQUIVO RECUSADO");
    Empresa("ARQ3", 2, "44555666000199", "EMPRESA ALFA");
    Empresa("ARQ3", 3, "11444777000161", "EMPRESA BETA");
    TRelOcorrenciaChaveIdentificacao r(*sessao);
    EXPECT_FALSE(r.Preparar("ARQ3' OR '1'='1", {}, {}, true));
    EXPECT_THROW(r.Preparar("ARQ3", {}, {}, true, "EMP.NO_RAZAO_SOCIAL; DELETE FROM SFGTBG19_RESPONSAVEL_HMLGO"),
                 std::invalid_argument);
    // State 0: the employers follow each other on one page, in the order asked.
    ASSERT_TRUE(r.Preparar("ARQ3", {}, {}, true, "EMP.NO_RAZAO_SOCIAL DESC, TRAB.NO_EMPREGADO ASC"));
    ASSERT_EQ(r.Documento().paginas.size(), 1u);
    const auto textos = r.Documento().paginas[0].Textos();
    const auto beta = std::find(textos.begin(), textos.end(), "EMPRESA BETA");
    const auto alfa = std::find(textos.begin(), textos.end(), "EMPRESA ALFA");
    ASSERT_NE(beta, textos.end());
    ASSERT_NE(alfa, textos.end());
    // Positions in the page's text list follow print order, so BETA before ALFA shows the
    // descending razão social order was applied.
    EXPECT_LT(beta, alfa);
}

} // namespace
} // namespace drav
