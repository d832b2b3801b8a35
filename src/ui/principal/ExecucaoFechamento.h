#pragma once
#include <QString>

#include <filesystem>
#include <functional>

class QWidget;

namespace drav {

class TArvore;
class TMensagens;
class TParticipacao;

// Asks where to save an envelope: (caption, filter as the dialog wants it, initial folder,
// proposed name) -> the chosen path, empty when cancelled. The window passes its save dialog.
using EscolherEnvelope =
    std::function<QString(const QString& titulo, const QString& filtro, const QString& pasta, const QString& nome)>;
// The save dialog of the system (never the platform's own).
EscolherEnvelope DialogoSalvarEnvelope(QWidget* pai);
// "Description|*.EXT" as the dialog wants it: "Description (*.EXT)".
QString FiltroDialogo(const char* filtro);

// The closing command of the closing frame: validation, "990404", the envelope's place (asked here,
// before anything is written), the job in the progress window, and the tree read back afterwards.
// The outcome is shown. True when the file was written and the links closed.
bool ExecutarFechamento(QWidget* pai, TArvore& arvore, TParticipacao& participacao, TMensagens& mensagens,
                        const std::filesystem::path& pastaDados, const EscolherEnvelope& escolher);

} // namespace drav
