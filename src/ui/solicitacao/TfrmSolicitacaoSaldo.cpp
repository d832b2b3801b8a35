/*
 * Builds the dialog that picks employers and, per employer, the links whose rescission balances
 * are requested, and turns that choice into "40" entries. empresas_ holds all the state: a
 * Selecionada flag per employer and, once its links are read, a Selecionado flag per link. Every
 * list is redrawn from those flags, and each tree item stores its vector index under Qt::UserRole.
 * Buttons, double clicks and drops between paired TListaTransferencia lists all end in
 * MoverEmpresas or MoverVinculos, which flip flags and redraw. Links are read from the database
 * the first time their employer is shown on the second tab.
 */
#include "ui/solicitacao/TfrmSolicitacaoSaldo.h"

#include "core/DBUtils.h"
#include "core/Formatacao.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "core/Resultado.h"
#include "model/Empresa.h"
#include "ui/solicitacao/SolicitarSaldos.h"

#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace drav {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Names the list an item was dragged from, so a list takes drops from its partner only.
const QString kFormatoOrigem = QStringLiteral("application/x-drav-lista-origem");

// One side of a pair of lists that trade items. Dropping items of the partner list asks the
// window to move them; the window redraws both lists, so neither list moves items itself.
class TListaTransferencia : public QTreeWidget {
public:
    // nome becomes the objectName that the partner finds with findChild and that goes into the
    // drag data; parceiro is the only source whose drops are accepted. Column 0 stretches and the
    // others fit their content.
    TListaTransferencia(const QString& nome, const QString& parceiro, const QStringList& colunas, QWidget* pai)
        : QTreeWidget(pai), parceiro_(parceiro)
    {
        setObjectName(nome);
        setColumnCount(static_cast<int>(colunas.size()));
        setHeaderLabels(colunas);
        setRootIsDecorated(false);
        setUniformRowHeights(true);
        setAllColumnsShowFocus(true);
        header()->setStretchLastSection(false);
        header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        header()->setSectionResizeMode(0, QHeaderView::Stretch);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setDragEnabled(true);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
    }

    // Called on an accepted drop with the partner list as source; the window moves that list's
    // selected items, which are the dragged ones. If it is unset, a drop is accepted but nothing
    // changes.
    std::function<void(const QTreeWidget* origem)> AoSoltar;

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& itens) const override
    {
        // Keeps whatever item data the base produces and adds the source tag; a fresh QMimeData is
        // used if the base gives none.
        QMimeData* m = QTreeWidget::mimeData(itens);
        if (!m)
            m = new QMimeData;
        m->setData(kFormatoOrigem, objectName().toUtf8());
        return m;
    }

    // Our own drag, so that whatever the drop answers the dragged items are never removed here:
    // the drop target has already redrawn both lists.
    void startDrag(Qt::DropActions) override
    {
        const QList<QTreeWidgetItem*> itens = selectedItems();
        if (itens.isEmpty())
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(mimeData(itens));
        // Only a move is offered and its result is ignored; nothing is deleted here, since the
        // drop handler has already rebuilt both lists from the flags.
        drag->exec(Qt::MoveAction, Qt::MoveAction);
    }

    void dragEnterEvent(QDragEnterEvent* e) override { Aceitar(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { Aceitar(e); }

    void dropEvent(QDropEvent* e) override
    {
        // Drops from any other list are refused, including a list dropped onto itself.
        if (!DoParceiro(e->mimeData())) {
            e->ignore();
            return;
        }
        e->setDropAction(Qt::MoveAction);
        e->accept();
        // The partner is looked up by name across the whole window, so pair names must be unique
        // there; if it is not found, nothing moves.
        auto* origem = window()->findChild<QTreeWidget*>(parceiro_);
        if (origem && AoSoltar)
            AoSoltar(origem);
    }

private:
    bool DoParceiro(const QMimeData* m) const
    {
        // Data from other sources lacks the format, so both its presence and the name match are
        // required.
        return m && m->hasFormat(kFormatoOrigem) && QString::fromUtf8(m->data(kFormatoOrigem)) == parceiro_;
    }
    // QDragEnterEvent derives from QDragMoveEvent, so enter and move share this check; ignoring
    // anything but the partner's data shows the no-drop cursor.
    void Aceitar(QDragMoveEvent* e)
    {
        if (DoParceiro(e->mimeData())) {
            e->setDropAction(Qt::MoveAction);
            e->accept();
        } else {
            e->ignore();
        }
    }

    QString parceiro_;
};

// The widgets MontarTransferencia creates, handed back so the window can keep them in its own
// fields.
struct Transferencia {
    QTreeWidget* disponiveis = nullptr;
    QTreeWidget* selecionados = nullptr;
    QPushButton* incluir = nullptr;
    QPushButton* incluirTodos = nullptr;
    QPushButton* retirar = nullptr;
    QPushButton* retirarTodos = nullptr;
};

// "Disponíveis" on the left, the chosen ones on the right, the four move buttons between them.
QHBoxLayout* MontarTransferencia(QWidget* pagina, const QString& nome, const QString& rotuloSelecionados,
                                 const QStringList& colunas, const QString& dicaItem, const QString& dicaTodos,
                                 Transferencia& t)
{
    // Each name is the other's partner, e.g. lstEmpresasDisponiveis and lstEmpresasSelecionadas,
    // so items can only cross within one pair.
    const QString nomeDisp = nome + QStringLiteral("Disponiveis");
    const QString nomeSel = nome + QStringLiteral("Selecionados");
    t.disponiveis = new TListaTransferencia(nomeDisp, nomeSel, colunas, pagina);
    t.selecionados = new TListaTransferencia(nomeSel, nomeDisp, colunas, pagina);

    auto coluna = [pagina](const QString& rotulo, QTreeWidget* lista) {
        auto* v = new QVBoxLayout;
        auto* l = new QLabel(rotulo, pagina);
        // The label's '&' mnemonic gives focus to the list.
        l->setBuddy(lista);
        v->addWidget(l);
        v->addWidget(lista);
        return v;
    };
    auto botao = [pagina](const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto, pagina);
        b->setToolTip(dica);
        b->setFixedWidth(44);
        return b;
    };
    t.incluir = botao(QStringLiteral(">"), QStringLiteral("Selecionar ") + dicaItem);
    t.incluirTodos = botao(QStringLiteral(">>"), QStringLiteral("Selecionar ") + dicaTodos);
    t.retirar = botao(QStringLiteral("<"), QStringLiteral("Retirar ") + dicaItem);
    t.retirarTodos = botao(QStringLiteral("<<"), QStringLiteral("Retirar ") + dicaTodos);
    auto* botoes = new QVBoxLayout;
    botoes->addStretch();
    botoes->addWidget(t.incluir);
    botoes->addWidget(t.incluirTodos);
    botoes->addSpacing(12);
    botoes->addWidget(t.retirar);
    botoes->addWidget(t.retirarTodos);
    botoes->addStretch();

    auto* h = new QHBoxLayout;
    // A stretch of 1 on each list splits spare width evenly, while the button column keeps its
    // fixed 44-pixel width.
    h->addLayout(coluna(QString::fromUtf8("&Disponíveis"), t.disponiveis), 1);
    h->addLayout(botoes);
    h->addLayout(coluna(rotuloSelecionados, t.selecionados), 1);
    return h;
}

// Type 1 is shown as a formatted CNPJ; any other type as "CEI" with the number passed through
// CompletarZeros at width 12.
std::string TextoInscricao(int tipo, int64_t inscricao)
{
    const std::string numero = std::to_string(inscricao);
    return tipo == 1 ? "CNPJ " + FormatarCNPJ(numero) : "CEI " + CompletarZeros(numero, 12);
}

std::string TextoEmpresa(int tipo, int64_t inscricao, const std::string& nome)
{
    return nome + "  -  " + TextoInscricao(tipo, inscricao);
}

// Reads back the index NovoItem stored, in the order of the given items; it is an index into
// empresas_ or into one employer's Vinculos.
std::vector<int> IndicesDe(const QList<QTreeWidgetItem*>& itens)
{
    std::vector<int> r;
    for (const QTreeWidgetItem* i : itens)
        r.push_back(i->data(0, Qt::UserRole).toInt());
    return r;
}

// Every item of the list from top to bottom, for the '>>' and '<<' buttons.
std::vector<int> TodosDe(const QTreeWidget* lista)
{
    std::vector<int> r;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        r.push_back(lista->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    return r;
}

// Items are recreated on each redraw, so the selection is restored from the caller: moved rows
// stay highlighted in their new list.
QTreeWidgetItem* NovoItem(QTreeWidget* lista, const QStringList& colunas, int indice, bool destacado)
{
    auto* item = new QTreeWidgetItem(lista, colunas);
    item->setData(0, Qt::UserRole, indice);
    item->setSelected(destacado);
    return item;
}

} // namespace

TfrmSolicitacaoSaldo::TfrmSolicitacaoSaldo(TDBUtils& sessao, TMensagens& mensagens, QWidget* pai)
    : QDialog(pai), sessao_(sessao), mensagens_(mensagens)
{
    setWindowTitle(QString::fromUtf8("Solicitação de Arquivo de Saldo Rescisório"));
    auto* layout = new QVBoxLayout(this);
    pgcAbas_ = new QTabWidget(this);

    auto* pagEmpresa = new QWidget(pgcAbas_);
    Transferencia te;
    auto* transfEmpresa =
        MontarTransferencia(pagEmpresa, QStringLiteral("lstEmpresas"), QStringLiteral("S&elecionadas"),
                            {QString::fromUtf8("Razão Social"), QString::fromUtf8("Inscrição")},
                            QStringLiteral("as empresas marcadas"), QStringLiteral("todas as empresas"), te);
    lstEmpDisp_ = te.disponiveis;
    lstEmpSel_ = te.selecionados;
    btnEmpIncluir_ = te.incluir;
    btnEmpIncluirTodas_ = te.incluirTodos;
    btnEmpRetirar_ = te.retirar;
    btnEmpRetirarTodas_ = te.retirarTodos;
    auto* vEmpresa = new QVBoxLayout(pagEmpresa);
    vEmpresa->addWidget(new QLabel(QString::fromUtf8("Escolha as empresas cujos saldos rescisórios serão solicitados."),
                                   pagEmpresa));
    vEmpresa->addLayout(transfEmpresa, 1);
    pgcAbas_->addTab(pagEmpresa, QStringLiteral("Empresa"));

    auto* pagTrab = new QWidget(pgcAbas_);
    Transferencia tv;
    auto* transfTrab =
        MontarTransferencia(pagTrab, QStringLiteral("lstVinculos"), QStringLiteral("S&elecionados"),
                            {QStringLiteral("Trabalhador"), QStringLiteral("PIS"), QStringLiteral("Cat."),
                             QString::fromUtf8("Admissão")},
                            QStringLiteral("os trabalhadores marcados"), QStringLiteral("todos os trabalhadores"), tv);
    lstVincDisp_ = tv.disponiveis;
    lstVincSel_ = tv.selecionados;
    btnVincIncluir_ = tv.incluir;
    btnVincIncluirTodos_ = tv.incluirTodos;
    btnVincRetirar_ = tv.retirar;
    btnVincRetirarTodos_ = tv.retirarTodos;
    cboEmpresa_ = new QComboBox(pagTrab);
    cboEmpresa_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* linhaEmpresa = new QHBoxLayout;
    auto* lblEmpresa = new QLabel(QStringLiteral("E&mpresa:"), pagTrab);
    lblEmpresa->setBuddy(cboEmpresa_);
    linhaEmpresa->addWidget(lblEmpresa);
    linhaEmpresa->addWidget(cboEmpresa_, 1);
    auto* vTrab = new QVBoxLayout(pagTrab);
    vTrab->addLayout(linhaEmpresa);
    vTrab->addLayout(transfTrab, 1);
    pgcAbas_->addTab(pagTrab, QStringLiteral("Trabalhador"));
    layout->addWidget(pgcAbas_, 1);

    lblSituacao_ = new QLabel(this);
    btnSolicitar_ = new QPushButton(QStringLiteral("&Solicitar"), this);
    btnSolicitar_->setDefault(true);
    btnFechar_ = new QPushButton(QStringLiteral("&Fechar"), this);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(lblSituacao_, 1);
    rodape->addWidget(btnSolicitar_);
    rodape->addWidget(btnFechar_);
    layout->addLayout(rodape);

    // Each button passes the list it takes from, and the Mover methods take the direction from
    // which list that is.
    connect(btnEmpIncluir_, &QPushButton::clicked, this, [this] { MoverEmpresas(lstEmpDisp_, false); });
    connect(btnEmpIncluirTodas_, &QPushButton::clicked, this, [this] { MoverEmpresas(lstEmpDisp_, true); });
    connect(btnEmpRetirar_, &QPushButton::clicked, this, [this] { MoverEmpresas(lstEmpSel_, false); });
    connect(btnEmpRetirarTodas_, &QPushButton::clicked, this, [this] { MoverEmpresas(lstEmpSel_, true); });
    connect(btnVincIncluir_, &QPushButton::clicked, this, [this] { MoverVinculos(lstVincDisp_, false); });
    connect(btnVincIncluirTodos_, &QPushButton::clicked, this, [this] { MoverVinculos(lstVincDisp_, true); });
    connect(btnVincRetirar_, &QPushButton::clicked, this, [this] { MoverVinculos(lstVincSel_, false); });
    connect(btnVincRetirarTodos_, &QPushButton::clicked, this, [this] { MoverVinculos(lstVincSel_, true); });
    // A double click moves the selected rows of the list that was clicked.
    for (QTreeWidget* l : {lstEmpDisp_, lstEmpSel_})
        connect(l, &QTreeWidget::itemDoubleClicked, this, [this, l] { MoverEmpresas(l, false); });
    for (QTreeWidget* l : {lstVincDisp_, lstVincSel_})
        connect(l, &QTreeWidget::itemDoubleClicked, this, [this, l] { MoverVinculos(l, false); });
    // The casts hold because MontarTransferencia creates all four lists as TListaTransferencia.
    // The drop hands over the source list, which decides the direction just as a button's list
    // does.
    static_cast<TListaTransferencia*>(lstEmpDisp_)->AoSoltar = [this](const QTreeWidget* o) { MoverEmpresas(o, false); };
    static_cast<TListaTransferencia*>(lstEmpSel_)->AoSoltar = [this](const QTreeWidget* o) { MoverEmpresas(o, false); };
    static_cast<TListaTransferencia*>(lstVincDisp_)->AoSoltar = [this](const QTreeWidget* o) { MoverVinculos(o, false); };
    static_cast<TListaTransferencia*>(lstVincSel_)->AoSoltar = [this](const QTreeWidget* o) { MoverVinculos(o, false); };
    // A new employer or a change of tab may need links read; both go through
    // AbrirEmpresaDosVinculos, which also redraws and updates the status line.
    connect(cboEmpresa_, &QComboBox::currentIndexChanged, this, [this] { AbrirEmpresaDosVinculos(); });
    connect(pgcAbas_, &QTabWidget::currentChanged, this, [this] { AbrirEmpresaDosVinculos(); });
    connect(btnSolicitar_, &QPushButton::clicked, this, &TfrmSolicitacaoSaldo::btnSolicitarClick);
    // Closing rejects the dialog, so ExecutarSolicitacao is never called.
    connect(btnFechar_, &QPushButton::clicked, this, &QDialog::reject);

    resize(940, 500);
    CarregarEmpresas();
    MostrarEmpresas();
}

TfrmSolicitacaoSaldo::~TfrmSolicitacaoSaldo() = default;

// Fills empresas_ in the order ListarEmpresas returns. Every employer starts unselected and
// unread, and its position here is the key used by list items and the combo.
void TfrmSolicitacaoSaldo::CarregarEmpresas()
{
    TEmpresa e(sessao_);
    e.CarregaRelacionados = false;
    e.ListarEmpresas();
    for (e.Primeiro(); !e.Eof(); e.Proximo()) {
        TEmpresaItem item;
        item.Tipo = e.TipoInscricao;
        item.Inscricao = e.Chave().Numero;
        item.Nome = Aparar(e.RazaoSocial);
        empresas_.push_back(std::move(item));
    }
}

// Runs a fresh query on every call, with nothing cached. The LEFT JOIN keeps links that have no
// worker row, and the result is ordered by worker name, then PIS, category and admission.
std::vector<TfrmSolicitacaoSaldo::TVinculoItem> TfrmSolicitacaoSaldo::LerVinculos(const TEmpresaItem& e) const
{
    // Every link of the employer, whatever its state: the bank answers for the open ones and
    // says so for the others.
    auto r = sessao_.AbrirConsulta(
        "SELECT V.NU_PIS, V.NU_CATEGORIA, V.DT_ADMISSAO_VINCULO, W.NO_EMPREGADO "
        "FROM SFGTBG04_VINCULO_EMPREGATICIO V LEFT JOIN SFGTBG03_EMPREGADO W ON W.NU_PIS = V.NU_PIS "
        "WHERE V.NU_TIPO_INSO_EMPRA = " +
        std::to_string(e.Tipo) + " AND V.NU_INSCRICAO = " + std::to_string(e.Inscricao) +
        " ORDER BY W.NO_EMPREGADO, V.NU_PIS, V.NU_CATEGORIA, V.DT_ADMISSAO_VINCULO");
    std::vector<TVinculoItem> vinculos;
    for (r->First(); !r->Eof(); r->Next()) {
        TVinculoItem v;
        v.Pis = r->FieldByName("NU_PIS").AsInt64();
        v.Categoria = r->FieldByName("NU_CATEGORIA").AsInteger();
        v.Admissao = r->FieldByName("DT_ADMISSAO_VINCULO").AsDateTime();
        v.Nome = Aparar(r->FieldByName("NO_EMPREGADO").AsString());
        vinculos.push_back(std::move(v));
    }
    return vinculos;
}

// An employer never opened on the links tab sends every link it has now; an opened one sends only
// those left selected. So an opened employer can send none, and so can an unopened one without
// links, which is the case btnSolicitarClick warns about.
std::vector<TfrmSolicitacaoSaldo::TVinculoItem> TfrmSolicitacaoSaldo::VinculosPedidos(const TEmpresaItem& e) const
{
    if (!e.Aberta)
        return LerVinculos(e);
    std::vector<TVinculoItem> r;
    std::copy_if(e.Vinculos.begin(), e.Vinculos.end(), std::back_inserter(r),
                 [](const TVinculoItem& v) { return v.Selecionado; });
    return r;
}

// One "40" entry per requested link of each selected employer, in empresas_ order. The inscription
// is padded to 14 for type 1 and to 12 otherwise, PIS to 11, category to 2 (1 becomes "01"), and
// admission is written as ddmmyyyy.
TArrRegRegistro TfrmSolicitacaoSaldo::Entradas() const
{
    TArrRegRegistro entradas;
    for (const TEmpresaItem& e : empresas_) {
        if (!e.Selecionada)
            continue;
        for (const TVinculoItem& v : VinculosPedidos(e)) {
            TRegRegistro r;
            r.TipoRegistro = "40";
            r.TipoInscricao = std::to_string(e.Tipo);
            r.Inscricao = CompletarZeros(std::to_string(e.Inscricao), e.Tipo == 1 ? 14 : 12);
            r.NomeEmpresa = e.Nome;
            r.Pis = CompletarZeros(std::to_string(v.Pis), 11);
            r.Categoria = CompletarZeros(std::to_string(v.Categoria), 2);
            r.DataAdmissao = FormatarDataHora("ddmmyyyy", v.Admissao);
            r.NomeTrabalhador = v.Nome;
            entradas.push_back(std::move(r));
        }
    }
    return entradas;
}

// Rebuilds both employer lists from Selecionada, each keeping empresas_ order. The combo must
// follow, since it lists only selected employers.
void TfrmSolicitacaoSaldo::MostrarEmpresas(const std::vector<int>& destacar)
{
    lstEmpDisp_->clear();
    lstEmpSel_->clear();
    for (std::size_t i = 0; i < empresas_.size(); ++i) {
        const TEmpresaItem& e = empresas_[i];
        NovoItem(e.Selecionada ? lstEmpSel_ : lstEmpDisp_, {Q(e.Nome), Q(TextoInscricao(e.Tipo, e.Inscricao))},
                 static_cast<int>(i),
                 std::find(destacar.begin(), destacar.end(), static_cast<int>(i)) != destacar.end());
    }
    AtualizarEmpresaDosVinculos();
}

// Refills the combo with the selected employers. It keeps the current employer if it is still
// selected, otherwise takes the first, and leaves the combo empty at -1 when there are none.
void TfrmSolicitacaoSaldo::AtualizarEmpresaDosVinculos()
{
    const QVariant atual = cboEmpresa_->currentData();
    {
        // Without the blocker, clearing and refilling would fire currentIndexChanged and read
        // links in the middle of the rebuild; a single AbrirEmpresaDosVinculos runs afterwards
        // instead.
        const QSignalBlocker bloqueio(cboEmpresa_);
        cboEmpresa_->clear();
        for (std::size_t i = 0; i < empresas_.size(); ++i)
            if (empresas_[i].Selecionada)
                cboEmpresa_->addItem(Q(TextoEmpresa(empresas_[i].Tipo, empresas_[i].Inscricao, empresas_[i].Nome)),
                                     static_cast<int>(i));
        // E.g. the combo shows employer 3 and employer 3 was just removed: findData gives -1, so
        // the first remaining employer is taken.
        const int pos = atual.isValid() ? cboEmpresa_->findData(atual) : -1;
        cboEmpresa_->setCurrentIndex(pos >= 0 ? pos : (cboEmpresa_->count() > 0 ? 0 : -1));
    }
    AbrirEmpresaDosVinculos();
}

// Null when the combo is empty or its data falls outside empresas_. The pointer is into empresas_,
// which only grows in CarregarEmpresas, before any pointer is taken.
TfrmSolicitacaoSaldo::TEmpresaItem* TfrmSolicitacaoSaldo::EmpresaDosVinculos()
{
    const QVariant d = cboEmpresa_->currentData();
    if (!d.isValid())
        return nullptr;
    const int i = d.toInt();
    return i >= 0 && i < static_cast<int>(empresas_.size()) ? &empresas_[static_cast<std::size_t>(i)] : nullptr;
}

void TfrmSolicitacaoSaldo::AbrirEmpresaDosVinculos()
{
    // Links are read when the user comes to see them; until then the employer goes whole.
    if (pgcAbas_->currentIndex() == 1)
        if (TEmpresaItem* e = EmpresaDosVinculos(); e && !e->Aberta) {
            // Every link read starts out selected, so the user starts from the same full set an
            // unopened employer would send.
            e->Vinculos = LerVinculos(*e);
            e->Aberta = true;
        }
    MostrarVinculos();
}

// With no employer, or one not yet read because the first tab is showing, both lists and the four
// buttons are left empty and disabled.
void TfrmSolicitacaoSaldo::MostrarVinculos(const std::vector<int>& destacar)
{
    lstVincDisp_->clear();
    lstVincSel_->clear();
    const TEmpresaItem* e = EmpresaDosVinculos();
    const bool ativo = e && e->Aberta;
    for (QWidget* w : std::initializer_list<QWidget*>{lstVincDisp_, lstVincSel_, btnVincIncluir_,
                                                      btnVincIncluirTodos_, btnVincRetirar_, btnVincRetirarTodos_})
        w->setEnabled(ativo);
    // The ativo test guards against e being null before Vinculos is touched.
    for (std::size_t i = 0; ativo && i < e->Vinculos.size(); ++i) {
        const TVinculoItem& v = e->Vinculos[i];
        NovoItem(v.Selecionado ? lstVincSel_ : lstVincDisp_,
                 {Q(v.Nome), Q(FormatarPIS(std::to_string(v.Pis))), Q(CompletarZeros(std::to_string(v.Categoria), 2)),
                  Q(FormatarData(v.Admissao))},
                 static_cast<int>(i),
                 std::find(destacar.begin(), destacar.end(), static_cast<int>(i)) != destacar.end());
    }
    AtualizarSituacao();
}

// On the links tab with an opened employer, the line counts that employer's links, e.g. "3 de 5
// vínculo(s) selecionado(s) nesta empresa". Otherwise, including the links tab with an empty
// combo, it counts the selected employers.
void TfrmSolicitacaoSaldo::AtualizarSituacao()
{
    QString texto;
    if (pgcAbas_->currentIndex() == 1) {
        if (const TEmpresaItem* e = EmpresaDosVinculos(); e && e->Aberta)
            texto = QString::fromUtf8("%1 de %2 vínculo(s) selecionado(s) nesta empresa")
                        .arg(std::count_if(e->Vinculos.begin(), e->Vinculos.end(),
                                           [](const TVinculoItem& v) { return v.Selecionado; }))
                        .arg(e->Vinculos.size());
    }
    if (texto.isEmpty()) {
        const auto n = std::count_if(empresas_.begin(), empresas_.end(),
                                     [](const TEmpresaItem& e) { return e.Selecionada; });
        texto = n == 0 ? QStringLiteral("Nenhuma empresa selecionada")
                       : QStringLiteral("%1 de %2 empresa(s) selecionada(s)").arg(n).arg(empresas_.size());
    }
    lblSituacao_->setText(texto);
}

// A source of lstEmpDisp_ selects and the other list deselects; an empty selection redraws
// nothing. Deselecting keeps the employer's Aberta flag and its link flags, so selecting it again
// restores them.
void TfrmSolicitacaoSaldo::MoverEmpresas(const QTreeWidget* origem, bool todas)
{
    const bool selecionar = origem == lstEmpDisp_;
    const std::vector<int> indices = todas ? TodosDe(origem) : IndicesDe(origem->selectedItems());
    if (indices.empty())
        return;
    for (int i : indices)
        empresas_[static_cast<std::size_t>(i)].Selecionada = selecionar;
    MostrarEmpresas(indices);
}

// Links can only move for an employer whose links have been read; otherwise the call does nothing.
void TfrmSolicitacaoSaldo::MoverVinculos(const QTreeWidget* origem, bool todos)
{
    TEmpresaItem* e = EmpresaDosVinculos();
    if (!e || !e->Aberta)
        return;
    const bool selecionar = origem == lstVincDisp_;
    const std::vector<int> indices = todos ? TodosDe(origem) : IndicesDe(origem->selectedItems());
    if (indices.empty())
        return;
    for (int i : indices)
        e->Vinculos[static_cast<std::size_t>(i)].Selecionado = selecionar;
    MostrarVinculos(indices);
}

// The checks stop at the first selected employer with no requested link; for unopened employers
// that check queries the database.
void TfrmSolicitacaoSaldo::btnSolicitarClick()
{
    bool alguma = false;
    for (std::size_t i = 0; i < empresas_.size(); ++i) {
        if (!empresas_[i].Selecionada)
            continue;
        alguma = true;
        if (VinculosPedidos(empresas_[i]).empty()) {
            mensagens_.Mensagem("SS0228", mtWarning, Botoes::OK, mbOK);
            // Straight to the employer whose links are missing.
            cboEmpresa_->setCurrentIndex(cboEmpresa_->findData(static_cast<int>(i)));
            pgcAbas_->setCurrentIndex(1);
            return;
        }
    }
    if (!alguma) {
        mensagens_.Mensagem("SS0116", mtWarning, Botoes::OK, mbOK);
        pgcAbas_->setCurrentIndex(0);
        return;
    }
    // If ExecutarSolicitacao is unset, nothing happens after the checks. On failure the dialog
    // stays open so the choice can be changed.
    if (ExecutarSolicitacao && ExecutarSolicitacao(Entradas()))
        accept();
}

// Queries the employers one by one until one has a link, and returns false when there are no
// employers.
bool TfrmSolicitacaoSaldo::HaVinculos() const
{
    return std::any_of(empresas_.begin(), empresas_.end(),
                       [this](const TEmpresaItem& e) { return !LerVinculos(e).empty(); });
}

void AbrirSolicitacaoSaldo(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens)
{
    // Employers are loaded by the constructor, so HaVinculos already sees them.
    TfrmSolicitacaoSaldo janela(*ctx.sessao, mensagens, pai);
    // A window with nothing to choose from is not shown.
    if (!janela.HaVinculos()) {
        mensagens.Mensagem("SS0088", mtInformation, Botoes::OK, mbOK);
        return;
    }
    // Captures references to the local window, ctx and mensagens; they outlive the callback
    // because exec below blocks until the dialog ends in this scope. The save dialog gets the
    // window as its parent.
    janela.ExecutarSolicitacao = [&janela, &ctx, &mensagens](const TArrRegRegistro& entradas) {
        return SolicitarSaldos(&janela, ctx, mensagens, entradas);
    };
    janela.exec();
}

} // namespace drav
