/*
 * Reads guides from the database, both the employer totals and the individual worker rows, and
 * deletes them. TConsultaGuias keeps the session, the kind of guides (processed, informative or
 * all) and a trimmed file identifier, all set at construction. Each listing method builds its SQL
 * from these filters and maps the rows into line records. ExcluirGuias works inside one
 * transaction: it deletes the guides by code, then walks the paid links of every employer it
 * touched. A link with no paid guide left goes back to state 2 and is reported.
 */
#include "movimento/ConsultaGuias.h"

#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"
#include "files/guias/Guia.h"
#include "model/Vinculo.h"

#include <set>
#include <utility>

namespace drav {

namespace {

// These are the twenty value columns of an individual guide. Their sum is a worker's total.
const char* const kParcelas[] = {
    "VR_DEPOSITO_ANTERIOR_RESCISAO", "VR_JAM_ANTERIOR_RESCISAO",    "VR_MULTA_ANTERIOR_RESCISAO",
    "VR_CNTRO_ANTERIOR_RESCISAO",    "VR_MULTA_CNTRO_ANTERIOR_RSCSO", "VR_DEPOSITO_RESCISAO",
    "VR_JAM_RESCISAO",               "VR_MULTA_RESCISAO",           "VR_CNTRO_RESCISAO",
    "VR_MULTA_CNTRO_RESCISAO",       "VR_DEPOSITO_AVISO_PREVIO",    "VR_JAM_AVISO_PREVIO",
    "VR_MULTA_AVISO_PREVIO",         "VR_CNTRO_AVISO_PREVIO",       "VR_MULTA_CNTRO_AVISO_PREVIO",
    "VR_DEPOSITO_MULTA_RESCISORIA",  "VR_JAM_MULTA_RESCISORIA",     "VR_MULTA_MULTA_RESCISORIA",
    "VR_CNTRO_MULTA_RESCISORIA",     "VR_MULTA_CNTRO_MULTA_RESCISORIA",
};

// Builds "SUM(COALESCE(a, 0) + COALESCE(b, 0) + ...)", so a null column counts as zero instead of
// making the whole sum null.
std::string SomaParcelas()
{
    std::string s = "SUM(";
    bool primeira = true;
    for (const char* c : kParcelas) {
        s += std::string(primeira ? "" : " + ") + "COALESCE(" + c + ", 0)";
        primeira = false;
    }
    return s + ")";
}

// The first condition gets " WHERE " and the rest " AND ": {"A", "B"} gives " WHERE A AND B". An
// empty list adds no clause.
std::string Onde(const std::vector<std::string>& condicoes)
{
    std::string s;
    for (const std::string& c : condicoes)
        s += (s.empty() ? " WHERE " : " AND ") + c;
    return s;
}

// comValor is false for LocalizarPorPis, whose query selects no VALOR_TOTAL column.
TLinhaGuiaTrabalhador LinhaTrabalhador(const TResultado& r, bool comValor)
{
    TLinhaGuiaTrabalhador t;
    t.Pis = r.FieldByName("NU_PIS_GUIA").AsInt64();
    t.Nome = Aparar(r.FieldByName("NO_EMPREGADO").AsString());
    t.DataAdmissao = r.FieldByName("DT_ADMISSAO_GUIA").AsDateTime();
    t.Categoria = r.FieldByName("NU_CATEGORIA_GUIA").AsInteger();
    t.CodigoBarras = Aparar(r.FieldByName("CO_BARRAS").AsString());
    if (comValor)
        t.Valor = r.FieldByName("VALOR_TOTAL").AsFloat();
    return t;
}

} // namespace

// Empty text means every guide. Any text other than the two known names throws instead of falling
// back to a default.
TTipoGuias TipoGuias(const std::string& texto)
{
    if (texto.empty())
        return TTipoGuias::Todas;
    if (texto == "Processadas")
        return TTipoGuias::Processadas;
    if (texto == "Informativas")
        return TTipoGuias::Informativas;
    throw ENegocio("Tipo de consulta de guias desconhecido: " + texto);
}

// The inverse of TipoGuias: Todas maps to the empty string, so each of the three kinds survives
// the round trip.
const char* TextoTipoGuias(TTipoGuias tipo)
{
    switch (tipo) {
    case TTipoGuias::Processadas:
        return "Processadas";
    case TTipoGuias::Informativas:
        return "Informativas";
    case TTipoGuias::Todas:
        break;
    }
    return "";
}

// The identifier is trimmed once here, so an identifier of only blanks means no file filter.
TConsultaGuias::TConsultaGuias(TDBUtils& sessao, TTipoGuias tipo, std::string identificador)
    : sessao_(sessao), tipo_(tipo), identificador_(Aparar(identificador))
{
}

std::vector<TLinhaGuiaEmpresa> TConsultaGuias::ListarEmpresas(Ordem ordem, bool decrescente) const
{
    // The SELECT aliases the last column of this list, VR_TOTAL_RECOLHIDO, as VALOR_TOTAL. GROUP
    // BY uses the same list, giving one row per distinct guide.
    const std::string lista = "TOT.CO_BARRAS, TOT.NU_TIPO_INSCRICAO_GUIA, TOT.NU_INSCRICAO_GUIA, TOT.NO_RAZAO_SOCIAL, "
                              "TOT.DT_QUITACAO, TOT.DT_RECOLHIMENTO, TOT.VR_TOTAL_RECOLHIDO";
    const std::string selecao = "SELECT " + lista + " AS VALOR_TOTAL FROM SFGTBG08_GUIA_TOTALIZADORA TOT";
    const std::string agrupamento = " GROUP BY " + lista;
    const std::string doArquivo =
        identificador_.empty() ? std::string() : "TOT.NU_IDENTIFICADOR_ARQUIVO = " + SqlTexto(identificador_);

    std::string sql = selecao;
    std::vector<std::string> condicoes;
    // Informative and all-guide queries keep only guides whose file carries a non-empty protocol.
    // The processed query does not join the file table.
    if (tipo_ != TTipoGuias::Processadas) {
        sql += " JOIN SFGTBG13_ARQUIVO ARQ ON TOT.NU_IDENTIFICADOR_ARQUIVO = ARQ.NU_IDENTIFICADOR_ARQUIVO";
        condicoes.push_back("ARQ.CO_PROTOCOLO IS NOT NULL AND ARQ.CO_PROTOCOLO <> ''");
    }
    if (tipo_ == TTipoGuias::Processadas)
        condicoes.push_back("TOT.DT_PROCESSAMENTO IS NOT NULL");
    if (tipo_ == TTipoGuias::Informativas)
        condicoes.push_back("TOT.DT_PROCESSAMENTO IS NULL");
    if (!doArquivo.empty())
        condicoes.push_back(doArquivo);
    sql += Onde(condicoes) + agrupamento;
    // Todas joins the protocol-bearing guides of either kind with every processed guide, whatever
    // its protocol. UNION drops a guide that appears in both parts.
    if (tipo_ == TTipoGuias::Todas) {
        std::vector<std::string> processadas{"TOT.DT_PROCESSAMENTO IS NOT NULL"};
        if (!doArquivo.empty())
            processadas.push_back(doArquivo);
        sql += " UNION " + selecao + Onde(processadas) + agrupamento;
    }
    // Positions, since a union can be ordered by nothing else; the code breaks ties so the order
    // never depends on the plan.
    const char* direcao = decrescente ? " DESC" : " ASC";
    // Name descending gives "ORDER BY 4 DESC, 3 DESC, 1": name, then inscription, then barcode.
    // The other order is inscription, then type, then barcode.
    sql += ordem == Ordem::RazaoSocial ? std::string(" ORDER BY 4") + direcao + ", 3" + direcao + ", 1"
                                       : std::string(" ORDER BY 3") + direcao + ", 2, 1";

    std::vector<TLinhaGuiaEmpresa> linhas;
    const auto r = sessao_.AbrirConsulta(sql);
    for (r->First(); !r->Eof(); r->Next()) {
        TLinhaGuiaEmpresa e;
        e.CodigoBarras = Aparar(r->FieldByName("CO_BARRAS").AsString());
        e.TipoInscricao = r->FieldByName("NU_TIPO_INSCRICAO_GUIA").AsInteger();
        e.Inscricao = r->FieldByName("NU_INSCRICAO_GUIA").AsInt64();
        e.RazaoSocial = Aparar(r->FieldByName("NO_RAZAO_SOCIAL").AsString());
        e.DataQuitacao = r->FieldByName("DT_QUITACAO").AsDateTime();
        e.DataRecolhimento = r->FieldByName("DT_RECOLHIMENTO").AsDateTime();
        // A null total is shown as 0.
        e.Valor = r->FieldByName("VALOR_TOTAL").IsNull() ? 0.0 : r->FieldByName("VALOR_TOTAL").AsFloat();
        linhas.push_back(std::move(e));
    }
    return linhas;
}

std::vector<TLinhaGuiaTrabalhador> TConsultaGuias::ListarTrabalhadores(const std::string& codigoBarras) const
{
    std::vector<TLinhaGuiaTrabalhador> linhas;
    // Gives one row per worker key within the guide, summed over the twenty columns and ordered by
    // name, then PIS.
    const auto r = sessao_.AbrirConsulta(
        "SELECT NU_PIS_GUIA, NO_EMPREGADO, DT_ADMISSAO_GUIA, NU_CATEGORIA_GUIA, CO_BARRAS, " + SomaParcelas() +
        " AS VALOR_TOTAL FROM SFGTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS = " + SqlTexto(codigoBarras) +
        " GROUP BY NU_PIS_GUIA, NO_EMPREGADO, DT_ADMISSAO_GUIA, NU_CATEGORIA_GUIA, CO_BARRAS ORDER BY NO_EMPREGADO, "
        "NU_PIS_GUIA");
    for (r->First(); !r->Eof(); r->Next())
        linhas.push_back(LinhaTrabalhador(*r, true));
    return linhas;
}

int TConsultaGuias::ContarIndividuais(const std::string& codigoBarras) const
{
    const auto r = sessao_.AbrirConsulta("SELECT COUNT(*) FROM SFGTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS = " +
                                         SqlTexto(codigoBarras));
    // An empty result counts as 0.
    return r->IsEmpty() ? 0 : r->Field(0).AsInteger();
}

std::vector<TLinhaGuiaTrabalhador> TConsultaGuias::LocalizarPorPis(int64_t pis) const
{
    // The PIS filter is always present. The kind and file filters follow ListarEmpresas but carry
    // no protocol condition, so Todas adds no processing filter at all.
    std::vector<std::string> condicoes{"IND.NU_PIS_GUIA = " + std::to_string(pis)};
    if (tipo_ == TTipoGuias::Processadas)
        condicoes.push_back("TOT.DT_PROCESSAMENTO IS NOT NULL");
    if (tipo_ == TTipoGuias::Informativas)
        condicoes.push_back("TOT.DT_PROCESSAMENTO IS NULL");
    if (!identificador_.empty())
        condicoes.push_back("TOT.NU_IDENTIFICADOR_ARQUIVO = " + SqlTexto(identificador_));
    std::vector<TLinhaGuiaTrabalhador> linhas;
    // The WHERE on IND.NU_PIS_GUIA also drops totalizing guides that have no individual row.
    const auto r = sessao_.AbrirConsulta(
        "SELECT IND.NU_PIS_GUIA, IND.NO_EMPREGADO, IND.DT_ADMISSAO_GUIA, IND.NU_CATEGORIA_GUIA, IND.CO_BARRAS "
        "FROM SFGTBG08_GUIA_TOTALIZADORA TOT LEFT JOIN SFGTBG09_GUIA_INDIVIDUAL IND ON TOT.CO_BARRAS = IND.CO_BARRAS" +
        Onde(condicoes) +
        " GROUP BY IND.NU_PIS_GUIA, IND.NO_EMPREGADO, IND.DT_ADMISSAO_GUIA, IND.NU_CATEGORIA_GUIA, IND.CO_BARRAS "
        "ORDER BY IND.CO_BARRAS, IND.DT_ADMISSAO_GUIA");
    for (r->First(); !r->Eof(); r->Next())
        linhas.push_back(LinhaTrabalhador(*r, false));
    return linhas;
}

TResultadoExclusaoGuias TConsultaGuias::ExcluirGuias(const std::vector<std::string>& codigos) const
{
    TResultadoExclusaoGuias resultado;
    // Nothing is confirmed before Confirmar at the end. An exception thrown by any step leaves
    // this function with the transaction unconfirmed.
    TTransacao transacao(sessao_);
    // The set keeps each employer once, however many of its guides are deleted.
    std::set<std::pair<int, int64_t>> empresas;
    for (const std::string& codigo : codigos) {
        const auto r = sessao_.AbrirConsulta("SELECT NU_TIPO_INSCRICAO_GUIA, NU_INSCRICAO_GUIA FROM "
                                             "SFGTBG08_GUIA_TOTALIZADORA WHERE CO_BARRAS = " + SqlTexto(codigo));
        // An unknown code is skipped and not counted.
        if (r->IsEmpty())
            continue;
        empresas.insert({r->Field(0).AsInteger(), r->Field(1).AsInt64()});
        // The individual rows go explicitly, not by trusting the schema's cascade: a guide
        // deleted must never leave workers' rows behind under its code.
        resultado.Individuais += static_cast<int>(
            sessao_.ExecutarSQL("DELETE FROM SFGTBG09_GUIA_INDIVIDUAL WHERE CO_BARRAS = " + SqlTexto(codigo)));
        // The totalizing guide is removed by its code. A failure throws ENegocio, which stops the
        // whole batch before confirmation.
        TGuiaEmpresa guia(sessao_);
        guia.CodigoBarras = codigo;
        if (!guia.ExcluirPorCodigo())
            throw ENegocio("A guia " + codigo + " não pôde ser excluída.");
        ++resultado.Guias;
    }
    // A link is paid only while one of its guides is paid and processed.
    for (const auto& [tipo, inscricao] : empresas) {
        // Only the links in state 3 of the affected employers are checked again.
        const auto pagos = sessao_.AbrirConsulta(
            "SELECT NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO FROM SFGTBG04_VINCULO_EMPREGATICIO WHERE "
            "NU_TIPO_INSO_EMPRA = " + std::to_string(tipo) + " AND NU_INSCRICAO = " + std::to_string(inscricao) +
            " AND IC_ESTADO_MOVIMENTO = 3");
        for (pagos->First(); !pagos->Eof(); pagos->Next()) {
            TVinculoReaberto v{tipo, inscricao, pagos->Field(0).AsInt64(), pagos->Field(1).AsInteger(),
                               pagos->Field(2).AsDateTime()};
            TGuiaTrabalhador paga(sessao_);
            paga.Vinculo().TipoInscricao = v.TipoInscricao;
            paga.Vinculo().Inscricao = v.Inscricao;
            paga.Vinculo().Pis = v.Pis;
            paga.Vinculo().Categoria = v.Categoria;
            paga.Vinculo().DataAdmissao = v.DataAdmissao;
            // Looks for a paid guide still on record for this link's keys. If any is found, the
            // link stays paid.
            if (!paga.ConsultarGuiaQuitada())
                throw ENegocio("As guias pagas do vínculo não puderam ser lidas.");
            if (paga.TemRegistros())
                continue;
            // Sets the link back to state 2. The state-3 condition limits the update to a row that
            // is still marked paid.
            sessao_.ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 WHERE "
                                "NU_TIPO_INSO_EMPRA = " + std::to_string(tipo) + " AND NU_INSCRICAO = " +
                                std::to_string(inscricao) + " AND NU_PIS = " + std::to_string(v.Pis) +
                                " AND NU_CATEGORIA = " + std::to_string(v.Categoria) +
                                " AND DT_ADMISSAO_VINCULO = " + SqlData(v.DataAdmissao) +
                                " AND IC_ESTADO_MOVIMENTO = 3");
            resultado.VinculosReabertos.push_back(v);
        }
    }
    // Deletions and state changes are confirmed together, only after every code and employer went
    // through.
    transacao.Confirmar();
    return resultado;
}

} // namespace drav
