/*
 * Keeps the salary complements of a link, stored as rows keyed by the link plus complement number,
 * year and month. It validates them and computes each deposit from the remuneration, the
 * category's rate, the old currency cuts and the JAM index up to the edital. The sum of the
 * deposits is written into the link's rescission row. TComplementoSaldo queries links left-joined
 * to their complements, loads each row into its fields through CarregarCampos, and fetches the
 * related link and rescission by key; Limpar drops them. Failures leave a code in CodigoMensagem,
 * with 0144 set by every database-error catch here and 0372 when a deposit cannot be computed.
 */
#include "calc/ComplementoSaldo.h"

#include "calc/Indices.h"
#include "core/Conversao.h"
#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/SqlLiterais.h"
#include "core/Verificacoes.h"
#include "model/ChaveVinculo.h"
#include "model/InformacaoRescisao.h"
#include "model/Vinculo.h"

#include <optional>

namespace drav {

namespace {

// A date counts as given only when it is neither NullDate nor DataInvalida and is above 0.
bool Informada(TDateTime d) { return d != NullDate && d != DataInvalida && d > 0; }

// year*100+month, so March 1990 gives 199003, the form every competence comparison in this file
// uses.
int AnoMes(TDateTime data)
{
    const DataCivil c = DecodificarData(data);
    return c.ano * 100 + c.mes;
}

// A null column gives empty text, which the validations below treat as not filled in.
std::string Texto(const TCampo& campo, int largura)
{
    return campo.IsNull() ? std::string() : CompletarZeros(std::to_string(campo.AsInt64()), largura);
}

} // namespace

// Picks the row of the category with the latest start not after the competence, whatever the
// list's order. For example, rows from 199001 at 8 and from 199806 at 2 give 8 for 199712. The
// result is 0 when no row applies.
double AliquotaNaCompetencia(const std::vector<TAliquotaCompetencia>& aliquotas, int categoria, int ano, int mes)
{
    const int competencia = ano * 100 + mes;
    int melhor = -1;
    double taxa = 0;
    for (const TAliquotaCompetencia& a : aliquotas) {
        const int inicio = a.Ano * 100 + a.Mes;
        if (a.Categoria == categoria && inicio <= competencia && inicio > melhor) {
            melhor = inicio;
            taxa = a.Percentual;
        }
    }
    return taxa;
}

// The rates are read once here and serve every CalcularDeposito of this object. Inicializar sets
// the SQL and clears the fields first.
TComplementoSaldo::TComplementoSaldo(TDBUtils& sessao, const ITabelasIndices& tabelas, TDateTime dataEdital)
    : TNegocio(sessao), DataEdital(dataEdital), tabelas_(tabelas)
{
    Inicializar();
    auto r = sessao.AbrirConsulta("SELECT NU_CATEGORIA, AA_COMPETENCIA_ALIQUOTA, MM_COMPETENCIA_ALIQUOTA, "
                                  "PC_ALIQUOTA FROM SFGTBT14_ALIQUOTA_CALCULO_DPSTO ORDER BY NU_CATEGORIA, "
                                  "AA_COMPETENCIA_ALIQUOTA, MM_COMPETENCIA_ALIQUOTA");
    // The IsEmpty test stops the loop at once on an empty table.
    for (r->First(); !r->IsEmpty() && !r->Eof(); r->Next())
        Aliquotas.push_back({r->FieldByName("NU_CATEGORIA").AsInteger(),
                             r->FieldByName("AA_COMPETENCIA_ALIQUOTA").AsInteger(),
                             r->FieldByName("MM_COMPETENCIA_ALIQUOTA").AsInteger(), r->FieldByName("PC_ALIQUOTA").AsFloat()});
}

TComplementoSaldo::~TComplementoSaldo() = default;

void TComplementoSaldo::Inicializar()
{
    TipoInscricao = 0;
    Inscricao = 0;
    Pis = 0;
    Categoria = 0;
    DataAdmissao = NullDate;
    NumeroComplemento.clear();
    MesCompetencia.clear();
    AnoCompetencia.clear();
    ValorDeposito = ValorRemuneracao = 0;
    // The LEFT JOIN keeps a link that has no complements, with the complement columns null.
    SqlSelect = "SELECT VINC.NU_TIPO_INSO_EMPRA, VINC.NU_INSCRICAO, VINC.NU_PIS, VINC.NU_CATEGORIA, "
                "VINC.DT_ADMISSAO_VINCULO, CMPSAL.NU_COMPLEMENTO, CMPSAL.AA_COMPETENCIA, CMPSAL.MM_COMPETENCIA, "
                "CMPSAL.VR_REMUNERACAO, CMPSAL.VR_DEPOSITO ";
    SqlFrom = "FROM SFGTBG04_VINCULO_EMPREGATICIO VINC LEFT JOIN SFGTBG07_COMPLEMENTO_SALDO CMPSAL ON " +
              SqlMesmaChave("CMPSAL", "VINC") + " ";
}

void TComplementoSaldo::Limpar()
{
    vinculo_.reset();
    rescisao_.reset();
}

void TComplementoSaldo::CarregarCampos()
{
    // The base class loads its own fields before this row's columns are read.
    TNegocio::CarregarCampos();
    TipoInscricao = Campo("NU_TIPO_INSO_EMPRA").AsInteger();
    Inscricao = Campo("NU_INSCRICAO").AsInt64();
    Pis = Campo("NU_PIS").AsInt64();
    Categoria = Campo("NU_CATEGORIA").AsInteger();
    DataAdmissao = Campo("DT_ADMISSAO_VINCULO").AsDateTime();
    NumeroComplemento = Texto(Campo("NU_COMPLEMENTO"), 1);
    AnoCompetencia = Texto(Campo("AA_COMPETENCIA"), 4);
    MesCompetencia = Texto(Campo("MM_COMPETENCIA"), 2);
    ValorRemuneracao = Campo("VR_REMUNERACAO").AsFloat();
    ValorDeposito = Campo("VR_DEPOSITO").AsFloat();
}

TVinculo& TComplementoSaldo::Vinculo()
{
    return RelacionadoPelaChave(vinculo_, *this, [this](TVinculo& v) {
        v.BuscarVinculo(TipoInscricao, Categoria, DataAdmissao, Pis, Inscricao);
    });
}

TInformacaoRescisao& TComplementoSaldo::Rescisao()
{
    return RelacionadoPelaChave(rescisao_, *this, [this](TInformacaoRescisao& r) {
        r.ConsultarRescisao(TipoInscricao, Categoria, DataAdmissao, Pis, Inscricao);
    });
}

std::string TComplementoSaldo::ChaveSql(const std::string& alias) const { return SqlChaveDe(*this, alias); }

// An empty alias gives unqualified column names. The text starts with AND, so it is always
// appended to an existing WHERE.
std::string TComplementoSaldo::CompetenciaSql(const std::string& alias) const
{
    const std::string a = alias.empty() ? "" : alias + ".";
    return " AND " + a + "NU_COMPLEMENTO = " + SqlNumeroTexto(NumeroComplemento) + " AND " + a +
           "AA_COMPETENCIA = " + SqlNumeroTexto(AnoCompetencia) + " AND " + a +
           "MM_COMPETENCIA = " + SqlNumeroTexto(MesCompetencia);
}

// A database error gives 0144 and false. Otherwise the result is true only when rows came back.
bool TComplementoSaldo::Consultar(const std::string& resto)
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

bool TComplementoSaldo::ConsultarComplementos()
{
    return Consultar("WHERE " + ChaveSql("VINC") +
                     " ORDER BY CMPSAL.NU_COMPLEMENTO, CMPSAL.AA_COMPETENCIA, CMPSAL.MM_COMPETENCIA");
}

bool TComplementoSaldo::ConsultarComplemento()
{
    return Consultar("WHERE " + ChaveSql("VINC") + " AND CMPSAL.NU_COMPLEMENTO = " +
                     SqlNumeroTexto(NumeroComplemento) + " ORDER BY CMPSAL.AA_COMPETENCIA, CMPSAL.MM_COMPETENCIA");
}

// FIRST 1 only asks whether any complement exists for the key.
bool TComplementoSaldo::ExistemComplementos()
{
    return !Sessao()
                .AbrirConsulta("SELECT FIRST 1 NU_COMPLEMENTO FROM SFGTBG07_COMPLEMENTO_SALDO CMPSAL WHERE " +
                               ChaveSql("CMPSAL"))
                ->IsEmpty();
}

bool TComplementoSaldo::ExisteCompetencia()
{
    return !Sessao()
                .AbrirConsulta("SELECT FIRST 1 NU_COMPLEMENTO FROM SFGTBG07_COMPLEMENTO_SALDO CMPSAL WHERE " +
                               ChaveSql("CMPSAL") + CompetenciaSql("CMPSAL"))
                ->IsEmpty();
}

// Returns empty text when the competence is valid or when either part is empty. A part with
// non-digits becomes -1 and fails as 0034, and so does a year under 4 characters. Other examples:
// 13/2000 gives 0034, 05/1966 gives 0102, a month before the option gives 0395 and a month after
// the movement gives 0411. With permiteVazio, 00/0000 passes.
std::string CodigoCompetenciaComplemento(const std::string& ano, const std::string& mes, bool permiteVazio,
                                         TDateTime dataOpcao, TDateTime dataMovimentacao)
{
    if (mes.empty() || ano.empty())
        return {};
    const int m = SoNumeros(mes) ? StrToInteiro(mes) : -1;
    const int a = SoNumeros(ano) ? StrToInteiro(ano) : -1;
    if (permiteVazio && m == 0 && a == 0)
        return {};
    if (m < 1 || m > 12 || a < 0 || ano.size() < 4)
        return "0034";
    if (a <= 1966)
        return "0102";
    if (Informada(dataOpcao) && a * 100 + m < AnoMes(dataOpcao))
        return "0395";
    if (Informada(dataMovimentacao) && a * 100 + m > AnoMes(dataMovimentacao))
        return "0411";
    return {};
}

// A remuneration with no competence (00/0000) gives 0355. A competence with no remuneration gives
// 0356.
std::string CodigoRemuneracaoComplemento(const std::string& ano, const std::string& mes, double remuneracao)
{
    const int m = StrToInteiro(mes), a = StrToInteiro(ano);
    if (m == 0 && a == 0 && remuneracao > 0)
        return "0355";
    if (remuneracao == 0 && (m != 0 || a != 0))
        return "0356";
    return {};
}

// Returns -1 for an impossible date or for a deposit that cannot be known. d0 is the remuneration
// times the rate over 100, cut to cents: 1000.00 at 8 gives 80.00.
double DepositoComplemento(double remuneracao, double taxa, int categoria, int ano, int mes, TDateTime dataOpcao,
                           TDateTime edital, const TIndicesCalculo& indices)
{
    if (!DataExiste(ano, mes, 1))
        return -1;
    const TDateTime competencia = CodificarData(ano, mes, 1);
    const double d0 = TruncarDecimais(remuneracao * taxa / 100, 2);
    double d = d0;
    // Old currencies, each cut like the bank cut it: cruzeiro to cruzado, cruzado to cruzado
    // novo, cruzeiro to cruzeiro real, cruzeiro real to real.
    const int am = ano * 100 + mes;
    // The cuts add up. A competence of 198501 lies in all four ranges and is divided by 1000,
    // 1000, 1000 and 2750 in turn. One of 199001 meets only the last two cuts.
    if (am >= 196701 && am <= 198602)
        d = TruncarDecimais(d / 1000, 2);
    if (am <= 198812)
        d = TruncarDecimais(d / 1000, 2);
    if (am <= 199307)
        d = TruncarDecimais(d / 1000, 2);
    if (am <= 199406)
        d = TruncarDecimais(d / 2750, 2);

    // A deposit due before the edital's month owes interest and update up to that edital; the
    // deposit is then only known with the index, so a missing index (or no table at all) makes
    // it unknown rather than a deposit without interest.
    if (!(edital > 0))
        return -1;
    // The deposit is due on day 10 of the month after the competence, and the edital's limit is
    // the 1st of the month after its own. For example, competence 12/1999 falls due on 10/01/2000;
    // with an edital in 01/2000 the limit is 01/02/2000, so the index applies.
    const int anoV = mes == 12 ? ano + 1 : ano, mesV = mes == 12 ? 1 : mes + 1;
    const DataCivil e = DecodificarData(edital);
    const int anoE = e.mes == 12 ? e.ano + 1 : e.ano, mesE = e.mes == 12 ? 1 : e.mes + 1;
    if (CodificarData(anoV, mesV, 10) <= CodificarData(anoE, mesE, 1)) {
        const std::optional<double> i = indices.IndiceJAM(categoria, competencia, dataOpcao, edital);
        if (!i)
            return -1;
        // An index of 0 adds nothing to the deposit.
        if (*i > 0)
            d += TruncarDecimais(d0 * *i, 2);
    }
    return d;
}

// A non-numeric or impossible competence, or any exception from the index tables or the link
// lookup, becomes -1.
double TComplementoSaldo::CalcularDeposito()
{
    try {
        if (!SoNumeros(AnoCompetencia) || !SoNumeros(MesCompetencia))
            return -1;
        const int ano = StrToInteiro(AnoCompetencia), mes = StrToInteiro(MesCompetencia);
        if (!DataExiste(ano, mes, 1))
            return -1;
        const TIndicesCalculo indices(tabelas_, nullptr);
        return DepositoComplemento(ValorRemuneracao, AliquotaNaCompetencia(Aliquotas, Categoria, ano, mes), Categoria,
                                   ano, mes, Vinculo().DataOpcao, DataEdital, indices);
    } catch (const std::exception&) {
        return -1;
    }
}

// The deposit is computed before writing, so a row with -1 is never inserted and the failure gives
// 0372. No transaction is opened here; IncluirComplemento wraps this call in one.
bool TComplementoSaldo::Incluir()
{
    CodigoMensagem.clear();
    ValorDeposito = CalcularDeposito();
    if (ValorDeposito < 0) {
        CodigoMensagem = "0372";
        return false;
    }
    try {
        Sessao().ExecutarSQL("INSERT INTO SFGTBG07_COMPLEMENTO_SALDO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                             "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, "
                             "VR_REMUNERACAO, VR_DEPOSITO) VALUES (" +
                             SqlNumero(TipoInscricao) + ", " + SqlNumero(Inscricao) + ", " + SqlNumero(Pis) + ", " +
                             SqlNumero(Categoria) + ", " + SqlData(DataAdmissao) + ", " +
                             SqlNumeroTexto(NumeroComplemento) + ", " + SqlNumeroTexto(AnoCompetencia) + ", " +
                             SqlNumeroTexto(MesCompetencia) + ", " + FormatarValorPonto(ValorRemuneracao) + ", " +
                             FormatarValorPonto(ValorDeposito) + ")");
    } catch (const EDrav&) {
        CodigoMensagem = "0144";
        return false;
    }
    return true;
}

bool TComplementoSaldo::RecalcularDeposito()
{
    CodigoMensagem.clear();
    const double deposito = CalcularDeposito();
    if (deposito < 0) {
        CodigoMensagem = "0372";
        return false;
    }
    ValorDeposito = deposito;
    try {
        // Prepared once: a new edital recalculates every open complement through this statement.
        static const std::string sql = "UPDATE SFGTBG07_COMPLEMENTO_SALDO SET VR_REMUNERACAO = ?, VR_DEPOSITO = ? "
                                       "WHERE " + SqlChaveVinculoMarcada("") +
                                       " AND NU_COMPLEMENTO = ? AND AA_COMPETENCIA = ? AND MM_COMPETENCIA = ?";
        std::vector<std::string> valores = {FormatarValorPonto(ValorRemuneracao), FormatarValorPonto(ValorDeposito)};
        // valores must follow the order of the ?s: the two values, then the key's literals, then
        // complement, year and month.
        for (std::string& v : LiteraisChaveDe(*this))
            valores.push_back(std::move(v));
        for (const std::string* n : {&NumeroComplemento, &AnoCompetencia, &MesCompetencia})
            valores.push_back(SqlNumeroTexto(*n));
        Sessao().ExecutarComValores(sql, valores);
    } catch (const EDrav&) {
        CodigoMensagem = "0144";
        return false;
    }
    return true;
}

bool TComplementoSaldo::Excluir(bool todos, bool atualizar)
{
    CodigoMensagem.clear();
    try {
        TTransacao t(Sessao());
        Sessao().ExecutarSQL("DELETE FROM SFGTBG07_COMPLEMENTO_SALDO WHERE " + ChaveSql("") +
                             (todos ? std::string() : CompetenciaSql("")));
        if (atualizar)
            AtualizarDepositoRescisao();
        t.Confirmar();
    } catch (const EDrav&) {
        CodigoMensagem = "0144";
        throw;
    }
    return true;
}

bool TComplementoSaldo::AtualizarDepositoRescisao()
{
    try {
        // The key literals are passed twice, once for the sub-select and once for the outer WHERE.
        // When no complement is left, SUM gives null.
        static const std::string sql = "UPDATE SFGTBG06_INFORMACAO_RESCISAO SET VR_DEPOSITO_CMPLO_SALDO = (SELECT "
                                       "SUM(CMPSAL.VR_DEPOSITO) FROM SFGTBG07_COMPLEMENTO_SALDO CMPSAL WHERE " +
                                       SqlChaveVinculoMarcada("CMPSAL") + ") WHERE " + SqlChaveVinculoMarcada("");
        std::vector<std::string> valores = LiteraisChaveDe(*this);
        std::vector<std::string> deNovo = LiteraisChaveDe(*this);
        valores.insert(valores.end(), deNovo.begin(), deNovo.end());
        Sessao().ExecutarComValores(sql, valores);
    } catch (const EDrav&) {
        CodigoMensagem = "0144";
        throw;
    }
    return true;
}

// A negative tipoInscricao or inscricao skips the employer filter, and a negative pis skips the
// link filter, so all -1 updates every matching rescission row. Rows with no complement at all are
// left untouched because of EXISTS.
bool TComplementoSaldo::AtualizarDepositosRescisao(int tipoInscricao, int categoria, TDateTime admissao, int64_t pis,
                                                   int64_t inscricao)
{
    std::string filtro;
    if (tipoInscricao >= 0 && inscricao >= 0)
        filtro += " AND INFO.NU_TIPO_INSO_EMPRA = " + SqlNumero(tipoInscricao) +
                  " AND INFO.NU_INSCRICAO = " + SqlNumero(inscricao);
    if (pis >= 0)
        filtro += " AND INFO.NU_PIS = " + SqlNumero(pis) + " AND INFO.NU_CATEGORIA = " + SqlNumero(categoria) +
                  " AND INFO.DT_ADMISSAO_VINCULO = " + SqlData(admissao);
    const std::string mesmas = "FROM SFGTBG07_COMPLEMENTO_SALDO CMPSAL WHERE " + SqlMesmaChave("CMPSAL", "INFO");
    try {
        Sessao().ExecutarSQL("UPDATE SFGTBG06_INFORMACAO_RESCISAO INFO SET VR_DEPOSITO_CMPLO_SALDO = (SELECT "
                             "SUM(CMPSAL.VR_DEPOSITO) " + mesmas + ") WHERE EXISTS (SELECT 1 " + mesmas + ")" + filtro);
    } catch (const EDrav&) {
        CodigoMensagem = "0144";
        throw;
    }
    return true;
}

// Only links whose movement state is 0, 1 or null are included, and the same negative values mean
// any. When the query finds no rows, the result is true without a database error and false with
// one.
bool TComplementoSaldo::RecalcularComplementosAbertos(int tipoInscricao, int64_t pis, int64_t inscricao)
{
    std::string filtro = " WHERE COALESCE(VINC.IC_ESTADO_MOVIMENTO, 0) IN (0, 1) AND CMPSAL.NU_COMPLEMENTO IS NOT NULL";
    if (tipoInscricao >= 0 && inscricao >= 0)
        filtro += " AND VINC.NU_TIPO_INSO_EMPRA = " + SqlNumero(tipoInscricao) +
                  " AND VINC.NU_INSCRICAO = " + SqlNumero(inscricao);
    if (pis >= 0)
        filtro += " AND VINC.NU_PIS = " + SqlNumero(pis);
    CarregaRelacionados = true;
    if (!Consultar(filtro + " ORDER BY VINC.NU_TIPO_INSO_EMPRA, VINC.NU_INSCRICAO, VINC.NU_PIS"))
        return CodigoMensagem.empty();
    bool todos = true;
    for (Primeiro(); !Eof(); Proximo()) {
        // A database error stops the run at once. A deposit that cannot be computed is only noted,
        // and the run ends with 0372 and false.
        if (!RecalcularDeposito()) {
            if (CodigoMensagem == "0144")
                return false;
            todos = false;
        }
        // The sum is refreshed even when this row's deposit could not be recomputed.
        AtualizarDepositoRescisao();
    }
    CodigoMensagem = todos ? "" : "0372";
    return todos;
}

// The checks run in order: payment date (0062), permission, month (0278), year (0279),
// remuneration (0274), competence, then a duplicate competence (0292). Only then are the insert
// and the sum update done inside one transaction.
bool TComplementoSaldo::IncluirComplemento(TDateTime dataPagamento)
{
    CodigoMensagem.clear();
    if (!Informada(dataPagamento)) {
        CodigoMensagem = "0062";
        return false;
    }
    if (!ValidarPermiteComplemento())
        return false;
    if (Aparar(MesCompetencia).empty() || StrToInteiro(MesCompetencia) == 0)
        CodigoMensagem = "0278";
    else if (Aparar(AnoCompetencia).empty() || StrToInteiro(AnoCompetencia) == 0)
        CodigoMensagem = "0279";
    else if (!(ValorRemuneracao > 0))
        CodigoMensagem = "0274";
    if (!CodigoMensagem.empty() || !ValidarCompetencia(true))
        return false;
    try {
        if (ExisteCompetencia()) {
            CodigoMensagem = "0292";
            return false;
        }
        TTransacao t(Sessao());
        if (!Incluir())
            return false;
        AtualizarDepositoRescisao();
        t.Confirmar();
    } catch (const EDrav&) {
        CodigoMensagem = "0144";
        return false;
    }
    return true;
}

bool TComplementoSaldo::ValidarPermiteComplemento()
{
    CodigoMensagem.clear();
    // A complement is refused with 0489 once the rescission has a DtDissidio, or when the link's
    // movement, trimmed and uppercased, is I3.
    if (Informada(Rescisao().DtDissidio) || MaiusculasAscii(Aparar(Vinculo().Movimentacao)) == "I3")
        CodigoMensagem = "0489";
    return CodigoMensagem.empty();
}

bool TComplementoSaldo::ValidarCompetencia(bool permiteVazio)
{
    // The competence is checked against the related link's option and movement dates, which must
    // already be loadable by key.
    CodigoMensagem = CodigoCompetenciaComplemento(AnoCompetencia, MesCompetencia, permiteVazio, Vinculo().DataOpcao,
                                                  Vinculo().DataMovimentacao);
    return CodigoMensagem.empty();
}

bool TComplementoSaldo::ValidarRemuneracao()
{
    CodigoMensagem = CodigoRemuneracaoComplemento(AnoCompetencia, MesCompetencia, ValorRemuneracao);
    return CodigoMensagem.empty();
}

} // namespace drav
