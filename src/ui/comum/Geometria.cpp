/*
 * Keeps each window's geometry and the state of its named splitters in the user's INI settings,
 * under keys built from the window's object name. LembrarGeometria restores them at once, or sizes
 * and centres the window from a default. It then attaches an event filter, owned by the window,
 * that writes them back every time the window hides. TamanhoParaTela stands apart: it derives a
 * main-window size from the available screen area.
 */
#include "ui/comum/Geometria.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QWidget>

#include <algorithm>

namespace drav {

namespace {

// Keys read "janelas/<object name>/<parte>": a window frmX with a splitter splPainel gives
// "janelas/frmX/splPainel", so two windows sharing an object name share their entries.
QString Chave(const QWidget* janela, const QString& parte)
{
    return QStringLiteral("janelas/") + janela->objectName() + QLatin1Char('/') + parte;
}

QRect AreaTela(const QWidget* janela)
{
    const QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    // Falls back to the primary screen, and to a fixed 1024x768 area when no screen is known.
    return tela ? tela->availableGeometry() : QRect(0, 0, 1024, 768);
}

void Salvar(QWidget* janela)
{
    QSettings s = ConfiguracaoUsuario();
    s.setValue(Chave(janela, "geometria"), janela->saveGeometry());
    for (const QSplitter* d : janela->findChildren<QSplitter*>())
        if (!d->objectName().isEmpty())
            s.setValue(Chave(janela, d->objectName()), d->saveState());
}

void Restaurar(QWidget* janela, QSize padrao)
{
    QSettings s = ConfiguracaoUsuario();
    const QByteArray g = s.value(Chave(janela, "geometria")).toByteArray();
    if (g.isEmpty() || !janela->restoreGeometry(g)) {
        const QRect area = AreaTela(janela);
        const QSize tamanho = padrao.boundedTo(area.size());
        janela->resize(tamanho);
        // Centring example: area 0,0 1920x1040 and padrao 1200x800 give centre (959,519) and a
        // top-left corner of (359,119).
        janela->move(area.center() - QPoint(tamanho.width() / 2, tamanho.height() / 2));
    }
    for (QSplitter* d : janela->findChildren<QSplitter*>()) {
        const QByteArray estado = s.value(Chave(janela, d->objectName())).toByteArray();
        if (!d->objectName().isEmpty() && !estado.isEmpty())
            d->restoreState(estado);
    }
}

// Saves on every hide: a dialog's exec() ends hidden, a main window's close hides it.
class TMemoriaGeometria : public QObject {
public:
    explicit TMemoriaGeometria(QWidget* janela) : QObject(janela) {}

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override
    {
        // Only the window's own Hide counts, not its children's; returning false lets the window
        // still handle the event.
        if (evento->type() == QEvent::Hide && alvo == parent())
            Salvar(static_cast<QWidget*>(alvo));
        return false;
    }
};

} // namespace

QSettings ConfiguracaoUsuario()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("DRAV"), QStringLiteral("drav"));
}

void LembrarGeometria(QWidget* janela, QSize padrao)
{
    Restaurar(janela, padrao);
    janela->installEventFilter(new TMemoriaGeometria(janela));
}

QSize TamanhoParaTela(const QWidget* janela, QSize minimo, QSize maximo, double fracao)
{
    const QRect area = AreaTela(janela);
    // The upper bound is never below the lower one, as std::clamp requires. Example: area 1920
    // wide, fraction 0.85 gives 1632; minimo 800 and maximo 1400 give width 1400.
    const int largura = std::clamp(static_cast<int>(area.width() * fracao), std::min(minimo.width(), area.width()),
                                   std::max(std::min(minimo.width(), area.width()), maximo.width()));
    const int altura = std::clamp(static_cast<int>(area.height() * fracao), std::min(minimo.height(), area.height()),
                                  std::max(std::min(minimo.height(), area.height()), maximo.height()));
    return {std::min(largura, area.width()), std::min(altura, area.height())};
}

} // namespace drav
