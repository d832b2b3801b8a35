#pragma once

namespace drav {

class TfrmPrincipal;

// With DRAV_MEDIR_PARTIDA=1 in the environment, prints the milliseconds from the start of the
// process ("partida_ms", and the processor time spent, "cpu_ms") to the first paint of the main window whose tree shows the root and its employers, as
// soon as the event loop is free again (the window takes input), and ends the program. Without
// it nothing happens. For bench/partida.sh.
void MedirPartidaSePedido(TfrmPrincipal& janela);

} // namespace drav
