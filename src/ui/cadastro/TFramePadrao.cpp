/*
 * Implements the shared behaviour of the entry frames: a program-wide editing mode, a title, a
 * body for the subclass's fields, and a button bar that swaps Alterar/Excluir for Salvar/Cancelar.
 * EntrarEdicao is the single place that flips the buttons, enables the body and resets the changed
 * flag; the click slots set the global mode first and then call it. Subclasses save through
 * SalvarConfirmando, which validates, asks, calls the given writer and only then leaves editing.
 * The Cancelar button and Esc ask ConfirmarDescarte before btnCancelarClick runs.
 */
#include "ui/cadastro/TFramePadrao.h"

#include "core/Mensagens.h"
#include "ui/comum/Protecao.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace drav {

namespace {
// Starts in browsing and is shared by every frame, so a mode set by one frame decides what the
// next btnAlterarClick of any frame does.
int g_modoEdicao = meConsulta;
} // namespace

int ModoEdicao() { return g_modoEdicao; }
// Stores any int unchecked; the shown code only compares it against the three enum values.
void DefinirModoEdicao(int modo) { g_modoEdicao = modo; }

TFramePadrao::TFramePadrao(const QString& titulo, TMensagens& mensagens, QWidget* parent)
    : QFrame(parent), mensagens_(mensagens)
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    titulo_ = new QLabel(titulo, this);
    titulo_->setObjectName("lblTitulo");
    titulo_->setAlignment(Qt::AlignCenter);
    titulo_->setStyleSheet("QLabel { font-weight: bold; padding: 4px; border: 1px solid #9fb7d0; "
                           "background: #eef4fa; }");
    raiz->addWidget(titulo_);

    corpo_ = new QWidget(this);
    corpo_->setObjectName("pnlCampos");
    // Stretch factor 1 gives the body all spare height, so the title and the button bar keep their
    // natural size.
    raiz->addWidget(corpo_, 1);

    painelBotoes_ = new QWidget(this);
    painelBotoes_->setObjectName("pnlBotoes");
    auto* botoes = new QHBoxLayout(painelBotoes_);
    botoes->setContentsMargins(0, 0, 0, 0);
    botoes->addStretch(1);
    btnAlterar_ = new QPushButton("Al&terar", painelBotoes_);
    btnExcluir_ = new QPushButton("Excl&uir", painelBotoes_);
    btnSalvar_ = new QPushButton("&Salvar", painelBotoes_);
    btnCancelar_ = new QPushButton("&Cancelar", painelBotoes_);
    btnAlterar_->setObjectName("btnAlterar");
    btnExcluir_->setObjectName("btnExcluir");
    btnSalvar_->setObjectName("btnSalvar");
    btnCancelar_->setObjectName("btnCancelar");
    for (auto* b : {btnAlterar_, btnExcluir_, btnSalvar_, btnCancelar_})
        botoes->addWidget(b);
    // Only the browsing pair starts visible, matching EntrarEdicao(false) without emitting
    // edicaoAlterada during construction.
    btnSalvar_->setVisible(false);
    btnSalvar_->setEnabled(false);
    btnCancelar_->setVisible(false);
    btnCancelar_->setEnabled(false);
    raiz->addWidget(painelBotoes_);

    VigiarEscDeListas();
    // WidgetWithChildrenShortcut makes Esc fire only while the focus is inside this frame, so
    // several frames in one window do not compete for it.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        // Esc in an open list closes the list, never the record being typed.
        if (FecharPopupAberto())
            return;
        // While browsing the Cancelar button is hidden and disabled, so Esc does nothing; click()
        // goes through the clicked handler below, so Esc also asks ConfirmarDescarte.
        if (btnCancelar_->isVisible() && btnCancelar_->isEnabled())
            btnCancelar_->click();
    });
    // The discard question sits in this handler, not in btnCancelarClick, so code that calls
    // btnCancelarClick directly skips it.
    connect(btnCancelar_, &QPushButton::clicked, this, [this] {
        if (ConfirmarDescarte())
            btnCancelarClick();
    });
    connect(btnAlterar_, &QPushButton::clicked, this, &TFramePadrao::btnAlterarClick);
    connect(btnExcluir_, &QPushButton::clicked, this, &TFramePadrao::btnExcluirClick);
    connect(btnSalvar_, &QPushButton::clicked, this, &TFramePadrao::btnSalvarClick);
    // The fields stay locked until EntrarEdicao(true).
    corpo_->setEnabled(false);
}

void TFramePadrao::LimparCampos()
{
    // findChildren searches recursively, so edits nested in inner widgets are emptied too.
    for (auto* e : corpo_->findChildren<QLineEdit*>()) {
        // The line edit inside an editable combo is emptied with its combo below.
        if (!qobject_cast<QComboBox*>(e->parentWidget()))
            e->clear();
    }
    for (auto* c : corpo_->findChildren<QComboBox*>()) {
        // Index -1 leaves no item selected; an editable combo's typed text is emptied explicitly
        // as well.
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->setEditText(QString());
    }
}

void TFramePadrao::EntrarEdicao(bool editando)
{
    // alterado_ is reset on entering and on leaving, so Alterado reports only changes made since
    // this call.
    editando_ = editando;
    alterado_ = false;
    // The change watchers are hooked on the first edit, not in the constructor, so fields a
    // subclass creates after the base constructor are covered, and the flag keeps later edits from
    // adding duplicate connections.
    if (editando && !camposLigados_) {
        AoAlterarCampos(corpo_, this, [this] { MarcarAlterado(); });
        camposLigados_ = true;
    }
    btnAlterar_->setVisible(!editando);
    btnAlterar_->setEnabled(!editando);
    btnExcluir_->setVisible(!editando);
    btnExcluir_->setEnabled(!editando);
    btnSalvar_->setVisible(editando);
    btnSalvar_->setEnabled(editando);
    btnCancelar_->setVisible(editando);
    btnCancelar_->setEnabled(editando);
    corpo_->setEnabled(editando);
    emit edicaoAlterada(editando);
}

void TFramePadrao::OcultarBotoes(bool ocultar) { painelBotoes_->setVisible(!ocultar); }

void TFramePadrao::btnAlterarClick()
{
    // When a subclass has already set inclusion mode, Alterar starts from empty fields and keeps
    // that mode; otherwise it switches to changing the shown record.
    if (ModoEdicao() == meInclusao)
        LimparCampos();
    else
        DefinirModoEdicao(meAlteracao);
    EntrarEdicao(true);
}

void TFramePadrao::btnSalvarClick()
{
    // The base save only leaves editing; subclass overrides do the writing through
    // SalvarConfirmando, which ends here.
    DefinirModoEdicao(meConsulta);
    EntrarEdicao(false);
}

void TFramePadrao::SalvarConfirmando(const std::string& prefixo, const std::function<bool()>& gravar)
{
    if (!Validar())
        return;
    // Yes is the default button; any other answer returns with the frame still editing.
    if (mensagens_.Mensagem(prefixo + "0035", mtConfirmation, Botoes::SimNao, mbYes) != mrYes)
        return;
    // Read before gravar because a successful write may reset the global mode
    // (TfrmEmpresas::Gravar reloads through CarregarEmpresa, which sets browsing); reading it
    // afterwards would report an insert (0) as a change (1).
    const int modo = ModoEdicao();
    if (!gravar())
        return;
    mensagens_.AvisarOperacao(prefixo, modo == meInclusao ? 0 : 1);
    // The qualified call runs the base version directly; calling the subclass override would enter
    // SalvarConfirmando again.
    TFramePadrao::btnSalvarClick();
}

bool TFramePadrao::ConfirmarDescarte()
{
    // A record that is unchanged or not being edited passes without a question.
    return !Alterado() || PerguntarDescarte(mensagens_.Apresentador());
}

void TFramePadrao::btnCancelarClick()
{
    // The mode is reset before cancelado is emitted, so receivers already see browsing.
    DefinirModoEdicao(meConsulta);
    EntrarEdicao(false);
    emit cancelado();
}

void TFramePadrao::MostrarFalha(const std::string& prefixo, const std::string& codigo, QWidget* campo)
{
    mensagens_.Mensagem(prefixo + codigo, mtWarning, Botoes::OK, mbOK);
    // A disabled field cannot take focus, for example an employer's key locked while it is being
    // changed.
    if (campo && campo->isEnabled())
        campo->setFocus(Qt::OtherFocusReason);
}

} // namespace drav
