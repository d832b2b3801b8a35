// The simulation's windows: the employers and their links with amounts and dates that sort as
// numbers and dates, the details walked with "&Anterior" and "&Próximo", and the commands of the
// main window that open them.
#include "core/Formatacao.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "core/TratadorErros.h"
#include "kit/BancoTeste.h"
#include "kit/CadastroPadrao.h"
#include "kit/CapturaTeste.h"
#include "kit/GradesTeste.h"
#include "movimento/Arvore.h"
#include "movimento/Participacao.h"
#include "movimento/Simulacao.h"
#include "ui/principal/TfrmAbreMovimento.h"
#include "ui/principal/TfrmPrincipal.h"
#include "ui/simulacao/TfrmDetalhesRecolEmp.h"
#include "ui/simulacao/TfrmSimulaMovimento.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <memory>

namespace drav {
namespace {

using namespace teste;

// Each test simulates over the standard registry plus the links added in SetUp. ap is an
// ApresentadorRoteiro whose mostrados the tests read for errors.
class JanelaSimulacao : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        cadastro = CriarCadastroPadrao(*sessao);
        // Employer A: three marked links whose amounts and admissions sort differently as text
        // ("12.xxx" < "2.xxx" < "9xx"; "01/06/2020" < "02/03/2015" < "15/01/2012").
        struct Novo {
            int64_t pis;
            const char* nome;
            double remuneracao;
            TDateTime admissao;
        };
        // The amounts 14000 and 700 differ in digit count, and the admissions' day-first text
        // orders differently from their years. Sorting as text and sorting as numbers or dates
        // therefore give different orders.
        const Novo novos[] = {{15000000001, "HELENA PRADO", 14000, CodificarData(2020, 6, 1)},
                              {15000000002, "IGOR TAVARES", 700, CodificarData(2012, 1, 15)}};
        for (const Novo& n : novos) {
            VinculoTeste v;
            v.pis = n.pis;
            v.nome = n.nome;
            v.remuneracao = n.remuneracao;
            v.admissao = n.admissao;
            v.estado = 1;
            CriarVinculo(*sessao, v);
        }
        // Employer C: one small link, so that its total sorts before A's only as a number.
        VinculoTeste c;
        c.inscricao = kEmpresaC;
        c.pis = 14000000000;
        c.estado = 1;
        c.nome = "GABRIEL NUNES";
        c.remuneracao = 600;
        CriarVinculo(*sessao, c);
        // The collection is opened only after all the links exist.
        AbrirColeta(*sessao);
    }
    TResultadoSimulacao Simular()
    {
        // Runs a full simulation on a fresh tree over the test database with a null payment date.
        // The checks use EXPECT rather than ASSERT because the function returns a value.
        TDateTime pagamento = NullDate;
        TArvore arvore(*sessao, pagamento);
        EXPECT_TRUE(arvore.RecarregarArvore());
        TMensagens m(sessao.get(), ap);
        TParticipacao part(arvore, m);
        TSimulacao s(arvore, part, m);
        EXPECT_TRUE(s.Simular(SimularTodos));
        return s.Resultado();
    }
    static void Ordenar(QTreeWidget* g, int coluna)
    {
        // Clicks 5 pixels into the column's header section, at half the header's height. In a
        // sorting QTreeWidget a first click sorts that column and a second click on the same
        // column reverses it, which the value checks below rely on.
        QTest::mouseClick(g->header()->viewport(), Qt::LeftButton, {},
                          QPoint(g->header()->sectionViewportPosition(coluna) + 5, g->header()->height() / 2));
    }

    CadastroPadrao cadastro;
    ApresentadorRoteiro ap;
};

TEST_F(JanelaSimulacao, EmpresasETrabalhadoresOrdenadosComoNumerosEDatas)
{
    TMensagens m(sessao.get(), ap);
    // The window receives the result of Simular already computed. The employer page is current,
    // and Detalhes stays hidden until links are shown.
    TfrmSimulaMovimento janela(*sessao, m, Simular());
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    EXPECT_EQ(janela.windowTitle(), QString::fromUtf8("Simulação de Cálculo DRAV"));
    EXPECT_EQ(janela.pgcSimulacao()->currentIndex(), 0);
    EXPECT_FALSE(janela.btnDetalhes()->isVisible());

    QTreeWidget* empresas = janela.grdEmpresa();
    ASSERT_EQ(empresas->topLevelItemCount(), 2);
    EXPECT_EQ(teste::Coluna(empresas, TfrmSimulaMovimento::ColInscricao),
              QStringList({"11.444.777/0001-61", "60.746.948/0001-12"}));
    EXPECT_EQ(teste::Coluna(empresas, TfrmSimulaMovimento::ColDataPrevista), QStringList({"14/12/2026", "14/12/2026"}));
    Capturar(janela, "sim_empresa");
    // Sorted by amount to pay, CASA DAS PECAS (employer C, one link of 600) comes before ACME.
    // That order holds only if the column sorts as numbers.
    Ordenar(empresas, TfrmSimulaMovimento::ColValorRecolher);
    EXPECT_EQ(teste::Coluna(empresas, TfrmSimulaMovimento::ColRazaoSocial), QStringList({"CASA DAS PECAS", "ACME INDUSTRIA"}));

    // Double-click on ACME: its links on the other page.
    QTreeWidgetItem* acme = empresas->topLevelItem(1);
    // After that sort ACME is item 1. A click first selects the row, then the double click on the
    // same point opens its links on page 1.
    empresas->setCurrentItem(acme);
    const QRect r = empresas->visualItemRect(acme);
    QTest::mouseClick(empresas->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(empresas->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(janela.pgcSimulacao()->currentIndex(), 1);
    EXPECT_TRUE(janela.btnDetalhes()->isVisible());
    EXPECT_EQ(janela.edtInscricao()->text(), "11.444.777/0001-61");
    EXPECT_EQ(janela.edtRazaoSocial()->text(), "ACME INDUSTRIA");
    QTreeWidget* trabalhadores = janela.grdTrabalhador();
    ASSERT_EQ(trabalhadores->topLevelItemCount(), 3);
    EXPECT_EQ(janela.PosicaoSelecionada(), 0);

    // Reads the totals in the order the grid now lists them, through VinculosListados rather than
    // the formatted text.
    const auto valores = [&] {
        std::vector<double> v;
        for (const TVinculoSimulado& l : janela.VinculosListados())
            v.push_back(l.ValorTotal);
        return v;
    };
    // First click sorts ascending, so IGOR TAVARES (700) leads. The second click reverses the
    // order and HELENA PRADO (14000) leads.
    Ordenar(trabalhadores, TfrmSimulaMovimento::ColValor);
    const std::vector<double> crescente = valores();
    EXPECT_TRUE(std::is_sorted(crescente.begin(), crescente.end())) << teste::Coluna(trabalhadores, 3).join(" ").toStdString();
    EXPECT_EQ(teste::Coluna(trabalhadores, TfrmSimulaMovimento::ColNome).first(), "IGOR TAVARES");
    Ordenar(trabalhadores, TfrmSimulaMovimento::ColValor);
    EXPECT_EQ(teste::Coluna(trabalhadores, TfrmSimulaMovimento::ColNome).first(), "HELENA PRADO");
    // Sorted by admission as dates: 2012, 2015, 2020. As text, 01/06/2020 would come first.
    Ordenar(trabalhadores, TfrmSimulaMovimento::ColAdmissao);
    EXPECT_EQ(teste::Coluna(trabalhadores, TfrmSimulaMovimento::ColAdmissao),
              QStringList({"15/01/2012", "02/03/2015", "01/06/2020"}));
    Capturar(janela, "sim_trabalhador");

    // The other employer keeps the chosen order and shows only its own link.
    janela.pgcSimulacao()->setCurrentIndex(0);
    // Item 0 is CASA DAS PECAS after the amount sort, so page 1 then lists only its link.
    empresas->setCurrentItem(empresas->topLevelItem(0));
    janela.pgcSimulacao()->setCurrentIndex(1);
    EXPECT_EQ(teste::Coluna(trabalhadores, TfrmSimulaMovimento::ColNome), QStringList({"GABRIEL NUNES"}));
}

TEST_F(JanelaSimulacao, DetalhesAndamComAnteriorEProximo)
{
    TMensagens m(sessao.get(), ap);
    const TResultadoSimulacao r = Simular();
    std::vector<TVinculoSimulado> acme;
    // Keeps ACME's links in the order the simulation returned them. The details window is built on
    // that list and shown from position 0.
    for (const TVinculoSimulado& v : r.Vinculos)
        if (v.Inscricao == kEmpresaA)
            acme.push_back(v);
    ASSERT_EQ(acme.size(), 3u);
    TfrmDetalhesRecolEmp detalhes(*sessao, m, r.DataPagamento, acme);
    ASSERT_TRUE(detalhes.Mostrar(0));
    detalhes.show();
    EXPECT_EQ(detalhes.windowTitle(), QString::fromUtf8("Detalhes do Recolhimento por Empregado"));
    // At position 0 only Próximo is enabled. At the last position, 2, only Anterior is.
    EXPECT_FALSE(detalhes.btnAnterior()->isEnabled());
    EXPECT_TRUE(detalhes.btnProximo()->isEnabled());
    EXPECT_EQ(detalhes.Texto("lblTrabalhador"), QString::fromStdString(acme[0].NomeTrabalhador));
    EXPECT_EQ(detalhes.Texto("lblTotalRecolher"), QString::fromStdString(FormatarValor(acme[0].ValorTotal)));
    EXPECT_EQ(detalhes.Texto("lblDataPrevista"), "14/12/2026");
    EXPECT_EQ(detalhes.Texto("lblEmpresa"), "11.444.777/0001-61 - ACME INDUSTRIA");
    EXPECT_EQ(detalhes.Texto("lblBase406"), QString::fromStdString(FormatarValor(acme[0].Remuneracao406)));

    QTest::mouseClick(detalhes.btnProximo(), Qt::LeftButton);
    EXPECT_EQ(detalhes.Posicao(), 1);
    EXPECT_TRUE(detalhes.btnAnterior()->isEnabled());
    EXPECT_EQ(detalhes.Texto("lblTrabalhador"), QString::fromStdString(acme[1].NomeTrabalhador));
    QTest::mouseClick(detalhes.btnProximo(), Qt::LeftButton);
    EXPECT_EQ(detalhes.Posicao(), 2);
    EXPECT_FALSE(detalhes.btnProximo()->isEnabled());
    EXPECT_EQ(detalhes.Texto("lblTotalRecolher"), QString::fromStdString(FormatarValor(acme[2].ValorTotal)));
    Capturar(detalhes, "sim_detalhes");
    QTest::mouseClick(detalhes.btnAnterior(), Qt::LeftButton);
    EXPECT_EQ(detalhes.Posicao(), 1);

    // A link that can no longer be calculated is told, and the window keeps what it showed.
    sessao->ExecutarSQL("UPDATE SFGTBG06_INFORMACAO_RESCISAO SET VR_SALDO_RESCISORIO = 500, "
                        "IC_ORIGEM_SALDO_RESCISORIO = 'C' WHERE NU_PIS = " + std::to_string(acme[0].Pis));
    QTest::mouseClick(detalhes.btnAnterior(), Qt::LeftButton);
    // The failed move leaves the position at 1, and exactly one error is shown, whose text starts
    // with the code 000372.
    EXPECT_EQ(detalhes.Posicao(), 1);
    ASSERT_EQ(ap.mostrados.size(), 1u);
    EXPECT_EQ(ap.mostrados[0].tipo, mtError);
    EXPECT_EQ(ap.mostrados[0].texto.substr(0, 6), "000372");
}

// The main window opens the simulation from the closing frame and from a node's context menu.
TEST_F(JanelaSimulacao, ComandosDaJanelaPrincipal)
{
    ContextoAplicacao ctx;
    ctx.pasta = pasta;
    // TfrmPrincipal works on a ContextoAplicacao, so the session moves into ctx here and back to
    // sessao at the end.
    ctx.sessao = std::move(sessao);
    CarregarDataEdital(ctx);
    CarregarDataPagamento(ctx);
    TMensagens m(ctx.sessao.get(), ap);
    TTratadorExcecao tratador(pasta, ap, ctx.sessao.get());
    {
        // Inner scope: the tree and the main window are destroyed before the session leaves ctx.
        TArvore arvore(*ctx.sessao, ctx.DataPagamentoRecolhimento);
        TfrmPrincipal janela(ctx, m, arvore, &tratador);
        janela.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
        // The second tree tab is shown and record 0 is selected before the commands are used.
        janela.tabArvore()->setCurrentIndex(1);
        janela.SelecionarRegistro(0);

        // What each opening showed: the employers listed, and the links of the first one.
        QStringList vistos;
        // Arms a zero-delay timer that runs once the modal simulation window is up. It records the
        // employer count and the first employer's link count, then closes the window. Each timer
        // fires only once, so it is armed again before each command.
        auto fecharAoAbrir = [&] {
            QTimer::singleShot(0, [&] {
                auto* w = qobject_cast<TfrmSimulaMovimento*>(QApplication::activeModalWidget());
                if (!w)
                    return;
                vistos << QString::number(w->grdEmpresa()->topLevelItemCount());
                w->pgcSimulacao()->setCurrentIndex(1);
                vistos << QString::number(w->grdTrabalhador()->topLevelItemCount());
                w->btnFechar()->click();
            });
        };
        QPushButton* botao = janela.frmAbreMovimento()->btnSimulacao();
        ASSERT_TRUE(botao->isEnabled());
        fecharAoAbrir();
        QTest::mouseClick(botao, Qt::LeftButton);
        // Opened from the closing frame: 2 employers, and 3 links for the first one.
        EXPECT_EQ(vistos, QStringList({"2", "3"}));

        // The context menu of one link simulates that link only.
        vistos.clear();
        // Index of employer C's link in the tree; a negative value means it was not found.
        const int c = arvore.LocalizarVinculo(1, 1, NoVinculo, AdmissaoTeste(), 14000000000, kEmpresaC);
        ASSERT_GE(c, 0);
        janela.SelecionarRegistro(c);
        // The menu is built for the selected record before its action is checked.
        janela.MontarMenuContexto();
        ASSERT_TRUE(janela.Acao("ctxSimulacao")->isEnabled());
        fecharAoAbrir();
        janela.Acao("ctxSimulacao")->trigger();
        // Simulating one link lists one employer with one link, and no error is shown.
        EXPECT_EQ(vistos, QStringList({"1", "1"}));
        EXPECT_TRUE(ap.mostrados.empty());
    }
    sessao = std::move(ctx.sessao);
}

} // namespace
} // namespace drav
