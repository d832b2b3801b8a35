/*
 * Checks the three balance reports against a standard register. TRelSaldoEmpresa lists one
 * employer's accounts with their balances. TRelSaldoTrabalhador prints one worker from a
 * DadosSaldoTrabalhador filled by the caller. TRelOcorrenciaSaldo lists, one employer per page,
 * the workers whose account data disagree with the register. SetUp creates three accounts on
 * standard links and then stamps every account with the same QUELD employer code and interest
 * credit date, both of which the reports print. A failing-session wrapper checks that a read error
 * surfaces as ENegocio rather than as an employer without accounts.
 */
#include "reports/RelSaldo.h"

#include "core/DBUtils.h"
#include "kit/BancoTeste.h"
#include "kit/CadastroPadrao.h"
#include "kit/SessaoFalha.h"
#include "ApoioRelatorio.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace drav {
namespace {

using namespace teste;

// Callers escape parentheses and $ but leave most dots bare, where they match any character, so
// "11.444.777" still matches the masked CNPJ.
bool Tem(const std::string& texto, const std::string& padrao) { return std::regex_search(texto, std::regex(padrao)); }

class SaldoTeste : public BancoTeste {
protected:
    // The third account passes balance 0 followed by 3 and 0. The employer listing must leave it
    // out, which is the situation 3 in the first test's name.
    void SetUp() override
    {
        BancoTeste::SetUp();
        cad = CriarCadastroPadrao(*sessao);
        CriarConta(*sessao, cad.a[0], 45678901234, "ANA PAULA SOUZA", 1234567.89);
        CriarConta(*sessao, cad.a[1], 45678901235, "BRUNO LIMA", 10.5);
        CriarConta(*sessao, cad.a[2], 45678901236, "CONTA NAO ACHADA", 0, 3, 0);
        // The UPDATE has no WHERE, so every account gets QUELD employer 987654321 and credit date
        // 2026-12-10. These print zero-filled to 14 digits as 00000987654321 and as 10/12/2026.
        sessao->ExecutarSQL("UPDATE SFGTBG10_CONTA_EMPREGADO_FGTS SET NU_EMPRESA_QUELD = 987654321, "
                            "DT_CREDITO_JUROS = '2026-12-10'");
    }
    CadastroPadrao cad;
};

// Each row holds the account number, the masked PIS, the admission date, the category padded to
// 01, the balance date and the balance. 1234567.89 prints in Brazilian format as 1.234.567,89, and
// 10.5 as 10,50.
TEST_F(SaldoTeste, EmpresaListaCadaContaComSeuSaldoESemASituacao3)
{
    GarantirAplicacao();
    TRelSaldoEmpresa r(*sessao);
    ASSERT_TRUE(r.Preparar(1, kEmpresaA, "CTAEPR.NO_EMPREGADO DESC"));
    const std::string t = TextoPdf(r.Documento(), pasta / "saldo-empresa.pdf");
    EXPECT_TRUE(Tem(t, "INFORMAÇÃO DE SALDO PARA FINS RESCISÓRIOS - IS \\(LEI 8.036/90 - Art. 18\\)")) << t;
    EXPECT_TRUE(Tem(t, "EMPRESA:\\s+11.444.777/0001-61 - ACME INDUSTRIA")) << t;
    EXPECT_TRUE(Tem(t, "CÓDIGO EMPRESA QUELD:\\s+00000987654321")) << t;
    EXPECT_TRUE(Tem(t, "45678901234\\s+120.00000.00-0\\s+02/03/2015\\s+01\\s+10/12/2026\\s+1.234.567,89")) << t;
    EXPECT_TRUE(Tem(t, "10,50")) << t;
    EXPECT_FALSE(Tem(t, "CONTA NAO ACHADA")) << t;
    EXPECT_TRUE(Tem(t, "PAG:\\s+001/001")) << t;
    // The order asked: BRUNO before ANA.
    EXPECT_LT(t.find("BRUNO LIMA"), t.find("ANA PAULA SOUZA"));

    // Employer B has no account in this register, so Preparar returns false. An order clause with
    // a second statement throws std::invalid_argument.
    EXPECT_FALSE(r.Preparar(1, kEmpresaB));
    EXPECT_THROW(r.Preparar(1, kEmpresaA, "1; DELETE FROM SFGTBG10_CONTA_EMPREGADO_FGTS"), std::invalid_argument);
}

// TSessaoFalha wraps the real session and fails reads of the account table. Preparar must then
// throw ENegocio whose text carries the employer's masked CNPJ, and it must leave no pages.
// Returning false would be the empty-employer answer.
TEST_F(SaldoTeste, EmpresaComLeituraDasContasFalhandoEhErroENaoListagemVazia)
{
    GarantirAplicacao();
    TSessaoFalha falha(*sessao);
    falha.FalharLeituras("SFGTBG10_CONTA_EMPREGADO_FGTS");
    TRelSaldoEmpresa r(falha);
    try {
        r.Preparar(1, kEmpresaA);
        // Reached only when Preparar returned without throwing.
        ADD_FAILURE() << "a leitura que falhou passou por empresa sem contas";
    } catch (const ENegocio& e) {
        EXPECT_NE(std::string(e.what()).find("11.444.777/0001-61"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(r.Documento().paginas.empty());
    // The same employer read without failure does have accounts; one without them is still "none".
    EXPECT_TRUE(TRelSaldoEmpresa(*sessao).Preparar(1, kEmpresaA));
    EXPECT_FALSE(TRelSaldoEmpresa(*sessao).Preparar(1, kEmpresaB));
}

// Sixty links and accounts for employer C, with balances 100 to 159, spill past one page. Every
// page must repeat the report title. The second page number is matched against the total, for
// example 002/003 for three pages; the pattern 002/00 plus n fits totals below ten.
TEST_F(SaldoTeste, EmpresaComMuitasContasContinuaNaPaginaSeguinteComOCabecalho)
{
    for (int i = 0; i < 60; ++i) {
        VinculoTeste v;
        v.inscricao = kEmpresaC;
        v.pis = 14000000000 + i;
        v.nome = "TRABALHADOR " + std::to_string(i);
        CriarVinculo(*sessao, v);
        CriarConta(*sessao, v, 50000000000 + i, v.nome, 100 + i);
    }
    GarantirAplicacao();
    TRelSaldoEmpresa r(*sessao);
    ASSERT_TRUE(r.Preparar(1, kEmpresaC));
    ASSERT_GE(r.Documento().paginas.size(), 2u);
    const std::string n = std::to_string(r.Documento().paginas.size());
    const std::string t = TextoPdf(r.Documento(), pasta / "saldo-empresa-longo.pdf");
    EXPECT_TRUE(Tem(t, "PAG:\\s+002/00" + n)) << t;
    for (const auto& p : r.Documento().paginas)
        EXPECT_TRUE(p.Contem("SALDO PARA FINS RESCISÓRIOS"));
}

// Everything printed comes from the struct. The 9-digit CEI inscription is zero-filled to 12
// digits (000123456789) and the QUELD code to 14. Category 1 prints as 01, PIS 12000000000 is
// masked, and 1234.5 prints as R$ 1.234,50.
TEST_F(SaldoTeste, TrabalhadorUmaPaginaComOsDadosDaConta)
{
    GarantirAplicacao();
    DadosSaldoTrabalhador d;
    d.tipoInscricao = 2;
    d.inscricao = "123456789";
    d.razaoSocial = "OBRA DA PRACA";
    d.numeroEmpresaQueld = "987654321";
    d.nome = "ANA PAULA SOUZA";
    d.pis = "12000000000";
    d.numeroEmpregadoQueld = "45678901234";
    d.admissao = "02/03/2015";
    d.categoria = "1";
    d.dataSaldo = "10/12/2026";
    d.saldo = 1234.5;
    TRelSaldoTrabalhador r(*sessao);
    r.Preparar(d);
    ASSERT_EQ(r.Documento().paginas.size(), 1u);
    const std::string t = TextoPdf(r.Documento(), pasta / "saldo-trabalhador.pdf");
    EXPECT_TRUE(Tem(t, "INFORMAÇÃO DE SALDO RECISÓRIO")) << t;
    EXPECT_TRUE(Tem(t, "INSCRIÇÃO\\s+000123456789")) << t;
    EXPECT_TRUE(Tem(t, "CÓDIGO EMPRESA QUELD\\s+00000987654321")) << t;
    EXPECT_TRUE(Tem(t, "PIS/PASEP\\s+120.00000.00-0")) << t;
    EXPECT_TRUE(Tem(t, "CATEGORIA\\s+01")) << t;
    EXPECT_TRUE(Tem(t, "SALDO PARA FINS RESCISÓRIOS\\s+R\\$ 1.234,50")) << t;
    EXPECT_TRUE(Tem(t, "PAG:\\s+001/001")) << t;
}

TEST_F(SaldoTeste, OcorrenciasUmaEmpresaPorPaginaSoOsTrabalhadoresComOcorrencia)
{
    // Bruno: another name at the bank and a blocked-balance account; Ana: the same name in other
    // letter case (no occurrence); Carla's link is closed, so her lost account is not listed.
    sessao->ExecutarSQL("UPDATE SFGTBG10_CONTA_EMPREGADO_FGTS SET NO_EMPREGADO = 'BRUNO DE LIMA', "
                        "NU_SITUACAO_CONTA_EMPREGADO = 2 WHERE NU_EMPREGADO_QUELD = 45678901235");
    // A second account for ANA under the same name in mixed case, which must raise no name
    // occurrence.
    CriarConta(*sessao, cad.a[0], 45678901299, "Ana Paula Souza", 5);
    // An employer the bank does not know, without any worker occurrence.
    VinculoTeste v;
    v.inscricao = kEmpresaC;
    v.pis = 14000000001;
    v.nome = "GERALDO NUNES";
    CriarVinculo(*sessao, v);
    // GERALDO's account is made so it raises no worker occurrence. He is absent from the text
    // while his employer, unknown to the bank, still gets page 2.
    CriarConta(*sessao, v, 60000000001, "GERALDO NUNES", 10, 0, 1, CodificarData(2026, 12, 10), 1);

    GarantirAplicacao();
    TRelOcorrenciaSaldo r(*sessao);
    ASSERT_TRUE(r.Preparar());
    // Two pages: employer A with BRUNO's row and codes 0233 and 0236, and employer C with only the
    // employer occurrence line.
    ASSERT_EQ(r.Documento().paginas.size(), 2u);
    const std::string t = TextoPdf(r.Documento(), pasta / "ocorrencias-saldo.pdf");
    EXPECT_TRUE(Tem(t, "RELATÓRIO OCORRÊNCIAS ARQUIVO SALDO RESCISÓRIO")) << t;
    EXPECT_TRUE(Tem(t, "RESPONSÁVEL:\\s+11.222.333/0001-81 - ESCRITORIO CONTABIL")) << t;
    EXPECT_TRUE(Tem(t, "EMPRESA:\\s+11.444.777/0001-61 - ACME INDUSTRIA")) << t;
    EXPECT_TRUE(Tem(t, "120.00000.00-1\\s+BRUNO DE LIMA\\s+45678901235")) << t;
    EXPECT_TRUE(Tem(t, "0233 - Nome do trabalhador")) << t;
    EXPECT_TRUE(Tem(t, "0236 - Conta vinculada do trabalhador sem saldo")) << t;
    EXPECT_TRUE(Tem(t, "OCORRENCIA: Empregador não localizado no cadastro do FGTS")) << t;
    EXPECT_FALSE(Tem(t, "ANA PAULA|Ana Paula|GERALDO|CONTA NAO ACHADA")) << t;
    EXPECT_TRUE(Tem(t, "PAG:\\s+002/002")) << t;
    // The employer without worker occurrences has no worker column titles.
    EXPECT_FALSE(r.Documento().paginas[1].Contem("PIS/PASEP"));
    EXPECT_TRUE(r.Documento().paginas[0].Contem("PIS/PASEP"));
    // Every title and value is read whole, with nothing cut or printed over its neighbour.
    EXPECT_TRUE(Tem(t, "PIS/PASEP\\s+NOME\\s+CÓDIGO DO TRABALHADOR NA QUELD\\n")) << t;
    for (const auto& p : r.Documento().paginas) {
        EXPECT_EQ(TextosCortados(p), std::vector<std::string>{});
        EXPECT_EQ(TextosSobrepostos(p), std::vector<std::string>{});
    }

    // Preparar also takes a single link key built from employer A, a worker's PIS and admission.
    // BRUNO's link has occurrences and gives one page; ANA's has none, so Preparar returns false.
    ChaveVinculoRelatorio bruno{1, kEmpresaA, cad.a[1].pis, 1, cad.a[1].admissao};
    ASSERT_TRUE(r.Preparar(bruno));
    EXPECT_EQ(r.Documento().paginas.size(), 1u);
    ChaveVinculoRelatorio ana{1, kEmpresaA, cad.a[0].pis, 1, cad.a[0].admissao};
    EXPECT_FALSE(r.Preparar(ana));
}

} // namespace
} // namespace drav
