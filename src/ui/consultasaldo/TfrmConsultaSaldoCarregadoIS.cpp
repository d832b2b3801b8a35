/*
 * Modal dialog for browsing and deleting loaded rescission balances: one tab of companies with a
 * balance and one of the chosen company's worker accounts. The company grid is filled on
 * construction; the account grid only when its tab comes to the front. A switch there that finds
 * no accounts returns to the company tab. Rows keep raw keys at kValor, several in hidden columns,
 * and numeric sort keys at kChaveOrdem. Deleting, printing and locating read those keys, not the
 * shown text. trocandoAba_ marks tab switches the code makes itself, and AoAlterarContas runs
 * after each deletion.
 */
#include "ui/consultasaldo/TfrmConsultaSaldoCarregadoIS.h"

#include "core/Conversao.h"
#include "core/DBUtils.h"
#include "core/Datas.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"
#include "model/AlteracaoCadastral.h"
#include "model/ChaveVinculo.h"
#include "model/ContaEmpregado.h"
#include "model/Empresa.h"
#include "model/Vinculo.h"
#include "reports/RelSaldo.h"
#include "ui/comum/Grades.h"
#include "ui/comum/Pesquisas.h"
#include "ui/relatorios/Relatorios.h"

#include <QScreen>
#include <QScrollBar>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

#include <algorithm>

namespace drav {

namespace {

QString U(const std::string& s) { return QString::fromStdString(s); }

// What a column sorts by when its text would sort wrongly (amounts, dates, numbers).
constexpr int kChaveOrdem = Qt::UserRole + 1;
// Where each row keeps its raw values.
constexpr int kValor = Qt::UserRole;

// Compares on this file's kChaveOrdem role: numerically when both rows carry a key in the sort
// column, by locale-aware text otherwise.
class TLinha : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& outra) const override
    {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant a = data(c, kChaveOrdem), b = outra.data(c, kChaveOrdem);
        if (a.isValid() && b.isValid())
            return a.toDouble() < b.toDouble();
        return text(c).localeAwareCompare(outra.text(c)) < 0;
    }
};

// ",##0.00;0;": amounts with two decimals; a negative amount (never loaded, but not hidden
// either) shows as a whole number without sign.
QString TextoSaldo(double valor)
{
    // E.g. -12.6 shows as "13".
    if (valor < 0)
        return QString::number(static_cast<long long>(std::llround(-valor)));
    return U(FormatarValor(valor));
}

QString TextoInscricao(int tipo, int64_t numero)
{
    // Type 1 shows as a formatted CNPJ, any other type as the plain number without leading zeros.
    return tipo == 1 ? U(FormatarCNPJ(std::to_string(numero))) : U(std::to_string(numero));
}

// A cell with no raw value gives 0.
int64_t Int64De(const QTreeWidgetItem* linha, int coluna) { return linha->data(coluna, kValor).toLongLong(); }

// The stretched name column only gets what the others leave: widen the window (up to the
// screen) until every visible column, the bank's name included, shows whole.
void MostrarColunasInteiras(QTreeWidget* g)
{
    int necessario = 0;
    for (int c = 0; c < g->columnCount(); ++c) {
        if (g->isColumnHidden(c))
            continue;
        int largura = g->header()->sectionSizeHint(c);
        for (int i = 0; i < g->topLevelItemCount(); ++i)
            largura = std::max(largura, g->fontMetrics().horizontalAdvance(g->topLevelItem(i)->text(c)));
        // Each visible column needs the larger of its title's hint and its widest cell text, plus
        // 16 for padding.
        necessario += largura + 16;
    }
    // The tabs' and the dialog's margins around the grid.
    const int largura = necessario + g->verticalScrollBar()->sizeHint().width() + 60;
    QWidget* janela = g->window();
    // Only grows the window; one already wide enough is left alone.
    if (!janela || largura <= janela->width())
        return;
    const QRect tela = janela->screen() ? janela->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // Capped at the available screen width (1024 when the window has no screen); the height is
    // kept.
    janela->resize(std::min(largura, tela.width()), janela->height());
}

} // namespace

TfrmConsultaSaldoCarregadoIS::TfrmConsultaSaldoCarregadoIS(TDBUtils& sessao, TMensagens& mensagens, QWidget* pai)
    : QDialog(pai), sessao_(sessao), mensagens_(mensagens), empresa_(std::make_unique<TEmpresa>(sessao)),
      conta_(std::make_unique<TContaSaldoTrabalhador>(sessao))
{
    setObjectName("frmConsultaSaldoCarregadoIS");
    setWindowTitle(QString::fromUtf8("Consulta Saldo Rescisório"));
    setModal(true);
    conta_->CarregaRelacionados = true;

    pgcAbas_ = new QTabWidget(this);
    pgcAbas_->setObjectName("pgcAbas");
    auto* abaEmpresa = new QWidget(pgcAbas_);
    // Columns from ceTipo on are hidden; the company's inscription type lives there.
    grdEmpresas_ = NovaGrade(abaEmpresa, "grdEmpresas",
                             {QString::fromUtf8("Inscrição"), QString::fromUtf8("Razão Social"),
                              QString::fromUtf8("Saldo Empresa"), "Tipo"},
                             ceTipo, ceRazaoSocial);
    (new QVBoxLayout(abaEmpresa))->addWidget(grdEmpresas_);
    auto* abaTrabalhador = new QWidget(pgcAbas_);
    // Columns from ctConta on are hidden: the account number, inscription, numeric category and
    // type needed to find the account again.
    grdContas_ = NovaGrade(abaTrabalhador, "grdTrabalhadores",
                           {"PIS/PASEP", "Nome", QString::fromUtf8("Admissão"), "Categoria",
                            QString::fromUtf8("Dt. Créd. Juros"), QString::fromUtf8("Saldo Rescisório"), "Conta",
                            QString::fromUtf8("Inscrição"), "Cat", "Tipo"},
                           ctConta, ctNome);
    (new QVBoxLayout(abaTrabalhador))->addWidget(grdContas_);
    pgcAbas_->addTab(abaEmpresa, "Empresa");
    pgcAbas_->addTab(abaTrabalhador, "Trabalhador");

    auto botao = [this](const QString& texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        return b;
    };
    btnExcluir_ = botao(QString::fromUtf8("Excl&uir"), "btnExcluir");
    btnLocalizar_ = botao(QString::fromUtf8("&Localizar"), "btnLocalizar");
    btnImprimir_ = botao(QString::fromUtf8("&Imprimir"), "btnImprimir");
    btnFechar_ = botao(QString::fromUtf8("&Fechar"), "btnFechar");
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnExcluir_);
    botoes->addWidget(btnLocalizar_);
    botoes->addWidget(btnImprimir_);
    botoes->addStretch();
    botoes->addWidget(btnFechar_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcAbas_, 1);
    layout->addLayout(botoes);
    resize(900, 480);

    connect(btnExcluir_, &QPushButton::clicked, this, &TfrmConsultaSaldoCarregadoIS::btnExcluirClick);
    connect(btnLocalizar_, &QPushButton::clicked, this, &TfrmConsultaSaldoCarregadoIS::btnLocalizarClick);
    connect(btnImprimir_, &QPushButton::clicked, this, &TfrmConsultaSaldoCarregadoIS::btnImprimirClick);
    // Visualizar and PedirPesquisa are replaceable hooks; by default they open the report preview
    // and the company or worker search dialog.
    Visualizar = [this](const DocumentoRelatorio& d) { VisualizarRelatorio(this, d); };
    PedirPesquisa = [this](bool empresas) { return empresas ? PesquisarEmpresa(1, this) : PesquisarTrabalhador(this); };
    connect(btnFechar_, &QPushButton::clicked, this, &QDialog::accept);
    // Connected after the tabs were added, so adding them triggers no account load.
    connect(pgcAbas_, &QTabWidget::currentChanged, this, &TfrmConsultaSaldoCarregadoIS::AbaAlterada);

    // Fills the companies and sets falhaLeitura_, which the callers check before showing the
    // dialog.
    CarregarEmpresas();
}

TfrmConsultaSaldoCarregadoIS::~TfrmConsultaSaldoCarregadoIS() = default;

void TfrmConsultaSaldoCarregadoIS::btnImprimirClick()
{
    // Both reports need a selected company, even on the worker tab.
    const QTreeWidgetItem* empresa = grdEmpresas_->currentItem();
    if (!empresa)
        return;
    if (pgcAbas_->currentIndex() == 0) {
        std::string ordem = "CTAEPR.NU_PIS";
        // The company report's order comes from the accounts grid's sort indicator. Nome, Admissão
        // and Saldo Rescisório map to their fields and anything else to the PIS; DESC is added
        // only when a column is chosen and descending. The indicator is reset each time accounts
        // load.
        const int coluna = grdContas_->header()->sortIndicatorSection();
        if (coluna == ctNome)
            ordem = "CTAEPR.NO_EMPREGADO";
        else if (coluna == ctAdmissao)
            ordem = "CTAEPR.DT_ADMISSAO_VINCULO";
        else if (coluna == ctSaldo)
            ordem = "CTAEPR.VR_SALDO_RESCISORIO";
        if (coluna >= 0 && grdContas_->header()->sortIndicatorOrder() == Qt::DescendingOrder)
            ordem += " DESC";
        TRelSaldoEmpresa rel(sessao_);
        if (!rel.Preparar(empresa->data(ceTipo, kValor).toInt(), Int64De(empresa, ceInscricao), ordem)) {
            mensagens_.Mensagem("RE0086", mtInformation, Botoes::OK, mbOK);
            return;
        }
        Visualizar(rel.Documento());
        return;
    }
    const QTreeWidgetItem* c = grdContas_->currentItem();
    if (!c)
        return;
    // The worker report is built from the two selected rows: shown texts for names and dates, raw
    // values for numbers and the balance.
    DadosSaldoTrabalhador d;
    d.tipoInscricao = empresa->data(ceTipo, kValor).toInt();
    d.inscricao = std::to_string(Int64De(empresa, ceInscricao));
    d.razaoSocial = empresa->text(ceRazaoSocial).toStdString();
    d.nome = c->text(ctNome).toStdString();
    d.pis = std::to_string(Int64De(c, ctPis));
    d.numeroEmpregadoQueld = std::to_string(Int64De(c, ctConta));
    d.admissao = c->text(ctAdmissao).toStdString();
    d.categoria = c->text(ctCategoria).toStdString();
    d.dataSaldo = c->text(ctDataJuros).toStdString();
    d.saldo = c->data(ctSaldo, kValor).toDouble();
    // The employer's number at the bank travels on each of its accounts.
    if (conta_->LocalizarConta(d.tipoInscricao, c->data(ctCategoriaNum, kValor).toInt(), Int64De(c, ctConta),
                               Int64De(c, ctPis), c->data(ctAdmissao, kValor).toDouble(), Int64De(empresa, ceInscricao)) &&
        conta_->NumeroEmpresaQueld > 0)
        d.numeroEmpresaQueld = std::to_string(conta_->NumeroEmpresaQueld);
    // numeroEmpresaQueld stays unset when the account is not found or carries no positive number;
    // the report is still shown.
    TRelSaldoTrabalhador rel(sessao_);
    rel.Preparar(d);
    Visualizar(rel.Documento());
}

bool TfrmConsultaSaldoCarregadoIS::TemEmpresas() const { return grdEmpresas_->topLevelItemCount() > 0; }

void TfrmConsultaSaldoCarregadoIS::CarregarEmpresas()
{
    grdEmpresas_->clear();
    // Resetting the indicator shows rows in the query's order, by corporate name, until the user
    // sorts.
    grdEmpresas_->header()->setSortIndicator(-1, Qt::AscendingOrder);
    empresa_->ListarEmpresasComSaldo(0, true, 0, 0, "EMP.NO_RAZAO_SOCIAL");
    // A read failure leaves the grid empty; the callers report it through FalhaLeitura.
    falhaLeitura_ = empresa_->CodigoMensagem == "0144";
    if (!falhaLeitura_) {
        for (empresa_->Primeiro(); !empresa_->Eof(); empresa_->Proximo()) {
            const int tipo = empresa_->TipoInscricao;
            const int64_t numero = StrToInteiro64(empresa_->Inscricao);
            auto* l = new TLinha(grdEmpresas_);
            l->setText(ceInscricao, TextoInscricao(tipo, numero));
            // The inscription sorts by its shown text, having no kChaveOrdem; later lookups use
            // this raw number.
            l->setData(ceInscricao, kValor, static_cast<qlonglong>(numero));
            l->setText(ceRazaoSocial, U(empresa_->RazaoSocial).toUpper());
            l->setText(ceSaldo, TextoSaldo(empresa_->SaldoEmpresa));
            l->setData(ceSaldo, kChaveOrdem, empresa_->SaldoEmpresa);
            l->setTextAlignment(ceSaldo, Qt::AlignRight | Qt::AlignVCenter);
            l->setText(ceTipo, QString::number(tipo));
            l->setData(ceTipo, kValor, tipo);
        }
    }
    // Only the visible columns are fitted; ceTipo and beyond stay hidden.
    for (int c = 0; c < ceTipo; ++c)
        grdEmpresas_->resizeColumnToContents(c);
    MostrarColunasInteiras(grdEmpresas_);
    // The first row becomes current so the worker tab and the buttons have a company to act on.
    if (TemEmpresas())
        grdEmpresas_->setCurrentItem(grdEmpresas_->topLevelItem(0));
}

bool TfrmConsultaSaldoCarregadoIS::CarregarContas()
{
    grdContas_->clear();
    grdContas_->header()->setSortIndicator(-1, Qt::AscendingOrder);
    const QTreeWidgetItem* empresa = grdEmpresas_->currentItem();
    // With no company selected, the accounts grid stays empty and AbaAlterada undoes the switch.
    if (!empresa)
        return false;
    conta_->TipoInscricao = empresa->data(ceTipo, kValor).toInt();
    conta_->Inscricao = Int64De(empresa, ceInscricao);
    // A failed query leaves the grid empty, the same as a company without accounts.
    if (conta_->ConsultarPorEmpresa("CTAEPR.NO_EMPREGADO, CTAEPR.NU_PIS")) {
        for (conta_->Primeiro(); !conta_->Eof(); conta_->Proximo()) {
            auto* l = new TLinha(grdContas_);
            l->setText(ctPis, U(FormatarPIS(std::to_string(conta_->Pis))));
            l->setData(ctPis, kValor, static_cast<qlonglong>(conta_->Pis));
            l->setData(ctPis, kChaveOrdem, static_cast<double>(conta_->Pis));
            l->setText(ctNome, U(conta_->Campo("NO_EMPREGADO").AsString()));
            l->setText(ctAdmissao, U(DataParaTexto(conta_->DataAdmissao)));
            l->setData(ctAdmissao, kValor, conta_->DataAdmissao);
            l->setData(ctAdmissao, kChaveOrdem, conta_->DataAdmissao);
            // Category 1 shows as "01"; the raw number goes to the hidden ctCategoriaNum.
            l->setText(ctCategoria, U(CompletarZeros(std::to_string(conta_->Categoria), 2)));
            // A missing or non-positive credit date shows blank and sorts as 0, ahead of every
            // dated row in ascending order.
            const bool comJuros = conta_->DataCreditoJuros != NullDate && conta_->DataCreditoJuros > 0;
            l->setText(ctDataJuros, comJuros ? U(DataParaTexto(conta_->DataCreditoJuros)) : QString());
            l->setData(ctDataJuros, kChaveOrdem, comJuros ? conta_->DataCreditoJuros : 0.0);
            l->setText(ctSaldo, TextoSaldo(conta_->SaldoRescisorio));
            l->setData(ctSaldo, kValor, conta_->SaldoRescisorio);
            l->setData(ctSaldo, kChaveOrdem, conta_->SaldoRescisorio);
            l->setTextAlignment(ctSaldo, Qt::AlignRight | Qt::AlignVCenter);
            l->setText(ctConta, QString::number(conta_->NumeroEmpregadoQueld));
            l->setData(ctConta, kValor, static_cast<qlonglong>(conta_->NumeroEmpregadoQueld));
            l->setText(ctInscricao, QString::number(conta_->Inscricao));
            l->setData(ctInscricao, kValor, static_cast<qlonglong>(conta_->Inscricao));
            l->setText(ctCategoriaNum, QString::number(conta_->Categoria));
            l->setData(ctCategoriaNum, kValor, conta_->Categoria);
            l->setText(ctTipo, QString::number(conta_->TipoInscricao));
            l->setData(ctTipo, kValor, conta_->TipoInscricao);
        }
    }
    for (int c = 0; c < ctConta; ++c)
        grdContas_->resizeColumnToContents(c);
    MostrarColunasInteiras(grdContas_);
    if (grdContas_->topLevelItemCount() > 0)
        grdContas_->setCurrentItem(grdContas_->topLevelItem(0));
    // True only when at least one account was listed.
    return grdContas_->topLevelItemCount() > 0;
}

void TfrmConsultaSaldoCarregadoIS::AbaAlterada(int indice)
{
    // Only a switch to the worker tab made by the user loads accounts, re-read each time for the
    // company current at that moment.
    if (trocandoAba_ || indice != 1)
        return;
    if (!CarregarContas()) {
        trocandoAba_ = true;
        pgcAbas_->setCurrentIndex(0);
        trocandoAba_ = false;
        if (TemEmpresas())
            mensagens_.Mensagem("SR0214", mtInformation, Botoes::OK);
    }
}

void TfrmConsultaSaldoCarregadoIS::btnExcluirClick()
{
    if (pgcAbas_->currentIndex() == 0)
        ExcluirEmpresa();
    else
        ExcluirConta();
}

void TfrmConsultaSaldoCarregadoIS::ExcluirEmpresa()
{
    QTreeWidgetItem* linha = grdEmpresas_->currentItem();
    if (!linha)
        return;
    // Confirmation defaults to No, so Enter alone does not delete.
    if (mensagens_.Mensagem("SR0036", mtConfirmation, Botoes::SimNao, mbNo) != mrYes)
        return;
    const int tipo = linha->data(ceTipo, kValor).toInt();
    const int64_t numero = Int64De(linha, ceInscricao);
    bool restam = false;
    bool excluiu = false;
    // Confirmed only when the account deletion and the follow-up query both succeed; otherwise
    // Desfazer is called, and an exception counts as a failure.
    try {
        TTransacao t(sessao_);
        // The name changes go with the accounts they were raised for: those of open links. A
        // closed link keeps its accounts, so it keeps its changes too, pending or decided.
        sessao_.ExecutarSQL("DELETE FROM SFGTBG05_ALTERACAO_CADASTRAL ALT WHERE ALT.NU_TIPO_INSO_EMPRA = " +
                            SqlNumero(tipo) + " AND ALT.NU_INSCRICAO = " + SqlNumero(numero) +
                            " AND ALT.NU_TIPO_ALTERACAO = " + AlteracaoNome +
                            " AND EXISTS (SELECT 1 FROM SFGTBG04_VINCULO_EMPREGATICIO VINC WHERE " +
                            SqlMesmaChave("VINC", "ALT") + " AND COALESCE(VINC.IC_ESTADO_MOVIMENTO, 0) NOT IN (2, 3))");
        conta_->TipoInscricao = tipo;
        conta_->Inscricao = numero;
        excluiu = conta_->ExcluirContas(true, false, true);
        if (excluiu) {
            // restam is true when accounts of links in states 2 or 3 remain for the company; the
            // query's message code must stay empty for the deletion to count.
            restam = conta_->ConsultarPorEstado({2, 3}, true);
            excluiu = conta_->CodigoMensagem.empty();
        }
        if (excluiu)
            t.Confirmar();
        else
            t.Desfazer();
    } catch (const std::exception&) {
        excluiu = false;
    }
    if (!excluiu) {
        // Nothing was removed: the row stays as it was and the user is not told otherwise.
        mensagens_.Mensagem("SR0381", mtError, Botoes::OK);
        return;
    }
    // With accounts left, the row only gets its balance refreshed, or disappears if the company no
    // longer has one; otherwise the row goes.
    if (restam) {
        AtualizarLinhaEmpresa(linha);
        mensagens_.Mensagem("SR0362", mtInformation, Botoes::OK);
    } else {
        delete linha;
        mensagens_.Mensagem("SR0068", mtInformation, Botoes::OK);
    }
    // The callback runs only after a successful deletion.
    if (AoAlterarContas)
        AoAlterarContas();
}

void TfrmConsultaSaldoCarregadoIS::ExcluirConta()
{
    QTreeWidgetItem* linha = grdContas_->currentItem();
    if (!linha)
        return;
    if (mensagens_.Mensagem("SR0036", mtConfirmation, Botoes::SimNao, mbNo) != mrYes)
        return;
    // The account is looked up again by the six key parts kept in the row; a row whose account is
    // gone is reported, not deleted.
    if (!conta_->LocalizarConta(linha->data(ctTipo, kValor).toInt(), linha->data(ctCategoriaNum, kValor).toInt(),
                                Int64De(linha, ctConta), Int64De(linha, ctPis), linha->data(ctAdmissao, kValor).toDouble(),
                                Int64De(linha, ctInscricao))) {
        mensagens_.Mensagem("SR0092", mtWarning, Botoes::OK);
        return;
    }
    // The link's state as stored now, not as it was when the grid was filled. Read from the
    // link's own row: a link with no movement code yet is still a link, and its state counts.
    int estado = 0;
    try {
        auto r = sessao_.AbrirConsulta("SELECT COALESCE(VINC.IC_ESTADO_MOVIMENTO, 0) AS ESTADO FROM "
                                       "SFGTBG04_VINCULO_EMPREGATICIO VINC WHERE " +
                                       SqlChaveVinculo("VINC", conta_->TipoInscricao, conta_->Inscricao, conta_->Pis,
                                                       conta_->Categoria, conta_->DataAdmissao));
        // A missing link row counts as state 0, so its account may be deleted.
        estado = r->IsEmpty() ? 0 : r->FieldByName("ESTADO").AsInteger();
    } catch (const std::exception&) {
        mensagens_.Mensagem("SR0381", mtError, Botoes::OK);
        return;
    }
    // The state is checked before the transaction starts, so a refused deletion changes nothing.
    if (estado == EstadoFechado || estado == EstadoProcessado) {
        mensagens_.Mensagem("SR0231", mtWarning, Botoes::OK);
        return;
    }
    bool excluiu = false;
    try {
        TTransacao t(sessao_);
        excluiu = conta_->ExcluirContas(false, true, true);
        // Runs only when the deletion succeeded and the account's SituacaoPis is 2.
        if (excluiu && conta_->SituacaoPis == 2)
            // Only this account's change: another account of the link may still differ in name.
            sessao_.ExecutarSQL("DELETE FROM SFGTBG05_ALTERACAO_CADASTRAL ALT WHERE " +
                                SqlChaveVinculo("ALT", conta_->TipoInscricao, conta_->Inscricao, conta_->Pis,
                                                conta_->Categoria, conta_->DataAdmissao) +
                                " AND ALT.NU_TIPO_ALTERACAO = " + AlteracaoNome +
                                " AND ALT.NU_EMPREGADO_QUELD_ALT_CDSTL = " + SqlNumero(conta_->NumeroEmpregadoQueld));
        // The link's rescission balance is recomputed in the same transaction; if that fails, the
        // deletion is undone too.
        if (excluiu)
            excluiu = conta_->AtualizarSaldoRescisorio();
        if (excluiu)
            t.Confirmar();
        else
            t.Desfazer();
    } catch (const std::exception&) {
        excluiu = false;
    }
    if (!excluiu) {
        mensagens_.Mensagem("SR0381", mtError, Botoes::OK);
        return;
    }
    delete linha;
    // AtualizarLinhaEmpresa refreshes the company's balance, or removes the row when it has no
    // balance left.
    if (QTreeWidgetItem* empresa = grdEmpresas_->currentItem())
        AtualizarLinhaEmpresa(empresa);
    // With the last account gone, the companies are reloaded and the company tab is shown, guarded
    // like every switch the code makes.
    if (grdContas_->topLevelItemCount() == 0) {
        CarregarEmpresas();
        trocandoAba_ = true;
        pgcAbas_->setCurrentIndex(0);
        trocandoAba_ = false;
    }
    mensagens_.Mensagem("SR0068", mtInformation, Botoes::OK);
    if (AoAlterarContas)
        AoAlterarContas();
}

void TfrmConsultaSaldoCarregadoIS::AtualizarLinhaEmpresa(QTreeWidgetItem* linha)
{
    TEmpresa e(sessao_);
    // Lists just this company by type and inscription; an empty result means it is no longer among
    // the companies with a balance.
    e.ListarEmpresasComSaldo(linha->data(ceTipo, kValor).toInt(), false, Int64De(linha, ceInscricao), 0, "");
    if (e.Vazio()) {
        delete linha;
        return;
    }
    // The grid is not re-sorted: a refreshed balance keeps its old position until the user sorts
    // again.
    linha->setText(ceSaldo, TextoSaldo(e.SaldoEmpresa));
    linha->setData(ceSaldo, kChaveOrdem, e.SaldoEmpresa);
}

void TfrmConsultaSaldoCarregadoIS::btnLocalizarClick()
{
    // The search asks for a company on the company tab and for a worker otherwise.
    const std::string pesquisa = PedirPesquisa(pgcAbas_->currentIndex() == 0);
    if (!pesquisa.empty())
        Localizar(pesquisa);
}

bool TfrmConsultaSaldoCarregadoIS::Localizar(const std::string& pesquisa)
{
    // The search text is a label and a value joined by the first '-': "NOME-SILVA" gives label
    // NOME and value SILVA; without a '-' both are empty and nothing matches.
    const std::size_t traco = pesquisa.find('-');
    const std::string etiqueta = traco == std::string::npos ? std::string() : pesquisa.substr(0, traco);
    const QString valor = U(traco == std::string::npos ? std::string() : pesquisa.substr(traco + 1)).trimmed();
    // An INSCRICAO label searches the company grid whatever tab is in front; any other label
    // searches the accounts grid.
    const bool empresas = etiqueta == "INSCRICAO";
    const bool porPis = etiqueta == "PIS/PASEP";
    const bool porNome = etiqueta == "NOME";
    QTreeWidget* grade = empresas ? grdEmpresas_ : grdContas_;
    // The inscription and the PIS are typed as digits only; a name is any part of it.
    const std::string digitos = SoDigitos(valor.toStdString());
    // Digits only: "12.345-6" becomes 123456, and no digits at all give -1.
    const int64_t procurado = digitos.empty() ? -1 : StrToInteiro64(digitos);

    QList<QTreeWidgetItem*> achados;
    for (int i = 0; i < grade->topLevelItemCount(); ++i) {
        QTreeWidgetItem* l = grade->topLevelItem(i);
        // Inscription and PIS match the raw number exactly; NOME matches any part of the shown
        // name, ignoring case; an unknown label matches no row.
        const bool confere = empresas ? Int64De(l, ceInscricao) == procurado
                             : porPis ? Int64De(l, ctPis) == procurado
                                      : porNome && !valor.isEmpty() &&
                                            l->text(ctNome).contains(valor, Qt::CaseInsensitive);
        if (confere)
            achados << l;
    }
    if (achados.isEmpty()) {
        mensagens_.Mensagem("SR0092", mtWarning, Botoes::OK);
        return false;
    }
    int escolhido = 0;
    // Several matches go to EscolherEntre when set, else to the built-in list; a cancel (-1) or an
    // out-of-range index selects nothing.
    if (achados.size() > 1) {
        QStringList opcoes;
        for (const QTreeWidgetItem* l : achados)
            opcoes << (empresas ? l->text(ceInscricao) + "  " + l->text(ceRazaoSocial)
                                : l->text(ctPis) + "  " + l->text(ctNome) + "  " + l->text(ctAdmissao) + "  " +
                                      l->text(ctCategoria) + "  " + l->text(ctSaldo));
        escolhido = EscolherEntre ? EscolherEntre(opcoes) : EscolherPadrao(opcoes);
        if (escolhido < 0 || escolhido >= achados.size())
            return false;
    }
    grade->setCurrentItem(achados[escolhido]);
    grade->scrollToItem(achados[escolhido]);
    return true;
}

bool TfrmConsultaSaldoCarregadoIS::MostrarTrabalhador(int tipoInscricao, int64_t inscricao, int64_t pis)
{
    for (int i = 0; i < grdEmpresas_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* e = grdEmpresas_->topLevelItem(i);
        // Only the first company row with this type and inscription is tried.
        if (e->data(ceTipo, kValor).toInt() != tipoInscricao || Int64De(e, ceInscricao) != inscricao)
            continue;
        grdEmpresas_->setCurrentItem(e);
        // Guarded so AbaAlterada neither loads the accounts a second time nor switches back on its
        // own.
        trocandoAba_ = true;
        pgcAbas_->setCurrentIndex(1);
        trocandoAba_ = false;
        // The first account with this PIS becomes current; the PIS is the only worker key
        // compared.
        if (CarregarContas())
            for (int j = 0; j < grdContas_->topLevelItemCount(); ++j)
                if (Int64De(grdContas_->topLevelItem(j), ctPis) == pis) {
                    grdContas_->setCurrentItem(grdContas_->topLevelItem(j));
                    grdContas_->scrollToItem(grdContas_->currentItem());
                    return true;
                }
        // No such account: back to the company tab, and false.
        trocandoAba_ = true;
        pgcAbas_->setCurrentIndex(0);
        trocandoAba_ = false;
        return false;
    }
    return false;
}

int TfrmConsultaSaldoCarregadoIS::EscolherPadrao(const QStringList& opcoes)
{
    QDialog d(this);
    d.setWindowTitle(QString::fromUtf8("Seleção de Conta Saldo"));
    auto* lista = new QListWidget(&d);
    lista->addItems(opcoes);
    // The first option is preselected, so OK alone picks it; a double click also accepts.
    lista->setCurrentRow(0);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    connect(lista, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(lista);
    layout->addWidget(botoes);
    d.resize(520, 260);
    // The list is a child of d, still alive when currentRow is read.
    return d.exec() == QDialog::Accepted ? lista->currentRow() : -1;
}

void ConsultarSaldosCarregados(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens,
                               std::function<void()> recarregarArvore)
{
    TfrmConsultaSaldoCarregadoIS f(*ctx.sessao, mensagens, pai);
    // The dialog is built, and its companies read, before anything is shown; a read failure or an
    // empty list ends here without opening it.
    if (f.FalhaLeitura()) {
        mensagens.Mensagem("SR0144", mtError, Botoes::OK);
        return;
    }
    if (!f.TemEmpresas()) {
        mensagens.Mensagem("SR0178", mtInformation, Botoes::OK);
        return;
    }
    // Set only once the dialog will open; recarregarArvore then runs after each deletion.
    f.AoAlterarContas = std::move(recarregarArvore);
    f.exec();
}

bool EditarSaldosTrabalhador(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens, int tipoInscricao,
                             int64_t inscricao, int64_t pis)
{
    TfrmConsultaSaldoCarregadoIS f(sessao, mensagens, pai);
    if (f.FalhaLeitura()) {
        mensagens.Mensagem("SR0144", mtError, Botoes::OK);
        return false;
    }
    // A worker not found, because the company is absent or has no account with that PIS, gets the
    // same message as an empty list.
    if (!f.MostrarTrabalhador(tipoInscricao, inscricao, pis)) {
        mensagens.Mensagem("SR0178", mtInformation, Botoes::OK);
        return false;
    }
    bool alterou = false;
    // alterou lives in this frame through exec(), and the lambda captures it by reference; the
    // result is true once any deletion succeeded.
    f.AoAlterarContas = [&alterou] { alterou = true; };
    f.exec();
    return alterou;
}

} // namespace drav
