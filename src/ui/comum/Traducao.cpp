/*
 * Loads the qtbase catalogue for pt_BR from the toolkit's translations folder and installs it
 * application-wide. The translator belongs to the application instance and is deleted if loading
 * fails.
 */
#include "ui/comum/Traducao.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace drav {

bool InstalarTraducoesQt()
{
    auto* tradutor = new QTranslator(QCoreApplication::instance());
    const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
    if (!tradutor->load(ptBr, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete tradutor;
        return false;
    }
    return QCoreApplication::installTranslator(tradutor);
}

} // namespace drav
