/*
 * Builds a frame that shows one link's worker, employer, rescission balance and balance
 * complements. Complements can be added and deleted while the link's movement is neither closed
 * nor processed. Mostrar loads a link by key, replacing the worker object and the
 * TEdicaoComplementos helper, fills the labels and calls MostrarSaldo, which reads the rescission
 * row, the account sum and the grids again. Adding takes two steps: Incluir enters edit mode,
 * which enables the competence panel and locks the tab bar, and Salvar stores through the helper
 * before leaving it. The signals edicaoAlterada and complementosAlterados tell the holder when
 * edit mode toggles and when a change was stored.
 */
#include "ui/complemento/TfrmDadosComplementares.h"

#include "calc/Indices.h"
#include "core/Conversao.h"
#include "core/Formatacao.h"
#include "model/CadastroTrabalhador.h"
#include "model/Empregado.h"
#include "model/Empresa.h"
#include "model/InformacaoRescisao.h"
#include "model/Vinculo.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace drav {

namespace {

// Titles in kind order: tab index 0 is kind 1, and every kind number below is the tab index plus
// one.
const char* const kTitulosTipos[3] = {"Não Recolhidos", "Recolhidos e Não Processados",
                                      "Recolhidos e Não Individualizados"};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A caption and the label that shows its value, in a row of the grid.
QLabel* Campo(QGridLayout* grade, int linha, int coluna, const char* rotulo, const char* nome, int largura = 1)
{
    // The caption and value are parented to the layout's widget, so the grid must already be
    // installed on one. The value is plain, selectable text spanning `largura` columns from coluna
    // + 1.
    auto* pai = grade->parentWidget();
    grade->addWidget(new QLabel(QString::fromUtf8(rotulo), pai), linha, coluna);
    auto* valor = new QLabel(pai);
    valor->setObjectName(nome);
    valor->setTextFormat(Qt::PlainText);
    valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grade->addWidget(valor, linha, coluna + 1, 1, largura);
    return valor;
}

// Any state other than the three named ones reads as not marked.
const char* DescricaoEstado(int estado)
{
    switch (estado) {
    case EstadoMarcado: return "marcado para o recolhimento";
    case EstadoFechado: return "fechado (arquivo gerado)";
    case EstadoProcessado: return "guia processada";
    default: return "não marcado";
    }
}

// The caller trims the origin before the comparison; any value other than the two known ones reads
// as none.
const char* DescricaoOrigem(const std::string& origem)
{
    if (origem == OrigemSaldoContas)
        return "contas FGTS do trabalhador (arquivo de saldo)";
    if (origem == OrigemSaldoEmpresa)
        return "informado pelo empregador";
    return "nenhum";
}

} // namespace

TfrmDadosComplementares::TfrmDadosComplementares(TDBUtils& sessao, TMensagens& mensagens, const TDateTime& edital,
                                                 const TDateTime& pagamento, QWidget* parent)
    : QFrame(parent), sessao_(sessao), mensagens_(mensagens), edital_(edital), pagamento_(pagamento),
      trabalhador_(std::make_unique<TEmpregado>(sessao))
{
    setObjectName("frmDadosComplementares");
    // Tabelas is a replaceable factory. By default each call gives a new database-backed index
    // table set, which in this file is used only when a complement is saved.
    Tabelas = [this] { return std::unique_ptr<ITabelasIndices>(std::make_unique<TTabelasIndicesBanco>(sessao_)); };

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    auto* titulo = new QLabel("Dados Complementares", this);
    titulo->setObjectName("lblTitulo");
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet("QLabel { font-weight: bold; padding: 4px; border: 1px solid #9fb7d0; "
                          "background: #eef4fa; }");
    raiz->addWidget(titulo);

    auto* grpTrabalhador = new QGroupBox(" Trabalhador ", this);
    auto* gt = new QGridLayout(grpTrabalhador);
    gt->setVerticalSpacing(2);
    lblNome_ = Campo(gt, 0, 0, "Nome:", "lblNome", 3);
    lblPis_ = Campo(gt, 1, 0, "PIS/PASEP:", "lblPis");
    lblSituacao_ = Campo(gt, 1, 2, "Situação:", "lblSituacao");
    lblEmpresa_ = Campo(gt, 2, 0, "Empresa:", "lblEmpresa", 3);
    lblCategoria_ = Campo(gt, 3, 0, "Categoria:", "lblCategoria");
    lblAdmissao_ = Campo(gt, 3, 2, "Admissão:", "lblAdmissao");
    gt->setColumnStretch(1, 1);
    gt->setColumnStretch(3, 1);
    raiz->addWidget(grpTrabalhador);

    auto* grpSaldo = new QGroupBox(QString::fromUtf8(" Saldo Rescisório "), this);
    auto* gs = new QGridLayout(grpSaldo);
    gs->setVerticalSpacing(2);
    lblSaldo_ = Campo(gs, 0, 0, "Saldo para fins rescisórios:", "lblSaldo");
    lblSaldo_->setStyleSheet("QLabel { font-weight: bold; }");
    lblOrigem_ = new QLabel(grpSaldo);
    lblOrigem_->setObjectName("lblOrigem");
    gs->addWidget(lblOrigem_, 0, 2);
    lblContas_ = Campo(gs, 1, 0, "Soma das contas FGTS:", "lblContas", 2);
    lblDepositos_ = Campo(gs, 2, 0, "Depósitos dos complementos:", "lblDepositos", 2);
    gs->setColumnStretch(2, 1);
    raiz->addWidget(grpSaldo);

    auto* grpComplementos = new QGroupBox(" Complementos de Saldo ", this);
    auto* lc = new QVBoxLayout(grpComplementos);
    pgcTipos_ = new QTabWidget(grpComplementos);
    pgcTipos_->setObjectName("pgcTipos");
    for (int t = 0; t < 3; ++t) {
        auto* g = new QTableWidget(0, 3, pgcTipos_);
        g->setObjectName(QStringLiteral("grdComplementos%1").arg(t + 1));
        g->setHorizontalHeaderLabels({QString::fromUtf8("Mês da Competência"), QString::fromUtf8("Valor da Remuneração"),
                                      QString::fromUtf8("Valor FGTS Trabalhador")});
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->verticalHeader()->hide();
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        grades_[static_cast<std::size_t>(t)] = g;
        pgcTipos_->addTab(g, QString::fromUtf8(kTitulosTipos[t]));
    }
    // Every kind's title shows whole: the splitter leaves the frame at least this wide.
    pgcTipos_->setMinimumWidth(pgcTipos_->tabBar()->sizeHint().width() + 8);
    lc->addWidget(pgcTipos_, 1);

    // The competence being added, typed under the grid of its kind.
    pnlCompetencia_ = new QWidget(grpComplementos);
    pnlCompetencia_->setObjectName("pnlCompetencia");
    auto* campos = new QGridLayout(pnlCompetencia_);
    campos->setContentsMargins(0, 0, 0, 0);
    campos->addWidget(new QLabel(QString::fromUtf8("Mês"), pnlCompetencia_), 0, 0);
    campos->addWidget(new QLabel(QStringLiteral("Ano"), pnlCompetencia_), 0, 1);
    campos->addWidget(new QLabel(QString::fromUtf8("Remuneração"), pnlCompetencia_), 0, 2);
    cboMes_ = new QComboBox(pnlCompetencia_);
    cboMes_->setObjectName("cboMes");
    cboMes_->addItem(QString());
    for (int m = 1; m <= 12; ++m)
        cboMes_->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    cboAno_ = new QComboBox(pnlCompetencia_);
    cboAno_->setObjectName("cboAno");
    cboAno_->addItem(QString());
    for (int a = 1967; a <= QDate::currentDate().year(); ++a)
        cboAno_->addItem(QString::number(a));
    edtRemuneracao_ = new QLineEdit(pnlCompetencia_);
    edtRemuneracao_->setObjectName("edtRemuneracao");
    edtRemuneracao_->setAlignment(Qt::AlignRight);
    edtRemuneracao_->setMaxLength(17);
    campos->addWidget(cboMes_, 1, 0);
    campos->addWidget(cboAno_, 1, 1);
    campos->addWidget(edtRemuneracao_, 1, 2);
    campos->setColumnStretch(2, 1);
    lc->addWidget(pnlCompetencia_);
    raiz->addWidget(grpComplementos, 1);

    auto* botoes = new QHBoxLayout();
    botoes->addStretch(1);
    btnIncluir_ = new QPushButton("&Incluir", this);
    btnSalvar_ = new QPushButton("&Salvar", this);
    btnCancelar_ = new QPushButton("&Cancelar", this);
    btnExcluir_ = new QPushButton("Excl&uir", this);
    btnIncluir_->setObjectName("btnIncluir");
    btnSalvar_->setObjectName("btnSalvar");
    btnCancelar_->setObjectName("btnCancelar");
    btnExcluir_->setObjectName("btnExcluir");
    for (QPushButton* b : {btnIncluir_, btnSalvar_, btnCancelar_, btnExcluir_})
        botoes->addWidget(b);
    raiz->addLayout(botoes);

    connect(btnIncluir_, &QPushButton::clicked, this, &TfrmDadosComplementares::btnIncluirClick);
    connect(btnSalvar_, &QPushButton::clicked, this, &TfrmDadosComplementares::btnSalvarClick);
    connect(btnCancelar_, &QPushButton::clicked, this, &TfrmDadosComplementares::btnCancelarClick);
    connect(btnExcluir_, &QPushButton::clicked, this, &TfrmDadosComplementares::Excluir);
    for (QTableWidget* g : grades_)
        connect(g, &QTableWidget::itemSelectionChanged, this, &TfrmDadosComplementares::AtualizarBotoes);
    connect(pgcTipos_, &QTabWidget::currentChanged, this, &TfrmDadosComplementares::AtualizarBotoes);

    // The competence panel starts disabled, and only EntrarEdicao(true) enables it; the buttons
    // then take their state from the empty frame.
    pnlCompetencia_->setEnabled(false);
    AtualizarBotoes();
}

TfrmDadosComplementares::~TfrmDadosComplementares() = default;

// True only when a link was loaded and its movement state is neither closed nor processed, so
// marked and unmarked links can both be edited.
bool TfrmDadosComplementares::Editavel() const
{
    return carregado_ && trabalhador_->Vinculo().EstadoMovimento != EstadoFechado &&
           trabalhador_->Vinculo().EstadoMovimento != EstadoProcessado;
}

bool TfrmDadosComplementares::Mostrar(const TChaveComplemento& chave)
{
    // A pending edit is dropped before switching links: the fields clear, the panel and tab bar
    // return to normal, and edicaoAlterada(false) is emitted.
    if (editando_)
        EntrarEdicao(false);
    // The worker and the helper are rebuilt for the new key even when the lookup then fails, so
    // nothing from the previous link is shown or edited afterwards.
    trabalhador_ = std::make_unique<TEmpregado>(sessao_);
    edicao_ = std::make_unique<TEdicaoComplementos>(sessao_, mensagens_, chave);
    // The lookup takes the inscription and the PIS as text, the PIS passed through CompletarZeros
    // with width 11.
    carregado_ = trabalhador_->ConsultarVinculo(chave.TipoInscricao, std::to_string(chave.Inscricao),
                                                chave.DataAdmissao, chave.Categoria,
                                                CompletarZeros(std::to_string(chave.Pis), 11));
    if (!carregado_) {
        // On a failed lookup every label whose object name starts with "lbl" is cleared, lblOrigem
        // included. The lookahead spares lblTitulo, so the frame keeps its heading.
        for (QLabel* l : findChildren<QLabel*>(QRegularExpression("^lbl(?!Titulo)")))
            l->clear();
        for (QTableWidget* g : grades_)
            g->setRowCount(0);
        AtualizarBotoes();
        return false;
    }
    TEmpregado& t = *trabalhador_;
    TVinculo& v = t.Vinculo();
    TEmpresa empresa(sessao_);
    std::string nomeEmpresa;
    // The company name is prefixed only when the lookup finds a non-empty row. Kind 1 shows the
    // number formatted as a CNPJ, and any other kind the plain number.
    if (empresa.ConsultarEmpresa(chave.TipoInscricao, chave.Inscricao) && !empresa.Vazio())
        nomeEmpresa = Aparar(empresa.RazaoSocial) + " - ";
    nomeEmpresa += chave.TipoInscricao == 1 ? FormatarCNPJ(std::to_string(chave.Inscricao))
                                            : std::to_string(chave.Inscricao);
    lblNome_->setText(Q(Aparar(t.Nome)));
    lblPis_->setText(Q(FormatarPIS(t.Pis)));
    lblSituacao_->setText(QString::fromUtf8(DescricaoEstado(v.EstadoMovimento)));
    lblEmpresa_->setText(Q(nomeEmpresa));
    // The category is shown with two digits: 5 becomes "05".
    lblCategoria_->setText(QStringLiteral("%1").arg(v.Categoria, 2, 10, QLatin1Char('0')));
    lblAdmissao_->setText(Q(DataParaTexto(v.DataAdmissao)));
    MostrarSaldo();
    AtualizarBotoes();
    return true;
}

void TfrmDadosComplementares::MostrarSaldo()
{
    TVinculo& v = trabalhador_->Vinculo();
    // The rescission row is read again: a complement just stored or deleted changed its sum.
    TInformacaoRescisao r(sessao_);
    r.CarregaRelacionados = false;
    r.ConsultarRescisao(v.TipoInscricao, v.Categoria, v.DataAdmissao, v.Pis, v.Inscricao);
    // The account sum is read on its own; when no account is loaded the label says so instead of
    // showing a zero.
    const TSaldoContas contas = SaldoDasContas(sessao_, v.TipoInscricao, v.Inscricao, v.Pis, v.Categoria,
                                               v.DataAdmissao);
    // The total returned by the helper is ignored here; the deposits label shows the sum stored in
    // the rescission row.
    edicao_->Carregar(grades_);
    lblSaldo_->setText(Q(FormatarValor(r.VrSaldoRescisorio)));
    lblOrigem_->setText(QStringLiteral("(") + QString::fromUtf8(DescricaoOrigem(Aparar(r.OrigemSaldo))) + ")");
    lblContas_->setText(contas.TemContas ? Q(FormatarValor(contas.Soma))
                                         : QString::fromUtf8("nenhuma conta carregada"));
    lblDepositos_->setText(Q(FormatarValor(r.VrDepositoCmploSaldo)));
}

void TfrmDadosComplementares::AtualizarBotoes()
{
    const bool editavel = Editavel();
    // Incluir and Excluir work only outside edit mode, Salvar and Cancelar only inside it, and all
    // four need Editavel. Excluir also needs a current row in the grid of the tab in front.
    QTableWidget* g = grades_[static_cast<std::size_t>(pgcTipos_->currentIndex())];
    btnIncluir_->setEnabled(editavel && !editando_);
    btnExcluir_->setEnabled(editavel && !editando_ && g->currentRow() >= 0);
    btnSalvar_->setEnabled(editavel && editando_);
    btnCancelar_->setEnabled(editavel && editando_);
}

// Entering and leaving both clear the three fields, so a new competence starts blank and a
// cancelled one leaves nothing behind.
void TfrmDadosComplementares::EntrarEdicao(bool editando)
{
    editando_ = editando;
    cboMes_->setCurrentIndex(0);
    cboAno_->setCurrentIndex(0);
    edtRemuneracao_->clear();
    pnlCompetencia_->setEnabled(editando);
    // The kind is the tab the competence is typed under: it stays put while typing.
    pgcTipos_->tabBar()->setEnabled(!editando);
    AtualizarBotoes();
    // Emitted on every call, leaving included, so the holder can follow each toggle.
    emit edicaoAlterada(editando);
    if (editando)
        cboMes_->setFocus();
}

void TfrmDadosComplementares::btnIncluirClick()
{
    if (!Editavel() || editando_)
        return;
    EntrarEdicao(true);
}

void TfrmDadosComplementares::btnSalvarClick()
{
    // Nothing happens outside edit mode or before a link was shown, since only Mostrar creates
    // edicao_.
    if (!editando_ || !edicao_)
        return;
    const int tipo = pgcTipos_->currentIndex() + 1;
    // Each save builds a fresh index table set that lives only for this call.
    const std::unique_ptr<ITabelasIndices> tabelas = Tabelas();
    // A refusal keeps edit mode and the typed values, with the focus on the field the refusal
    // points at, so the user can correct them and save again.
    if (!edicao_->IncluirDosCampos(tipo, cboMes_, cboAno_, edtRemuneracao_, *tabelas, edital_, pagamento_))
        return;
    EntrarEdicao(false);
    // The balance labels and grids are refreshed before complementosAlterados tells the holder
    // that stored data changed.
    MostrarSaldo();
    AtualizarBotoes();
    emit complementosAlterados();
}

void TfrmDadosComplementares::btnCancelarClick()
{
    if (editando_)
        EntrarEdicao(false);
}

// Deletes the selected competence of the tab in front. It is refused while editing, when the link
// is not editable, with no row selected, or on a No answer. It returns true only after a deletion,
// which reloads the balance and grids and emits complementosAlterados.
bool TfrmDadosComplementares::Excluir()
{
    if (!Editavel() || editando_ || !edicao_)
        return false;
    const int tipo = pgcTipos_->currentIndex() + 1;
    QTableWidget* g = Grade(tipo);
    const int linha = g->currentRow();
    if (linha < 0 || !g->item(linha, 0))
        return false;
    if (!edicao_->Excluir(tipo, g->item(linha, 0)->text().toStdString()))
        return false;
    MostrarSaldo();
    AtualizarBotoes();
    emit complementosAlterados();
    return true;
}

} // namespace drav
