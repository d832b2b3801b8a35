/*
 * Builds the command's QGuiApplication only when none exists yet, and picks the off-screen
 * platform when no platform, X11 display or Wayland display is set.
 */
#include "AplicacaoGrafica.h"

#include <cstdlib>

namespace drav::cli {

std::unique_ptr<QGuiApplication> AplicacaoGrafica()
{
    if (QGuiApplication::instance())
        return nullptr;
    const auto vazio = [](const char* v) { return !std::getenv(v) || !*std::getenv(v); };
    if (vazio("QT_QPA_PLATFORM") && vazio("DISPLAY") && vazio("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QGuiApplication keeps referring to argc and argv for its whole life.
    static int argc = 1;
    static char nome[] = "drav-cli";
    static char* argv[] = {nome, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace drav::cli
