#pragma once
// Pieces the consultation and load windows share: their read-only grids and the choice of the
// returned file to load.
#include <QString>
#include <QStringList>

class QTreeWidget;
class QWidget;

namespace drav {

// A read-only grid of rows: one row selected at a time, columns from `visiveis` on hidden (they
// keep the rows' keys), the name column taking the spare width. Rows come in the query's order;
// a click on a title sorts by it, a second click reverses.
QTreeWidget* NovaGrade(QWidget* pai, const QString& nome, const QStringList& colunas, int visiveis, int colunaNome);

// An existing file picked in `pasta` with `filtro`; empty when the user gave up or the name is
// blank.
QString EscolherArquivoCarga(QWidget* pai, const QString& titulo, const QString& pasta, const QString& filtro);

} // namespace drav
