/*
 * Builds and reads the worker form's date and money fields and maps pick-list items to their
 * codes. Date fields take a dd/mm/yyyy input mask and show nothing for a date that is not
 * positive. Money fields accept digits in optional dotted groups of three, with up to two decimals
 * after a comma. An item's code is its item data as an integer when it has any, otherwise the
 * trimmed first two characters of its text. CodigoEscolhido and EscolherCodigo share this rule, so
 * a code read back selects the first item carrying that code.
 */
#include "ui/cadastro/FrameEmpregadoCampos.h"

#include "core/Conversao.h"
#include "core/Formatacao.h"
#include "ui/comum/Teclado.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QRegularExpressionValidator>
#include <QVariant>

#include <algorithm>

namespace drav::trabalhador {

QLineEdit* CampoData(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setInputMask("99/99/9999;_");
    e->setProperty(kTipoCampo, "data");
    // Wide enough for the whole date in the font in use: a narrow window must not cut "03/2010".
    const int largura = e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) +
                        2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 12;
    e->setMinimumWidth(largura);
    // The maximum is at least 110 pixels and never below the minimum width computed above.
    e->setMaximumWidth(std::max(110, largura));
    return e;
}

TDateTime LerData(const QLineEdit* campo) { return StrToData(campo->text().toStdString(), 0); }

void MostrarData(QLineEdit* campo, TDateTime data)
{
    // A date of zero or less shows an empty field, so an unset date stays blank instead of showing
    // a day.
    campo->setText(data > 0 ? QString::fromStdString(DataParaTexto(data)) : QString());
}

QLineEdit* CampoValor(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaxLength(17);
    e->setAlignment(Qt::AlignRight);
    e->setProperty(kTipoCampo, "moeda");
    // Example: "1.234,56", "1234,5" and "12" are accepted; a second comma or three decimals is
    // refused.
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,3}(\\.?[0-9]{3})*(,[0-9]{0,2})?")), e));
    e->setMaximumWidth(140);
    return e;
}

double LerValor(const QLineEdit* campo) { return StrToValor(campo->text().toStdString()); }

void MostrarValor(QLineEdit* campo, double valor) { campo->setText(QString::fromStdString(FormatarValor(valor))); }

std::string CodigoEscolhido(const QComboBox* combo)
{
    // No item selected gives an empty code.
    if (combo->currentIndex() < 0)
        return {};
    const QVariant dado = combo->currentData();
    if (dado.isValid())
        return std::to_string(dado.toLongLong());
    // An item without data takes its code from its text: "7 - x" gives "7" once the trailing space
    // is trimmed.
    return Aparar(combo->currentText().left(2).toStdString());
}

int NumeroEscolhido(const QComboBox* combo, int nenhum)
{
    const std::string c = CodigoEscolhido(combo);
    // An empty code gives the caller's `nenhum`, so each caller decides what "nothing chosen"
    // reads as (0 for sex, -1 for category).
    return c.empty() ? nenhum : StrToInteiro(c);
}

void EscolherCodigo(QComboBox* combo, const std::string& codigo)
{
    // The selection is cleared first, so a blank or unmatched code leaves nothing selected.
    combo->setCurrentIndex(-1);
    const std::string procurado = Aparar(codigo);
    if (procurado.empty())
        return;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant dado = combo->itemData(i);
        const std::string c = dado.isValid() ? std::to_string(dado.toLongLong())
                                             : Aparar(combo->itemText(i).left(2).toStdString());
        if (c == procurado) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

// Zero counts as no choice and clears the selection.
void EscolherNumero(QComboBox* combo, int numero) { EscolherCodigo(combo, numero ? std::to_string(numero) : ""); }

} // namespace drav::trabalhador
