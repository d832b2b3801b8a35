/*
 * Builds the read-only grids of the consultation and load windows, and the rows that go in them. A
 * grid sorts only when its header's sort indicator changes, and then by each row's operator<. Rows
 * made by NovaLinhaGrade compare the number stored at PapelOrdemGrade when both rows have one, and
 * the text otherwise. The file picker and the row buttons are small helpers for the same windows.
 */
#include "ui/comum/Grades.h"

#include <QFileDialog>
#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace drav {

namespace {

class TLinhaGrade : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& outra) const override
    {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant a = data(c, PapelOrdemGrade), b = outra.data(c, PapelOrdemGrade);
        // A column keyed on only one of the two rows falls back to comparing text for that pair.
        if (a.isValid() && b.isValid())
            return a.toDouble() < b.toDouble();
        return text(c).localeAwareCompare(outra.text(c)) < 0;
    }
};

} // namespace

QTreeWidgetItem* NovaLinhaGrade(QTreeWidget* grade, const QStringList& textos)
{
    return new TLinhaGrade(grade, textos);
}

void DefinirOrdemGrade(QTreeWidgetItem* linha, int coluna, double chave) { linha->setData(coluna, PapelOrdemGrade, chave); }

QTreeWidget* NovaGrade(QWidget* pai, const QString& nome, const QStringList& colunas, int visiveis, int colunaNome)
{
    auto* g = new QTreeWidget(pai);
    g->setObjectName(nome);
    g->setRootIsDecorated(false);
    g->setUniformRowHeights(true);
    g->setAllColumnsShowFocus(true);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setHeaderLabels(colunas);
    for (int c = visiveis; c < colunas.size(); ++c)
        g->setColumnHidden(c, true);
    // The name takes the spare width, so the columns after it stay next to it.
    g->header()->setStretchLastSection(false);
    g->header()->setSectionResizeMode(colunaNome, QHeaderView::Stretch);
    g->header()->setSectionsClickable(true);
    g->header()->setSortIndicatorShown(true);
    // -1 leaves no column sorted, so rows show in insertion order until a title is clicked; the
    // lambda ignores the -1 when it is emitted.
    g->header()->setSortIndicator(-1, Qt::AscendingOrder);
    QObject::connect(g->header(), &QHeaderView::sortIndicatorChanged, g, [g](int coluna, Qt::SortOrder ordem) {
        if (coluna >= 0)
            g->sortItems(coluna, ordem);
    });
    return g;
}

QString EscolherArquivoCarga(QWidget* pai, const QString& titulo, const QString& pasta, const QString& filtro)
{
    QFileDialog dlg(pai, titulo, pasta);
    dlg.setNameFilter(filtro);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    const QString arquivo = dlg.selectedFiles().first();
    // A path made only of blanks counts as no choice.
    return arquivo.trimmed().isEmpty() ? QString() : arquivo;
}

QPushButton* NovoBotaoLinha(QWidget* pai, QBoxLayout* linha, const QString& texto, const QString& nome)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // Not auto-default, so the dialog's Enter never lands on this button.
    b->setAutoDefault(false);
    linha->addWidget(b);
    return b;
}

} // namespace drav
