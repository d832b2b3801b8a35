// The writes of a worker: its links and rescission rows are saved and deleted together with it.
#include "model/Empregado.h"

#include "core/Conversao.h"
#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"
#include "model/ChaveVinculo.h"
#include "model/InformacaoRescisao.h"
#include "model/RegistrosGravados.h"
#include "model/SaldoRescisorio.h"
#include "model/Vinculo.h"

namespace drav {

namespace {

std::string Quantia(double v) { return FormatarValorPonto(v); }

// Zero becomes the literal Null and any other value a quoted number, so 1 gives '1'; it is used
// for sex and for the notice flag.
std::string CaractereOuNulo(int valor) { return valor == 0 ? "Null" : "'" + std::to_string(valor) + "'"; }

std::string Data(TDateTime d) { return SqlData(d); }

// The statements that remove a link's dependent rows and then the link, in an order the foreign
// keys accept; each is followed by the filter of the links to remove.
constexpr const char* kExclusoes[] = {
    "DELETE FROM SFGTBG10_CONTA_EMPREGADO_FGTS ", "DELETE FROM SFGTBG07_COMPLEMENTO_SALDO ",
    "DELETE FROM SFGTBG06_INFORMACAO_RESCISAO ", "DELETE FROM SFGTBG05_ALTERACAO_CADASTRAL ",
    "DELETE FROM SFGTBG04_VINCULO_EMPREGATICIO "};

} // namespace

// Writes only the worker's current link, through the same path as a batch of links.
bool TEmpregado::Incluir() { return IncluirVinculos({&Vinculo()}); }

// All links go in one transaction. A link that already exists returns false before Confirmar. Any
// exception sets 0144 and is rethrown, so callers still see the failure.
bool TEmpregado::IncluirVinculos(const std::vector<TVinculo*>& vinculos)
{
    CodigoMensagem.clear();
    try {
        TTransacao t(Sessao());
        for (TVinculo* v : vinculos)
            if (!IncluirUm(*v))
                return false; // the guard undoes the links already written
        t.Confirmar();
    } catch (const std::exception&) {
        CodigoMensagem = "0144";
        throw;
    }
    return true;
}

bool TEmpregado::IncluirUm(TVinculo& v)
{
    // Every row of this worker carries the worker's own PIS, whatever the link held.
    v.Pis = StrToInteiro64(Pis);
    // A link that is already present stops here, before the worker row is touched.
    if (ExisteVinculo(v))
        return false;

    // When a Gravados record is attached, it answers whether this PIS was already written, instead
    // of a query per link.
    const bool gravado = v.Gravados ? v.Gravados->TrabalhadorGravado(v.Pis)
                                    : !Sessao()
                                           .AbrirConsulta(" SELECT NU_PIS  FROM SFGTBG03_EMPREGADO  WHERE NU_PIS = " +
                                                          PisSql())
                                           ->IsEmpty();
    // An existing worker is updated with this object's data, so each link written overwrites the
    // shared worker fields (except the work card for category 5); a new worker is inserted.
    if (gravado)
        AlterarTrabalhador(v);
    else
        Sessao().ExecutarComValores("INSERT INTO SFGTBG03_EMPREGADO (NU_PIS, NU_GRAU_INSTRUCAO, NO_EMPREGADO, NU_CTPS, "
                                    "NU_SERIE_CTPS, IC_SEXO, DT_NASCIMENTO, NU_INSCRICAO_CPF) VALUES (?, ?, ?, ?, ?, "
                                    "?, ?, ?)",
                                    {PisSql(), SqlNumeroTexto(GrauInstrucao), SqlTexto(Aparar(Nome)),
                                     SqlNumeroTexto(Ctps), SqlNumeroTexto(SerieCtps), CaractereOuNulo(Sexo),
                                     Data(DataNascimento), SqlNumeroTexto(Cpf)});

    // The admission check comes after the worker write. The ENegocio it throws leaves
    // IncluirVinculos without Confirmar, so that write is discarded along with the earlier links.
    if (v.DataAdmissao <= 0)
        throw ENegocio("Vínculo sem data de admissão");
    // IC_ESTADO_MOVIMENTO is written as the literal 0, not taken from the link; the field is set
    // to EstadoRegistrado only after the insert succeeds.
    Sessao().ExecutarComValores(
        "INSERT INTO SFGTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
        "DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, DT_OPCAO, NU_TIPO_INSO_TMDR, NU_INSCRICAO_TMDR, "
        "IC_AVISO_PREVIO, DT_INICIO_AVISO_PRVO, IC_REPOSICAO_VAGAS, QT_HORAS_TRBS_SMNA, IC_ESTADO_MOVIMENTO, "
        "DT_MOVIMENTACAO_VINCULO, NU_BANCO_CONTA, NU_AGENCIA_CONTA, NU_CONTA_BANCARIA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)",
        {SqlNumero(v.TipoInscricao), SqlNumero(v.Inscricao), SqlNumero(v.Pis), SqlNumero(v.Categoria),
         Data(v.DataAdmissao), SqlTexto(Aparar(v.Movimentacao)), SqlTexto(Aparar(v.Cbo)), SqlTexto(Aparar(v.Saque)),
         Data(v.DataOpcao), SqlInteiro(v.TipoInscricaoTomador), SqlInteiro64(v.InscricaoTomador),
         CaractereOuNulo(v.AvisoPrevio), Data(v.DataInicioAviso), SqlTexto(MaiusculasAscii(Aparar(v.ReposicaoVagas))),
         SqlNumero(v.HorasSemanais), Data(v.DataMovimentacao), SqlNumeroTexto(v.Banco), SqlNumeroTexto(v.Agencia),
         SqlNumeroTexto(v.Conta)});
    v.EstadoMovimento = EstadoRegistrado;
    // Records the new link in the same Gravados record that TrabalhadorGravado consults above.
    if (v.Gravados)
        v.Gravados->AnotarInclusao(v);

    // The rescission row repeats the link's five key values and takes its amounts, pension type
    // and origin from the link's rescission object.
    TInformacaoRescisao& r = v.Rescisao();
    Sessao().ExecutarComValores(
        "INSERT INTO SFGTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
        "DT_ADMISSAO_VINCULO, DT_DISSIDIO, VR_DISSIDIO, VR_REMUNERACAO_ANTERIOR_RSCSO, VR_REMUNERACAO_RESCISAO, "
        "VR_AVISO_PREVIO, IC_TIPO_PNSO_ALMNA, VR_PENSAO_ALMNA, IC_ORIGEM_SALDO_RESCISORIO, VR_SALDO_RESCISORIO) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {SqlNumero(v.TipoInscricao), SqlNumero(v.Inscricao), SqlNumero(v.Pis), SqlNumero(v.Categoria),
         Data(v.DataAdmissao), Data(r.DtDissidio), Quantia(r.VrDissidio), Quantia(r.VrRemuneracaoAnteriorRscso),
         Quantia(r.VrRemuneracaoRescisao), Quantia(r.VrAvisoPrevio), SqlTexto(MaiusculasAscii(Aparar(r.TipoPensao))),
         Quantia(r.VrPensaoAlmna), SqlTexto(TInformacaoRescisao::OrigemLida(r.OrigemSaldo)),
         Quantia(r.VrSaldoRescisorio)});
    return true;
}

// Updates the worker row by PIS. The value list is built in placeholder order, so the value for
// the WHERE clause goes last.
void TEmpregado::AlterarTrabalhador(const TVinculo& v)
{
    std::string sql = "UPDATE SFGTBG03_EMPREGADO SET NU_GRAU_INSTRUCAO = ?, NO_EMPREGADO = ?, IC_SEXO = ?, "
                      "DT_NASCIMENTO = ?, NU_INSCRICAO_CPF = ?";
    std::vector<std::string> valores = {SqlNumeroTexto(GrauInstrucao), SqlTexto(Aparar(Nome)), CaractereOuNulo(Sexo),
                                        Data(DataNascimento), SqlNumeroTexto(Cpf)};
    // A director's link carries no work card; it must not erase the one another link recorded.
    if (v.Categoria != 5) {
        sql += ", NU_CTPS = ?, NU_SERIE_CTPS = ?";
        valores.push_back(SqlNumeroTexto(Ctps));
        valores.push_back(SqlNumeroTexto(SerieCtps));
    }
    // PIS is pushed after the optional work card pair because the WHERE placeholder follows either
    // five or seven SET placeholders.
    valores.push_back(PisSql());
    Sessao().ExecutarComValores(sql + " WHERE NU_PIS = ?", valores);
}

// Always rewrites the worker. Unless apenasTrabalhador is set, it also rewrites the current link
// and its rescission row, both matched by the same marked key. Any exception sets 0144 and is
// rethrown without Confirmar.
bool TEmpregado::Alterar(bool apenasTrabalhador)
{
    CodigoMensagem.clear();
    try {
        TTransacao t(Sessao());
        TVinculo& v = Vinculo();
        AlterarTrabalhador(v);
        if (!apenasTrabalhador) {
            const std::string onde = " WHERE " + SqlChaveVinculoMarcada();
            // The key literals are appended after the SET values of each list, because the WHERE
            // text follows the SET clause in both statements.
            const std::vector<std::string> chave = LiteraisChaveDe(v);
            std::vector<std::string> valores = {
                SqlTexto(Aparar(v.Movimentacao)), SqlTexto(Aparar(v.Cbo)), SqlTexto(Aparar(v.Saque)),
                Data(v.DataOpcao), SqlInteiro(v.TipoInscricaoTomador), SqlInteiro64(v.InscricaoTomador),
                CaractereOuNulo(v.AvisoPrevio), Data(v.DataInicioAviso),
                SqlTexto(MaiusculasAscii(Aparar(v.ReposicaoVagas))), SqlNumero(v.HorasSemanais),
                SqlNumero(v.EstadoMovimento), Data(v.DataMovimentacao), SqlNumeroTexto(v.Banco),
                SqlNumeroTexto(v.Agencia), SqlNumeroTexto(v.Conta)};
            valores.insert(valores.end(), chave.begin(), chave.end());
            // Unlike the insert, which writes 0, this update writes EstadoMovimento from the link
            // and also sets IC_VALIDACAO_VINCULO to 'N'.
            Sessao().ExecutarComValores(
                "UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET CO_MOVIMENTACAO = ?, CO_CBO = ?, CO_SAQUE = ?, DT_OPCAO = ?, "
                "NU_TIPO_INSO_TMDR = ?, NU_INSCRICAO_TMDR = ?, IC_AVISO_PREVIO = ?, DT_INICIO_AVISO_PRVO = ?, "
                "IC_REPOSICAO_VAGAS = ?, QT_HORAS_TRBS_SMNA = ?, IC_ESTADO_MOVIMENTO = ?, "
                "DT_MOVIMENTACAO_VINCULO = ?, NU_BANCO_CONTA = ?, NU_AGENCIA_CONTA = ?, NU_CONTA_BANCARIA = ?, "
                "IC_VALIDACAO_VINCULO = 'N'" + onde,
                valores);
            TInformacaoRescisao& r = v.Rescisao();
            valores = {Data(r.DtDissidio),
                       Quantia(r.VrDissidio),
                       Quantia(r.VrRemuneracaoAnteriorRscso),
                       Quantia(r.VrRemuneracaoRescisao),
                       Quantia(r.VrAvisoPrevio),
                       Quantia(r.VrSaldoRescisorio),
                       SqlTexto(TInformacaoRescisao::OrigemLida(r.OrigemSaldo)),
                       SqlTexto(MaiusculasAscii(Aparar(r.TipoPensao))),
                       Quantia(r.VrPensaoAlmna)};
            valores.insert(valores.end(), chave.begin(), chave.end());
            Sessao().ExecutarComValores(
                "UPDATE SFGTBG06_INFORMACAO_RESCISAO SET DT_DISSIDIO = ?, VR_DISSIDIO = ?, "
                "VR_REMUNERACAO_ANTERIOR_RSCSO = ?, VR_REMUNERACAO_RESCISAO = ?, VR_AVISO_PREVIO = ?, "
                "VR_SALDO_RESCISORIO = ?, IC_ORIGEM_SALDO_RESCISORIO = ?, IC_TIPO_PNSO_ALMNA = ?, VR_PENSAO_ALMNA = ?" +
                    onde,
                valores);
            // Cleared only after both the link and the rescission updates ran.
            v.Inconsistente = false;
        }
        t.Confirmar();
    } catch (const std::exception&) {
        CodigoMensagem = "0144";
        throw;
    }
    return true;
}

// Deletes the dependent rows and the links of the current employer, or of only the current link,
// then removes workers left without links. An employer is required in both modes, and its absence
// throws inside the transaction.
bool TEmpregado::ExcluirVinculos(bool empresaInteira)
{
    CodigoMensagem.clear();
    try {
        TTransacao t(Sessao());
        TVinculo& v = Vinculo();
        if (v.TipoInscricao <= 0 || v.Inscricao <= 0)
            throw ENegocio("Exclusão de vínculos sem empregador definido");
        std::string filtro = "WHERE NU_TIPO_INSO_EMPRA = " + SqlNumero(v.TipoInscricao) +
                             " AND NU_INSCRICAO = " + SqlNumero(v.Inscricao);
        if (!empresaInteira)
            filtro = "WHERE " + v.FiltroChave();
        for (const char* e : kExclusoes)
            Sessao().ExecutarSQL(e + filtro);
        if (empresaInteira) {
            // Employer-wide removal drops every worker row that has no link at all, including
            // workers of other employers that already had none.
            Sessao().ExecutarSQL("DELETE FROM SFGTBG03_EMPREGADO EMPR  WHERE  NOT EXISTS (SELECT * FROM "
                                 "SFGTBG04_VINCULO_EMPREGATICIO VINC        WHERE VINC.NU_PIS = EMPR.NU_PIS) ");
        } else {
            // For a single link, the worker row is deleted only when its PIS has no links left
            // under any employer.
            auto r = Sessao().AbrirConsulta(" SELECT COUNT(NU_TIPO_INSO_EMPRA) AS TOT_TRABALHADOR  FROM "
                                            "SFGTBG04_VINCULO_EMPREGATICIO  WHERE NU_PIS = " +
                                            SqlInteiro64(v.Pis));
            if (r->FieldByName("TOT_TRABALHADOR").AsInt64() == 0)
                Sessao().ExecutarSQL("DELETE FROM SFGTBG03_EMPREGADO WHERE NU_PIS = " + SqlInteiro64(v.Pis));
        }
        t.Confirmar();
    } catch (const std::exception&) {
        CodigoMensagem = "0144";
        throw;
    }
    return true;
}

// Removes every row carrying the worker's PIS from each dependent table and from the links, then
// the worker itself. A missing PIS, rendered as Null by PisSql, throws ENegocio inside the
// transaction, which also ends in 0144 and a rethrow.
bool TEmpregado::ExcluirTrabalhador()
{
    CodigoMensagem.clear();
    try {
        TTransacao t(Sessao());
        const std::string pis = PisSql();
        if (pis == "Null")
            throw ENegocio("Exclusão de trabalhador sem PIS");
        for (const char* e : kExclusoes)
            Sessao().ExecutarSQL(std::string(e) + "WHERE NU_PIS = " + pis);
        Sessao().ExecutarSQL("DELETE FROM SFGTBG03_EMPREGADO WHERE NU_PIS = " + pis);
        t.Confirmar();
    } catch (const std::exception&) {
        CodigoMensagem = "0144";
        throw;
    }
    return true;
}

bool TEmpregado::AtualizarSaldoRescisorio(int tipoInscricao, int categoria, TDateTime admissao, int64_t pis,
                                          int64_t inscricao)
{
    // Any key part at or below zero returns false without touching the database.
    if (tipoInscricao <= 0 || categoria <= 0 || admissao <= 0 || pis <= 0 || inscricao <= 0)
        return false;
    // The key is written against the alias INFO, which AtualizarSaldosPorContas filters on.
    AtualizarSaldosPorContas(Sessao(), SqlChaveVinculo("INFO", tipoInscricao, inscricao, pis, categoria, admissao));
    return true;
}

// Recalculates every link of one employer; ExcluirContas calls this after deleting accounts.
bool TEmpregado::RecalcularSaldosRescisorios(int tipoInscricao, int64_t inscricao)
{
    if (tipoInscricao <= 0 || inscricao <= 0)
        return false;
    AtualizarSaldosPorContas(Sessao(), "INFO.NU_TIPO_INSO_EMPRA = " + SqlNumero(tipoInscricao) +
                                           " AND INFO.NU_INSCRICAO = " + SqlNumero(inscricao));
    return true;
}

// When the category row of the link has IC_CTPS equal to N after trimming, the worker's work card
// number and series are cleared. A lowercase n, any other value or a missing category row leaves
// them as they are.
void TEmpregado::AplicarRegraCtps()
{
    auto r = Sessao().AbrirConsulta("SELECT IC_CTPS FROM SFGTBT04_CATEGORIA_EMPREGADO WHERE NU_CATEGORIA = " +
                                    SqlNumero(Vinculo().Categoria));
    if (!r->IsEmpty() && Aparar(r->FieldByName("IC_CTPS").AsString()) == "N") {
        Ctps.clear();
        SerieCtps.clear();
    }
}

} // namespace drav
