/*
 * Runs a closing of the collection in three steps. Preparar, on the caller's thread, checks that
 * the tree has participants, clears the closing inconsistencies and revalidates every link in
 * state 1 inside one transaction, reading the links from a TLoteVinculos batch. Gerar writes the
 * rescission file through TArqRescisorio and copies its outcome into resultado_. Concluir rereads
 * the tree. Fechar chains these steps for callers without a window.
 */
#include "movimento/Fechamento.h"

#include "core/DBUtils.h"
#include "core/Mensagens.h"
#include "files/rescisorio/Rescisorio.h"
#include "model/Responsavel.h"
#include "movimento/Arvore.h"
#include "movimento/LoteVinculos.h"
#include "movimento/Participacao.h"

namespace drav {

namespace {
// File number of the inconsistencies Preparar deletes before the revalidation records this run's
// failures.
constexpr int kInconsistenciasFechamento = 3;
}

TFechamento::TFechamento(TArvore& arvore, TParticipacao& participacao, TMensagens& mensagens)
    : arvore_(arvore), participacao_(participacao), mensagens_(mensagens)
{
}

std::filesystem::path TFechamento::PastaEnvelope(const std::filesystem::path& pastaDados)
{
    return pastaDados / TArqRescisorio::PastaEnvelope;
}

const char* TFechamento::NomeEnvelope()
{
    return TArqRescisorio::NomeEnvelopeProposto;
}

const char* TFechamento::FiltroEnvelope()
{
    return TArqRescisorio::FiltroEnvelope;
}

bool TFechamento::Preparar()
{
    // Read first so that each failure recorded below carries the responsible's type, name and
    // inscription.
    TResponsavel responsavel(arvore_.Sessao());
    responsavel.ConsultarResponsavel();
    if (arvore_.ContarParticipantes() <= 0) {
        mensagens_.Mensagem("FE0108", mtInformation, Botoes::OK);
        return false;
    }
    participacao_.ExcluirInconsistencias(kInconsistenciasFechamento);
    bool falhou = false;
    // One transaction for the whole revalidation, not one per statement, and what the checks read
    // of every marked link in a few statements. Unmarking a failed link is committed with the rest;
    // if anything breaks halfway nothing is unmarked and the register shows what the database holds.
    TDBUtils& sessao = arvore_.Sessao();
    TTransacao transacao(sessao);
    try {
        TLoteVinculos lote(sessao);
        lote.CarregarMarcados();
        // The batch is a local of this block, so the pointer is cleared again on both the normal
        // and the exception path; participacao_ must not keep it after the block ends.
        participacao_.UsarLote(&lote);
        // Walks every node, but only links in state 1 are revalidated; e is a copy, so the key
        // passed on stays fixed while the revalidation changes the register.
        for (int i = 0; i < arvore_.TotalNos(); ++i) {
            const TRecArvore e = arvore_.Registro(i);
            if (!e.EhVinculo() || e.Estado != 1)
                continue;
            // A failure does not end the walk: every marked link is checked, so each failure is
            // recorded and unmarked; falhou remembers that at least one failed.
            if (!participacao_.RevalidarMarcado(e.TipoInscricao, e.Inscricao, e.Pis, e.Categoria, e.DataAdmissao,
                                                "FECHAMENTO", &responsavel))
                falhou = true;
        }
        participacao_.UsarLote(nullptr);
        transacao.Confirmar();
    } catch (...) {
        participacao_.UsarLote(nullptr);
        // RevalidarMarcado may already have unmarked nodes in the register; after the rollback
        // they are reread to match the database.
        try {
            transacao.Desfazer();
            arvore_.RelerEstados();
        } catch (const std::exception&) {
            // The first failure is the one to report.
        }
        throw;
    }
    // Reported only after the commit, so the unmarked links and their recorded inconsistencies
    // stay.
    if (falhou) {
        mensagens_.Mensagem("FE0368", mtError, Botoes::OK);
        return false;
    }
    return true;
}

bool TFechamento::Confirmar()
{
    return mensagens_.Mensagem("990404", mtConfirmation, Botoes::SimNao, mbYes) == mrYes;
}

TResultadoProcesso TFechamento::Gerar(const std::filesystem::path& envelope, IProgresso& progresso)
{
    // Reset first, so Resultado never shows an earlier run's outcome.
    resultado_ = {};
    TArqRescisorio arquivo(arvore_.Sessao());
    arquivo.Destino = envelope;
    arquivo.Progresso = &progresso;
    const bool ok = arquivo.Gerar();

    TResultadoFechamento& r = resultado_;
    r.Sucesso = ok;
    // Cancelado only for a failed file whose sink reports a cancel; a failure without a cancel
    // ends as Sucesso false and Cancelado false, with Codigo set.
    r.Cancelado = !ok && progresso.Cancelado();
    // Codigo is kept only on failure, while Identificador and Envelope are kept only on success;
    // Erro, the counts and the codes are copied either way.
    r.Codigo = ok ? std::string() : arquivo.CodigoMensagem;
    r.Erro = arquivo.Erro;
    r.Identificador = ok ? arquivo.Identificador : std::string();
    r.Empresas = arquivo.QuantidadeEmpresas;
    r.Vinculos = arquivo.QuantidadeVinculos;
    r.Codigos = arquivo.Codigos;
    r.Envelope = ok ? envelope : std::filesystem::path();

    TResultadoProcesso p;
    p.Sucesso = ok;
    p.Cancelado = r.Cancelado;
    p.MensagemResultado = r.Codigo;
    p.Erro = r.Erro;
    return p;
}

void TFechamento::Concluir()
{
    arvore_.RecarregarArvore();
}

TResultadoFechamento Fechar(TArvore& arvore, TParticipacao& participacao, TMensagens& mensagens,
                            const std::filesystem::path& envelope, IProgresso& progresso, bool& interrompido)
{
    // Stays true when Preparar refuses or the user declines; in both cases an empty result is
    // returned.
    interrompido = true;
    TFechamento fechamento(arvore, participacao, mensagens);
    if (!fechamento.Preparar() || !fechamento.Confirmar())
        return {};
    interrompido = false;
    ExecutarAteConcluir(
        ProcessoArquivoRescisorio, [&](IProgresso& sink) { return fechamento.Gerar(envelope, sink); }, progresso);
    // Runs after the job whatever its outcome, so the tree shows what the database now holds.
    fechamento.Concluir();
    return fechamento.Resultado();
}

} // namespace drav
