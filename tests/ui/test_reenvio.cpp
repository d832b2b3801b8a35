// The resubmission request window: what the boxes give the request, the messages that refuse a
// guide (with the window's prefix and the focus on the field), and a request written from the grid.
#include "ui/reenvio/TfrmReenvioArqProcessado.h"

#include "core/CodigoBarras.h"
#include "core/DBUtils.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "core/Resultado.h"
#include "files/reenvio/SolicitacaoReenvio.h"
#include "kit/ApresentadorTeste.h"
#include "kit/BancoTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <filesystem>

namespace drav {
namespace {

// The window is built over a ContextoAplicacao: the base fixture's session moves into ctx in SetUp
// and back out in TearDown.
class JanelaReenvio : public teste::BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The one employer the tests type in: type 1 with that 14-digit number.
        sessao->ExecutarSQL("INSERT INTO SFGTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                            "IC_ESTADO_EMPRESA) VALUES (1, 11222333000181, 'ESCRITORIO MODELO', 'R')");
        ctx.pasta = pasta;
        ctx.sessao = std::move(sessao);
        mensagens = std::make_unique<TMensagens>(ctx.sessao.get(), ap);
        janela = std::make_unique<TfrmReenvioArqProcessado>(ctx, *mensagens);
        janela->show();
        janela->activateWindow();
        // The window must be active so that focusWidget can be compared with its fields.
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    }
    void TearDown() override
    {
        // The window goes first, while ctx still holds the session it was built on. Then the
        // session returns to sessao for BancoTeste::TearDown.
        janela.reset();
        sessao = std::move(ctx.sessao);
        BancoTeste::TearDown();
    }

    // tipo 1 selects combo index 0. The 48-character line is split into four groups of 11 digits
    // plus 1, with group k filling boxes 2k and 2k+1; for example, group 1 puts characters 12 to
    // 22 in box 2 and character 23 in box 3.
    void Digitar(int tipo, const QString& inscricao, const QString& data, const std::string& linha)
    {
        janela->cboTipoInscricao()->setCurrentIndex(tipo - 1);
        QTest::keyClicks(janela->edtInscricao(), inscricao);
        QTest::keyClicks(janela->edtDataPagamento(), data);
        for (int k = 0; k < 4; ++k) {
            QTest::keyClicks(janela->edtBloco(2 * k), QString::fromStdString(linha.substr(12 * k, 11)));
            QTest::keyClicks(janela->edtBloco(2 * k + 1), QString::fromStdString(linha.substr(12 * k + 11, 1)));
        }
    }

    static std::string Linha(int k)
    {
        // Builds a 44-character code (4+10+1+4+8+16+1) with k in two places and passes it to
        // LinhaDigitavel. Its 20270115 piece matches the 15012027 payment date the tests type.
        return LinhaDigitavel("8580" + std::string(10, '0') + std::to_string(k) + "0239" + "20270115" +
                              std::string(16, '1') + std::to_string(k));
    }

    teste::ApresentadorGravado ap;
    ContextoAplicacao ctx;
    std::unique_ptr<TMensagens> mensagens;
    std::unique_ptr<TfrmReenvioArqProcessado> janela;
};

TEST_F(JanelaReenvio, GuiaDigitadaEntraNaGradeComALinhaEspacada)
{
    EXPECT_EQ(janela->windowTitle(), QString::fromUtf8("Geração de Reenvio de Guias Processadas na QUELD"));
    Digitar(1, "11222333000181", "15012027", Linha(1));
    QTest::mouseClick(janela->btnIncluir(), Qt::LeftButton);
    // Any message means the guide was refused; the first one is printed.
    ASSERT_TRUE(ap.textos.empty()) << ap.textos.front();
    QTableWidget* g = janela->stgReenvio();
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(g->item(0, 0)->text(), "11.222.333/0001-81");
    EXPECT_EQ(g->item(0, 1)->text(), "15/01/2027");
    const std::string l = Linha(1);
    // The visible column shows the typed line with a space after each 11-digit group and after
    // each single digit: eight pieces joined by seven spaces.
    EXPECT_EQ(g->item(0, 2)->text().toStdString(), l.substr(0, 11) + " " + l.substr(11, 1) + " " + l.substr(12, 11) +
                                                       " " + l.substr(23, 1) + " " + l.substr(24, 11) + " " +
                                                       l.substr(35, 1) + " " + l.substr(36, 11) + " " + l.substr(47, 1));
    EXPECT_TRUE(g->isColumnHidden(3) && g->isColumnHidden(4));
    // Hidden column 4 holds a 44-character text, the same length as the code Linha builds.
    EXPECT_EQ(g->item(0, 4)->text().size(), 44);
    EXPECT_EQ(janela->cboTipoInscricao()->currentIndex(), -1) << "the boxes are emptied for the next guide";
    EXPECT_TRUE(janela->edtBloco(0)->text().isEmpty());
}

TEST_F(JanelaReenvio, GuiaRecusadaMostraOCodigoComPrefixoEFocaOCampo)
{
    // 29/02/2027 does not exist, since 2027 is not a leap year, so the date is refused. The
    // message is the full SP0063 text and the focus returns to the date box.
    Digitar(1, "11222333000181", "29022027", Linha(1));
    QTest::mouseClick(janela->btnIncluir(), Qt::LeftButton);
    ASSERT_EQ(ap.textos.size(), 1u);
    EXPECT_EQ(ap.textos[0], mensagens->Texto("SP0063"));
    EXPECT_EQ(QApplication::focusWidget(), janela->edtDataPagamento());
    // No item at row 0, column 0, so nothing reached the grid.
    EXPECT_EQ(janela->stgReenvio()->item(0, 0), nullptr);
}

TEST_F(JanelaReenvio, SalvarGravaOEnvelopeEDeixaUmaLinhaVazia)
{
    const auto destino = pasta / "saida";
    std::filesystem::create_directories(destino);
    // EscolherArquivo answers with a fixed path in destino, so no file dialog opens.
    janela->EscolherArquivo = [&](const std::string&, const std::string&, const std::string&) {
        return (destino / "Reenvio.KVD").string();
    };
    // With the grid still empty, the request shows only SP0088.
    QTest::mouseClick(janela->btnSolicitar(), Qt::LeftButton);
    ASSERT_EQ(ap.textos.size(), 1u);
    EXPECT_EQ(ap.textos[0], mensagens->Texto("SP0088"));

    Digitar(1, "11222333000181", "15012027", Linha(1));
    QTest::mouseClick(janela->btnIncluir(), Qt::LeftButton);
    QTest::mouseClick(janela->btnSolicitar(), Qt::LeftButton);
    // After one guide, the request adds two messages, SP0243 and then SP0485 with its argument,
    // and writes Reenvio.KVD.
    ASSERT_EQ(ap.textos.size(), 3u);
    EXPECT_EQ(ap.textos[1], mensagens->Texto("SP0243"));
    EXPECT_EQ(ap.textos[2], mensagens->Texto("SP0485", {"de Reenvio gerado"}));
    EXPECT_TRUE(std::filesystem::exists(destino / "Reenvio.KVD"));
    // The grid is left with one empty row, and the button stays enabled for the next request.
    EXPECT_EQ(janela->stgReenvio()->rowCount(), 1);
    EXPECT_TRUE(janela->stgReenvio()->item(0, 0)->text().isEmpty());
    EXPECT_TRUE(janela->btnSolicitar()->isEnabled());
}

} // namespace
} // namespace drav
