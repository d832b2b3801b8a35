#pragma once
// What keeps a half-typed record from being lost by a habit of the keyboard or the mouse.
#include <functional>

class QObject;
class QWidget;

namespace drav {

class IApresentador;

// Closes the drop-down list or calendar that is open, if any, and says whether the Esc being
// handled belongs to a list (also when the list already closed itself on it). A window's own
// Esc calls this first: the Esc that closes a list must not also throw away the form.
bool FecharPopupAberto();
// Starts watching the Esc keys that reach open lists (once per program; the forms call it).
void VigiarEscDeListas();

// Calls `alterou` whenever the user types in, chooses in or ticks a field under `raiz` (changes made
// by the program do not count). The connections live as long as `contexto`.
void AoAlterarCampos(QWidget* raiz, QObject* contexto, const std::function<void()>& alterou);

// "There are changes not saved: discard them?" — true only when the user says Yes.
bool PerguntarDescarte(IApresentador& apresentador);

} // namespace drav
