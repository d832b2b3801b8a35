#pragma once

namespace drav {

// Installs the toolkit's own Brazilian Portuguese texts (file dialogs, calendar, print preview,
// standard buttons) from the system's translations folder. False when they are not installed.
bool InstalarTraducoesQt();

} // namespace drav
