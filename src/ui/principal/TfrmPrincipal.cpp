/*
 * The main window shows the shared tree on the left under two tabs, Cadastro and Movimento, and
 * one frame at a time on the right. A stacked widget swaps the tree for an error label when
 * loading fails. Each change of selection or tab runs MostrarNo, which picks and loads the frame
 * from the tab and the node's level. Frame signals update the tree in place through AdicionarNo,
 * RenomearNo and ExcluirNo, or rebuild it. Any frame in editing mode locks navigation through
 * TravarNavegacao, and a rebuild requested meanwhile waits in arvorePendente_ until the lock ends.
 */
#include "ui/principal/TfrmPrincipal.h"

#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "core/TratadorErros.h"
#include "movimento/Arvore.h"
#include "movimento/Participacao.h"
#include "model/AlteracaoCadastral.h"
#include "model/Empregado.h"
#include "model/Empresa.h"
#include "ui/cadastro/FrameEmpregado.h"
#include "ui/cadastro/TfrmEmpresas.h"
#include "ui/cadastro/TfrmResponsavel.h"
#include "ui/principal/ModeloArvore.h"
#include "ui/principal/TfrmAbreMovimento.h"
#include "ui/complemento/TfrmDadosComplementares.h"
#include "ui/relatorios/Relatorios.h"
#include "ui/comum/Geometria.h"
#include "calc/Indices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>


namespace drav {

namespace {

// "Carregando Dados ...": shown while the tree is built.
class TfrmCarregando : public QDialog {
public:
    // A splash-style window that stays on top of the main window while the tree loads.
    explicit TfrmCarregando(QWidget* pai) : QDialog(pai, Qt::SplashScreen | Qt::WindowStaysOnTopHint)
    {
        setObjectName("frmCarregando");
        setWindowTitle("Carregando Dados ...");
        auto* l = new QVBoxLayout(this);
        auto* figura = new QLabel(this);
        figura->setPixmap(FiguraArvore(imgRaiz, 48));
        figura->setAlignment(Qt::AlignCenter);
        auto* titulo = new QLabel(QString::fromUtf8("<b>DRAV Eletrônica</b>"), this);
        titulo->setAlignment(Qt::AlignCenter);
        barra_ = new QProgressBar(this);
        // A 0..0 range shows a busy bar until the first real progress value arrives.
        barra_->setRange(0, 0);
        auto* texto = new QLabel("Inicializando sistema ...", this);
        l->addWidget(figura);
        l->addWidget(titulo);
        l->addWidget(barra_);
        l->addWidget(texto);
        setFixedWidth(320);
    }
    void Progresso(long atual, long maximo)
    {
        // Repainting at every row would cost more than the load itself.
        const int percentual = maximo > 0 ? static_cast<int>(atual * 100 / maximo) : 0;
        if (percentual == ultimo_)
            return;
        ultimo_ = percentual;
        barra_->setRange(0, 100);
        barra_->setValue(percentual);
        // User input is excluded, so clicks on the main window cannot act on a half-loaded tree.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QProgressBar* barra_;
    int ultimo_ = -1;
};

} // namespace

TfrmPrincipal::TfrmPrincipal(ContextoAplicacao& ctx, TMensagens& mensagens, TArvore& arvore,
                             TTratadorExcecao* tratador, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), mensagens_(mensagens), arvore_(arvore), tratador_(tratador),
      participacao_(std::make_unique<TParticipacao>(arvore, mensagens))
{
    setObjectName("frmPrincipal");
    setWindowTitle(QString::fromUtf8(kTituloAplicacao));
    setWindowIcon(IconeArvore(imgRaiz));
    // The participation object calls back into this window to show closing inconsistencies.
    participacao_->MostrarInconsistencias = [this] { MostrarInconsistenciasFechamento(); };
    participacao_->UsarModulosInstalados(ctx_.DataEdital);

    // Left: the tabs over the one tree, or the reason why there is no tree.
    auto* esquerda = new QWidget(this);
    esquerda->setMinimumWidth(50);
    abas_ = new QTabBar(esquerda);
    abas_->setObjectName("tabArvore");
    abas_->addTab("&Cadastro");
    abas_->addTab("&Movimento");
    abas_->setExpanding(false);
    tree_ = new QTreeView(esquerda);
    tree_->setObjectName("tvCadastro");
    tree_->setHeaderHidden(true);
    // A narrow pane scrolls sideways instead of cutting the employers' names.
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree_->header()->setStretchLastSection(false);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setUniformRowHeights(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    tree_->setAutoScroll(true);
    modelo_ = new TModeloArvore(arvore_, this);
    tree_->setModel(modelo_);
    lblFalhaCarga_ = new QLabel(esquerda);
    lblFalhaCarga_->setObjectName("lblFalhaCarga");
    lblFalhaCarga_->setWordWrap(true);
    lblFalhaCarga_->setAlignment(Qt::AlignCenter);
    lblFalhaCarga_->setStyleSheet("QLabel { color: #a00000; padding: 12px; }");
    pilhaArvore_ = new QStackedWidget(esquerda);
    pilhaArvore_->addWidget(tree_);
    pilhaArvore_->addWidget(lblFalhaCarga_);
    auto* le = new QVBoxLayout(esquerda);
    le->setContentsMargins(2, 2, 0, 2);
    le->setSpacing(0);
    le->addWidget(abas_);
    le->addWidget(pilhaArvore_, 1);

    // Right: one frame at a time.
    TDBUtils& s = *ctx_.sessao;
    pilha_ = new QStackedWidget(this);
    pilha_->setObjectName("pnlFrames");
    vazio_ = new QWidget(pilha_);
    frmResponsavel_ = new TfrmResponsavel(s, mensagens_, pilha_);
    frmEmpresas_ = new TfrmEmpresas(s, mensagens_, pilha_);
    frmFuncionarios_ = new TfrmFuncionarios(s, mensagens_, pilha_);
    connect(frmFuncionarios_, &TfrmFuncionarios::ocorrenciaSaldoSolicitada, this,
            [this](int tipo, qint64 inscricao, const QString& pis, int categoria, double admissao) {
                // The PIS text is reduced to digits, and an empty result is passed as 0 instead of
                // reaching std::stoll. A false return from the viewer shows an informative
                // message.
                if (!VisualizarOcorrenciasSaldoVinculo(this, *ctx_.sessao, tipo, inscricao,
                                                       SoDigitos(pis.toStdString()).empty()
                                                           ? 0
                                                           : std::stoll(SoDigitos(pis.toStdString())),
                                                       categoria, admissao))
                    mensagens_.Mensagem("400419", mtInformation, Botoes::OK, mbOK);
            });
    frmAbreMovimento_ = new TfrmAbreMovimento(arvore_, mensagens_, ctx_.DataEdital, pilha_);
    frmComplementares_ =
        new TfrmDadosComplementares(s, mensagens_, ctx_.DataEdital, ctx_.DataPagamentoRecolhimento, pilha_);
    // vazio_ is added first, so it is the stack's current page until a node is shown.
    for (QWidget* w : {vazio_, static_cast<QWidget*>(frmResponsavel_), static_cast<QWidget*>(frmEmpresas_),
                       static_cast<QWidget*>(frmFuncionarios_), static_cast<QWidget*>(frmAbreMovimento_),
                       static_cast<QWidget*>(frmComplementares_)})
        pilha_->addWidget(w);
    frmEmpresas_->Empresa().Ouvinte = &arvore_;

    auto* divisor = new QSplitter(this);
    divisor->setObjectName("splPrincipal");
    divisor->addWidget(esquerda);
    divisor->addWidget(pilha_);
    // The tree grows with the window too: employers' names are long.
    divisor->setStretchFactor(0, 1);
    divisor->setStretchFactor(1, 2);
    divisor->setChildrenCollapsible(false);
    setCentralWidget(divisor);
    statusBar()->setSizeGripEnabled(false);

    CriarAcoes();
    CriarMenus();
    CriarBarra();

    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmPrincipal::SelecaoAlterada);
    connect(tree_, &QTreeView::customContextMenuRequested, this, &TfrmPrincipal::MenuContextoPedido);
    // Enter or a double click on a level-3 node in the Cadastro tab opens the name decision. A
    // plain selection only shows the link.
    connect(tree_, &QTreeView::activated, this, [this] {
        const int indice = IndiceSelecionado();
        if (indice >= 0 && abas_->currentIndex() == 0 && arvore_.Nivel(indice) == 3)
            DecidirNome(indice);
    });
    connect(abas_, &QTabBar::currentChanged, this, &TfrmPrincipal::AbaAlterada);
    connect(modelo_, &TModeloArvore::arvoreRecarregada, this, &TfrmPrincipal::ArvoreReconstruida);
    connect(modelo_, &TModeloArvore::estruturaAlterada, this, &TfrmPrincipal::ArvoreMudou);

    for (TFramePadrao* f : {static_cast<TFramePadrao*>(frmResponsavel_), static_cast<TFramePadrao*>(frmEmpresas_),
                            static_cast<TFramePadrao*>(frmFuncionarios_)}) {
        connect(f, &TFramePadrao::edicaoAlterada, this, &TfrmPrincipal::TravarNavegacao);
        // After a cancel, the frame is reloaded from the node still selected.
        connect(f, &TFramePadrao::cancelado, this, [this] { MostrarNo(); });
    }
    connect(frmAbreMovimento_, &TfrmAbreMovimento::edicaoAlterada, this, &TfrmPrincipal::TravarNavegacao);
    connect(frmComplementares_, &TfrmDadosComplementares::edicaoAlterada, this, &TfrmPrincipal::TravarNavegacao);
    connect(frmAbreMovimento_, &TfrmAbreMovimento::aberturaGravada, this, [this] {
        AtualizarComandos();
        // With the collection open, the first link not closed may take its balance complements.
        for (int i = 1; arvore_.TotalNos() > 1 && i < arvore_.TotalNos(); ++i) {
            const TRecArvore& v = arvore_.Registro(i);
            if (!v.EhVinculo() || v.Estado == 2)
                continue;
            if (mensagens_.Apresentador().Mostrar(DialogoMensagem{mtConfirmation, Botoes::SimNao, mbNo,
                                                                  "DRAV Eletrônica",
                                                                  "Deseja Incluir Complemento Saldo?"}) == mrYes)
                SelecionarRegistro(i);
            break;
        }
    });
    connect(frmAbreMovimento_, &TfrmAbreMovimento::fechamentoPedido, this, &TfrmPrincipal::Fechamento);
    connect(frmAbreMovimento_, &TfrmAbreMovimento::simulacaoPedido, this, &TfrmPrincipal::Simulacao);
    connect(frmEmpresas_, &TfrmEmpresas::empresaGravada, this, &TfrmPrincipal::EmpresaGravada);
    connect(frmEmpresas_, &TfrmEmpresas::empresaExcluida, this, &TfrmPrincipal::EmpresaExcluida);
    connect(frmFuncionarios_, &TfrmFuncionarios::trabalhadorGravado, this, &TfrmPrincipal::TrabalhadorGravado);
    connect(frmFuncionarios_, &TfrmFuncionarios::trabalhadorExcluido, this, &TfrmPrincipal::TrabalhadorExcluido);
    // The tree is only marked here. TravarNavegacao rebuilds it when editing ends, so the view is
    // not rebuilt under a record being typed.
    connect(frmFuncionarios_, &TfrmFuncionarios::saldosContasAlterados, this, [this] { arvorePendente_ = true; });
    connect(frmResponsavel_, &TfrmResponsavel::responsavelGravado, this, &TfrmPrincipal::ResponsavelGravado);

    const QSize tamanho = TamanhoParaTela(this, {960, 680}, {1440, 960});
    // The window width is split one third to the tree, two thirds to the frames; for example, 960
    // gives 320 and 640.
    divisor->setSizes({tamanho.width() / 3, tamanho.width() * 2 / 3});
    LembrarGeometria(this, tamanho);

    // The first load takes a fraction of a second even with tens of thousands of links: a splash
    // would only flash and delay the first paint.
    RecarregarArvore(false);
}

TfrmPrincipal::~TfrmPrincipal() = default;

void TfrmPrincipal::closeEvent(QCloseEvent* evento)
{
    // Closing the program is one more way to leave a record half typed.
    auto* frame = qobject_cast<TFramePadrao*>(FrameAtual());
    // Only frames derived from TFramePadrao can refuse. Declining the discard ignores the event
    // and the window stays open.
    if (frame && !frame->ConfirmarDescarte()) {
        evento->ignore();
        return;
    }
    QMainWindow::closeEvent(evento);
}

// --- the tree -----------------------------------------------------------------------------------

bool TfrmPrincipal::RecarregarArvore(bool comProgresso)
{
    // The splash lives only for this call; leaving the function by either path destroys and hides
    // it.
    std::unique_ptr<TfrmCarregando> splash;
    if (comProgresso) {
        splash = std::make_unique<TfrmCarregando>(this);
        splash->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    try {
        // Without a splash an empty std::function is passed, so the tree reports no progress.
        const bool carregada = arvore_.RecarregarArvore(
            splash ? std::function<void(long, long)>([&splash](long a, long m) { splash->Progresso(a, m); })
                   : std::function<void(long, long)>());
        // Success always brings the tree back, even after an earlier failure left the error label
        // showing. An empty database is still a success and only writes to the status bar.
        pilhaArvore_->setCurrentWidget(tree_);
        if (!carregada)
            statusBar()->showMessage(QString::fromUtf8("Nenhum responsável cadastrado."));
        return true;
    } catch (const std::exception& e) {
        // The splash goes first so the always-on-top window does not cover the error that follows.
        splash.reset();
        // An empty tree would read as an empty database: say what happened instead.
        lblFalhaCarga_->setText(QString::fromUtf8("Não foi possível carregar o cadastro.\n\n%1\n\nO erro foi "
                                                  "registrado em LogErro.log.")
                                    .arg(QString::fromStdString(TTratadorExcecao::TextoUsuario(e))));
        pilhaArvore_->setCurrentWidget(lblFalhaCarga_);
        // The blank frame and refreshed commands keep any frame from acting on records of a tree
        // that failed to load.
        MostrarFrame(vazio_);
        AtualizarComandos();
        if (tratador_)
            tratador_->TratarExcecao(e, {objectName().toStdString(), tree_->objectName().toStdString()});
        return false;
    }
}

void TfrmPrincipal::ArvoreReconstruida()
{
    // The root is expanded and selected; its employers show.
    if (arvore_.Raiz() >= 0) {
        tree_->expand(modelo_->IndiceDoNo(arvore_.Raiz()));
        SelecionarNo(arvore_.Raiz());
    } else {
        // With no root nothing remains selectable, and MostrarNo shows the blank frame.
        noMostrado_ = -1;
        MostrarNo();
    }
}

void TfrmPrincipal::ArvoreMudou()
{
    // Keep the nodes that were open, and the selection, across the rebuilt view.
    const int no = noMostrado_;
    if (arvore_.Raiz() >= 0)
        tree_->expand(modelo_->IndiceDoNo(arvore_.Raiz()));
    SelecionarNo(arvore_.ExisteNo(no) ? no : arvore_.Raiz());
}

void TfrmPrincipal::SelecionarNo(int no)
{
    const QModelIndex i = modelo_->IndiceDoNo(no);
    if (!i.isValid())
        return;
    // Every ancestor is expanded so the node is visible before it becomes current.
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        tree_->expand(p);
    // Setting an index that is already current emits no currentChanged, so the frame is refreshed
    // directly.
    if (tree_->currentIndex() == i) {
        MostrarNo();
    } else {
        tree_->setCurrentIndex(i);
    }
    tree_->scrollTo(i);
}

void TfrmPrincipal::SelecionarRegistro(int indice)
{
    if (indice >= 0 && indice < arvore_.TotalNos())
        SelecionarNo(arvore_.Registro(indice).No);
}

int TfrmPrincipal::IndiceSelecionado() const
{
    const int no = modelo_->NoDoIndice(tree_->currentIndex());
    // The model node is turned into a record index; -1 means nothing is selected or the index maps
    // to no node.
    return no < 0 ? -1 : arvore_.LocalizarNo(no);
}

void TfrmPrincipal::SelecaoAlterada() { MostrarNo(); }

void TfrmPrincipal::AbaAlterada(int) { MostrarNo(); }

QWidget* TfrmPrincipal::FrameAtual() const { return pilha_->currentWidget(); }

void TfrmPrincipal::MostrarFrame(QWidget* frame) { pilha_->setCurrentWidget(frame); }

void TfrmPrincipal::MostrarNo()
{
    // Loading a frame can move the selection and call back in here. The flag stops that nesting,
    // and Fim clears it on every return path.
    if (mostrando_)
        return;
    mostrando_ = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{mostrando_};

    const int indice = IndiceSelecionado();
    // Remembered so ArvoreMudou and RecarregarMantendoSelecao-like refreshes can find the same
    // node again after the tree changes.
    noMostrado_ = indice < 0 ? -1 : arvore_.Registro(indice).No;
    if (indice < 0) {
        MostrarFrame(vazio_);
        AtualizarComandos();
        return;
    }
    TRecArvore r = arvore_.Registro(indice);
    int nivel = arvore_.Nivel(indice);
    const bool cadastro = abas_->currentIndex() == 0;
    // Every frame is shown in consultation mode first, and stale status text is cleared.
    DefinirModoEdicao(meConsulta);
    statusBar()->clearMessage();
    if (cadastro && nivel == 3) {
        // Passing over the node with the arrows or a click only shows the worker; the question
        // waits until the user acts on the node (Enter or double click).
        r = arvore_.Registro(arvore_.LocalizarNo(arvore_.NoDoRegistro(indice).Pai));
        nivel = 2;
        statusBar()->showMessage(QString::fromUtf8("Nome informado pelo banco: %1 — tecle Enter ou dê um duplo "
                                                   "clique para decidir qual nome fica.")
                                     .arg(QString::fromStdString(arvore_.NoDoRegistro(indice).Texto)));
    }
    // The PIS is padded with leading zeros to 11 digits; for example, 1234 becomes "00000001234".
    const std::string pis = CompletarZeros(std::to_string(r.Pis), 11);
    if (cadastro) {
        switch (nivel) {
        case 0:
            frmResponsavel_->PrepararCombos();
            frmResponsavel_->Carregar();
            MostrarFrame(frmResponsavel_);
            break;
        case 1:
            frmEmpresas_->CarregarEmpresa(r.TipoInscricao, r.Inscricao);
            MostrarFrame(frmEmpresas_);
            break;
        default:
            frmFuncionarios_->CarregarVinculo(r.TipoInscricao, r.Inscricao, pis, r.Categoria, r.DataAdmissao);
            MostrarFrame(frmFuncionarios_);
            break;
        }
    } else {
        switch (nivel) {
        case 0:
            frmAbreMovimento_->Mostrar();
            MostrarFrame(frmAbreMovimento_);
            break;
        case 1:
            frmEmpresas_->CarregarEmpresa(r.TipoInscricao, r.Inscricao);
            MostrarFrame(frmEmpresas_);
            break;
        default: {
            // In Movimento, a level-3 node shows the complements of its parent link, like the link
            // itself.
            const int link = nivel == 3 ? arvore_.LocalizarNo(arvore_.NoDoRegistro(indice).Pai) : indice;
            const TRecArvore& v = arvore_.Registro(link);
            frmComplementares_->Mostrar({v.TipoInscricao, v.Inscricao, v.Pis, v.Categoria, v.DataAdmissao});
            MostrarFrame(frmComplementares_);
            break;
        }
        }
    }
    AtualizarComandos();
}

void TfrmPrincipal::DecidirNome(int indice)
{
    // The user decides on the bank's name for the worker; then the worker's own node is shown.
    const TNoArvore alteracao = arvore_.NoDoRegistro(indice);
    // The decision is made for the parent link. noMostrado_ points at the link, so a later refresh
    // returns to it and not to the node about to be removed.
    const int vinculo = arvore_.LocalizarNo(alteracao.Pai);
    const TRecArvore v = arvore_.Registro(vinculo);
    noMostrado_ = v.No;
    const ResultadoDecisaoNome r =
        DecidirAlteracaoNome(*ctx_.sessao, mensagens_, v.TipoInscricao, v.Inscricao, v.Pis, v.Categoria,
                             v.DataAdmissao, alteracao.Texto);
    // Adopting the bank's name renames every link node of the worker. Adopting or keeping removes
    // the link's pending name changes; any other result leaves them in place.
    if (r == ResultadoDecisaoNome::Adotado)
        arvore_.RenomearNo(alteracao.Texto, NoVinculo, v.No); // every link of the worker
    if (r == ResultadoDecisaoNome::Adotado || r == ResultadoDecisaoNome::Mantido)
        arvore_.ExcluirAlteracoes(arvore_.LocalizarNo(v.No));
    // The guard is cleared so the SelecionarNo below can reload the frame with the decided name.
    mostrando_ = false;
    SelecionarNo(v.No);
}

TSelecaoArvore TfrmPrincipal::Selecao() const
{
    TSelecaoArvore s;
    s.Aba = abas_->currentIndex();
    const int indice = IndiceSelecionado();
    // With no selection only the tab is filled; the other fields keep their defaults.
    if (indice < 0)
        return s;
    const TRecArvore& r = arvore_.Registro(indice);
    s.Nivel = arvore_.Nivel(indice);
    s.Estado = r.Estado;
    // The root counts links across the whole tree, an employer counts only its own links, and
    // deeper levels get only level and state.
    if (s.Nivel == 0) {
        s.Vinculos = arvore_.ContarPorEstado({0, 1, 2, 3}, false);
        s.ComEstado0 = arvore_.ContarPorEstado({0}, true) > 0;
        s.ComEstado1 = arvore_.ContarPorEstado({1}, true) > 0;
        s.ComEstado2ou3 = arvore_.ContarPorEstado({2, 3}, true) > 0;
    } else if (s.Nivel == 1) {
        s.Vinculos = arvore_.ContarVinculosPorEstado(indice, {0, 1, 2, 3});
        s.ComEstado0 = arvore_.ContarVinculosPorEstado(indice, {0}) > 0;
        s.ComEstado1 = arvore_.ContarVinculosPorEstado(indice, {1}) > 0;
        s.ComEstado2ou3 = arvore_.ContarVinculosPorEstado(indice, {2, 3}) > 0;
    }
    return s;
}

void TfrmPrincipal::TravarNavegacao(bool travar)
{
    travado_ = travar;
    tree_->setEnabled(!travar);
    abas_->setEnabled(!travar);
    // Only the top-level menus and the toolbar are disabled; the frames on the right stay usable
    // for the record being typed.
    for (QMenu* m : menusTopo_)
        m->menuAction()->setEnabled(!travar);
    barra_->setEnabled(!travar);
    // The shortcuts (F8, F9...) must not reach the commands while a record is typed.
    AtualizarComandos();
    if (!travar)
        tree_->setFocus();
    // A rebuild requested while locked, such as a change in account balances, runs once here after
    // editing ends.
    if (!travar && arvorePendente_) {
        arvorePendente_ = false;
        RecarregarMantendoSelecao();
    }
}

void TfrmPrincipal::RecarregarMantendoSelecao()
{
    const int indice = IndiceSelecionado();
    // The record is copied before the rebuild because record indices change with it. The link, or
    // else the employer, is then found again by its key fields.
    const TRecArvore antes = indice >= 0 ? arvore_.Registro(indice) : TRecArvore{};
    if (!RecarregarArvore(false) || indice <= 0)
        return; // the root is selected again by the rebuild itself
    const int depois = antes.EhVinculo() ? arvore_.LocalizarVinculo(antes.TipoInscricao, antes.Categoria, NoVinculo,
                                                                     antes.DataAdmissao, antes.Pis, antes.Inscricao)
                                         : arvore_.LocalizarEmpresa(antes.TipoInscricao, antes.Inscricao);
    // A record that vanished in the rebuild leaves the selection the rebuild made.
    if (depois >= 0)
        SelecionarRegistro(depois);
}

// --- the frames' news -------------------------------------------------------------------------------

void TfrmPrincipal::EmpresaGravada(int tipo, qint64 numero, bool nova)
{
    const TEmpresa& e = frmEmpresas_->Empresa();
    // A blank role is stored as a plain employer node.
    const std::string papel = Aparar(e.EstadoEmpresa).empty() ? NoEmpresa : Aparar(e.EstadoEmpresa);
    if (nova) {
        TDadosNovoNo d;
        d.Tipo = papel;
        d.TipoInscricao = static_cast<int16_t>(tipo);
        d.Inscricao = numero;
        d.NomeEmpresa = Aparar(e.RazaoSocial);
        // The tree is told about the responsible-employer role before the new node is added under
        // the root.
        if (papel == NoResponsavelEmpresa)
            arvore_.EstadoResponsavelAlterado(NoResponsavelEmpresa);
        noMostrado_ = arvore_.AdicionarNo(d, arvore_.Raiz());
        SelecionarNo(noMostrado_);
        return;
    }
    const int indice = arvore_.LocalizarEmpresa(tipo, numero);
    // An existing employer is only renamed in place; its role and links stay as they were.
    if (indice >= 0)
        arvore_.RenomearNo(Aparar(e.RazaoSocial), arvore_.Registro(indice).Tipo, arvore_.Registro(indice).No);
}

void TfrmPrincipal::EmpresaExcluida(int tipo, qint64 numero)
{
    const int indice = arvore_.LocalizarEmpresa(tipo, numero);
    if (indice < 0)
        return;
    // The role is read before ExcluirNo removes the record. Deleting a responsible employer
    // switches the tree's responsible state back.
    const bool responsavel = arvore_.Registro(indice).Tipo == NoResponsavelEmpresa;
    arvore_.ExcluirNo(arvore_.Registro(indice).No);
    if (responsavel)
        arvore_.EstadoResponsavelAlterado(NoResponsavel);
    SelecionarNo(arvore_.Raiz());
}

void TfrmPrincipal::TrabalhadorGravado(int tipo, qint64 inscricao, const QString& pis, int categoria, double admissao,
                                       bool novo)
{
    // toLongLong gives 0 for text that is not a number.
    const int64_t numeroPis = pis.toLongLong();
    const std::string nome = Aparar(frmFuncionarios_->Trabalhador().Nome);
    if (novo) {
        const int empresa = arvore_.LocalizarEmpresa(tipo, inscricao);
        // A new link whose employer is not in the tree is not added.
        if (empresa < 0)
            return;
        TDadosNovoNo d;
        d.Tipo = NoVinculo;
        d.Pis = numeroPis;
        d.Categoria = static_cast<int16_t>(categoria);
        d.DataAdmissao = admissao;
        d.NomeTrabalhador = nome;
        noMostrado_ = arvore_.AdicionarNo(d, arvore_.Registro(empresa).No);
        SelecionarNo(noMostrado_);
        return;
    }
    const int indice = arvore_.LocalizarVinculo(tipo, categoria, NoVinculo, admissao, numeroPis, inscricao);
    // An existing link only has its node renamed to the saved worker name.
    if (indice >= 0)
        arvore_.RenomearNo(nome, NoVinculo, arvore_.Registro(indice).No);
}

void TfrmPrincipal::TrabalhadorExcluido(int tipo, qint64 inscricao, const QString& pis, int categoria, double admissao)
{
    const int indice = arvore_.LocalizarVinculo(tipo, categoria, NoVinculo, admissao, pis.toLongLong(), inscricao);
    if (indice < 0)
        return;
    // The employer's node is taken before deletion, so the selection moves to the employer; a link
    // with no employer falls back to the root.
    const int empresa = arvore_.EmpresaDoRegistro(indice);
    const int noEmpresa = empresa >= 0 ? arvore_.Registro(empresa).No : arvore_.Raiz();
    arvore_.ExcluirNo(arvore_.Registro(indice).No);
    SelecionarNo(noEmpresa);
}

void TfrmPrincipal::ResponsavelGravado()
{
    // The responsible's key and role may have moved to another row: build the tree again.
    RecarregarArvore(false);
}

} // namespace drav
