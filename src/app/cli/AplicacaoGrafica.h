#pragma once
// Sub-commands that draw (listings, guides) need fonts, hence a GUI application.
#include <QGuiApplication>

#include <memory>

namespace drav::cli {

// A QGuiApplication for the rest of the command, or null when one is alive already. Without a
// display the off-screen platform serves.
std::unique_ptr<QGuiApplication> AplicacaoGrafica();

} // namespace drav::cli
