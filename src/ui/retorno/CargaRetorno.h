#pragma once
#include <QString>

#include <functional>

class QWidget;

namespace drav {

struct ContextoAplicacao;
class TMensagens;

// The load of the bank's processed-guide file (or its refusal of a resubmission request) on the
// progress window, then its outcome told as the command line tells it: the guides stored, the
// file already loaded, or the refusal with the offer of the inconsistency listing. The tree is
// rebuilt when links became paid. True when the guides were stored.
bool ExecutarCargaGuias(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens, const QString& arquivo,
                        const std::function<void()>& recarregarArvore);

// The main window's command: the open dialog, then the load above.
bool CarregarGuiasProcessadas(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens,
                              const std::function<void()>& recarregarArvore);

} // namespace drav
