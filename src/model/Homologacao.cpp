/*
 * Stores three levels of a file in the database. There is one responsible row per file in
 * SFGTBG19, its employer lines in SFGTBG20 keyed by file identifier and line, and their worker
 * lines in SFGTBG21 keyed by file identifier, employer line and worker line. TResponsavelHmlgo
 * builds and loads its employer lines on first use, each TEmpresaHmlgo does the same for its
 * worker lines, and Limpar drops those caches. Inserts go through Gravar, which turns an EDrav
 * into code 0144 and false, while deletions go through Apagar, which sets 0144 and rethrows. The
 * Localizar methods scan the open result and copy the matching row into the fields.
 */
#include "model/Homologacao.h"

#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"

#include <algorithm>
#include <cctype>

namespace drav {

namespace {

// Compares lengths first, then each pair of characters through tolower on unsigned char. So "Ab1"
// matches "aB1", but "ab" never matches "ab ".
bool IguaisSemCaixa(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Writes that fail report "0144" and false; the caller decides whether the whole load goes back.
template <typename F>
bool Gravar(TNegocio& objeto, F&& gravar)
{
    objeto.CodigoMensagem.clear();
    try {
        gravar();
        return true;
    } catch (const EDrav&) {
        objeto.CodigoMensagem = "0144";
        return false;
    }
}

// Deletions report "0144" and pass the failure on, so the caller's transaction is rolled back.
template <typename F>
bool Apagar(TNegocio& objeto, F&& apagar)
{
    objeto.CodigoMensagem.clear();
    try {
        apagar();
        return true;
    } catch (...) {
        objeto.CodigoMensagem = "0144";
        throw;
    }
}

} // namespace

// --- file ----------------------------------------------------------------------------------------------

TResponsavelHmlgo::TResponsavelHmlgo(TDBUtils& sessao) : TNegocio(sessao) { Inicializar(); }
TResponsavelHmlgo::~TResponsavelHmlgo() = default;

void TResponsavelHmlgo::Inicializar()
{
    IdentificadorArquivo.clear();
    IdentificacaoRetorno.clear();
    TipoInscricao = 0;
    Inscricao = 0;
    RazaoSocial.clear();
    DataRetorno = NullDate;
    CodigoRetorno.clear();
    MensagemRetorno.clear();
    EstadoHomologacao.clear();
    // The company name is trimmed by TRIM in the query itself, so RazaoSocial carries no padding.
    SqlSelect = "SELECT RESP.NU_IDENTIFICADOR_ARQUIVO, RESP.NU_TIPO_INSCRICAO_RESPONSA, RESP.NU_INSCRICAO_RESPONSAVEL, "
                "RESP.TS_RETORNO_ARQUIVO, RESP.CO_MENSAGEM, RESP.DE_MENSAGEM, RESP.IC_ESTADO_HMLGO, "
                "TRIM(RESP.NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL ";
    SqlFrom = "FROM SFGTBG19_RESPONSAVEL_HMLGO RESP ";
}

// Drops the cached employer lines, so the next Empresas call queries again.
void TResponsavelHmlgo::Limpar() { empresas_.reset(); }

void TResponsavelHmlgo::CarregarCampos()
{
    TNegocio::CarregarCampos();
    IdentificadorArquivo = Campo("NU_IDENTIFICADOR_ARQUIVO").AsString();
    TipoInscricao = static_cast<int16_t>(Campo("NU_TIPO_INSCRICAO_RESPONSA").AsInteger());
    Inscricao = Campo("NU_INSCRICAO_RESPONSAVEL").AsInt64();
    RazaoSocial = Campo("NO_RAZAO_SOCIAL").AsString();
    DataRetorno = Campo("TS_RETORNO_ARQUIVO").AsDateTime();
    CodigoRetorno = Campo("CO_MENSAGEM").AsString();
    MensagemRetorno = Campo("DE_MENSAGEM").AsString();
    EstadoHomologacao = Campo("IC_ESTADO_HMLGO").AsString();
}

// Built and queried on the first call, with the file identifier current at that moment. Changing
// IdentificadorArquivo afterwards does not reload the list until Limpar or AtribuirEmpresas.
TEmpresaHmlgo& TResponsavelHmlgo::Empresas()
{
    if (!empresas_) {
        empresas_ = std::make_unique<TEmpresaHmlgo>(Sessao());
        empresas_->ConsultarPorArquivo(IdentificadorArquivo);
    }
    return *empresas_;
}

// Takes ownership of a ready list, so Empresas returns it without a query; a null pointer makes
// the next Empresas call query again.
void TResponsavelHmlgo::AtribuirEmpresas(std::unique_ptr<TEmpresaHmlgo> empresas) { empresas_ = std::move(empresas); }

// No filter and no order: every file row.
void TResponsavelHmlgo::ConsultarTodos() { AbrirConsulta(""); }

// An empty identifier or a missing result gives false. The match ignores letter case. When found,
// the row is loaded into the fields and the cursor stays there; otherwise the cursor ends past the
// last row.
bool TResponsavelHmlgo::LocalizarArquivo(const std::string& identificador)
{
    if (identificador.empty() || !TemDataSet())
        return false;
    TResultado& r = DataSet();
    for (r.First(); !r.Eof(); r.Next())
        if (IguaisSemCaixa(Campo("NU_IDENTIFICADOR_ARQUIVO").AsString(), identificador)) {
            CarregarCampos();
            return true;
        }
    return false;
}

// Counts the rows with exactly this identifier; a database error is not caught here and reaches
// the caller.
bool TResponsavelHmlgo::Existe(const std::string& identificador)
{
    const auto r = Sessao().AbrirConsulta(
        "SELECT COUNT(*) AS N FROM SFGTBG19_RESPONSAVEL_HMLGO WHERE NU_IDENTIFICADOR_ARQUIVO = " +
        SqlTexto(identificador));
    return r->FieldByName("N").AsInt64() > 0;
}

// A trimmed IdentificacaoRetorno becomes the file identifier, so "  R7 " gives "R7"; only when it
// is blank is one taken from the generator. The chosen value is stored in IdentificadorArquivo
// before the insert, so callers can read it afterwards.
bool TResponsavelHmlgo::Incluir()
{
    return Gravar(*this, [this] {
        const std::string propria = Aparar(IdentificacaoRetorno);
        if (!propria.empty()) {
            IdentificadorArquivo = propria;
        } else {
            // Read through the table, so the first file of an empty table is "0".
            const auto r = Sessao().AbrirConsulta(
                " select GEN_ID(S_SFGTBG19_RESPONSAVEL_HMLGO, 1) AS SEQ  FROM SFGTBG19_RESPONSAVEL_HMLGO ");
            r->First();
            // No row means an empty table and gives "0"; otherwise the SEQ of the first row is
            // used.
            IdentificadorArquivo = r->IsEmpty() ? "0" : std::to_string(r->FieldByName("SEQ").AsInt64());
        }
        // The registration number is written as quoted text from std::to_string, while the
        // employer and worker lines write theirs through SqlInteiro64.
        Sessao().ExecutarSQL(
            "INSERT INTO SFGTBG19_RESPONSAVEL_HMLGO (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_RESPONSA, "
            "NU_INSCRICAO_RESPONSAVEL, NO_RAZAO_SOCIAL, TS_RETORNO_ARQUIVO, IC_ESTADO_HMLGO, CO_MENSAGEM, "
            "DE_MENSAGEM) VALUES (" +
            SqlTexto(IdentificadorArquivo) + ", " + SqlInteiro(TipoInscricao) + ", " +
            SqlTexto(std::to_string(Inscricao)) + ", " + SqlTexto(RazaoSocial) + ", " + SqlData(DataRetorno, true) +
            ", " + SqlTexto(EstadoHomologacao) + ", " + SqlTexto(CodigoRetorno) + ", " + SqlTexto(MensagemRetorno) +
            ")");
    });
}

// An empty argument deletes the current file row. Only SFGTBG19 is touched here, so its employer
// and worker lines stay.
bool TResponsavelHmlgo::Excluir(const std::string& identificador)
{
    const std::string id = identificador.empty() ? IdentificadorArquivo : identificador;
    return Apagar(*this, [&] {
        Sessao().ExecutarSQL("DELETE FROM SFGTBG19_RESPONSAVEL_HMLGO  WHERE  NU_IDENTIFICADOR_ARQUIVO = " +
                             SqlTexto(id));
    });
}

// --- employer lines ------------------------------------------------------------------------------------

TEmpresaHmlgo::TEmpresaHmlgo(TDBUtils& sessao) : TNegocio(sessao) { Inicializar(); }
TEmpresaHmlgo::~TEmpresaHmlgo() = default;

void TEmpresaHmlgo::Inicializar()
{
    IdentificadorArquivo.clear();
    LinhaEmpresa = 0;
    IdentificadorGuia = 0;
    TipoInscricao = 0;
    Inscricao = 0;
    RazaoSocial.clear();
    Estabelecimento = 0;
    CodigoRetorno.clear();
    MensagemRetorno.clear();
    SqlSelect = "SELECT EMP.NU_IDENTIFICADOR_ARQUIVO, EMP.NU_IDENTIFICADOR_GUIA, EMP.NU_ESTABELECIMENTO, "
                "EMP.NU_LINHA_ARQUIVO_EMPRESA, EMP.NU_TIPO_INSCRICAO_EMPRESA, EMP.NU_INSCRICAO_EMPRESA, "
                "TRIM(EMP.NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL, EMP.CO_MENSAGEM, EMP.DE_MENSAGEM ";
    SqlFrom = "FROM SFGTBG20_EMPRESA_HMLGO EMP ";
}

void TEmpresaHmlgo::Limpar() { empregados_.reset(); }

void TEmpresaHmlgo::CarregarCampos()
{
    TNegocio::CarregarCampos();
    IdentificadorArquivo = Campo("NU_IDENTIFICADOR_ARQUIVO").AsString();
    LinhaEmpresa = Campo("NU_LINHA_ARQUIVO_EMPRESA").AsInteger();
    IdentificadorGuia = Campo("NU_IDENTIFICADOR_GUIA").AsInt64();
    TipoInscricao = static_cast<int16_t>(Campo("NU_TIPO_INSCRICAO_EMPRESA").AsInteger());
    Inscricao = Campo("NU_INSCRICAO_EMPRESA").AsInt64();
    RazaoSocial = Campo("NO_RAZAO_SOCIAL").AsString();
    Estabelecimento = Campo("NU_ESTABELECIMENTO").AsInt64();
    CodigoRetorno = Campo("CO_MENSAGEM").AsString();
    MensagemRetorno = Campo("DE_MENSAGEM").AsString();
}

// Built on the first call for the file identifier and employer line current at that moment; later
// changes to either take effect only after Limpar.
TEmpregadoHmlgo& TEmpresaHmlgo::Empregados()
{
    if (!empregados_) {
        empregados_ = std::make_unique<TEmpregadoHmlgo>(Sessao());
        empregados_->ConsultarPorEmpresa(IdentificadorArquivo, LinhaEmpresa);
    }
    return *empregados_;
}

// Employer lines come back in file line order.
void TEmpresaHmlgo::ConsultarPorArquivo(const std::string& identificador)
{
    AbrirConsulta(" WHERE NU_IDENTIFICADOR_ARQUIVO = " + SqlTexto(identificador) +
                  " ORDER BY EMP.NU_LINHA_ARQUIVO_EMPRESA");
}

// Unlike LocalizarArquivo, this identifier comparison is exact, case included, and both the
// identifier and the line must match. On success the row is loaded into the fields.
bool TEmpresaHmlgo::LocalizarLinha(const std::string& identificador, int32_t linha)
{
    if (!TemDataSet())
        return false;
    TResultado& r = DataSet();
    for (r.First(); !r.Eof(); r.Next())
        if (Campo("NU_IDENTIFICADOR_ARQUIVO").AsString() == identificador &&
            Campo("NU_LINHA_ARQUIVO_EMPRESA").AsInteger() == linha) {
            CarregarCampos();
            return true;
        }
    return false;
}

// Writes the current fields as one line. The line number goes in as plain std::to_string text and
// the other numbers through SqlInteiro64 or SqlInteiro; a failure gives 0144 and false.
bool TEmpresaHmlgo::Incluir()
{
    return Gravar(*this, [this] {
        Sessao().ExecutarSQL(
            "INSERT INTO SFGTBG20_EMPRESA_HMLGO (NU_IDENTIFICADOR_ARQUIVO, NU_LINHA_ARQUIVO_EMPRESA, "
            "NU_IDENTIFICADOR_GUIA, NU_ESTABELECIMENTO, NU_TIPO_INSCRICAO_EMPRESA, NU_INSCRICAO_EMPRESA, "
            "NO_RAZAO_SOCIAL, CO_MENSAGEM, DE_MENSAGEM) VALUES (" +
            SqlTexto(IdentificadorArquivo) + ", " + std::to_string(LinhaEmpresa) + ", " + SqlInteiro64(IdentificadorGuia) +
            ", " + SqlInteiro64(Estabelecimento) + ", " + SqlInteiro(TipoInscricao) + ", " + SqlInteiro64(Inscricao) +
            ", " + SqlTexto(RazaoSocial) + ", " + SqlTexto(CodigoRetorno) + ", " + SqlTexto(MensagemRetorno) + ")");
    });
}

// Deletes one line of the current file identifier. The line comes from the argument, not from
// LinhaEmpresa, and the worker lines under it are not deleted here.
bool TEmpresaHmlgo::ExcluirLinha(int32_t linha)
{
    return Apagar(*this, [&] {
        Sessao().ExecutarSQL("DELETE FROM SFGTBG20_EMPRESA_HMLGO  WHERE  NU_IDENTIFICADOR_ARQUIVO = " +
                             SqlTexto(IdentificadorArquivo) + " AND    NU_LINHA_ARQUIVO_EMPRESA = " +
                             std::to_string(linha));
    });
}

// --- worker lines --------------------------------------------------------------------------------------

TEmpregadoHmlgo::TEmpregadoHmlgo(TDBUtils& sessao) : TNegocio(sessao) { Inicializar(); }
TEmpregadoHmlgo::~TEmpregadoHmlgo() = default;

void TEmpregadoHmlgo::Inicializar()
{
    IdentificadorArquivo.clear();
    LinhaEmpresa = LinhaEmpregado = 0;
    IdentificadorGuia = Estabelecimento = Pis = 0;
    DataAdmissao = DataValidadeGuia = DataMovimentacao = NullDate;
    Categoria = 0;
    NumeroEmpregado = 0;
    Nome.clear();
    CodigoSaque.clear();
    ChaveIdentificacao.clear();
    BaseDados.clear();
    CodigoRetorno.clear();
    MensagemRetorno.clear();
    CodigoMovimentacao.clear();
    SqlSelect = "SELECT TRAB.NU_IDENTIFICADOR_ARQUIVO, TRAB.NU_IDENTIFICADOR_GUIA, TRAB.NU_LINHA_ARQUIVO_EMPRESA, "
                "TRAB.NU_ESTABELECIMENTO, TRAB.NU_PIS, TRAB.DT_ADMISSAO, TRAB.NU_CATEGORIA, TRAB.NU_EMPREGADO, "
                "TRAB.NU_LINHA_ARQUIVO_EMPREGADO, TRAB.NO_EMPREGADO, TRAB.CO_SAQUE, TRAB.DT_VALIDADE_GUIA, "
                "TRAB.CO_HOMOLOGACAO_QUELD, TRAB.SG_BASE_DADOS, TRAB.CO_MENSAGEM, TRAB.DE_MENSAGEM, "
                "TRAB.CO_MOVIMENTACAO, TRAB.DT_MOVIMENTACAO ";
    SqlFrom = "FROM SFGTBG21_EMPREGADO_HMLGO TRAB ";
}

void TEmpregadoHmlgo::CarregarCampos()
{
    TNegocio::CarregarCampos();
    IdentificadorArquivo = Campo("NU_IDENTIFICADOR_ARQUIVO").AsString();
    IdentificadorGuia = Campo("NU_IDENTIFICADOR_GUIA").AsInt64();
    LinhaEmpresa = Campo("NU_LINHA_ARQUIVO_EMPRESA").AsInteger();
    Estabelecimento = Campo("NU_ESTABELECIMENTO").AsInt64();
    Pis = Campo("NU_PIS").AsInt64();
    DataAdmissao = Campo("DT_ADMISSAO").AsDateTime();
    Categoria = static_cast<int16_t>(Campo("NU_CATEGORIA").AsInteger());
    NumeroEmpregado = Campo("NU_EMPREGADO").AsInt64();
    LinhaEmpregado = Campo("NU_LINHA_ARQUIVO_EMPREGADO").AsInteger();
    Nome = Campo("NO_EMPREGADO").AsString();
    CodigoSaque = Campo("CO_SAQUE").AsString();
    DataValidadeGuia = Campo("DT_VALIDADE_GUIA").AsDateTime();
    ChaveIdentificacao = Campo("CO_HOMOLOGACAO_QUELD").AsString();
    BaseDados = Campo("SG_BASE_DADOS").AsString();
    CodigoRetorno = Campo("CO_MENSAGEM").AsString();
    MensagemRetorno = Campo("DE_MENSAGEM").AsString();
    CodigoMovimentacao = Campo("CO_MOVIMENTACAO").AsString();
    DataMovimentacao = Campo("DT_MOVIMENTACAO").AsDateTime();
}

// Worker lines of one employer line, in worker line order.
void TEmpregadoHmlgo::ConsultarPorEmpresa(const std::string& identificador, int32_t linhaEmpresa)
{
    AbrirConsulta(" WHERE NU_IDENTIFICADOR_ARQUIVO  = " + SqlTexto(identificador) +
                  " AND   NU_LINHA_ARQUIVO_EMPRESA  = " + SqlInteiro(linhaEmpresa) +
                  " ORDER BY TRAB.NU_LINHA_ARQUIVO_EMPREGADO");
}

// The PIS is reduced by SoDigitos and compared as quoted text. If nothing is left, the method
// returns false without querying, so any earlier result stays open.
bool TEmpregadoHmlgo::ConsultarPorPis(const std::string& pis)
{
    const std::string digitos = SoDigitos(pis);
    if (digitos.empty())
        return false;
    AbrirConsulta(" WHERE NU_PIS  = " + SqlTexto(digitos) +
                  " ORDER BY TRAB.NU_IDENTIFICADOR_ARQUIVO, TRAB.NU_LINHA_ARQUIVO_EMPREGADO");
    // True when the new result has rows.
    return !Vazio();
}

// Every worker line, grouped by file and in worker line order within each file.
void TEmpregadoHmlgo::ConsultarTodos()
{
    AbrirConsulta(" ORDER BY TRAB.NU_IDENTIFICADOR_ARQUIVO, TRAB.NU_LINHA_ARQUIVO_EMPREGADO");
}

// A negative line returns false at once. Otherwise the lookup is by worker line alone, so in a
// result that spans several files the first file in result order wins.
bool TEmpregadoHmlgo::LocalizarLinha(int32_t linha)
{
    if (linha < 0 || !TemDataSet())
        return false;
    TResultado& r = DataSet();
    for (r.First(); !r.Eof(); r.Next())
        if (Campo("NU_LINHA_ARQUIVO_EMPREGADO").AsInteger() == linha) {
            CarregarCampos();
            return true;
        }
    return false;
}

bool TEmpregadoHmlgo::Incluir()
{
    // Dates not after NullDate are written as NULL; the others go through SqlData(d, true), as the
    // file row's return date does.
    const auto data = [](TDateTime d) { return d > NullDate ? SqlData(d, true) : std::string("NULL"); };
    // Estabelecimento and LinhaEmpregado go in through std::to_string, the other numbers through
    // SqlInteiro or SqlInteiro64.
    return Gravar(*this, [&] {
        Sessao().ExecutarSQL(
            "INSERT INTO SFGTBG21_EMPREGADO_HMLGO (NU_IDENTIFICADOR_ARQUIVO, NU_IDENTIFICADOR_GUIA, "
            "NU_ESTABELECIMENTO, NU_LINHA_ARQUIVO_EMPRESA, NU_PIS, DT_ADMISSAO, NU_CATEGORIA, NU_EMPREGADO, "
            "NU_LINHA_ARQUIVO_EMPREGADO, NO_EMPREGADO, CO_SAQUE, DT_VALIDADE_GUIA, CO_HOMOLOGACAO_QUELD, "
            "SG_BASE_DADOS, CO_MENSAGEM, DE_MENSAGEM, CO_MOVIMENTACAO, DT_MOVIMENTACAO) VALUES (" +
            SqlTexto(IdentificadorArquivo) + ", " + SqlInteiro64(IdentificadorGuia) + ", " +
            std::to_string(Estabelecimento) + ", " + SqlInteiro(LinhaEmpresa) + ", " + SqlInteiro64(Pis) + ", " +
            data(DataAdmissao) + ", " + SqlInteiro(Categoria) + ", " + SqlInteiro64(NumeroEmpregado) + ", " +
            std::to_string(LinhaEmpregado) + ", " + SqlTexto(Nome) + ", " + SqlTexto(CodigoSaque) + ", " +
            data(DataValidadeGuia) + ", " + SqlTexto(ChaveIdentificacao) + ", " + SqlTexto(BaseDados) + ", " +
            SqlTexto(CodigoRetorno) + ", " + SqlTexto(MensagemRetorno) + ", " + SqlTexto(CodigoMovimentacao) + ", " +
            data(DataMovimentacao) + ")");
    });
}

} // namespace drav
