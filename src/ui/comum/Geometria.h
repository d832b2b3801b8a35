#pragma once
// Windows come back the way the user left them: size, position and the split between panes,
// kept per window (by object name) in the user's settings file (~/.config/DRAV/drav.ini).
#include <QSize>

class QSettings;
class QWidget;

namespace drav {

// The settings file of this user; QSettings::setPath(IniFormat, UserScope, ...) moves it (tests).
QSettings ConfiguracaoUsuario();

// Restores the window (and every named QSplitter inside it) now, or gives it `padrao` (fitted
// to the screen and centred) the first time; saves them again whenever the window hides.
// Call after the window's widgets exist; the window needs an object name.
void LembrarGeometria(QWidget* janela, QSize padrao);

// A size for a main window on this screen: most of it, without growing absurd on large ones.
QSize TamanhoParaTela(const QWidget* janela, QSize minimo, QSize maximo, double fracao = 0.85);

} // namespace drav
