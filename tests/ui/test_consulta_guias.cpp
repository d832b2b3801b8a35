// The guide consultation window: what each kind lists, the worker tab, sorting, finding a PIS,
// deleting guides, and the receipt of a sent file opening it.
#include "ui/guias/TfrmConsultaGuiasTotal.h"
#include "ui/guias/ComandosGuias.h"

#include "core/DBUtils.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "kit/ApresentadorTeste.h"
#include "kit/GuiasTeste.h"
#include "kit/GradesTeste.h"
#include "kit/ReciboTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>

namespace drav {
namespace {

using namespace teste;
using Janela = TfrmConsultaGuiasTotal;

// The base fixture provides sessao, pasta, the workers ana, bruno and carla, the employers and the
// helpers GuiaTotalizadora, ContarLinhas and EstadoGravado.
class JanelaConsultaGuias : public BancoGuiasTeste {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BancoGuiasTeste::SetUp());
        // One file row with protocol PRT-1. All three guides below point to it through kArquivo.
        sessao->ExecutarSQL("INSERT INTO SFGTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, CO_PROTOCOLO, NU_ARQUIVO) "
                            "VALUES ('" + kArquivo + "', 'PRT-1', 3)");
        // Two processed guides (ACME 200, BETA 1000) and one not processed (ACME 35,5), which the
        // window later labels Validada.
        Guia(gAcme, kEmpresaA, "ACME", "2026-12-14", true, 200);
        Guia(gBeta, kEmpresaB, "BETA", "2027-01-02", true, 1000);
        Guia(gValidada, kEmpresaA, "ACME", "2026-12-31", false, 35.5);
        // ACME's processed guide holds ana 150 plus bruno 50, which is its total of 200. Ana also
        // appears in the validated guide, so she sits in two guides.
        Individual(gAcme, ana, 150);
        Individual(gAcme, bruno, 50);
        Individual(gBeta, carla, 1000);
        Individual(gValidada, ana, 35.5);
    }
    void Guia(const std::string& codigo, int64_t inscricao, const std::string& razao, const std::string& vencimento,
              bool processada, double total)
    {
        GuiaTotalizadora(codigo, kArquivo, inscricao, razao, vencimento, processada, total);
    }
    void Individual(const std::string& codigo, const VinculoTeste& v, double deposito)
    {
        sessao->ExecutarSQL("INSERT INTO SFGTBG09_GUIA_INDIVIDUAL (CO_BARRAS, NU_PIS_GUIA, DT_ADMISSAO_GUIA, "
                            "NU_CATEGORIA_GUIA, NO_EMPREGADO, VR_DEPOSITO_RESCISAO) VALUES ('" + codigo + "', " +
                            std::to_string(v.pis) + ", '" + DataIso(v.admissao) + "', " + std::to_string(v.categoria) +
                            ", '" + v.nome + "', " + FormatarValorPonto(deposito) + ")");
    }
    // Returns the first top-level row whose text in the given column equals codigo, or nullptr.
    // Callers use the result directly.
    QTreeWidgetItem* Linha(QTreeWidget* g, const std::string& codigo, int coluna)
    {
        for (int i = 0; i < g->topLevelItemCount(); ++i)
            if (g->topLevelItem(i)->text(coluna).toStdString() == codigo)
                return g->topLevelItem(i);
        return nullptr;
    }

    ApresentadorGravado apresentador;
    // mensagens starts without a session, so each test calls DefinirSessao before opening a
    // window.
    TMensagens mensagens{nullptr, apresentador};
    const std::string kArquivo = "202612130900000000000000000111";
    // Each guide code is 48 characters of one repeated digit, so the three codes differ.
    const std::string gAcme = std::string(47, '1') + "1", gBeta = std::string(47, '2') + "2",
                      gValidada = std::string(47, '3') + "3";
};

TEST_F(JanelaConsultaGuias, TituloFiguraEOrdemNumericaDeValoresEDatas)
{
    mensagens.DefinirSessao(sessao.get());
    // The "Processadas" kind lists only the two processed guides. Its title ends with a space.
    Janela processadas(*sessao, mensagens, "Processadas");
    EXPECT_EQ(processadas.windowTitle(), QStringLiteral("Consulta de Guias - Guias Processadas "));
    EXPECT_EQ(teste::Coluna(processadas.lstEmpresas(), Janela::ceCodigo),
              QStringList({QString::fromStdString(gAcme), QString::fromStdString(gBeta)}));

    // An empty kind lists all three guides, and the title has no suffix.
    Janela todas(*sessao, mensagens, "");
    EXPECT_EQ(todas.windowTitle(), QStringLiteral("Consulta de Guias"));
    QTreeWidget* g = todas.lstEmpresas();
    ASSERT_EQ(g->topLevelItemCount(), 3);
    EXPECT_EQ(Linha(g, gValidada, Janela::ceCodigo)->toolTip(Janela::ceSituacao), QStringLiteral("Guia Validada"));
    EXPECT_EQ(Linha(g, gAcme, Janela::ceCodigo)->toolTip(Janela::ceSituacao), QStringLiteral("Guia Processada"));
    EXPECT_EQ(Linha(g, gAcme, Janela::ceCodigo)->text(Janela::ceInscricao), QStringLiteral("11.444.777/0001-61"));

    // "1.000,00" is the largest amount and 02/01/2027 the latest date, whatever the text says.
    g->header()->setSortIndicator(Janela::ceValor, Qt::AscendingOrder);
    EXPECT_EQ(teste::Coluna(g, Janela::ceValor), QStringList({"35,50", "200,00", "1.000,00"}));
    g->header()->setSortIndicator(Janela::ceVencimento, Qt::DescendingOrder);
    EXPECT_EQ(teste::Coluna(g, Janela::ceVencimento), QStringList({"02/01/2027", "31/12/2026", "14/12/2026"}));

    // The "Informativas" kind, limited to kArquivo, shows the Validadas title and only that file's
    // unprocessed guide.
    Janela validadas(*sessao, mensagens, "Informativas", kArquivo);
    EXPECT_EQ(validadas.windowTitle(), QStringLiteral("Consulta de Guias - Guias Validadas "));
    EXPECT_EQ(validadas.lstEmpresas()->topLevelItemCount(), 1);
}

TEST_F(JanelaConsultaGuias, AbaTrabalhadorMostraOsTrabalhadoresDaGuiaOuPedeUmaGuia)
{
    mensagens.DefinirSessao(sessao.get());
    Janela j(*sessao, mensagens, "Processadas");
    // The guide is made current before the worker tab (index 1) is opened.
    j.lstEmpresas()->setCurrentItem(Linha(j.lstEmpresas(), gAcme, Janela::ceCodigo));
    j.pgcGuias()->setCurrentIndex(1);
    EXPECT_EQ(j.lblEmpresa()->text(), QStringLiteral("11.444.777/0001-61 - ACME"));
    // The workers are ordered by PIS, which puts BRUNO before ANA. The values follow the same
    // rows.
    EXPECT_EQ(teste::Coluna(j.lstTrabalhadores(), Janela::ctNome), QStringList({"BRUNO", "ANA"})) << "PIS order";
    EXPECT_EQ(teste::Coluna(j.lstTrabalhadores(), Janela::ctValor), QStringList({"50,00", "150,00"}));
    EXPECT_FALSE(j.btnExcluir()->isEnabled()) << "guides are deleted from the employer tab only";

    j.pgcGuias()->setCurrentIndex(0);
    j.lstEmpresas()->setCurrentItem(nullptr);
    j.pgcGuias()->setCurrentIndex(1);
    // With no guide selected, the change to the worker tab is undone and CG0229 is shown, the only
    // code recorded.
    EXPECT_EQ(j.pgcGuias()->currentIndex(), 0);
    EXPECT_EQ(apresentador.Codigos(), std::vector<std::string>{"CG0229"});
}

TEST_F(JanelaConsultaGuias, ExcluirSoAsMarcadasDepoisDeConfirmar)
{
    mensagens.DefinirSessao(sessao.get());
    Janela j(*sessao, mensagens, "");
    // With no guide marked, Excluir returns false without asking anything.
    EXPECT_FALSE(j.Excluir()) << "nothing marked: nothing happens";
    EXPECT_TRUE(apresentador.textos.empty());

    Linha(j.lstEmpresas(), gAcme, Janela::ceCodigo)->setCheckState(0, Qt::Checked);
    // respostas queues the answers for the next questions. A No keeps all three guides.
    apresentador.respostas = {mrNo};
    EXPECT_FALSE(j.Excluir());
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG08_GUIA_TOTALIZADORA"), 3);

    apresentador.respostas = {mrYes};
    EXPECT_TRUE(j.Excluir());
    // Both CG0430 entries come from the two attempts made with a marked guide: the refused one and
    // this one.
    EXPECT_EQ(apresentador.Codigos(), (std::vector<std::string>{"CG0430", "CG0430"}));
    EXPECT_EQ(teste::Coluna(j.lstEmpresas(), Janela::ceCodigo),
              QStringList({QString::fromStdString(gValidada), QString::fromStdString(gBeta)}));
    // After the processed ACME guide is deleted, ana's and bruno's links read state 2 and carla's
    // stays 3. VinculosAlterados reports the change.
    EXPECT_EQ(EstadoGravado(*sessao, ana), 2);
    EXPECT_EQ(EstadoGravado(*sessao, bruno), 2);
    EXPECT_EQ(EstadoGravado(*sessao, carla), 3);
    EXPECT_TRUE(j.VinculosAlterados());

    // Selecting all and deleting empties the window, disables Excluir and unticks the select-all
    // box.
    j.chkSelecionarTodas()->click();
    apresentador.respostas = {mrYes};
    EXPECT_TRUE(j.Excluir());
    EXPECT_FALSE(j.TemGuias());
    EXPECT_FALSE(j.btnExcluir()->isEnabled());
    EXPECT_FALSE(j.chkSelecionarTodas()->isChecked());
}

TEST_F(JanelaConsultaGuias, ImprimirMandaAsMarcadasComTotaisEQuantidades)
{
    mensagens.DefinirSessao(sessao.get());
    Janela j(*sessao, mensagens, "");
    TListaDadoEmpresa impressas;
    std::string ordem;
    // The printing callback is replaced so the test captures the list and the sort column instead
    // of printing.
    j.ImprimirGuias = [&](const TListaDadoEmpresa& l, const std::string& coluna) {
        impressas = l;
        ordem = coluna;
        return true;
    };
    Linha(j.lstEmpresas(), gBeta, Janela::ceCodigo)->setCheckState(0, Qt::Checked);
    Linha(j.lstEmpresas(), gAcme, Janela::ceCodigo)->setCheckState(0, Qt::Checked);
    // Sorting by company name in descending order puts BETA before ACME. The list follows the
    // grid's order, and the column is passed by its field name.
    j.lstEmpresas()->header()->setSortIndicator(Janela::ceRazao, Qt::DescendingOrder);
    ASSERT_TRUE(j.Imprimir());
    ASSERT_EQ(impressas.size(), 2u);
    EXPECT_EQ(impressas[0].CodigoBarras, gBeta) << "in the grid's order";
    EXPECT_EQ(impressas[0].Total, 1000);
    EXPECT_EQ(impressas[0].QuantidadeIndividuais, 1);
    EXPECT_EQ(impressas[1].QuantidadeIndividuais, 2);
    EXPECT_EQ(ordem, "NO_RAZAO_SOCIAL");

    // chaves is seeded with one entry, so finding it empty afterwards proves the callback replaced
    // it.
    std::vector<TChaveGuia> chaves{{1, 1, 1}};
    std::string guia;
    j.ImprimirTrabalhadores = [&](const std::string& codigo, const std::vector<TChaveGuia>& c, const std::string&) {
        guia = codigo;
        chaves = c;
        return true;
    };
    j.lstEmpresas()->setCurrentItem(Linha(j.lstEmpresas(), gAcme, Janela::ceCodigo));
    j.pgcGuias()->setCurrentIndex(1);
    // With every worker ticked through select-all, an empty key list is passed.
    j.chkSelecionarTodos()->click();
    ASSERT_TRUE(j.Imprimir());
    EXPECT_EQ(guia, gAcme);
    EXPECT_TRUE(chaves.empty()) << "all the guide's workers";
    j.chkSelecionarTodos()->click();
    // Row 1 is ANA, who comes second in PIS order. Ticking only her yields one key with her PIS
    // and admission date.
    j.lstTrabalhadores()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(j.Imprimir());
    ASSERT_EQ(chaves.size(), 1u);
    EXPECT_EQ(chaves[0].Pis, ana.pis);
    EXPECT_EQ(chaves[0].DataAdmissao, ana.admissao);
}

TEST_F(JanelaConsultaGuias, LocalizarPisComVariasGuiasDeixaEscolher)
{
    mensagens.DefinirSessao(sessao.get());
    Janela j(*sessao, mensagens, "");
    int ofertas = 0;
    // Receives every guide that holds the PIS, counts them, and returns the index of the validated
    // guide, or -1 when it is absent.
    j.EscolherGuia = [&](const std::vector<TLinhaGuiaTrabalhador>& guias) {
        ofertas = static_cast<int>(guias.size());
        for (std::size_t i = 0; i < guias.size(); ++i)
            if (guias[i].CodigoBarras == gValidada)
                return static_cast<int>(i);
        return -1;
    };
    // The "PIS/PASEP-" prefix searches by worker. Ana's two guides are offered, and choosing the
    // validated one opens the worker tab with ANA current.
    EXPECT_TRUE(j.Localizar("PIS/PASEP-" + std::to_string(ana.pis)));
    EXPECT_EQ(ofertas, 2);
    EXPECT_EQ(j.pgcGuias()->currentIndex(), 1);
    EXPECT_EQ(j.lstEmpresas()->currentItem()->text(Janela::ceCodigo).toStdString(), gValidada);
    EXPECT_EQ(j.lstTrabalhadores()->currentItem()->text(Janela::ctNome), QStringLiteral("ANA"));

    // "RAZAO-bet" finds BETA from a lowercase start of its name and stays on the employer tab.
    EXPECT_TRUE(j.Localizar("RAZAO-bet"));
    EXPECT_EQ(j.pgcGuias()->currentIndex(), 0);
    EXPECT_EQ(j.lstEmpresas()->currentItem()->text(Janela::ceCodigo).toStdString(), gBeta);
    // An unknown PIS returns false and records CG0092, the only code of this test.
    EXPECT_FALSE(j.Localizar("PIS/PASEP-99999999999"));
    EXPECT_EQ(apresentador.Codigos(), std::vector<std::string>{"CG0092"});

    Janela processadas(*sessao, mensagens, "Processadas");
    // No EscolherGuia is set on this window. Its single matching guide, ACME, becomes current.
    EXPECT_TRUE(processadas.Localizar("PIS/PASEP-" + std::to_string(ana.pis))) << "only one processed guide";
    EXPECT_EQ(processadas.lstEmpresas()->currentItem()->text(Janela::ceCodigo).toStdString(), gAcme);

    // What the window looks like, kept when DRAV_CAPTURAS names a folder.
    if (const char* pasta = std::getenv("DRAV_CAPTURAS")) {
        j.show();
        QApplication::processEvents();
        j.pgcGuias()->setCurrentIndex(0);
        Linha(j.lstEmpresas(), gAcme, Janela::ceCodigo)->setCheckState(0, Qt::Checked);
        j.grab().save(QString::fromUtf8(pasta) + "/consulta_empresas.png");
        j.pgcGuias()->setCurrentIndex(1);
        j.grab().save(QString::fromUtf8(pasta) + "/consulta_trabalhadores.png");
    }
}

TEST_F(JanelaConsultaGuias, ReciboDoProtocoloGravaEAbreAsGuiasValidadasDoArquivo)
{
    // The protocol is cleared, so any stored PRT-9 must come from the receipt.
    sessao->ExecutarSQL("UPDATE SFGTBG13_ARQUIVO SET CO_PROTOCOLO = '' WHERE NU_IDENTIFICADOR_ARQUIVO = '" + kArquivo +
                        "'");
    mensagens.DefinirSessao(sessao.get());
    ContextoAplicacao ctx;
    ctx.pasta = pasta;
    // The session moves into the context for the call and moves back to the fixture at the end.
    ctx.sessao = std::move(sessao);
    AssinadorRecibo assinador;
    const auto recibo = pasta / "recibo.xml";
    // Returns the receipt's path each time a file is requested.
    auto escolher = [&] { return QString::fromStdString(recibo.string()); };

    // A receipt whose signature covers another protocol: refused, nothing stored, nothing opened.
    GravarArquivo(recibo, AssinadorRecibo::Montar(
                              assinador.Assinar(AssinadorRecibo::Declaracao(kArquivo, "PRT-X", "13/12/2026")),
                              kArquivo, "PRT-9", "13/12/2026"));
    // The signature covers PRT-X while the receipt says PRT-9. The receipt is refused with FE0491
    // and no protocol is stored.
    EXPECT_FALSE(ConsultarGuiasPorProtocolo(nullptr, ctx, mensagens, escolher));
    EXPECT_EQ(apresentador.Codigos(), std::vector<std::string>{"FE0491"});
    EXPECT_EQ(ContarLinhas(*ctx.sessao, "SFGTBG13_ARQUIVO", "CO_PROTOCOLO = 'PRT-9'"), 0);

    GravarArquivo(recibo, assinador.Recibo(kArquivo, "PRT-9", "13/12/2026"));
    QString aberta;
    int linhas = -1;
    // A zero timer fires once the modal window's event loop runs. It records the window's title
    // and row count, then rejects the window to end it.
    QTimer::singleShot(0, [&] {
        if (auto* j = qobject_cast<Janela*>(QApplication::activeModalWidget())) {
            aberta = j->windowTitle();
            linhas = j->lstEmpresas()->topLevelItemCount();
            j->reject();
        }
    });
    // The call returns false here even though the protocol is stored and the window opened, since
    // the window was closed by reject.
    EXPECT_FALSE(ConsultarGuiasPorProtocolo(nullptr, ctx, mensagens, escolher));
    EXPECT_EQ(aberta, QStringLiteral("Consulta de Guias - Guias Validadas "));
    EXPECT_EQ(linhas, 1) << "the file's one guide not processed yet";
    EXPECT_EQ(ContarLinhas(*ctx.sessao, "SFGTBG13_ARQUIVO", "CO_PROTOCOLO = 'PRT-9'"), 1);
    sessao = std::move(ctx.sessao);
}

} // namespace
} // namespace drav
