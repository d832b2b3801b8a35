#include "ui/comum/Protecao.h"

#include "core/Mensagens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

namespace drav {

bool FecharPopupAberto()
{
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup)
        return false;
    popup->close();
    return true;
}

void AoAlterarCampos(QWidget* raiz, QObject* contexto, const std::function<void()>& alterou)
{
    // textEdited, activated and clicked come from the user only, never from loading a record.
    for (auto* e : raiz->findChildren<QLineEdit*>())
        QObject::connect(e, &QLineEdit::textEdited, contexto, alterou);
    for (auto* c : raiz->findChildren<QComboBox*>())
        QObject::connect(c, &QComboBox::activated, contexto, alterou);
    for (auto* b : raiz->findChildren<QAbstractButton*>())
        if (b->isCheckable())
            QObject::connect(b, &QAbstractButton::clicked, contexto, alterou);
}

bool PerguntarDescarte(IApresentador& apresentador)
{
    DialogoMensagem d;
    d.tipo = mtConfirmation;
    d.botoes = Botoes::SimNao;
    d.botaoPadrao = mbNo;
    d.titulo = TituloTipo(mtConfirmation);
    d.texto = "Há alterações que ainda não foram salvas. Deseja descartá-las?";
    return apresentador.Mostrar(d) == mrYes;
}

} // namespace drav
