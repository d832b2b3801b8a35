/*
 * Shows a simulation result in two tabs: the employers, filled once in the constructor, and the
 * links of the selected employer. The links are rebuilt from `resultado_.Vinculos` whenever the
 * worker tab is shown. Each worker row stores the index of its link, so VinculosListados and
 * PosicaoSelecionada can hand the details window the links in grid order with a matching position.
 * ExecutarSimulacao runs the simulation under the wait cursor. It uses a presenter that lifts the
 * cursor while a message is on screen, and only then opens the window.
 */
#include "ui/simulacao/TfrmSimulaMovimento.h"

#include "core/Formatacao.h"
#include "core/Mensagens.h"
#include "movimento/Arvore.h"
#include "ui/comum/Geometria.h"
#include "ui/comum/Grades.h"
#include "ui/simulacao/TfrmDetalhesRecolEmp.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace drav {

namespace {

QString U(const std::string& s) { return QString::fromStdString(s); }

} // namespace

QString TextoInscricaoSimulacao(int tipo, int64_t inscricao)
{
    // Type 1 is padded to 14 digits and given the CNPJ mask. Any other type is padded to 12 digits
    // with no mask; for example, 123 becomes "000000000123".
    return tipo == 1 ? U(FormatarCNPJ(CompletarZeros(std::to_string(inscricao), 14)))
                     : U(CompletarZeros(std::to_string(inscricao), 12));
}

TfrmSimulaMovimento::TfrmSimulaMovimento(TDBUtils& sessao, TMensagens& mensagens, TResultadoSimulacao resultado,
                                         QWidget* parent)
    : QDialog(parent), sessao_(sessao), mensagens_(mensagens), resultado_(std::move(resultado))
{
    setObjectName("frmSimulaMovimento");
    setWindowTitle(QString::fromUtf8("Simulação de Cálculo DRAV"));

    paginas_ = new QTabWidget(this);
    paginas_->setObjectName("pgcSimulacao");

    auto* paginaEmpresa = new QWidget(paginas_);
    grdEmpresa_ = NovaGrade(paginaEmpresa, "grdEmpresa",
                            {QString::fromUtf8("Inscrição"), QString::fromUtf8("Razão Social"), "Data Prevista Pgto",
                             "Valor a Recolher", "Tipo"},
                            4, ColRazaoSocial);
    (new QVBoxLayout(paginaEmpresa))->addWidget(grdEmpresa_);
    paginas_->addTab(paginaEmpresa, "Empresa");

    auto* paginaTrabalhador = new QWidget(paginas_);
    auto* grupo = new QGroupBox(" Empresa ", paginaTrabalhador);
    edtInscricao_ = new QLineEdit(grupo);
    edtInscricao_->setObjectName("edtInscricao");
    edtInscricao_->setReadOnly(true);
    edtInscricao_->setFixedWidth(160);
    edtRazaoSocial_ = new QLineEdit(grupo);
    edtRazaoSocial_->setObjectName("edtRazaoSocial");
    edtRazaoSocial_->setReadOnly(true);
    auto* linhaEmpresa = new QHBoxLayout(grupo);
    linhaEmpresa->addWidget(edtInscricao_);
    linhaEmpresa->addWidget(edtRazaoSocial_, 1);
    grdTrabalhador_ = NovaGrade(paginaTrabalhador, "grdTrabalhador", {"PIS/PASEP", "Nome", QString::fromUtf8("Admissão"),
                                                                       "Valor", "Linha"},
                                4, ColNome);
    auto* lt = new QVBoxLayout(paginaTrabalhador);
    lt->addWidget(grupo);
    lt->addWidget(grdTrabalhador_, 1);
    paginas_->addTab(paginaTrabalhador, "Trabalhador");

    btnDetalhes_ = new QPushButton("&Detalhes", this);
    btnDetalhes_->setObjectName("btnDetalhes");
    btnFechar_ = new QPushButton("&Fechar", this);
    btnFechar_->setObjectName("btnFechar");
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnDetalhes_);
    botoes->addWidget(btnFechar_);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(paginas_, 1);
    raiz->addLayout(botoes);

    // The type column holds the type as text, and MostrarTrabalhadores reads it back. The full
    // inscription goes in the user role because the visible text is formatted. DefinirOrdemGrade
    // gives the numeric, date and value columns their own sort keys.
    for (const TEmpresaSimulada& e : resultado_.Empresas) {
        QTreeWidgetItem* linha = NovaLinhaGrade(
            grdEmpresa_, {TextoInscricaoSimulacao(e.TipoInscricao, e.Inscricao), U(e.RazaoSocial),
                          U(FormatarData(resultado_.DataPagamento)), U(FormatarValor(e.Total)),
                          QString::number(e.TipoInscricao)});
        linha->setTextAlignment(ColValorRecolher, Qt::AlignRight | Qt::AlignVCenter);
        DefinirOrdemGrade(linha, ColInscricao, static_cast<double>(e.Inscricao));
        DefinirOrdemGrade(linha, ColDataPrevista, resultado_.DataPagamento);
        DefinirOrdemGrade(linha, ColValorRecolher, e.Total);
        linha->setData(ColInscricao, Qt::UserRole, static_cast<qlonglong>(e.Inscricao));
    }
    // Every column except the company name is sized to its contents.
    for (int c = 0; c < grdEmpresa_->columnCount(); ++c)
        if (c != ColRazaoSocial)
            grdEmpresa_->resizeColumnToContents(c);
    // The first employer is preselected, so the worker tab has an employer to show even before the
    // user picks one.
    if (grdEmpresa_->topLevelItemCount() > 0)
        grdEmpresa_->setCurrentItem(grdEmpresa_->topLevelItem(0));

    connect(paginas_, &QTabWidget::currentChanged, this, &TfrmSimulaMovimento::PaginaAlterada);
    // If the worker tab is already current, the list is rebuilt directly. Otherwise, switching the
    // tab triggers PaginaAlterada, which rebuilds it.
    connect(grdEmpresa_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (paginas_->currentIndex() == 1)
            MostrarTrabalhadores();
        else
            paginas_->setCurrentIndex(1);
    });
    connect(grdTrabalhador_, &QTreeWidget::itemDoubleClicked, this, &TfrmSimulaMovimento::Detalhes);
    connect(btnDetalhes_, &QPushButton::clicked, this, &TfrmSimulaMovimento::Detalhes);
    connect(btnFechar_, &QPushButton::clicked, this, &QDialog::accept);

    // The tab signal is connected only after the tabs were added, so the starting state is set
    // here. This hides "&Detalhes" on the employer tab.
    PaginaAlterada(0);
    LembrarGeometria(this, TamanhoParaTela(this, {640, 400}, {900, 600}));
    grdEmpresa_->setFocus();
}

void TfrmSimulaMovimento::PaginaAlterada(int pagina)
{
    // "&Detalhes" only makes sense for a worker row, so it is visible only on the worker tab.
    btnDetalhes_->setVisible(pagina == 1);
    if (pagina == 1)
        MostrarTrabalhadores();
    else
        grdEmpresa_->setFocus();
}

void TfrmSimulaMovimento::MostrarTrabalhadores()
{
    // Everything is cleared first, so with no employer selected the page stays empty instead of
    // showing the previous employer.
    grdTrabalhador_->clear();
    edtInscricao_->clear();
    edtRazaoSocial_->clear();
    const QTreeWidgetItem* empresa = grdEmpresa_->currentItem();
    if (!empresa)
        return;
    const int tipo = empresa->text(ColTipo).toInt();
    // The inscription comes from the user role, not the formatted text. Links match on both type
    // and inscription.
    const int64_t inscricao = empresa->data(ColInscricao, Qt::UserRole).toLongLong();
    edtInscricao_->setText(empresa->text(ColInscricao));
    edtRazaoSocial_->setText(empresa->text(ColRazaoSocial));
    // A new employer's links keep the order the user chose by clicking a title.
    const int coluna = grdTrabalhador_->header()->sortIndicatorSection();
    const Qt::SortOrder ordem = grdTrabalhador_->header()->sortIndicatorOrder();
    // The index i into `resultado_.Vinculos` is written to the "Linha" column. This keeps each row
    // tied to its link after the rows are sorted.
    for (std::size_t i = 0; i < resultado_.Vinculos.size(); ++i) {
        const TVinculoSimulado& v = resultado_.Vinculos[i];
        if (v.TipoInscricao != tipo || v.Inscricao != inscricao)
            continue;
        QTreeWidgetItem* linha =
            NovaLinhaGrade(grdTrabalhador_, {U(FormatarPIS(CompletarZeros(std::to_string(v.Pis), 11))),
                                             U(v.NomeTrabalhador), U(FormatarData(v.Admissao)),
                                             U(FormatarValor(v.ValorTotal)), QString::number(i)});
        linha->setTextAlignment(ColValor, Qt::AlignRight | Qt::AlignVCenter);
        DefinirOrdemGrade(linha, ColPis, static_cast<double>(v.Pis));
        DefinirOrdemGrade(linha, ColAdmissao, v.Admissao);
        DefinirOrdemGrade(linha, ColValor, v.ValorTotal);
    }
    // Only a column before ColLinha is sorted again, in the order the header last showed.
    if (coluna >= 0 && coluna < ColLinha)
        grdTrabalhador_->sortItems(coluna, ordem);
    // The name column is left out, so it keeps its width.
    for (int c : {ColPis, ColAdmissao, ColValor})
        grdTrabalhador_->resizeColumnToContents(c);
    if (grdTrabalhador_->topLevelItemCount() > 0)
        grdTrabalhador_->setCurrentItem(grdTrabalhador_->topLevelItem(0));
    grdTrabalhador_->setFocus();
}

// Rows are read top to bottom in their current sorted order. Element i here therefore matches row
// index i from PosicaoSelecionada.
std::vector<TVinculoSimulado> TfrmSimulaMovimento::VinculosListados() const
{
    std::vector<TVinculoSimulado> r;
    for (int i = 0; i < grdTrabalhador_->topLevelItemCount(); ++i)
        r.push_back(resultado_.Vinculos[grdTrabalhador_->topLevelItem(i)->text(ColLinha).toULongLong()]);
    return r;
}

int TfrmSimulaMovimento::PosicaoSelecionada() const
{
    const QTreeWidgetItem* atual = grdTrabalhador_->currentItem();
    // This is the row's top-level index, the same numbering used by VinculosListados.
    return atual ? grdTrabalhador_->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(atual)) : -1;
}

void TfrmSimulaMovimento::Detalhes()
{
    // Both a double-click and the button end here. Nothing happens when no worker row is selected.
    const int posicao = PosicaoSelecionada();
    if (posicao < 0)
        return;
    TfrmDetalhesRecolEmp detalhes(sessao_, mensagens_, resultado_.DataPagamento, VinculosListados(), this);
    // The details window opens only when the first calculation succeeds. A failure has already
    // shown its own message.
    if (detalhes.Mostrar(posicao))
        detalhes.exec();
}

namespace {

// The wait cursor lasts while the links are calculated, never over a message the user must read.
class TApresentadorSemEspera : public IApresentador {
public:
    explicit TApresentadorSemEspera(IApresentador& base) : base_(base) {}
    int Mostrar(const DialogoMensagem& d) override
    {
        // The override cursor is lifted while the message is up and set again afterwards. The
        // stack that ExecutarSimulacao pushed therefore ends as it was.
        QApplication::restoreOverrideCursor();
        const int r = base_.Mostrar(d);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return r;
    }
    void MostrarErroSistema(const std::string& texto, const std::string& titulo) override
    {
        // System errors are passed straight through, with the wait cursor left as it is.
        base_.MostrarErroSistema(texto, titulo);
    }

private:
    IApresentador& base_;
};

} // namespace

bool ExecutarSimulacao(QWidget* pai, TArvore& arvore, TParticipacao& participacao, TMensagens& mensagens, int escopo,
                       int indice)
{
    // Messages raised during the simulation go through this presenter. The result window
    // afterwards uses the caller's own `mensagens`.
    TApresentadorSemEspera apresentador(mensagens.Apresentador());
    TMensagens mensagensSimulacao(&arvore.Sessao(), apresentador);
    TSimulacao simulacao(arvore, participacao, mensagensSimulacao);
    bool mostrar = false;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor restores the cursor on every exit from this block, including when Simular
        // throws.
        struct Cursor {
            ~Cursor() { QApplication::restoreOverrideCursor(); }
        } cursor;
        // A single employer or link is simulated only for a narrower scope with a valid index. For
        // example, scope 1 with indice -1 simulates everyone.
        if (escopo != SimularTodos && indice >= 0) {
            const TRecArvore e = arvore.Registro(indice);
            mostrar = simulacao.Simular(escopo, e.TipoInscricao, e.DataAdmissao, e.Categoria, e.Pis, e.Inscricao);
        } else {
            mostrar = simulacao.Simular(SimularTodos);
        }
    }
    // When nothing was simulated, no window opens and the answer is false.
    if (!mostrar)
        return false;
    TfrmSimulaMovimento janela(arvore.Sessao(), mensagens, simulacao.Resultado(), pai);
    janela.exec();
    return true;
}

} // namespace drav
