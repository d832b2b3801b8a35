// The "Movimento" frame of a link: its complements are added, refused and deleted in place, the
// link's deposit sum follows, and a closed or processed link cannot be touched.
#include "kit/JanelaComplementoTeste.h"
#include "ui/complemento/TfrmDadosComplementares.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <vector>

namespace drav {
namespace {

using namespace teste;

// Fixture for the complements frame: the base JanelaComplementoTeste supplies sessao, msg, edital,
// pagamento, tabelas, chave and roteiro, and this class owns the frame built from them.
class FrameDadosComplementares : public JanelaComplementoTeste {
protected:
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE stops SetUp at once when the base setup failed, so no frame is
        // built over a half-made database.
        ASSERT_NO_FATAL_FAILURE(JanelaComplementoTeste::SetUp());
        frame = std::make_unique<TfrmDadosComplementares>(*sessao, *msg, edital, pagamento);
        // Each call of the Tabelas factory returns a new TTabelasIndicesMemoria over the fixture's
        // tabelas, and the unique_ptr hands it to the caller.
        frame->Tabelas = [this] { return std::unique_ptr<ITabelasIndices>(new TTabelasIndicesMemoria(tabelas)); };
    }
    void TearDown() override
    {
        // The frame is released before the database it was built on is torn down.
        frame.reset();
        BancoTeste::TearDown();
    }
    // Types one complement as a user would: the tab is tipo − 1, since tabs count from 0 and types
    // from 1. Incluir opens the fields, month and year are picked by their text, and Salvar is
    // clicked. A text not in the combo gives -1 from findText, which leaves nothing chosen; the
    // refusal case passes an empty month.
    void Digitar(int tipo, const QString& mes, const QString& ano, const QString& valor)
    {
        frame->pgcTipos()->setCurrentIndex(tipo - 1);
        QTest::mouseClick(frame->btnIncluir(), Qt::LeftButton);
        frame->cboMes()->setCurrentIndex(frame->cboMes()->findText(mes));
        frame->cboAno()->setCurrentIndex(frame->cboAno()->findText(ano));
        frame->edtRemuneracao()->setText(valor);
        QTest::mouseClick(frame->btnSalvar(), Qt::LeftButton);
    }
    // The UPDATE has no WHERE, so every row in SFGTBG04 gets the state.
    void Estado(int estado)
    {
        sessao->ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = " +
                            std::to_string(estado));
    }
    // COALESCE turns a null sum into 0, so after the last complement is deleted the check reads
    // 0.0 rather than a null. Only the first row's field is read.
    double SomaDepositos()
    {
        return sessao->AbrirConsulta("SELECT COALESCE(VR_DEPOSITO_CMPLO_SALDO, 0) FROM SFGTBG06_INFORMACAO_RESCISAO")
            ->Field(0)
            .AsFloat();
    }
    std::unique_ptr<TfrmDadosComplementares> frame;
};

TEST_F(FrameDadosComplementares, AddsSavesAndDeletesInPlace)
{
    ASSERT_TRUE(frame->Mostrar(chave));
    EXPECT_EQ(frame->lblNome()->text(), "MARIA DA SILVA");
    // The three type tabs each have their own grid, all with the same three headings.
    for (int tipo = 1; tipo <= 3; ++tipo) {
        QTableWidget* g = frame->Grade(tipo);
        QStringList titulos;
        for (int c = 0; c < g->columnCount(); ++c)
            titulos << g->horizontalHeaderItem(c)->text();
        EXPECT_EQ(titulos, QStringList({QString::fromUtf8("Mês da Competência"),
                                        QString::fromUtf8("Valor da Remuneração"),
                                        QString::fromUtf8("Valor FGTS Trabalhador")}));
    }
    EXPECT_FALSE(frame->cboMes()->isEnabled()) << "nothing is typed before Incluir";
    EXPECT_FALSE(frame->btnSalvar()->isEnabled());

    // Type 2, January 2020, 1.000,00 is accepted with 440078, and the frame leaves editing with
    // one row in grid 2.
    Digitar(2, "01", "2020", "1.000,00");
    EXPECT_EQ(roteiro.UltimoCodigo(), "440078");
    EXPECT_FALSE(frame->Editando());
    ASSERT_EQ(frame->Grade(2)->rowCount(), 1);
    EXPECT_EQ(frame->Grade(2)->item(0, 0)->text(), "01/2020");
    // Traced: the deposit is 80,00 on a remuneration of 1.000,00, and half of that is added as
    // interest, so the column reads 80 × 1.5 = 120,00.
    EXPECT_EQ(frame->Grade(2)->item(0, 2)->text(), "120,00") << "80,00 plus 50 % interest";
    EXPECT_DOUBLE_EQ(SomaDepositos(), 120.0);
    EXPECT_EQ(frame->lblDepositos()->text(), "120,00") << "the link's sum is shown again";

    // A refusal keeps the competence typed, for the user to mend.
    Digitar(1, "", "2020", "100");
    // With no month the save is refused with 430278, and the frame stays in editing with the typed
    // value.
    EXPECT_EQ(roteiro.UltimoCodigo(), "430278");
    EXPECT_TRUE(frame->Editando());
    EXPECT_EQ(frame->edtRemuneracao()->text(), "100");
    // Cancelar drops the refused record, so grid 1 is still empty.
    QTest::mouseClick(frame->btnCancelar(), Qt::LeftButton);
    EXPECT_FALSE(frame->Editando());
    EXPECT_EQ(frame->Grade(1)->rowCount(), 0);

    // Deleting asks first; No keeps it.
    frame->pgcTipos()->setCurrentIndex(1);
    frame->Grade(2)->setCurrentCell(0, 0);
    // The scripted presenter answers the delete question (440036) with No, so the row stays in the
    // table.
    roteiro.resposta = mrNo;
    QTest::mouseClick(frame->btnExcluir(), Qt::LeftButton);
    EXPECT_EQ(roteiro.UltimoCodigo(), "440036");
    EXPECT_EQ(Contar(*sessao, "SFGTBG07_COMPLEMENTO_SALDO"), 1);
    roteiro.resposta = mrYes;
    // Excluir called directly with Yes returns true, shows 440068, and empties both the grid and
    // the table. The stored sum goes back to 0.
    EXPECT_TRUE(frame->Excluir());
    EXPECT_EQ(roteiro.UltimoCodigo(), "440068");
    EXPECT_EQ(frame->Grade(2)->rowCount(), 0);
    EXPECT_EQ(Contar(*sessao, "SFGTBG07_COMPLEMENTO_SALDO"), 0);
    EXPECT_DOUBLE_EQ(SomaDepositos(), 0.0);
}

TEST_F(FrameDadosComplementares, ClosedOrProcessedLinkKeepsItsComplements)
{
    ASSERT_TRUE(frame->Mostrar(chave));
    // One type 1 complement is stored while the link is open.
    Digitar(1, "01", "2020", "1.000,00");
    ASSERT_EQ(Contar(*sessao, "SFGTBG07_COMPLEMENTO_SALDO"), 1);
    // Per these checks, states 0 and 1 leave the link open, while 2 and 3 lock it.
    for (int estado : {0, 1, 2, 3}) {
        Estado(estado);
        // Mostrar is called again after each state change so the frame reads the new state.
        ASSERT_TRUE(frame->Mostrar(chave));
        frame->pgcTipos()->setCurrentIndex(0);
        frame->Grade(1)->setCurrentCell(0, 0);
        const bool aberto = estado < 2;
        SCOPED_TRACE(estado);
        EXPECT_EQ(frame->btnIncluir()->isEnabled(), aberto);
        EXPECT_EQ(frame->btnExcluir()->isEnabled(), aberto);
        // Outside editing, Salvar and Cancelar are off in every state.
        EXPECT_FALSE(frame->btnSalvar()->isEnabled());
        EXPECT_FALSE(frame->btnCancelar()->isEnabled());
        if (!aberto) {
            // On a locked link Excluir returns false even with the row selected, and the row
            // stays.
            EXPECT_FALSE(frame->Excluir());
            EXPECT_EQ(Contar(*sessao, "SFGTBG07_COMPLEMENTO_SALDO"), 1);
        }
    }
}

} // namespace
} // namespace drav
