/*
 * Checks the guide-file validator and the line registrar against a 13-line fixture read from disk.
 * Each test loads a fresh copy with Fixture and edits it in place with Trocar, Cortar and MaisUm,
 * which use 1-based line and column numbers. It then runs ValidarArquivoGuia with file number 3,
 * either directly or through the fixture's Validar. Findings come back as TAchadoGuia entries,
 * which Achados formats for failure output and Contem matches by code and line. Validation also
 * stores findings in the inconsistency table, so the table-driven test clears that table between
 * cases. The registration tests drive TArqGuia inside a caller's transaction and then read back
 * the stored guides.
 */
#include "files/rescisorio/LeitorGuias.h"

#include "core/CodigoBarras.h"
#include "core/Conversao.h"
#include "core/DBUtils.h"
#include "core/Resultado.h"
#include "files/Layout.h"
#include "files/guias/Guia.h"
#include "kit/ArquivosTeste.h"
#include "kit/BancoTeste.h"
#include "kit/ProgressoTeste.h"
#include "model/Empresa.h"
#include "model/Vinculo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace drav;

namespace {

// Two employers: lines 2-8 (ANA with complements, BRUNO) and 9-12 (CARLA); 13 lines in all.
std::vector<std::string> Fixture()
{
    // The file is read again on every call, rooted at DRAV_FIXTURES, so each case starts from the
    // unmodified fixture.
    return SepararLinhas(teste::LerArquivo(std::string(DRAV_FIXTURES) + "/rescisorio/GuiaDRAV.GR"));
}

void Trocar(std::vector<std::string>& l, int linha, int posicao, const std::string& texto)
{
    l[static_cast<std::size_t>(linha - 1)].replace(static_cast<std::size_t>(posicao - 1), texto.size(), texto);
}

std::string Cortar(const std::vector<std::string>& l, int linha, int posicao, int largura)
{
    return l[static_cast<std::size_t>(linha - 1)].substr(static_cast<std::size_t>(posicao - 1),
                                                         static_cast<std::size_t>(largura));
}

// One centavo (or one record) more in a numeric field.
void MaisUm(std::vector<std::string>& l, int linha, int posicao, int largura)
{
    // Parses the field, adds one and left-pads with zeros back to the same width, so "000001" in a
    // width-6 field becomes "000002". The field needs room for the result, since the padding
    // length is largura minus the new digit count.
    const int64_t v = StrToInteiro64(Cortar(l, linha, posicao, largura)) + 1;
    std::string s = std::to_string(v);
    Trocar(l, linha, posicao, std::string(static_cast<std::size_t>(largura) - s.size(), '0') + s);
}

std::string Achados(const std::vector<TAchadoGuia>& a)
{
    // Formats one finding per line so that a failed expectation shows everything the validator
    // reported.
    std::string s;
    for (const TAchadoGuia& x : a)
        s += "  linha " + std::to_string(x.Linha) + " " + x.Codigo + " [" + x.Conteudo + "]\n";
    return s;
}

bool Contem(const std::vector<TAchadoGuia>& a, const std::string& codigo, int linha)
{
    // A match needs both the code and the 1-based line; the same code reported on another line
    // does not count.
    for (const TAchadoGuia& x : a)
        if (x.Codigo == codigo && x.Linha == linha)
            return true;
    return false;
}

class LeitorGuiasTeste : public teste::BancoTeste {
protected:
    // File number 3 is the value that later shows up as NU_ARQUIVO in the inconsistency rows.
    // exigirPagamento defaults to false, which is the mode under which the unmodified fixture is
    // clean.
    std::vector<TAchadoGuia> Validar(const std::vector<std::string>& linhas, bool exigirPagamento = false)
    {
        std::vector<TAchadoGuia> a;
        ValidarArquivoGuia(*sessao, linhas, 3, exigirPagamento, &a);
        return a;
    }
    // The query must alias its single count column as N; the value is read as a 64-bit integer.
    int64_t Contar(const std::string& sql) { return sessao->AbrirConsulta(sql)->FieldByName("N").AsInt64(); }
};

TEST_F(LeitorGuiasTeste, ArquivoCorretoNaoTemInconsistencia)
{
    const auto linhas = Fixture();
    // Every line number in the cases below depends on the fixture having exactly these 13 lines.
    ASSERT_EQ(linhas.size(), 13u);
    std::vector<TAchadoGuia> a;
    // True means no findings; when it fails, the findings are printed.
    EXPECT_TRUE(ValidarArquivoGuia(*sessao, linhas, 3, false, &a)) << Achados(a);
    // A clean file leaves no inconsistency rows either.
    EXPECT_EQ(Contar("SELECT COUNT(*) AS N FROM SFGTBG18_INCONSISTENCIA_ARQUIVO"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) AS N FROM SFGTBG08_GUIA_TOTALIZADORA"), 0); // checking stores nothing
}

TEST_F(LeitorGuiasTeste, ArquivoDeGuiasProcessadasExigeDatasDePagamento)
{
    auto linhas = Fixture();
    const auto a = Validar(linhas, true);
    ASSERT_EQ(a.size(), 4u) << Achados(a);
    for (const TAchadoGuia& x : a) {
        EXPECT_EQ(x.Codigo, "0212");
        EXPECT_TRUE(x.Linha == 2 || x.Linha == 9);
    }
    for (int l : {2, 9}) {
        // Two 8-digit dates at column 269 fill the payment-date field of both employer lines,
        // which clears all four findings.
        Trocar(linhas, l, 269, "2026121120261212");
    }
    EXPECT_TRUE(Validar(linhas, true).empty());
}

TEST_F(LeitorGuiasTeste, CadaDefeitoDaTabelaERegistradoNaSuaLinha)
{
    using L = std::vector<std::string>;
    // Each case pairs an edit to the fixture with the finding code and 1-based line the validator
    // must report for it.
    struct Caso {
        const char* nome;
        std::function<void(L&)> mudar;
        const char* codigo;
        int linha;
    };
    // Each edit touches one field or one structural point, so the expected code points at the
    // check for that field. The comments group the cases by the part of the layout they hit.
    const std::vector<Caso> casos = {
        // structure
        {"três linhas", [](L& l) { l = {l[0], l[1], l[12]}; }, "0385", 1},
        {"00 10 40 90", [](L& l) { l = {l[0], l[1], l[2], l[12]}; }, "0135", 4},
        {"tipo desconhecido", [](L& l) { Trocar(l, 5, 1, "33"); }, "0113", 5},
        {"empregador sem o seu 80", [](L& l) { l.erase(l.begin() + 7); }, "0135", 8},
        {"dois 90", [](L& l) { l.push_back(l.back()); }, "0135", 13},
        {"42 sem o seu 40", [](L& l) { l.erase(l.begin() + 5); }, "0135", 6},
        // line length
        {"linha de 499 bytes", [](L& l) { l[3].pop_back(); }, "0410", 4},
        // keys and order
        {"42 de outro PIS", [](L& l) { Trocar(l, 4, 33, "10000000083"); }, "0349", 4},
        {"40 de outro empregador", [](L& l) { Trocar(l, 6, 4, "00001001000150"); }, "0349", 6},
        {"80 de outro empregador", [](L& l) { Trocar(l, 8, 4, "00001001000150"); }, "0349", 8},
        {"mesmo código de barras seguido", [](L& l) { Trocar(l, 9, 217, Cortar(l, 2, 217, 44) + Cortar(l, 2, 285, 4)); },
         "0386", 9},
        {"empregadores fora de ordem", [](L& l) { Trocar(l, 9, 4, "00000000000191"); }, "0232", 9},
        {"admissão anterior do mesmo trabalhador",
         [](L& l) {
             for (int n : {6, 7})
                 Trocar(l, n, 33, "1000000001601022010");
         },
         "0232", 6},
        {"o mesmo vínculo duas vezes",
         [](L& l) {
             for (int n : {6, 7})
                 Trocar(l, n, 33, "10000000016");
         },
         "0359", 6},
        // identification
        {"PIS com dígito errado",
         [](L& l) {
             for (int n : {3, 4, 5})
                 Trocar(l, n, 33, "10000000017");
         },
         "0109", 3},
        {"admissão que não é data", [](L& l) { Trocar(l, 4, 44, "31022010"); }, "0212", 4},
        {"categoria com letra", [](L& l) { Trocar(l, 11, 52, "0A"); }, "0011", 11},
        {"CNPJ do empregador inválido", [](L& l) { Trocar(l, 2, 17, "7"); }, "0021", 2},
        // header
        {"tipo de remessa", [](L& l) { Trocar(l, 1, 54, "2"); }, "0131", 1},
        {"código de serviço", [](L& l) { Trocar(l, 1, 55, "03"); }, "0246", 1},
        {"FGTS", [](L& l) { Trocar(l, 1, 57, "FGTX"); }, "0247", 1},
        {"identificador zerado", [](L& l) { Trocar(l, 1, 341, std::string(30, '0')); }, "0451", 1},
        {"data de recolhimento vazia", [](L& l) { Trocar(l, 1, 305, "        "); }, "0062", 1},
        {"data de recolhimento inválida", [](L& l) { Trocar(l, 1, 305, "31022026"); }, "0063", 1},
        {"brancos do 00", [](L& l) { Trocar(l, 1, 10, "X"); }, "0009", 1},
        {"sequência do 00", [](L& l) { Trocar(l, 1, 495, "00000A"); }, "0011", 1},
        // employer
        {"zeros do 10", [](L& l) { Trocar(l, 2, 20, "1"); }, "0013", 2},
        {"dígitos dos blocos errados",
         [](L& l) {
             // Reads one digit of the check digits at column 285 and replaces it with the next
             // one, wrapping 9 to 0. The value therefore always differs: 4 becomes 5, and 9
             // becomes 0.
             const char d = Cortar(l, 2, 285, 1)[0];
             Trocar(l, 2, 285, std::string(1, d == '9' ? '0' : static_cast<char>(d + 1)));
         },
         "0009", 2},
        {"brancos do 10", [](L& l) { Trocar(l, 2, 400, "X"); }, "0009", 2},
        {"CNAE com letra", [](L& l) { Trocar(l, 9, 210, "01A1301"); }, "0011", 9},
        {"data de pagamento inválida", [](L& l) { Trocar(l, 9, 269, "20261332"); }, "0212", 9},
        // link
        {"CPF com letra", [](L& l) { Trocar(l, 3, 231, "1000000010X"); }, "0011", 3},
        {"brancos do 40", [](L& l) { Trocar(l, 3, 400, "X"); }, "0009", 3},
        {"pensão sem tipo com valor", [](L& l) { Trocar(l, 3, 216, "000000000010000"); }, "0334", 3},
        {"pensão sem tipo com percentual", [](L& l) { Trocar(l, 10, 211, "01000"); }, "0335", 10},
        {"remuneração com letra", [](L& l) { Trocar(l, 10, 270, "00000000103859X"); }, "0011", 10},
        {"valor do 42 com letra", [](L& l) { Trocar(l, 4, 60, "A"); }, "0011", 4},
        {"brancos do 42", [](L& l) { Trocar(l, 7, 400, "X"); }, "0009", 7},
        {"competência com letra", [](L& l) { Trocar(l, 5, 55, "A"); }, "0011", 5},
        // totals
        {"80 com um zero entre os noves", [](L& l) { Trocar(l, 8, 30, "0"); }, "0009", 8},
        {"80 com um centavo de depósito a mais", [](L& l) { MaisUm(l, 8, 54, 15); }, "0315", 8},
        {"80 com remuneração diferente", [](L& l) { MaisUm(l, 12, 129, 15); }, "0320", 12},
        {"80 com saldo diferente", [](L& l) { MaisUm(l, 8, 144, 15); }, "0321", 8},
        {"80 com um 40 a mais", [](L& l) { MaisUm(l, 8, 159, 6); }, "0322", 8},
        {"80 com um 44 a mais", [](L& l) { MaisUm(l, 8, 171, 6); }, "0324", 8},
        {"80 com registro 50", [](L& l) { MaisUm(l, 8, 189, 6); }, "0327", 8},
        {"90 com JAM diferente", [](L& l) { MaisUm(l, 13, 87, 15); }, "0316", 13},
        {"90 com remuneração diferente", [](L& l) { MaisUm(l, 13, 54, 17); }, "0320", 13},
        {"90 com um 42 a mais", [](L& l) { MaisUm(l, 13, 153, 6); }, "0323", 13},
        {"90 com registro 51", [](L& l) { MaisUm(l, 13, 183, 6); }, "0328", 13},
        {"90 com um nove a menos", [](L& l) { Trocar(l, 13, 3, "8"); }, "0009", 13},
    };
    // Every case starts from a fresh fixture. SCOPED_TRACE puts the case name on any failure.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto linhas = Fixture();
        c.mudar(linhas);
        const auto a = Validar(linhas);
        // Only the presence of the expected finding is required; other findings caused by the same
        // edit are tolerated.
        EXPECT_TRUE(Contem(a, c.codigo, c.linha)) << "esperado " << c.codigo << " na linha " << c.linha << ", achados:\n"
                                                  << Achados(a);
        // Validation stores its findings, so the table is cleared here to keep rows from piling up
        // across cases.
        sessao->ExecutarSQL("DELETE FROM SFGTBG18_INCONSISTENCIA_ARQUIVO");
    }
}

TEST_F(LeitorGuiasTeste, VariantesValidasPassamSemInconsistencia)
{
    using L = std::vector<std::string>;
    struct Caso {
        const char* nome;
        std::function<void(L&)> mudar;
    };
    // These are edits that must still validate with no finding at all.
    const std::vector<Caso> casos = {
        {"o mesmo trabalhador com outra admissão no mesmo empregador",
         [](L& l) {
             for (int n : {6, 7})
                 Trocar(l, n, 33, "1000000001601032011");
             Trocar(l, 6, 137, "01032011"); // the option date follows the admission
         }},
        {"complementos do tipo 1 em duas linhas",
         [](L& l) {
             l.insert(l.begin() + 5, l[4]);
             MaisUm(l, 9, 171, 6);
             MaisUm(l, 14, 159, 6);
         }},
        {"brancos depois dos 500 bytes", [](L& l) { l[3] += "   "; }},
        {"dígitos dos blocos em branco, como o banco devolve", [](L& l) { Trocar(l, 2, 285, "    "); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto linhas = Fixture();
        c.mudar(linhas);
        const auto a = Validar(linhas);
        EXPECT_TRUE(a.empty()) << Achados(a);
    }
}

TEST_F(LeitorGuiasTeste, AchadosVaoParaORegistroDeInconsistenciasComAIdentificacaoDaLinha)
{
    auto linhas = Fixture();
    Trocar(linhas, 3, 231, "1000000010X");
    Validar(linhas);
    auto r = sessao->AbrirConsulta("SELECT * FROM SFGTBG18_INCONSISTENCIA_ARQUIVO");
    // Exactly one row is stored, tagged with the file number 3 that Validar passes.
    ASSERT_EQ(r->RecordCount(), 1);
    EXPECT_EQ(r->FieldByName("NU_ARQUIVO").AsInteger(), 3);
}

TEST_F(LeitorGuiasTeste, RegistrarLinhasGuardaAsGuiasNaTransacaoDoChamador)
{
    const auto linhas = Fixture();
    // The first pass is rolled back and the second committed. The counts below then show that
    // registration writes only through the caller's transaction.
    for (bool confirmar : {false, true}) {
        SCOPED_TRACE(confirmar ? "confirmada" : "desfeita");
        TTransacao t(*sessao);
        TArqGuia leitor(*sessao);
        for (std::size_t i = 0; i < linhas.size(); ++i)
            ASSERT_TRUE(leitor.RegistrarLinha(linhas[i], i)) << "linha " << i + 1;
        if (confirmar)
            t.Confirmar();
        else
            t.Desfazer();
    }
    // Two totalizing guides (one per employer) and three individual guides, all from the committed
    // pass only.
    EXPECT_EQ(Contar("SELECT COUNT(*) AS N FROM SFGTBG08_GUIA_TOTALIZADORA"), 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) AS N FROM SFGTBG09_GUIA_INDIVIDUAL"), 3);

    TGuiaEmpresa g(*sessao);
    g.CodigoBarras = LinhaDigitavel(Cortar(linhas, 2, 217, 44));
    ASSERT_TRUE(g.ConsultarPorCodigo());
    ASSERT_FALSE(g.Vazio());
    EXPECT_EQ(g.IdentificadorArquivo, "202612101530000000000000012345");
    EXPECT_EQ(g.DataRecolhimento, StrToData("10122026", 0));
    EXPECT_EQ(g.Empresa().RazaoSocial, "COMERCIO E SERVICOS 00001 LTDA");
    // Registration leaves the settlement date at zero or below.
    EXPECT_LE(g.DataQuitacao, 0);

    TGuiaTrabalhador t(*sessao);
    t.CodigoBarras = g.CodigoBarras;
    // Results are ordered by NU_PIS_GUIA; the first employer has two worker guides, and the first
    // one belongs to ANA.
    ASSERT_TRUE(t.ConsultarPorGuia(nullptr, "NU_PIS_GUIA"));
    ASSERT_EQ(t.TotalRegistros(), 2);
    EXPECT_EQ(t.Trabalhador().Nome, "ANA SILVA SILVA");
    EXPECT_DOUBLE_EQ(t.Rescisao().VrDepositoAnteriorRescisao, 232.71);
    EXPECT_DOUBLE_EQ(t.Rescisao().VrRemuneracaoRescisao, 2908.91);
    EXPECT_DOUBLE_EQ(t.Rescisao().VrSaldoRescisorio, 5000.00);
    EXPECT_EQ(t.Vinculo().DataMovimentacao, StrToData("30112026", 0));
}

TEST_F(LeitorGuiasTeste, RegistrarLinhaRecusaLinhaCurta)
{
    auto linhas = Fixture();
    TArqGuia leitor(*sessao);
    // A 10 line cut to 300 characters is refused, and nothing is stored.
    EXPECT_FALSE(leitor.RegistrarLinha(linhas[1].substr(0, 300), 1));
    EXPECT_EQ(Contar("SELECT COUNT(*) AS N FROM SFGTBG08_GUIA_TOTALIZADORA"), 0);
}

TEST_F(LeitorGuiasTeste, CancelarInterrompeAValidacao)
{
    TProgressoNulo p;
    // Cancellation is set before validation starts, so Validar returns false and FoiCancelado
    // reports the reason.
    p.cancelado = true;
    TArqGuia leitor(*sessao, &p);
    leitor.Linhas = Fixture();
    EXPECT_FALSE(leitor.Validar());
    EXPECT_TRUE(leitor.FoiCancelado());
}

} // namespace
