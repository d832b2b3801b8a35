#pragma once
#include <QString>

#include <string>

class QWidget;

namespace drav {

struct ContextoAplicacao;
class TDBUtils;
class TMensagens;

// Imports a payroll file with the progress window and ends the run as the user expects: the
// success message, or the reason it failed. The process-wide dates are reloaded whatever the
// outcome, so a rolled-back run never leaves them stale. True when the import succeeded.
// A payroll naming another responsible than the registered one is asked about first.
// A payroll naming another responsible replaces the one registered: the user is asked first,
// with both named, and a No leaves the database untouched.
bool ExecutarImportacaoFolha(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens, const QString& arquivo);

// The question above, or an empty text when the file's header names the registered responsible
// (or there is none yet, or the header cannot be read: the import itself reports that).
std::string AvisoTrocaResponsavel(TDBUtils& sessao, const std::string& arquivo);

} // namespace drav
