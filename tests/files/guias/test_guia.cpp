/*
 * Checks the guide records against a test database supplied by BancoTeste. TGuiaEmpresa is the
 * employer total guide, kept in SFGTBG08_GUIA_TOTALIZADORA, and TGuiaTrabalhador holds the
 * individual guides in SFGTBG09_GUIA_INDIVIDUAL, linked to it by bar code. The fixture fills an
 * employer guide and writes worker guides, and reads single values or row counts straight from the
 * tables. The tests cover a round trip of written data, refusal when the code is blank or a value
 * or sort column is unfit, keeping payment data across a rewrite, moving individual guides to a
 * new code, list queries and the paid-guide lookup.
 */
#include "files/guias/Guia.h"

#include "core/CodigoBarras.h"
#include "core/Conversao.h"
#include "core/DBUtils.h"
#include "core/Resultado.h"
#include "kit/BancoTeste.h"
#include "model/Empresa.h"
#include "model/Endereco.h"
#include "model/Vinculo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace drav;

namespace {

// File identifier stored with the guide; ExcluirDoArquivo and ConsultarDoArquivo look guides up by
// it.
const std::string kId = "202612101530000000000000012345";

// Builds a 44-character code ("858" plus 41 copies of c) and passes it through LinhaDigitavel, so
// each c gives its own guide code.
std::string Codigo(char c) { return LinhaDigitavel("858" + std::string(41, c)); }

TDateTime Dia(const char* ddmmaaaa) { return StrToData(ddmmaaaa, 0); }

class GuiaTeste : public teste::BancoTeste {
protected:
    // Fills every field the round-trip test reads back. The company name carries a single quote,
    // which must come back unchanged.
    void PreencherEmpresa(TGuiaEmpresa& g, const std::string& codigo)
    {
        g.CodigoBarras = codigo;
        g.IdentificadorArquivo = kId;
        // Only the collection date is set; the payment and processing dates stay unset, which the
        // round-trip test relies on.
        g.DataRecolhimento = Dia("10122026");
        g.TotalRecolhido = 1234.56;
        TEmpresa& e = g.Empresa();
        e.TipoInscricao = 1;
        e.Inscricao = "00001000000106";
        e.RazaoSocial = "COMERCIO D'AVILA LTDA";
        e.Ddd = "0021";
        e.Telefone = "32345678";
        e.Fpas = "507";
        e.Simples = 1;
        e.Cnae = "0111301";
        e.Endereco().Logradouro = "AVENIDA BRASIL 1";
        e.Endereco().Bairro = "CENTRO";
        e.Endereco().Localidade = "RIO DE JANEIRO";
        e.Endereco().Cep = "01310100";
        e.Endereco().Uf = "RJ";
    }

    // Writes one individual guide, keyed by PIS, admission date and category. The balance of 5000
    // is what the paid-guide query reads back.
    void GravarTrabalhador(const std::string& codigo, int64_t pis, const char* admissao, int categoria,
                           double deposito = 10)
    {
        TGuiaTrabalhador t(*sessao);
        t.CodigoBarras = codigo;
        // The same PIS goes in as text for the worker and as a number for the link.
        t.Trabalhador().Pis = std::to_string(pis);
        t.Trabalhador().Nome = "ANA SILVA";
        t.Vinculo().Pis = pis;
        t.Vinculo().DataAdmissao = Dia(admissao);
        t.Vinculo().Categoria = categoria;
        t.Rescisao().VrDepositoRescisao = deposito;
        t.Rescisao().VrSaldoRescisorio = 5000;
        // ASSERT inside a void helper only leaves the helper on failure; the calling test goes on.
        ASSERT_TRUE(t.GravarGuia());
    }

    // Reads column V of the first row. It returns "<null>" when there is no row or V is NULL, so a
    // missing value is not confused with empty text.
    std::string Texto(const std::string& sql)
    {
        auto r = sessao->AbrirConsulta(sql);
        return r->IsEmpty() || r->FieldByName("V").IsNull() ? std::string("<null>") : r->FieldByName("V").AsString();
    }
    int64_t Contar(const std::string& tabela)
    {
        // The table name is pasted into the SQL and is only ever given as a fixed literal here.
        return sessao->AbrirConsulta("SELECT COUNT(*) AS N FROM " + tabela)->FieldByName("N").AsInt64();
    }
};

TEST_F(GuiaTeste, GuiaGravadaVoltaComOsMesmosDadosEDatasAusentesContinuamAusentes)
{
    TGuiaEmpresa g(*sessao);
    PreencherEmpresa(g, Codigo('1'));
    ASSERT_TRUE(g.GravarGuia());

    TGuiaEmpresa lida(*sessao);
    lida.CodigoBarras = Codigo('1');
    ASSERT_TRUE(lida.ConsultarPorCodigo());
    ASSERT_FALSE(lida.Vazio());
    EXPECT_EQ(lida.IdentificadorArquivo, kId);
    EXPECT_EQ(lida.Empresa().RazaoSocial, "COMERCIO D'AVILA LTDA");
    EXPECT_EQ(lida.Empresa().Endereco().Cep, "01310100");
    EXPECT_EQ(lida.Empresa().Cnae, "0111301");
    EXPECT_DOUBLE_EQ(lida.TotalRecolhido, 1234.56);
    EXPECT_EQ(lida.DataRecolhimento, Dia("10122026"));
    // An unset date reads back as zero or less, and an unset payment date means not paid.
    EXPECT_LE(lida.DataQuitacao, 0);
    EXPECT_FALSE(lida.Quitada());

    // Written back as read: the missing payment dates stay missing.
    ASSERT_TRUE(lida.GravarGuia());
    // Each of these tests leaves one row in the table, so a query without WHERE reads that guide.
    EXPECT_EQ(Texto("SELECT DT_QUITACAO AS V FROM SFGTBG08_GUIA_TOTALIZADORA"), "<null>");
    EXPECT_EQ(Texto("SELECT DT_PROCESSAMENTO AS V FROM SFGTBG08_GUIA_TOTALIZADORA"), "<null>");
}

TEST_F(GuiaTeste, SemCodigoNadaEGravadoENadaEDadoComoGravado)
{
    TGuiaEmpresa g(*sessao);
    PreencherEmpresa(g, "   ");
    // A blank code stops both kinds of write; a worker guide with no code is refused too.
    EXPECT_FALSE(g.GravarGuia());
    EXPECT_FALSE(g.GravarQuitacao());
    TGuiaTrabalhador t(*sessao);
    t.Vinculo().Pis = 10000000016;
    EXPECT_FALSE(t.GravarGuia());
    // Nothing reached the total table.
    EXPECT_EQ(Contar("SFGTBG08_GUIA_TOTALIZADORA"), 0);
}

TEST_F(GuiaTeste, RegravarGuiaProcessadaNaoApagaOPagamento)
{
    TGuiaEmpresa g(*sessao);
    PreencherEmpresa(g, Codigo('1'));
    ASSERT_TRUE(g.GravarGuia());
    // A second object with the same code records the payment, as a bank return would.
    TGuiaEmpresa pago(*sessao);
    PreencherEmpresa(pago, Codigo('1'));
    pago.Banco = "104";
    pago.Agencia = "1234";
    pago.DataQuitacao = Dia("11122026");
    pago.DataProcessamento = Dia("12122026");
    ASSERT_TRUE(pago.GravarQuitacao());

    // The employer's part registered again, as a file holds it (no payment data).
    ASSERT_TRUE(g.GravarGuia());
    TGuiaEmpresa lida(*sessao);
    lida.CodigoBarras = Codigo('1');
    ASSERT_TRUE(lida.ConsultarPorCodigo());
    EXPECT_EQ(lida.Banco, "104");
    EXPECT_EQ(lida.Agencia, "1234");
    EXPECT_EQ(lida.DataQuitacao, Dia("11122026"));
    EXPECT_TRUE(lida.Quitada());
    // The file identifier also survives the rewrite.
    EXPECT_EQ(lida.IdentificadorArquivo, kId);
}

TEST_F(GuiaTeste, QuitacaoDeGuiaDesconhecidaIncluiSemTotal)
{
    TGuiaEmpresa g(*sessao);
    PreencherEmpresa(g, Codigo('2'));
    g.Banco = "104";
    g.DataQuitacao = Dia("11122026");
    // The code was never written, so the payment inserts a row.
    ASSERT_TRUE(g.GravarQuitacao());
    // The total stays NULL even though the object carries 1234.56 from PreencherEmpresa.
    EXPECT_EQ(Texto("SELECT VR_TOTAL_RECOLHIDO AS V FROM SFGTBG08_GUIA_TOTALIZADORA"), "<null>");
    EXPECT_EQ(Texto("SELECT NU_BANCO AS V FROM SFGTBG08_GUIA_TOTALIZADORA"), "104");
}

TEST_F(GuiaTeste, TextoNaoNumericoNumaColunaNumericaNaoChegaAoBanco)
{
    TGuiaEmpresa g(*sessao);
    PreencherEmpresa(g, Codigo('1'));
    // A non-numeric bank value makes the whole write fail, not just that column.
    g.Banco = "1) OR (1=1";
    EXPECT_FALSE(g.GravarGuia());
    EXPECT_EQ(Contar("SFGTBG08_GUIA_TOTALIZADORA"), 0);
}

TEST_F(GuiaTeste, TrocarCodigoLevaAsGuiasIndividuais)
{
    TGuiaEmpresa g(*sessao);
    PreencherEmpresa(g, CodigoProvisorio());
    // A zero total on the provisional guide, so the new total can be seen to come from
    // TrocarCodigo.
    g.TotalRecolhido = 0;
    ASSERT_TRUE(g.GravarGuia());
    GravarTrabalhador(CodigoProvisorio(), 10000000016, "01032010", 1);
    GravarTrabalhador(CodigoProvisorio(), 10000000083, "01032010", 1);

    // Fails when no guide carries the old code.
    EXPECT_FALSE(g.TrocarCodigo(Codigo('7'), Codigo('8'), 1)); // no guide has that code
    // Moves the total guide and both individual guides to the new code, and sets the total to 20.
    ASSERT_TRUE(g.TrocarCodigo(CodigoProvisorio(), Codigo('3'), 20));
    EXPECT_EQ(Texto("SELECT COUNT(*) AS V FROM SFGTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS = '" + Codigo('3') + "'"),
              "2");
    EXPECT_EQ(Texto("SELECT VR_TOTAL_RECOLHIDO AS V FROM SFGTBG08_GUIA_TOTALIZADORA"), "20");

    // Also removes the individual guides of the file's guide.
    ASSERT_TRUE(g.ExcluirDoArquivo(kId));
    EXPECT_EQ(Contar("SFGTBG09_GUIA_INDIVIDUAL"), 0);
}

TEST_F(GuiaTeste, ConsultaPorListaDeCodigos)
{
    for (char c : {'1', '2', '3'}) {
        TGuiaEmpresa g(*sessao);
        PreencherEmpresa(g, Codigo(c));
        // Totals of 99, 98 and 97 for codes '1', '2' and '3'.
        g.TotalRecolhido = 100 - (c - '0');
        ASSERT_TRUE(g.GravarGuia());
    }
    TGuiaEmpresa g(*sessao);
    // An empty list is refused rather than read as all guides.
    EXPECT_FALSE(g.ConsultarPorCodigos({}, "VR_TOTAL_RECOLHIDO"));
    // A sort text that isn't a plain column name is refused.
    EXPECT_FALSE(g.ConsultarPorCodigos({{Codigo('1'), 0, 0}}, "CO_BARRAS; DELETE"));
    ASSERT_TRUE(g.ConsultarPorCodigos({{Codigo('1'), 0, 0}, {Codigo('3'), 0, 0}}, "VR_TOTAL_RECOLHIDO"));
    EXPECT_EQ(g.TotalRegistros(), 2);
    // Rows come sorted by total: code '3' (97) precedes code '1' (99), so the current row is code
    // '3'.
    EXPECT_EQ(g.CodigoBarras, Codigo('3'));
}

TEST_F(GuiaTeste, ConsultaDasIndividuaisPorListaDeVinculos)
{
    TGuiaEmpresa g(*sessao);
    PreencherEmpresa(g, Codigo('1'));
    ASSERT_TRUE(g.GravarGuia());
    // The same worker twice (two categories, one of two digits) and three others.
    GravarTrabalhador(Codigo('1'), 10000000016, "01032010", 1, 1);
    GravarTrabalhador(Codigo('1'), 10000000016, "01032010", 11, 2);
    GravarTrabalhador(Codigo('1'), 10000000083, "01032010", 1, 3);
    GravarTrabalhador(Codigo('1'), 10000000156, "02032010", 1, 4);
    GravarTrabalhador(Codigo('1'), 10000000229, "01032010", 1, 5);

    // "outra" has carla's PIS but a different admission date, so it matches no guide.
    const TChaveGuia ana1{10000000016, Dia("01032010"), 1}, ana11{10000000016, Dia("01032010"), 11},
        bruno{10000000083, Dia("01032010"), 1}, carla{10000000156, Dia("02032010"), 1},
        daniel{10000000229, Dia("01032010"), 1}, outra{10000000156, Dia("01032010"), 1};
    struct Caso {
        const char* nome;
        bool comLista;
        std::vector<TChaveGuia> chaves;
        std::vector<double> depositos; // in the order of VR_DEPOSITO_RESCISAO
    };
    // A null list reads all rows and an empty list reads none. A key must match PIS, admission
    // date and category together. Rows follow the sort column, not the list order: "quatro" lists
    // daniel first, yet the deposits come out 2, 3, 4, 5.
    const std::vector<Caso> casos = {
        {"sem lista", false, {}, {1, 2, 3, 4, 5}},
        {"lista vazia", true, {}, {}},
        {"um", true, {ana11}, {2}},
        {"dois da mesma pessoa", true, {ana1, ana11}, {1, 2}},
        {"quatro", true, {daniel, bruno, carla, ana11}, {2, 3, 4, 5}},
        {"admissão diferente", true, {outra}, {}},
        {"todos", true, {ana1, ana11, bruno, carla, daniel, outra}, {1, 2, 3, 4, 5}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TGuiaTrabalhador t(*sessao);
        t.CodigoBarras = Codigo('1');
        // Passing nullptr or a pointer to an empty vector is how "no filter" and "filter to
        // nothing" are told apart.
        ASSERT_TRUE(t.ConsultarPorGuia(c.comLista ? &c.chaves : nullptr, "VR_DEPOSITO_RESCISAO"));
        std::vector<double> lidos;
        // Rescisao() reflects the row the cursor is on.
        for (t.Primeiro(); !t.Eof(); t.Proximo())
            lidos.push_back(t.Rescisao().VrDepositoRescisao);
        EXPECT_EQ(lidos, c.depositos);
    }
    TGuiaTrabalhador t(*sessao);
    t.CodigoBarras = Codigo('1');
    // A sort text with a subquery is refused.
    EXPECT_FALSE(t.ConsultarPorGuia(nullptr, "NU_PIS_GUIA DESC, (SELECT 1 FROM RDB$DATABASE)"));
}

TEST_F(GuiaTeste, GuiaQuitadaSoComPagamentoEProcessamento)
{
    TGuiaEmpresa g(*sessao);
    PreencherEmpresa(g, Codigo('1'));
    ASSERT_TRUE(g.GravarGuia());
    GravarTrabalhador(Codigo('1'), 10000000016, "01032010", 1);

    TGuiaTrabalhador t(*sessao);
    t.Vinculo().TipoInscricao = 1;
    // The number form of the employer's inscription, without its leading zeros; the guide is still
    // found.
    t.Vinculo().Inscricao = 1000000106;
    t.Vinculo().Pis = 10000000016;
    t.Vinculo().Categoria = 1;
    t.Vinculo().DataAdmissao = Dia("01032010");
    // With no payment date the query succeeds but finds no paid guide.
    ASSERT_TRUE(t.ConsultarGuiaQuitada());
    EXPECT_EQ(t.TotalRegistros(), 0);

    g.DataQuitacao = Dia("11122026");
    // The same object is written again and now carries a payment date; processing is still
    // missing, so the guide still doesn't count.
    ASSERT_TRUE(g.GravarQuitacao());
    ASSERT_TRUE(t.ConsultarGuiaQuitada());
    EXPECT_EQ(t.TotalRegistros(), 0);

    g.DataProcessamento = Dia("12122026");
    ASSERT_TRUE(g.GravarQuitacao());
    ASSERT_TRUE(t.ConsultarGuiaQuitada());
    // Only with both dates does the guide count as paid.
    ASSERT_EQ(t.TotalRegistros(), 1);
    // The row also brings the rescission balance and the worker's name.
    EXPECT_DOUBLE_EQ(t.Rescisao().VrSaldoRescisorio, 5000);
    EXPECT_EQ(t.Trabalhador().Nome, "ANA SILVA");
}

TEST_F(GuiaTeste, LinhasDoArquivoEmOrdemEGuiasDoArquivo)
{
    TGuiaEmpresa g(*sessao);
    // A blank identifier gives no result set at all.
    EXPECT_EQ(g.LinhasDoArquivo("  "), nullptr);
    g.IdentificadorArquivo = kId;
    // No guide carries the identifier yet.
    EXPECT_FALSE(g.ConsultarDoArquivo());
    sessao->ExecutarSQL("INSERT INTO SFGTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, NU_ARQUIVO) VALUES ('" + kId + "', 3)");
    // Lines are inserted out of order to show they are read back by NU_LINHA.
    for (int n : {2, 1, 3})
        sessao->ExecutarSQL("INSERT INTO SFGTBG14_OCORRENCIA_GUIA (NU_IDENTIFICADOR_ARQUIVO, NU_LINHA, "
                            "DE_LINHA_ARQUIVO) VALUES ('" + kId + "', " + std::to_string(n) + ", 'L" +
                            std::to_string(n) + "')");
    auto linhas = g.LinhasDoArquivo(kId);
    ASSERT_NE(linhas, nullptr);
    std::string todas;
    for (linhas->First(); !linhas->Eof(); linhas->Next())
        todas += linhas->FieldByName("DE_LINHA_ARQUIVO").AsString();
    EXPECT_EQ(todas, "L1L2L3");

    // PreencherEmpresa sets kId again, so the guide written next belongs to the file.
    PreencherEmpresa(g, Codigo('1'));
    ASSERT_TRUE(g.GravarGuia());
    TGuiaEmpresa doArquivo(*sessao);
    doArquivo.IdentificadorArquivo = kId;
    EXPECT_TRUE(doArquivo.ConsultarDoArquivo());
    EXPECT_EQ(doArquivo.CodigoBarras, Codigo('1'));
}

} // namespace
