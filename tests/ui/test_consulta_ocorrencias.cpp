// The occurrence consultation: the three tabs with the bank's verdicts, and what its deletions
// take with them.
#include "ui/ocorrencias/TfrmConsultaOcorrenciaChaveIdentificacao.h"

#include "core/DBUtils.h"
#include "core/Datas.h"
#include "core/Mensagens.h"
#include "core/Resultado.h"
#include "kit/ApresentadorTeste.h"
#include "kit/BancoTeste.h"
#include "kit/GradesTeste.h"
#include "model/Homologacao.h"
#include "reports/MotorRelatorio.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdlib>
#include <optional>

namespace drav {
namespace {

using teste::Coluna;

using Col = TfrmConsultaOcorrenciaChaveIdentificacao;

class JanelaOcorrencias : public teste::BancoTeste {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because the seeding below writes through sessao, which this
        // fixture does not declare itself.
        BancoTeste::SetUp();
        // RET1: accepted, two employers (one of them with a refused worker); RET2: a CEI responsible,
        // refused; RET3: state "0", no picture.
        Arquivo("RET1", 1, 11222333000181, "ESCRITORIO MODELO", "1",
                {{2, 11444777000161, "EMPRESA A LTDA", {{3, 10000000016, "ANA SOUZA", "CHAVE0001"},
                                                        {4, 10000000024, "BRUNO LIMA", "CHAVE0002"}}},
                 {5, 33000167000101, "EMPRESA B SA", {{6, 10000000032, "CARLA DIAS", ""}}}});
        Arquivo("RET2", 2, 123456789012, "OBRAS BETA", "2",
                {{2, 60746948000112, "EMPRESA C", {{3, 12034567899, "DANIEL REIS", ""}}}});
        // RET3 has no employer lines, so AbaSemSelecaoAvisaEVolta can reach an empty employer tab
        // through it.
        Arquivo("RET3", 1, 11222333000181, "ESCRITORIO MODELO", "0", {});
    }

    // One worker line of a file; an empty chave is what makes Arquivo record the worker as
    // refused.
    struct Trab {
        int linha;
        int64_t pis;
        std::string nome, chave;
    };
    // One employer line of a file, carrying its workers; linha is reused as the workers'
    // LinhaEmpresa and to build the guide identifier.
    struct Emp {
        int linha;
        int64_t inscricao;
        std::string nome;
        std::vector<Trab> trabalhadores;
    };

    // Writes one responsible row, then one employer row per Emp and one employee row per Trab, all
    // tied by the same file id and employer line. An ASSERT_TRUE here leaves only this helper, so
    // SetUp goes on after a failed insert while the test is still marked failed.
    void Arquivo(const std::string& id, int tipo, int64_t inscricao, const std::string& nome,
                 const std::string& estado, const std::vector<Emp>& empresas)
    {
        TResponsavelHmlgo r(*sessao);
        r.IdentificacaoRetorno = id;
        r.TipoInscricao = static_cast<int16_t>(tipo);
        r.Inscricao = inscricao;
        r.RazaoSocial = nome;
        r.DataRetorno = CodificarData(2026, 12, 10);
        r.EstadoHomologacao = estado;
        ASSERT_TRUE(r.Incluir());
        for (const Emp& e : empresas) {
            TEmpresaHmlgo emp(*sessao);
            emp.IdentificadorArquivo = id;
            emp.LinhaEmpresa = e.linha;
            emp.TipoInscricao = 1;
            emp.Inscricao = e.inscricao;
            emp.RazaoSocial = e.nome;
            emp.IdentificadorGuia = 70000000000000000 + e.linha;
            emp.CodigoRetorno = "0000";
            emp.MensagemRetorno = "EMPRESA PROCESSADA";
            ASSERT_TRUE(emp.Incluir());
            for (const Trab& t : e.trabalhadores) {
                TEmpregadoHmlgo w(*sessao);
                w.IdentificadorArquivo = id;
                w.LinhaEmpresa = e.linha;
                w.LinhaEmpregado = t.linha;
                w.Pis = t.pis;
                w.Nome = t.nome;
                w.Categoria = 1;
                w.DataAdmissao = CodificarData(2015, 3, 2);
                w.ChaveIdentificacao = t.chave;
                // With no key the worker gets code "0310" and is refused; with a key, "0000" and
                // accepted. Here that makes CARLA DIAS and DANIEL REIS the refused ones.
                w.CodigoRetorno = t.chave.empty() ? "0310" : "0000";
                w.MensagemRetorno = t.chave.empty() ? "PIS SEM CONTA" : "ACATADO";
                ASSERT_TRUE(w.Incluir());
            }
        }
    }

    // Counts the rows of a table; the name is spliced into the SQL, and the tests pass it only as
    // literals.
    int64_t Contar(const std::string& tabela)
    {
        return sessao->AbrirConsulta("SELECT COUNT(*) AS N FROM " + tabela)->FieldByName("N").AsInt64();
    }
    std::vector<std::string> Codigos() const { return ap.Codigos(); }
    // Returns the first top-level row whose text in the column matches. When there is none it
    // records a non-fatal failure and returns nullptr, so callers that keep the row check it with
    // ASSERT_TRUE.
    static QTreeWidgetItem* Linha(QTreeWidget* g, int coluna, const QString& texto)
    {
        for (int i = 0; i < g->topLevelItemCount(); ++i)
            if (g->topLevelItem(i)->text(coluna) == texto)
                return g->topLevelItem(i);
        ADD_FAILURE() << "sem a linha " << texto.toStdString();
        return nullptr;
    }
    // Makes the matching row current; when there is none, only the failure that Linha recorded
    // remains.
    static void Selecionar(QTreeWidget* g, int coluna, const QString& texto)
    {
        if (QTreeWidgetItem* l = Linha(g, coluna, texto))
            g->setCurrentItem(l);
    }
    // The window as the user sees it, when DRAV_CAPTURAS names a folder.
    static void Capturar(QWidget& w, const char* nome)
    {
        // Nothing is saved unless the variable is set; the image goes into that folder as nome
        // plus ".png".
        if (const char* pasta = std::getenv("DRAV_CAPTURAS"))
            w.grab().save(QString::fromUtf8(pasta) + "/" + nome + ".png");
    }

    // Records the code and text of each message the window shows and hands out the answers queued
    // in respostas; the tests compare its codes after each step.
    teste::ApresentadorGravado ap;
};

TEST_F(JanelaOcorrencias, TresAbasComOVereditoDoBanco)
{
    TMensagens m(sessao.get(), ap);
    Col f(*sessao, m);
    f.show();
    QTreeWidget* a = f.grdArquivos();
    Selecionar(a, Col::caIdentificador, "RET1");
    // All three files are listed, RET3 included even though it has no employer lines.
    EXPECT_EQ(Coluna(a, Col::caInscricao).size(), 3);
    const QTreeWidgetItem* cei = Linha(a, Col::caIdentificador, "RET2");
    ASSERT_TRUE(cei);
    EXPECT_EQ(cei->text(Col::caInscricao), "123456789012");
    // State "2" shows as "Rejeitado" with an icon; state "0" (RET3) gets no icon at all.
    EXPECT_EQ(cei->toolTip(Col::caSituacao), "Rejeitado");
    EXPECT_FALSE(cei->icon(Col::caSituacao).isNull());
    const QTreeWidgetItem* sem = Linha(a, Col::caIdentificador, "RET3");
    ASSERT_TRUE(sem);
    EXPECT_TRUE(sem->icon(Col::caSituacao).isNull()); // state "0": no picture
    const QTreeWidgetItem* ret1 = a->currentItem();
    EXPECT_EQ(ret1->text(Col::caInscricao), "11.222.333/0001-81");
    EXPECT_EQ(ret1->text(Col::caDataRecebimento), "10/12/2026");
    EXPECT_EQ(ret1->toolTip(Col::caSituacao), "Acatado");
    EXPECT_TRUE(f.btnImprimir()->isEnabled());
    Capturar(f, "ocorrencias-responsavel");

    // Moves from the file tab to the employer tab of the current file, here RET1.
    f.AbrirProxima();
    ASSERT_EQ(f.pgcAbas()->currentIndex(), Col::abaEmpresa);
    QTreeWidget* e = f.grdEmpresas();
    EXPECT_EQ(Coluna(e, Col::ceRazaoSocial), (QStringList{"EMPRESA A LTDA", "EMPRESA B SA"}));
    EXPECT_EQ(Coluna(e, Col::ceIdentificador), (QStringList{"70000000000000002", "70000000000000005"}));
    EXPECT_TRUE(f.lblResponsavel()->text().contains("ESCRITORIO MODELO"));
    Capturar(f, "ocorrencias-empresa");

    // The worker tab then shows only the workers of the employer line that is current when
    // AbrirProxima runs.
    Selecionar(e, Col::ceRazaoSocial, "EMPRESA B SA");
    f.AbrirProxima();
    ASSERT_EQ(f.pgcAbas()->currentIndex(), Col::abaTrabalhador);
    QTreeWidget* t = f.grdTrabalhadores();
    ASSERT_EQ(t->topLevelItemCount(), 1);
    EXPECT_EQ(t->topLevelItem(0)->text(Col::ctNome), "CARLA DIAS");
    EXPECT_EQ(t->topLevelItem(0)->toolTip(Col::ctSituacao), "Rejeitado");
    EXPECT_FALSE(f.btnExcluir()->isEnabled());

    // Another employer line shows its own workers, with the keys of the accepted ones.
    f.pgcAbas()->setCurrentIndex(Col::abaEmpresa);
    Selecionar(e, Col::ceRazaoSocial, "EMPRESA A LTDA");
    f.pgcAbas()->setCurrentIndex(Col::abaTrabalhador);
    // PIS 10000000016 is shown as 100.00000.01-6: 3, 5, 2 and 1 digits.
    EXPECT_EQ(Coluna(t, Col::ctPis), (QStringList{"100.00000.01-6", "100.00000.02-4"}));
    EXPECT_EQ(Coluna(t, Col::ctChave), (QStringList{"CHAVE0001", "CHAVE0002"}));
    EXPECT_EQ(Coluna(t, Col::ctAdmissao), (QStringList{"02/03/2015", "02/03/2015"}));
    EXPECT_EQ(t->topLevelItem(0)->toolTip(Col::ctSituacao), "Acatado");
    Capturar(f, "ocorrencias-trabalhador");
    // The whole walk through the tabs raised no message.
    EXPECT_TRUE(ap.textos.empty());
}

TEST_F(JanelaOcorrencias, AbaSemSelecaoAvisaEVolta)
{
    TMensagens m(sessao.get(), ap);
    Col f(*sessao, m);
    Selecionar(f.grdArquivos(), Col::caIdentificador, "RET3"); // a file without employer lines
    f.pgcAbas()->setCurrentIndex(Col::abaEmpresa);
    EXPECT_EQ(f.grdEmpresas()->topLevelItemCount(), 0);
    // Asking for the worker tab with no employer line to select leaves the employer tab in front
    // and shows KO0229.
    f.pgcAbas()->setCurrentIndex(Col::abaTrabalhador);
    EXPECT_EQ(f.pgcAbas()->currentIndex(), Col::abaEmpresa);
    EXPECT_EQ(Codigos(), (std::vector<std::string>{"KO0229"}));
}

TEST_F(JanelaOcorrencias, LocalizarPorPisAbreOTrabalhador)
{
    TMensagens m(sessao.get(), ap);
    Col f(*sessao, m);
    // Searched from the file tab, a formatted PIS is found in RET2: the window opens that worker
    // and makes RET2 the current file.
    EXPECT_TRUE(f.Localizar("120.34567.89-9"));
    EXPECT_EQ(f.pgcAbas()->currentIndex(), Col::abaTrabalhador);
    EXPECT_EQ(f.grdTrabalhadores()->currentItem()->text(Col::ctNome), "DANIEL REIS");
    f.pgcAbas()->setCurrentIndex(Col::abaResponsavel);
    EXPECT_EQ(f.grdArquivos()->currentItem()->text(Col::caIdentificador), "RET2");

    Selecionar(f.grdArquivos(), Col::caIdentificador, "RET1");
    f.pgcAbas()->setCurrentIndex(Col::abaEmpresa);
    // On the employer tab the search matches either the inscription or part of the company name
    // regardless of case ("empresa a").
    EXPECT_TRUE(f.Localizar("33000167000101"));
    EXPECT_EQ(f.grdEmpresas()->currentItem()->text(Col::ceRazaoSocial), "EMPRESA B SA");
    EXPECT_TRUE(f.Localizar("empresa a"));
    EXPECT_EQ(f.grdEmpresas()->currentItem()->text(Col::ceRazaoSocial), "EMPRESA A LTDA");
    // A failed search returns false and shows KO0092 once; the successful ones before it showed
    // nothing.
    EXPECT_FALSE(f.Localizar("NINGUEM"));
    EXPECT_EQ(Codigos(), (std::vector<std::string>{"KO0092"}));
}

TEST_F(JanelaOcorrencias, ExcluirLinhaDeEmpresaMantemOArquivo)
{
    TMensagens m(sessao.get(), ap);
    Col f(*sessao, m);
    Selecionar(f.grdArquivos(), Col::caIdentificador, "RET1");
    f.pgcAbas()->setCurrentIndex(Col::abaEmpresa);
    // Ticking the inscription column marks the row for deletion without making it current.
    Linha(f.grdEmpresas(), Col::ceRazaoSocial, "EMPRESA A LTDA")->setCheckState(Col::ceInscricao, Qt::Checked);

    // No, the default, deletes nothing.
    f.btnExcluirClick();
    // All three employer rows are still there: two in RET1 and one in RET2.
    EXPECT_EQ(Contar("SFGTBG20_EMPRESA_HMLGO"), 3);

    ap.respostas = {mrYes};
    f.btnExcluirClick();
    EXPECT_EQ(Coluna(f.grdEmpresas(), Col::ceRazaoSocial), (QStringList{"EMPRESA B SA"}));
    EXPECT_EQ(f.grdArquivos()->topLevelItemCount(), 3);
    EXPECT_EQ(Contar("SFGTBG21_EMPREGADO_HMLGO"), 2); // Ana and Bruno went with their line
    // Each click raised KO0036, answered No and then Yes, and KO0068 followed the deletion that
    // went through.
    EXPECT_EQ(Codigos(), (std::vector<std::string>{"KO0036", "KO0036", "KO0068"}));

    // Every line marked is the whole file.
    ap.respostas = {mrYes};
    // With every employer line of RET1 marked, the file itself goes, and the window returns to the
    // file tab.
    f.chkTodasEmpresas()->setChecked(true);
    f.btnExcluirClick();
    EXPECT_EQ(f.pgcAbas()->currentIndex(), Col::abaResponsavel);
    EXPECT_EQ(Coluna(f.grdArquivos(), Col::caIdentificador), (QStringList{"RET2", "RET3"}));
    // Only DANIEL REIS of RET2 is left.
    EXPECT_EQ(Contar("SFGTBG21_EMPREGADO_HMLGO"), 1);
}

TEST_F(JanelaOcorrencias, ExcluirOsArquivosFechaAJanela)
{
    TMensagens m(sessao.get(), ap);
    Col f(*sessao, m);
    f.show();
    f.btnExcluirClick(); // nothing marked
    EXPECT_EQ(Codigos(), (std::vector<std::string>{"KO0229"}));
    ap.respostas = {mrYes};
    // With every file marked and Yes queued, all rows go; the dialog then hides with Accepted, and
    // the last text shown is the success message.
    f.chkTodosArquivos()->setChecked(true);
    f.btnExcluirClick();
    EXPECT_EQ(Contar("SFGTBG19_RESPONSAVEL_HMLGO"), 0);
    EXPECT_EQ(Contar("SFGTBG21_EMPREGADO_HMLGO"), 0);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_NE(ap.textos.back().find("Arquivo excluído com sucesso."), std::string::npos) << ap.textos.back();
}

// Each tab prints what it shows: the whole marked file, the marked employer lines, the selected
// worker; with nothing marked the user is told so and nothing is shown.
TEST_F(JanelaOcorrencias, ImprimirListaOQueAAbaMostra)
{
    TMensagens m(sessao.get(), ap);
    Col f(*sessao, m);
    f.show();
    std::optional<DocumentoRelatorio> visto;
    // Replaces the preview so the test keeps the built document instead of a window appearing.
    f.Visualizar = [&](const DocumentoRelatorio& d) { visto = d; };
    // Searches every page of the kept document; it may only be called once visto holds one.
    const auto tem = [&](const std::string& t) {
        for (const auto& p : visto->paginas)
            if (p.Contem(t))
                return true;
        return false;
    };

    f.btnImprimirClick();
    // Nothing marked and nothing selected beyond the default: RE0086 is shown and no document is
    // built.
    EXPECT_FALSE(visto);
    EXPECT_EQ(Codigos(), std::vector<std::string>{"RE0086"});

    Linha(f.grdArquivos(), Col::caIdentificador, "RET1")->setCheckState(Col::caInscricao, Qt::Checked);
    f.btnImprimirClick();
    ASSERT_TRUE(visto);
    EXPECT_EQ(visto->titulo, "RELATÓRIO DE MOVIMENTAÇÕES ACATADAS");
    EXPECT_EQ(visto->paginas.size(), 2u); // accepted: one employer a page
    EXPECT_TRUE(tem("EMPRESA A LTDA") && tem("EMPRESA B SA") && tem("ANA SOUZA") && tem("CARLA DIAS"));

    // Checking the box did not make RET1 current, so it is selected before going to its employers.
    Selecionar(f.grdArquivos(), Col::caIdentificador, "RET1");
    f.AbrirProxima();
    Linha(f.grdEmpresas(), Col::ceRazaoSocial, "EMPRESA B SA")->setCheckState(Col::ceInscricao, Qt::Checked);
    visto.reset();
    f.btnImprimirClick();
    ASSERT_TRUE(visto);
    EXPECT_TRUE(tem("CARLA DIAS"));
    EXPECT_FALSE(tem("EMPRESA A LTDA"));

    // On the worker tab only the selected worker is printed, not the rest of its employer line or
    // other lines.
    Selecionar(f.grdEmpresas(), Col::ceRazaoSocial, "EMPRESA A LTDA");
    f.AbrirProxima();
    Selecionar(f.grdTrabalhadores(), Col::ctNome, "BRUNO LIMA");
    visto.reset();
    f.btnImprimirClick();
    ASSERT_TRUE(visto);
    EXPECT_TRUE(tem("BRUNO LIMA"));
    EXPECT_FALSE(tem("ANA SOUZA"));
    EXPECT_FALSE(tem("EMPRESA B SA"));
}

} // namespace
} // namespace drav
