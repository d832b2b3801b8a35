// The loaded-balance consultation: employer totals, and what deleting accounts does to the links'
// balances, the name changes and the rows shown.
#include "ui/consultasaldo/TfrmConsultaSaldoCarregadoIS.h"

#include "core/DBUtils.h"
#include "core/Formatacao.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "core/Resultado.h"
#include "kit/ApresentadorTeste.h"
#include "kit/BancoTeste.h"
#include "kit/GradesTeste.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "reports/MotorRelatorio.h"

#include <QHeaderView>

#include <algorithm>
#include <optional>

namespace drav {
namespace {

using teste::Coluna;

using Col = TfrmConsultaSaldoCarregadoIS;

// Seeds three employers, five links at ACME and one at BETA, their accounts and name changes, and
// then sets each link's balance from its accounts.
class JanelaConsultaSaldo : public teste::BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        Empresa("1, 11222333000181", "acme industria");
        Empresa("2, 123456789012", "BETA OBRAS");
        // GAMA gets no accounts, so it never appears in the employer grid.
        Empresa("1, 33444555000166", "GAMA SEM CONTAS");
        // ACME: Maria (open) with three accounts, two under names the bank holds differently;
        // Joao marked; Carla closed; Davi open with only a "no account" answer.
        Vinculo(kAcme, "12034567899", "MARIA SILVA", 0);
        // The last argument is the PIS situation, and only situation 1 counts in Saldos: accounts
        // 1001 and 1002 do not, 1003 does, so Maria starts at C 70,00.
        Conta(kAcme, "12034567899", 1001, 100.50, 2);
        Conta(kAcme, "12034567899", 1002, 50.00, 2);
        Conta(kAcme, "12034567899", 1003, 70.00, 1);
        Alteracao(kAcme, "12034567899", 1001, "N");
        Alteracao(kAcme, "12034567899", 1002, "N");
        Vinculo(kAcme, "10000000001", "JOAO SOUZA", 1);
        Conta(kAcme, "10000000001", 2001, 200.00, 1);
        Vinculo(kAcme, "10000000002", "CARLA DIAS", 2);
        Conta(kAcme, "10000000002", 3001, 30.00, 1);
        Alteracao(kAcme, "10000000002", 3001, "N");
        Vinculo(kAcme, "10000000003", "DAVI LIMA", 0);
        // Davi's only row has account number 0 and account situation 3, so it is neither listed
        // nor counted; its 999 never reaches a total.
        sessao->ExecutarSQL("INSERT INTO SFGTBG10_CONTA_EMPREGADO_FGTS (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                            "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NO_EMPREGADO, NU_EMPREGADO_QUELD, "
                            "NU_SITUACAO_CONTA_EMPREGADO, NU_SITUACAO_PIS, VR_SALDO_RESCISORIO) VALUES (" +
                            std::string(kAcme) + ", 10000000003, 1, '2015-03-02', 'DAVI LIMA', 0, 3, 0, 999)");
        Vinculo(kBeta, "10000000004", "PEDRO ALVES", 0);
        Conta(kBeta, "10000000004", 4001, 1234.56, 1);
        Saldos(); // every link starts with the balance its accounts give
    }

    // Employer keys kept as SQL fragments, spliced directly into the inserts.
    static constexpr const char* kAcme = "1, 11222333000181";
    static constexpr const char* kBeta = "2, 123456789012";

    void Empresa(const std::string& chave, const std::string& nome)
    {
        sessao->ExecutarSQL("INSERT INTO SFGTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                            "IC_ESTADO_EMPRESA) VALUES (" + chave + ", '" + nome + "', 'E')");
    }
    // Inserts the person, the link with IC_ESTADO_MOVIMENTO set to estado, and the link's
    // rescission row. Category 1 and the admission date are fixed, so every link key ends in ", 1,
    // '2015-03-02'".
    void Vinculo(const std::string& empresa, const std::string& pis, const std::string& nome, int estado)
    {
        sessao->ExecutarSQL("INSERT INTO SFGTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (" + pis + ", '" + nome +
                            "')");
        const std::string chave = empresa + ", " + pis + ", 1, '2015-03-02'";
        const std::string colunas = "NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO";
        sessao->ExecutarSQL("INSERT INTO SFGTBG04_VINCULO_EMPREGATICIO (" + colunas + ", IC_ESTADO_MOVIMENTO) VALUES (" +
                            chave + ", " + std::to_string(estado) + ")");
        sessao->ExecutarSQL("INSERT INTO SFGTBG06_INFORMACAO_RESCISAO (" + colunas + ") VALUES (" + chave + ")");
    }
    // The employee name is copied by subquery from SFGTBG03_EMPREGADO, so Vinculo must run first
    // for that PIS. The interest-credit date is fixed and appears as 10/01/2024 in the grid.
    void Conta(const std::string& empresa, const std::string& pis, int numero, double saldo, int situacaoPis)
    {
        sessao->ExecutarSQL("INSERT INTO SFGTBG10_CONTA_EMPREGADO_FGTS (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                            "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NO_EMPREGADO, NU_EMPREGADO_QUELD, "
                            "NU_SITUACAO_CONTA_EMPREGADO, NU_SITUACAO_PIS, VR_SALDO_RESCISORIO, DT_CREDITO_JUROS) "
                            "VALUES (" + empresa + ", " + pis + ", 1, '2015-03-02', (SELECT NO_EMPREGADO FROM "
                            "SFGTBG03_EMPREGADO WHERE NU_PIS = " + pis + "), " +
                            std::to_string(numero) + ", 0, " + std::to_string(situacaoPis) + ", " +
                            std::to_string(saldo) + ", '2024-01-10')");
    }
    // Adds a type 406 name change holding 'NOME BANCO', tied to one account through its number.
    void Alteracao(const std::string& empresa, const std::string& pis, int conta, const std::string& confirmacao)
    {
        sessao->ExecutarSQL("INSERT INTO SFGTBG05_ALTERACAO_CADASTRAL (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                            "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_TIPO_ALTERACAO, DE_CONTEUDO_ANTERIOR, "
                            "IC_CONFIRMACAO, NU_EMPREGADO_QUELD_ALT_CDSTL) VALUES (" + empresa + ", " + pis +
                            ", 1, '2015-03-02', 406, 'NOME BANCO', '" + confirmacao + "', " + std::to_string(conta) +
                            ")");
    }
    // Sets origin 'C' and the sum of the PIS's accounts with PIS situation 1 and account situation
    // other than 3, or 0 when there are none. It matches on PIS alone, so it covers every link.
    void Saldos()
    {
        sessao->ExecutarSQL("UPDATE SFGTBG06_INFORMACAO_RESCISAO I SET IC_ORIGEM_SALDO_RESCISORIO = 'C', "
                            "VR_SALDO_RESCISORIO = COALESCE((SELECT SUM(C.VR_SALDO_RESCISORIO) FROM "
                            "SFGTBG10_CONTA_EMPREGADO_FGTS C WHERE C.NU_PIS = I.NU_PIS AND C.NU_SITUACAO_PIS = 1 "
                            "AND C.NU_SITUACAO_CONTA_EMPREGADO <> 3), 0)");
    }

    // Returns origin and formatted value, for example "C 70,00".
    std::string Saldo(const std::string& pis)
    {
        auto r = sessao->AbrirConsulta("SELECT IC_ORIGEM_SALDO_RESCISORIO, VR_SALDO_RESCISORIO FROM "
                                       "SFGTBG06_INFORMACAO_RESCISAO WHERE NU_PIS = " + pis);
        return r->FieldByName("IC_ORIGEM_SALDO_RESCISORIO").AsString() + " " +
               FormatarValor(r->FieldByName("VR_SALDO_RESCISORIO").AsFloat());
    }
    std::string Contas(const std::string& pis)
    {
        auto r = sessao->AbrirConsulta("SELECT LIST(NU_EMPREGADO_QUELD, ',') AS L FROM (SELECT NU_EMPREGADO_QUELD "
                                       "FROM SFGTBG10_CONTA_EMPREGADO_FGTS WHERE NU_PIS = " + pis +
                                       " ORDER BY NU_EMPREGADO_QUELD)");
        return r->FieldByName("L").AsString();
    }
    // Returns the account numbers of every name change in the table, ascending.
    std::string Alteracoes()
    {
        auto r = sessao->AbrirConsulta("SELECT LIST(NU_EMPREGADO_QUELD_ALT_CDSTL, ',') AS L FROM (SELECT "
                                       "NU_EMPREGADO_QUELD_ALT_CDSTL FROM SFGTBG05_ALTERACAO_CADASTRAL ORDER BY 1)");
        return r->FieldByName("L").AsString();
    }
    std::vector<std::string> Codigos() const { return ap.Codigos(); }
    // FAIL() returns only from this helper, so the test goes on after a missing row.
    static void Selecionar(QTreeWidget* g, int coluna, const QString& texto)
    {
        for (int i = 0; i < g->topLevelItemCount(); ++i)
            if (g->topLevelItem(i)->text(coluna) == texto) {
                g->setCurrentItem(g->topLevelItem(i));
                return;
            }
        FAIL() << "sem a linha " << texto.toStdString();
    }

    teste::ApresentadorGravado ap;
};

TEST_F(JanelaConsultaSaldo, TotaisPorEmpresaEContasDaEmpresa)
{
    TMensagens m(sessao.get(), ap);
    TfrmConsultaSaldoCarregadoIS f(*sessao, m);
    const QTreeWidget* e = f.grdEmpresas();
    // No account in situation 3 counts; an employer without accounts is not listed.
    EXPECT_EQ(Coluna(e, Col::ceInscricao), (QStringList{"123456789012", "11.222.333/0001-81"}));
    EXPECT_EQ(Coluna(e, Col::ceRazaoSocial), (QStringList{"BETA OBRAS", "ACME INDUSTRIA"}));
    // 450,50 is 100,50 + 50,00 + 70,00 + 200,00 + 30,00: every ACME account except the situation-3
    // one, whatever its PIS situation.
    EXPECT_EQ(Coluna(e, Col::ceSaldo), (QStringList{"1.234,56", "450,50"}));
    EXPECT_TRUE(f.btnImprimir()->isEnabled());

    Selecionar(f.grdEmpresas(), Col::ceInscricao, "11.222.333/0001-81");
    f.pgcAbas()->setCurrentIndex(1);
    QTreeWidget* t = f.grdTrabalhadores();
    // Five rows, which are the accounts 1001, 1002, 1003, 2001 and 3001.
    ASSERT_EQ(t->topLevelItemCount(), 5);
    Selecionar(t, Col::ctConta, "1001");
    const QTreeWidgetItem* l = t->currentItem();
    EXPECT_EQ(l->text(Col::ctPis).toStdString(), "120.34567.89-9");
    EXPECT_EQ(l->text(Col::ctCategoria).toStdString(), "01");
    EXPECT_EQ(l->text(Col::ctAdmissao).toStdString(), "02/03/2015");
    EXPECT_EQ(l->text(Col::ctDataJuros).toStdString(), "10/01/2024");
    EXPECT_EQ(l->text(Col::ctSaldo).toStdString(), "100,50");

    // Sorting by balance compares amounts, not texts.
    t->sortByColumn(Col::ctSaldo, Qt::AscendingOrder);
    // Compared as text, "100,50" would come before "200,00" and "30,00"; the expected order is the
    // numeric one.
    EXPECT_EQ(Coluna(t, Col::ctSaldo), (QStringList{"30,00", "50,00", "70,00", "100,50", "200,00"}));

    // "&Localizar" asks the shared search window of the tab shown: the worker's here, by name or
    // PIS (several accounts: the user picks one); nothing found is said, giving up says nothing.
    std::vector<bool> pedidos;
    std::string resposta;
    // Records whether the employer search was asked for (true) or the worker search (false), and
    // returns the canned answer in "FIELD-value" form.
    f.PedirPesquisa = [&](bool empresas) {
        pedidos.push_back(empresas);
        return resposta;
    };
    auto localizar = [&](const std::string& r) {
        resposta = r;
        QTest::mouseClick(f.btnLocalizar(), Qt::LeftButton);
    };
    localizar("NOME-JOAO");
    EXPECT_EQ(t->currentItem()->text(Col::ctConta), "2001");
    QStringList oferecidas;
    // Picks the offered line that shows 70,00, which is account 1003; -1 when none does.
    f.EscolherEntre = [&](const QStringList& opcoes) {
        oferecidas = opcoes;
        for (int i = 0; i < opcoes.size(); ++i)
            if (opcoes[i].contains("70,00"))
                return i;
        return -1;
    };
    localizar("PIS/PASEP-12034567899");
    // Maria's PIS has three accounts, so all three are offered.
    EXPECT_EQ(oferecidas.size(), 3);
    EXPECT_EQ(t->currentItem()->text(Col::ctConta), "1003");
    // An empty answer counts as giving up: no message is shown.
    localizar("");
    EXPECT_TRUE(Codigos().empty());
    localizar("NOME-NINGUEM");
    // All four searches so far came from the worker tab.
    EXPECT_EQ(pedidos, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(Codigos(), (std::vector<std::string>{"SR0092"}));
    // The employer tab asks for the inscription.
    f.pgcAbas()->setCurrentIndex(0);
    Selecionar(f.grdEmpresas(), Col::ceRazaoSocial, "BETA OBRAS");
    localizar("INSCRICAO-11222333000181");
    EXPECT_TRUE(pedidos.back());
    EXPECT_EQ(f.grdEmpresas()->currentItem()->text(Col::ceRazaoSocial), "ACME INDUSTRIA");
    // The employer search found its row, so no new code was added.
    EXPECT_EQ(Codigos(), (std::vector<std::string>{"SR0092"}));
}

TEST_F(JanelaConsultaSaldo, AbertaPeloTrabalhadorMostraSuasContas)
{
    TMensagens m(sessao.get(), ap);
    TfrmConsultaSaldoCarregadoIS f(*sessao, m);
    // Arguments are inscription type, inscription and PIS. When the worker has accounts there, the
    // worker tab opens with the first of them current.
    ASSERT_TRUE(f.MostrarTrabalhador(2, 123456789012, 10000000004));
    EXPECT_EQ(f.pgcAbas()->currentIndex(), 1);
    EXPECT_EQ(f.grdTrabalhadores()->currentItem()->text(Col::ctConta), "4001");
    ASSERT_TRUE(f.MostrarTrabalhador(1, 11222333000181, 12034567899));
    EXPECT_EQ(f.grdTrabalhadores()->currentItem()->text(Col::ctPis), "120.34567.89-9");
    // A worker without accounts here leaves the employer list in front.
    EXPECT_FALSE(f.MostrarTrabalhador(1, 11222333000181, 10000000003));
    EXPECT_EQ(f.pgcAbas()->currentIndex(), 0);
    // Maria has no accounts at GAMA.
    EXPECT_FALSE(f.MostrarTrabalhador(1, 33444555000166, 12034567899));
    EXPECT_TRUE(Codigos().empty());
}

TEST_F(JanelaConsultaSaldo, ExcluirContaRecalculaSoAqueleVinculo)
{
    TMensagens m(sessao.get(), ap);
    TfrmConsultaSaldoCarregadoIS f(*sessao, m);
    int avisosArvore = 0;
    // Counts the notices that accounts changed; only deletions that went through send one (three
    // here).
    f.AoAlterarContas = [&] { ++avisosArvore; };
    Selecionar(f.grdEmpresas(), Col::ceInscricao, "11.222.333/0001-81");
    f.pgcAbas()->setCurrentIndex(1);
    QTreeWidget* t = f.grdTrabalhadores();

    // Answered No: nothing happens.
    Selecionar(t, Col::ctConta, "1001");
    // No answer is queued, which answers No.
    f.btnExcluir()->click();
    EXPECT_EQ(Contas("12034567899"), "1001,1002,1003");

    // An account under a differing name takes its own name change, not the link's other one.
    ap.respostas = {mrYes};
    f.btnExcluir()->click();
    EXPECT_EQ(Contas("12034567899"), "1002,1003");
    // Account 1001's own name change goes; 1002's and Carla's 3001 remain.
    EXPECT_EQ(Alteracoes(), "1002,3001");
    // Only Maria's link is recalculated, still 70,00 from 1003; ACME falls from 450,50 to 350,00.
    EXPECT_EQ(Saldo("12034567899"), "C 70,00");
    EXPECT_EQ(Saldo("10000000001"), "C 200,00");
    EXPECT_EQ(Contas("10000000001"), "2001");
    EXPECT_EQ(Coluna(f.grdEmpresas(), Col::ceSaldo), (QStringList{"1.234,56", "350,00"}));
    EXPECT_EQ(t->topLevelItemCount(), 4);

    // The counted account goes: the one left is not counted while its name differs.
    ap.respostas = {mrYes};
    Selecionar(t, Col::ctConta, "1003");
    f.btnExcluir()->click();
    EXPECT_EQ(Saldo("12034567899"), "C 0,00");

    ap.respostas = {mrYes};
    Selecionar(t, Col::ctConta, "1002");
    f.btnExcluir()->click();
    // With the link's last account gone, the origin turns to 'N' and the last name change is
    // removed.
    EXPECT_EQ(Saldo("12034567899"), "N 0,00");
    EXPECT_EQ(Alteracoes(), "3001");

    // A closed link keeps its account.
    ap.respostas = {mrYes};
    Selecionar(t, Col::ctConta, "3001");
    f.btnExcluir()->click();
    EXPECT_EQ(Contas("10000000002"), "3001");
    EXPECT_EQ(t->topLevelItemCount(), 2);
    // After 1001, 1003 and 1002 are gone, ACME totals 200,00 + 30,00.
    EXPECT_EQ(Coluna(f.grdEmpresas(), Col::ceSaldo), (QStringList{"1.234,56", "230,00"}));

    // Each click shows SR0036; the first is answered No, the next three are followed by SR0068
    // after their deletion, and the last by SR0231.
    EXPECT_EQ(Codigos(), (std::vector<std::string>{"SR0036", "SR0036", "SR0068", "SR0036", "SR0068", "SR0036",
                                                    "SR0068", "SR0036", "SR0231"}));
    EXPECT_EQ(avisosArvore, 3);
}

TEST_F(JanelaConsultaSaldo, UltimaContaExcluidaVoltaParaAsEmpresas)
{
    TMensagens m(sessao.get(), ap);
    TfrmConsultaSaldoCarregadoIS f(*sessao, m);
    Selecionar(f.grdEmpresas(), Col::ceInscricao, "123456789012");
    f.pgcAbas()->setCurrentIndex(1);
    ap.respostas = {mrYes};
    // BETA's only account, 4001, is deleted from the row that is current by default.
    f.btnExcluir()->click();
    EXPECT_EQ(f.pgcAbas()->currentIndex(), 0);
    EXPECT_EQ(Coluna(f.grdEmpresas(), Col::ceInscricao), (QStringList{"11.222.333/0001-81"}));
    EXPECT_EQ(Saldo("10000000004"), "N 0,00");

    // Accounts removed elsewhere while the window was open: the worker tab is refused.
    sessao->ExecutarSQL("DELETE FROM SFGTBG10_CONTA_EMPREGADO_FGTS");
    // Cleared so that Codigos sees only the message raised by the tab change.
    ap.textos.clear();
    f.pgcAbas()->setCurrentIndex(1);
    EXPECT_EQ(f.pgcAbas()->currentIndex(), 0);
    EXPECT_EQ(Codigos(), (std::vector<std::string>{"SR0214"}));
}

TEST_F(JanelaConsultaSaldo, ExcluirContasDaEmpresa)
{
    TMensagens m(sessao.get(), ap);
    TfrmConsultaSaldoCarregadoIS f(*sessao, m);
    ap.respostas = {mrYes};
    Selecionar(f.grdEmpresas(), Col::ceInscricao, "11.222.333/0001-81");
    // From the employer tab, Delete acts on all of the employer's accounts at once.
    f.btnExcluir()->click();
    // Only the closed link's account stays, with its pending name change; the row shows it.
    EXPECT_EQ(Contas("12034567899") + "|" + Contas("10000000001") + "|" + Contas("10000000002"), "||3001");
    EXPECT_EQ(Alteracoes(), "3001");
    EXPECT_EQ(Saldo("12034567899"), "N 0,00");
    // Carla's closed link keeps both its account and its C 30,00.
    EXPECT_EQ(Saldo("10000000002"), "C 30,00");
    EXPECT_EQ(Coluna(f.grdEmpresas(), Col::ceSaldo), (QStringList{"1.234,56", "30,00"}));

    ap.respostas = {mrYes};
    Selecionar(f.grdEmpresas(), Col::ceInscricao, "123456789012");
    // BETA's only account goes, and with it the employer's row.
    f.btnExcluir()->click();
    EXPECT_EQ(Coluna(f.grdEmpresas(), Col::ceInscricao), (QStringList{"11.222.333/0001-81"}));
    EXPECT_EQ(Contas("10000000004"), "");
    // SR0362 follows the first confirmation, and only the deletion of BETA's account ends with
    // SR0068.
    EXPECT_EQ(Codigos(), (std::vector<std::string>{"SR0036", "SR0362", "SR0036", "SR0068"}));
}

TEST_F(JanelaConsultaSaldo, ComandoSemContasAvisaENaoAbre)
{
    ContextoAplicacao ctx;
    ctx.sessao = std::move(sessao);
    TMensagens m(ctx.sessao.get(), ap);
    int arvore = 0;

    // With accounts the window opens (closed here as soon as it shows).
    bool abriu = false;
    // A zero timer fires inside the modal window's event loop, records whether that window is this
    // consultation and closes it so the command returns.
    QTimer::singleShot(0, [&] {
        if (auto* w = QApplication::activeModalWidget()) {
            abriu = w->objectName() == "frmConsultaSaldoCarregadoIS";
            w->close();
        }
    });
    ConsultarSaldosCarregados(nullptr, ctx, m, [&] { ++arvore; });
    EXPECT_TRUE(abriu);
    EXPECT_TRUE(ap.textos.empty());

    // An account in situation 3 alone is no account.
    ctx.sessao->ExecutarSQL("DELETE FROM SFGTBG10_CONTA_EMPREGADO_FGTS WHERE NU_SITUACAO_CONTA_EMPREGADO <> 3");
    abriu = false;
    QTimer::singleShot(0, [&] {
        if (auto* w = QApplication::activeModalWidget()) {
            abriu = true;
            w->close();
        }
    });
    ConsultarSaldosCarregados(nullptr, ctx, m, [&] { ++arvore; });
    // Runs the timer that no modal window consumed, so it cannot fire later; with no window open,
    // abriu stays false.
    QApplication::processEvents();
    EXPECT_FALSE(abriu);
    EXPECT_EQ(Codigos(), (std::vector<std::string>{"SR0178"}));
    // The callback given to the command never ran.
    EXPECT_EQ(arvore, 0);
    sessao = std::move(ctx.sessao);
}

// The employer tab prints the selected employer's accounts in the worker grid's order; the worker
// tab the page of the selected account.
TEST_F(JanelaConsultaSaldo, ImprimirSaldoDaEmpresaEDoTrabalhador)
{
    TMensagens m(sessao.get(), ap);
    TfrmConsultaSaldoCarregadoIS f(*sessao, m);
    std::optional<DocumentoRelatorio> visto;
    f.Visualizar = [&](const DocumentoRelatorio& d) { visto = d; };
    // Collects the texts of every page of the kept document, page by page.
    const auto textos = [&] {
        std::vector<std::string> t;
        for (const auto& p : visto->paginas)
            for (const auto& x : p.Textos())
                t.push_back(x);
        return t;
    };
    // Gives the index of the first matching text, or the count of texts when none matches.
    const auto posicao = [&](const std::string& x) {
        const auto t = textos();
        return std::find(t.begin(), t.end(), x) - t.begin();
    };

    Selecionar(f.grdEmpresas(), Col::ceInscricao, "11.222.333/0001-81");
    f.pgcAbas()->setCurrentIndex(1);
    f.grdTrabalhadores()->header()->setSortIndicator(Col::ctSaldo, Qt::DescendingOrder);
    f.pgcAbas()->setCurrentIndex(0);
    f.btnImprimirClick();
    ASSERT_TRUE(visto);
    EXPECT_EQ(visto->titulo, "INFORMAÇÃO DE SALDO PARA FINS RESCISÓRIOS - IS (LEI 8.036/90 - Art. 18)");
    EXPECT_LT(posicao("JOAO SOUZA"), posicao("MARIA SILVA")); // 200,00 before 100,50
    // DAVI LIMA is absent: his only account is in situation 3.
    EXPECT_EQ(posicao("DAVI LIMA"), static_cast<long>(textos().size()));

    f.pgcAbas()->setCurrentIndex(1);
    Selecionar(f.grdTrabalhadores(), Col::ctNome, "JOAO SOUZA");
    visto.reset();
    f.btnImprimirClick();
    ASSERT_TRUE(visto);
    ASSERT_EQ(visto->paginas.size(), 1u);
    EXPECT_TRUE(visto->paginas[0].Contem("JOAO SOUZA"));
    EXPECT_TRUE(visto->paginas[0].Contem("R$ 200,00"));
    EXPECT_TRUE(visto->paginas[0].Contem("11.222.333/0001-81"));
    // Account 2001 appears zero-padded to eleven digits.
    EXPECT_TRUE(visto->paginas[0].Contem("00000002001"));
}

} // namespace
} // namespace drav
