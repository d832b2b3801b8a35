/*
 * Reads and writes payment guides in two tables: one totalizing row per barcode, holding the
 * employer and payment data, and individual rows for each worker link, holding the rescission
 * amounts. TGuiaEmpresa and TGuiaTrabalhador build on TNegocio. Inicializar sets SqlSelect and
 * SqlFrom, the query methods add conditions, and CarregarCampos copies the current row into the
 * owned TEmpresa or TTrabalhador, TVinculo and TRescisao. Writing goes the other way. Values
 * become SQL literals through DataGuia, ValorGuia, NumeroGuia and SqlTexto, and an existence check
 * on the key picks INSERT or UPDATE. An EDrav raised by the session is turned into a false or null
 * result.
 */
#include "files/guias/Guia.h"

#include "core/CodigoBarras.h"
#include "core/Conversao.h"
#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"
#include "core/Verificacoes.h"
#include "model/Empresa.h"
#include "model/Endereco.h"
#include "model/Vinculo.h"

#include <cmath>
#include <cstdio>

namespace drav {

namespace {

// Dates of a guide: a day that is not later than zero (NullDate, DataInvalida, the 0 of an empty
// field) is no date at all and is written as NULL, never as 30/12/1899.
std::string DataGuia(TDateTime d)
{
    return d > 0 ? SqlData(d) : std::string("NULL");
}

// Amounts with two decimals and a point; 0 is written as 0.00, not as NULL.
std::string ValorGuia(double v)
{
    // The amount is rounded to whole cents first, then split into units and cents of the absolute
    // value, with the sign printed apart. For example, 1234.5 gives 123450 and "1234.50". Also,
    // -0.07 gives -7, which prints as "-0.07", whereas splitting -7 directly would give 0 and -7.
    const long long c = std::llround(v * 100.0);
    const long long a = c < 0 ? -c : c;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%lld.%02lld", c < 0 ? "-" : "", a / 100, a % 100);
    return buf;
}

// A numeric column from held digits. Empty is NULL; anything but digits never reaches the
// statement (it raises, and the operation returns false).
std::string NumeroGuia(const std::string& texto)
{
    // Trimming first means a field of blanks becomes NULL. Leading zeros survive, so " 081 " is
    // written as 081.
    const std::string t = Aparar(texto);
    if (t.empty())
        return "NULL";
    if (!SoNumeros(t))
        throw EConversao("valor numérico inválido: " + t);
    return t;
}

// Column names for ORDER BY come from callers, never from users, but still only bare names pass.
bool NomeColuna(const std::string& c)
{
    // For example, "NO_EMPREGADO" passes, while "NU_PIS DESC" fails at the space and an empty name
    // fails at once.
    if (c.empty())
        return false;
    for (char ch : c)
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_'))
            return false;
    return true;
}

// The twenty parcel amounts in the order of the file's record 42 and of the columns.
struct ColunaValor {
    // The column name in both the statement and the result set.
    const char* Coluna;
    // A pointer to the member, so one table drives selecting, loading, writing and summing.
    double TInformacaoRescisao::*Campo;
};
using R = TInformacaoRescisao;
// This order is the order in which Inicializar selects the columns, GravarGuia appends them and
// TotalParcelas adds them.
const ColunaValor kParcelas[20] = {
    {"VR_DEPOSITO_ANTERIOR_RESCISAO", &R::VrDepositoAnteriorRescisao},
    {"VR_JAM_ANTERIOR_RESCISAO", &R::VrJamAnteriorRescisao},
    {"VR_MULTA_ANTERIOR_RESCISAO", &R::VrMultaAnteriorRescisao},
    {"VR_CNTRO_ANTERIOR_RESCISAO", &R::VrCntroAnteriorRescisao},
    {"VR_MULTA_CNTRO_ANTERIOR_RSCSO", &R::VrMultaCntroAnteriorRscso},
    {"VR_DEPOSITO_RESCISAO", &R::VrDepositoRescisao},
    {"VR_JAM_RESCISAO", &R::VrJamRescisao},
    {"VR_MULTA_RESCISAO", &R::VrMultaRescisao},
    {"VR_CNTRO_RESCISAO", &R::VrCntroRescisao},
    {"VR_MULTA_CNTRO_RESCISAO", &R::VrMultaCntroRescisao},
    {"VR_DEPOSITO_AVISO_PREVIO", &R::VrDepositoAvisoPrevio},
    {"VR_JAM_AVISO_PREVIO", &R::VrJamAvisoPrevio},
    {"VR_MULTA_AVISO_PREVIO", &R::VrMultaAvisoPrevio},
    {"VR_CNTRO_AVISO_PREVIO", &R::VrCntroAvisoPrevio},
    {"VR_MULTA_CNTRO_AVISO_PREVIO", &R::VrMultaCntroAvisoPrevio},
    {"VR_DEPOSITO_MULTA_RESCISORIA", &R::VrDepositoMultaRescisoria},
    {"VR_JAM_MULTA_RESCISORIA", &R::VrJamMultaRescisoria},
    {"VR_MULTA_MULTA_RESCISORIA", &R::VrMultaMultaRescisoria},
    {"VR_CNTRO_MULTA_RESCISORIA", &R::VrCntroMultaRescisoria},
    {"VR_MULTA_CNTRO_MULTA_RESCISORIA", &R::VrMultaCntroMultaRescisoria},
};
// The other four amounts of the row.
const ColunaValor kValores[4] = {
    {"VR_REMUNERACAO_ANTERIOR_RSCSO", &R::VrRemuneracaoAnteriorRscso},
    {"VR_REMUNERACAO_RESCISAO", &R::VrRemuneracaoRescisao},
    {"VR_AVISO_PREVIO", &R::VrAvisoPrevio},
    {"VR_MULTA_RESCISORIA", &R::VrSaldoRescisorio},
};

// Names must be separated by exactly ", " for Prefixar to split them. CarregarCampos reads the
// same names.
const char* const kColunasEmpresa =
    "NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_GUIA, NU_INSCRICAO_GUIA, NO_RAZAO_SOCIAL, DE_LOGRADOURO, NU_DDD, "
    "NU_TELEFONE, NU_CEP, NO_BAIRRO, NO_LOCALIDADE, SG_UF_GUIA_TOTALIZADORA, NU_FPAS_GUIA, NU_SIMPLES_GUIA, "
    "NU_CNAE_GUIA, NU_BANCO, NU_AGENCIA, DT_RECOLHIMENTO, DT_PROCESSAMENTO, DT_QUITACAO, VR_TOTAL_RECOLHIDO";

const char* const kColunasTrabalhador =
    "NU_PIS_GUIA, DT_ADMISSAO_GUIA, NU_CATEGORIA_GUIA, NO_EMPREGADO, DT_OPCAO, DT_MOVIMENTACAO, "
    "CO_MOVIMENTACAO_GUIA, IC_AVISO_PREVIO, DT_DISSIDIO, DT_NASCIMENTO, NU_CTPS, NU_SERIE_CTPS, "
    "NU_TIPO_INSO_TMDR_GUIA, NU_INSCRICAO_TMDR_GUIA";

// Splits on ", " and prefixes each name. For example, "A, B" with "X." gives "X.A" and then "X.A,
// X.B", after i jumps past each separator.
std::string Prefixar(const std::string& lista, const std::string& prefixo)
{
    std::string saida;
    std::size_t i = 0;
    while (i < lista.size()) {
        std::size_t fim = lista.find(", ", i);
        if (fim == std::string::npos)
            fim = lista.size();
        if (!saida.empty())
            saida += ", ";
        saida += prefixo + lista.substr(i, fim - i);
        i = fim + 2;
    }
    return saida;
}

} // namespace

const std::string& CodigoProvisorio()
{
    // A function-local static, so it is built on the first call and shared after that.
    static const std::string codigo = LinhaDigitavel(std::string(44, '9'));
    return codigo;
}

// ================================================================================================
// TGuiaEmpresa

TGuiaEmpresa::TGuiaEmpresa(TDBUtils& sessao) : TNegocio(sessao), empresa_(std::make_unique<TEmpresa>(sessao))
{
    // Only the employer's own fields are filled here; its related data is not loaded.
    empresa_->CarregaRelacionados = false;
    Inicializar();
}

TGuiaEmpresa::~TGuiaEmpresa() = default;

TEmpresa& TGuiaEmpresa::Empresa() { return *empresa_; }

void TGuiaEmpresa::Inicializar()
{
    CodigoBarras.clear();
    IdentificadorArquivo.clear();
    Banco.clear();
    Agencia.clear();
    DataProcessamento = NullDate;
    DataQuitacao = NullDate;
    DataRecolhimento = NullDate;
    TotalRecolhido = 0;
    // The barcode comes first, then the listed columns with the alias. The trailing spaces let
    // SqlFrom and the query conditions be appended directly.
    SqlSelect = "SELECT GUIAEMP.CO_BARRAS, " + Prefixar(kColunasEmpresa, "GUIAEMP.") + " ";
    SqlFrom = "FROM SFGTBG08_GUIA_TOTALIZADORA GUIAEMP ";
}

void TGuiaEmpresa::CarregarCampos()
{
    TNegocio::CarregarCampos();
    TEmpresa& e = *empresa_;
    TEndereco& end = e.Endereco();
    // A NULL column gives empty text instead of being converted.
    auto texto = [&](const char* c) { return Campo(c).IsNull() ? std::string() : Campo(c).AsString(); };
    CodigoBarras = Aparar(texto("CO_BARRAS"));
    IdentificadorArquivo = Aparar(texto("NU_IDENTIFICADOR_ARQUIVO"));
    const std::string tipo = texto("NU_TIPO_INSCRICAO_GUIA");
    // A type that is not all digits is stored as 0.
    e.TipoInscricao = static_cast<uint8_t>(SoNumeros(tipo) ? StrToInteiro(tipo) : 0);
    e.Inscricao = texto("NU_INSCRICAO_GUIA");
    e.RazaoSocial = texto("NO_RAZAO_SOCIAL");
    end.Logradouro = texto("DE_LOGRADOURO");
    e.Ddd = texto("NU_DDD");
    e.Telefone = texto("NU_TELEFONE");
    // Only a non-NULL CEP is padded to 8 digits, so 1310100 becomes "01310100".
    end.Cep = Campo("NU_CEP").IsNull() ? std::string() : CompletarZeros(texto("NU_CEP"), 8);
    end.Bairro = texto("NO_BAIRRO");
    end.Localidade = texto("NO_LOCALIDADE");
    end.Uf = Aparar(texto("SG_UF_GUIA_TOTALIZADORA"));
    // Codes as the file wrote them: a CNAE or FPAS that starts with 0 keeps its width.
    e.Fpas = Campo("NU_FPAS_GUIA").IsNull() ? std::string() : CompletarZeros(texto("NU_FPAS_GUIA"), 3);
    // NULL is read as 0.
    e.Simples = static_cast<int16_t>(Campo("NU_SIMPLES_GUIA").IsNull() ? 0 : Campo("NU_SIMPLES_GUIA").AsInteger());
    e.Cnae = Campo("NU_CNAE_GUIA").IsNull() ? std::string() : CompletarZeros(texto("NU_CNAE_GUIA"), 7);
    Banco = texto("NU_BANCO");
    Agencia = texto("NU_AGENCIA");
    DataRecolhimento = Campo("DT_RECOLHIMENTO").AsDateTime();
    DataProcessamento = Campo("DT_PROCESSAMENTO").AsDateTime();
    DataQuitacao = Campo("DT_QUITACAO").AsDateTime();
    TotalRecolhido = Campo("VR_TOTAL_RECOLHIDO").IsNull() ? 0 : Campo("VR_TOTAL_RECOLHIDO").AsFloat();
}

bool TGuiaEmpresa::Consultar(const std::string& resto)
{
    try {
        // Only EDrav is turned into false; any other exception passes to the caller.
        AbrirConsulta(resto);
        return true;
    } catch (const EDrav&) {
        return false;
    }
}

bool TGuiaEmpresa::ConsultarPorCodigo()
{
    return Consultar("WHERE GUIAEMP.CO_BARRAS = " + SqlTexto(CodigoBarras));
}

bool TGuiaEmpresa::ConsultarPorCodigos(const TListaDadoEmpresa& lista, const std::string& colunaOrdem)
{
    // A blank list or an order column that is not a bare name returns false without querying.
    if (lista.empty() || !NomeColuna(colunaOrdem))
        return false;
    std::string condicao;
    for (const TDadoEmpresa& d : lista)
        condicao += (condicao.empty() ? " GUIAEMP.CO_BARRAS = " : " OR  GUIAEMP.CO_BARRAS = ") + SqlTexto(d.CodigoBarras);
    return Consultar(" WHERE " + condicao + " ORDER BY GUIAEMP." + colunaOrdem + " ");
}

bool TGuiaEmpresa::ConsultarDoArquivo()
{
    // True only when the query succeeds and finds at least one guide of the file.
    return Consultar("WHERE GUIAEMP.NU_IDENTIFICADOR_ARQUIVO = " + SqlTexto(IdentificadorArquivo)) && !Vazio();
}

std::unique_ptr<TResultado> TGuiaEmpresa::LinhasDoArquivo(const std::string& identificador)
{
    // A blank identifier returns null without querying, so callers must check for null.
    if (Aparar(identificador).empty())
        return nullptr;
    try {
        return Sessao().AbrirConsulta("SELECT DE_LINHA_ARQUIVO FROM SFGTBG14_OCORRENCIA_GUIA WHERE "
                                      "NU_IDENTIFICADOR_ARQUIVO = " +
                                      SqlTexto(identificador) + " ORDER BY NU_LINHA");
    } catch (const EDrav&) {
        return nullptr;
    }
}

namespace {

using TColunas = std::vector<std::pair<std::string, std::string>>;

// Every column of a totalizing guide but its code, with the value the guide holds, in the order
// of the table.
TColunas ColunasGuiaEmpresa(TGuiaEmpresa& g)
{
    // The first entry must stay NU_IDENTIFICADOR_ARQUIVO and the last VR_TOTAL_RECOLHIDO.
    // GravarGuia erases the first and GravarQuitacao pops the last. The inscription, its type and
    // Simples are written unquoted.
    TEmpresa& e = g.Empresa();
    TEndereco& end = e.Endereco();
    return {{"NU_IDENTIFICADOR_ARQUIVO", SqlTexto(g.IdentificadorArquivo)},
            {"NU_TIPO_INSCRICAO_GUIA", std::to_string(e.TipoInscricao)},
            {"NU_INSCRICAO_GUIA", e.InscricaoFormatada()},
            {"NO_RAZAO_SOCIAL", SqlTexto(e.RazaoSocial)},
            {"DE_LOGRADOURO", SqlTexto(end.Logradouro)},
            {"NU_DDD", NumeroGuia(e.Ddd)},
            {"NU_TELEFONE", NumeroGuia(e.Telefone)},
            {"NU_CEP", NumeroGuia(end.Cep)},
            {"NO_BAIRRO", SqlTexto(end.Bairro)},
            {"NO_LOCALIDADE", SqlTexto(end.Localidade)},
            {"SG_UF_GUIA_TOTALIZADORA", SqlTexto(end.Uf)},
            {"NU_FPAS_GUIA", NumeroGuia(e.Fpas)},
            {"NU_SIMPLES_GUIA", std::to_string(e.Simples)},
            {"NU_CNAE_GUIA", NumeroGuia(e.Cnae)},
            {"NU_BANCO", NumeroGuia(g.Banco)},
            {"NU_AGENCIA", NumeroGuia(g.Agencia)},
            {"DT_RECOLHIMENTO", DataGuia(g.DataRecolhimento)},
            {"DT_QUITACAO", DataGuia(g.DataQuitacao)},
            {"DT_PROCESSAMENTO", DataGuia(g.DataProcessamento)},
            {"VR_TOTAL_RECOLHIDO", ValorGuia(g.TotalRecolhido)}};
}

// Each value must already be an SQL literal. For example, {A, 1} and {B, NULL} give "INSERT INTO t
// (A, B) VALUES (1, NULL)".
std::string Inserir(const std::string& tabela, const TColunas& cv)
{
    std::string colunas, valores;
    for (const auto& [c, v] : cv) {
        colunas += (colunas.empty() ? "" : ", ") + c;
        valores += (valores.empty() ? "" : ", ") + v;
    }
    return "INSERT INTO " + tabela + " (" + colunas + ") VALUES (" + valores + ")";
}

// The condition is appended as given, so it must begin with a space and WHERE.
std::string Alterar(const std::string& tabela, const TColunas& cv, const std::string& condicao)
{
    std::string sets;
    for (const auto& [c, v] : cv)
        sets += (sets.empty() ? "" : ", ") + c + " = " + v;
    return "UPDATE " + tabela + " SET " + sets + condicao;
}

} // namespace

bool TGuiaEmpresa::Existe(const std::string& codigo)
{
    // Query errors are not caught here. GravarGuia and GravarQuitacao call this inside their own
    // try blocks.
    return !Sessao()
                .AbrirConsulta("SELECT CO_BARRAS FROM SFGTBG08_GUIA_TOTALIZADORA WHERE CO_BARRAS = " +
                               SqlTexto(codigo))
                ->IsEmpty();
}

bool TGuiaEmpresa::GravarGuia()
{
    // A blank barcode is never written.
    const std::string codigo = Aparar(CodigoBarras);
    if (codigo.empty())
        return false;
    try {
        TColunas cv = ColunasGuiaEmpresa(*this);
        // A new code is inserted with CO_BARRAS placed first and every other column filled.
        if (!Existe(codigo)) {
            cv.insert(cv.begin(), {"CO_BARRAS", SqlTexto(codigo)});
            Sessao().ExecutarSQL(Inserir("SFGTBG08_GUIA_TOTALIZADORA", cv));
            return true;
        }
        // The file a guide came from never changes, and a guide already paid keeps its payment
        // data: registering the employer's part again must not make a processed guide look unpaid.
        cv.erase(cv.begin());
        for (auto& [c, v] : cv)
            if (v == "NULL" && (c == "NU_BANCO" || c == "NU_AGENCIA" || c == "DT_QUITACAO" || c == "DT_PROCESSAMENTO"))
                v = c;
        Sessao().ExecutarSQL(Alterar("SFGTBG08_GUIA_TOTALIZADORA", cv, " WHERE CO_BARRAS = " + SqlTexto(codigo)));
        return true;
    } catch (const EDrav&) {
        return false;
    }
}

bool TGuiaEmpresa::GravarQuitacao()
{
    const std::string codigo = Aparar(CodigoBarras);
    if (codigo.empty())
        return false;
    try {
        TColunas cv = ColunasGuiaEmpresa(*this);
        cv.pop_back(); // the total is the writer's, never the bank's
        // A guide not yet registered is inserted with everything but the total.
        if (!Existe(codigo)) {
            cv.insert(cv.begin(), {"CO_BARRAS", SqlTexto(codigo)});
            Sessao().ExecutarSQL(Inserir("SFGTBG08_GUIA_TOTALIZADORA", cv));
            return true;
        }
        // Only NU_BANCO, NU_AGENCIA and the three DT_ columns are updated. Unlike GravarGuia, a
        // NULL here does overwrite the stored value.
        TColunas pagamento;
        for (const auto& par : cv)
            if (par.first == "NU_BANCO" || par.first == "NU_AGENCIA" || par.first.rfind("DT_", 0) == 0)
                pagamento.push_back(par);
        Sessao().ExecutarSQL(
            Alterar("SFGTBG08_GUIA_TOTALIZADORA", pagamento, " WHERE CO_BARRAS = " + SqlTexto(codigo)));
        return true;
    } catch (const EDrav&) {
        return false;
    }
}

bool TGuiaEmpresa::TrocarCodigo(const std::string& antigo, const std::string& novo, double total)
{
    // A blank new code returns false. The result is true only when the update matched at least one
    // row.
    if (Aparar(novo).empty())
        return false;
    try {
        // The individual rows follow through the table's cascading reference.
        return Sessao().ExecutarSQL("UPDATE SFGTBG08_GUIA_TOTALIZADORA SET CO_BARRAS = " + SqlTexto(Aparar(novo)) +
                                    ", VR_TOTAL_RECOLHIDO = " + ValorGuia(total) +
                                    " WHERE CO_BARRAS = " + SqlTexto(Aparar(antigo))) > 0;
    } catch (const EDrav&) {
        return false;
    }
}

bool TGuiaEmpresa::ExcluirGuias(const std::string& condicao)
{
    try {
        // The condition is appended as given. An empty one leaves no WHERE and removes every row
        // of the table.
        Sessao().ExecutarSQL("DELETE FROM SFGTBG08_GUIA_TOTALIZADORA " + condicao);
        return true;
    } catch (const EDrav&) {
        return false;
    }
}

bool TGuiaEmpresa::ExcluirPorCodigo()
{
    // A blank barcode deletes nothing.
    if (Aparar(CodigoBarras).empty())
        return false;
    return ExcluirGuias("WHERE CO_BARRAS = " + SqlTexto(Aparar(CodigoBarras)));
}

bool TGuiaEmpresa::ExcluirDoArquivo(const std::string& identificador)
{
    if (Aparar(identificador).empty())
        return false;
    return ExcluirGuias("WHERE NU_IDENTIFICADOR_ARQUIVO = " + SqlTexto(identificador));
}

// ================================================================================================
// TGuiaTrabalhador

TGuiaTrabalhador::TGuiaTrabalhador(TDBUtils& sessao)
    : TNegocio(sessao), trabalhador_(std::make_unique<TTrabalhador>(sessao))
{
    // What a guide holds was written in a file; nothing of it is looked up in the registers.
    trabalhador_->CarregaRelacionados = false;
    trabalhador_->Vinculo().Rescisao();
    Inicializar();
}

TGuiaTrabalhador::~TGuiaTrabalhador() = default;

TTrabalhador& TGuiaTrabalhador::Trabalhador() { return *trabalhador_; }
TVinculo& TGuiaTrabalhador::Vinculo() { return trabalhador_->Vinculo(); }
TRescisao& TGuiaTrabalhador::Rescisao() { return trabalhador_->Vinculo().Rescisao(); }

double TGuiaTrabalhador::TotalParcelas()
{
    const TRescisao& r = Rescisao();
    // Only the twenty parcels are added; the four amounts in kValores are not.
    double soma = 0;
    for (const ColunaValor& c : kParcelas)
        soma += r.*c.Campo;
    return soma;
}

void TGuiaTrabalhador::Inicializar()
{
    CodigoBarras.clear();
    // Select order: the link columns, the two remunerations, then the parcels and the last two.
    SqlSelect = "SELECT GUIATRA.CO_BARRAS, " + Prefixar(kColunasTrabalhador, "GUIATRA.");
    for (const ColunaValor& c : kValores)
        SqlSelect += std::string(", GUIATRA.") + c.Coluna;
    for (const ColunaValor& c : kParcelas)
        SqlSelect += std::string(", GUIATRA.") + c.Coluna;
    // The trailing space lets SqlFrom follow directly.
    SqlSelect += " ";
    SqlFrom = "FROM SFGTBG09_GUIA_INDIVIDUAL GUIATRA ";
}

void TGuiaTrabalhador::CarregarCampos()
{
    TNegocio::CarregarCampos();
    TTrabalhador& t = *trabalhador_;
    TVinculo& v = Vinculo();
    TRescisao& r = Rescisao();
    auto texto = [&](const char* c) { return Campo(c).IsNull() ? std::string() : Campo(c).AsString(); };
    CodigoBarras = Aparar(texto("CO_BARRAS"));
    // The PIS is kept as a number on the link and, on the worker, as text padded to 11 digits. For
    // example, 1234567890 becomes "01234567890".
    v.Pis = Campo("NU_PIS_GUIA").AsInt64();
    t.Pis = CompletarZeros(std::to_string(v.Pis), 11);
    v.DataAdmissao = Campo("DT_ADMISSAO_GUIA").AsDateTime();
    v.Categoria = Campo("NU_CATEGORIA_GUIA").AsInteger();
    t.Nome = texto("NO_EMPREGADO");
    v.DataOpcao = Campo("DT_OPCAO").AsDateTime();
    v.DataMovimentacao = Campo("DT_MOVIMENTACAO").AsDateTime();
    v.Movimentacao = Aparar(texto("CO_MOVIMENTACAO_GUIA"));
    v.AvisoPrevio = StrToInteiro(texto("IC_AVISO_PREVIO"));
    r.DtDissidio = Campo("DT_DISSIDIO").AsDateTime();
    t.DataNascimento = Campo("DT_NASCIMENTO").AsDateTime();
    t.Ctps = texto("NU_CTPS");
    t.SerieCtps = texto("NU_SERIE_CTPS");
    // A NULL tomador type is read as 0.
    v.TipoInscricaoTomador = Campo("NU_TIPO_INSO_TMDR_GUIA").IsNull() ? 0 : Campo("NU_TIPO_INSO_TMDR_GUIA").AsInteger();
    const std::string tomador = texto("NU_INSCRICAO_TMDR_GUIA");
    // Text that SoNumeros rejects becomes 0.
    v.InscricaoTomador = SoNumeros(tomador) ? StrToInteiro64(tomador) : 0;
    // A NULL amount is read as 0.
    for (const ColunaValor& c : kValores)
        r.*c.Campo = Campo(c.Coluna).IsNull() ? 0 : Campo(c.Coluna).AsFloat();
    for (const ColunaValor& c : kParcelas)
        r.*c.Campo = Campo(c.Coluna).IsNull() ? 0 : Campo(c.Coluna).AsFloat();
    // The rescission gets the same link key that was just read.
    r.Pis = v.Pis;
    r.Categoria = v.Categoria;
    r.DataAdmissao = v.DataAdmissao;
}

bool TGuiaTrabalhador::Consultar(const std::string& sql)
{
    try {
        // Unlike TGuiaEmpresa::Consultar, this takes a whole statement and moves to its first row.
        AtribuirDataSet(Sessao().AbrirConsulta(sql));
        Primeiro();
        return true;
    } catch (const EDrav&) {
        return false;
    }
}

bool TGuiaTrabalhador::ConsultarGuiaQuitada()
{
    TVinculo& v = Vinculo();
    try {
        // Matches the link's employer inscription, PIS, category and admission date, but only in
        // guides that carry both a payment date and a processing date.
        return Consultar(SqlSelect + " " + SqlFrom + "  JOIN SFGTBG08_GUIA_TOTALIZADORA GUIATOT " +
                         "  ON GUIATRA.CO_BARRAS = GUIATOT.CO_BARRAS WHERE GUIATOT.NU_TIPO_INSCRICAO_GUIA = " +
                         std::to_string(v.TipoInscricao) + " AND GUIATOT.NU_INSCRICAO_GUIA = " +
                         std::to_string(v.Inscricao) + " AND GUIATRA.NU_PIS_GUIA = " + std::to_string(v.Pis) +
                         " AND GUIATRA.NU_CATEGORIA_GUIA = " + std::to_string(v.Categoria) +
                         " AND GUIATRA.DT_ADMISSAO_GUIA = " + DataGuia(v.DataAdmissao) +
                         " AND GUIATOT.DT_QUITACAO IS NOT NULL AND GUIATOT.DT_PROCESSAMENTO IS NOT NULL");
    } catch (const EDrav&) {
        return false;
    }
}

bool TGuiaTrabalhador::ConsultarPorGuia(const std::vector<TChaveGuia>* chaves, const std::string& colunaOrdem)
{
    // An empty order column means no ORDER BY; a name that is not bare returns false.
    if (!colunaOrdem.empty() && !NomeColuna(colunaOrdem))
        return false;
    std::string sql = SqlSelect + " " + SqlFrom + "  JOIN SFGTBG08_GUIA_TOTALIZADORA GUIATOT " +
                      "  ON GUIATRA.CO_BARRAS = GUIATOT.CO_BARRAS WHERE GUIATRA.CO_BARRAS = " +
                      SqlTexto(CodigoBarras) + " ";
    try {
        // Each link compared column by column: no text form of the key to collide or to cut a
        // two-digit category, and no limit on the number of links asked for.
        if (chaves) {
            // With null keys, every row of the guide is returned. With an empty vector, "AND 1 =
            // 0" returns none.
            if (chaves->empty()) {
                sql += "AND 1 = 0 ";
            } else {
                sql += "AND (";
                bool primeiro = true;
                for (const TChaveGuia& k : *chaves) {
                    // Two keys give "AND ((PIS = a AND admission = d AND category = c) OR (...))",
                    // with the GUIATRA columns.
                    sql += std::string(primeiro ? "" : " OR ") + "(GUIATRA.NU_PIS_GUIA = " + std::to_string(k.Pis) +
                           " AND GUIATRA.DT_ADMISSAO_GUIA = " + DataGuia(k.DataAdmissao) +
                           " AND GUIATRA.NU_CATEGORIA_GUIA = " + std::to_string(k.Categoria) + ")";
                    primeiro = false;
                }
                sql += ") ";
            }
        }
        if (!colunaOrdem.empty())
            sql += "ORDER BY GUIATRA." + colunaOrdem + " ";
        return Consultar(sql);
    } catch (const EDrav&) {
        return false;
    }
}

bool TGuiaTrabalhador::GravarGuia()
{
    const std::string codigo = Aparar(CodigoBarras);
    if (codigo.empty())
        return false;
    try {
        const TTrabalhador& t = *trabalhador_;
        const TVinculo& v = Vinculo();
        const TRescisao& r = Rescisao();
        // The worker's PIS text is preferred, with the link's number as a fallback. NumeroGuia
        // raises on non-digits, which ends here as false.
        const std::string pis = NumeroGuia(t.Pis.empty() ? std::to_string(v.Pis) : t.Pis);
        // These four columns identify a row. The existence check and the update's WHERE both use
        // them.
        const std::string chave = " WHERE CO_BARRAS = " + SqlTexto(codigo) + " AND NU_PIS_GUIA = " + pis +
                                  " AND DT_ADMISSAO_GUIA = " + DataGuia(v.DataAdmissao) +
                                  " AND NU_CATEGORIA_GUIA = " + std::to_string(v.Categoria);
        // IC_AVISO_PREVIO is written quoted, as text of the number.
        const bool existe =
            !Sessao().AbrirConsulta("SELECT CO_BARRAS FROM SFGTBG09_GUIA_INDIVIDUAL" + chave)->IsEmpty();
        // Columns and values in the same order, for the insert and the update alike.
        std::vector<std::pair<std::string, std::string>> cv = {
            {"CO_BARRAS", SqlTexto(codigo)},
            {"NU_PIS_GUIA", pis},
            {"DT_ADMISSAO_GUIA", DataGuia(v.DataAdmissao)},
            {"NU_CATEGORIA_GUIA", std::to_string(v.Categoria)},
            {"NO_EMPREGADO", SqlTexto(t.Nome)},
            {"DT_OPCAO", DataGuia(v.DataOpcao)},
            {"DT_MOVIMENTACAO", DataGuia(v.DataMovimentacao)},
            {"CO_MOVIMENTACAO_GUIA", SqlTexto(v.Movimentacao)},
            {"IC_AVISO_PREVIO", SqlTexto(std::to_string(v.AvisoPrevio))},
            {"DT_DISSIDIO", DataGuia(r.DtDissidio)},
            {"DT_NASCIMENTO", DataGuia(t.DataNascimento)},
            {"NU_CTPS", NumeroGuia(t.Ctps)},
            {"NU_SERIE_CTPS", NumeroGuia(t.SerieCtps)},
            {"NU_TIPO_INSO_TMDR_GUIA", std::to_string(v.TipoInscricaoTomador)},
            {"NU_INSCRICAO_TMDR_GUIA", std::to_string(v.InscricaoTomador)},
        };
        // The amounts follow the fixed columns: first kValores, then kParcelas.
        for (const ColunaValor& c : kValores)
            cv.emplace_back(c.Coluna, ValorGuia(r.*c.Campo));
        for (const ColunaValor& c : kParcelas)
            cv.emplace_back(c.Coluna, ValorGuia(r.*c.Campo));
        if (existe) {
            // The update rewrites the key columns too, with the same values its WHERE matched.
            Sessao().ExecutarSQL(Alterar("SFGTBG09_GUIA_INDIVIDUAL", cv, chave));
        } else {
            // A closing inserts one row per link, all of one shape: prepared once.
            TValoresColunas novo;
            // Columns are added with their finished literals, in the order of cv.
            for (auto& [coluna, valor] : cv)
                novo.Adicionar(coluna, valor);
            novo.Inserir(Sessao(), "SFGTBG09_GUIA_INDIVIDUAL");
        }
        return true;
    } catch (const EDrav&) {
        return false;
    }
}

} // namespace drav
