/*
 * Builds one UPDATE that recomputes the rescission balance of links from the worker's FGTS
 * accounts. It runs either for a filter the caller supplies, or for a single link through a
 * placeholder key filter bound with that link's key values.
 */
#include "model/SaldoRescisorio.h"

#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "model/ChaveVinculo.h"

namespace drav {

namespace {

// The same account subquery is spliced into all three CASEs and the WHERE, so every column tests
// the same existence. With no accounts, only rows whose origin is 'C' or blank are touched; a null
// origin reads as 'N' and is skipped, so origin 'E' keeps its value.
std::string AtualizacaoSaldos(const std::string& filtroVinculos)
{
    const std::string contas = "FROM SFGTBG10_CONTA_EMPREGADO_FGTS CTA WHERE " + SqlMesmaChave("CTA", "INFO") +
                               " AND COALESCE(CTA.NU_SITUACAO_CONTA_EMPREGADO, 0) <> 3";
    const std::string temContas = "EXISTS (SELECT 1 " + contas + ")";
    const std::string soma = "COALESCE((SELECT SUM(CTA.VR_SALDO_RESCISORIO) " + contas +
                             " AND CTA.NU_SITUACAO_PIS = 1), 0)";
    const std::string sql =
        "UPDATE SFGTBG06_INFORMACAO_RESCISAO INFO SET "
        "VR_SALDO_RESCISORIO = CASE WHEN " + temContas + " THEN " + soma + " ELSE 0 END, "
        "VR_JAM_SALDO_RESCISORIO = CASE WHEN " + temContas + " THEN INFO.VR_JAM_SALDO_RESCISORIO ELSE 0 END, "
        "IC_ORIGEM_SALDO_RESCISORIO = CASE WHEN " + temContas + " THEN 'C' ELSE 'N' END "
        "WHERE (" + filtroVinculos + ") "
        "AND EXISTS (SELECT 1 FROM SFGTBG04_VINCULO_EMPREGATICIO VINC WHERE " + SqlMesmaChave("VINC", "INFO") +
        " AND COALESCE(VINC.IC_ESTADO_MOVIMENTO, 0) IN (0, 1)) "
        "AND (" + temContas + " OR COALESCE(INFO.IC_ORIGEM_SALDO_RESCISORIO, 'N') IN ('C', ''))";
    return sql;
}

} // namespace

int64_t AtualizarSaldosPorContas(TDBUtils& sessao, const std::string& filtroVinculos)
{
    // A blank or all-space filter is refused before any SQL is built or run.
    if (Aparar(filtroVinculos).empty())
        throw ENegocio("Recálculo de saldo rescisório sem vínculos definidos");
    return sessao.ExecutarSQL(AtualizacaoSaldos(filtroVinculos));
}

int64_t AtualizarSaldoPorContasDoVinculo(TDBUtils& sessao, int tipoInscricao, int64_t inscricao, int64_t pis,
                                         int categoria, TDateTime admissao)
{
    // Static, so the SQL text is built on the first call and reused by every later call; only the
    // bound key values change per link.
    static const std::string sql = AtualizacaoSaldos(SqlChaveVinculoMarcada("INFO"));
    return sessao.ExecutarComValores(sql, LiteraisChaveVinculo(tipoInscricao, inscricao, pis, categoria, admissao));
}

} // namespace drav
