#pragma once
// Closing the collection: every marked link validated once more, then the rescission file written,
// registered and sealed as one job, and the tree read back from the database. Written once for the
// window and the command line: each face only picks the envelope, runs the job on the worker and
// shows how it ended.
#include "files/Execucao.h"

#include <filesystem>
#include <string>
#include <vector>

namespace drav {

class TArvore;
class TMensagens;
class TParticipacao;

// How a closing ended.
struct TResultadoFechamento {
    bool Sucesso = false;
    bool Cancelado = false;
    std::string Codigo; // message code of a failure (seal codes are the seal's own); empty when none
    std::string Erro;   // text of an unexpected failure
    std::string Identificador;
    int Empresas = 0;
    int Vinculos = 0;
    std::vector<std::string> Codigos; // digitable lines of the guides
    std::filesystem::path Envelope;
};

class TFechamento {
public:
    TFechamento(TArvore& arvore, TParticipacao& participacao, TMensagens& mensagens);

    // The checks before the job, on the caller's thread: "FE0108" when nothing is marked; the
    // closing inconsistencies cleared; every marked link validated ("FECHAMENTO"), failing ones
    // unmarked and recorded, then "FE0368". True when the closing may go on.
    bool Preparar();
    // "990404": true when the user confirmed.
    bool Confirmar();

    // The job (kind 6): the rescission file for the marked links into `envelope`. Runs on the
    // worker; touches neither the tree nor any window.
    TResultadoProcesso Gerar(const std::filesystem::path& envelope, IProgresso& progresso);
    // Back on the caller's thread after the job: the tree and the payment date read again from the
    // database (the links written are closed, the opening withdrawn, or nothing changed at all).
    void Concluir();

    // What the last Gerar produced.
    const TResultadoFechamento& Resultado() const { return resultado_; }

    // The initial folder and proposed name of the envelope.
    static std::filesystem::path PastaEnvelope(const std::filesystem::path& pastaDados);
    static const char* NomeEnvelope();
    static const char* FiltroEnvelope();

private:
    TArvore& arvore_;
    TParticipacao& participacao_;
    TMensagens& mensagens_;
    TResultadoFechamento resultado_;
};

// The steps of a closing that need no window, for the command line and scripts: Preparar,
// Confirmar (answered by the presenter), the job with the given sink, Concluir.
TResultadoFechamento Fechar(TArvore& arvore, TParticipacao& participacao, TMensagens& mensagens,
                            const std::filesystem::path& envelope, IProgresso& progresso, bool& interrompido);

} // namespace drav
