/*
 * A modal window listing the guides of one kind, optionally of one file, from a consultation
 * object. The first tab has one totalizing guide per employer. The second tab holds the workers of
 * the guide selected on the first; they are loaded only when that tab is entered. Rows carry
 * numeric sort values and raw keys (bar code, inscription type, category, PIS, admission), which
 * search, printing and deletion read back instead of the formatted text. Printing, the search
 * window and the guide choice go through std::function members that the constructor sets to dialog
 * defaults. guiaDetalhada_ names the guide whose workers are loaded, and vinculosAlterados_
 * accumulates across deletions.
 */
#include "ui/guias/TfrmConsultaGuiasTotal.h"

#include "core/DBUtils.h"
#include "core/Formatacao.h"
#include "core/Mensagens.h"
#include "ui/comum/Grades.h"
#include "ui/comum/Pesquisas.h"
#include "ui/guias/ImpressaoGuia.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace drav {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
// U reads a literal as UTF-8 so accented captions such as "Inscrição" keep their characters.
QString U(const char* s) { return QString::fromUtf8(s); }

// The two pictures of the status column: a green tick for a paid guide, a blue document for a
// guide validated by its protocol and not paid yet.
QIcon Figura(bool processada)
{
    // A transparent 16×16 pixmap, so only the drawn shape covers the row background.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    if (processada) {
        pintor.setBrush(QColor(0x2e, 0x8b, 0x3a));
        pintor.drawEllipse(1, 1, 14, 14);
        pintor.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        pintor.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}));
    } else {
        pintor.setBrush(QColor(0x1e, 0x63, 0xb4));
        pintor.drawRoundedRect(QRectF(2.5, 1, 11, 14), 1.5, 1.5);
        pintor.setPen(QPen(Qt::white, 1.4));
        // Three white strokes at heights 5, 8 and 11 draw the lines of text on the document.
        for (double y : {5.0, 8.0, 11.0})
            pintor.drawLine(QPointF(5, y), QPointF(11, y));
    }
    return QIcon(p);
}

std::string Inscricao(int tipo, int64_t numero)
{
    // Type 1 is padded to 14 digits and passed through FormatarCNPJ. Any other type shows the bare
    // number, with no padding.
    return tipo == 1 ? FormatarCNPJ(PreencherNumero(numero, 14)) : std::to_string(numero);
}

void Data(QTreeWidgetItem* item, int coluna, TDateTime data)
{
    // A date of zero or less counts as absent: the text is blank and the sort value 0, so absent
    // dates come before every real date in ascending order.
    const bool tem = data > 0;
    item->setText(coluna, tem ? Q(FormatarData(data)) : QString());
    DefinirOrdemGrade(item, coluna, tem ? data : 0.0);
}

void Quantia(QTreeWidgetItem* item, int coluna, double valor)
{
    item->setText(coluna, Q(FormatarValor(valor)));
    item->setTextAlignment(coluna, Qt::AlignRight | Qt::AlignVCenter);
    // Sorting compares the amount itself, not its formatted text.
    DefinirOrdemGrade(item, coluna, valor);
}

bool ComecaCom(const QString& texto, const std::string& inicio)
{
    // An empty prefix never matches, so an empty search value cannot select the first row by
    // accident. Case is ignored.
    return !inicio.empty() && texto.startsWith(Q(inicio), Qt::CaseInsensitive);
}

// "Seleção de Consulta de Guias": one line per guide that carries the PIS.
int DialogoEscolherGuia(QWidget* pai, const std::vector<TLinhaGuiaTrabalhador>& guias)
{
    // Returns the top-level index of the current row, which Localizar uses as the index into its
    // vector, or -1 when cancelled.
    QDialog d(pai);
    d.setObjectName(QStringLiteral("frmSelecaoConsultaGuias"));
    d.setWindowTitle(U("Seleção de Consulta de Guias"));
    auto* grade = NovaGrade(&d, QStringLiteral("lstGuias"),
                            {QStringLiteral("PIS/PASEP"), QStringLiteral("Nome"), U("Admissão"), QStringLiteral("Guia")},
                            4, 1);
    for (const auto& g : guias) {
        auto* item = NovaLinhaGrade(grade, {});
        item->setText(0, Q(FormatarPIS(PreencherNumero(g.Pis, 11))));
        item->setText(1, Q(g.Nome));
        Data(item, 2, g.DataAdmissao);
        item->setText(3, Q(g.CodigoBarras));
    }
    // The first row is preselected, so Ok without a click picks the first guide.
    grade->setCurrentItem(grade->topLevelItem(0));
    grade->header()->resizeSection(0, 110);
    grade->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // A double-click accepts with the clicked row as the current one.
    QObject::connect(grade, &QTreeWidget::itemDoubleClicked, &d, &QDialog::accept);
    auto* v = new QVBoxLayout(&d);
    v->addWidget(grade);
    v->addWidget(botoes);
    d.resize(760, 260);
    // Cancelling, or accepting with no current row, gives -1.
    if (d.exec() != QDialog::Accepted || !grade->currentItem())
        return -1;
    return grade->indexOfTopLevelItem(grade->currentItem());
}

} // namespace

TfrmConsultaGuiasTotal::TfrmConsultaGuiasTotal(TDBUtils& sessao, TMensagens& mensagens, const std::string& tipo,
                                               const std::string& identificador, QWidget* pai)
    : QDialog(pai), sessao_(sessao), mensagens_(mensagens), consulta_(sessao, TipoGuias(tipo), identificador)
{
    setObjectName(QStringLiteral("frmConsultaGuiasTotal"));
    QString titulo = QStringLiteral("Consulta de Guias");
    // The title names the kind. A kind that is neither processed nor informative leaves the plain
    // title.
    if (consulta_.Tipo() == TTipoGuias::Processadas)
        titulo += QStringLiteral(" - Guias Processadas ");
    else if (consulta_.Tipo() == TTipoGuias::Informativas)
        titulo += QStringLiteral(" - Guias Validadas ");
    setWindowTitle(titulo);
    setModal(true);
    resize(820, 460);

    pgcGuias_ = new QTabWidget(this);
    pgcGuias_->setObjectName(QStringLiteral("pgcGuias"));

    auto* abaEmpresa = new QWidget(pgcGuias_);
    auto* vEmp = new QVBoxLayout(abaEmpresa);
    lstEmpresas_ = NovaGrade(abaEmpresa, QStringLiteral("lstEmpresas"),
                             {QString(), U("Inscrição"), U("Razão Social"), QStringLiteral("Vencimento"),
                              QStringLiteral("Valor"), QStringLiteral("CO_BARRAS"), QStringLiteral("TIPO")},
                             ceCodigo, ceRazao);
    // Fixed widths for the status, inscription, due-date and value columns. The other columns keep
    // the grid's defaults.
    lstEmpresas_->header()->resizeSection(ceSituacao, 44);
    lstEmpresas_->header()->resizeSection(ceInscricao, 150);
    lstEmpresas_->header()->resizeSection(ceVencimento, 90);
    lstEmpresas_->header()->resizeSection(ceValor, 120);
    chkTodas_ = new QCheckBox(QStringLiteral("&Selecionar Todas"), abaEmpresa);
    chkTodas_->setObjectName(QStringLiteral("chkSelecionarTodas"));
    vEmp->addWidget(lstEmpresas_);
    vEmp->addWidget(chkTodas_);
    pgcGuias_->addTab(abaEmpresa, QStringLiteral("Empresa"));

    auto* abaTrabalhador = new QWidget(pgcGuias_);
    auto* vTrab = new QVBoxLayout(abaTrabalhador);
    lblEmpresa_ = new QLabel(abaTrabalhador);
    lblEmpresa_->setObjectName(QStringLiteral("lblEmpresa"));
    lstTrabalhadores_ = NovaGrade(abaTrabalhador, QStringLiteral("lstTrabalhadores"),
                                  {QStringLiteral("PIS/PASEP"), QStringLiteral("Nome"), U("Admissão"),
                                   QStringLiteral("Valor"), QStringLiteral("NU_CATEGORIA_GUIA"),
                                   QStringLiteral("CO_BARRAS")},
                                  ctCategoria, ctNome);
    lstTrabalhadores_->header()->resizeSection(ctPis, 150);
    lstTrabalhadores_->header()->resizeSection(ctAdmissao, 90);
    lstTrabalhadores_->header()->resizeSection(ctValor, 120);
    chkTodos_ = new QCheckBox(QStringLiteral("&Selecionar Todos"), abaTrabalhador);
    chkTodos_->setObjectName(QStringLiteral("chkSelecionarTodos"));
    vTrab->addWidget(lblEmpresa_);
    vTrab->addWidget(lstTrabalhadores_);
    vTrab->addWidget(chkTodos_);
    pgcGuias_->addTab(abaTrabalhador, QStringLiteral("Trabalhador"));

    auto* botoes = new QHBoxLayout;
    auto botao = [this, botoes](const QString& texto, const QString& nome) {
        return NovoBotaoLinha(this, botoes, texto, nome);
    };
    btnImprimir_ = botao(QStringLiteral("&Imprimir"), QStringLiteral("btnImprimir"));
    btnLocalizar_ = botao(QStringLiteral("&Localizar"), QStringLiteral("btnLocalizar"));
    btnExcluir_ = botao(QStringLiteral("Excl&uir"), QStringLiteral("btnExcluir"));
    botoes->addStretch(1);
    btnFechar_ = botao(QStringLiteral("&Fechar"), QStringLiteral("btnFechar"));

    auto* v = new QVBoxLayout(this);
    v->addWidget(pgcGuias_);
    v->addLayout(botoes);

    // The default search window is PesquisarEmpresa with context 3. Its tagged answer is what
    // Localizar parses.
    PedirPesquisa = [this] { return PesquisarEmpresa(3, this); };
    EscolherGuia = [this](const std::vector<TLinhaGuiaTrabalhador>& g) { return DialogoEscolherGuia(this, g); };
    ImprimirGuias = [this](const TListaDadoEmpresa& lista, const std::string& coluna) {
        // PastaDados is read at call time, so a value set after construction still reaches the
        // logo.
        return VisualizarGuias(this, sessao_, lista, coluna, PastaDados);
    };
    ImprimirTrabalhadores = [this](const std::string& codigo, const std::vector<TChaveGuia>& chaves,
                                   const std::string& coluna) {
        // An empty key list becomes nullptr, which asks for every worker of the guide.
        return VisualizarDemonstrativos(this, sessao_, codigo, chaves.empty() ? nullptr : &chaves, coluna);
    };

    // clicked fires only on user action, so the setChecked(false) calls in Excluir and
    // AtualizarBotoes do not unmark the rows.
    connect(chkTodas_, &QCheckBox::clicked, this, [this](bool m) { MarcarTodas(lstEmpresas_, m); });
    connect(chkTodos_, &QCheckBox::clicked, this, [this](bool m) { MarcarTodas(lstTrabalhadores_, m); });
    connect(pgcGuias_, &QTabWidget::currentChanged, this, &TfrmConsultaGuiasTotal::AbaMudou);
    // Double-clicking a guide switches to the worker tab, and AbaMudou then loads that guide's
    // workers.
    connect(lstEmpresas_, &QTreeWidget::itemDoubleClicked, this, [this] { IrPara(1); });
    connect(btnImprimir_, &QPushButton::clicked, this, [this] { Imprimir(); });
    connect(btnLocalizar_, &QPushButton::clicked, this, [this] {
        // An empty answer (a cancelled search) does nothing.
        const std::string resposta = PedirPesquisa ? PedirPesquisa() : std::string();
        if (!resposta.empty())
            Localizar(resposta);
    });
    connect(btnExcluir_, &QPushButton::clicked, this, [this] { Excluir(); });
    connect(btnFechar_, &QPushButton::clicked, this, &QDialog::accept);

    // Buttons depend on TemGuias, so they are updated only after the load.
    CarregarEmpresas();
    AtualizarBotoes();
}

TfrmConsultaGuiasTotal::~TfrmConsultaGuiasTotal() = default;

bool TfrmConsultaGuiasTotal::TemGuias() const { return lstEmpresas_->topLevelItemCount() > 0; }

void TfrmConsultaGuiasTotal::CarregarEmpresas()
{
    // The sort indicator is read before clear() so a reload can restore the user's order. A
    // negative section means no sort was chosen, and the load order stays.
    const int coluna = lstEmpresas_->header()->sortIndicatorSection();
    const Qt::SortOrder ordem = lstEmpresas_->header()->sortIndicatorOrder();
    lstEmpresas_->clear();
    const QIcon processada = Figura(true), validada = Figura(false);
    for (const TLinhaGuiaEmpresa& g : consulta_.ListarEmpresas()) {
        auto* item = NovaLinhaGrade(lstEmpresas_, {});
        // Every row gets an unchecked box in the status column, so deletion and printing can work
        // on a marked subset.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ceSituacao, Qt::Unchecked);
        item->setIcon(ceSituacao, g.Processada() ? processada : validada);
        item->setToolTip(ceSituacao, g.Processada() ? QStringLiteral("Guia Processada") : QStringLiteral("Guia Validada"));
        item->setText(ceInscricao, Q(Inscricao(g.TipoInscricao, g.Inscricao)));
        // The sort value puts the type above the number: type 1 with 12345678000190 gives
        // 1012345678000190. A 14-digit number stays below 1e15, so every type-1 row sorts before
        // every type-2 row.
        DefinirOrdemGrade(item, ceInscricao, static_cast<double>(g.TipoInscricao) * 1e15 + static_cast<double>(g.Inscricao));
        item->setText(ceRazao, Q(g.RazaoSocial));
        Data(item, ceVencimento, g.DataRecolhimento);
        Quantia(item, ceValor, g.Valor);
        item->setText(ceCodigo, Q(g.CodigoBarras));
        // The bar code and inscription type are kept as row text; the bar code is the guide's key
        // for loading workers, deletion, search and printing.
        item->setText(ceTipo, QString::number(g.TipoInscricao));
    }
    // A reload keeps the order the user chose.
    if (coluna >= 0)
        lstEmpresas_->sortItems(coluna, ordem);
    // After sorting, the first visible row becomes current.
    if (TemGuias())
        lstEmpresas_->setCurrentItem(lstEmpresas_->topLevelItem(0));
}

bool TfrmConsultaGuiasTotal::CarregarTrabalhadores()
{
    // Returns false only when no guide is selected; AbaMudou then refuses the worker tab.
    const QTreeWidgetItem* guia = lstEmpresas_->currentItem();
    if (!guia)
        return false;
    const std::string codigo = guia->text(ceCodigo).toStdString();
    // When the same guide is already loaded, the grid, its checks and its selection are kept.
    if (codigo == guiaDetalhada_)
        return true;
    lblEmpresa_->setText(guia->text(ceInscricao) + QStringLiteral(" - ") + guia->text(ceRazao));
    lstTrabalhadores_->clear();
    chkTodos_->setChecked(false);
    for (const TLinhaGuiaTrabalhador& t : consulta_.ListarTrabalhadores(codigo)) {
        auto* item = NovaLinhaGrade(lstTrabalhadores_, {});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ctPis, Qt::Unchecked);
        item->setText(ctPis, Q(FormatarPIS(PreencherNumero(t.Pis, 11))));
        DefinirOrdemGrade(item, ctPis, static_cast<double>(t.Pis));
        item->setText(ctNome, Q(t.Nome));
        Data(item, ctAdmissao, t.DataAdmissao);
        Quantia(item, ctValor, t.Valor);
        item->setText(ctCategoria, QString::number(t.Categoria));
        item->setText(ctCodigo, Q(t.CodigoBarras));
        // Raw PIS and admission values go into UserRole because the visible text is formatted.
        // Localizar and Imprimir build worker keys from these, together with the category text.
        item->setData(ctCodigo, Qt::UserRole, static_cast<qlonglong>(t.Pis));
        item->setData(ctAdmissao, Qt::UserRole, t.DataAdmissao);
    }
    // The worker tab starts in PIS order.
    lstTrabalhadores_->sortItems(ctPis, Qt::AscendingOrder);
    if (lstTrabalhadores_->topLevelItemCount() > 0)
        lstTrabalhadores_->setCurrentItem(lstTrabalhadores_->topLevelItem(0));
    // The code is recorded only after a complete load.
    guiaDetalhada_ = codigo;
    return true;
}

void TfrmConsultaGuiasTotal::IrPara(int aba)
{
    pgcGuias_->setCurrentIndex(aba);
}

void TfrmConsultaGuiasTotal::AbaMudou(int indice)
{
    // Entering the worker tab with no guide selected shows a warning and returns to tab 0. The
    // flag makes the re-entrant currentChanged raised by that switch skip the check.
    if (!trocandoAba_ && indice == 1 && !CarregarTrabalhadores()) {
        mensagens_.Mensagem("CG0229", mtWarning, Botoes::OK, mbOK);
        trocandoAba_ = true;
        pgcGuias_->setCurrentIndex(0);
        trocandoAba_ = false;
    }
    AtualizarBotoes();
}

void TfrmConsultaGuiasTotal::AtualizarBotoes()
{
    const bool temGuias = TemGuias();
    const bool naEmpresa = pgcGuias_->currentIndex() == 0;
    btnImprimir_->setEnabled(temGuias);
    btnLocalizar_->setEnabled(temGuias);
    // Deletion works only on the employer tab, matching the check at the top of Excluir.
    btnExcluir_->setEnabled(temGuias && naEmpresa);
    chkTodas_->setEnabled(temGuias);
    // With an empty list the "all" box is also unchecked, so it cannot show a stale mark.
    if (!temGuias)
        chkTodas_->setChecked(false);
}

void TfrmConsultaGuiasTotal::MarcarTodas(QTreeWidget* grade, bool marcar)
{
    // Both grids keep their check box in column 0, so this serves either grid.
    for (int i = 0; i < grade->topLevelItemCount(); ++i)
        grade->topLevelItem(i)->setCheckState(0, marcar ? Qt::Checked : Qt::Unchecked);
}

std::vector<QTreeWidgetItem*> TfrmConsultaGuiasTotal::Marcados(QTreeWidget* grade) const
{
    std::vector<QTreeWidgetItem*> r;
    for (int i = 0; i < grade->topLevelItemCount(); ++i)
        if (grade->topLevelItem(i)->checkState(0) == Qt::Checked)
            r.push_back(grade->topLevelItem(i));
    return r;
}

QTreeWidgetItem* TfrmConsultaGuiasTotal::ItemEmpresa(const std::string& codigo) const
{
    // Linear search by bar-code text. Returns null when the guide is not listed.
    for (int i = 0; i < lstEmpresas_->topLevelItemCount(); ++i)
        if (lstEmpresas_->topLevelItem(i)->text(ceCodigo).toStdString() == codigo)
            return lstEmpresas_->topLevelItem(i);
    return nullptr;
}

bool TfrmConsultaGuiasTotal::Excluir()
{
    // Only marked rows are deleted; unlike printing, the current row alone is not enough.
    if (pgcGuias_->currentIndex() != 0)
        return false;
    const std::vector<QTreeWidgetItem*> marcados = Marcados(lstEmpresas_);
    if (marcados.empty())
        return false;
    if (mensagens_.Mensagem("CG0430", mtConfirmation, Botoes::SimNao, mbNo) != mrYes)
        return false;
    std::vector<std::string> codigos;
    for (QTreeWidgetItem* item : marcados)
        codigos.push_back(item->text(ceCodigo).toStdString());
    // Where the first marked row was, so the selection stays near it after the reload. Example:
    // rows 3 and 4 of 5 marked, 3 rows left, so min(3, 2) selects row 2.
    const int primeiro = lstEmpresas_->indexOfTopLevelItem(marcados.front());
    // One transaction: a failure leaves every guide and link as it was and reaches the error
    // handler with its cause.
    const TResultadoExclusaoGuias r = consulta_.ExcluirGuias(codigos);
    // Once any deletion reopens links, the flag stays true for the caller.
    vinculosAlterados_ = vinculosAlterados_ || !r.VinculosReabertos.empty();
    // Clearing the loaded guide forces the worker tab to reload, so it cannot show a deleted
    // guide's workers.
    guiaDetalhada_.clear();
    lstTrabalhadores_->clear();
    lblEmpresa_->clear();
    CarregarEmpresas();
    if (TemGuias())
        lstEmpresas_->setCurrentItem(
            lstEmpresas_->topLevelItem(std::min(primeiro, lstEmpresas_->topLevelItemCount() - 1)));
    chkTodas_->setChecked(false);
    AtualizarBotoes();
    // True only when at least one guide was deleted.
    return r.Guias > 0;
}

bool TfrmConsultaGuiasTotal::Localizar(const std::string& pesquisa)
{
    const std::size_t traco = pesquisa.find('-');
    const std::string etiqueta = traco == std::string::npos ? std::string() : pesquisa.substr(0, traco);
    // The answer is split at the first dash only. Example: "PIS/PASEP-123.45678.90-1" gives the
    // tag "PIS/PASEP" and the value "123.45678.90-1". With no dash, the value is empty and the
    // search fails.
    const std::string valor = Aparar(traco == std::string::npos ? std::string() : pesquisa.substr(traco + 1));
    auto naoEncontrado = [this] {
        mensagens_.Mensagem("CG0092", mtInformation, Botoes::OK, mbOK);
        return false;
    };
    if (valor.empty())
        return naoEncontrado();

    if (etiqueta == "INSCRICAO" || etiqueta == "RAZAO") {
        const std::string digitos = SoDigitos(valor);
        for (int i = 0; i < lstEmpresas_->topLevelItemCount(); ++i) {
            QTreeWidgetItem* e = lstEmpresas_->topLevelItem(i);
            const bool achou = etiqueta == "RAZAO" ? ComecaCom(e->text(ceRazao), valor)
                                                   : SoDigitos(e->text(ceInscricao).toStdString()) == digitos ||
                                                         (!digitos.empty() &&
                                                          SoDigitos(e->text(ceInscricao).toStdString()) ==
                                                              PreencherNumero(digitos, 14));
            if (achou) {
                IrPara(0);
                lstEmpresas_->setCurrentItem(e);
                return true;
            }
        }
        return naoEncontrado();
    }
    if (etiqueta != "PIS/PASEP")
        return naoEncontrado();
    const std::string digitos = SoDigitos(valor);
    // A PIS has at most 11 digits. Anything longer, or with no digits, is not found.
    if (digitos.empty() || digitos.size() > 11)
        return naoEncontrado();
    // Only guides this window lists can be shown.
    std::vector<TLinhaGuiaTrabalhador> guias;
    // Guides of this PIS that this window does not list are dropped, since only listed guides can
    // be shown.
    for (TLinhaGuiaTrabalhador& g : consulta_.LocalizarPorPis(std::stoll(digitos)))
        if (ItemEmpresa(g.CodigoBarras))
            guias.push_back(std::move(g));
    if (guias.empty())
        return naoEncontrado();
    int escolha = 0;
    if (guias.size() > 1) {
        escolha = EscolherGuia ? EscolherGuia(guias) : -1;
        // Choosing is asked only when several guides remain. A cancelled or out-of-range choice
        // returns false without a message.
        if (escolha < 0 || escolha >= static_cast<int>(guias.size()))
            return false;
    }
    const TLinhaGuiaTrabalhador& g = guias[static_cast<std::size_t>(escolha)];
    IrPara(0);
    lstEmpresas_->setCurrentItem(ItemEmpresa(g.CodigoBarras));
    // The list switches to tab 0 before tab 1, so currentChanged always fires and loads the chosen
    // guide's workers, even if the worker tab was already open.
    IrPara(1);
    for (int i = 0; i < lstTrabalhadores_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* t = lstTrabalhadores_->topLevelItem(i);
        if (t->data(ctCodigo, Qt::UserRole).toLongLong() == g.Pis &&
            t->text(ctCategoria).toInt() == g.Categoria && t->data(ctAdmissao, Qt::UserRole).toDouble() == g.DataAdmissao) {
            lstTrabalhadores_->setCurrentItem(t);
            return true;
        }
    }
    // The guide is already shown, so the result is true even when no worker row matched.
    return true;
}

bool TfrmConsultaGuiasTotal::Imprimir()
{
    auto nada = [this] {
        mensagens_.Mensagem("CG0092", mtInformation, Botoes::OK, mbOK);
        return false;
    };
    // On the employer tab, the marked guides are printed; with none marked, the current row is
    // printed.
    if (pgcGuias_->currentIndex() == 0) {
        std::vector<QTreeWidgetItem*> itens = Marcados(lstEmpresas_);
        if (itens.empty() && lstEmpresas_->currentItem())
            itens.push_back(lstEmpresas_->currentItem());
        if (itens.empty() || !ImprimirGuias)
            return false;
        // The guides come out in the grid's order: by name when it is sorted by name, else by
        // inscription.
        TListaDadoEmpresa lista;
        for (const QTreeWidgetItem* item : itens) {
            TDadoEmpresa d;
            d.CodigoBarras = item->text(ceCodigo).toStdString();
            // The total comes from the numeric sort value, not from the formatted text.
            d.Total = item->data(ceValor, PapelOrdemGrade).toDouble();
            // The count of individual statements is asked from the consultation for each guide
            // printed.
            d.QuantidadeIndividuais = consulta_.ContarIndividuais(d.CodigoBarras);
            lista.push_back(d);
        }
        const bool porNome = lstEmpresas_->header()->sortIndicatorSection() == ceRazao;
        // A preview that shows nothing leads to "CG0092" and false.
        return ImprimirGuias(lista, porNome ? "NO_RAZAO_SOCIAL" : "NU_INSCRICAO_GUIA") || nada();
    }
    // The worker tab prints only after a guide's workers have been loaded.
    if (!ImprimirTrabalhadores || guiaDetalhada_.empty())
        return false;
    std::vector<TChaveGuia> chaves;
    if (!chkTodos_->isChecked()) {
        for (const QTreeWidgetItem* t : Marcados(lstTrabalhadores_))
            chaves.push_back({t->data(ctCodigo, Qt::UserRole).toLongLong(), t->data(ctAdmissao, Qt::UserRole).toDouble(),
                              t->text(ctCategoria).toInt()});
        // None marked: the selected worker.
        if (chaves.empty() && lstTrabalhadores_->currentItem()) {
            const QTreeWidgetItem* t = lstTrabalhadores_->currentItem();
            chaves.push_back({t->data(ctCodigo, Qt::UserRole).toLongLong(), t->data(ctAdmissao, Qt::UserRole).toDouble(),
                              t->text(ctCategoria).toInt()});
        }
        if (chaves.empty())
            return false;
    }
    const int coluna = lstTrabalhadores_->header()->sortIndicatorSection();
    // The statements follow the grid's sort: name, admission, or PIS for any other column.
    const char* ordem = coluna == ctNome ? "NO_EMPREGADO" : coluna == ctAdmissao ? "DT_ADMISSAO_GUIA" : "NU_PIS_GUIA";
    return ImprimirTrabalhadores(guiaDetalhada_, chaves, ordem) || nada();
}

bool EscolherTipoGuias(QWidget* pai, std::string& tipo)
{
    QDialog d(pai);
    d.setObjectName(QStringLiteral("frmFiltroGuias"));
    d.setWindowTitle(QStringLiteral("Consulta de Guias"));
    auto* grupo = new QGroupBox(QStringLiteral(" Guias "), &d);
    auto* processadas = new QRadioButton(QStringLiteral("Guias &Processadas"), grupo);
    auto* validadas = new QRadioButton(QStringLiteral("Guias &Validadas"), grupo);
    auto* todas = new QRadioButton(QStringLiteral("&Todas"), grupo);
    processadas->setChecked(true);
    auto* vg = new QVBoxLayout(grupo);
    vg->addWidget(processadas);
    vg->addWidget(validadas);
    vg->addWidget(todas);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* v = new QVBoxLayout(&d);
    v->addWidget(grupo);
    v->addWidget(botoes);
    if (d.exec() != QDialog::Accepted)
        return false;
    // "Todas" gives an empty kind, which the consultation takes as both kinds. Cancelling returns
    // false and leaves tipo untouched.
    tipo = processadas->isChecked() ? "Processadas" : validadas->isChecked() ? "Informativas" : "";
    return true;
}

} // namespace drav
