// The main window's commands: actions, menus, toolbar, context menus and what each command does.
#include "ui/principal/TfrmPrincipal.h"

#include "calc/Inconsistencia.h"
#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/IbxUtils.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "core/Utilitarios.h"
#include "movimento/Arvore.h"
#include "movimento/Participacao.h"
#include "model/Empregado.h"
#include "model/Vinculo.h"
#include "ui/cadastro/FrameEmpregado.h"
#include "ui/cadastro/TfrmEmpresas.h"
#include "ui/cadastro/TfrmResponsavel.h"
#include "ui/complemento/TfrmDadosComplementares.h"
#include "ui/principal/ModeloArvore.h"
#include "ui/principal/TfrmAbreMovimento.h"
#include "ui/principal/TfrmLocalizar.h"
#include "ui/principal/TfrmSobre.h"
#include "ui/guias/ImpressaoGuia.h"
#include "ui/relatorios/Relatorios.h"
#include "ui/simulacao/TfrmSimulaMovimento.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

namespace drav {

namespace {

// Name of the dynamic property that marks an action as belonging to a module not yet installed.
// AtualizarComandos reads it, so such an action stays disabled whatever the selection allows, and
// DefinirComando clears it.
const char* const kFutura = "dravFutura";
const char* const kSiteQueld = "https://www.caixa.gov.br/beneficios-trabalhador/fgts";

// While a command's modal window is up, the navigation is locked; the tree gets the focus back.
struct TravaModal {
    // Called with true when the lock is built and with false when it is destroyed. The navigation
    // is therefore unlocked again even when the guarded command throws.
    std::function<void(bool)> travar;
    // The lock is taken before the modal window opens. Callers put the TravaModal in an inner
    // block when the follow-up work (selecting a result, refreshing a frame) must run unlocked.
    explicit TravaModal(std::function<void(bool)> t) : travar(std::move(t)) { travar(true); }
    ~TravaModal() { travar(false); }
};

} // namespace

// Creates an action owned by the window and records it in acoes_ under its object name. Reusing a
// name replaces the map entry. Without a command the action does nothing until DefinirComando or a
// menu gives it a role.
QAction* TfrmPrincipal::NovaAcao(const QString& nome, const QString& texto, std::function<void()> comando)
{
    auto* a = new QAction(texto, this);
    a->setObjectName(nome);
    a->setProperty(kFutura, false);
    // The std::function is copied into the lambda, so it lives as long as the connection does.
    if (comando)
        connect(a, &QAction::triggered, this, [comando] { comando(); });
    addAction(a); // shortcuts work wherever the focus is in the window
    // This map is what Acao, AtualizarComandos and DefinirComando search. An action built without
    // NovaAcao is invisible to them.
    acoes_[nome] = a;
    return a;
}

// A future action is a NovaAcao flagged by kFutura, disabled, and carrying TextoVersaoFutura as
// both its tooltip and its status-bar text.
QAction* TfrmPrincipal::AcaoFutura(const QString& nome, const QString& texto)
{
    QAction* a = NovaAcao(nome, texto);
    a->setProperty(kFutura, true);
    // AtualizarComandos reapplies the disabled state from kFutura on each update. This call only
    // covers the time before the first update.
    a->setEnabled(false);
    a->setToolTip(TextoVersaoFutura());
    a->setStatusTip(TextoVersaoFutura());
    return a;
}

// Returns null for an unknown name. CriarAcoes, CriarMenus, CriarBarra and AtualizarComandos
// dereference the result directly, so the names they use must be the ones given to NovaAcao.
QAction* TfrmPrincipal::Acao(const QString& nome) const
{
    const auto it = acoes_.find(nome);
    return it == acoes_.end() ? nullptr : it->second;
}

// Throws ENegocio for a name that CriarAcoes never created. Otherwise it turns the action into an
// installed one: the future flag and tooltips are cleared, the command is kept, and the rules are
// recomputed at once so enabling follows the current selection.
void TfrmPrincipal::DefinirComando(const QString& nome, std::function<void()> comando)
{
    QAction* a = Acao(nome);
    if (!a)
        throw ENegocio("Comando inexistente na janela principal: " + nome.toStdString());
    a->setProperty(kFutura, false);
    a->setToolTip(QString());
    a->setStatusTip(QString());
    // The command is stored in comandosInstalados_ and fetched by name when the action triggers,
    // rather than being captured in the connection.
    comandosInstalados_[nome] = std::move(comando);
    connect(a, &QAction::triggered, this, [this, nome] {
        // The navigation stays locked while the module's command runs, for example while it shows
        // its own modal window.
        TravaModal trava([this](bool t) { TravarNavegacao(t); });
        comandosInstalados_[nome]();
    });
    AtualizarComandos();
}

// Builds the window's actions under the object names that the menus, the toolbar and the rules
// refer to. It has to run before CriarMenus and CriarBarra, which fetch these actions by name and
// dereference them.
void TfrmPrincipal::CriarAcoes()
{
    // u converts the texts with accented letters explicitly from UTF-8. Plain-ASCII texts are
    // passed as they are.
    const auto u = [](const char* t) { return QString::fromUtf8(t); };
    NovaAcao("actNovoEmpresa", "&Empresa", [this] { NovaEmpresa(); });
    NovaAcao("actNovoTrabalhador", "&Trabalhador", [this] { NovoTrabalhador(); });
    // Alterar and Excluir act on whichever frame is shown; the commands below choose the frame.
    NovaAcao("actAlterar", "Al&terar", [this] { Alterar(); })->setShortcut(Qt::Key_F8);
    NovaAcao("actExcluir", "Excl&uir", [this] { Excluir(); })->setShortcut(Qt::Key_F9);
    // Shown disabled with the future tooltip until a module calls DefinirComando with
    // "actImportarFolha".
    AcaoFutura("actImportarFolha", "&Importar Folha");
    NovaAcao("actSair", "&Sair", [this] { Sair(); });

    NovaAcao("actMarcar", u("Marcar Participação"), [this] { Marcar(); });
    NovaAcao("actDesmarcar", u("Desmarcar Participação"), [this] { Desmarcar(); });
    NovaAcao("actRetirarFechamento", "&Retirar Fechamento", [this] { RetirarFechamento(); });
    NovaAcao("actLocalizar", "&Localizar", [this] { Localizar(); });

    AcaoFutura("actArquivosGerados", u("Arquivos &Gerados para Envio à QUELD"));
    AcaoFutura("actSaldoRescisorio", u("&Saldo Rescisório"));
    // This action is hidden as well as future. AtualizarComandos also forces it disabled on each
    // pass, so installing it would not enable it.
    AcaoFutura("actReenvioRejeitado", "Arquivo &Reenvio Rejeitado")->setVisible(false);

    // The report commands dereference ctx_.sessao when triggered, so a session must exist by then.
    NovaAcao("actRelEmpresa", "&Empresa", [this] { VisualizarEmpresas(this, *ctx_.sessao, mensagens_); });
    NovaAcao("actRelTrabalhador", "&Trabalhador",
             [this] { VisualizarTrabalhadores(this, *ctx_.sessao, mensagens_); });
    NovaAcao("actRelAlteracao", u("&Alteração Cadastral"),
             [this] { VisualizarAlteracaoCadastral(this, *ctx_.sessao, mensagens_); });
    NovaAcao("actIncFolha", "&Folha de Pagamento", [this] { MostrarInconsistencias(InconsistenciaFolha); });
    NovaAcao("actIncFechamento", "Fe&chamento", [this] { MostrarInconsistenciasFechamento(); });
    NovaAcao("actIncSaldo", u("&Arquivo de Saldo &Rescisório"),
             [this] { MostrarInconsistencias(InconsistenciaSaldo); });
    NovaAcao("actIncGuias", "Arquivo Guias &Processadas na QUELD",
             [this] { MostrarInconsistencias(InconsistenciaGuiasProcessadas); });
    NovaAcao("actOcorrenciaSaldo", u("&Ocorrência Arquivo Saldo Rescisório"),
             [this] { VisualizarOcorrenciasSaldo(this, *ctx_.sessao, mensagens_); });
    AcaoFutura("actOcorrenciaChave", u("Oco&rrência Chave Identificação"));
    AcaoFutura("actGuiasPorGuias", "Por &Guias");
    AcaoFutura("actGuiasPorProtocolo", "Por &Protocolo");

    AcaoFutura("actCargaGuias", "Guias &Processadas na QUELD");
    AcaoFutura("actCargaSaldo", u("&Valor para Fins Rescisórios"));
    AcaoFutura("actCargaOcorrencia", u("Ocorrência Chave Identificação"));
    AcaoFutura("actCargaIndices", u("&Índices do FGTS"));
    AcaoFutura("actGerarSolicitacao", u("Solicitação de Saldo &Rescisório"));
    AcaoFutura("actGerarReenvio", u("Solicitação de Reenvio de Guias &Processadas na QUELD"));
    AcaoFutura("actBackup", "&Fazer Backup");
    AcaoFutura("actRestaurar", "&Restaurar Backup");
    AcaoFutura("actRestaurarAntigo", u("Restaurar Backup versão 1.3.3"))->setVisible(false);

    NovaAcao("actAjuda", "&Ajuda", [this] { Ajuda(); })->setShortcut(Qt::Key_F1);
    NovaAcao("actSiteQueld", "Site da &QUELD", [this] { SiteQueld(); });
    NovaAcao("actSobre", "&Sobre ...", [this] { Sobre(); });

    // The context menu's own items: their rules differ from the "Editar" menu's.
    NovaAcao("ctxMarcar", u("Marcar Participação"), [this] { Marcar(); });
    NovaAcao("ctxDesmarcar", u("Desmarcar Participação"), [this] { Desmarcar(); });
    NovaAcao("ctxRetirar", "Retirar Fechamento", [this] { RetirarFechamento(); });
    NovaAcao("ctxSimulacao", u("Simulação"), [this] { SimulacaoContexto(); });
    NovaAcao("ctxLocalizar", "Localizar", [this] { Localizar(); });
    // The selection and its rule are checked again when the action fires. The key fields passed to
    // the viewer (inscription, PIS, category, admission) are only read from a record for which
    // EhVinculo is true.
    NovaAcao("ctxImprimirGuia", "Imprimir Guia Processada", [this] {
        const int i = IndiceSelecionado();
        // The index is tested first so that Registro is never called with -1.
        if (i < 0 || !habilitacao_.CtxImprimirGuia || !arvore_.Registro(i).EhVinculo())
            return;
        const TRecArvore& r = arvore_.Registro(i);
        VisualizarGuiaProcessada(this, *ctx_.sessao, mensagens_, r.TipoInscricao, r.Inscricao, r.Pis, r.Categoria,
                                 r.DataAdmissao);
    });
    // This action is placed only in the toolbar's report drop-down: CriarMenus passes
    // comGuiasRecolhimento as true for that menu alone.
    NovaAcao("actGuiasRecolhimento", "Arquivo Guias para R&ecolhimento",
             [this] { VisualizarGuiasRecolhimento(this, *ctx_.sessao, mensagens_); });

    // Node-related actions reuse the tree's own images so the menus match the tree. The others
    // take the style's standard icons, and Localizar prefers the theme's "edit-find" icon.
    QStyle* st = style();
    Acao("actNovoEmpresa")->setIcon(IconeArvore(imgEmpresa));
    Acao("actNovoTrabalhador")->setIcon(IconeArvore(imgVinculo));
    Acao("actAlterar")->setIcon(st->standardIcon(QStyle::SP_FileDialogDetailedView));
    Acao("actExcluir")->setIcon(st->standardIcon(QStyle::SP_TrashIcon));
    Acao("actImportarFolha")->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
    Acao("actLocalizar")->setIcon(QIcon::fromTheme("edit-find", st->standardIcon(QStyle::SP_FileDialogContentsView)));
    Acao("actAjuda")->setIcon(st->standardIcon(QStyle::SP_DialogHelpButton));
    Acao("actSair")->setIcon(st->standardIcon(QStyle::SP_DialogCloseButton));
    Acao("ctxMarcar")->setIcon(IconeArvore(imgVinculoMarcado));
    Acao("actMarcar")->setIcon(IconeArvore(imgVinculoMarcado));
    Acao("ctxRetirar")->setIcon(IconeArvore(imgVinculoFechado));
    Acao("actRetirarFechamento")->setIcon(IconeArvore(imgVinculoFechado));
}

// Builds the menu bar from the actions of CriarAcoes. One QAction can sit in several menus and the
// toolbar, so enabling or hiding it in AtualizarComandos changes every place at once.
void TfrmPrincipal::CriarMenus()
{
    const auto u = [](const char* t) { return QString::fromUtf8(t); };
    // Each top-level menu shows tooltips, so a disabled future action can explain why it is off.
    // The menus are also kept in menusTopo_.
    auto menu = [this](const QString& titulo, const char* nome) {
        QMenu* m = menuBar()->addMenu(titulo);
        m->setObjectName(nome);
        m->setToolTipsVisible(true);
        menusTopo_.push_back(m);
        return m;
    };
    QMenu* arquivo = menu("&Arquivo", "mnuArquivo");
    QMenu* novo = arquivo->addMenu("&Novo");
    // AtualizarComandos finds this submenu by this object name to enable or disable it as a whole.
    novo->setObjectName("mnuNovo");
    novo->addAction(Acao("actNovoEmpresa"));
    novo->addAction(Acao("actNovoTrabalhador"));
    arquivo->addAction(Acao("actAlterar"));
    arquivo->addAction(Acao("actExcluir"));
    arquivo->addSeparator();
    arquivo->addAction(Acao("actImportarFolha"));
    arquivo->addSeparator();
    arquivo->addAction(Acao("actSair"));

    QMenu* editar = menu("&Editar", "mnuEditar");
    editar->addAction(Acao("actMarcar"));
    editar->addAction(Acao("actDesmarcar"));
    editar->addAction(Acao("actRetirarFechamento"));
    editar->addSeparator();
    editar->addAction(Acao("actLocalizar"));

    QMenu* exibir = menu("E&xibir", "mnuExibir");
    exibir->addAction(Acao("actArquivosGerados"));
    exibir->addAction(Acao("actSaldoRescisorio"));
    exibir->addAction(Acao("actReenvioRejeitado"));

    // Fills a menu with the report items. It is used for both the menu bar and the toolbar
    // drop-down, so the same actions appear in both, and only the drop-down gets the
    // "Recolhimento" item.
    auto relatorios = [this, u](QMenu* m, bool comGuiasRecolhimento) {
        m->setToolTipsVisible(true);
        QMenu* cad = m->addMenu("&Cadastro");
        cad->setToolTipsVisible(true);
        cad->addAction(Acao("actRelEmpresa"));
        cad->addAction(Acao("actRelTrabalhador"));
        cad->addAction(Acao("actRelAlteracao"));
        QMenu* inc = m->addMenu(u("&Inconsistência"));
        inc->setToolTipsVisible(true);
        inc->addAction(Acao("actIncFolha"));
        inc->addAction(Acao("actIncFechamento"));
        inc->addAction(Acao("actIncSaldo"));
        inc->addAction(Acao("actIncGuias"));
        m->addAction(Acao("actOcorrenciaSaldo"));
        m->addAction(Acao("actOcorrenciaChave"));
        QMenu* guias = m->addMenu("&Guias");
        guias->setToolTipsVisible(true);
        guias->addAction(Acao("actGuiasPorGuias"));
        guias->addAction(Acao("actGuiasPorProtocolo"));
        if (comGuiasRecolhimento)
            m->addAction(Acao("actGuiasRecolhimento"));
    };
    relatorios(menu(u("&Relatórios"), "mnuRelatorios"), false);

    QMenu* ferramentas = menu("&Ferramentas", "mnuFerramentas");
    QMenu* carga = ferramentas->addMenu("&Carga");
    carga->setToolTipsVisible(true);
    carga->addAction(Acao("actCargaGuias"));
    carga->addAction(Acao("actCargaSaldo"));
    carga->addAction(Acao("actCargaOcorrencia"));
    carga->addAction(Acao("actCargaIndices"));
    QMenu* gerar = ferramentas->addMenu("&Gerar");
    gerar->setToolTipsVisible(true);
    gerar->addAction(Acao("actGerarSolicitacao"));
    gerar->addAction(Acao("actGerarReenvio"));
    ferramentas->addSeparator();
    ferramentas->addAction(Acao("actBackup"));
    ferramentas->addAction(Acao("actRestaurar"));
    ferramentas->addAction(Acao("actRestaurarAntigo"));

    QMenu* ajuda = menu("A&juda", "mnuAjuda");
    ajuda->addAction(Acao("actAjuda"));
    ajuda->addAction(Acao("actSiteQueld"));
    ajuda->addSeparator();
    ajuda->addAction(Acao("actSobre"));

    // The toolbar's report button drops down the same items.
    auto* menuRelatorios = new QMenu(this);
    menuRelatorios->setObjectName("mnuBarraRelatorios");
    relatorios(menuRelatorios, true);
    // This action has no command of its own; its menu does the work. Because it was made by
    // NovaAcao it sits in acoes_, so the generic loop of AtualizarComandos enables it.
    auto* relatorioBarra = NovaAcao("actBarraRelatorios", u("Relatórios"));
    relatorioBarra->setMenu(menuRelatorios);
    relatorioBarra->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
}

// Uses actions from both CriarAcoes and CriarMenus (actBarraRelatorios), so it runs after them.
void TfrmPrincipal::CriarBarra()
{
    barra_ = addToolBar("Principal");
    barra_->setObjectName("tlbPrincipal");
    barra_->setMovable(false);
    barra_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    barra_->setIconSize(QSize(24, 24));

    // "Novo" is a plain tool button with its own menu rather than an action. AtualizarComandos
    // therefore enables it through btnNovo_.
    auto* menuNovo = new QMenu(this);
    menuNovo->addAction(Acao("actNovoEmpresa"));
    menuNovo->addAction(Acao("actNovoTrabalhador"));
    btnNovo_ = new QToolButton(barra_);
    btnNovo_->setObjectName("btnNovo");
    btnNovo_->setText("Novo");
    btnNovo_->setToolTip("Novo");
    btnNovo_->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    btnNovo_->setMenu(menuNovo);
    btnNovo_->setPopupMode(QToolButton::InstantPopup);
    btnNovo_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    barra_->addWidget(btnNovo_);

    // Adds an existing action to the toolbar and gives its generated button a short label and the
    // object name "tb" plus the action name. Actions that carry a menu open it on the first click.
    auto botao = [this](const char* acao, const QString& texto) {
        QAction* a = Acao(acao);
        barra_->addAction(a);
        // The toolbar may not have made a QToolButton for the action, so the cast is checked
        // before use.
        if (auto* b = qobject_cast<QToolButton*>(barra_->widgetForAction(a))) {
            b->setText(texto);
            b->setObjectName(QString("tb") + acao);
            if (a->menu())
                b->setPopupMode(QToolButton::InstantPopup);
        }
    };
    botao("actAlterar", "Alterar");
    botao("actExcluir", "Excluir");
    barra_->addSeparator();
    botao("actImportarFolha", "Importar Folha");
    botao("actBarraRelatorios", QString::fromUtf8("Relatórios"));
    barra_->addSeparator();
    botao("actLocalizar", "Localizar");
    barra_->addSeparator();
    botao("actAjuda", "Ajuda");
    barra_->addSeparator();
    botao("actSair", "Sair");
}

// Recomputes habilitacao_ from the current selection and applies it. The order matters: the
// generic loop first enables every installed action, then usar narrows the actions that have a
// selection rule, and any action not named after the loop keeps the loop's state.
void TfrmPrincipal::AtualizarComandos()
{
    habilitacao_ = RegrasComandos(Selecao());
    const THabilitacao& h = habilitacao_;
    // livre is false while TravarNavegacao has the navigation locked, and then every action is
    // disabled, including Ajuda and Sair.
    const bool livre = !travado_;
    // Commands without a rule of the selection: installed ones are enabled unless a record is
    // being typed.
    for (const auto& [nome, a] : acoes_)
        a->setEnabled(livre && !a->property(kFutura).toBool());
    // An action is enabled only when the navigation is free, the rule allows it, and its module is
    // installed. A future action stays off even where the rule would allow it.
    auto usar = [&](const char* nome, bool permitido) {
        QAction* a = Acao(nome);
        a->setEnabled(livre && permitido && !a->property(kFutura).toBool());
    };
    usar("actNovoEmpresa", h.NovoEmpresa);
    usar("actNovoTrabalhador", h.NovoTrabalhador);
    usar("actAlterar", h.Alterar);
    usar("actExcluir", h.Excluir);
    btnNovo_->setEnabled(h.Novo);
    if (QMenu* novo = menuBar()->findChild<QMenu*>("mnuNovo"))
        novo->setEnabled(h.Novo);
    // When the rule says participation does not apply, these three are hidden rather than just
    // disabled. Visibility is set here and enabling just below.
    for (const char* nome : {"actMarcar", "actDesmarcar", "actRetirarFechamento"})
        Acao(nome)->setVisible(h.ParticipacaoVisivel);
    usar("actMarcar", h.Marcar);
    usar("actDesmarcar", h.Desmarcar);
    usar("actRetirarFechamento", h.RetirarFechamento);
    usar("actLocalizar", h.Localizar);
    usar("ctxMarcar", h.CtxMarcar);
    usar("ctxDesmarcar", h.CtxDesmarcar);
    usar("ctxRetirar", h.CtxRetirar);
    usar("ctxSimulacao", h.CtxSimulacao);
    usar("ctxLocalizar", h.CtxLocalizar);
    usar("ctxImprimirGuia", h.CtxImprimirGuia);
    // Forced off after the loop, so these two hidden actions stay disabled even after
    // DefinirComando clears their future flag.
    Acao("actReenvioRejeitado")->setEnabled(false);
    Acao("actRestaurarAntigo")->setEnabled(false);

    // The entity frames' own buttons follow the same rules while they are only browsing.
    const bool cadastro = abas_->currentIndex() == 0;
    // A frame that is being edited keeps its own button states; overwriting them here would change
    // the edit's buttons.
    if (!frmEmpresas_->Editando()) {
        frmEmpresas_->btnAlterar()->setEnabled(cadastro && h.FrameAlterar);
        frmEmpresas_->btnExcluir()->setEnabled(cadastro && h.Excluir);
    }
    if (!frmResponsavel_->Editando()) {
        frmResponsavel_->btnAlterar()->setEnabled(cadastro && h.FrameAlterar);
        frmResponsavel_->btnExcluir()->setEnabled(false);
    }
    if (!frmFuncionarios_->Editando()) {
        // A PIS of 0 means no worker is loaded in the frame, and Alterar and Excluir need a loaded
        // one.
        const bool carregado = frmFuncionarios_->Trabalhador().Vinculo().Pis != 0;
        frmFuncionarios_->btnAlterar()->setEnabled(cadastro && carregado && h.FrameAlterar);
        frmFuncionarios_->btnExcluir()->setEnabled(cadastro && carregado && h.Excluir);
    }
    // This button is set outside the Editando guard: it is turned off during an edit and on when a
    // worker is loaded.
    frmFuncionarios_->btnOcorrenciaSaldo()->setEnabled(!frmFuncionarios_->Editando() &&
                                                        frmFuncionarios_->Trabalhador().Vinculo().Pis != 0);
}

// Refreshes the rules first so the menu matches the current selection, then replaces the previous
// menu with one built for habilitacao_.Menu. The menu belongs to the window and stays valid until
// the next call. For Nenhum it is empty.
QMenu* TfrmPrincipal::MontarMenuContexto()
{
    AtualizarComandos();
    // Only one context menu exists at a time. A pointer returned by an earlier call is dangling
    // after this.
    delete menuContexto_;
    menuContexto_ = new QMenu(this);
    menuContexto_->setObjectName("mnuContexto");
    menuContexto_->setToolTipsVisible(true);
    QMenu* m = menuContexto_;
    switch (habilitacao_.Menu) {
    case MenuContexto::CadastroRaiz:
    case MenuContexto::CadastroEmpresa: {
        QMenu* novo = m->addMenu("Novo");
        // On the root the submenu offers only a new employer; on an employer it offers only a new
        // worker under it.
        novo->addAction(Acao(habilitacao_.Menu == MenuContexto::CadastroRaiz ? "actNovoEmpresa" : "actNovoTrabalhador"));
        m->addAction(Acao("actAlterar"));
        m->addAction(Acao("actExcluir"));
        m->addAction(Acao("actLocalizar"));
        break;
    }
    case MenuContexto::CadastroVinculo:
        // A plain disabled item created in the menu itself rather than an action, so it takes no
        // part in the rules.
        m->addAction("Novo")->setEnabled(false);
        m->addAction(Acao("actAlterar"));
        m->addAction(Acao("actExcluir"));
        m->addAction(Acao("ctxImprimirGuia"));
        m->addAction(Acao("actLocalizar"));
        break;
    case MenuContexto::Participacao:
        m->addAction(Acao("ctxMarcar"));
        m->addAction(Acao("ctxDesmarcar"));
        m->addAction(Acao("ctxRetirar"));
        m->addAction(Acao("ctxSimulacao"));
        m->addAction(Acao("ctxLocalizar"));
        break;
    // Remocao offers the same items as Participacao except Marcar.
    case MenuContexto::Remocao:
        m->addAction(Acao("ctxDesmarcar"));
        m->addAction(Acao("ctxRetirar"));
        m->addAction(Acao("ctxSimulacao"));
        m->addAction(Acao("ctxLocalizar"));
        break;
    case MenuContexto::Nenhum: break;
    }
    return m;
}

void TfrmPrincipal::MenuContextoPedido(const QPoint& pos)
{
    // Right-clicks are ignored while a command's window holds the navigation lock.
    if (travado_)
        return;
    // A right-click selects the node under it first.
    const QModelIndex i = tree_->indexAt(pos);
    // Moving the current index first makes the menu describe the clicked node. A click on empty
    // space keeps the node that was selected.
    if (i.isValid() && i != tree_->currentIndex())
        tree_->setCurrentIndex(i);
    QMenu* m = MontarMenuContexto();
    // When the menu is empty (Nenhum), nothing pops up.
    if (!m->isEmpty())
        m->popup(tree_->viewport()->mapToGlobal(pos));
}

// --- commands ---------------------------------------------------------------------------------------

void TfrmPrincipal::NovaEmpresa()
{
    // The rule is checked again when the command runs, because a shortcut can trigger the action
    // directly.
    if (!habilitacao_.NovoEmpresa)
        return;
    MostrarFrame(frmEmpresas_);
    frmEmpresas_->NovaEmpresa();
}

void TfrmPrincipal::NovoTrabalhador()
{
    // The new worker goes under the selected node's inscription type and number, which is why a
    // selection is required.
    const int indice = IndiceSelecionado();
    if (!habilitacao_.NovoTrabalhador || indice < 0)
        return;
    const TRecArvore& r = arvore_.Registro(indice);
    MostrarFrame(frmFuncionarios_);
    frmFuncionarios_->NovoTrabalhador(r.TipoInscricao, r.Inscricao);
}

void TfrmPrincipal::Alterar()
{
    if (!habilitacao_.Alterar)
        return;
    // Clicking the frame's own Alterar button sends the edit through the frame's path. Nothing
    // happens if the shown frame is not a TFramePadrao or its button is disabled.
    TFramePadrao* f = qobject_cast<TFramePadrao*>(FrameAtual());
    if (f && f->btnAlterar()->isEnabled())
        f->btnAlterar()->click();
}

void TfrmPrincipal::Excluir()
{
    if (!habilitacao_.Excluir)
        return;
    // Dispatches by the frame on screen. Any other frame, the responsible's included, ignores the
    // command.
    if (FrameAtual() == frmEmpresas_)
        frmEmpresas_->Excluir();
    else if (FrameAtual() == frmFuncionarios_)
        frmFuncionarios_->Excluir();
    else if (FrameAtual() == frmComplementares_)
        frmComplementares_->Excluir();
}

void TfrmPrincipal::ComandoParticipacao(const std::function<void(int)>& comando)
{
    const int indice = IndiceSelecionado();
    if (indice < 0 || travado_)
        return;
    // The node number is read before the command because the command may rebuild the tree. The
    // record index may then point elsewhere, while the node number is looked up again with
    // ExisteNo.
    const int no = arvore_.Registro(indice).No;
    // Whatever the command did, even when it failed, the node is looked up again and shown.
    auto mostrar = [this, no] {
        // If the command removed the node, MostrarNo shows whatever is now current.
        if (arvore_.ExisteNo(no))
            SelecionarNo(no);
        else
            MostrarNo();
    };
    try {
        comando(indice);
    } catch (...) {
        // On failure the node is still shown again. A std::exception thrown while showing it is
        // dropped so that the command's own error is the one rethrown.
        try {
            mostrar();
        } catch (const std::exception&) {
            // The command's own failure is the one reported.
        }
        throw;
    }
    mostrar();
}

void TfrmPrincipal::Marcar()
{
    ComandoParticipacao([this](int i) { participacao_->Marcar(i); });
}

void TfrmPrincipal::Desmarcar()
{
    ComandoParticipacao([this](int i) { participacao_->Desmarcar(i); });
}

void TfrmPrincipal::RetirarFechamento()
{
    ComandoParticipacao([this](int i) { participacao_->RetirarFechamento(i); });
}

void TfrmPrincipal::Localizar()
{
    if (travado_)
        return;
    TfrmLocalizar janela(*ctx_.sessao, mensagens_, this);
    {
        TravaModal trava([this](bool t) { TravarNavegacao(t); });
        janela.exec();
    }
    if (janela.TemResultado())
        SelecionarLocalizado(janela.Resultado());
}

bool TfrmPrincipal::SelecionarLocalizado(const TChaveLocalizada& k)
{
    // A link is searched at the NoVinculo level by its full key; otherwise the employer is
    // searched by inscription. Both return -1 when the key is not in the tree.
    const int indice = k.Vinculo ? arvore_.LocalizarVinculo(k.TipoInscricao, k.Categoria, NoVinculo, k.DataAdmissao,
                                                           k.Pis, k.Inscricao)
                                 : arvore_.LocalizarEmpresa(k.TipoInscricao, k.Inscricao);
    if (indice < 0) {
        // The status-bar message disappears after 8000 ms (8 seconds).
        statusBar()->showMessage(QString::fromUtf8("O item localizado não está na árvore."), 8000);
        return false;
    }
    SelecionarRegistro(indice);
    // Expands the found node so that its children are visible.
    tree_->expand(tree_->currentIndex());
    return true;
}

void TfrmPrincipal::MostrarInconsistencias(int numeroArquivo)
{
    // numeroArquivo picks the listing (see the header's list), and DataEdital is passed on to the
    // viewer.
    VisualizarInconsistencias(this, *ctx_.sessao, mensagens_, numeroArquivo, ctx_.DataEdital);
}

void TfrmPrincipal::MostrarInconsistenciasFechamento() { MostrarInconsistencias(InconsistenciaFechamento); }

void TfrmPrincipal::Ajuda()
{
    TravaModal trava([this](bool t) { TravarNavegacao(t); });
    QMessageBox::information(
        this, "Ajuda",
        QString::fromUtf8("<b>DRAV Eletrônica</b><br><br>"
                          "Na aba <b>Cadastro</b> ficam o responsável, as empresas e os trabalhadores: "
                          "selecione um item da árvore para consultá-lo, use <b>Alterar</b> (F8) para editá-lo e "
                          "<b>Excluir</b> (F9) para removê-lo.<br><br>"
                          "Na aba <b>Movimento</b> abre-se o recolhimento com a data de pagamento e marcam-se os "
                          "trabalhadores que participam dele (menu Editar ou botão direito sobre a árvore).<br><br>"
                          "Use <b>Localizar</b> para encontrar uma empresa ou um trabalhador."));
}

void TfrmPrincipal::SiteQueld() { QDesktopServices::openUrl(QUrl(QString::fromUtf8(kSiteQueld))); }

void TfrmPrincipal::Sobre()
{
    // The dialog is built before the lock, and the lock ends after exec returns, when the scope
    // closes.
    TfrmSobre sobre(*ctx_.sessao, ctx_.DataEdital, this);
    TravaModal trava([this](bool t) { TravarNavegacao(t); });
    sobre.exec();
}

void TfrmPrincipal::Sair()
{
    // Deletes the files of the TEMP folder under ctx_.pasta. The error_code form of is_directory
    // returns false instead of throwing when the check fails.
    const std::filesystem::path temp = ctx_.pasta / "TEMP";
    std::error_code ec;
    if (std::filesystem::is_directory(temp, ec))
        ApagarArquivos(temp);
    // A std::exception from disconnecting is ignored so that the window still closes.
    try {
        if (ctx_.sessao)
            ctx_.sessao->Desconectar();
    } catch (const std::exception&) {
        // Leaving goes on whatever the session says.
    }
    close();
}

// Runs the closing with the navigation locked. It uses the scripted envelope chooser when one was
// set and otherwise a save dialog. After the lock ends, the movement frame is shown again and the
// rules are recomputed, so both reflect what the closing changed.
void TfrmPrincipal::Fechamento()
{
    if (travado_)
        return;
    {
        TravaModal trava([this](bool t) { TravarNavegacao(t); });
        ExecutarFechamento(this, arvore_, *participacao_, mensagens_, ctx_.pasta,
                           escolherEnvelope_ ? escolherEnvelope_ : DialogoSalvarEnvelope(this));
    }
    frmAbreMovimento_->Mostrar();
    AtualizarComandos();
}

// Runs the same sequence as Fechamento, but for a simulation of every marked link, and without an
// envelope.
void TfrmPrincipal::Simulacao()
{
    if (travado_)
        return;
    {
        TravaModal trava([this](bool t) { TravarNavegacao(t); });
        ExecutarSimulacao(this, arvore_, *participacao_, mensagens_, SimularTodos);
    }
    frmAbreMovimento_->Mostrar();
    AtualizarComandos();
}

// The scope follows the node's depth: depth 0 (root) simulates everything, depth 1 one employer,
// and deeper nodes one link. For example, a worker under an employer has depth 2, which gives
// SimularVinculo for record i. Running through ComandoParticipacao selects the node again
// afterwards.
void TfrmPrincipal::SimulacaoContexto()
{
    if (!habilitacao_.CtxSimulacao)
        return;
    ComandoParticipacao([this](int i) {
        const int nivel = arvore_.Nivel(i);
        const int escopo = nivel == 0 ? SimularTodos : nivel == 1 ? SimularEmpresa : SimularVinculo;
        // The lock lives inside the lambda, so it is released before ComandoParticipacao shows the
        // node again.
        TravaModal trava([this](bool t) { TravarNavegacao(t); });
        ExecutarSimulacao(this, arvore_, *participacao_, mensagens_, escopo, i);
    });
}

} // namespace drav
