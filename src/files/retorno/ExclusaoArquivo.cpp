/*
 * Deletes a generated file from the register in one transaction: it gathers the employers of the
 * file's totalizing guides, deletes the individual guide rows, the totalizing rows and the
 * protocol, and then moves each of those employers' paid links back to sent when no paid and
 * processed guide is left for them. Nothing is confirmed until every step has run.
 */
#include "files/retorno/ExclusaoArquivo.h"

#include "core/DBUtils.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"
#include "files/protocolo/Protocolo.h"

#include <cstdint>
#include <set>
#include <utility>

namespace drav {

bool ExcluirArquivoEnviado(TDBUtils& sessao, const std::string& identificador)
{
    const std::string id = SqlTexto(identificador);
    TTransacao transacao(sessao);
    // Read before the deletes, because the totalizing rows they come from are gone afterwards.
    std::set<std::pair<int, int64_t>> empresas;
    {
        auto r = sessao.AbrirConsulta("SELECT DISTINCT NU_TIPO_INSCRICAO_GUIA, NU_INSCRICAO_GUIA FROM "
                                      "SFGTBG08_GUIA_TOTALIZADORA WHERE NU_IDENTIFICADOR_ARQUIVO = " + id);
        for (r->First(); !r->Eof(); r->Next())
            empresas.insert({r->FieldByName("NU_TIPO_INSCRICAO_GUIA").AsInteger(),
                             r->FieldByName("NU_INSCRICAO_GUIA").AsInt64()});
    }
    // The individual rows go first, while the totalizing rows that select their bar codes still
    // exist.
    sessao.ExecutarSQL("DELETE FROM SFGTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS IN (SELECT CO_BARRAS FROM "
                       "SFGTBG08_GUIA_TOTALIZADORA WHERE NU_IDENTIFICADOR_ARQUIVO = " + id + ")");
    sessao.ExecutarSQL("DELETE FROM SFGTBG08_GUIA_TOTALIZADORA WHERE NU_IDENTIFICADOR_ARQUIVO = " + id);
    TProtocolo protocolo(sessao);
    protocolo.Identificador = identificador;
    // Returning here skips Confirmar, so the guide deletes above are not committed.
    if (!protocolo.Excluir())
        return false;
    // A link is paid only while one of its guides is paid and processed.
    for (const auto& [tipo, inscricao] : empresas)
        sessao.ExecutarSQL(
            "UPDATE SFGTBG04_VINCULO_EMPREGATICIO V SET V.IC_ESTADO_MOVIMENTO = 2 WHERE V.NU_TIPO_INSO_EMPRA = " +
            std::to_string(tipo) + " AND V.NU_INSCRICAO = " + std::to_string(inscricao) +
            " AND V.IC_ESTADO_MOVIMENTO = 3 AND NOT EXISTS (SELECT 1 FROM SFGTBG09_GUIA_INDIVIDUAL I JOIN "
            "SFGTBG08_GUIA_TOTALIZADORA T ON T.CO_BARRAS = I.CO_BARRAS WHERE T.NU_TIPO_INSCRICAO_GUIA = "
            "V.NU_TIPO_INSO_EMPRA AND T.NU_INSCRICAO_GUIA = V.NU_INSCRICAO AND I.NU_PIS_GUIA = V.NU_PIS AND "
            "I.NU_CATEGORIA_GUIA = V.NU_CATEGORIA AND I.DT_ADMISSAO_GUIA = V.DT_ADMISSAO_VINCULO AND "
            "T.DT_QUITACAO IS NOT NULL AND T.DT_PROCESSAMENTO IS NOT NULL)");
    // The NOT EXISTS ran after this file's guides were deleted, so they no longer keep a link
    // paid; a guide of another file that is paid and processed still does.
    transacao.Confirmar();
    return true;
}

} // namespace drav
