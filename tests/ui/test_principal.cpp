// The main window driven as a user would: the frames of each tab and level, editing and saving
// an employer, marking a link, the search window, a failed load and leaving.
#include "ui/principal/TfrmPrincipal.h"

#include "core/Excecoes.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "core/TratadorErros.h"
#include "movimento/Arvore.h"
#include "movimento/Participacao.h"
#include "kit/CapturaTeste.h"
#include "kit/JanelaPrincipalTeste.h"
#include "model/Empresa.h"
#include "ui/cadastro/FrameEmpregado.h"
#include "ui/cadastro/TfrmEmpresas.h"
#include "ui/cadastro/TfrmResponsavel.h"
#include "ui/complemento/TfrmDadosComplementares.h"
#include "ui/principal/ModeloArvore.h"
#include "files/envelope/Selo.h"
#include "ui/principal/TfrmAbreMovimento.h"
#include "ui/progresso/TfrmProgImporta.h"
#include "ui/principal/TfrmLocalizar.h"
#include "ui/principal/TfrmSobre.h"

#include <QAction>
#include <QStatusBar>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QScreen>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <filesystem>
#include <fstream>
#include <memory>

namespace drav {
namespace {

using namespace teste;

// Fixture of the main window tests. Its helpers give the session, find the tree records of
// employers and links, switch tabs, and look up named actions.
class JanelaPrincipal : public JanelaPrincipalTeste {
protected:
    TDBUtils& Sessao() { return *ctx.sessao; }
    // Finds the employer's record index in the tree, the value that IndiceSelecionado and
    // SelecionarRegistro use.
    int Empresa(int64_t inscricao) { return arvore->LocalizarEmpresa(inscricao); }
    int Vinculo(const VinculoTeste& v)
    {
        // NoVinculo asks for the link's own node. The same call with NoAlteracao finds a node of a
        // pending change under that link.
        return arvore->LocalizarVinculo(v.tipo, v.categoria, NoVinculo, v.admissao, v.pis, v.inscricao);
    }
    void Aba(int aba) { janela->tabArvore()->setCurrentIndex(aba); }
    QAction* A(const char* nome)
    {
        // A missing name records a failure that names the action, without stopping the test.
        QAction* a = janela->Acao(nome);
        EXPECT_NE(a, nullptr) << nome;
        return a;
    }
};

TEST_F(JanelaPrincipal, CadaAbaENivelMostraSeuFrameEHabilitaSeusComandos)
{
    Abrir();
    EXPECT_EQ(janela->windowTitle(), QString::fromUtf8("DRAV Eletrônica"));
    QTreeView* tree = janela->tvCadastro();
    EXPECT_EQ(tree->model()->rowCount(), 1);
    EXPECT_TRUE(tree->isExpanded(tree->model()->index(0, 0)));
    // The tree starts with a single root, expanded and selected as record 0.
    EXPECT_EQ(janela->IndiceSelecionado(), 0);

    // Cadastro: the root shows the responsible and allows only a new employer.
    EXPECT_EQ(janela->FrameAtual(), janela->frmResponsavel());
    EXPECT_EQ(janela->frmResponsavel()->edtRazaoSocial()->text(), "ESCRITORIO CONTABIL");
    EXPECT_TRUE(A("actNovoEmpresa")->isEnabled());
    EXPECT_FALSE(A("actNovoTrabalhador")->isEnabled());
    EXPECT_FALSE(A("actExcluir")->isEnabled());
    // Outside the Movimento tab the marking command is hidden, not merely disabled.
    EXPECT_FALSE(A("actMarcar")->isVisible());

    janela->SelecionarRegistro(Empresa(kEmpresaA));
    EXPECT_EQ(janela->FrameAtual(), janela->frmEmpresas());
    EXPECT_EQ(janela->frmEmpresas()->edtRazaoSocial()->text(), "ACME INDUSTRIA");
    EXPECT_TRUE(A("actNovoTrabalhador")->isEnabled());
    EXPECT_TRUE(janela->frmEmpresas()->btnAlterar()->isEnabled());

    janela->SelecionarRegistro(Vinculo(cadastro.a[0]));
    EXPECT_EQ(janela->FrameAtual(), janela->frmFuncionarios());
    EXPECT_TRUE(A("actAlterar")->isEnabled());
    janela->SelecionarRegistro(Vinculo(cadastro.a[2])); // closed: browse only
    EXPECT_FALSE(A("actAlterar")->isEnabled());
    EXPECT_FALSE(janela->frmFuncionarios()->btnAlterar()->isEnabled());
    EXPECT_TRUE(A("actExcluir")->isEnabled());
    janela->SelecionarRegistro(Empresa(kEmpresaB)); // every link closed
    EXPECT_FALSE(janela->frmEmpresas()->btnAlterar()->isEnabled());

    // Movimento: the collection frame on the root; no new, change or delete anywhere.
    janela->SelecionarRegistro(0);
    Aba(1);
    EXPECT_EQ(janela->FrameAtual(), janela->frmAbreMovimento());
    EXPECT_EQ(janela->frmAbreMovimento()->edtDataRecolhimento()->text(), "14/12/2026");
    EXPECT_TRUE(A("actMarcar")->isVisible());
    for (const char* nome : {"actNovoEmpresa", "actNovoTrabalhador", "actAlterar", "actExcluir"})
        EXPECT_FALSE(A(nome)->isEnabled()) << nome;
    // The toolbar stays enabled as a whole, while the commands checked above are off one by one.
    EXPECT_TRUE(janela->findChild<QToolBar*>("tlbPrincipal")->isEnabled());
    janela->SelecionarRegistro(Empresa(kEmpresaA));
    EXPECT_EQ(janela->FrameAtual(), janela->frmEmpresas());
    EXPECT_FALSE(janela->frmEmpresas()->btnAlterar()->isEnabled());
    janela->SelecionarRegistro(Vinculo(cadastro.a[1]));
    // This link is marked in the test data, so it shows the complement frame, found by objectName,
    // and its context menu offers unmarking first.
    EXPECT_EQ(janela->FrameAtual()->objectName(), "frmDadosComplementares");
    EXPECT_EQ(janela->MontarMenuContexto()->actions().first()->text(), QString::fromUtf8("Desmarcar Participação"));

    // Commands of modules still to come are there, disabled, and say why.
    for (const char* nome : {"actImportarFolha", "actSaldoRescisorio", "actBackup"}) {
        EXPECT_FALSE(A(nome)->isEnabled()) << nome;
        EXPECT_FALSE(A(nome)->toolTip().isEmpty()) << nome;
    }
    // Hidden entirely, not only disabled.
    EXPECT_FALSE(A("actReenvioRejeitado")->isVisible());
    EXPECT_TRUE(A("ctxSimulacao")->isEnabled()) << "the selected link is marked";
    EXPECT_TRUE(janela->frmAbreMovimento()->btnFechamento()->isEnabled()) << "a collection is open";
    EXPECT_TRUE(janela->frmAbreMovimento()->btnSimulacao()->isEnabled()) << "a collection is open";
    // ... and work as soon as they are installed.
    int importacoes = 0;
    // DefinirComando installs a handler and enables the action with it, so a module can plug into
    // a disabled placeholder.
    janela->DefinirComando("actImportarFolha", [&] { ++importacoes; });
    EXPECT_TRUE(A("actImportarFolha")->isEnabled());
    A("actImportarFolha")->trigger();
    EXPECT_EQ(importacoes, 1);
    // An unknown action name raises ENegocio instead of being ignored.
    EXPECT_THROW(janela->DefinirComando("actNaoExiste", [] {}), ENegocio);

    Aba(0);
    janela->SelecionarRegistro(0);
    // Back on the Cadastro root before the capture.
    Capturar(*janela, "principal-cadastro");
}

TEST_F(JanelaPrincipal, AlterarESalvarUmaEmpresaPeloTeclado)
{
    Abrir();
    janela->SelecionarRegistro(Empresa(kEmpresaA));
    janela->tvCadastro()->setFocus();
    // F8 with the focus in the tree starts the edit of the selected employer.
    QTest::keyClick(janela.get(), Qt::Key_F8);
    TfrmEmpresas* f = janela->frmEmpresas();
    ASSERT_TRUE(f->Editando());
    // While a record is typed the navigation is locked.
    EXPECT_FALSE(janela->tvCadastro()->isEnabled());
    EXPECT_FALSE(janela->tabArvore()->isEnabled());
    // The first menu of the menu bar is disabled too.
    EXPECT_FALSE(janela->menuBar()->actions().first()->isEnabled());
    EXPECT_FALSE(A("actAlterar")->isEnabled());

    f->edtRazaoSocial()->setText("ACME INDUSTRIA E COMERCIO");
    // Cleared so that Mostrou sees only what the save shows.
    ap.mostrados.clear();
    QTest::mouseClick(f->btnSalvar(), Qt::LeftButton);
    EXPECT_TRUE(ap.Mostrou("100035"));
    EXPECT_FALSE(f->Editando());
    EXPECT_TRUE(janela->tvCadastro()->isEnabled());
    EXPECT_EQ(Sessao().AbrirConsulta("SELECT NO_RAZAO_SOCIAL FROM SFGTBG02_EMPRESA WHERE NU_INSCRICAO = " +
                                     std::to_string(kEmpresaA))
                  ->Field(0)
                  .AsString(),
              "ACME INDUSTRIA E COMERCIO");
    // The index is looked up again after the save, and the node text, the selection and the view
    // all carry the new name.
    const int e = Empresa(kEmpresaA);
    EXPECT_EQ(arvore->NoDoRegistro(e).Texto, "ACME INDUSTRIA E COMERCIO");
    EXPECT_EQ(janela->IndiceSelecionado(), e);
    EXPECT_EQ(janela->tvCadastro()->currentIndex().data().toString(), "ACME INDUSTRIA E COMERCIO");

    // Escape cancels an edit and shows the stored record again.
    QTest::keyClick(janela.get(), Qt::Key_F8);
    ASSERT_TRUE(f->Editando());
    f->edtRazaoSocial()->setText("OUTRO NOME");
    // Escape in a field of the frame cancels the edit, with no confirmation asked.
    QTest::keyClick(f->edtRazaoSocial(), Qt::Key_Escape);
    EXPECT_FALSE(f->Editando());
    EXPECT_EQ(f->edtRazaoSocial()->text(), "ACME INDUSTRIA E COMERCIO");
}

TEST_F(JanelaPrincipal, NovaEmpresaEntraNaArvoreSelecionada)
{
    Abrir();
    // actNovoEmpresa brings up the employer frame in inclusion mode and locks the tree at once.
    A("actNovoEmpresa")->trigger();
    TfrmEmpresas* f = janela->frmEmpresas();
    ASSERT_EQ(janela->FrameAtual(), f);
    ASSERT_TRUE(f->Editando());
    EXPECT_FALSE(janela->tvCadastro()->isEnabled());
    f->cmbTipoInscricao()->setCurrentIndex(f->cmbTipoInscricao()->findText("CNPJ"));
    f->edtInscricao()->setText("33444555000181");
    f->edtRazaoSocial()->setText("ZULU TRANSPORTES");
    f->edtLogradouro()->setText("RUA DAS FLORES 10");
    f->edtBairro()->setText("CENTRO");
    f->edtCep()->setText("30110010");
    f->edtLocalidade()->setText("BELO HORIZONTE");
    f->cmbUf()->setCurrentIndex(f->cmbUf()->findText("MG"));
    f->edtDdd()->setText("31");
    f->edtTelefone()->setText("32221234");
    f->cmbCnae()->setEditText("6920601");
    f->cmbFpas()->setCurrentIndex(f->cmbFpas()->findText("515"));
    f->cmbSimples()->setCurrentIndex(f->cmbSimples()->findText("1 - ", Qt::MatchStartsWith));
    QTest::mouseClick(f->btnSalvar(), Qt::LeftButton);
    // If the save did not end the edit, the last text shown is printed to tell why.
    ASSERT_FALSE(f->Editando()) << ap.Textos().back();
    // Looked up by type and inscription. An index greater than 0 means found, since 0 is the root.
    const int e = arvore->LocalizarEmpresa(1, 33444555000181);
    ASSERT_GT(e, 0);
    EXPECT_EQ(janela->IndiceSelecionado(), e);
    EXPECT_EQ(arvore->NoDoRegistro(e).Texto, "ZULU TRANSPORTES");
    // Sorted among its siblings, last.
    const auto& filhos = arvore->FilhosOrdenados(arvore->Raiz());
    // Compares nodes: FilhosOrdenados lists the root's child nodes, and Registro(e).No is the node
    // of the new record.
    EXPECT_EQ(filhos.back(), arvore->Registro(e).No);
    EXPECT_TRUE(janela->tvCadastro()->isEnabled());

    // F9 deletes it again (after the frame's confirmation); the root is selected.
    QTest::keyClick(janela.get(), Qt::Key_F9);
    // After the delete, the lookup gives -1, the selection falls back to the root, and the row is
    // gone from the database.
    EXPECT_EQ(arvore->LocalizarEmpresa(1, 33444555000181), -1);
    EXPECT_EQ(janela->IndiceSelecionado(), 0);
    EXPECT_EQ(ContarLinhas(Sessao(), "SFGTBG02_EMPRESA", "NU_INSCRICAO = 33444555000181"), 0);
}

TEST_F(JanelaPrincipal, MarcarUmVinculoNoMovimento)
{
    Abrir();
    Aba(1);
    janela->SelecionarRegistro(Vinculo(cadastro.a[0]));
    EXPECT_TRUE(A("actMarcar")->isEnabled());
    // On an unmarked open link, marking is offered and withdrawal is not.
    EXPECT_FALSE(A("actRetirarFechamento")->isEnabled());
    QMenu* ctxMenu = janela->MontarMenuContexto();
    EXPECT_EQ(ctxMenu->actions().first()->text(), QString::fromUtf8("Marcar Participação"));
    A("actMarcar")->trigger();
    // Marking writes state 1 for the link and changes its node's image.
    EXPECT_EQ(EstadoGravado(Sessao(), cadastro.a[0]), 1);
    const int i = Vinculo(cadastro.a[0]);
    EXPECT_EQ(arvore->NoDoRegistro(i).Imagem, imgVinculoMarcado);
    // The tree is updated in place: the marked node stays selected.
    EXPECT_EQ(janela->IndiceSelecionado(), i); // the node stays selected
    EXPECT_TRUE(A("actDesmarcar")->isEnabled());
    EXPECT_EQ(janela->MontarMenuContexto()->actions().first()->text(), QString::fromUtf8("Desmarcar Participação"));

    // A processed link offers no marking; the command refuses it even when called directly.
    janela->SelecionarRegistro(Vinculo(cadastro.a[3]));
    EXPECT_FALSE(A("actMarcar")->isEnabled());
    // Called directly, Marcar returns false and shows kTextoNaoModificavel, and the stored state 3
    // stays.
    EXPECT_FALSE(janela->Participacao().Marcar(Vinculo(cadastro.a[3])));
    EXPECT_TRUE(ap.Mostrou(TParticipacao::kTextoNaoModificavel));
    EXPECT_EQ(EstadoGravado(Sessao(), cadastro.a[3]), 3);

    // Withdrawing the closed link through the context menu.
    janela->SelecionarRegistro(Vinculo(cadastro.a[2]));
    ASSERT_TRUE(A("ctxRetirar")->isEnabled());
    A("ctxRetirar")->trigger();
    // The closed link goes from state 2 back to 0 and gets the plain link image.
    EXPECT_EQ(EstadoGravado(Sessao(), cadastro.a[2]), 0);
    EXPECT_EQ(arvore->NoDoRegistro(Vinculo(cadastro.a[2])).Imagem, imgVinculo);

    janela->SelecionarRegistro(0);
    Capturar(*janela, "principal-movimento");
    QTreeView* tree = janela->tvCadastro();
    // Expanded so that the capture shows every link under the employer.
    tree->expandAll();
    janela->SelecionarRegistro(Empresa(kEmpresaA));
    Capturar(*janela, "principal-movimento-empresa");
}

TEST_F(JanelaPrincipal, ExcluirNoMovimentoApagaOComplementoSelecionado)
{
    const VinculoTeste& v = cadastro.a[0];
    // Two complement rows for the first link that differ only in their competence month, so the
    // delete can show that just one goes.
    for (const char* competencia : {"2020, 1", "2020, 2"})
        Sessao().ExecutarSQL("INSERT INTO SFGTBG07_COMPLEMENTO_SALDO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                             "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, "
                             "VR_REMUNERACAO, VR_DEPOSITO) VALUES (" +
                             std::to_string(v.tipo) + ", " + std::to_string(v.inscricao) + ", " + std::to_string(v.pis) +
                             ", " + std::to_string(v.categoria) + ", '" + DataIso(v.admissao) + "', '1', " +
                             competencia + ", 1000, 80)");
    Abrir();
    Aba(1);
    janela->SelecionarRegistro(Vinculo(v));
    TfrmDadosComplementares* f = janela->frmDadosComplementares();
    ASSERT_EQ(janela->FrameAtual(), f);
    // Grade(1) lists the link's complements, one row each.
    ASSERT_EQ(f->Grade(1)->rowCount(), 2);
    // Complements are added and deleted in this frame, so Alterar stays off.
    EXPECT_FALSE(A("actAlterar")->isEnabled());
    Capturar(*janela, "principal-movimento-complementos");

    // Typing a competence locks the tree like any other edit.
    QTest::mouseClick(f->btnIncluir(), Qt::LeftButton);
    EXPECT_FALSE(janela->tvCadastro()->isEnabled());
    EXPECT_FALSE(A("actExcluir")->isEnabled());
    QTest::mouseClick(f->btnCancelar(), Qt::LeftButton);
    EXPECT_TRUE(janela->tvCadastro()->isEnabled());

    // F9 deletes the selected complement, and only that one.
    f->Grade(1)->setCurrentCell(1, 0);
    ASSERT_TRUE(A("actExcluir")->isEnabled());
    QTest::keyClick(janela.get(), Qt::Key_F9);
    EXPECT_TRUE(ap.Mostrou("430036"));
    ASSERT_EQ(f->Grade(1)->rowCount(), 1);
    EXPECT_EQ(f->Grade(1)->item(0, 0)->text(), "01/2020");
    // The database keeps the other complement, matching the single row left in the grid.
    EXPECT_EQ(ContarLinhas(Sessao(), "SFGTBG07_COMPLEMENTO_SALDO"), 1);

    // Nowhere else in the tab, nor on a closed link.
    janela->SelecionarRegistro(Vinculo(cadastro.a[2]));
    EXPECT_FALSE(A("actExcluir")->isEnabled());
    EXPECT_FALSE(f->btnIncluir()->isEnabled());
    janela->SelecionarRegistro(Empresa(kEmpresaA));
    EXPECT_FALSE(A("actExcluir")->isEnabled());
}

TEST_F(JanelaPrincipal, ContasEditadasDuranteAAlteracaoRefazemAArvoreAoFim)
{
    VinculoTeste v; // a PIS that passes the frame's checks
    v.inscricao = kEmpresaA;
    v.pis = 12034567899;
    v.nome = "MARIA SILVA";
    CriarVinculo(Sessao(), v);
    // The link is given a non-zero VR_AVISO_PREVIO and, through CriarConta, an FGTS account,
    // before the window is opened.
    Sessao().ExecutarSQL("UPDATE SFGTBG06_INFORMACAO_RESCISAO SET VR_AVISO_PREVIO = 1000 WHERE " + ChaveSql(v));
    CriarConta(Sessao(), v, 1, "MARIA SILVA", 1000);
    Abrir();
    int reconstrucoes = 0;
    // Counts the model's resets, which is how a rebuild of the tree shows.
    QObject::connect(janela->tvCadastro()->model(), &QAbstractItemModel::modelReset, [&] { ++reconstrucoes; });
    TfrmFuncionarios* f = janela->frmFuncionarios();
    // EditarSaldos is replaced so that opening the balances deletes every FGTS account and reports
    // success. The tree's data then changes while the record is still in edit.
    f->EditarSaldos = [&](int, qint64, const std::string&) {
        Sessao().ExecutarSQL("DELETE FROM SFGTBG10_CONTA_EMPREGADO_FGTS");
        return true;
    };
    janela->SelecionarRegistro(Vinculo(v));
    QTest::mouseClick(f->btnAlterar(), Qt::LeftButton);
    f->edtSaldoEmpresa()->setText("2.000,00");
    QTest::mouseClick(f->btnSalvar(), Qt::LeftButton);
    // The save must show "400414" before the rest of the test means anything; on failure, every
    // text shown is printed.
    ASSERT_TRUE(ap.Mostrou("400414")) << ::testing::PrintToString(ap.Textos());
    // The tree waits while the record is being typed...
    EXPECT_TRUE(f->Editando());
    EXPECT_EQ(reconstrucoes, 0);
    QTest::mouseClick(f->btnCancelar(), Qt::LeftButton);
    // ... and is rebuilt when it ends, on the same link.
    EXPECT_GT(reconstrucoes, 0);
    // After the rebuild, the same link is selected again by lookup, and its frame stays current.
    EXPECT_EQ(janela->IndiceSelecionado(), Vinculo(v));
    EXPECT_EQ(janela->FrameAtual(), f);
}

TEST_F(JanelaPrincipal, AberturaDoRecolhimentoPeloFrame)
{
    Sessao().ExecutarSQL("DELETE FROM SFGTBG01_ABERTURA_RECOLHIMENTO");
    // With the table emptied and the date in ctx cleared, no collection is open. The date field
    // then shows only its mask, "//".
    ctx.DataPagamentoRecolhimento = NullDate;
    Abrir();
    Aba(1);
    TfrmAbreMovimento* f = janela->frmAbreMovimento();
    EXPECT_EQ(f->edtDataRecolhimento()->text(), "//");
    QTest::mouseClick(f->btnNovaAbertura(), Qt::LeftButton);
    EXPECT_TRUE(f->Editando());
    EXPECT_FALSE(janela->tvCadastro()->isEnabled());
    f->edtDataRecolhimento()->setText("12/12/2026"); // a Saturday
    ap.mostrados.clear();
    QTest::mouseClick(f->btnSalvar(), Qt::LeftButton);
    EXPECT_TRUE(ap.Mostrou("A data informada não é dia útil."));
    // A date that is not a working day keeps the frame in edit, so it can be corrected.
    EXPECT_TRUE(f->Editando());
    f->edtDataRecolhimento()->setText("15/12/2026");
    // Saved, the collection offers the first link's balance complements: Yes shows them in its frame.
    ap.mostrados.clear();
    QTest::mouseClick(f->btnSalvar(), Qt::LeftButton);
    EXPECT_EQ(ap.Textos(), (std::vector<std::string>{"Deseja Incluir Complemento Saldo?"}));
    EXPECT_EQ(janela->FrameAtual(), janela->frmDadosComplementares());
    EXPECT_TRUE(janela->frmDadosComplementares()->btnIncluir()->isEnabled());
    EXPECT_TRUE(arvore->Registro(janela->IndiceSelecionado()).EhVinculo());
    EXPECT_FALSE(f->Editando());
    EXPECT_TRUE(janela->tvCadastro()->isEnabled());
    // ctx follows the saved date, which is how the rest of the window learns of the collection.
    EXPECT_EQ(ctx.DataPagamentoRecolhimento, CodificarData(2026, 12, 15));
    // Re-dated with every link closed: nothing to offer.
    Sessao().ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2");
    // RecarregarArvore(false) rebuilds the tree from the database. The tab and the root are then
    // selected again so the frame's button can be used.
    janela->RecarregarArvore(false);
    Aba(1);
    janela->SelecionarRegistro(0);
    QTest::mouseClick(f->btnNovaAbertura(), Qt::LeftButton);
    f->edtDataRecolhimento()->setText("16/12/2026");
    ap.mostrados.clear();
    QTest::mouseClick(f->btnSalvar(), Qt::LeftButton);
    // No message at all, not even the question about complements, and the date is still saved.
    EXPECT_TRUE(ap.mostrados.empty()) << ap.Textos().front();
    EXPECT_EQ(ctx.DataPagamentoRecolhimento, CodificarData(2026, 12, 16));
    // The links are reopened, so marking can be checked under the new collection.
    Sessao().ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0");
    janela->RecarregarArvore(false);
    // Marking works now.
    janela->SelecionarRegistro(Vinculo(cadastro.a[0]));
    A("actMarcar")->trigger();
    EXPECT_EQ(EstadoGravado(Sessao(), cadastro.a[0]), 1);
}

TEST_F(JanelaPrincipal, FechamentoPeloFrameGeraOArquivoEFechaOsVinculos)
{
    Abrir();
    Aba(1);
    janela->SelecionarRegistro(0);
    TfrmAbreMovimento* f = janela->frmAbreMovimento();
    ASSERT_TRUE(f->btnFechamento()->isEnabled());
    const std::filesystem::path envelope = pasta / "GuiaDRAV.KVD";
    QString pastaProposta, nomeProposto;
    // DefinirEscolhaEnvelope replaces the save dialog. The lambda records the folder and the name
    // proposed, and it returns a path in the test folder.
    janela->DefinirEscolhaEnvelope([&](const QString&, const QString&, const QString& p, const QString& n) {
        pastaProposta = p;
        nomeProposto = n;
        return QString::fromStdString(envelope.string());
    });
    // The progress window is shown while the job runs: look at it once.
    bool progressoVisto = false;
    QTimer espiar;
    // The job runs while this test waits for the click to return, so a zero-interval timer looks
    // at the top-level widgets meanwhile. progressoVisto makes the checks and the capture run
    // once.
    QObject::connect(&espiar, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TfrmProgImporta*>(w); p && p->isVisible() && !progressoVisto) {
                progressoVisto = true;
                EXPECT_EQ(p->windowTitle(), QString::fromUtf8("Geração de arquivo DRAV"));
                EXPECT_EQ(p->LabelInformacao(0)->text(), "Calculando DRAV");
                Capturar(*p, "fechamento_progresso");
            }
    });
    espiar.start(0);
    ap.mostrados.clear();
    // One queued answer: Yes to "990404", the question asked first.
    ap.respostas = {mrYes};
    QTest::mouseClick(f->btnFechamento(), Qt::LeftButton);
    espiar.stop();

    ASSERT_FALSE(ap.mostrados.empty());
    // "990404" is read from the message table, not written out. The last text shown is the success
    // message.
    EXPECT_EQ(ap.mostrados.front().texto, mensagens->Texto("990404"));
    EXPECT_EQ(ap.mostrados.back().texto, "990485 - Arquivo gerado com sucesso.");
    EXPECT_TRUE(progressoVisto);
    // The folder proposed is "Arquivos/Guia Rescisoria" under the working folder, and the file
    // name is fixed.
    EXPECT_EQ(pastaProposta.toStdString(), (pasta / "Arquivos" / "Guia Rescisoria").string());
    EXPECT_EQ(nomeProposto, "GuiaDRAV.KVD");
    EXPECT_TRUE(std::filesystem::exists(envelope));
    // The marked link, cadastro.a[1], is closed with state 2.
    EXPECT_EQ(EstadoGravado(Sessao(), cadastro.a[1]), 2);
    // The tree and the frame follow the database: link closed, collection withdrawn.
    EXPECT_EQ(arvore->Registro(Vinculo(cadastro.a[1])).Estado, 2);
    EXPECT_EQ(ctx.DataPagamentoRecolhimento, NullDate);
    EXPECT_EQ(f->edtDataRecolhimento()->text(), "//");
    EXPECT_FALSE(f->btnFechamento()->isEnabled());
    EXPECT_TRUE(janela->tvCadastro()->isEnabled());
    Capturar(*janela, "fechamento_concluido");

    // A second closing has nothing to do.
    ap.mostrados.clear();
    // A collection is reopened by hand while no link is marked any more, so closing finds nothing
    // to include.
    Sessao().ExecutarSQL("INSERT INTO SFGTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, DT_PAGAMENTO) "
                         "VALUES (1, " + std::to_string(kResponsavel) + ", '2026-12-14')");
    janela->RecarregarArvore(false);
    Aba(1);
    janela->SelecionarRegistro(0);
    QTest::mouseClick(f->btnFechamento(), Qt::LeftButton);
    ASSERT_EQ(ap.mostrados.size(), 1u);
    // The only message is "FE0108". No question is asked and no file is chosen.
    EXPECT_EQ(ap.mostrados[0].texto, mensagens->Texto("FE0108"));
}

TEST_F(JanelaPrincipal, FechamentoRecusadoOuSemDestinoNaoMudaNada)
{
    Abrir();
    Aba(1);
    janela->SelecionarRegistro(0);
    TfrmAbreMovimento* f = janela->frmAbreMovimento();
    int perguntas = 0;
    janela->DefinirEscolhaEnvelope([&](const QString&, const QString&, const QString&, const QString&) {
        ++perguntas;
        return QString();
    });
    ap.respostas = {mrNo};
    QTest::mouseClick(f->btnFechamento(), Qt::LeftButton);
    EXPECT_EQ(perguntas, 0) << "No to 990404 asks nothing more";
    ap.respostas = {mrYes};
    // Yes reaches the file chooser, which returns an empty path. The link stays marked, no file
    // row is written, and the collection keeps its date.
    QTest::mouseClick(f->btnFechamento(), Qt::LeftButton);
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(EstadoGravado(Sessao(), cadastro.a[1]), 1);
    EXPECT_EQ(ContarLinhas(Sessao(), "SFGTBG13_ARQUIVO"), 0);
    EXPECT_EQ(f->edtDataRecolhimento()->text(), "14/12/2026");
}

TEST_F(JanelaPrincipal, LocalizarEmpresaETrabalhador)
{
    Abrir();
    {
        TfrmLocalizar l(Sessao(), *mensagens);
        EXPECT_EQ(l.windowTitle(), "Localizar Empresa/Trabalhador");
        EXPECT_FALSE(l.btnLocalizar()->isEnabled());
        // Index 1 searches by worker name. Typing three letters is enough to enable Localizar.
        l.cmbProcurarPor()->setCurrentIndex(1);
        QTest::keyClicks(l.edtConteudo(), "bru");
        EXPECT_TRUE(l.btnLocalizar()->isEnabled());
        QTest::mouseClick(l.btnLocalizar(), Qt::LeftButton);
        ASSERT_TRUE(l.TemResultado());
        EXPECT_EQ(l.grdResultado()->item(0, 0)->text(), "BRUNO LIMA");
        // The PIS and the admission date come formatted with their masks.
        EXPECT_EQ(l.grdResultado()->item(0, 1)->text(), "120.00000.00-1");
        EXPECT_EQ(l.grdResultado()->item(0, 2)->text(), "02/03/2015");
        // The employer tells namesakes apart; the grid shows a screenful of them.
        ASSERT_NE(l.grdResultado()->item(0, 3), nullptr);
        EXPECT_EQ(l.grdResultado()->item(0, 3)->text(), "ACME INDUSTRIA");
        EXPECT_TRUE(l.btnFechar()->isDefault());
        l.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&l));
        // The grid shows at least ten rows on screen: its viewport height divided by the row
        // height.
        EXPECT_GE(l.grdResultado()->viewport()->height() / l.grdResultado()->verticalHeader()->defaultSectionSize(), 10);
        Capturar(l, "localizar");
        // SelecionarLocalizado moves the tree to the link that was found, and returns false when
        // it cannot.
        ASSERT_TRUE(janela->SelecionarLocalizado(l.Resultado()));
        EXPECT_EQ(janela->IndiceSelecionado(), Vinculo(cadastro.a[1]));
    }
    {
        // A quote in the text is a character to look for, never SQL.
        TfrmLocalizar l(Sessao(), *mensagens);
        QTest::keyClicks(l.edtConteudo(), "D'AVILA' OR '1'='1");
        ap.mostrados.clear();
        QTest::mouseClick(l.btnLocalizar(), Qt::LeftButton);
        EXPECT_FALSE(l.TemResultado());
        // No match gives "990092" and no error, so the quotes reached the search as plain text.
        EXPECT_TRUE(ap.Mostrou("990092"));
        EXPECT_TRUE(ap.erros.empty());
    }
    {
        // By CNPJ: digits only, the employer is fixed, and the result selects the employer.
        TfrmLocalizar l(Sessao(), *mensagens);
        // DefinirChave(1) fixes the search to the inscription and disables the choice of search
        // kind.
        l.DefinirChave(1);
        EXPECT_FALSE(l.cmbProcurarPor()->isEnabled());
        QTest::keyClicks(l.edtConteudo(), "ab33.000167000101x");
        // Non-digits are dropped while typing, so only the fourteen digits reach the search.
        EXPECT_EQ(l.edtConteudo()->text(), "33000167000101");
        QTest::mouseClick(l.btnLocalizar(), Qt::LeftButton);
        ASSERT_TRUE(l.TemResultado());
        EXPECT_EQ(l.grdResultado()->item(0, 1)->text(), "33.000.167/0001-01");
        ASSERT_TRUE(janela->SelecionarLocalizado(l.Resultado()));
        EXPECT_EQ(janela->IndiceSelecionado(), Empresa(kEmpresaB));
        // The responsible alone is not an employer of the tree.
        l.DefinirChave(1);
        QTest::keyClicks(l.edtConteudo(), "11222333000181");
        QTest::mouseClick(l.btnLocalizar(), Qt::LeftButton);
        EXPECT_FALSE(l.TemResultado());
    }
}

TEST_F(JanelaPrincipal, TamanhosQueMostramTodoOConteudo)
{
    Abrir();
    // Opened on this screen: inside it, and the tree has a fair share that grows with the window.
    const QRect tela = janela->screen()->availableGeometry();
    EXPECT_LE(janela->width(), tela.width());
    EXPECT_LE(janela->height(), tela.height());
    auto* divisor = janela->findChild<QSplitter*>("splPrincipal");
    ASSERT_NE(divisor, nullptr);
    // At both sizes the tree pane takes at least a quarter of the splitter. For example, 1024 wide
    // needs a tree of about 256 pixels, since the tree width times 4 must reach the splitter's
    // width.
    for (const QSize tamanho : {QSize(1024, 768), QSize(1600, 1000)}) {
        janela->resize(tamanho);
        QApplication::processEvents();
        const int arvore = divisor->sizes().value(0);
        EXPECT_GE(arvore * 4, divisor->width()) << tamanho.width() << " wide: tree " << arvore;
        // The link's dates show whole in the worker frame.
        janela->SelecionarRegistro(Vinculo(cadastro.a[0]));
        auto* abas = janela->frmFuncionarios()->findChild<QTabBar*>();
        ASSERT_NE(abas, nullptr);
        // The second tab of the worker frame holds edtAdmissao.
        abas->setCurrentIndex(1);
        QApplication::processEvents();
        auto* admissao = janela->frmFuncionarios()->findChild<QLineEdit*>("edtAdmissao");
        ASSERT_NE(admissao, nullptr);
        // The field's inner width must fit a whole date written in that field's own font.
        EXPECT_GE(admissao->contentsRect().width(), admissao->fontMetrics().horizontalAdvance("02/03/2015"));
        Capturar(*janela, tamanho.width() == 1024 ? "principal-1024x768-vinculo" : "principal-1600x1000-vinculo");
        // Back on the first tab, so the next size starts from the same state.
        abas->setCurrentIndex(0);
    }
}

TEST_F(JanelaPrincipal, AlteracaoDeNomePendenteDecididaNoCadastro)
{
    const VinculoTeste& v = cadastro.a[0];
    // Account 77 and a pending change of kind "N" for the first link. Together they make the
    // change node appear under the link.
    CriarConta(Sessao(), v, 77, "ANA PAULA SOUZA LIMA", 0, 1, 2);
    CriarAlteracao(Sessao(), v, 77, "N", "ANA PAULA SOUZA LIMA");
    Abrir();
    const int c = arvore->LocalizarVinculo(1, 1, NoAlteracao, v.admissao, v.pis, v.inscricao);
    ASSERT_GT(c, 0);
    // Reaching the node only shows the worker and says what is pending; nothing is asked yet.
    ap.mostrados.clear();
    janela->SelecionarRegistro(c);
    EXPECT_FALSE(ap.Mostrou("990301"));
    EXPECT_EQ(janela->FrameAtual(), janela->frmFuncionarios());
    EXPECT_TRUE(janela->statusBar()->currentMessage().contains("ANA PAULA SOUZA LIMA"));
    // Cancel on the question: nothing changes, and the worker's own node is selected.
    ap.respostas = {mrCancel};
    // Return on the change node asks "990301". The queued answer decides what happens.
    QTest::keyClick(janela->tvCadastro(), Qt::Key_Return);
    EXPECT_TRUE(ap.Mostrou("990301"));
    // Cancel leaves the change node in place and moves the selection to the worker's own node.
    EXPECT_EQ(arvore->LocalizarVinculo(1, 1, NoAlteracao, v.admissao, v.pis, v.inscricao), c);
    EXPECT_EQ(janela->IndiceSelecionado(), Vinculo(v));
    // No: the bank's name is adopted; the change node goes and the worker's node is shown.
    janela->SelecionarRegistro(c);
    ap.respostas = {mrNo};
    QTest::keyClick(janela->tvCadastro(), Qt::Key_Return);
    EXPECT_TRUE(ap.Mostrou("990301"));
    EXPECT_EQ(arvore->LocalizarVinculo(1, 1, NoAlteracao, v.admissao, v.pis, v.inscricao), -1);
    const int i = Vinculo(v);
    EXPECT_EQ(janela->IndiceSelecionado(), i);
    // No adopts the name that came with the change, in the tree and in SFGTBG03_EMPREGADO, and
    // removes the change node.
    EXPECT_EQ(arvore->NoDoRegistro(i).Texto, "ANA PAULA SOUZA LIMA");
    EXPECT_EQ(janela->FrameAtual(), janela->frmFuncionarios());
    EXPECT_EQ(Sessao().AbrirConsulta("SELECT NO_EMPREGADO FROM SFGTBG03_EMPREGADO WHERE NU_PIS = " +
                                     std::to_string(v.pis))
                  ->Field(0)
                  .AsString(),
              "ANA PAULA SOUZA LIMA");
    // The pending change is deleted once it has been decided.
    EXPECT_EQ(ContarLinhas(Sessao(), "SFGTBG05_ALTERACAO_CADASTRAL"), 0);
}

// Fails the tree's query, as a lost connection would.
class SessaoSemArvore : public TDBUtils {
public:
    // Wraps a real session and forwards transactions, queries and commands to it.
    // ConfigurarConexao and FecharConexao do nothing, so the wrapper never opens or closes the
    // real connection.
    explicit SessaoSemArvore(TDBUtils& real) : real_(real) {}
    bool EmTransacao() const override { return real_.EmTransacao(); }
    void ConfigurarConexao() override {}
    void Confirmar() override { real_.Confirmar(); }
    void Desfazer() override { real_.Desfazer(); }
    void IniciarTransacao() override { real_.IniciarTransacao(); }
    std::unique_ptr<TResultado> AbrirConsulta(const std::string& sql) override
    {
        // The match is on the table together with its alias "EMP". Only queries written with that
        // alias fail; every other query reaches the real session.
        if (sql.find("SFGTBG02_EMPRESA EMP") != std::string::npos)
            throw EBancoDados("Error reading data from the connection.");
        return real_.AbrirConsulta(sql);
    }
    int64_t ExecutarSQL(const std::string& sql) override { return real_.ExecutarSQL(sql); }
    int64_t ExecutarSQLIndependente(const std::string& sql) override { return real_.ExecutarSQLIndependente(sql); }

protected:
    void FecharConexao() override {}

private:
    // Held by reference, not owned: the real session must outlive the wrapper.
    TDBUtils& real_;
};

TEST_F(JanelaPrincipal, FalhaAoCarregarAArvoreEMostradaERegistrada)
{
    SessaoSemArvore falha(*ctx.sessao);
    // The window is opened on the failing session, while ctx keeps the real one.
    Abrir(&falha);
    // Exactly one error is reported to the presenter.
    ASSERT_EQ(ap.erros.size(), 1u);
    auto* aviso = janela->findChild<QLabel*>("lblFalhaCarga");
    ASSERT_NE(aviso, nullptr);
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_FALSE(janela->tvCadastro()->isVisible());
    EXPECT_TRUE(aviso->text().contains(QString::fromUtf8("Não foi possível carregar")));
    // The error goes to LogErro.log in the test folder, with the exception's own text.
    std::ifstream log(pasta / "LogErro.log");
    std::string conteudo((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(conteudo.find("Error reading data from the connection."), std::string::npos);
    // Without a tree, creating an employer is not offered.
    EXPECT_FALSE(A("actNovoEmpresa")->isEnabled());
}

TEST_F(JanelaPrincipal, SobreESair)
{
    Abrir();
    {
        // TfrmSobre takes the session and ctx.DataEdital, and the validity shown in lblVigencia
        // comes from that date.
        TfrmSobre sobre(Sessao(), ctx.DataEdital);
        EXPECT_EQ(sobre.windowTitle(), "Sobre o DRAV");
        EXPECT_TRUE(sobre.lblVersao()->text().startsWith(QString::fromUtf8("Versão ")));
        EXPECT_EQ(sobre.lblVigencia()->text(), QString::fromUtf8("10/12/2026 a 09/01/2027"));
        Capturar(sobre, "sobre");
    }
    std::filesystem::create_directories(pasta / "TEMP");
    std::ofstream(pasta / "TEMP" / "resto.txt") << "x";
    // Leaving empties the TEMP folder, hides the window and disconnects the session.
    A("actSair")->trigger();
    EXPECT_FALSE(std::filesystem::exists(pasta / "TEMP" / "resto.txt"));
    EXPECT_FALSE(janela->isVisible());
    EXPECT_FALSE(ctx.sessao->Conectado());
}

} // namespace
} // namespace drav
