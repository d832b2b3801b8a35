// The balance-complement window: a complement is added in the tab of its kind with that tab's
// message prefix, refused ones leave nothing behind, and a deletion takes only the chosen row.
#include "kit/JanelaComplementoTeste.h"
#include "ui/complemento/TfrmComplementoSaldo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTabBar>
#include <QHeaderView>
#include <QTest>

#include <string>
#include <vector>

namespace drav {
namespace {

using namespace teste;

class JanelaComplemento : public JanelaComplementoTeste {
protected:
    std::unique_ptr<TfrmComplementoSaldo> Abrir(TDateTime pagamento)
    {
        return std::make_unique<TfrmComplementoSaldo>(*sessao, tabelas, edital, pagamento, *msg, chave);
    }
    void Digitar(TfrmComplementoSaldo& f, int tipo, const QString& mes, const QString& ano, const QString& valor)
    {
        f.pgcTipos()->setCurrentIndex(tipo - 1);
        f.cboMes()->setCurrentIndex(f.cboMes()->findText(mes));
        f.cboAno()->setCurrentIndex(f.cboAno()->findText(ano));
        f.edtRemuneracao()->setText(valor);
        QTest::mouseClick(f.btnIncluir(), Qt::LeftButton);
    }
};

TEST_F(JanelaComplemento, AddsInTheTabOfItsKindAndDeletesTheChosenRow)
{
    auto f = Abrir(pagamento);
    // Kind 2 is the second tab, and Grade is indexed by kind from 1 in the same way, so the row
    // lands in Grade(2) and Grade(1) stays empty. The code's first two digits, 44, follow that
    // tab.
    Digitar(*f, 2, "01", "2020", "1.000,00");
    EXPECT_EQ(roteiro.UltimoCodigo(), "440078");
    ASSERT_EQ(f->Grade(2)->rowCount(), 1);
    EXPECT_EQ(f->Grade(1)->rowCount(), 0);
    EXPECT_EQ(f->Grade(2)->item(0, 0)->text(), "01/2020");
    // For a remuneration of 1.000,00 the window shows 120,00 in column 2: a deposit of 80,00 plus
    // half of it, 40,00, as interest.
    EXPECT_EQ(f->Grade(2)->item(0, 2)->text(), "120,00") << "80,00 plus 50 % interest";
    EXPECT_EQ(f->edtRemuneracao()->text(), "") << "the fields are emptied for the next one";

    Digitar(*f, 3, "01", "2020", "500");
    EXPECT_EQ(roteiro.UltimoCodigo(), "450078");
    // The total adds the deposits of every tab. 180,00 minus the 120,00 of the first row leaves
    // 60,00 for the kind-3 entry of 500.
    EXPECT_EQ(f->lblTotal()->text(), "Total dos depósitos: 180,00");

    Digitar(*f, 2, "01", "2020", "700");
    // Repeating kind and competence is refused with 440292. The later count of one stored row
    // shows that nothing was added.
    EXPECT_EQ(roteiro.UltimoCodigo(), "440292") << "the same kind and competence again";

    // The deletion is aimed at kind 2 by making its tab (index 1) current and then selecting row 0
    // of its grid.
    f->pgcTipos()->setCurrentIndex(1);
    f->Grade(2)->setCurrentCell(0, 0);
    QTest::mouseClick(f->btnExcluir(), Qt::LeftButton);
    EXPECT_EQ(roteiro.UltimoCodigo(), "440068");
    EXPECT_EQ(f->Grade(2)->rowCount(), 0);
    EXPECT_EQ(f->Grade(3)->rowCount(), 1) << "the other kind keeps its complement";
    // One stored complement is left, the kind-3 one, so the deletion removed the row from the
    // table as well as from the grid.
    EXPECT_EQ(Contar(*sessao, "SFGTBG07_COMPLEMENTO_SALDO"), 1);
}

TEST_F(JanelaComplemento, RefusalsShowTheTabsCodeAndStoreNothing)
{
    struct Caso {
        int tipo;
        const char *mes, *ano, *valor, *codigo;
    };
    // Each case leaves exactly one input bad: an empty month, an empty year, an empty value,
    // competence 02/2015 in tab 3, and 06/2021, which has no interest index. Every code starts
    // with its tab's prefix: 43, 44 or 45.
    const Caso casos[] = {
        {1, "", "2020", "100", "430278"},      {1, "01", "", "100", "430279"},
        {2, "01", "2020", "", "440274"},       {3, "02", "2015", "100", "450395"},
        {1, "06", "2021", "100", "430372"},  // no interest index for 06/2021
    };
    auto f = Abrir(pagamento);
    for (const Caso& k : casos) {
        Digitar(*f, k.tipo, k.mes, k.ano, k.valor);
        EXPECT_EQ(roteiro.UltimoCodigo(), k.codigo);
    }
    // Only the last case's text is checked, because roteiro.textos.back() holds the 06/2021
    // refusal.
    EXPECT_NE(roteiro.textos.back().find("06/2021"), std::string::npos) << "the competence is named";
    EXPECT_EQ(Contar(*sessao, "SFGTBG07_COMPLEMENTO_SALDO"), 0);

    // A window opened with NullDate as the payment date refuses even a well-formed entry, with
    // 430062, and stores nothing.
    auto semRecolhimento = Abrir(NullDate);
    Digitar(*semRecolhimento, 1, "01", "2020", "100");
    EXPECT_EQ(roteiro.UltimoCodigo(), "430062");
    EXPECT_EQ(Contar(*sessao, "SFGTBG07_COMPLEMENTO_SALDO"), 0);
}

} // namespace
} // namespace drav

namespace drav {
namespace {

TEST_F(JanelaComplemento, AbreMostrandoAbasEColunasInteiras)
{
    auto f = Abrir(pagamento);
    // One row is added before showing the window, so the columns have content whose size hints
    // matter.
    Digitar(*f, 1, "01", "2020", "1.000,00");
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    QTabBar* abas = f->pgcTipos()->tabBar();
    // The tab bar's preferred width must fit inside the tab widget. Otherwise a tab title would be
    // shown cut.
    EXPECT_LE(abas->sizeHint().width(), f->pgcTipos()->width()) << "a tab title is cut";
    QTableWidget* g = f->Grade(1);
    // For each of the three columns, its left edge plus its header's size hint must end inside the
    // viewport, with one pixel of slack.
    for (int c = 0; c < 3; ++c)
        EXPECT_LE(g->columnViewportPosition(c) + g->horizontalHeader()->sectionSizeHint(c),
                  g->viewport()->width() + 1)
            << "column " << c;
    // The screenshot is saved only when DRAV_CAPTURAS is set, as complemento.png in that folder.
    // The test's outcome does not depend on it.
    const QByteArray pasta = qgetenv("DRAV_CAPTURAS");
    if (!pasta.isEmpty())
        f->grab().save(QString::fromUtf8(pasta) + "/complemento.png");
}

TEST_F(JanelaComplemento, FecharComCompetenciaDigitadaPergunta)
{
    auto f = Abrir(pagamento);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    // Month and value are filled but Incluir is never pressed, so the window holds unsaved input
    // when it is closed.
    f->cboMes()->setCurrentIndex(f->cboMes()->findText("01"));
    f->edtRemuneracao()->setText("1.000,00");
    // Roteiro says Yes to questions: the window closes, but only after asking.
    roteiro.textos.clear();
    // The texts were cleared just before, so the single text counted must be the question asked by
    // reject.
    f->reject();
    ASSERT_EQ(roteiro.textos.size(), 1u);
    EXPECT_NE(roteiro.textos[0].find("não foram salvas"), std::string::npos) << roteiro.textos[0];
    EXPECT_FALSE(f->isVisible());
    // Nothing typed: it closes without a word.
    auto g = Abrir(pagamento);
    g->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(g.get()));
    roteiro.textos.clear();
    g->reject();
    EXPECT_TRUE(roteiro.textos.empty());
    EXPECT_FALSE(g->isVisible());
}

} // namespace
} // namespace drav
