#pragma once
#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace drav {

struct ContextoAplicacao;
class TMensagens;

// The guide consultation for one kind ("Processadas", "Informativas" or "" for both) and,
// optionally, one file; when it finds no guide, the message `semGuias` instead. True when a
// deletion moved a paid link back to closed (the caller rereads its tree).
bool AbrirConsultaGuias(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens, const std::string& tipo,
                        const std::string& identificador, const std::string& semGuias);

// The main window's "Por Guias": the kind chosen, then the consultation.
bool ConsultarGuias(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens);

// The main window's "Por Protocolo": the channel's receipt of a sent file picked, checked and its
// protocol stored, then the file's validated guides consulted. `escolherArquivo` replaces the
// file dialog (empty answer: the user gave up, nothing is said).
bool ConsultarGuiasPorProtocolo(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens,
                                const std::function<QString()>& escolherArquivo = {});

} // namespace drav
