/*
 * Loads the bank's processed-guide file. Processar reads the lines and hands a resubmission answer
 * to TArqReeenvioRejeitado; any other file is validated as a guide file, and GravarRetorno then
 * stores the paid guides, the individual guides, the paid link states and the protocol mark in one
 * transaction. Desfecho tells how the run ended. ProcessarRetornoGuias turns exceptions into
 * message codes, TrabalhoRetornoGuias wraps the load as a progress job, and ConcluirRetorno maps
 * its result to the code and text shown to the user.
 */
#include "files/retorno/RetornoGuia.h"

#include "calc/Inconsistencia.h"
#include "core/Conversao.h"
#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"
#include "core/Verificacoes.h"
#include "files/Layout.h"
#include "files/guias/Guia.h"
#include "files/protocolo/Protocolo.h"
#include "files/rescisorio/LayoutGuia.h"
#include "files/retorno/ReenvioRejeitado.h"

namespace drav {

namespace {

// The bank's refusal of a resubmission request has nothing after position 90 of its first line;
// every line of a guide file has its fields up to 500.
bool RespostaDeReenvio(const std::string& primeira)
{
    // find_first_not_of searches from index 90, that is from position 91. A first line of 90
    // characters or fewer, or one holding only spaces after position 90, is taken as a
    // resubmission answer.
    return primeira.size() <= 90 || primeira.find_first_not_of(' ', 90) == std::string::npos;
}

} // namespace

// The file type becomes NumeroArquivo, which ProcessarReenvio also passes on to the resubmission
// reader.
TArqRetornoGuia::TArqRetornoGuia(TDBUtils& sessao, IProgresso* progresso, int tipoArquivo)
    : TArqGuia(sessao, progresso), progressoRetorno_(progresso)
{
    NumeroArquivo = tipoArquivo;
}

TArqRetornoGuia::~TArqRetornoGuia() = default;

bool TArqRetornoGuia::Cancelou()
{
    if (progressoRetorno_ && progressoRetorno_->Cancelado())
        canceladoRetorno_ = true;
    return canceladoRetorno_;
}

bool TArqRetornoGuia::Processar()
{
    // The base Processar is called for what it does to the object; its result is not used.
    TArqGuia::Processar();
    Desfecho = DesfechoRetorno::Nenhum;
    // Every result field is reset, so a reused object never reports the numbers of an earlier run.
    GuiasAlteradas = GuiasLidas = VinculosQuitados = GuiasRejeitadas = 0;
    IdentificadorReenvio.clear();
    UltimoProcessamento = NullDate;
    canceladoRetorno_ = false;
    LimparInconsistencias();

    if (!AbrirLeitura()) {
        // The row holds the path of the file that could not be opened.
        RegistrarInconsistencia(Caminho, "00", 0, 151);
        Desfecho = DesfechoRetorno::Recusado;
        return false;
    }
    Fechar();
    // An empty file is nobody's answer: refused before its first line is looked at.
    if (Linhas.empty()) {
        RegistrarInconsistencia({}, "00", 0, 385);
        Desfecho = DesfechoRetorno::Recusado;
        return false;
    }
    // This returns false even when the answer was handled; the caller reads Desfecho
    // (ReenvioAtendido or ReenvioRejeitado) instead.
    if (RespostaDeReenvio(Linhas[0])) {
        ProcessarReenvio();
        return false;
    }

    ExigirPagamento = true;
    if (!Validar()) {
        if (FoiCancelado()) {
            Desfecho = DesfechoRetorno::Cancelado;
            return false;
        }
        Desfecho = DesfechoRetorno::Recusado;
        if (CodigoMensagem.empty())
            CodigoMensagem = "0385";
        // The bank's file was judged and found wrong. A file already answered well keeps its mark:
        // a bad copy arriving later does not undo the guides the good one stored.
        TProtocolo p(Sessao());
        p.Identificador = Aparar(IdentificadorArquivo);
        // Only the protocol of a rescission file is marked, and only when it was not already
        // answered and valid.
        if (!p.Identificador.empty() && p.ConsultarPorIdentificador() && p.NumeroArquivo == ArquivoRescisorio &&
            !(p.ArquivoAtendido == "S" && p.ArquivoValido == "S"))
            p.MarcarValidade(false);
        return false;
    }
    if (!GravarRetorno()) {
        if (canceladoRetorno_) {
            Desfecho = DesfechoRetorno::Cancelado;
            return false;
        }
        Desfecho = DesfechoRetorno::ErroGravacao;
        // The transaction was not confirmed, so nothing of this run stays; the row records the
        // failed write.
        RegistrarInconsistencia({}, "00", 0, 442);
        return false;
    }
    return true;
}

bool TArqRetornoGuia::ProcessarReenvio()
{
    // The lines already read are copied into the resubmission reader, so the file is not read a
    // second time.
    TArqReeenvioRejeitado reenvio(Sessao(), progressoRetorno_);
    reenvio.NumeroArquivo = NumeroArquivo;
    reenvio.Linhas = Linhas;
    if (!reenvio.Processar()) {
        CodigoMensagem = reenvio.CodigoMensagem;
        Desfecho = reenvio.FoiCancelado ? DesfechoRetorno::Cancelado : DesfechoRetorno::Recusado;
        canceladoRetorno_ = reenvio.FoiCancelado;
        // A cancellation leaves CodigoMensagem empty; any other failure has at least "0385".
        if (!canceladoRetorno_ && CodigoMensagem.empty())
            CodigoMensagem = "0385";
        return false;
    }
    IdentificadorReenvio = reenvio.IdentificadorArquivo;
    GuiasRejeitadas = reenvio.QuantidadeRejeitadas;
    Desfecho = GuiasRejeitadas > 0 ? DesfechoRetorno::ReenvioRejeitado : DesfechoRetorno::ReenvioAtendido;
    // Only a resubmission request is marked by its answer; an identifier of another file is left.
    TProtocolo p(Sessao());
    p.Identificador = Aparar(IdentificadorReenvio);
    if (p.ConsultarPorIdentificador() && p.NumeroArquivo == ArquivoReenvioGuias)
        p.MarcarValidade(GuiasRejeitadas == 0);
    return true;
}

// Must run before GravarQuitacao: once the row is written it would always match. It is true only
// when a totalizing row already has the same bar code, bank, agency, payment date and processing
// date. A bank or agency that is empty or not numeric gives false, so that guide counts as
// changed.
bool TArqRetornoGuia::QuitacaoJaGravada()
{
    TGuiaEmpresa& g = GuiaEmpresa();
    if (g.Banco.empty() || g.Agencia.empty() || !SoNumeros(g.Banco) || !SoNumeros(g.Agencia))
        return false;
    auto r = Sessao().AbrirConsulta(
        "SELECT COUNT(*) AS N FROM SFGTBG08_GUIA_TOTALIZADORA WHERE CO_BARRAS = " + SqlTexto(g.CodigoBarras) +
        " AND NU_BANCO = " + std::to_string(StrToInteiro(g.Banco)) + " AND NU_AGENCIA = " +
        std::to_string(StrToInteiro(g.Agencia)) + " AND DT_QUITACAO = " + SqlData(g.DataQuitacao, true) +
        " AND DT_PROCESSAMENTO = " + SqlData(g.DataProcessamento, true));
    return r->FieldByName("N").AsInteger() > 0;
}

bool TArqRetornoGuia::GravarRetorno()
{
    CodigoMensagem.clear();
    if (progressoRetorno_) {
        progressoRetorno_->MarcarEtapa(EtapaIncluindo);
        progressoRetorno_->DefinirMaximo(static_cast<long>(Linhas.size()));
    }
    // Guides, individual rows, link states and the protocol mark are one unit: a cancel, a failed
    // write or the end of the process before the commit leaves the database as it was.
    TTransacao transacao(Sessao());
    int alteradas = 0, lidas = 0;
    TDateTime ultimo = NullDate;
    for (std::size_t i = 0; i < Linhas.size(); ++i) {
        if (Cancelou())
            return false;
        if (!LerRegistro(Linhas[i], i))
            return false;
        // A copy, because Registro is overwritten by the next LerRegistro.
        const TRegGuia reg = Registro;
        // A worker guide is filled from a type 40 line and written at its type 42 line, so each 42
        // uses the values of the last 40 before it.
        if (reg.Tipo == 10) {
            PreencherGuiaEmpresa(reg);
            const bool igual = QuitacaoJaGravada();
            if (!GuiaEmpresa().GravarQuitacao())
                return false;
            ++lidas;
            alteradas += igual ? 0 : 1;
            // The protocol gets the processing date of the last employer guide in the file.
            ultimo = GuiaEmpresa().DataProcessamento;
        } else if (reg.Tipo == 40) {
            PreencherGuiaTrabalhador(reg);
        } else if (reg.Tipo == 42) {
            PreencherValoresGuia(reg);
            if (!GuiaTrabalhador().GravarGuia())
                return false;
        }
        if (progressoRetorno_)
            progressoRetorno_->AvancarProgresso(false);
    }
    // Runs inside the same transaction, so a later failure also undoes the link moves.
    const int quitados = MarcarGuiasQuitadas();
    TProtocolo p(Sessao());
    p.Identificador = Aparar(IdentificadorArquivo);
    if (p.ConsultarPorIdentificador() && p.NumeroArquivo == ArquivoRescisorio) {
        if (!p.MarcarValidade(true) || !p.GravarDataProcessamento(ultimo))
            return false;
    }
    // Checked once more so that a cancel arriving during the link and protocol updates still
    // prevents the commit.
    if (Cancelou())
        return false;
    transacao.Confirmar();
    // The public counters are set only after the commit, so a failed run never reports guides as
    // stored.
    GuiasAlteradas = alteradas;
    GuiasLidas = lidas;
    VinculosQuitados = quitados;
    UltimoProcessamento = ultimo;
    // Stored again with the same data and no link moved: the file is reported as already loaded.
    Desfecho = alteradas == 0 && quitados == 0 ? DesfechoRetorno::JaCarregado : DesfechoRetorno::Gravado;
    if (progressoRetorno_)
        progressoRetorno_->MarcarEtapa(EtapaIncluindo + EtapaConcluida);
    return true;
}

// Moves each link named by a worker record from sent (2) to paid (3). A link that is already 3 is
// not matched, so loading the same file again moves 0. A record with an empty or invalid admission
// date is skipped.
int TArqRetornoGuia::MarcarGuiasQuitadas()
{
    namespace C = CamposGuiaTrabalhador;
    int movidos = 0;
    for (const std::string& linha : Linhas) {
        TRegGuia reg;
        if (TipoRegistroGuia(linha) != 40 || !LerRegGuia(linha, reg))
            continue;
        const TDateTime admissao = StrToData(reg[C::DataAdmissao], 0);
        if (admissao == NullDate || admissao == DataInvalida)
            continue;
        movidos += static_cast<int>(Sessao().ExecutarSQL(
            "UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 3 WHERE NU_TIPO_INSO_EMPRA = " +
            std::to_string(StrToInteiro(reg[C::TipoInscricao])) +
            " AND NU_INSCRICAO = " + std::to_string(StrToInteiro64(reg[C::Inscricao])) +
            " AND NU_PIS = " + std::to_string(StrToInteiro64(reg[C::Pis])) +
            " AND NU_CATEGORIA = " + std::to_string(StrToInteiro(reg[C::Categoria])) +
            " AND DT_ADMISSAO_VINCULO = " + SqlData(admissao, true) + " AND IC_ESTADO_MOVIMENTO = 2"));
    }
    return movidos;
}

TResultadoProcesso ProcessarRetornoGuias(TArqRetornoGuia& carga)
{
    TResultadoProcesso r;
    try {
        r.Sucesso = carga.Processar();
    } catch (const EMensagemNaoCadastrada&) {
        // "0396" marks an unregistered message, which ConcluirRetorno turns into its own code.
        r.MensagemResultado = "0396";
        return r;
    } catch (const std::exception& e) {
        // The load's transaction was rolled back on the way out; the protocol was not touched.
        r.MensagemResultado = "0442";
        // The exception text is put on one line for the error log and added to the text shown.
        r.Erro = MensagemEmUmaLinha(e);
        return r;
    }
    // A cancellation is neither a success nor a failure with a message, so no code or reason is
    // copied for it.
    r.Cancelado = carga.Desfecho == DesfechoRetorno::Cancelado;
    if (!r.Sucesso && !r.Cancelado) {
        r.MensagemResultado = carga.CodigoMensagem;
        r.Motivo = carga.MotivoLeitura;
    }
    return r;
}

TTrabalhoArquivo TrabalhoRetornoGuias(TDBUtils& sessao, const std::string& caminho,
                                     std::unique_ptr<TArqRetornoGuia>& carga)
{
    // sessao and carga are captured by reference and must outlive the job; the path is copied.
    return [&sessao, caminho, &carga](IProgresso& progresso) {
        carga = std::make_unique<TArqRetornoGuia>(sessao, &progresso);
        carga->Caminho = caminho;
        TResultadoProcesso r = ProcessarRetornoGuias(*carga);
        // The sink lives only while the job runs; the object is read afterwards.
        carga->DesligarProgresso();
        return r;
    };
}

TConclusaoRetorno ConcluirRetorno(const TArqRetornoGuia& carga, const TResultadoProcesso& r)
{
    TConclusaoRetorno c;
    // Checked in order: an unregistered message first, then an exception, then the load's own
    // Desfecho.
    if (r.MensagemResultado == "0396") {
        c.Codigo = "990396";
        c.Texto = "A carga parou: uma mensagem do sistema não está cadastrada. Nada foi gravado.";
        return c;
    }
    if (!r.Erro.empty()) {
        c.Codigo = "CT0442";
        c.Texto = "Erro ao gravar as guias processadas; nada foi gravado. " + r.Erro;
        return c;
    }
    switch (carga.Desfecho) {
    case DesfechoRetorno::Gravado:
        c.Sucesso = true;
        c.Texto = std::to_string(carga.GuiasLidas) + " guia(s) processada(s) gravada(s); " +
                  std::to_string(carga.VinculosQuitados) + " vínculo(s) quitado(s).";
        break;
    case DesfechoRetorno::JaCarregado:
        c.Sucesso = true;
        c.Codigo = "CT0497";
        c.Texto = "Este arquivo de guias processadas já estava carregado. Nada foi alterado.";
        break;
    case DesfechoRetorno::Cancelado:
        c.Texto = "Carga cancelada; nada foi gravado.";
        break;
    case DesfechoRetorno::ReenvioRejeitado:
        c.Codigo = "CT0496";
        c.OferecerRelatorio = true;
        c.Texto = "A QUELD rejeitou " + std::to_string(carga.GuiasRejeitadas) +
                  " guia(s) da solicitação de reenvio " + carga.IdentificadorReenvio + ".";
        break;
    case DesfechoRetorno::ReenvioAtendido:
        c.Sucesso = true;
        c.Texto = "A QUELD não rejeitou nenhuma guia da solicitação de reenvio " + carga.IdentificadorReenvio + ".";
        break;
    case DesfechoRetorno::Recusado:
    case DesfechoRetorno::ErroGravacao:
    // Nenhum gets the refusal text as well, since a run that set no other outcome stored nothing.
    case DesfechoRetorno::Nenhum:
        c.Codigo = "CT0209";
        c.OferecerRelatorio = true;
        c.Texto = carga.Desfecho == DesfechoRetorno::ErroGravacao
                      ? "Erro ao gravar as guias processadas; nada foi gravado."
                      : "O arquivo foi recusado; nada foi gravado.";
        if (!r.Motivo.empty())
            c.Texto += " " + r.Motivo;
        break;
    }
    return c;
}

} // namespace drav
