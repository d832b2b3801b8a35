// What keeps a half-typed record: Esc in an open list, leaving a changed form, Tab after a full
// field, and windows that come back the size the user left them.
#include "core/Mensagens.h"
#include "kit/ApresentadorTeste.h"
#include "kit/BancoTeste.h"
#include "model/test_empregado_apoio.h"
#include "ui/cadastro/FrameEmpregado.h"
#include "ui/cadastro/TfrmEmpresas.h"
#include "ui/cadastro/TfrmResponsavel.h"
#include "ui/comum/Geometria.h"
#include "ui/comum/Teclado.h"
#include "ui/comum/Traducao.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QTranslator>
#include <QGridLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace drav {
namespace {

using namespace teste;

// Perguntas compares each recorded text with this exact wording, so a change to the discard
// question's text makes every count below come out zero.
const QString kPergunta = QString::fromUtf8("Há alterações que ainda não foram salvas. Deseja descartá-las?");

// Each test starts with employer 1 (kCnpjA, ACME LTDA) in the test database, and every message
// goes to ap, whose textos the tests read and whose respostas they script.
class Protecao : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        CriarEmpresa(*sessao, 1, kCnpjA, "ACME LTDA");
        // Built after the base SetUp has opened sessao, because TMensagens is given that session's
        // pointer.
        mensagens = std::make_unique<TMensagens>(sessao.get(), ap);
    }
    // Counts how often the discard question appears among the texts recorded since ap.textos was
    // last cleared. Each match adds a bool, so it adds 1.
    int Perguntas() const
    {
        int n = 0;
        for (const auto& t : ap.textos)
            n += QString::fromStdString(t) == kPergunta;
        return n;
    }
    // A frame of each kind, starting a new record, with a field the user types into.
    struct Quadro {
        const char* nome;
        // Each call builds a fresh frame already in new-record mode, so a test can reopen a form
        // by calling it again.
        std::function<std::unique_ptr<TFramePadrao>(Protecao&)> abrir;
        // Object name of a QLineEdit in that frame, looked up with findChild.
        const char* campo;
    };
    // Wraps a start action on the concrete frame type F into a factory that returns the common
    // TFramePadrao, so all three frames fit one table.
    template <class F, class Inicio> static std::function<std::unique_ptr<TFramePadrao>(Protecao&)> Novo(Inicio inicio)
    {
        return [inicio](Protecao& t) {
            auto f = std::make_unique<F>(*t.sessao, *t.mensagens);
            // The new record is started before the frame is handed out, so every test receives a
            // frame that is already editing.
            inicio(*f);
            return std::unique_ptr<TFramePadrao>(std::move(f));
        };
    }
    // The order matters: TabelasDeTabulacaoSeguemAOrdemVisual takes entry 0 as the worker and
    // entry 1 as the employer.
    static std::vector<Quadro> Quadros()
    {
        return {
            {"trabalhador", Novo<TfrmFuncionarios>([](TfrmFuncionarios& f) { f.NovoTrabalhador(1, kCnpjA); }),
             "edtNome"},
            {"empregador", Novo<TfrmEmpresas>([](TfrmEmpresas& f) { f.NovaEmpresa(); }), "edtRazaoSocial"},
            {"responsavel", Novo<TfrmResponsavel>([](TfrmResponsavel& f) { f.NovoCadastro(); }), "edtRazaoSocial"},
        };
    }

    // A worker being typed in a window of its own that has the keyboard.
    std::unique_ptr<TfrmFuncionarios> NovoTrabalhadorNaTela()
    {
        auto f = std::make_unique<TfrmFuncionarios>(*sessao, *mensagens);
        f->resize(720, 520);
        f->show();
        // Returns null when the window never appears on screen, and callers turn that into a
        // failed ASSERT_TRUE.
        if (!QTest::qWaitForWindowExposed(f.get()))
            return nullptr;
        // Made active so that focusWidget and the key clicks sent through it refer to this
        // window's widgets.
        QApplication::setActiveWindow(f.get());
        f->NovoTrabalhador(1, kCnpjA);
        return f;
    }

    ApresentadorGravado ap;
    // Each frame receives it by reference. ap is declared first, so ap outlives it.
    std::unique_ptr<TMensagens> mensagens;
};

TEST_F(Protecao, SairDeUmFormularioAlteradoPerguntaAntes)
{
    for (const Quadro& q : Quadros()) {
        SCOPED_TRACE(q.nome);
        // Untouched: Cancelar leaves at once, nothing asked.
        auto f = q.abrir(*this);
        // Cleared so that Perguntas counts only what happens from here on: 0 after the untouched
        // Cancelar, 1 after the No, 2 after the Yes.
        ap.textos.clear();
        // An untouched new record closes at once, and no answer is scripted because none is
        // needed.
        QTest::mouseClick(f->btnCancelar(), Qt::LeftButton);
        EXPECT_FALSE(f->Editando());
        EXPECT_EQ(Perguntas(), 0);

        // Typed: Cancelar asks; No keeps the form and what was typed; Yes leaves.
        f = q.abrir(*this);
        auto* campo = f->findChild<QLineEdit*>(q.campo);
        ASSERT_NE(campo, nullptr);
        QTest::keyClicks(campo, "ACME");
        EXPECT_TRUE(f->Alterado());
        // Scripted answer for the next question. No must leave Editando true and keep the typed
        // text in place.
        ap.respostas = {mrNo};
        QTest::mouseClick(f->btnCancelar(), Qt::LeftButton);
        EXPECT_EQ(Perguntas(), 1);
        EXPECT_TRUE(f->Editando());
        EXPECT_EQ(campo->text(), "ACME");
        ap.respostas = {mrYes};
        QTest::mouseClick(f->btnCancelar(), Qt::LeftButton);
        EXPECT_EQ(Perguntas(), 2);
        EXPECT_FALSE(f->Editando());
    }
}

TEST_F(Protecao, EscNumaListaAbertaFechaSoALista)
{
    auto quadro = NovoTrabalhadorNaTela();
    ASSERT_TRUE(quadro);
    TfrmFuncionarios& f = *quadro;
    auto* nome = f.findChild<QLineEdit*>("edtNome");
    auto* grau = f.findChild<QComboBox*>("cmbGrauInstrucao");
    ASSERT_TRUE(nome && grau);
    QTest::keyClicks(nome, "MARIA");

    grau->setFocus();
    grau->showPopup();
    // While the list is open it is the active popup, and the Esc below goes to whatever has focus
    // then, not to the form itself.
    QWidget* lista = QApplication::activePopupWidget();
    ASSERT_NE(lista, nullptr);
    ap.respostas = {mrYes}; // were the form asked to go, it would go
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(f.Editando());
    EXPECT_EQ(nome->text(), "MARIA");
    EXPECT_EQ(Perguntas(), 0);
}

TEST_F(Protecao, TabelasDeTabulacaoSeguemAOrdemVisual)
{
    // Tab from the first field walks the fields as the form reads, row by row.
    struct Caso {
        const char* nome;
        std::function<std::unique_ptr<TFramePadrao>(Protecao&)> abrir;
        std::vector<const char*> ordem;
    };
    // The worker and employer entries reuse the factories from Quadros. Each list starts at the
    // field that gets focus and then names, in turn, the widgets that Tab must reach.
    const std::vector<Caso> casos = {
        {"trabalhador", Quadros()[0].abrir,
         {"edtPis", "edtCpf", "edtNome", "cmbSexo", "edtNascimento", "cmbGrauInstrucao", "edtCtps", "edtSerieCtps"}},
        {"empregador", Quadros()[1].abrir,
         {"cmbTipoInscricao", "edtInscricao", "edtRazaoSocial", "edtLogradouro", "edtBairro", "edtCep"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto f = c.abrir(*this);
        f->resize(760, 560);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        QApplication::setActiveWindow(f.get());
        auto* primeiro = f->findChild<QWidget*>(c.ordem[0]);
        ASSERT_NE(primeiro, nullptr);
        primeiro->setFocus();
        // One Tab for each remaining name: the worker list takes 7 Tabs from edtPis to
        // edtSerieCtps. A failure names the field the Tab left from.
        for (std::size_t i = 1; i < c.ordem.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.ordem[i]) << "after " << c.ordem[i - 1];
        }
    }
}

TEST_F(Protecao, TabLogoAposOAvancoAutomaticoNaoPulaCampo)
{
    auto quadro = NovoTrabalhadorNaTela();
    ASSERT_TRUE(quadro);
    TfrmFuncionarios& f = *quadro;
    auto* pis = f.findChild<QLineEdit*>("edtPis");
    // pis gets focus first so that the typed digits, and the automatic move that follows them,
    // start from it.
    pis->setFocus();
    // The 11th digit fills the PIS and moves on to CPF by itself; the habitual Tab stays there.
    QTest::keyClicks(pis, "12034567899");
    // Lets any queued focus change run before the focus is read.
    QApplication::processEvents();
    // ASSERT, so that both Tab checks below start from edtCpf.
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "edtCpf");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "edtCpf");
    // A second Tab is the user's own: it moves.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "edtNome");
}

TEST(Geometria, JanelaVoltaComOTamanhoEADivisaoDeixados)
{
    // The second window finds the first one's size only because both come from this lambda with
    // the same object names. The window name is also the one in the settings key removed below.
    auto nova = [] {
        auto w = std::make_unique<QMainWindow>();
        w->setObjectName("frmGeometriaTeste");
        auto* d = new QSplitter(w.get());
        d->setObjectName("splTeste");
        d->addWidget(new QWidget(d));
        d->addWidget(new QWidget(d));
        w->setCentralWidget(d);
        LembrarGeometria(w.get(), QSize(600, 400));
        return w;
    };
    // Clears what an earlier run left, so the first window really opens at the 600x400 default.
    ConfiguracaoUsuario().remove("janelas/frmGeometriaTeste");
    QList<int> divisao;
    {
        auto w = nova();
        EXPECT_EQ(w->size(), QSize(600, 400)) << "first time: the default size";
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->resize(740, 520);
        w->findChild<QSplitter*>("splTeste")->setSizes({200, 540});
        // Processes pending events so that sizes() reports the layout after the resize and the new
        // split.
        QApplication::processEvents();
        divisao = w->findChild<QSplitter*>("splTeste")->sizes();
        // With 200 and 540 requested, the first pane must stay below 540/2+1 = 271. This shows the
        // split took effect before it is stored.
        ASSERT_LT(divisao.value(0), divisao.value(1) / 2 + 1);
        w->close();
    }
    auto w = nova();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The reopened window comes back at 740x520 with the split that was read back before closing,
    // not at the defaults.
    EXPECT_EQ(w->size(), QSize(740, 520));
    EXPECT_EQ(w->findChild<QSplitter*>("splTeste")->sizes(), divisao);
}

TEST(TraducaoQt, DialogosPadraoFalamPortugues)
{
    ASSERT_TRUE(InstalarTraducoesQt()) << "qt6-translations-l10n is missing";
    QFileDialog dialogo(nullptr, "Selecione o arquivo");
    // Uses Qt's own dialog rather than the platform's, so its labels and buttons are widgets that
    // findChildren can read.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogo));
    const QStringList ingles = {"Look in:", "File &name:", "Files of type:", "&Open", "Cancel"};
    // Widgets that are neither labels nor push buttons leave texto empty, which is not in the
    // list, so they always pass.
    for (QWidget* w : dialogo.findChildren<QWidget*>()) {
        QString texto;
        if (auto* l = qobject_cast<QLabel*>(w))
            texto = l->text();
        else if (auto* b = qobject_cast<QPushButton*>(w))
            texto = b->text();
        EXPECT_FALSE(ingles.contains(texto)) << texto.toStdString();
    }
    EXPECT_EQ(dialogo.findChildren<QPushButton*>().isEmpty(), false);
    // When DRAV_CAPTURAS names a folder, the shown dialog is saved there as a picture; otherwise
    // nothing is written.
    const QByteArray pasta = qgetenv("DRAV_CAPTURAS");
    if (!pasta.isEmpty())
        dialogo.grab().save(QString::fromUtf8(pasta) + "/dialogo-arquivo.png");
    dialogo.close();
    // The other tests expect the toolkit as it was.
    for (auto* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        // Each translator is removed from the application before it is deleted.
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

} // namespace
} // namespace drav
