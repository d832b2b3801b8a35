#pragma once
// Reading the grids of the consultation windows in tests.
#include <QStringList>
#include <QTreeWidget>

namespace drav::teste {

// The texts of one column, top to bottom.
inline QStringList Coluna(const QTreeWidget* g, int coluna)
{
    QStringList r;
    for (int i = 0; i < g->topLevelItemCount(); ++i)
        r << g->topLevelItem(i)->text(coluna);
    return r;
}

} // namespace drav::teste
