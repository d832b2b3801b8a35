/*
 * Builds a dialog for one link's balance complements: three tabs of grids, one per kind, the
 * month, year and remuneration fields, the deposit total, and the Incluir, Excluir and Fechar
 * buttons. All reading, storing and deleting goes through the TEdicaoComplementos member, which
 * holds the link's key. The dialog passes it the tab in front as the kind, numbered from 1, along
 * with the tables, edital and payment date it was given. The grids and total are read at
 * construction and again after each successful add or delete.
 */
#include "ui/complemento/TfrmComplementoSaldo.h"

#include "core/Conversao.h"
#include "core/Formatacao.h"
#include "core/Mensagens.h"
#include "ui/comum/Geometria.h"
#include "ui/comum/Protecao.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace drav {

namespace {

// Titles in kind order: tab index 0 is kind 1, so every kind number in this file is the tab index
// plus one.
const char* const kTitulosTipos[3] = {"Não Recolhidos", "Recolhidos e Não Processados",
                                      "Recolhidos e Não Individualizados"};

QString Q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

TfrmComplementoSaldo::TfrmComplementoSaldo(TDBUtils& sessao, const ITabelasIndices& tabelas, TDateTime edital,
                                           TDateTime pagamento, TMensagens& mensagens, const TChaveComplemento& chave,
                                           QWidget* parent)
    : QDialog(parent), edicao_(sessao, mensagens, chave), tabelas_(tabelas), edital_(edital), pagamento_(pagamento),
      mensagens_(mensagens)
{
    setObjectName("frmComplementoSaldo");
    setWindowTitle(QStringLiteral("Complemento de Saldo"));
    auto* layout = new QVBoxLayout(this);

    pgcTipos_ = new QTabWidget(this);
    for (int t = 0; t < 3; ++t) {
        auto* g = new QTableWidget(0, 3, pgcTipos_);
        g->setHorizontalHeaderLabels({QStringLiteral("Competência"), QStringLiteral("Remuneração"),
                                      QStringLiteral("Depósito")});
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->verticalHeader()->hide();
        g->horizontalHeader()->setStretchLastSection(true);
        g->horizontalHeader()->setMinimumSectionSize(120);
        g->setColumnWidth(0, 120);
        g->setColumnWidth(1, 160);
        grades_[static_cast<std::size_t>(t)] = g;
        pgcTipos_->addTab(g, QString::fromUtf8(kTitulosTipos[t]));
    }
    layout->addWidget(pgcTipos_);

    auto* campos = new QGridLayout();
    campos->addWidget(new QLabel(QStringLiteral("Mês"), this), 0, 0);
    campos->addWidget(new QLabel(QStringLiteral("Ano"), this), 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Remuneração"), this), 0, 2);
    cboMes_ = new QComboBox(this);
    // The empty first entry lets the field start blank; index 0 is what reject treats as nothing
    // chosen, and what a stored add resets to.
    cboMes_->addItem(QString());
    for (int m = 1; m <= 12; ++m)
        cboMes_->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    cboAno_ = new QComboBox(this);
    cboAno_->addItem(QString());
    // Years run from 1967 up to the current year as the clock reads it when the dialog is built.
    for (int a = 1967; a <= QDate::currentDate().year(); ++a)
        cboAno_->addItem(QString::number(a));
    edtRemuneracao_ = new QLineEdit(this);
    edtRemuneracao_->setAlignment(Qt::AlignRight);
    campos->addWidget(cboMes_, 1, 0);
    campos->addWidget(cboAno_, 1, 1);
    campos->addWidget(edtRemuneracao_, 1, 2);
    layout->addLayout(campos);

    lblTotal_ = new QLabel(this);
    layout->addWidget(lblTotal_);

    auto* botoes = new QHBoxLayout();
    btnIncluir_ = new QPushButton(QStringLiteral("&Incluir"), this);
    btnExcluir_ = new QPushButton(QStringLiteral("Excl&uir"), this);
    btnFechar_ = new QPushButton(QStringLiteral("&Fechar"), this);
    botoes->addStretch();
    botoes->addWidget(btnIncluir_);
    botoes->addWidget(btnExcluir_);
    botoes->addWidget(btnFechar_);
    layout->addLayout(botoes);

    connect(btnIncluir_, &QPushButton::clicked, this, &TfrmComplementoSaldo::btnIncluirClick);
    connect(btnExcluir_, &QPushButton::clicked, this, &TfrmComplementoSaldo::btnExcluirClick);
    connect(btnFechar_, &QPushButton::clicked, this, &TfrmComplementoSaldo::reject);

    // Every tab title and the three columns show whole.
    LembrarGeometria(this, QSize(std::max(620, pgcTipos_->tabBar()->sizeHint().width() + 40), 460));
    // Fills the grids and the total once before the dialog is shown; after that only successful
    // changes reload them.
    Carregar();
}

TfrmComplementoSaldo::~TfrmComplementoSaldo() = default;

// Tab index 0 gives "1", 2 gives "3".
std::string TfrmComplementoSaldo::TipoAtual() const { return std::to_string(pgcTipos_->currentIndex() + 1); }

void TfrmComplementoSaldo::Carregar()
{
    const double total = edicao_.Carregar(grades_);
    lblTotal_->setText(QStringLiteral("Total dos depósitos: ") + Q(FormatarValor(total)));
}

void TfrmComplementoSaldo::btnIncluirClick()
{
    const int tipo = pgcTipos_->currentIndex() + 1;
    // On a refusal the fields keep what was typed, and IncluirDosCampos has already moved the
    // focus. Only a stored complement reloads the grids and clears the fields for the next one.
    if (!edicao_.IncluirDosCampos(tipo, cboMes_, cboAno_, edtRemuneracao_, tabelas_, edital_, pagamento_))
        return;
    Carregar();
    cboMes_->setCurrentIndex(0);
    cboAno_->setCurrentIndex(0);
    edtRemuneracao_->clear();
}

void TfrmComplementoSaldo::reject()
{
    // Counts as typed when either combo is past its blank first entry or the remuneration holds
    // text other than blanks.
    const bool digitado = cboMes_->currentIndex() > 0 || cboAno_->currentIndex() > 0 ||
                          !edtRemuneracao_->text().trimmed().isEmpty();
    // When FecharPopupAberto returns true the dialog stays open. Otherwise typed data closes the
    // dialog only if PerguntarDescarte returns true, and with nothing typed it closes at once.
    if (FecharPopupAberto() || (digitado && !PerguntarDescarte(mensagens_.Apresentador())))
        return;
    QDialog::reject();
}

void TfrmComplementoSaldo::btnExcluirClick()
{
    // Column 0 holds the competence text as Carregar wrote it, which Excluir parses back into
    // month and year. With no current row or an empty cell nothing happens.
    QTableWidget* g = Grade(pgcTipos_->currentIndex() + 1);
    const int linha = g->currentRow();
    if (linha < 0 || !g->item(linha, 0))
        return;
    // The grids are reloaded only after an actual deletion; a No answer or a failure leaves them
    // as they are.
    if (edicao_.Excluir(pgcTipos_->currentIndex() + 1, g->item(linha, 0)->text().toStdString()))
        Carregar();
}

} // namespace drav
