#pragma once
#include <string>

namespace drav {

class TDBUtils;

// Removes a generated file from the register with everything stored under its identifier: its
// lines, employers and workers, its totalizing guides and their individual rows. A link of those
// guides' employers that was paid (state 3) and no longer has a paid guide returns to sent (2).
// One transaction: all of it or nothing. False when the file is not registered; database errors
// propagate after the rollback.
bool ExcluirArquivoEnviado(TDBUtils& sessao, const std::string& identificador);

} // namespace drav
