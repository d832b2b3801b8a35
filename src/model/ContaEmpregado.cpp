/*
 * Reads, writes and checks the rows of SFGTBG10_CONTA_EMPREGADO_FGTS. Each row carries an employer
 * registration type and number, a PIS, a category and an admission date. Each query method builds
 * a filter over the alias CTAEPR and passes it to Consultar. CarregarCampos copies the current row
 * into the public fields, which the key helper, the writes and the checks then read. The related
 * worker, rescission and link objects are built on first use and dropped by Limpar. Writes run
 * inside a TTransacao and set code 0144 on a database failure; every Validar method overwrites
 * CodigoMensagem and returns true only when it stays empty.
 */
#include "model/ContaEmpregado.h"

#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/SqlLiterais.h"
#include "model/CadastroTrabalhador.h"
#include "model/ChaveVinculo.h"
#include "model/Empregado.h"
#include "model/InformacaoRescisao.h"
#include "model/SaldoRescisorio.h"
#include "model/Vinculo.h"

namespace drav {

namespace {

// Accounts in situation 3 are the bank saying it found none; no balance question counts them.
constexpr const char* kSemSituacao3 = "COALESCE(CTAEPR.NU_SITUACAO_CONTA_EMPREGADO, 0) <> 3";

// Joins the SqlNumero text of each number with ", ": {1, 2} gives SqlNumero(1), then ", ", then
// SqlNumero(2). An empty vector gives an empty string, which would leave an empty IN ( ), so
// ConsultarContas uses another filter in that case and ConsultarPorEstado throws before calling
// this.
std::string Lista(const std::vector<int>& numeros)
{
    std::string s;
    for (int n : numeros)
        s += (s.empty() ? "" : ", ") + SqlNumero(n);
    return s;
}

// Returns an ORDER BY clause only when the text is not blank after Aparar: "  " gives nothing,
// while "CTAEPR.NU_PIS" gives " ORDER BY CTAEPR.NU_PIS", built from the untrimmed text.
std::string Ordem(const std::string& ordem)
{
    return Aparar(ordem).empty() ? std::string() : " ORDER BY " + ordem;
}

} // namespace

TContaSaldoTrabalhador::TContaSaldoTrabalhador(TDBUtils& sessao) : TNegocio(sessao) { Inicializar(); }
TContaSaldoTrabalhador::~TContaSaldoTrabalhador() = default;

// Resets every field to zero or NullDate and sets the select list and FROM clause; all filters in
// this file name the table by the alias CTAEPR declared here.
void TContaSaldoTrabalhador::Inicializar()
{
    TipoInscricao = 0;
    Inscricao = 0;
    Pis = 0;
    Categoria = 0;
    DataAdmissao = NullDate;
    MesMaiorCompetencia = SituacaoConta = SituacaoPis = 0;
    NumeroEmpregadoQueld = 0;
    SaldoRescisorio = 0;
    AnoMaiorCompetencia = 0;
    DataGravacaoArquivo = NullDate;
    SituacaoContaEmpresa = 0;
    NumeroEmpresaQueld = 0;
    DataCreditoJuros = NullDate;
    SqlSelect = "SELECT CTAEPR.NU_TIPO_INSO_EMPRA, CTAEPR.NU_INSCRICAO, CTAEPR.NU_PIS, CTAEPR.NU_CATEGORIA, "
                "CTAEPR.DT_ADMISSAO_VINCULO, CTAEPR.NU_EMPREGADO_QUELD, CTAEPR.NU_SITUACAO_CONTA_EMPREGADO, "
                "CTAEPR.NU_SITUACAO_PIS, CTAEPR.VR_SALDO_RESCISORIO, CTAEPR.AA_MAIOR_COMPETENCIA, "
                "CTAEPR.MM_MAIOR_COMPETENCIA, CTAEPR.DT_GRAVACAO_ARQUIVO, CTAEPR.NO_EMPREGADO, "
                "CTAEPR.NU_SITUACAO_CONTA_EMPRESA, CTAEPR.NU_EMPRESA_QUELD, CTAEPR.DT_CREDITO_JUROS ";
    SqlFrom = "FROM SFGTBG10_CONTA_EMPREGADO_FGTS CTAEPR ";
}

// Drops the three lazily built related objects, so the next call to Trabalhador, Rescisao or
// Vinculo builds and loads them again from the current fields.
void TContaSaldoTrabalhador::Limpar()
{
    trabalhador_.reset();
    rescisao_.reset();
    vinculo_.reset();
}

void TContaSaldoTrabalhador::CarregarCampos()
{
    // The base class loads its own part first; the fields below then mirror the current row, and
    // LocalizarConta, the writes and the checks read these fields rather than the row.
    TNegocio::CarregarCampos();
    TipoInscricao = Campo("NU_TIPO_INSO_EMPRA").AsInteger();
    Inscricao = Campo("NU_INSCRICAO").AsInt64();
    Pis = Campo("NU_PIS").AsInt64();
    Categoria = Campo("NU_CATEGORIA").AsInteger();
    DataAdmissao = Campo("DT_ADMISSAO_VINCULO").AsDateTime();
    NumeroEmpregadoQueld = Campo("NU_EMPREGADO_QUELD").AsInt64();
    SituacaoConta = Campo("NU_SITUACAO_CONTA_EMPREGADO").AsInteger();
    SituacaoPis = Campo("NU_SITUACAO_PIS").AsInteger();
    SaldoRescisorio = Campo("VR_SALDO_RESCISORIO").AsFloat();
    AnoMaiorCompetencia = Campo("AA_MAIOR_COMPETENCIA").AsInteger();
    MesMaiorCompetencia = Campo("MM_MAIOR_COMPETENCIA").AsInteger();
    DataGravacaoArquivo = Campo("DT_GRAVACAO_ARQUIVO").AsDateTime();
    SituacaoContaEmpresa = Campo("NU_SITUACAO_CONTA_EMPRESA").AsInteger();
    NumeroEmpresaQueld = Campo("NU_EMPRESA_QUELD").AsInt64();
    DataCreditoJuros = Campo("DT_CREDITO_JUROS").AsDateTime();
}

// Built on the first call and kept. It is looked up by the current Pis only when
// CarregaRelacionados is set; otherwise an empty worker is cached until Limpar. Incluir takes
// NO_EMPREGADO from its Nome.
TEmpregado& TContaSaldoTrabalhador::Trabalhador()
{
    if (!trabalhador_) {
        trabalhador_ = std::make_unique<TEmpregado>(Sessao());
        if (CarregaRelacionados)
            trabalhador_->ConsultarPorPis(std::to_string(Pis));
    }
    return *trabalhador_;
}

// Cached in rescisao_ through RelacionadoPelaChave; the lambda fills it with a rescission lookup
// by this account's registration type, category, admission date, PIS and registration number.
TInformacaoRescisao& TContaSaldoTrabalhador::Rescisao()
{
    return RelacionadoPelaChave(rescisao_, *this, [this](TInformacaoRescisao& r) {
        r.ConsultarRescisao(TipoInscricao, Categoria, DataAdmissao, Pis, Inscricao);
    });
}

// Cached in vinculo_ through RelacionadoPelaChave; the link loads itself with ConsultarPorChave.
TVinculo& TContaSaldoTrabalhador::Vinculo()
{
    return RelacionadoPelaChave(vinculo_, *this, [](TVinculo& v) { v.ConsultarPorChave(); });
}

std::string TContaSaldoTrabalhador::ChaveSql(const std::string& alias) const { return SqlChaveDe(*this, alias); }

// Every query of this class ends here. CodigoMensagem is cleared, and an EDrav from AbrirConsulta
// becomes code 0144 and false. Otherwise the result is true only when rows came back. Exceptions
// of other types pass through.
bool TContaSaldoTrabalhador::Consultar(const std::string& resto)
{
    CodigoMensagem.clear();
    try {
        AbrirConsulta(resto);
    } catch (const EDrav&) {
        CodigoMensagem = "0144";
        return false;
    }
    return TemRegistros();
}

// With no situations, every account of the current key except situation 3 is selected. With {1, 2}
// the filter becomes an IN list built by Lista, which replaces the situation-3 exclusion, so
// listing 3 does select those accounts.
bool TContaSaldoTrabalhador::ConsultarContas(const std::vector<int>& situacoes)
{
    const std::string situacao = situacoes.empty()
                                     ? std::string(kSemSituacao3)
                                     : "CTAEPR.NU_SITUACAO_CONTA_EMPREGADO IN (" + Lista(situacoes) + ")";
    return Consultar("WHERE " + ChaveSql("CTAEPR") + " AND " + situacao);
}

// Selects the accounts of every worker of the current employer registration type and number,
// except situation 3; ordem is appended only when not blank.
bool TContaSaldoTrabalhador::ConsultarPorEmpresa(const std::string& ordem)
{
    return Consultar("WHERE CTAEPR.NU_TIPO_INSO_EMPRA = " + SqlNumero(TipoInscricao) +
                     " AND CTAEPR.NU_INSCRICAO = " + SqlNumero(Inscricao) + " AND " + kSemSituacao3 + Ordem(ordem));
}

// Filters on the pis argument, not on the Pis field, which keeps its loaded value.
bool TContaSaldoTrabalhador::ConsultarPorPis(const std::string& ordem, int64_t pis)
{
    return Consultar("WHERE CTAEPR.NU_PIS = " + SqlNumero(pis) + " AND " + kSemSituacao3 + Ordem(ordem));
}

// Joins each account to its link row by the same key and keeps the links whose IC_ESTADO_MOVIMENTO
// is in estados; a NULL movement state matches none of them. An empty estados throws ENegocio
// before any query. apenasEmpresa narrows the result to the current employer, and a non-empty
// numerosConta limits the account numbers.
bool TContaSaldoTrabalhador::ConsultarPorEstado(const std::vector<int>& estados, bool apenasEmpresa,
                                                const std::vector<std::string>& numerosConta)
{
    if (estados.empty())
        throw ENegocio("Consulta de contas sem estados de movimento");
    std::string sql = "JOIN SFGTBG04_VINCULO_EMPREGATICIO VINC ON " + SqlMesmaChave("VINC", "CTAEPR") +
                      " WHERE VINC.IC_ESTADO_MOVIMENTO IN (" + Lista(estados) + ") AND " + kSemSituacao3;
    if (apenasEmpresa)
        sql += " AND CTAEPR.NU_TIPO_INSO_EMPRA = " + SqlNumero(TipoInscricao) +
               " AND CTAEPR.NU_INSCRICAO = " + SqlNumero(Inscricao);
    if (!numerosConta.empty()) {
        std::string lista;
        for (const std::string& n : numerosConta)
            lista += (lista.empty() ? "" : ", ") + SqlNumeroTexto(n);
        sql += " AND CTAEPR.NU_EMPREGADO_QUELD IN (" + lista + ")";
    }
    return Consultar(sql);
}

// Scans the already open result from its first row, comparing the member fields, so it relies on
// Primeiro and Proximo refreshing them for each row. Admission dates are compared after truncation
// to int64_t, so two times on the same day match. On a match the cursor stays on that row;
// otherwise it ends at Eof. Without a data set it returns false at once.
bool TContaSaldoTrabalhador::LocalizarConta(int tipoInscricao, int categoria, int64_t numeroConta, int64_t pis,
                                            TDateTime admissao, int64_t inscricao)
{
    if (!TemDataSet())
        return false;
    for (Primeiro(); !Eof(); Proximo())
        if (TipoInscricao == tipoInscricao && Categoria == categoria && NumeroEmpregadoQueld == numeroConta &&
            Pis == pis && static_cast<int64_t>(DataAdmissao) == static_cast<int64_t>(admissao) &&
            Inscricao == inscricao)
            return true;
    return false;
}

// Asks for at most one row of the current key, outside situation 3, that also meets condicao. Any
// EDrav reads as false, the same as no row.
bool TContaSaldoTrabalhador::Existe(const std::string& condicao)
{
    try {
        return !Sessao()
                    .AbrirConsulta("SELECT FIRST 1 CTAEPR.NU_PIS FROM SFGTBG10_CONTA_EMPREGADO_FGTS CTAEPR WHERE " +
                                   ChaveSql("CTAEPR") + " AND " + kSemSituacao3 + " AND " + condicao)
                    ->IsEmpty();
    } catch (const EDrav&) {
        return false;
    }
}

bool TContaSaldoTrabalhador::ExistemContasComSaldo() { return Existe("CTAEPR.VR_SALDO_RESCISORIO > 0"); }

// Both parts must hold on the same account: PIS situation 2 and a positive rescission balance.
bool TContaSaldoTrabalhador::ExistemContasPisSituacao2()
{
    return Existe("CTAEPR.NU_SITUACAO_PIS = 2 AND CTAEPR.VR_SALDO_RESCISORIO > 0");
}

// Sums the balances of the current link through SaldoDasContas. A database failure returns 0,
// which cannot be told apart from a link with no balance.
double TContaSaldoTrabalhador::SomaSaldos()
{
    try {
        return SaldoDasContas(Sessao(), TipoInscricao, Inscricao, Pis, Categoria, DataAdmissao).Soma;
    } catch (const EDrav&) {
        return 0;
    }
}

// Writes the row and, when asked, recalculates the rescission balance in the same transaction, so
// a failure in either skips Confirmar. If the key is half filled, AtualizarSaldoRescisorio
// declines and the insert is still confirmed. On EDrav, RelancarFalhaDoBanco is called first; if
// it returns, the result is code 0144 and false.
bool TContaSaldoTrabalhador::Incluir(bool atualizarRescisao)
{
    CodigoMensagem.clear();
    try {
        TTransacao t(Sessao());
        // Bound values: a load stores thousands of accounts through the one prepared statement.
        TValoresColunas v;
        v.Adicionar("NU_TIPO_INSO_EMPRA", SqlNumero(TipoInscricao));
        v.Adicionar("NU_INSCRICAO", SqlNumero(Inscricao));
        v.Adicionar("NU_PIS", SqlNumero(Pis));
        v.Adicionar("DT_ADMISSAO_VINCULO", SqlData(DataAdmissao));
        v.Adicionar("NU_CATEGORIA", SqlNumero(Categoria));
        v.Adicionar("NO_EMPREGADO", SqlTexto(Trabalhador().Nome));
        v.Adicionar("NU_EMPREGADO_QUELD", SqlNumero(NumeroEmpregadoQueld));
        v.Adicionar("NU_SITUACAO_CONTA_EMPREGADO", SqlNumero(SituacaoConta));
        v.Adicionar("NU_SITUACAO_PIS", SqlNumero(SituacaoPis));
        v.Adicionar("AA_MAIOR_COMPETENCIA", SqlNumero(AnoMaiorCompetencia));
        v.Adicionar("MM_MAIOR_COMPETENCIA", SqlNumero(MesMaiorCompetencia));
        // The balance goes through FormatarValorPonto, as a decimal amount, not through SqlNumero.
        v.Adicionar("VR_SALDO_RESCISORIO", FormatarValorPonto(SaldoRescisorio));
        v.Adicionar("DT_GRAVACAO_ARQUIVO", SqlData(DataGravacaoArquivo));
        v.Adicionar("NU_SITUACAO_CONTA_EMPRESA", SqlNumero(SituacaoContaEmpresa));
        v.Adicionar("NU_EMPRESA_QUELD", SqlNumero(NumeroEmpresaQueld));
        v.Adicionar("DT_CREDITO_JUROS", SqlData(DataCreditoJuros));
        v.Inserir(Sessao(), "SFGTBG10_CONTA_EMPREGADO_FGTS");
        if (atualizarRescisao)
            AtualizarSaldoRescisorio();
        t.Confirmar();
    } catch (const EDrav&) {
        RelancarFalhaDoBanco();
        CodigoMensagem = "0144";
        return false;
    }
    return true;
}

bool TContaSaldoTrabalhador::AtualizarSaldoRescisorio()
{
    // A half-filled key updates nothing, as for the worker's own recalculation.
    if (TipoInscricao <= 0 || Categoria <= 0 || DataAdmissao <= 0 || Pis <= 0 || Inscricao <= 0)
        return false;
    AtualizarSaldoPorContasDoVinculo(Sessao(), TipoInscricao, Inscricao, Pis, Categoria, DataAdmissao);
    return true;
}

// An employer is required even when the deletion is narrowed further; without one, ENegocio is
// thrown before any transaction starts.
bool TContaSaldoTrabalhador::ExcluirContas(bool empresaInteira, bool porConta, bool apenasAbertos)
{
    CodigoMensagem.clear();
    if (TipoInscricao <= 0 || Inscricao <= 0)
        throw ENegocio("Exclusão de contas sem empregador");
    // Every part the caller asked for narrows the statement itself: no key text compared as a
    // whole, so neither another account of the link nor the accounts of a closed link can follow.
    std::string onde = "CTAEPG.NU_TIPO_INSO_EMPRA = " + SqlNumero(TipoInscricao) +
                       " AND CTAEPG.NU_INSCRICAO = " + SqlNumero(Inscricao);
    // Without empresaInteira, the employer filter is replaced by the whole account key from
    // ChaveSql.
    if (!empresaInteira)
        onde = ChaveSql("CTAEPG");
    if (porConta)
        onde += " AND CTAEPG.NU_EMPREGADO_QUELD = " + SqlNumero(NumeroEmpregadoQueld);
    // Keeps only accounts whose link has a movement state other than 2 or 3; a NULL state counts
    // as 0 and so passes.
    if (apenasAbertos)
        onde += " AND EXISTS (SELECT 1 FROM SFGTBG04_VINCULO_EMPREGATICIO VINC WHERE " +
                SqlMesmaChave("VINC", "CTAEPG") + " AND COALESCE(VINC.IC_ESTADO_MOVIMENTO, 0) NOT IN (2, 3))";
    try {
        TTransacao t(Sessao());
        Sessao().ExecutarSQL("DELETE FROM SFGTBG10_CONTA_EMPREGADO_FGTS CTAEPG WHERE " + onde);
        // After any deletion, the rescission balances of the whole employer are recalculated in
        // the same transaction, whichever narrowing was used.
        TEmpregado trabalhador(Sessao());
        trabalhador.RecalcularSaldosRescisorios(TipoInscricao, Inscricao);
        t.Confirmar();
    } catch (const EDrav&) {
        RelancarFalhaDoBanco();
        CodigoMensagem = "0144";
        return false;
    }
    return true;
}

// --- checks ------------------------------------------------------------------------------------

bool TContaSaldoTrabalhador::ValidarSituacaoConta()
{
    // Any situation above 3 gives 0216; 0 through 3 pass, and this check sets no lower bound.
    CodigoMensagem = SituacaoConta > 3 ? "0216" : "";
    return CodigoMensagem.empty();
}

bool TContaSaldoTrabalhador::ValidarContaSituacao3()
{
    // Situation 3 must carry account number 0; situation 3 with number 123 gives 0282.
    CodigoMensagem = SituacaoConta == 3 && NumeroEmpregadoQueld != 0 ? "0282" : "";
    return CodigoMensagem.empty();
}

bool TContaSaldoTrabalhador::ValidarSaldoSituacao()
{
    // A positive balance is allowed only in situation 0: situation 1 with balance 10.50 gives
    // 0379, while situation 1 with balance 0 passes.
    CodigoMensagem = SituacaoConta != 0 && SaldoRescisorio > 0 ? "0379" : "";
    return CodigoMensagem.empty();
}

// Outside situation 3 the PIS situation must be 1 or 2, else 0285; in situation 3 it must be 0,
// else 0345. Example: account situation 0 with PIS situation 0 gives 0285.
bool TContaSaldoTrabalhador::ValidarSituacaoPis()
{
    CodigoMensagem.clear();
    if (SituacaoConta != 3 && SituacaoPis != 1 && SituacaoPis != 2)
        CodigoMensagem = "0285";
    else if (SituacaoConta == 3 && SituacaoPis != 0)
        CodigoMensagem = "0345";
    return CodigoMensagem.empty();
}

// The first failing rule wins, month before year. Situation 3 needs month and year both 0, else
// 0286. In any other situation a month above 12 gives 0034 and a year from 1 to 1966 gives 0102;
// month 0 and year 0 pass. Example: situation 1, month 5, year 1960 gives 0102.
bool TContaSaldoTrabalhador::ValidarMaiorCompetencia()
{
    CodigoMensagem.clear();
    if (SituacaoConta == 3 && MesMaiorCompetencia != 0)
        CodigoMensagem = "0286";
    else if (SituacaoConta != 3 && MesMaiorCompetencia > 0 && MesMaiorCompetencia > 12)
        CodigoMensagem = "0034";
    else if (SituacaoConta == 3 && AnoMaiorCompetencia != 0)
        CodigoMensagem = "0286";
    else if (SituacaoConta != 3 && AnoMaiorCompetencia > 0 && AnoMaiorCompetencia < 1967)
        CodigoMensagem = "0102";
    return CodigoMensagem.empty();
}

bool TContaSaldoTrabalhador::ValidarDataCreditoJuros()
{
    CodigoMensagem.clear();
    // A date counts as given only when it is neither NullDate nor at or below zero.
    const bool informada = DataCreditoJuros != NullDate && DataCreditoJuros > 0;
    // With a company account situation other than 0, no date may be given (0346). With situation
    // 0, a date on or after 1 January 1967 is required, so a missing date or one in 1966 gives
    // 0369.
    if (SituacaoContaEmpresa != 0 && informada)
        CodigoMensagem = "0346";
    else if (SituacaoContaEmpresa == 0 && (!informada || DataCreditoJuros < CodificarData(1967, 1, 1)))
        CodigoMensagem = "0369";
    return CodigoMensagem.empty();
}

} // namespace drav
