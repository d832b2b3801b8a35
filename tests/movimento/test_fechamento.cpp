// The closing as both faces run it: the checks before the job, the question, the job and the tree
// read back afterwards.
#include "movimento/Fechamento.h"

#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "files/envelope/Selo.h"
#include "kit/MovimentoTeste.h"
#include "kit/SessaoFalha.h"
#include "movimento/Arvore.h"
#include "movimento/Participacao.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace drav {
namespace {

namespace fs = std::filesystem;
using namespace teste;

// The fixture keeps the envelope path inside the test folder and records whether the last closing
// was interrupted.
class Fechamento : public MovimentoTeste {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MovimentoTeste::SetUp());
        envelope = pasta / "GuiaDRAV.KVD";
    }
    void Carregar() { MovimentoTeste::Carregar(true); }
    // Runs the closing with a progress object that reports nothing, and copies the interruption
    // flag into the fixture so tests can check it after the call.
    TResultadoFechamento Fechar()
    {
        TProgressoNulo progresso;
        bool interrompido = false;
        TResultadoFechamento r = drav::Fechar(*arvore, *part, *mensagens, envelope, progresso, interrompido);
        this->interrompido = interrompido;
        return r;
    }
    fs::path envelope;
    bool interrompido = false;
};

TEST_F(Fechamento, FechaOsVinculosMarcadosERetiraAAbertura)
{
    Carregar();
    // The single queued answer is mrYes to the confirmation question, which is message 990404, the
    // first text shown.
    apresentador.respostas = {mrYes};
    const TResultadoFechamento r = Fechar();
    ASSERT_TRUE(r.Sucesso) << r.Codigo << " " << r.Erro;
    EXPECT_FALSE(interrompido);
    EXPECT_EQ(apresentador.Textos().front(), mensagens->Texto("990404"));
    // One link and one employer are closed: a[1] is the only marked link.
    EXPECT_EQ(r.Vinculos, 1);
    EXPECT_EQ(r.Empresas, 1);
    EXPECT_TRUE(fs::exists(envelope));
    EXPECT_EQ(r.Envelope, envelope);
    // The tree was read back: the link closed, the employer's picture follows, no collection.
    EXPECT_EQ(arvore->Registro(Vinculo(cadastro.a[1])).Estado, 2);
    EXPECT_EQ(arvore->Registro(Vinculo(cadastro.a[0])).Estado, 0);
    EXPECT_EQ(arvore->DataPagamento(), NullDate);
    EXPECT_EQ(pagamento, NullDate);
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG01_ABERTURA_RECOLHIMENTO"), 0);
}

TEST_F(Fechamento, ParaAntesDoTrabalhoSemNadaGravar)
{
    // Each case prepares the database, queues an answer, and names the last message expected plus
    // the state a[1] must end in.
    struct Caso {
        const char* nome;
        std::function<void(TDBUtils&, const CadastroPadrao&)> preparar;
        int resposta;
        std::string mensagem; // the last message shown
        int estado;           // of the marked link afterwards
    };
    const std::vector<Caso> casos = {
        {"nada marcado",
         [](TDBUtils& s, const CadastroPadrao&) {
             s.ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0 "
                                   "WHERE IC_ESTADO_MOVIMENTO = 1");
         },
         mrYes, "FE0108", 0},
        {"um vínculo que não passa na validação é desmarcado",
         [](TDBUtils& s, const CadastroPadrao& c) {
             s.ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET DT_MOVIMENTACAO_VINCULO = '2027-03-01' WHERE " +
                           ChaveSql(c.a[1]));
         },
         mrYes, "FE0368", 0},
        {"o usuário não confirma", [](TDBUtils&, const CadastroPadrao&) {}, mrNo, "990404", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // TearDown followed by SetUp gives every case a fresh database and tree.
        TearDown();
        SetUp();
        c.preparar(*sessao, cadastro);
        Carregar();
        apresentador.respostas = {c.resposta};
        const TResultadoFechamento r = Fechar();
        EXPECT_FALSE(r.Sucesso);
        // Every case here counts as interrupted, unlike a failure inside the job itself.
        EXPECT_TRUE(interrompido);
        ASSERT_FALSE(apresentador.mostrados.empty());
        EXPECT_EQ(apresentador.Textos().back(), mensagens->Texto(c.mensagem));
        // The state is checked in both the database and the tree. The validation case unmarks a[1]
        // to 0, while the other two cases leave it as they found it.
        EXPECT_EQ(EstadoGravado(*sessao, cadastro.a[1]), c.estado);
        EXPECT_EQ(arvore->Registro(Vinculo(cadastro.a[1])).Estado, c.estado);
        // None of these cases writes a file row, removes the opening row or creates the envelope.
        EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG13_ARQUIVO"), 0);
        EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG01_ABERTURA_RECOLHIMENTO"), 1);
        EXPECT_FALSE(fs::exists(envelope));
    }
}

TEST_F(Fechamento, FalhaNoTrabalhoDeixaOsVinculosMarcados)
{
    // A loader that returns an empty pointer leaves the closing without its seal library. The job
    // then fails with code 0489 after the user has confirmed, so it is not reported as
    // interrupted.
    DefinirCarregadorBibliotecaSelo([] { return std::shared_ptr<IBibliotecaSelo>(); });
    Carregar();
    apresentador.respostas = {mrYes};
    const TResultadoFechamento r = Fechar();
    EXPECT_FALSE(r.Sucesso);
    EXPECT_FALSE(interrompido);
    EXPECT_EQ(r.Codigo, "0489");
    // Clears the custom loader before the remaining checks.
    DefinirCarregadorBibliotecaSelo({});
    // The failed job leaves a[1] marked and keeps the payment date in the tree.
    EXPECT_EQ(arvore->Registro(Vinculo(cadastro.a[1])).Estado, 1);
    EXPECT_EQ(arvore->DataPagamento(), DataPagamentoTeste());
    EXPECT_FALSE(fs::exists(envelope));
}

// The revalidation is one unit: when the database gives way while failed links are being unmarked,
// every link stays marked (in the database and in the tree), the findings recorded so far stay in
// the register, and the failure is reported.
TEST_F(Fechamento, FalhaNaRevalidacaoNaoDesmarcaNenhumVinculo)
{
    // Marks both links and gives them a movement date that fails validation, so revalidation has
    // two links to unmark.
    for (const VinculoTeste* v : {&cadastro.a[0], &cadastro.a[1]})
        sessao->ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1, "
                            "DT_MOVIMENTACAO_VINCULO = '2027-03-01' WHERE " + ChaveSql(*v));
    TSessaoFalha falha(*sessao);
    // Only the second unmarking statement fails, so the first has already run when the failure
    // hits.
    falha.FalharEm("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0", 2);
    // The tree, messages and participation are all built on the failing session, so every query
    // the closing makes passes through it.
    TArvore arvoreFalha(falha, pagamento);
    ASSERT_TRUE(arvoreFalha.RecarregarArvore());
    TMensagens mensagensFalha(&falha, apresentador);
    TParticipacao partFalha(arvoreFalha, mensagensFalha);
    partFalha.UsarModulosInstalados(edital);
    TProgressoNulo progresso;
    bool parou = false;
    // This database failure comes out as a thrown EBancoDados rather than as a failed result.
    EXPECT_THROW(drav::Fechar(arvoreFalha, partFalha, mensagensFalha, envelope, progresso, parou), EBancoDados);
    // Confirms that the injected failure actually happened.
    ASSERT_TRUE(falha.Falhou());
    for (const VinculoTeste* v : {&cadastro.a[0], &cadastro.a[1]}) {
        // Both links are still at 1 in the database and in the tree: the first unmarking was
        // undone too.
        EXPECT_EQ(EstadoGravado(*sessao, *v), 1);
        EXPECT_EQ(arvoreFalha.Registro(arvoreFalha.LocalizarVinculo(v->tipo, v->categoria, NoVinculo, v->admissao,
                                                                    v->pis, v->inscricao))
                      .Estado,
                  1);
    }
    // Both recorded inconsistency rows survive the rollback of the unmarking.
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG18_INCONSISTENCIA_ARQUIVO"), 2);
    EXPECT_FALSE(fs::exists(envelope));
}

} // namespace
} // namespace drav
