/*
 * Keeps the registry row of each exchanged file in SFGTBG13, its stored lines in SFGTBG14, and the
 * per-employer and per-worker send rows in SFGTBG15 and SFGTBG16. TProtocolo is a TNegocio: its
 * SqlSelect and SqlFrom form the base query, AbrirConsulta appends a WHERE or ORDER clause, and
 * CarregarCampos copies the current row into the public members. Incluir, Alterar, Excluir,
 * TotalizarEnvioEmpresas, MarcarValidade and GravarDataProcessamento are keyed on the member
 * Identificador, so that member must be set or loaded first. The line and send-row methods take
 * the identifier as an argument instead. Most writers turn an EBancoDados into a false return, but
 * TotalizarEnvioEmpresas and the two list methods let it propagate.
 */
#include "files/protocolo/Protocolo.h"

#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"

#include <cmath>
#include <initializer_list>

namespace drav {

namespace {

// An empty text counts as blank, as does one made only of spaces, tabs, CR or LF.
bool Branco(const std::string& texto)
{
    return texto.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The protocol code is stored as an empty text, not Null, when a file is first registered.
std::string TextoSempreEntreAspas(const std::string& texto)
{
    // A blank code can only hold whitespace, so it is wrapped in quotes as it stands. Any other
    // text goes through SqlTexto.
    return Branco(texto) ? "'" + texto + "'" : SqlTexto(texto);
}

// Amounts written with at most two decimals.
std::string ValorCentavos(double valor)
{
    // The amount is rounded to whole cents before formatting. For example, 10.006 becomes
    // llround(1000.6) = 1001, which is written as 10.01.
    return SqlValor(static_cast<double>(std::llround(valor * 100.0)) / 100.0);
}

bool DataInformada(TDateTime data)
{
    // A date counts as given only when it is non-zero and later than NullDate.
    return data != 0 && data > NullDate;
}

// Which record types may come right after each type in a rescission file.
bool PodeSeguir(const std::string& tipo, const std::string& anterior)
{
    // Returns true when the previous type equals any of the listed types.
    auto um = [&](std::initializer_list<const char*> tipos) {
        for (const char* t : tipos)
            if (anterior == t)
                return true;
        return false;
    };
    // An employer may follow any record except the closing "90". That includes "00" and another
    // "10", so an employer with no workers is allowed.
    if (tipo == "10")
        return anterior != "90";
    // A worker follows either an employer or the last record of the previous worker's group.
    if (tipo == "40")
        return um({"10", "41", "42", "44", "45", "46", "50"});
    if (tipo == "41")
        return um({"40"});
    // Each worker sub-record may follow the worker or a lower-numbered sub-record of the same
    // worker. "44", "45" and "46" may also repeat, while "41" and "42" may not.
    if (tipo == "42")
        return um({"40", "41"});
    if (tipo == "43")
        return um({"40", "41", "42"});
    if (tipo == "44")
        return um({"40", "41", "42", "44"});
    if (tipo == "45")
        return um({"40", "41", "42", "44", "45"});
    if (tipo == "46")
        return um({"40", "41", "42", "44", "45", "46"});
    if (tipo == "50")
        return um({"40", "41", "42", "44", "45", "46"});
    // The "80" trailer closes the last worker group. An "80" that comes straight after a "10" is
    // refused.
    if (tipo == "80")
        return um({"40", "41", "42", "44", "45", "46", "50"});
    if (tipo == "90")
        return um({"80"});
    return false; // "00" only opens the file; anything else is not a record of this layout
}

} // namespace

TProtocolo::TProtocolo(TDBUtils& sessao) : TNegocio(sessao)
{
    // Resets the members and the base query, so a new object is ready to be filled and passed to
    // Incluir.
    Inicializar();
}

void TProtocolo::Inicializar()
{
    Identificador = "1";
    CodigoProtocolo.clear();
    DataEnvio = NullDate;
    NumeroArquivo = 0;
    NomeArquivo.clear();
    DescricaoArquivo.clear();
    ArquivoValido.clear();
    ArquivoAtendido.clear();
    DataGeracao = NullDate;
    // The trailing spaces in SqlSelect and SqlFrom let a later clause be appended directly. The
    // join is inner, so a file whose NU_ARQUIVO has no type row is never listed.
    SqlSelect = "SELECT ARQ.CO_PROTOCOLO, ARQ.DT_ENVIO_PROTOCOLO, ARQ.NU_IDENTIFICADOR_ARQUIVO, ARQ.NU_ARQUIVO, "
                "ARQ.NM_ARQUIVO, TIPARQ.DE_ARQUIVO, ARQ.IC_ARQUIVO_VALIDO, ARQ.IC_ARQUIVO_ATENDIDO, "
                "ARQ.DT_GERACAO_ARQUIVO ";
    SqlFrom = "FROM SFGTBG13_ARQUIVO ARQ JOIN SFGTBT12_TIPO_ARQUIVO TIPARQ   ON ARQ.NU_ARQUIVO = TIPARQ.NU_ARQUIVO ";
}

void TProtocolo::CarregarCampos()
{
    TNegocio::CarregarCampos();
    CodigoProtocolo = Campo("CO_PROTOCOLO").AsString();
    DataEnvio = Campo("DT_ENVIO_PROTOCOLO").AsDateTime();
    // The identifier is kept trimmed, and every later statement keyed on Identificador uses the
    // trimmed text.
    Identificador = Aparar(Campo("NU_IDENTIFICADOR_ARQUIVO").AsString());
    NumeroArquivo = Campo("NU_ARQUIVO").AsInteger();
    NomeArquivo = Campo("NM_ARQUIVO").AsString();
    DescricaoArquivo = Campo("DE_ARQUIVO").AsString();
    ArquivoValido = Campo("IC_ARQUIVO_VALIDO").AsString();
    ArquivoAtendido = Campo("IC_ARQUIVO_ATENDIDO").AsString();
    DataGeracao = Campo("DT_GERACAO_ARQUIVO").AsDateTime();
}

bool TProtocolo::Incluir()
{
    try {
        // When no type number is set, it is looked up by DescricaoArquivo. An unknown description
        // returns false before anything is inserted.
        if (NumeroArquivo <= 0) {
            auto tipo = Sessao().AbrirConsulta("SELECT NU_ARQUIVO FROM SFGTBT12_TIPO_ARQUIVO WHERE DE_ARQUIVO = " +
                                               SqlTexto(DescricaoArquivo));
            if (tipo->IsEmpty())
                return false;
            tipo->First();
            NumeroArquivo = tipo->FieldByName("NU_ARQUIVO").AsInteger();
        }
        // IC_ARQUIVO_VALIDO and IC_ARQUIVO_ATENDIDO are left out of the insert, so a new row
        // starts with whatever the table gives those columns. MarcarValidade sets them later.
        Sessao().ExecutarSQL("INSERT INTO SFGTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, CO_PROTOCOLO, "
                             "DT_ENVIO_PROTOCOLO, NU_ARQUIVO, NM_ARQUIVO, DT_GERACAO_ARQUIVO) VALUES (" +
                             SqlTexto(Identificador) + ", " + TextoSempreEntreAspas(CodigoProtocolo) + ", " +
                             SqlData(DataEnvio, false) + ", " + std::to_string(NumeroArquivo) + ", " +
                             SqlTexto(NomeArquivo) + ", " + SqlData(DataGeracao, false) + ")");
        return true;
    } catch (const EBancoDados&) {
        return false;
    }
}

bool TProtocolo::Alterar()
{
    // The sending date keeps its time: the receipt gives the moment the file was sent, and every
    // later update (a returned file marking the row) writes the loaded value back.
    const std::string sql = "UPDATE SFGTBG13_ARQUIVO SET CO_PROTOCOLO = " + SqlTexto(CodigoProtocolo) +
                            ", DT_ENVIO_PROTOCOLO = " + SqlData(DataEnvio, false) +
                            ", NM_ARQUIVO = " + SqlTexto(NomeArquivo) +
                            ", NU_ARQUIVO = " + SqlInteiro(NumeroArquivo) +
                            ", DT_GERACAO_ARQUIVO = " + SqlData(DataGeracao, false) +
                            ", IC_ARQUIVO_VALIDO = " + SqlTexto(ArquivoValido) +
                            ", IC_ARQUIVO_ATENDIDO = " + SqlTexto(ArquivoAtendido) +
                            " WHERE NU_IDENTIFICADOR_ARQUIVO = " + SqlTexto(Identificador);
    // Every listed column is written from the members. Any member the caller did not set
    // overwrites the stored value with its current content.
    try {
        Sessao().ExecutarSQL(sql);
        return true;
    } catch (const EBancoDados&) {
        return false;
    }
}

bool TProtocolo::Excluir()
{
    try {
        // Returns true only when at least one row was deleted. An unknown identifier gives false,
        // just as a database error does.
        return Sessao().ExecutarSQL("DELETE FROM SFGTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = " +
                                    SqlTexto(Identificador)) > 0;
    } catch (const EBancoDados&) {
        return false;
    }
}

bool TProtocolo::ConsultarPorIdentificador()
{
    try {
        AbrirConsulta("WHERE ARQ.NU_IDENTIFICADOR_ARQUIVO = " + SqlTexto(Identificador));
        // Returns false both when no row matches and when the query fails, so the caller cannot
        // tell the two apart.
        return !Vazio();
    } catch (const EBancoDados&) {
        return false;
    }
}

void TProtocolo::ListarPorTipo(const std::vector<int>& tipos)
{
    std::string filtro;
    for (std::size_t i = 0; i < tipos.size(); ++i)
        filtro += (i == 0 ? "WHERE ARQ.NU_ARQUIVO = " : " OR ARQ.NU_ARQUIVO = ") + std::to_string(tipos[i]);
    AbrirConsulta(filtro + " ORDER BY TIPARQ.DE_ARQUIVO");
}

bool TProtocolo::GravarLinha(const std::string& identificador, int numeroLinha, const std::string& linha)
{
    try {
        // Each line is one row keyed by identifier and line number. ValidarOrdemRegistros later
        // reads the rows back in NU_LINHA order.
        Sessao().ExecutarComValores("INSERT INTO SFGTBG14_OCORRENCIA_GUIA (NU_IDENTIFICADOR_ARQUIVO, NU_LINHA, "
                                    "DE_LINHA_ARQUIVO) VALUES (?, ?, ?)",
                                    {SqlTexto(identificador), std::to_string(numeroLinha), SqlTexto(linha)});
        return true;
    } catch (const EBancoDados&) {
        return false;
    }
}

bool TProtocolo::ValidarOrdemRegistros(const std::string& identificador)
{
    std::unique_ptr<TResultado> linhas;
    try {
        // The stored lines are read in line order, and only each line's first two characters, its
        // record type, are kept.
        linhas = Sessao().AbrirConsulta("SELECT DE_LINHA_ARQUIVO FROM SFGTBG14_OCORRENCIA_GUIA "
                                        "WHERE NU_IDENTIFICADOR_ARQUIVO = " + SqlTexto(identificador) +
                                        " ORDER BY NU_LINHA");
    } catch (const EBancoDados&) {
        return false;
    }
    // A file with no stored lines is invalid, and so is one whose query failed.
    if (linhas->IsEmpty())
        return false;

    std::vector<std::string> tipos;
    tipos.reserve(linhas->RecordCount());
    for (linhas->First(); !linhas->Eof(); linhas->Next())
        tipos.push_back(linhas->FieldByName("DE_LINHA_ARQUIVO").AsString().substr(0, 2));
    // The file must open with "00" and its last stored line must be "90".
    if (tipos.front() != "00" || tipos.back() != "90")
        return false;
    // From the second line on, each type is checked against the one before it. For example,
    // 00,10,40,80,90 passes because 10 follows 00, 40 follows 10, 80 follows 40 and 90 follows 80.
    // The first "90" ends the check with true, so nothing after it is examined.
    for (std::size_t i = 1; i < tipos.size(); ++i) {
        if (!PodeSeguir(tipos[i], tipos[i - 1]))
            return false;
        if (tipos[i] == "90")
            return true;
    }
    return false;
}

bool TProtocolo::IncluirEnvioEmpresa(const std::string& identificador, int tipoInscricao, TDateTime dataRecolhimento,
                                     const std::string& codigoBarras, double valorTotal,
                                     const std::string& razaoSocial, const std::string& inscricao)
{
    // Columns without a value are left out (their default or NULL), as the rows always had them.
    TValoresColunas cv;
    cv.Adicionar("NU_IDENTIFICADOR_ARQUIVO", SqlTexto(identificador));
    // The inscription type is stored as the text of the number, for example '1'.
    // AlterarEnvioEmpresa matches on this same form.
    cv.Adicionar("NU_TIPO_INSCRICAO_ENVIO", SqlTexto(std::to_string(tipoInscricao)));
    cv.Adicionar("NU_INSCRICAO_ENVIO", SqlTexto(inscricao));
    if (!razaoSocial.empty())
        cv.Adicionar("NO_RAZAO_SOCIAL", SqlTexto(razaoSocial));
    // A zero total is left out of the insert rather than written as 0.
    if (valorTotal != 0)
        cv.Adicionar("VR_TOTAL_RECOLHIDO", ValorCentavos(valorTotal));
    if (!codigoBarras.empty())
        cv.Adicionar("CO_BARRAS_ENVIO_EMPRESA", SqlTexto(codigoBarras));
    if (DataInformada(dataRecolhimento))
        cv.Adicionar("DT_RECOLHIMENTO_ENVIO_EMPRESA", SqlData(dataRecolhimento, true));
    try {
        cv.Inserir(Sessao(), "SFGTBG15_ENVIO_EMPRESA");
        return true;
    } catch (const EBancoDados&) {
        return false;
    }
}

bool TProtocolo::AlterarEnvioEmpresa(const std::string& identificador, int tipoInscricao, TDateTime dataRecolhimento,
                                     const std::string& codigoBarras, double valorTotal,
                                     const std::string& razaoSocial, const std::string& inscricao)
{
    // Only non-empty or non-zero values are set, and the key columns are never changed. When no
    // value is given, the method returns false without running any statement.
    std::vector<std::string> itens;
    if (!razaoSocial.empty())
        itens.push_back("NO_RAZAO_SOCIAL = " + SqlTexto(razaoSocial));
    if (valorTotal != 0)
        itens.push_back("VR_TOTAL_RECOLHIDO = " + ValorCentavos(valorTotal));
    if (!codigoBarras.empty())
        itens.push_back("CO_BARRAS_ENVIO_EMPRESA = " + SqlTexto(codigoBarras));
    if (DataInformada(dataRecolhimento))
        itens.push_back("DT_RECOLHIMENTO_ENVIO_EMPRESA = " + SqlData(dataRecolhimento, true));
    if (itens.empty())
        return false;
    std::string sets;
    for (const std::string& item : itens)
        sets += (sets.empty() ? "" : ", ") + item;
    try {
        // The row is matched by identifier, inscription type and inscription. The method returns
        // true even when no row matched, because the affected count is not checked.
        Sessao().ExecutarSQL("UPDATE SFGTBG15_ENVIO_EMPRESA SET " + sets + " WHERE NU_IDENTIFICADOR_ARQUIVO = " +
                             SqlTexto(identificador) + " AND NU_TIPO_INSCRICAO_ENVIO = " +
                             SqlTexto(std::to_string(tipoInscricao)) + " AND NU_INSCRICAO_ENVIO = " + SqlTexto(inscricao));
        return true;
    } catch (const EBancoDados&) {
        return false;
    }
}

bool TProtocolo::IncluirEnvioEmpregado(const std::string& identificador, int tipoInscricao, double valorTotal,
                                       const std::string& codigoMovimentacao, TDateTime dataMovimentacao,
                                       const std::string& nomeEmpregado, const std::string& pis,
                                       const std::string& inscricao, int categoria, TDateTime dataAdmissao)
{
    TValoresColunas cv;
    cv.Adicionar("NU_IDENTIFICADOR_ARQUIVO", SqlTexto(identificador));
    cv.Adicionar("NU_TIPO_INSCRICAO_ENVIO", SqlTexto(std::to_string(tipoInscricao)));
    cv.Adicionar("NU_INSCRICAO_ENVIO", SqlTexto(inscricao));
    cv.Adicionar("NU_PIS_ENVIO", SqlTexto(pis));
    // The category is written as a bare number, while the inscription type is written as quoted
    // text.
    cv.Adicionar("NU_CATEGORIA_ENVIO", std::to_string(categoria));
    cv.Adicionar("DT_ADMISSAO_ENVIO", SqlData(dataAdmissao, true));
    if (!nomeEmpregado.empty())
        cv.Adicionar("NO_EMPREGADO", SqlTexto(nomeEmpregado));
    if (valorTotal != 0)
        cv.Adicionar("VR_TOTAL_RECOLHIDO", ValorCentavos(valorTotal));
    if (!codigoMovimentacao.empty())
        cv.Adicionar("CO_MOVIMENTACAO", SqlTexto(codigoMovimentacao));
    if (DataInformada(dataMovimentacao))
        cv.Adicionar("DT_MOVIMENTACAO", SqlData(dataMovimentacao, true));
    try {
        cv.Inserir(Sessao(), "SFGTBG16_ENVIO_EMPREGADO");
        return true;
    } catch (const EBancoDados&) {
        return false;
    }
}

bool TProtocolo::TotalizarEnvioEmpresas()
{
    // Sums the workers' amounts for each employer send of the file Identificador. Rows are paired
    // on file, inscription type, inscription and NU_ENVIO_EMPRESA.
    auto somas = Sessao().AbrirConsulta(
        "SELECT TRAB.NU_TIPO_INSCRICAO_ENVIO, TRAB.NU_INSCRICAO_ENVIO, SUM(TRAB.VR_TOTAL_RECOLHIDO) AS "
        "TOT_RECOLHIDO_EMP FROM SFGTBG16_ENVIO_EMPREGADO TRAB JOIN SFGTBG15_ENVIO_EMPRESA EMP ON "
        "(TRAB.NU_IDENTIFICADOR_ARQUIVO = EMP.NU_IDENTIFICADOR_ARQUIVO AND TRAB.NU_TIPO_INSCRICAO_ENVIO = "
        "EMP.NU_TIPO_INSCRICAO_ENVIO AND TRAB.NU_INSCRICAO_ENVIO = EMP.NU_INSCRICAO_ENVIO AND "
        "TRAB.NU_ENVIO_EMPRESA = EMP.NU_ENVIO_EMPRESA) WHERE EMP.NU_IDENTIFICADOR_ARQUIVO = " +
        SqlTexto(Identificador) +
        " GROUP BY TRAB.NU_IDENTIFICADOR_ARQUIVO, TRAB.NU_TIPO_INSCRICAO_ENVIO, TRAB.NU_INSCRICAO_ENVIO, "
        "TRAB.NU_ENVIO_EMPRESA");
    bool alterou = false;
    for (somas->First(); !somas->Eof(); somas->Next()) {
        const int64_t n = Sessao().ExecutarSQL(
            "UPDATE SFGTBG15_ENVIO_EMPRESA SET VR_TOTAL_RECOLHIDO = " +
            ValorCentavos(somas->FieldByName("TOT_RECOLHIDO_EMP").AsFloat()) +
            " WHERE NU_IDENTIFICADOR_ARQUIVO = " + SqlTexto(Identificador) +
            " AND NU_TIPO_INSCRICAO_ENVIO = " + SqlTexto(somas->FieldByName("NU_TIPO_INSCRICAO_ENVIO").AsString()) +
            " AND NU_INSCRICAO_ENVIO = " + SqlTexto(somas->FieldByName("NU_INSCRICAO_ENVIO").AsString()));
        // The result is true when at least one employer row changed. An empty sum, or updates that
        // match nothing, give false.
        alterou = alterou || n > 0;
    }
    return alterou;
}

std::unique_ptr<TResultado> TProtocolo::ListarEnvioEmpresas(const std::string& identificador)
{
    // Database errors are not caught here and reach the caller.
    return Sessao().AbrirConsulta("SELECT NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, NO_RAZAO_SOCIAL, "
                                  "VR_TOTAL_RECOLHIDO, CO_BARRAS_ENVIO_EMPRESA, DT_RECOLHIMENTO_ENVIO_EMPRESA, "
                                  "DT_PROCESSAMENTO FROM SFGTBG15_ENVIO_EMPRESA WHERE NU_IDENTIFICADOR_ARQUIVO = " +
                                  SqlTexto(identificador));
}

std::unique_ptr<TResultado> TProtocolo::ListarEnvioEmpregados(const std::string& identificador,
                                                              const std::string& inscricao)
{
    // DISTINCT merges identical worker rows. The filter uses the inscription number alone, not its
    // type.
    return Sessao().AbrirConsulta("SELECT DISTINCT NU_PIS_ENVIO, DT_ADMISSAO_ENVIO, NO_EMPREGADO, "
                                  "VR_TOTAL_RECOLHIDO, NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO "
                                  "FROM SFGTBG16_ENVIO_EMPREGADO WHERE NU_IDENTIFICADOR_ARQUIVO = " +
                                  SqlTexto(identificador) + " AND NU_INSCRICAO_ENVIO = " + SqlTexto(inscricao));
}

bool TProtocolo::MarcarValidade(bool valido)
{
    // The file's row must exist first. The method then marks the file as attended ("S") and valid
    // "S" or "N", and rewrites the whole row through Alterar.
    if (!ConsultarPorIdentificador())
        return false;
    ArquivoValido = valido ? "S" : "N";
    ArquivoAtendido = "S";
    return Alterar();
}

bool TProtocolo::GravarDataProcessamento(TDateTime data)
{
    try {
        // Stamps the processing date on every employer send row of the file. The method returns
        // true even when there are none.
        Sessao().ExecutarSQL("UPDATE SFGTBG15_ENVIO_EMPRESA SET DT_PROCESSAMENTO = " + SqlData(data, true) +
                             " WHERE NU_IDENTIFICADOR_ARQUIVO = " + SqlTexto(Identificador));
        return true;
    } catch (const EBancoDados&) {
        return false;
    }
}

} // namespace drav
