/*
 * Writes, deletes and lists the rows of the inconsistency register, holding the current row in the
 * fields it inherits from TDadosInconsistencia. RegistrarInconsistencia and RegistrarFechamento
 * fill those fields and call Registrar. Registrar checks the file number, checks that the message
 * code exists with a SELECT, and then runs kSqlInsercao with the values from LiteraisInsercao.
 * TextoRegistro cuts every text to its column and replaces characters that Windows-1252 cannot
 * hold. Consultar stores the filter, ConsultarPorArquivo opens the listing, and CarregarCampos
 * maps its columns back onto the same fields.
 */
#include "calc/Inconsistencia.h"

#include "core/DBUtils.h"
#include "core/Utilitarios.h"

#include <algorithm>
#include <cstdint>

namespace drav {

namespace {

// Widths of the register's text columns, in characters.
constexpr int kLarguraRegistro = 4;
constexpr int kLarguraConteudo = 70;
constexpr int kLarguraTipoInscricao = 10;
constexpr int kLarguraInscricao = 20;
constexpr int kLarguraNome = 70;
constexpr int kLarguraPis = 20;
constexpr int kLarguraCategoria = 10;

// Characters that Windows-1252 places in 0x80..0x9F; every other character it holds is Latin-1.
bool NoWin1252(uint32_t cp)
{
    // Code point 0 is refused, so a NUL byte in the text is written as "?" and is not stored.
    if (cp == 0)
        return false;
    // ASCII and 0xA0..0xFF keep the same value in Windows-1252. The C1 range 0x80..0x9F falls
    // through to the switch, lists none of its codes there, and is refused.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return true;
    switch (cp) {
    case 0x20AC: case 0x201A: case 0x0192: case 0x201E: case 0x2026: case 0x2020: case 0x2021:
    case 0x02C6: case 0x2030: case 0x0160: case 0x2039: case 0x0152: case 0x017D: case 0x2018:
    case 0x2019: case 0x201C: case 0x201D: case 0x2022: case 0x2013: case 0x2014: case 0x02DC:
    case 0x2122: case 0x0161: case 0x203A: case 0x0153: case 0x017E: case 0x0178:
        return true;
    default:
        return false;
    }
}

// The code point of the UTF-8 sequence at s[i], its length in `n`; false for a malformed one.
bool LerCaractere(const std::string& s, std::size_t i, uint32_t& cp, std::size_t& n)
{
    // Bytes are read as unsigned, so lead bytes 0x80 and above compare as 128..255 and not as
    // negative chars.
    const auto b = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    uint32_t minimo = 0;
    if (c < 0x80) {
        cp = c;
        n = 1;
        return true;
    }
    // The lead byte's high bits give the sequence length. `minimo` is the smallest code point that
    // length may encode, so overlong forms are refused: C0 80 decodes to 0, which is below 0x80.
    if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F;
        n = 2;
        minimo = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F;
        n = 3;
        minimo = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07;
        n = 4;
        minimo = 0x10000;
    } else {
        // A stray continuation byte, or a lead byte from F8 to FF, counts as one bad byte. The
        // caller writes a single "?" and resumes at the next byte.
        n = 1;
        return false;
    }
    // A sequence cut off by the end of the string is malformed, and this check keeps the loop
    // below from reading past the end.
    if (i + n > s.size()) {
        n = 1;
        return false;
    }
    for (std::size_t k = 1; k < n; ++k) {
        // Each following byte must match 10xxxxxx. On a mismatch n is reset to 1, so only the lead
        // byte is replaced and the offending byte is examined again as a new start.
        if ((b(i + k) & 0xC0) != 0x80) {
            n = 1;
            return false;
        }
        // Worked example, E2 82 AC: cp starts at 0x2, becomes (0x2<<6)|0x02 = 0x82, then
        // (0x82<<6)|0x2C = 0x20AC.
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Values above 0x10FFFF and UTF-16 surrogates are not characters, so they are rejected like
    // malformed bytes.
    if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        n = 1;
        return false;
    }
    return true;
}

// Pads the absolute value to four digits and puts the sign in front: 7 gives "0007", -12 gives
// "-0012", and 12345 stays "12345" because nothing is cut.
std::string Quatro(int codigo)
{
    std::string s = std::to_string(codigo < 0 ? -codigo : codigo);
    if (s.size() < 4)
        s.insert(0, 4 - s.size(), '0');
    return codigo < 0 ? "-" + s : s;
}

// Cuts and sanitizes first, then quotes the result as an SQL text literal.
std::string Texto(const std::string& texto, int largura) { return SqlTexto(TextoRegistro(texto, largura)); }

// The admission date as the register stores it: a day, or NULL when none is given or the text is
// not a date (the row itself matters more than a bad date in it).
std::string SqlAdmissao(const std::string& texto)
{
    const std::string aparado = Aparar(texto);
    if (aparado.empty())
        return "NULL";
    const TDateTime d = StrToData(aparado, 0);
    // Both the null date and an unparsable text end up as NULL, so a bad date never makes the
    // INSERT fail.
    if (d == NullDate || d == DataInvalida)
        return "NULL";
    return SqlData(d, true);
}

} // namespace

std::string TextoRegistro(const std::string& texto, int largura)
{
    std::string saida;
    int n = 0;
    // `n` counts characters written, not bytes. A malformed byte and a replaced character each
    // count as one. With largura 2, "Ação" gives "Aç", which is three bytes. A width of zero or
    // less gives an empty string.
    for (std::size_t i = 0; i < texto.size() && n < largura; ++n) {
        uint32_t cp = 0;
        std::size_t tam = 1;
        if (LerCaractere(texto, i, cp, tam) && NoWin1252(cp))
            saida.append(texto, i, tam);
        else
            saida += '?';
        // Advancing by `tam` keeps every cut on a character boundary, because a whole sequence is
        // either copied or replaced.
        i += tam;
    }
    return saida;
}

EMensagemNaoCadastrada::EMensagemNaoCadastrada(int codigo)
    : ENegocio("Código de mensagem não cadastrado na tabela de mensagens do sistema: " + Quatro(codigo)),
      Codigo(codigo)
{
}

TInconsistencia::TInconsistencia(TDBUtils& sessao) : TNegocio(sessao) {}

void TInconsistencia::Limpar()
{
    // Only the TDadosInconsistencia part is reset. NumeroInconsistencia lies outside it and is
    // zeroed separately. FiltroArquivo and ErroGravacao are left untouched.
    static_cast<TDadosInconsistencia&>(*this) = TDadosInconsistencia{};
    NumeroInconsistencia = 0;
}

void TInconsistencia::CarregarCampos()
{
    TNegocio::CarregarCampos();
    NumeroMensagem = Campo("NU_MENSAGEM").AsInteger();
    NumeroArquivo = Campo("NU_ARQUIVO").AsInteger();
    CodigoRegistro = Campo("CO_REGISTRO").AsString();
    LinhaErro = Campo("NU_LINHA_ERRO").AsInteger();
    ConteudoCampo = Campo("DE_CONTEUDO_CAMPO").AsString();
    TipoInscricaoEmpresa = Campo("NU_TIPO_INSCRICAO_EMPRESA").AsString();
    InscricaoEmpresa = Campo("NU_INSCRICAO_EMPRESA").AsString();
    Pis = Campo("CO_PIS_INCONSISTENCIA").AsString();
    NomeEmpregado = Campo("NO_EMPREGADO").AsString();
    const TDateTime admissao = Campo("DT_ADMISSAO_INCONSISTENCIA").AsDateTime();
    // The stored date is turned back into ddmmyyyy text, the same form the writer accepts, so a
    // loaded row can be written again. A null date becomes empty.
    DataAdmissao = admissao == NullDate ? std::string() : FormatarDataHora("ddmmyyyy", admissao);
    CodigoCategoria = Campo("CO_CATEGORIA_INCONSISTENCIA").AsString();
    TipoInscricaoResponsavel = Campo("NU_TIPO_INSCRICAO_RSPNL_INCNA").AsString();
    InscricaoResponsavel = Campo("NU_INSCRICAO_RSPNL_INCNA").AsString();
    // Filled by the generator on insert, so the listing is the only place this value gets set.
    NumeroInconsistencia = Campo("NU_INCONSISTENCIA").AsInt64();
    RazaoSocialResponsavel = Campo("NO_RAZAO_SOCIAL_RSPNL_INCNA").AsString();
    RazaoSocial = Campo("NO_RAZAO_SOCIAL").AsString();
}

// The key comes from GEN_ID, and the 15 placeholders follow the column list in order.
// LiteraisInsercao must return exactly 15 values in that same order.
const char* const TInconsistencia::kSqlInsercao =
    "INSERT INTO SFGTBG18_INCONSISTENCIA_ARQUIVO (NU_INCONSISTENCIA, NU_MENSAGEM, NU_ARQUIVO, CO_REGISTRO, "
    "NU_LINHA_ERRO, DE_CONTEUDO_CAMPO, NU_TIPO_INSCRICAO_RSPNL_INCNA, NU_INSCRICAO_RSPNL_INCNA, "
    "NO_RAZAO_SOCIAL_RSPNL_INCNA, NU_TIPO_INSCRICAO_EMPRESA, NU_INSCRICAO_EMPRESA, NO_RAZAO_SOCIAL, "
    "CO_PIS_INCONSISTENCIA, DT_ADMISSAO_INCONSISTENCIA, CO_CATEGORIA_INCONSISTENCIA, NO_EMPREGADO) VALUES ("
    "GEN_ID(GEN_SFGTBG18_ARQUIVO_ID, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

std::vector<std::string> TInconsistencia::LiteraisInsercao() const
{
    // The content keeps its 70 positions even when blank, as the listing lays it out.
    const std::string conteudo =
        PreencherEspacos(TextoRegistro(ConteudoCampo, kLarguraConteudo), kLarguraConteudo, false);
    // A content that Vazio accepts is quoted by hand, keeping all 70 padding spaces. Any other
    // content goes through SqlTexto.
    const std::string sqlConteudo = drav::Vazio(conteudo) ? "'" + conteudo + "'" : SqlTexto(conteudo);
    // The values are SQL literals in placeholder order. Numbers are written bare, LinhaErro goes
    // through SqlInteiro, and the company registration is trimmed before it is cut.
    return {std::to_string(NumeroMensagem),
            std::to_string(NumeroArquivo),
            Texto(CodigoRegistro, kLarguraRegistro),
            SqlInteiro(LinhaErro),
            sqlConteudo,
            Texto(TipoInscricaoResponsavel, kLarguraTipoInscricao),
            Texto(InscricaoResponsavel, kLarguraInscricao),
            Texto(RazaoSocialResponsavel, kLarguraNome),
            Texto(TipoInscricaoEmpresa, kLarguraTipoInscricao),
            Texto(Aparar(InscricaoEmpresa), kLarguraInscricao),
            Texto(RazaoSocial, kLarguraNome),
            Texto(Pis, kLarguraPis),
            SqlAdmissao(DataAdmissao),
            Texto(CodigoCategoria, kLarguraCategoria),
            Texto(NomeEmpregado, kLarguraNome)};
}

int TInconsistencia::Registrar()
{
    // Checked before anything touches the database, so a misuse neither queries nor writes.
    if (NumeroArquivo < InconsistenciaFolha || NumeroArquivo > InconsistenciaGuiasProcessadas)
        throw ENegocio("Número de arquivo de inconsistência inválido: " + std::to_string(NumeroArquivo));
    // Cleared first, so ErroGravacao reflects only this call.
    ErroGravacao.clear();
    try {
        // NumeroMensagem is an int, so concatenating it cannot change the shape of the statement.
        const auto existe = Sessao().AbrirConsulta(
            "SELECT NU_MENSAGEM FROM SFGTBT13_MENSAGEM_SISTEMA WHERE NU_MENSAGEM = " + std::to_string(NumeroMensagem));
        // A missing message returns without inserting and leaves ErroGravacao empty. That is how
        // callers tell it apart from RegistroFalhou.
        if (existe->IsEmpty())
            return RegistroMensagemInexistente;
        // Only EBancoDados is caught below, so any other exception from the session reaches the
        // caller.
        Sessao().ExecutarRegistroComValores(kSqlInsercao, LiteraisInsercao());
        return RegistroGravado;
    } catch (const EBancoDados& e) {
        // The run goes on and decides from its own flags; the reason stays for whoever reports it.
        ErroGravacao = MensagemEmUmaLinha(e);
        return RegistroFalhou;
    }
}

int TInconsistencia::Registrar(const TDadosInconsistencia& dados)
{
    // Replaces every data field at once. NumeroInconsistencia, FiltroArquivo and ErroGravacao keep
    // their values.
    static_cast<TDadosInconsistencia&>(*this) = dados;
    return Registrar();
}

int TInconsistencia::RegistrarInconsistencia(
    const std::string& conteudoCampo, const std::string& codigoRegistro, int linha, int codigoMensagem,
    const std::string& tipoInscricaoResponsavel, const std::string& inscricaoResponsavel,
    const std::string& razaoSocialResponsavel, const std::string& tipoInscricaoEmpresa,
    const std::string& inscricaoEmpresa, const std::string& razaoSocial, const std::string& pis,
    const std::string& codigoCategoria, const std::string& dataAdmissao, const std::string& nomeEmpregado)
{
    NumeroMensagem = codigoMensagem;
    CodigoRegistro = codigoRegistro;
    LinhaErro = linha;
    ConteudoCampo = conteudoCampo;
    TipoInscricaoResponsavel = tipoInscricaoResponsavel;
    InscricaoResponsavel = inscricaoResponsavel;
    RazaoSocialResponsavel = razaoSocialResponsavel;
    TipoInscricaoEmpresa = tipoInscricaoEmpresa;
    InscricaoEmpresa = inscricaoEmpresa;
    RazaoSocial = razaoSocial;
    Pis = pis;
    CodigoCategoria = codigoCategoria;
    DataAdmissao = dataAdmissao;
    NomeEmpregado = nomeEmpregado;
    // NumeroArquivo is not among the arguments, so it keeps whatever the run set before this call.
    const int resposta = Registrar();
    // Set after the write, whatever its answer. Code 12 gives "0012", even when the answer is
    // RegistroFalhou.
    CodigoMensagem = Quatro(codigoMensagem);
    if (resposta == RegistroMensagemInexistente) {
        CodigoMensagem = "0396";
        // The exception carries the original code, while CodigoMensagem holds "0396".
        throw EMensagemNaoCadastrada(codigoMensagem);
    }
    return resposta;
}

bool TInconsistencia::RegistrarFechamento(const std::string& codigoMensagem,
                                          const std::string& tipoInscricaoResponsavel,
                                          const std::string& nomeEmpregado, const std::string& dataAdmissao,
                                          const std::string& codigoCategoria, const std::string& pis,
                                          const std::string& razaoSocial, const std::string& inscricaoEmpresa,
                                          const std::string& tipoInscricaoEmpresa,
                                          const std::string& razaoSocialResponsavel,
                                          const std::string& inscricaoResponsavel)
{
    // Clearing first empties the fields this method does not take: CodigoRegistro and
    // ConteudoCampo become empty and LinhaErro becomes 0.
    Limpar();
    NumeroMensagem = StrToInteiro(codigoMensagem);
    NumeroArquivo = InconsistenciaFechamento;
    TipoInscricaoResponsavel = tipoInscricaoResponsavel;
    NomeEmpregado = nomeEmpregado;
    DataAdmissao = dataAdmissao;
    CodigoCategoria = codigoCategoria;
    Pis = pis;
    RazaoSocial = razaoSocial;
    InscricaoEmpresa = inscricaoEmpresa;
    TipoInscricaoEmpresa = tipoInscricaoEmpresa;
    RazaoSocialResponsavel = razaoSocialResponsavel;
    InscricaoResponsavel = inscricaoResponsavel;
    // A refused row and a missing message both give false. ErroGravacao is empty only in the
    // second case.
    return Registrar() == RegistroGravado;
}

bool TInconsistencia::ExcluirPorArquivo()
{
    ErroGravacao.clear();
    try {
        // Answers true even when no row matched, because only a database error makes it false.
        Sessao().ExecutarSQLRegistro("DELETE FROM SFGTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = " +
                                      std::to_string(NumeroArquivo));
        return true;
    } catch (const EBancoDados& e) {
        ErroGravacao = MensagemEmUmaLinha(e);
        return false;
    }
}

void TInconsistencia::Consultar(const std::string& filtro)
{
    FiltroArquivo = filtro;
    ConsultarPorArquivo();
}

void TInconsistencia::ConsultarPorArquivo()
{
    // The trimmed text is what gets checked and appended, so " 3 " is accepted as "3". Non-digits
    // and more than four digits, such as "12345", are refused.
    const std::string filtro = Aparar(FiltroArquivo);
    // The filter reaches the statement as text: only a file number may.
    if (!filtro.empty() && (!SoNumeros(filtro) || filtro.size() > 4))
        throw ENegocio("Filtro de arquivo de inconsistências inválido: " + filtro);
    // The LEFT JOIN keeps rows whose message code has no text, with DE_MENSAGEM null.
    std::string sql =
        "SELECT ARQ.NU_ARQUIVO, ARQ.CO_REGISTRO, ARQ.NU_LINHA_ERRO, ARQ.NU_MENSAGEM, ERRO.DE_MENSAGEM, "
        "ARQ.DE_CONTEUDO_CAMPO, ARQ.NU_TIPO_INSCRICAO_EMPRESA, ARQ.NU_INSCRICAO_EMPRESA, "
        "ARQ.NU_TIPO_INSCRICAO_RSPNL_INCNA, ARQ.NU_INSCRICAO_RSPNL_INCNA, ARQ.CO_PIS_INCONSISTENCIA, "
        "ARQ.NO_EMPREGADO, ARQ.DT_ADMISSAO_INCONSISTENCIA, ARQ.CO_CATEGORIA_INCONSISTENCIA, ARQ.NU_INCONSISTENCIA, "
        "ARQ.NO_RAZAO_SOCIAL_RSPNL_INCNA, ARQ.NO_RAZAO_SOCIAL FROM SFGTBG18_INCONSISTENCIA_ARQUIVO ARQ "
        "LEFT JOIN SFGTBT13_MENSAGEM_SISTEMA ERRO ON ARQ.NU_MENSAGEM = ERRO.NU_MENSAGEM";
    // An empty filter adds no WHERE clause, so every file number is listed.
    if (!filtro.empty())
        sql += " WHERE ARQ.NU_ARQUIVO = " + filtro;
    // NU_INCONSISTENCIA comes from the generator, so it gives write order. The later keys only
    // break ties.
    sql += " ORDER BY ARQ.NU_INCONSISTENCIA, ARQ.NU_INSCRICAO_EMPRESA, ARQ.NO_EMPREGADO, ARQ.NU_ARQUIVO, "
           "ARQ.CO_REGISTRO, ARQ.NU_LINHA_ERRO";
    AtribuirDataSet(Sessao().AbrirConsulta(sql));
    Primeiro();
}

// The filter strings are the InconsistenciaFolha..InconsistenciaGuiasProcessadas numbers written
// as text.
void TInconsistencia::ConsultarFolha() { Consultar("1"); }
void TInconsistencia::ConsultarSaldo() { Consultar("2"); }

bool TInconsistencia::ConsultarFechamento()
{
    Consultar("3");
    // Answers for the listing just opened, so it reflects the rows left by the last closing run.
    return TemRegistros();
}

void TInconsistencia::ConsultarGuias() { Consultar("4"); }
void TInconsistencia::ConsultarGuiasProcessadas() { Consultar("5"); }

int TRegistroInconsistenciasMemoria::Registrar(const TDadosInconsistencia& dados)
{
    // A linear search of the codes to treat as missing: a listed code stores nothing. This
    // recorder never answers RegistroFalhou and does not check the file number.
    if (std::find(MensagensInexistentes.begin(), MensagensInexistentes.end(), dados.NumeroMensagem) !=
        MensagensInexistentes.end())
        return RegistroMensagemInexistente;
    Linhas.push_back(dados);
    return RegistroGravado;
}

} // namespace drav
