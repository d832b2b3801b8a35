/*
 * Moves the focus on by itself when a keystroke fills a field, and gives windows a reading-order
 * Tab sequence and digit-only fields. AvancarFoco decides with TeclaCompletaControle. After the
 * key has been delivered, it calls FocarProximo and records the new control in g_avancado. One
 * application-wide filter swallows a plain Tab pressed on that control next; a focus change or any
 * other key on it clears the record. TAvancoFoco and TFiltroTeclaNumerica are event filters that
 * pass key presses to AvancarFoco and FiltrarTeclaNumerica.
 */
#include "ui/comum/Teclado.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <vector>

namespace drav {

namespace {

bool Backspace(const QKeyEvent& t) { return t.key() == Qt::Key_Backspace; }

bool Tab(const QKeyEvent& t) { return t.key() == Qt::Key_Tab || t.key() == Qt::Key_Backtab; }

// A key that types a character into the control (not a shortcut, not a navigation key).
bool Digitavel(const QKeyEvent& t)
{
    // Shift is allowed, so capital letters and shifted symbols still count as typed.
    if (t.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString s = t.text();
    return !s.isEmpty() && s.at(0).isPrint();
}

// The control the last full field sent the focus to, until the next key or focus change. A Tab
// typed right then is the user's habit of leaving the full field by hand: it is already left.
QPointer<QWidget> g_avancado;

class TTabAposAvanco : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        if (evento->type() != QEvent::KeyPress || !g_avancado)
            return false;
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        // Key presses to other objects leave the record in place; the first key that reaches the
        // advanced-to control clears it, whatever key it is.
        if (alvo != g_avancado.data())
            return false;
        g_avancado.clear();
        // Only a Tab with no modifier (keypad aside) is eaten; Shift+Tab and every other key go
        // on.
        return tecla->key() == Qt::Key_Tab && !(tecla->modifiers() & ~Qt::KeypadModifier);
    }
};

void LembrarAvanco(QWidget* destino)
{
    static TTabAposAvanco* filtro = nullptr;
    if (!filtro) {
        filtro = new TTabAposAvanco(qApp);
        qApp->installEventFilter(filtro);
        // Focus leaving the advanced-to control, by mouse or program, ends the window in which a
        // Tab is swallowed.
        QObject::connect(qApp, &QApplication::focusChanged, filtro, [](QWidget*, QWidget* agora) {
            if (agora != g_avancado.data())
                g_avancado.clear();
        });
    }
    g_avancado = destino;
}

} // namespace

bool TeclaCompletaControle(QWidget* controle, const QKeyEvent& tecla)
{
    if (!controle || Backspace(tecla) || !Digitavel(tecla))
        return false;
    if (auto* combo = qobject_cast<QComboBox*>(controle))
        return combo->currentIndex() >= 0;
    auto* edit = qobject_cast<QLineEdit*>(controle);
    if (!edit)
        return false;
    // The key being handled is not in the text yet, so complete means this key brings the length
    // to the limit.
    const QString tipo = edit->property(kTipoCampo).toString();
    int maximo = edit->maxLength();
    const int tamanho = static_cast<int>(edit->text().trimmed().size());
    // With maxLength 15, 12 characters already typed make this key the completing one.
    if (tipo == QLatin1String("moeda"))
        return tamanho == maximo - 3;
    // 32767 is the QLineEdit default, meaning no maximum was set; a date then completes on its
    // 10th character, with 9 already typed.
    if (tipo == QLatin1String("data") && maximo == 32767)
        maximo = 10;
    return tamanho == maximo - 1;
}

void FocarProximo(QWidget* atual)
{
    if (!atual)
        return;
    QWidget* janela = atual->window();
    for (QWidget* w = atual->nextInFocusChain(); w && w != atual; w = w->nextInFocusChain()) {
        // Skips other windows' controls, hidden or disabled ones, those Tab does not reach and
        // those with a focus proxy; when the chain returns to the start, the focus stays put.
        if (w->window() == janela && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void AvancarFoco(QWidget* controle, const QKeyEvent& tecla)
{
    if (!TeclaCompletaControle(controle, tecla))
        return;
    // Queued: the key event is still on its way to the control.
    QPointer<QWidget> alvo(controle);
    QMetaObject::invokeMethod(
        controle,
        [alvo] {
            // By the time this runs the control may be gone or the user may have clicked
            // elsewhere; then nothing moves.
            if (alvo && alvo->hasFocus()) {
                FocarProximo(alvo);
                if (QApplication::focusWidget() != alvo.data())
                    LembrarAvanco(QApplication::focusWidget());
            }
        },
        Qt::QueuedConnection);
}

namespace {

// The fields of a grid in reading order; a box inside the grid brings its own fields in its place.
std::vector<QWidget*> CamposEmOrdem(QGridLayout* grade)
{
    struct Posicao {
        int linha, coluna;
        std::vector<QWidget*> campos;
    };
    std::vector<Posicao> posicoes;
    for (int i = 0; i < grade->count(); ++i) {
        QWidget* w = grade->itemAt(i)->widget();
        if (!w)
            continue;
        Posicao p{0, 0, {}};
        int linhas = 0, colunas = 0;
        // Only the cell's top-left position is used, so a spanning widget sorts by where it
        // starts.
        grade->getItemPosition(i, &p.linha, &p.coluna, &linhas, &colunas);
        if (w->focusPolicy() & Qt::TabFocus)
            p.campos.push_back(w);
        else if (auto* interna = qobject_cast<QGridLayout*>(w->layout()))
            p.campos = CamposEmOrdem(interna);
        if (!p.campos.empty())
            posicoes.push_back(std::move(p));
    }
    // Stable, so widgets at the same position keep their layout order.
    std::stable_sort(posicoes.begin(), posicoes.end(), [](const Posicao& a, const Posicao& b) {
        return a.linha != b.linha ? a.linha < b.linha : a.coluna < b.coluna;
    });
    std::vector<QWidget*> r;
    for (const Posicao& p : posicoes)
        r.insert(r.end(), p.campos.begin(), p.campos.end());
    return r;
}

} // namespace

void TabulacaoPorGrade(QGridLayout* grade)
{
    const std::vector<QWidget*> campos = CamposEmOrdem(grade);
    for (std::size_t i = 1; i < campos.size(); ++i)
        QWidget::setTabOrder(campos[i - 1], campos[i]);
}

void AvancarFoco(const QKeyEvent& tecla) { AvancarFoco(QApplication::focusWidget(), tecla); }

TAvancoFoco* TAvancoFoco::Instalar(QWidget* raiz)
{
    auto* filtro = new TAvancoFoco(raiz);
    for (QLineEdit* e : raiz->findChildren<QLineEdit*>()) {
        // The line edit inside an editable combo box belongs to the combo.
        if (!qobject_cast<QComboBox*>(e->parentWidget()))
            e->installEventFilter(filtro);
    }
    for (QComboBox* c : raiz->findChildren<QComboBox*>())
        c->installEventFilter(filtro);
    return filtro;
}

bool TAvancoFoco::eventFilter(QObject* alvo, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress)
        AvancarFoco(qobject_cast<QWidget*>(alvo), *static_cast<QKeyEvent*>(evento));
    // Never consumes the key: it still reaches the control, and the move happens afterwards.
    return false;
}

bool FiltrarTeclaNumerica(const QKeyEvent& tecla)
{
    if (Backspace(tecla) || Tab(tecla))
        return true;
    if (!Digitavel(tecla))
        return true;
    const QString s = tecla.text();
    // Typed text must be exactly one digit from 0 to 9; letters, punctuation and multi-character
    // text are refused.
    return s.size() == 1 && s.at(0) >= QLatin1Char('0') && s.at(0) <= QLatin1Char('9');
}

TFiltroTeclaNumerica* TFiltroTeclaNumerica::Instalar(QWidget* campo)
{
    auto* filtro = new TFiltroTeclaNumerica(campo);
    campo->installEventFilter(filtro);
    return filtro;
}

bool TFiltroTeclaNumerica::eventFilter(QObject* /*alvo*/, QEvent* evento)
{
    // A refused key press is consumed, so the field never sees it.
    if (evento->type() == QEvent::KeyPress)
        return !FiltrarTeclaNumerica(*static_cast<QKeyEvent*>(evento));
    return false;
}

void CampoNumerico(QLineEdit* campo, int tamanho)
{
    campo->setMaxLength(tamanho);
    // The validator covers pastes and drops, which the key filter never sees.
    campo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), campo));
    TFiltroTeclaNumerica::Instalar(campo);
}

} // namespace drav
