#include "ui/comum/Protecao.h"

#include "core/Mensagens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace drav {

namespace {

// Set while the Esc being delivered met an open list: the list closes itself on the key press,
// and a window's Esc shortcut may run right after, when no list is open any more.
bool g_escDeLista = false;

class TVigiaEsc : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* evento) override
    {
        const bool tecla = evento->type() == QEvent::KeyPress || evento->type() == QEvent::ShortcutOverride;
        if (tecla && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape && !g_escDeLista &&
            QApplication::activePopupWidget()) {
            g_escDeLista = true;
            QTimer::singleShot(0, this, [] { g_escDeLista = false; });
        }
        return false;
    }
};

} // namespace

void VigiarEscDeListas()
{
    static TVigiaEsc* vigia = nullptr;
    if (!vigia && qApp) {
        vigia = new TVigiaEsc(qApp);
        qApp->installEventFilter(vigia);
    }
}

bool FecharPopupAberto()
{
    if (g_escDeLista)
        return true;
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
