/*
 * Runs one file job at a time on a worker thread. Iniciar, under the mutex, refuses a second
 * concurrent run, joins a finished worker, stores the job, its completion callback and a Repasse
 * around the sink, and starts Executar. Executar turns exceptions into result codes, folds in the
 * cancel flag, stores the result and calls the completion on the worker thread. Aguardar joins and
 * returns the stored result, and DescricaoFalhaExecucao turns a failed result into text.
 */
#include "files/Execucao.h"

#include "calc/Inconsistencia.h"
#include "core/Excecoes.h"
#include "core/Mensagens.h"

namespace drav {

// Built once on first call. Kind 5 and any other unlisted value raise.
const TDescricaoProcesso& DescricaoProcesso(int tipo)
{
    static const TDescricaoProcesso folha{"Importação de Folha de Pagamento",
                                          {"Validando arquivo", "Validando informações",
                                           "Incluindo informações na base", "Preparando visualização da tela"}};
    static const TDescricaoProcesso saldo{
        "Importação de Arquivo de Saldo Rescisório",
        {"Acessando Nexaro", "Validando Informações", "Incluindo informações na base", ""}};
    static const TDescricaoProcesso ocorrencias{
        "Importação de Arquivo Chave Identificação",
        {"Validando arquivo", "Validando Informações", "Incluindo informações na base", ""}};
    static const TDescricaoProcesso processado{
        "Importação de Arquivo Processado",
        {"Validando arquivo", "Validando Informações", "Incluindo informações na base", ""}};
    static const TDescricaoProcesso rescisorio{"Geração de arquivo DRAV", {"Calculando DRAV", "", "", ""}};
    switch (tipo) {
    case ProcessoFolha: return folha;
    case ProcessoSaldo: return saldo;
    case ProcessoOcorrencias: return ocorrencias;
    case ProcessoGuiasProcessadas: return processado;
    case ProcessoArquivoRescisorio: return rescisorio;
    default: throw ENegocio("Tipo de processo desconhecido: " + std::to_string(tipo));
    }
}

// Hands the job's reports to the caller's sink and answers Cancelado from the runner's flag, so a
// sink never has to be told about cancelling.
class TMyThread::Repasse : public IProgresso {
public:
    Repasse(IProgresso& destino, const std::atomic<bool>& cancelado) : destino_(destino), cancelado_(cancelado) {}
    void DefinirMaximo(long maximo) override { destino_.DefinirMaximo(maximo); }
    void AvancarProgresso(bool cresce) override { destino_.AvancarProgresso(cresce); }
    void MarcarEtapa(int etapa) override { destino_.MarcarEtapa(etapa); }
    // Cancelled when either the runner's flag or the sink's own flag is set.
    bool Cancelado() const override { return cancelado_.load() || destino_.Cancelado(); }

private:
    IProgresso& destino_;
    const std::atomic<bool>& cancelado_;
};

TMyThread::TMyThread() = default;

TMyThread::~TMyThread()
{
    if (worker_.joinable())
        worker_.join();
}

bool TMyThread::Iniciar(int tipoProcesso, TTrabalhoArquivo trabalho, IProgresso& sink,
                        std::function<void(const TResultadoProcesso&)> concluir)
{
    std::lock_guard<std::mutex> trava(mutex_);
    // emExecucao_ stays true from here until Executar ends, and the mutex keeps two Iniciar calls
    // from both passing this check.
    if (emExecucao_.load())
        return false;
    // A finished worker is still joinable, and assigning a new std::thread over a joinable one
    // would call std::terminate.
    if (worker_.joinable())
        worker_.join();
    DescricaoProcesso(tipoProcesso); // refuses a kind that is not a run
    tipo_ = tipoProcesso;
    trabalho_ = std::move(trabalho);
    concluir_ = std::move(concluir);
    repasse_ = std::make_unique<Repasse>(sink, cancelado_);
    // Reset here, so a Cancelar issued before Iniciar has no effect on the new run.
    cancelado_.store(false);
    concluido_.store(false);
    resultado_ = {};
    // Set before the thread starts, so EmExecucao is already true when Iniciar returns.
    emExecucao_.store(true);
    worker_ = std::thread([this] { Executar(); });
    return true;
}

void TMyThread::Executar()
{
    TResultadoProcesso r;
    try {
        r = trabalho_(*repasse_);
    } catch (const EMensagemNaoCadastrada&) {
        r.Sucesso = false;
        // This is the code DescricaoFalhaExecucao checks first.
        r.MensagemResultado = "0396";
    } catch (const std::exception& e) {
        // The job's own clean-up already rolled back; what is left is to say it failed.
        r.Sucesso = false;
        r.MensagemResultado = "0250";
        r.Erro = MensagemEmUmaLinha(e);
    }
    // A cancel that arrives after the job returned still marks the run cancelled and unsuccessful.
    r.Cancelado = r.Cancelado || cancelado_.load();
    if (r.Cancelado)
        r.Sucesso = false;
    resultado_ = r;
    // Runs while emExecucao_ is still true, so an Iniciar called from inside the callback returns
    // false.
    if (concluir_)
        concluir_(r);
    concluido_.store(true);
    emExecucao_.store(false);
}

TResultadoProcesso TMyThread::Aguardar()
{
    if (worker_.joinable())
        worker_.join();
    // Read only after the join, so the worker's write to resultado_ is visible.
    return resultado_;
}

TResultadoProcesso ExecutarAteConcluir(int tipoProcesso, const TTrabalhoArquivo& trabalho, IProgresso& sink)
{
    TMyThread t;
    // An unknown kind raises from Iniciar before any thread is started.
    if (!t.Iniciar(tipoProcesso, trabalho, sink))
        throw ENegocio("Já existe um processamento em andamento.");
    return t.Aguardar();
}

std::string DescricaoFalhaExecucao(const TMensagens& mensagens, const TResultadoProcesso& r)
{
    // A run that succeeded or was cancelled has nothing to explain.
    if (r.Sucesso || r.Cancelado)
        return {};
    // Checked in order: a missing message, then Motivo, then Erro. For example, a Motivo of "too
    // large" gives the text of "990151" + " too large". A failure with none of these returns empty
    // and leaves the register to explain it.
    if (r.MensagemResultado == "0396")
        return mensagens.Texto("990396");
    if (!r.Motivo.empty())
        return mensagens.Texto("990151") + " " + r.Motivo;
    if (!r.Erro.empty())
        return mensagens.Texto("990250") + " " + r.Erro;
    return {};
}

} // namespace drav
