#pragma once
#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace drav::teste {

// The widget as the user sees it must draw; it is kept as a picture when DRAV_CAPTURAS names a
// folder.
inline void Capturar(QWidget& w, const char* nome)
{
    const QPixmap p = w.grab();
    EXPECT_FALSE(p.isNull());
    const QByteArray pasta = qgetenv("DRAV_CAPTURAS");
    if (!pasta.isEmpty())
        p.save(QString::fromUtf8(pasta) + "/" + nome + ".png");
}

} // namespace drav::teste
