#pragma once
#include "core/Datas.h"
#include "files/Execucao.h"
#include "files/rescisorio/LeitorGuias.h"

#include <cstdint>
#include <memory>
#include <string>

namespace drav {

// How a load of a file from the bank's processed-guide command ended.
enum class DesfechoRetorno {
    Nenhum,
    Gravado,          // the guides were stored, their links paid
    JaCarregado,      // the same file again: everything it says was already stored
    Recusado,         // findings in the inconsistency register, nothing stored
    ErroGravacao,     // a guide could not be written: rolled back
    Cancelado,        // rolled back at the user's request
    ReenvioRejeitado, // the bank refused guides of a resubmission request: rows in the register
    ReenvioAtendido,  // an answer to a resubmission request that refused no guide
};

// The bank's file of processed guides: the rescission file's layout with the bank, agency, payment
// and processing dates in each record 10. Runs the guide reader's whole validation, then stores in
// one transaction the payment data of every totalizing guide, the individual rows, the move of
// the file's links from sent (2) to paid (3), read from the database, and the answered mark of
// the rescission file's protocol row. A cancel or a failed write leaves the database as it was.
//
// A file whose first line is blank from position 91 on is the bank's answer to a resubmission
// request instead, handed to the rejected-resubmission reader.
class TArqRetornoGuia : public TArqGuia {
public:
    explicit TArqRetornoGuia(TDBUtils& sessao, IProgresso* progresso = nullptr, int tipoArquivo = 5);
    ~TArqRetornoGuia() override;

    DesfechoRetorno Desfecho = DesfechoRetorno::Nenhum;
    int GuiasAlteradas = 0;     // totalizing guides whose payment data changed
    int GuiasLidas = 0;         // record 10s stored
    int VinculosQuitados = 0;   // links moved from 2 to 3
    int GuiasRejeitadas = 0;    // of a resubmission answer
    std::string IdentificadorReenvio;
    TDateTime UltimoProcessamento = NullDate;

    // The whole load. True when the guides were stored (also when nothing had to change).
    bool Processar() override;
    // Stores the validated file in one transaction; false on a cancel or a failed write (rolled back).
    bool GravarRetorno();
    // Moves the links of the file's 40 records that are in state 2 to state 3, in the caller's
    // transaction. Answers how many moved.
    int MarcarGuiasQuitadas();
    // No progress is reported or cancel read after this (the job's sink is gone).
    void DesligarProgresso() { progressoRetorno_ = nullptr; }

private:
    bool ProcessarReenvio();
    bool Cancelou();
    // Whether the stored guide of the current 10 already holds this payment data.
    bool QuitacaoJaGravada();

    IProgresso* progressoRetorno_;
    bool canceladoRetorno_ = false;
};

// The whole load with its failures turned into the runner's result.
TResultadoProcesso ProcessarRetornoGuias(TArqRetornoGuia& carga);
// The kind-4 job of the runner: the load object is made on the worker with the job's sink (whose
// Cancelado answers the runner's flag) and left in `carga` for the completion step to read.
TTrabalhoArquivo TrabalhoRetornoGuias(TDBUtils& sessao, const std::string& caminho,
                                     std::unique_ptr<TArqRetornoGuia>& carga);

// What both faces tell the user at the end of a load.
struct TConclusaoRetorno {
    bool Sucesso = false;
    // A message of the message table with its prefix ("CT0209", "990396", ...); empty for none.
    std::string Codigo;
    // With Codigo a question: its Yes shows the register's listing of file number 5, its No the
    // message "990476".
    bool OferecerRelatorio = false;
    std::string Texto; // the outcome in one sentence, for the terminal and the status line
};
TConclusaoRetorno ConcluirRetorno(const TArqRetornoGuia& carga, const TResultadoProcesso& r);

} // namespace drav
