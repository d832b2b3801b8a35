#pragma once
// Pieces the consultation and load windows share: their read-only grids and the choice of the
// returned file to load.
#include <QString>
#include <QStringList>

class QBoxLayout;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace drav {

// A read-only grid of rows: one row selected at a time, columns from `visiveis` on hidden (they
// keep the rows' keys), the name column taking the spare width. Rows come in the query's order;
// a click on a title sorts by it, a second click reverses.
QTreeWidget* NovaGrade(QWidget* pai, const QString& nome, const QStringList& colunas, int visiveis, int colunaNome);

// Where a grid row keeps what a column sorts by when its text would sort wrongly (amounts, dates,
// numbers): a number; rows of NovaLinhaGrade compare it instead of the text.
inline constexpr int PapelOrdemGrade = Qt::UserRole + 64;
// A row of a grid that sorts its keyed columns as numbers and the others as text.
QTreeWidgetItem* NovaLinhaGrade(QTreeWidget* grade, const QStringList& textos);
// Gives a column of the row its sort key.
void DefinirOrdemGrade(QTreeWidgetItem* linha, int coluna, double chave);

// A button of the window's row `linha`; never the default one, so Enter in a grid or a field does
// not press it.
QPushButton* NovoBotaoLinha(QWidget* pai, QBoxLayout* linha, const QString& texto, const QString& nome);

// An existing file picked in `pasta` with `filtro`; empty when the user gave up or the name is
// blank.
QString EscolherArquivoCarga(QWidget* pai, const QString& titulo, const QString& pasta, const QString& filtro);

} // namespace drav
