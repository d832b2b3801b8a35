/*
 * Checks the workers listing. A fixture inserts employers, workers and links straight into their
 * tables. TRelTrabalhadores is built with a list of marked employer inscriptions and a flag for
 * listing everything, and Preparar takes a comma-separated order of bare column names. Each
 * employer gets its own page with its name after the EMPRESA: label. The tests read page texts in
 * print order to check which employers and workers appear and in what sequence. Separate tests
 * check that long texts fit their boxes and that QualificarOrdemTrabalhadores prefixes only the
 * employer columns with EMP.
 */
#include "reports/RelTrabalhadores.h"

#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "kit/BancoTeste.h"
#include "ApoioRelatorio.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace drav {
namespace {

using teste::Ocorrencias;

// The texts of the listed entries of a page in printed order, among the candidates given.
std::vector<std::string> EmOrdem(const PaginaRelatorio& p, const std::vector<std::string>& candidatos)
{
    std::vector<std::string> r;
    // Walks Textos() in print order and keeps each text equal to a candidate, repeats included, so
    // the result shows the order in which the candidates were printed.
    for (const auto& t : p.Textos())
        if (std::find(candidatos.begin(), candidatos.end(), t) != candidatos.end())
            r.push_back(t);
    return r;
}

class ListagemTrabalhadores : public teste::BancoTeste {
protected:
    // numero goes in unquoted as a number, and every employer is written in state E.
    void Empresa(int tipo, const std::string& numero, const std::string& razao)
    {
        sessao->ExecutarSQL("INSERT INTO SFGTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                            "IC_ESTADO_EMPRESA) VALUES (" + std::to_string(tipo) + ", " + numero + ", '" + razao +
                            "', 'E')");
    }
    // ctps and serie default to 1234 and 56, which the listing prints zero-filled as
    // 0001234/00056. The birth date is fixed at 1980-07-21.
    void Trabalhador(const std::string& pis, const std::string& nome, const std::string& ctps = "1234",
                     const std::string& serie = "56")
    {
        sessao->ExecutarSQL("INSERT INTO SFGTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO, NU_CTPS, NU_SERIE_CTPS, "
                            "DT_NASCIMENTO) VALUES (" + pis + ", '" + nome + "', " + ctps + ", " + serie +
                            ", '1980-07-21')");
    }
    void Vinculo(int tipo, const std::string& empresa, const std::string& pis, int categoria,
                 const std::string& admissao, const std::string& tomador = "NULL, NULL")
    {
        sessao->ExecutarSQL("INSERT INTO SFGTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                            "NU_CATEGORIA, DT_ADMISSAO_VINCULO, DT_OPCAO, CO_MOVIMENTACAO, DT_MOVIMENTACAO_VINCULO, "
                            "IC_AVISO_PREVIO, NU_TIPO_INSO_TMDR, NU_INSCRICAO_TMDR) VALUES (" +
                            std::to_string(tipo) + ", " + empresa + ", " + pis + ", " + std::to_string(categoria) +
                            ", '" + admissao + "', '" + admissao + "', 'I1', '2024-02-10', 'I', " + tomador + ")");
    }

    // Three employers whose name order (ALFA, BETA, CEI) is not their inscription order
    // (type 1 BETA, type 1 ALFA, type 2 CEI), and one worker registered without any link.
    void TresEmpresas()
    {
        Empresa(1, "11222333000181", "BETA");
        Empresa(1, "44555666000199", "ALFA");
        Empresa(2, "123456789012", "CEI OBRA");
        Trabalhador("12034567899", "MARIA");
        Trabalhador("10000000001", "JOAO");
        Trabalhador("10000000002", "SEM VINCULO");
        // MARIA has links at BETA and at the CEI, so she appears once or twice depending on which
        // employers are listed.
        Vinculo(1, "11222333000181", "12034567899", 1, "2015-03-02");
        Vinculo(1, "44555666000199", "10000000001", 1, "2016-04-01");
        Vinculo(2, "123456789012", "12034567899", 1, "2017-05-03");
    }

    // Gives one entry per page: the text right after the EMPRESA: label, or ? when the label is
    // missing or is the page's last text.
    std::vector<std::string> Empresas(const DocumentoRelatorio& doc)
    {
        std::vector<std::string> r;
        for (const auto& p : doc.paginas) {
            const auto t = p.Textos();
            const auto i = std::find(t.begin(), t.end(), "EMPRESA:");
            r.push_back(i != t.end() && i + 1 != t.end() ? *(i + 1) : "?");
        }
        return r;
    }
};

// Two links at ACME: MARIA in category 1 with a CNPJ tomador, and JOAO in category 5 with a CEI
// tomador. Every header title and each formatted value must appear. PIS is masked as
// 120.34567.89-9, dates read dd/mm/yyyy, the movement reads as date - code, and categories are
// padded to 01 and 05.
TEST_F(ListagemTrabalhadores, EntradaDeDuasLinhasComCarteiraCategoriaETomador)
{
    Empresa(1, "11222333000181", "ACME");
    Trabalhador("12034567899", "MARIA SILVA", "1234", "56");
    Trabalhador("10000000001", "JOAO DIRETOR", "777", "8");
    Vinculo(1, "11222333000181", "12034567899", 1, "2015-03-02", "1, 44555666000199");
    Vinculo(1, "11222333000181", "10000000001", 5, "2016-04-01", "2, 123456789012");

    TRelTrabalhadores r(*sessao, {}, true);
    ASSERT_TRUE(r.Preparar("NO_RAZAO_SOCIAL,NO_EMPREGADO"));
    const auto& doc = r.Documento();
    ASSERT_EQ(doc.paginas.size(), 1u);
    const auto& p = doc.paginas[0];
    for (const char* t : {"RELATÓRIO PARA CONFERÊNCIA ", "RELAÇÃO DOS TRABALHADORES CONSTANTES NA BASE", "EMPRESA:",
                          "11.222.333/0001-81 - ACME", "NOME TRABALHADOR", "ADMISSÃO", "DATA OPÇÃO", "CART  TRAB",
                          "DATA NASC", "PIS/PASEP", "CATEGORIA", "MOVIMENTAÇÃO", "AVISO PRÉVIO", "TOMADOR",
                          "120.34567.89-9", "100.00000.00-1", "02/03/2015", "21/07/1980", "10/02/2024 - I1",
                          "44.555.666/0001-99", "123456789012", "01", "05"})
        EXPECT_TRUE(p.Contem(t)) << t;
    // The work card is shown zero-filled, and not at all for a director (category 5).
    EXPECT_TRUE(p.Contem("0001234/00056"));
    EXPECT_FALSE(p.Contem("0000777/00008"));
}

TEST_F(ListagemTrabalhadores, MarcadasOuTodasEUmaPaginaPorEmpresa)
{
    TresEmpresas();
    {
        // Marked inscriptions are passed as numbers, and false limits the listing to them.
        TRelTrabalhadores r(*sessao, {44555666000199, 123456789012}, false);
        ASSERT_TRUE(r.Preparar("NO_RAZAO_SOCIAL,NO_EMPREGADO"));
        const auto& doc = r.Documento();
        EXPECT_EQ(Empresas(doc), (std::vector<std::string>{"44.555.666/0001-99 - ALFA", "123456789012 - CEI OBRA"}));
        EXPECT_EQ(Ocorrencias(doc, "SEM VINCULO"), 0);
        EXPECT_EQ(Ocorrencias(doc, "JOAO"), 1);
        EXPECT_EQ(Ocorrencias(doc, "MARIA"), 1) << "the link at BETA is left out";
        // Two marked employers give two pages, so the last one reads 002/002.
        EXPECT_TRUE(doc.paginas.back().Contem("002/002"));
    }
    {
        // Everything: the worker without a link comes first, under an empty employer.
        TRelTrabalhadores r(*sessao, {}, true);
        ASSERT_TRUE(r.Preparar("NO_RAZAO_SOCIAL,NO_EMPREGADO"));
        const auto& doc = r.Documento();
        EXPECT_EQ(Empresas(doc), (std::vector<std::string>{"", "44.555.666/0001-99 - ALFA", "11.222.333/0001-81 - BETA",
                                                           "123456789012 - CEI OBRA"}));
        // The unlinked worker's PIS 10000000002 is masked as 100.00000.00-2 on the first page.
        EXPECT_TRUE(doc.paginas[0].Contem("SEM VINCULO") && doc.paginas[0].Contem("100.00000.00-2"));
        // MARIA is counted once on BETA's page and once on the CEI page.
        EXPECT_EQ(Ocorrencias(doc, "MARIA"), 2);
        EXPECT_TRUE(doc.paginas[3].Contem("004/004"));
    }
    // Nothing of the marked employers to list.
    Empresa(1, "99888777000166", "SEM TRABALHADORES");
    // A marked employer with no links gives false, and so does marking nothing with the all flag
    // off.
    EXPECT_FALSE(TRelTrabalhadores(*sessao, {99888777000166}, false).Preparar("NO_RAZAO_SOCIAL,NO_EMPREGADO"));
    EXPECT_FALSE(TRelTrabalhadores(*sessao, {}, false).Preparar("NO_RAZAO_SOCIAL,NO_EMPREGADO"));
}

// The same three employers in two orders. By type then inscription, the type 1 employers BETA
// (11222333000181) and ALFA (44555666000199) come before the type 2 CEI. By name the order is
// ALFA, BETA, CEI.
TEST_F(ListagemTrabalhadores, OrdemDasEmpresasPorInscricaoOuPorNome)
{
    TresEmpresas();
    // int64_t holds the 14-digit CNPJ values, which exceed 32 bits.
    const std::vector<int64_t> todas{11222333000181, 44555666000199, 123456789012};
    TRelTrabalhadores porInscricao(*sessao, todas, false);
    ASSERT_TRUE(porInscricao.Preparar("NU_TIPO_INSO_EMPRA,NU_INSCRICAO,NO_EMPREGADO"));
    EXPECT_EQ(Empresas(porInscricao.Documento()),
              (std::vector<std::string>{"11.222.333/0001-81 - BETA", "44.555.666/0001-99 - ALFA",
                                        "123456789012 - CEI OBRA"}));
    TRelTrabalhadores porNome(*sessao, todas, false);
    ASSERT_TRUE(porNome.Preparar("NO_RAZAO_SOCIAL,NO_EMPREGADO"));
    EXPECT_EQ(Empresas(porNome.Documento()),
              (std::vector<std::string>{"44.555.666/0001-99 - ALFA", "11.222.333/0001-81 - BETA",
                                        "123456789012 - CEI OBRA"}));
}

// PIS order 100…, 200…, 300… gives BRUNO, CARLA, ANA. Admission 2010, 2011, 2012 gives ANA, CARLA,
// BRUNO. Category 1, 2, 3 gives CARLA, ANA, BRUNO. Name order gives ANA, BRUNO, CARLA.
TEST_F(ListagemTrabalhadores, OrdemDosTrabalhadoresNaEmpresa)
{
    Empresa(1, "11222333000181", "ACME");
    // Each order gives another sequence of the three.
    Trabalhador("30000000003", "ANA");
    Trabalhador("10000000001", "BRUNO");
    Trabalhador("20000000002", "CARLA");
    Vinculo(1, "11222333000181", "30000000003", 2, "2010-01-01");
    Vinculo(1, "11222333000181", "10000000001", 3, "2012-01-01");
    Vinculo(1, "11222333000181", "20000000002", 1, "2011-01-01");
    const struct {
        const char* coluna;
        std::vector<std::string> nomes;
    } casos[] = {
        {"PIS_EMPREGADO", {"BRUNO", "CARLA", "ANA"}},
        {"NO_EMPREGADO", {"ANA", "BRUNO", "CARLA"}},
        {"DT_ADMISSAO", {"ANA", "CARLA", "BRUNO"}},
        {"CATEGORIA", {"CARLA", "ANA", "BRUNO"}},
    };
    for (const auto& c : casos) {
        TRelTrabalhadores r(*sessao, {11222333000181}, false);
        // Every order starts with NO_RAZAO_SOCIAL, which ties for a single employer and leaves the
        // second column to decide.
        ASSERT_TRUE(r.Preparar(std::string("NO_RAZAO_SOCIAL,") + c.coluna)) << c.coluna;
        // at(0) throws if no page was built, so an empty report fails loudly instead of reading
        // past the end.
        EXPECT_EQ(EmOrdem(r.Documento().paginas.at(0), {"ANA", "BRUNO", "CARLA"}), c.nomes) << c.coluna;
    }
}

using teste::GarantirAplicacao;

// A long razão social, a name in wide letters, and a 7-digit work card with a 5-digit series, all
// for one link with a tomador.
TEST_F(ListagemTrabalhadores, TextosCabemNasColunasSemSobreposicao)
{
    GarantirAplicacao();
    const std::string razao = "COMPANHIA BRASILEIRA DE DISTRIBUICAO E LOGISTICA DO CENTRO OESTE LTDA";
    Empresa(1, "44555666000199", razao);
    // A name at the column's length in wide letters.
    const std::string nome = "MARIA APARECIDA WANDERLEY MONTEIRO DOS SANTOS GUIMARAES WASHINGTON MWM";
    // Keeps the name at 70 characters if its text is ever edited.
    ASSERT_EQ(nome.size(), 70u);
    Trabalhador("12034567899", nome, "9999999", "99999");
    Vinculo(1, "44555666000199", "12034567899", 1, "2015-03-02", "1, 44555666000199");
    TRelTrabalhadores r(*sessao, {}, true);
    ASSERT_TRUE(r.Preparar("NO_RAZAO_SOCIAL,NO_EMPREGADO"));
    const auto& pagina = r.Documento().paginas.at(0);
    // TextosCortados lists texts that do not fit their box; the page must have none.
    EXPECT_EQ(teste::TextosCortados(pagina), std::vector<std::string>{});
    // Boxes on the same line of the listing's own bands never overlap.
    EXPECT_EQ(teste::TextosSobrepostos(pagina), std::vector<std::string>{});
}

// Each item is trimmed, and the items are rejoined with bare commas. DESC is kept. EMP. is
// prefixed only to NO_RAZAO_SOCIAL, NU_TIPO_INSO_EMPRA and NU_INSCRICAO when they are not already
// qualified. NU_INSCRICAO_TMDR_VINCULO stays bare, so only whole names match. For example, "
// NU_INSCRICAO DESC , DT_ADMISSAO" becomes "EMP.NU_INSCRICAO DESC,DT_ADMISSAO".
TEST(OrdemTrabalhadores, QualificaSoAsColunasDaEmpresa)
{
    const struct {
        const char* ordem;
        const char* esperado;
    } casos[] = {
        {"NO_RAZAO_SOCIAL,PIS_EMPREGADO", "EMP.NO_RAZAO_SOCIAL,PIS_EMPREGADO"},
        {"NU_TIPO_INSO_EMPRA,NU_INSCRICAO,CATEGORIA", "EMP.NU_TIPO_INSO_EMPRA,EMP.NU_INSCRICAO,CATEGORIA"},
        {" NU_INSCRICAO DESC , DT_ADMISSAO", "EMP.NU_INSCRICAO DESC,DT_ADMISSAO"},
        {"EMP.NU_INSCRICAO,NU_INSCRICAO_TMDR_VINCULO", "EMP.NU_INSCRICAO,NU_INSCRICAO_TMDR_VINCULO"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(QualificarOrdemTrabalhadores(c.ordem), c.esperado) << c.ordem;
    // Empty lists, semicolons, quotes and parenthesised subqueries all throw ENegocio.
    for (const char* ruim : {"", " , ", "NO_EMPREGADO; DROP TABLE X", "NO_EMPREGADO'", "(SELECT 1)"})
        EXPECT_THROW(QualificarOrdemTrabalhadores(ruim), ENegocio) << ruim;
}

} // namespace
} // namespace drav
