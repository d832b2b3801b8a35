// The employer and responsible entry frames: the order of their checks, what they write, the
// take-over of the responsible's row, the delete confirmations, and the first-use wizard's
// "Cadastrar Responsável" way up to the main window.
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "kit/ApresentadorTeste.h"
#include "kit/BancoTeste.h"
#include "kit/CapturaTeste.h"
#include "model/Empresa.h"
#include "model/Responsavel.h"
#include "ui/cadastro/CamposCadastro.h"
#include "ui/cadastro/EntradaResponsavel.h"
#include "ui/cadastro/TfrmEmpresas.h"
#include "ui/cadastro/TfrmResponsavel.h"
#include "ui/entrada/TfrmEntrada.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace drav {
namespace {

using namespace teste;

// Selects the first entry whose text starts with texto, so a caller can pass a bare code such as
// "515" or "1 - ". A missing entry fails the test, but ASSERT_GE only returns from this helper, so
// the caller goes on with the combo's previous selection.
void Escolher(QComboBox* c, const QString& texto)
{
    const int i = c->findText(texto, Qt::MatchStartsWith);
    ASSERT_GE(i, 0) << texto.toStdString();
    c->setCurrentIndex(i);
}

// Fixture of the frame tests: a test database from BancoTeste plus a TMensagens whose messages go
// to the recording presenter ap. Tests read the codes shown through ap.Codigos and set the answer
// to questions through ap.resposta.
class FramesCadastro : public teste::BancoTeste {
protected:
    ApresentadorResposta ap;
    std::unique_ptr<TMensagens> msg;
    void SetUp() override
    {
        BancoTeste::SetUp();
        // Built after BancoTeste::SetUp has run, because it is given sessao, and wired to ap so
        // every test reads its messages there.
        msg = std::make_unique<TMensagens>(sessao.get(), ap);
    }
    // Reads the first column of the query's first row as text. It returns the marker "<sem linha>"
    // when no row comes back, so an expected value never matches an empty table by accident.
    std::string Valor(const std::string& sql)
    {
        auto r = sessao->AbrirConsulta(sql);
        return r->IsEmpty() ? "<sem linha>" : r->Field(0).AsString();
    }

    // Fills the responsible frame with a complete valid entry, the baseline that the validation
    // cases break field by field. The razão social is typed in lower case with keyClicks, so the
    // frame's own upper-casing of typed text is exercised.
    void PreencherResponsavel(TfrmResponsavel& f)
    {
        Escolher(f.cmbTipoInscricao(), "CNPJ");
        f.edtInscricao()->setText("11222333000181");
        // keyClicks appends to the current text, so without this clear each refill in the
        // validation loop would pile the name onto the previous one.
        f.edtRazaoSocial()->clear();
        QTest::keyClicks(f.edtRazaoSocial(), "escritorio contabil");
        f.edtNomeContato()->setText("MARIA DA SILVA");
        f.edtDdd()->setText("11");
        f.edtTelefone()->setText("30001000");
        f.edtEmail()->setText("maria@escritorio.com.br");
        f.edtLogradouro()->setText("AVENIDA PAULISTA 1000");
        f.edtBairro()->setText("BELA VISTA");
        f.edtCep()->setText("01310100");
        f.edtLocalidade()->setText("SAO PAULO");
        Escolher(f.cmbUf(), "SP");
    }
    // Fills the employer frame with a complete valid entry. The default inscription differs from
    // the responsible's, so a second employer can be saved beside the responsible's row.
    void PreencherEmpresa(TfrmEmpresas& f, const char* inscricao = "33444555000181")
    {
        Escolher(f.cmbTipoInscricao(), "CNPJ");
        f.edtInscricao()->setText(inscricao);
        f.edtRazaoSocial()->setText("BETA INDUSTRIA");
        f.edtLogradouro()->setText("RUA DAS FLORES 10");
        f.edtBairro()->setText("CENTRO");
        f.edtCep()->setText("30110010");
        f.edtLocalidade()->setText("BELO HORIZONTE");
        Escolher(f.cmbUf(), "MG");
        f.edtDdd()->setText("31");
        f.edtTelefone()->setText("32221234");
        // The CNAE combo is editable and takes any typed text. Its value is checked against the
        // table only in Validar, after the presence checks, as the "1234567" case shows.
        f.cmbCnae()->setEditText("6920601");
        Escolher(f.cmbFpas(), "515");
        Escolher(f.cmbSimples(), "1 - ");
    }
};

TEST_F(FramesCadastro, ResponsavelValidaNaOrdemDoFormulario)
{
    // One validation case: the field's name for the failure message, a lambda that makes that
    // field invalid, and the only message code Validar may show for it.
    struct Caso {
        const char* campo;
        std::function<void(TfrmResponsavel&)> estragar;
        std::string codigo;
    };
    // The cases follow the order in which Validar checks the fields, and the loop depends on it.
    // For example, at i = 3 the fields contato through uf are all broken while tipo, inscricao and
    // razao stay valid, so "000097" must be the only code shown.
    const std::vector<Caso> casos = {
        {"tipo", [](TfrmResponsavel& f) { f.cmbTipoInscricao()->setCurrentIndex(-1); }, "000129"},
        {"inscricao", [](TfrmResponsavel& f) { f.edtInscricao()->setText("11222333000182"); }, "000021"},
        {"razao", [](TfrmResponsavel& f) { f.edtRazaoSocial()->setText("AAA"); }, "000177"},
        {"contato", [](TfrmResponsavel& f) { f.edtNomeContato()->clear(); }, "000097"},
        {"ddd", [](TfrmResponsavel& f) { f.edtDdd()->setText("10"); }, "000024"},
        {"telefone", [](TfrmResponsavel& f) { f.edtTelefone()->setText("123"); }, "000128"},
        {"email", [](TfrmResponsavel& f) { f.edtEmail()->setText("maria@@x.com"); }, "000065"},
        {"logradouro", [](TfrmResponsavel& f) { f.edtLogradouro()->clear(); }, "000096"},
        {"bairro", [](TfrmResponsavel& f) { f.edtBairro()->clear(); }, "000095"},
        {"cep", [](TfrmResponsavel& f) { f.edtCep()->setText("20000000"); }, "000101"},
        {"localidade", [](TfrmResponsavel& f) { f.edtLocalidade()->clear(); }, "000094"},
        {"uf", [](TfrmResponsavel& f) { f.cmbUf()->setCurrentIndex(-1); }, "000132"},
    };
    TfrmResponsavel f(*sessao, *msg);
    // One frame in inclusion mode serves every case. The state left behind by one round is undone
    // by the refill at the start of the next.
    f.NovoCadastro();
    // Each broken field, with every later one broken too: only the first is reported.
    for (std::size_t i = 0; i < casos.size(); ++i) {
        // Refilling restores the fields broken in the previous round, so every round starts from a
        // valid form.
        PreencherResponsavel(f);
        for (std::size_t j = i; j < casos.size(); ++j)
            casos[j].estragar(f);
        // Clears the recorded messages, so Codigos holds only what this call of Validar shows.
        ap.textos.clear();
        EXPECT_FALSE(f.Validar()) << casos[i].campo;
        EXPECT_EQ(ap.Codigos(), std::vector<std::string>{casos[i].codigo}) << casos[i].campo;
    }
    PreencherResponsavel(f);
    ap.textos.clear();
    // With nothing broken, Validar passes and shows no message at all. This proves that each
    // failure above came from the broken fields alone.
    EXPECT_TRUE(f.Validar());
    EXPECT_TRUE(ap.textos.empty());
}

TEST_F(FramesCadastro, ResponsavelNovoEAlterado)
{
    TfrmResponsavel f(*sessao, *msg);
    f.NovoCadastro();
    PreencherResponsavel(f);
    EXPECT_EQ(f.edtRazaoSocial()->text(), "ESCRITORIO CONTABIL"); // typed in lower case
    QTest::mouseClick(f.btnSalvar(), Qt::LeftButton);
    // A new record's save shows these two codes in this order. An update shows "000001" in place
    // of "000078", which tells the two paths apart.
    EXPECT_EQ(ap.Codigos(), (std::vector<std::string>{"000035", "000078"}));
    // The stored CEP loses its leading zero, so "01310100" reads back as 1310100. The state column
    // is 'R' for a record saved through the responsible frame.
    EXPECT_EQ(Valor("SELECT NO_RAZAO_SOCIAL || '|' || IC_ESTADO_EMPRESA || '|' || NU_CEP || '|' || NU_DDD FROM "
                    "SFGTBG02_EMPRESA"),
              "ESCRITORIO CONTABIL|R|1310100|11");
    // After a successful save, the global edit mode returns to browsing and the frame hides
    // Salvar.
    EXPECT_EQ(ModoEdicao(), meConsulta);
    EXPECT_FALSE(f.btnSalvar()->isVisibleTo(&f));

    // Browsing shows the stored record; "Alterar" edits it.
    TfrmResponsavel g(*sessao, *msg);
    g.Carregar();
    // Loaded from the database, the CEP comes back with its mask as "01310-100", and both combos
    // are back on the saved choices.
    EXPECT_EQ(g.edtCep()->text(), "01310-100");
    EXPECT_EQ(g.cmbTipoInscricao()->currentText(), "CNPJ");
    EXPECT_EQ(g.cmbUf()->currentText(), "SP");
    QTest::mouseClick(g.btnAlterar(), Qt::LeftButton);
    // Alterar switches the global mode to meAlteracao, which enables the update path that the
    // following save takes.
    EXPECT_EQ(ModoEdicao(), meAlteracao);
    g.edtNomeContato()->setText("JOAO");
    ap.textos.clear();
    QTest::mouseClick(g.btnSalvar(), Qt::LeftButton);
    EXPECT_EQ(ap.Codigos(), (std::vector<std::string>{"000035", "000001"}));
    EXPECT_EQ(Valor("SELECT NO_CONTATO FROM SFGTBG02_EMPRESA"), "JOAO");

    // Saying No to the confirmation writes nothing.
    QTest::mouseClick(g.btnAlterar(), Qt::LeftButton);
    g.edtNomeContato()->setText("PEDRO");
    // From here on the presenter answers questions with No. The save then writes nothing and
    // leaves the frame in edit mode.
    ap.resposta = mrNo;
    QTest::mouseClick(g.btnSalvar(), Qt::LeftButton);
    EXPECT_EQ(Valor("SELECT NO_CONTATO FROM SFGTBG02_EMPRESA"), "JOAO");
    EXPECT_TRUE(g.btnSalvar()->isVisibleTo(&g)); // still editing
}

TEST_F(FramesCadastro, EmpresaValidaNaOrdemDoFormulario)
{
    struct Caso {
        const char* campo;
        std::function<void(TfrmEmpresas&)> estragar;
        std::string codigo;
    };
    // The same scheme as the responsible cases, with the employer codes, which differ only in
    // their leading "1". In this form DDD and telefone come after UF. The logradouro case breaks
    // the field with a doubled space rather than leaving it empty.
    const std::vector<Caso> casos = {
        {"tipo", [](TfrmEmpresas& f) { f.cmbTipoInscricao()->setCurrentIndex(-1); }, "100129"},
        {"inscricao", [](TfrmEmpresas& f) { f.edtInscricao()->setText("33444555000182"); }, "100021"},
        {"razao", [](TfrmEmpresas& f) { f.edtRazaoSocial()->clear(); }, "100177"},
        {"logradouro", [](TfrmEmpresas& f) { f.edtLogradouro()->setText("RUA  X"); }, "100096"},
        {"bairro", [](TfrmEmpresas& f) { f.edtBairro()->clear(); }, "100095"},
        {"cep", [](TfrmEmpresas& f) { f.edtCep()->setText("1111111"); }, "100101"},
        {"localidade", [](TfrmEmpresas& f) { f.edtLocalidade()->clear(); }, "100094"},
        {"uf", [](TfrmEmpresas& f) { f.cmbUf()->setCurrentIndex(-1); }, "100132"},
        {"ddd", [](TfrmEmpresas& f) { f.edtDdd()->clear(); }, "100024"},
        {"telefone", [](TfrmEmpresas& f) { f.edtTelefone()->setText("0322123"); }, "100128"},
        {"cnae", [](TfrmEmpresas& f) { f.cmbCnae()->setEditText(""); }, "100019"},
        {"fpas", [](TfrmEmpresas& f) { f.cmbFpas()->setCurrentIndex(-1); }, "100070"},
        {"simples", [](TfrmEmpresas& f) { f.cmbSimples()->setCurrentIndex(-1); }, "100125"},
    };
    TfrmEmpresas f(*sessao, *msg);
    // NovaEmpresa puts the frame in inclusion mode and loads the lists that the CNAE, FPAS and
    // Simples combos offer.
    f.NovaEmpresa();
    for (std::size_t i = 0; i < casos.size(); ++i) {
        PreencherEmpresa(f);
        for (std::size_t j = i; j < casos.size(); ++j)
            casos[j].estragar(f);
        ap.textos.clear();
        EXPECT_FALSE(f.Validar()) << casos[i].campo;
        EXPECT_EQ(ap.Codigos(), std::vector<std::string>{casos[i].codigo}) << casos[i].campo;
    }
    // The table checks come after the presence checks.
    PreencherEmpresa(f);
    // "1234567" is present but not in the CNAE table. Every presence check passes, and validation
    // stops at the table check with "100140".
    f.cmbCnae()->setEditText("1234567");
    ap.textos.clear();
    EXPECT_FALSE(f.Validar());
    EXPECT_EQ(ap.Codigos(), std::vector<std::string>{"100140"});
    PreencherEmpresa(f);
    // FPAS 868 is an entry of the combo, so the presence check passes. A later table check rejects
    // it with "100226".
    Escolher(f.cmbFpas(), "868");
    ap.textos.clear();
    EXPECT_FALSE(f.Validar());
    EXPECT_EQ(ap.Codigos(), std::vector<std::string>{"100226"});
    PreencherEmpresa(f);
    Escolher(f.cmbFpas(), "604");
    // Each value passes on its own, but FPAS 604 combined with Simples option 4 is refused with
    // "100126".
    Escolher(f.cmbSimples(), "4 - ");
    ap.textos.clear();
    EXPECT_FALSE(f.Validar());
    EXPECT_EQ(ap.Codigos(), std::vector<std::string>{"100126"});
}

TEST_F(FramesCadastro, EmpresaNovaSobreOResponsavelEExclusao)
{
    {
        // The responsible is saved through Validar and Gravar directly, so no button messages are
        // involved. The frame dies at the end of the block and only its row remains.
        TfrmResponsavel r(*sessao, *msg);
        r.NovoCadastro();
        PreencherResponsavel(r);
        ASSERT_TRUE(r.Validar());
        ASSERT_TRUE(r.Gravar());
    }
    TfrmEmpresas f(*sessao, *msg);
    f.NovaEmpresa();
    // NovaEmpresa fills the CNAE list: more than a thousand items, each of them seven characters
    // long.
    EXPECT_GT(f.cmbCnae()->count(), 1000);
    EXPECT_EQ(f.cmbCnae()->itemText(0).size(), 7);

    // Typing the responsible's inscription takes its data over; the employer data stays to fill.
    Escolher(f.cmbTipoInscricao(), "CNPJ");
    f.edtInscricao()->setText("11222333000181");
    // Return in the inscription field runs the lookup. With the responsible's CNPJ, the name and
    // the address are copied from that row, and the CNAE stays empty for the user to fill.
    QTest::keyClick(f.edtInscricao(), Qt::Key_Return);
    EXPECT_EQ(f.edtRazaoSocial()->text(), "ESCRITORIO CONTABIL");
    EXPECT_EQ(f.edtCep()->text(), "01310-100");
    EXPECT_EQ(f.cmbCnae()->currentText(), "");
    f.cmbCnae()->setEditText("6920601");
    Escolher(f.cmbFpas(), "515");
    Escolher(f.cmbSimples(), "1 - ");
    ap.textos.clear();
    QTest::mouseClick(f.btnSalvar(), Qt::LeftButton);
    EXPECT_EQ(ap.Codigos(), (std::vector<std::string>{"100035", "100078"}));
    // The employer is saved onto the responsible's own row: its state becomes 'A' and NU_INSS
    // holds the chosen FPAS, 515. No row is added, as the count of 2 after the next employer
    // proves.
    EXPECT_EQ(Valor("SELECT IC_ESTADO_EMPRESA || '|' || NU_INSS FROM SFGTBG02_EMPRESA"), "A|515");

    // A second new employer on the same inscription is refused as soon as it is typed.
    f.NovaEmpresa();
    Escolher(f.cmbTipoInscricao(), "CNPJ");
    f.edtInscricao()->setText("11222333000181");
    ap.textos.clear();
    QTest::keyClick(f.edtInscricao(), Qt::Key_Return);
    EXPECT_EQ(ap.Codigos(), std::vector<std::string>{"100207"});
    // The refused inscription is also cleared from the field, so nothing can be saved over it.
    EXPECT_TRUE(Digitos(f.edtInscricao()).empty());

    // A plain employer with one link: deleting asks "0002"; No keeps everything.
    PreencherEmpresa(f);
    ap.textos.clear();
    // The refill gives this frame a different CNPJ, so the save adds a second row beside the
    // responsible's.
    QTest::mouseClick(f.btnSalvar(), Qt::LeftButton);
    ASSERT_EQ(Valor("SELECT COUNT(*) FROM SFGTBG02_EMPRESA"), "2");
    sessao->ExecutarSQL("INSERT INTO SFGTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (12345678901, 'ANA')");
    // One link of the worker to the plain employer, inserted without IC_ESTADO_MOVIMENTO. That
    // column is set later to change the question Excluir asks.
    sessao->ExecutarSQL("INSERT INTO SFGTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                        "NU_CATEGORIA, DT_ADMISSAO_VINCULO) VALUES (1, 33444555000181, 12345678901, 1, '2020-01-02')");
    // CarregarEmpresa takes the inscription type and number, and it must succeed before Excluir
    // acts on this employer.
    ASSERT_TRUE(f.CarregarEmpresa(1, 33444555000181));
    ap.textos.clear();
    ap.resposta = mrNo;
    QTest::mouseClick(f.btnExcluir(), Qt::LeftButton);
    EXPECT_EQ(ap.Codigos(), std::vector<std::string>{"100002"});
    // Answering No to "100002" keeps the link, and therefore the employer as well.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM SFGTBG04_VINCULO_EMPREGATICIO"), "1");

    // Closed links change the question; Yes deletes employer, link and worker.
    sessao->ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2");
    ap.textos.clear();
    ap.resposta = mrYes;
    QTest::mouseClick(f.btnExcluir(), Qt::LeftButton);
    // With every link in state 2, the question becomes "100446". Yes completes the delete with
    // "100068".
    EXPECT_EQ(ap.Codigos(), (std::vector<std::string>{"100446", "100068"}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM SFGTBG04_VINCULO_EMPREGATICIO"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM SFGTBG03_EMPREGADO"), "0");
    // Only the row shared by the responsible and the first employer remains.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM SFGTBG02_EMPRESA"), "1");

    // The employer that is also the responsible, without links: "0036", and it stays as "R".
    ASSERT_TRUE(f.CarregarEmpresa(1, 11222333000181));
    ap.textos.clear();
    QTest::mouseClick(f.btnExcluir(), Qt::LeftButton);
    EXPECT_EQ(ap.Codigos(), (std::vector<std::string>{"100036", "100068"}));
    // Deleting the employer role keeps the row but clears its employer data. NU_INSS becomes NULL,
    // read as 0 through COALESCE, and the state goes back from 'A' to 'R'.
    EXPECT_EQ(Valor("SELECT IC_ESTADO_EMPRESA || '|' || COALESCE(NU_INSS, 0) FROM SFGTBG02_EMPRESA"), "R|0");
}

TEST_F(FramesCadastro, AssistenteCadastraOResponsavelESegueParaAJanelaPrincipal)
{
    ServicosEntrada servicos;
    // The wizard decides through existeEmpresa whether a company is already registered. Here it
    // queries the test database, the same check repeated at the end of the test.
    servicos.existeEmpresa = [this] { return ExisteEmpresa(*sessao); };
    // Gives the services the responsible registration step. After Avançar that step appears inside
    // the wizard as a TfrmResponsavel child, which is what findChild looks for.
    LigarCadastroResponsavel(servicos, *sessao, *msg);
    TfrmEntrada entrada(*msg, servicos);
    entrada.show();
    entrada.rbCadastrar()->setChecked(true);
    QTest::mouseClick(entrada.btnAvancar(), Qt::LeftButton);
    auto* frame = entrada.findChild<TfrmResponsavel*>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isVisible());
    // The embedded frame starts in inclusion mode, just as NovoCadastro starts it when used alone.
    EXPECT_EQ(ModoEdicao(), meInclusao);
    EXPECT_FALSE(frame->btnSalvar()->isVisible()); // the wizard's buttons drive it

    // An invalid entry keeps the wizard open.
    QTest::mouseClick(entrada.btnAvancar(), Qt::LeftButton);
    // Advancing on an empty form runs the frame's validation, which stops at its first check, the
    // inscription type. The dialog keeps its Rejected result.
    EXPECT_EQ(ap.Codigos(), std::vector<std::string>{"000129"});
    EXPECT_EQ(entrada.result(), QDialog::Rejected);

    PreencherResponsavel(*frame);
    Capturar(entrada, "assistente-responsavel");
    ap.textos.clear();
    QTest::mouseClick(entrada.btnAvancar(), Qt::LeftButton);
    // A valid entry is saved with the same two messages as the frame's own Salvar, and the wizard
    // closes as Accepted.
    EXPECT_EQ(ap.Codigos(), (std::vector<std::string>{"000035", "000078"}));
    EXPECT_EQ(entrada.result(), QDialog::Accepted);
    // The contact and its e-mail are stored in the same SFGTBG02_EMPRESA row as the responsible's
    // name, with state 'R'.
    EXPECT_EQ(Valor("SELECT NO_RAZAO_SOCIAL || '|' || IC_ESTADO_EMPRESA || '|' || NO_CONTATO || '|' || "
                    "CO_ENDERECO_VIRTUAL_CONTATO FROM SFGTBG02_EMPRESA"),
              "ESCRITORIO CONTABIL|R|MARIA DA SILVA|maria@escritorio.com.br");

    // What start-up checks next: the database is no longer empty, so the main window follows.
    EXPECT_TRUE(ExisteEmpresa(*sessao));
}

} // namespace
} // namespace drav
