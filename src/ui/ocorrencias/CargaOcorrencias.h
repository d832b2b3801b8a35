#pragma once
#include <QString>

class QWidget;

namespace drav {

struct ContextoAplicacao;
class TMensagens;

// Loads the occurrence file `arquivo` with the progress window (run kind 3) and ends as the user
// expects: "990074" when it was stored; otherwise "990385" as an error and, when the register has
// the findings, the question "990209" whose Yes previews the inconsistency listing of the
// occurrences. True when the file was stored.
bool ExecutarCargaOcorrencias(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens, const QString& arquivo);

// The main window's "Ocorrência Chave Identificação" of Ferramentas > Carga: asks for the file
// in "Arquivos/Arquivo de Ocorrencia" and loads it. False when no file was chosen or it was not
// stored.
bool CarregarArquivoOcorrencias(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens);

} // namespace drav
