// The simulation as both faces run it: which links it takes, what it tells, and that it stores
// nothing but the closing inconsistencies and the unmarking of failed links.
#include "movimento/Simulacao.h"

#include "core/DBUtils.h"
#include "kit/MovimentoTeste.h"
#include "movimento/Arvore.h"
#include "movimento/Participacao.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace drav {
namespace {

using namespace teste;

// The fixture adds a marked link for a second employer, so each scope has something to leave out
// or include.
class Simulacao : public MovimentoTeste {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MovimentoTeste::SetUp());
        // A second employer with a marked link, so that the scopes have something to leave out.
        c.inscricao = kEmpresaC;
        c.pis = 14000000000;
        c.estado = 1;
        c.nome = "GABRIEL NUNES";
        // 3100 is above BRUNO's 2500, and a later check relies on that ordering.
        c.remuneracao = 3100;
        CriarVinculo(*sessao, c);
    }
    void Carregar()
    {
        ASSERT_NO_FATAL_FAILURE(MovimentoTeste::Carregar(true));
        // A new simulation is built on every load because it holds the tree, participation and
        // messages that Carregar rebuilds.
        simulacao = std::make_unique<TSimulacao>(*arvore, *part, *mensagens);
    }
    bool Simular(int escopo, const VinculoTeste& v)
    {
        // Passes on the key fields of the target link. Which of them matter depends on the scope.
        return simulacao->Simular(escopo, v.tipo, v.admissao, v.categoria, v.pis, v.inscricao);
    }
    int64_t Inconsistencias(int codigo)
    {
        // Counts inconsistencies recorded under file number 3 for one message code.
        return ContarLinhas(*sessao, "SFGTBG18_INCONSISTENCIA_ARQUIVO",
                            "NU_ARQUIVO = 3 AND NU_MENSAGEM = " + std::to_string(codigo));
    }
    // What a simulation must never write: files, guides, sending rows, calculated amounts.
    std::string Gravado()
    {
        // Builds a snapshot of row counts. Comparing it before and after a simulation shows
        // whether anything was written.
        std::string r;
        for (const char* t : {"SFGTBG13_ARQUIVO", "SFGTBG08_GUIA_TOTALIZADORA", "SFGTBG09_GUIA_INDIVIDUAL",
                              "SFGTBG16_ENVIO_EMPREGADO", "SFGTBG01_ABERTURA_RECOLHIMENTO"})
            r += std::string(t) + "=" + std::to_string(ContarLinhas(*sessao, t)) + " ";
        // A rescission row counts as calculated once its due date or deposit fine has been filled
        // in.
        r += "calculados=" + std::to_string(ContarLinhas(*sessao, "SFGTBG06_INFORMACAO_RESCISAO",
                                                         "DT_DEVIDA_RESCISAO IS NOT NULL OR "
                                                         "VR_DEPOSITO_MULTA_RESCISORIA IS NOT NULL"));
        return r;
    }

    VinculoTeste c;
    std::unique_ptr<TSimulacao> simulacao;
};

TEST_F(Simulacao, CalculaOsMarcadosPorEmpregadorSemNadaGravar)
{
    Carregar();
    const std::string antes = Gravado();
    // On failure, prints the first message shown to help diagnose why.
    ASSERT_TRUE(simulacao->Simular(SimularTodos)) << (apresentador.mostrados.empty() ? "" : apresentador.Textos()[0]);
    EXPECT_TRUE(apresentador.mostrados.empty());
    const TResultadoSimulacao& r = simulacao->Resultado();
    EXPECT_EQ(r.DataPagamento, DataPagamentoTeste());
    // The result has employers A then C, with one link each.
    ASSERT_EQ(r.Empresas.size(), 2u);
    ASSERT_EQ(r.Vinculos.size(), 2u);
    EXPECT_EQ(r.Empresas[0].Inscricao, kEmpresaA);
    EXPECT_EQ(r.Empresas[0].RazaoSocial, "ACME INDUSTRIA");
    EXPECT_EQ(r.Empresas[1].Inscricao, kEmpresaC);
    EXPECT_EQ(r.Vinculos[0].Pis, cadastro.a[1].pis);
    EXPECT_EQ(r.Vinculos[0].NomeTrabalhador, "BRUNO LIMA");
    EXPECT_EQ(r.Vinculos[0].Remuneracao406, 2500);
    EXPECT_EQ(r.Vinculos[1].Remuneracao407, 3100);
    // Each employer has exactly one link, so employer i's total must equal link i's total, and
    // that must equal the sum of its parcels (to within 0.001).
    for (std::size_t i = 0; i < 2; ++i) {
        const TVinculoSimulado& v = r.Vinculos[i];
        double parcelas = 0;
        for (const TParcela& p : v.Parcelas)
            parcelas += p.Total();
        EXPECT_GT(v.ValorTotal, 0);
        EXPECT_NEAR(v.ValorTotal, parcelas, 0.001);
        EXPECT_NEAR(r.Empresas[i].Total, v.ValorTotal, 0.001);
        EXPECT_NEAR(r.Empresas[i].Valores.Total(), v.ValorTotal, 0.001);
    }
    // The higher remuneration collects more.
    EXPECT_GT(r.Vinculos[1].ValorTotal, r.Vinculos[0].ValorTotal);

    // The row counts are unchanged and both links are still marked.
    EXPECT_EQ(Gravado(), antes);
    EXPECT_EQ(EstadoGravado(*sessao, cadastro.a[1]), 1);
    EXPECT_EQ(EstadoGravado(*sessao, c), 1);
}

TEST_F(Simulacao, UmEmpregadorOuUmVinculo)
{
    Carregar();
    // Only the inscription is set. For the employer scope, the other key fields keep their
    // defaults.
    VinculoTeste empresaA;
    empresaA.inscricao = kEmpresaA;
    ASSERT_TRUE(Simular(SimularEmpresa, empresaA));
    ASSERT_EQ(simulacao->Resultado().Empresas.size(), 1u);
    EXPECT_EQ(simulacao->Resultado().Empresas[0].Inscricao, kEmpresaA);
    ASSERT_EQ(simulacao->Resultado().Vinculos.size(), 1u);
    EXPECT_EQ(simulacao->Resultado().Vinculos[0].Pis, cadastro.a[1].pis);

    // A second call replaces the result: it now holds just C's link and employer C.
    ASSERT_TRUE(Simular(SimularVinculo, c));
    ASSERT_EQ(simulacao->Resultado().Vinculos.size(), 1u);
    EXPECT_EQ(simulacao->Resultado().Vinculos[0].Pis, c.pis);
    EXPECT_EQ(simulacao->Resultado().Empresas[0].Inscricao, kEmpresaC);
    EXPECT_TRUE(apresentador.mostrados.empty());
}

TEST_F(Simulacao, RecusasDizemPorQueEDesmarcamSoOQueFalhou)
{
    // Each case names the scope and target, the expected single message, a1's final state, an
    // optional inconsistency code to look for, and the state C's link must keep.
    struct Caso {
        const char* nome;
        std::function<void(TDBUtils&, const CadastroPadrao&)> preparar;
        int escopo;
        std::function<VinculoTeste(const CadastroPadrao&)> alvo;
        std::string mensagem;
        int estadoA1;              // the marked link of employer A afterwards
        int inconsistencia = 0;    // a closing inconsistency recorded for it
        int estadoC = 1;           // the other employer's link: never touched by a failure of this one
    };
    // Targets the marked link a[1].
    const auto a1 = [](const CadastroPadrao& k) { return k.a[1]; };
    const std::vector<Caso> casos = {
        {"nada marcado",
         [](TDBUtils& s, const CadastroPadrao&) {
             // Unmarks every link, C's included, which is why this case expects C to end at 0.
             s.ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0 "
                           "WHERE IC_ESTADO_MOVIMENTO = 1");
         },
         SimularTodos, a1, "FE0108", 0, 0, 0},
        {"empregador sem vínculo marcado", [](TDBUtils&, const CadastroPadrao&) {}, SimularEmpresa,
         [](const CadastroPadrao& k) { return k.b[0]; }, "FE0108", 1},
        {"vínculo não marcado", [](TDBUtils&, const CadastroPadrao&) {}, SimularVinculo,
         [](const CadastroPadrao& k) { return k.a[0]; }, "FE0108", 1},
        {"vínculo que não passa na validação",
         [](TDBUtils& s, const CadastroPadrao& k) {
             // The movement date fails validation, so a[1] is unmarked to 0 and inconsistency 223
             // is recorded.
             s.ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET DT_MOVIMENTACAO_VINCULO = '2027-03-01' WHERE " +
                           ChaveSql(k.a[1]));
         },
         SimularTodos, a1, "FE0368", 0, 223},
        {"saldo abaixo do mínimo da categoria",
         [](TDBUtils& s, const CadastroPadrao& k) {
             // Sets a balance of 10 for a[1] against a category-1 minimum of 50, which gives
             // inconsistency 449 and unmarks the link.
             s.ExecutarSQL("UPDATE SFGTBG06_INFORMACAO_RESCISAO SET VR_SALDO_RESCISORIO = 10, "
                           "IC_ORIGEM_SALDO_RESCISORIO = 'E' WHERE " + ChaveSql(k.a[1]));
             s.ExecutarSQL("UPDATE SFGTBT14_ALIQUOTA_CALCULO_DPSTO SET VR_SALDO_RESCISORIO_MINIMO = 50 "
                           "WHERE NU_CATEGORIA = 1");
         },
         SimularVinculo, a1, "FE0368", 0, 449},
        {"cálculo sem índice",
         [](TDBUtils& s, const CadastroPadrao& k) {
             // With a balance of 500 of origin 'C', the calculation fails (FE0372, inconsistency
             // 372) but the link stays marked at 1.
             s.ExecutarSQL("UPDATE SFGTBG06_INFORMACAO_RESCISAO SET VR_SALDO_RESCISORIO = 500, "
                           "IC_ORIGEM_SALDO_RESCISORIO = 'C' WHERE " + ChaveSql(k.a[1]));
         },
         SimularTodos, a1, "FE0372", 1, 372},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Rebuilding the fixture per case also recreates C. Clearing the shown messages makes the
        // size check count only this case.
        TearDown();
        SetUp();
        apresentador.mostrados.clear();
        k.preparar(*sessao, cadastro);
        Carregar();
        const std::string antes = Gravado();
        EXPECT_FALSE(Simular(k.escopo, k.alvo(cadastro)));
        ASSERT_EQ(apresentador.mostrados.size(), 1u);
        // The FE0372 text is filled in with arguments taken from the result. The other messages
        // carry no arguments.
        const std::string esperado =
            k.mensagem == "FE0372" ? mensagens->Texto(k.mensagem, simulacao->Resultado().Argumentos)
                                   : mensagens->Texto(k.mensagem);
        EXPECT_EQ(apresentador.Textos()[0], esperado);
        EXPECT_EQ(simulacao->Resultado().Codigo, k.mensagem);
        EXPECT_TRUE(simulacao->Resultado().Vinculos.empty());
        EXPECT_EQ(EstadoGravado(*sessao, cadastro.a[1]), k.estadoA1);
        EXPECT_EQ(arvore->Registro(Vinculo(cadastro.a[1])).Estado, k.estadoA1);
        // A zero code means the case records no inconsistency worth checking.
        if (k.inconsistencia) {
            EXPECT_GE(Inconsistencias(k.inconsistencia), 1);
        }
        // C's link stays at 1 in every case except the first, whose preparation unmarked it
        // directly.
        EXPECT_EQ(EstadoGravado(*sessao, c), k.estadoC);
        EXPECT_EQ(Gravado(), antes);
    }
}

// Without a payment date there is nothing to calculate: one message, not one per marked link.
TEST_F(Simulacao, SemDataDePagamentoAvisaUmaVez)
{
    // Deleting the opening row leaves no payment date to calculate with.
    sessao->ExecutarSQL("DELETE FROM SFGTBG01_ABERTURA_RECOLHIMENTO");
    Carregar();
    // Both links are marked, so getting exactly one message shows it is not repeated per link.
    ASSERT_EQ(arvore->ContarPorEstado({1}, false), 2);
    EXPECT_FALSE(simulacao->Simular(SimularTodos));
    ASSERT_EQ(apresentador.mostrados.size(), 1u);
    EXPECT_EQ(apresentador.Textos()[0], mensagens->Texto("FE0062"));
    EXPECT_EQ(EstadoGravado(*sessao, cadastro.a[1]), 1);
    EXPECT_EQ(EstadoGravado(*sessao, c), 1);
}

// Links unmarked by another desk after this tree was read leave nothing to simulate.
TEST_F(Simulacao, NenhumVinculoSelecionado)
{
    Carregar();
    // The links are unmarked after the tree was loaded. The tree still sees them as marked, and
    // the message is FE0238 rather than FE0108.
    sessao->ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0 WHERE IC_ESTADO_MOVIMENTO = 1");
    EXPECT_FALSE(simulacao->Simular(SimularTodos));
    ASSERT_EQ(apresentador.mostrados.size(), 1u);
    EXPECT_EQ(apresentador.Textos()[0], mensagens->Texto("FE0238"));
}

// A link's details, calculated afresh, are the simulation's numbers.
TEST_F(Simulacao, DetalhesDoVinculoSaoOsDaSimulacao)
{
    Carregar();
    ASSERT_TRUE(Simular(SimularVinculo, cadastro.a[1]));
    const TVinculoSimulado& v = simulacao->Resultado().Vinculos[0];
    // Calculates the details straight from the database with the same payment date and the key
    // fields the simulation reported.
    const TDetalheVinculo d =
        DetalharVinculo(*sessao, DataPagamentoTeste(), v.TipoInscricao, v.Inscricao, v.Pis, v.Categoria, v.Admissao);
    ASSERT_TRUE(d.Calculado);
    EXPECT_EQ(d.ValorTotal, v.ValorTotal);
    EXPECT_EQ(d.NomeTrabalhador, "BRUNO LIMA");
    EXPECT_EQ(d.RazaoSocial, "ACME INDUSTRIA");
    EXPECT_EQ(d.CodigoMovimentacao, "I1");
    double trabalhador = 0;
    // Compares the due dates of the first four parcels, and adds up deposit plus JAM across them
    // as the worker's share.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(d.Parcelas[i].DataDevida, v.Parcelas[i].DataDevida);
        trabalhador += d.Parcelas[i].ValorDeposito + d.Parcelas[i].ValorJAM;
    }
    EXPECT_NEAR(d.TotalTrabalhador(), trabalhador, 0.001);

    // Uses the same 'C'-origin balance as the FE0372 case, so the detail calculation fails with
    // 372, shown as the six-digit "000372".
    sessao->ExecutarSQL("UPDATE SFGTBG06_INFORMACAO_RESCISAO SET VR_SALDO_RESCISORIO = 500, "
                        "IC_ORIGEM_SALDO_RESCISORIO = 'C' WHERE " + ChaveSql(cadastro.a[1]));
    const TDetalheVinculo falha =
        DetalharVinculo(*sessao, DataPagamentoTeste(), v.TipoInscricao, v.Inscricao, v.Pis, v.Categoria, v.Admissao);
    EXPECT_FALSE(falha.Calculado);
    EXPECT_EQ(falha.CodigoErro, 372);
    EXPECT_EQ(CodigoErroDetalhe(falha.CodigoErro), "000372");
}

} // namespace
} // namespace drav
