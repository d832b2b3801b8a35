#include "core/IbxUtils.h"

#include "core/BancoServidor.h"
#include "core/Excecoes.h"

#include <ibase.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <vector>

namespace drav {

namespace {

constexpr int kDialeto = 3;
constexpr ISC_DATE kDiaZeroIsc = 15018; // 30/12/1899 in Firebird's day count (17/11/1858 = 0)

std::string TextoStatus(const ISC_STATUS* status)
{
    std::string msg;
    const ISC_STATUS* p = status;
    char buf[1024];
    while (fb_interpret(buf, sizeof buf, &p) > 0) {
        if (!msg.empty())
            msg += "\n";
        msg += buf;
    }
    return msg.empty() ? "Erro desconhecido do banco de dados" : msg;
}

bool ContemCodigo(const ISC_STATUS* status, ISC_STATUS codigo)
{
    // The vector is a list of (kind, value) pairs; strings and numbers are skipped by kind.
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS tipo = *p++;
        if (tipo == isc_arg_gds && *p == codigo)
            return true;
        p += tipo == isc_arg_cstring ? 2 : 1;
    }
    return false;
}

std::atomic<unsigned long> conflitos{0};

// The client reads a statement up to its first NUL: one inside a text would cut the statement
// short and send the engine something other than what was built.
void ConferirSemNulo(const std::string& sql)
{
    if (sql.find('\0') != std::string::npos)
        throw ENegocio("Instrução recusada: um texto traz o caractere nulo.");
}

[[noreturn]] void Falhar(const ISC_STATUS* status)
{
    // Two desks on one server writing the same rows: the later one waits, then is refused. A
    // duplicate key is the same race: every insert here is made after looking for the key, so the
    // key was added by another desk in between.
    if (ContemCodigo(status, isc_deadlock) || ContemCodigo(status, isc_update_conflict) ||
        ContemCodigo(status, isc_lock_conflict) || ContemCodigo(status, isc_lock_timeout) ||
        ContemCodigo(status, isc_unique_key_violation) || ContemCodigo(status, isc_no_dup)) {
        ++conflitos;
        throw EConflitoBanco(TextoStatus(status), isc_sqlcode(status));
    }
    throw EBancoDados(TextoStatus(status), isc_sqlcode(status));
}

// Characters of a CHAR column in a UTF-8 connection: the buffer holds 4 bytes per character,
// blank-filled; keep exactly the declared number of characters.
std::string CortarCaracteres(const char* dados, size_t bytes, size_t caracteres)
{
    size_t i = 0, n = 0;
    while (i < bytes && n < caracteres) {
        const unsigned char c = static_cast<unsigned char>(dados[i]);
        const size_t tam = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        i += tam;
        ++n;
    }
    return std::string(dados, std::min(i, bytes));
}

int64_t Inteiro(const XSQLVAR& v)
{
    switch (v.sqltype & ~1) {
    case SQL_SHORT: {
        ISC_SHORT x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return x;
    }
    case SQL_LONG: {
        ISC_LONG x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return x;
    }
    default: {
        ISC_INT64 x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return x;
    }
    }
}

struct Comando {
    isc_stmt_handle handle = 0;
    ~Comando()
    {
        if (handle) {
            ISC_STATUS_ARRAY st;
            isc_dsql_free_statement(st, &handle, DSQL_drop);
        }
    }
};

// A literal of the SqlLiterais helpers as the value to bind: NULL, a quoted text (its quotes
// undone) or a number as written. Anything else is not a value and never reaches the engine.
bool ValorDoLiteral(const std::string& literal, std::string& valor)
{
    if (literal.size() == 4 && (literal[0] == 'N' || literal[0] == 'n') && (literal[1] == 'U' || literal[1] == 'u') &&
        (literal[2] == 'L' || literal[2] == 'l') && (literal[3] == 'L' || literal[3] == 'l'))
        return false;
    if (literal.size() >= 2 && literal.front() == '\'' && literal.back() == '\'') {
        valor.clear();
        for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
            valor += literal[i];
            if (literal[i] == '\'') {
                if (i + 2 >= literal.size() || literal[i + 1] != '\'')
                    throw EBancoDados("Valor mal formado para o comando: " + literal);
                ++i;
            }
        }
        return true;
    }
    // -12, 3.50, 1E20, 1.5E-7
    std::size_t i = 0;
    if (i < literal.size() && (literal[i] == '-' || literal[i] == '+'))
        ++i;
    const std::size_t inicio = i;
    while (i < literal.size() && std::isdigit(static_cast<unsigned char>(literal[i])))
        ++i;
    bool ok = i > inicio;
    if (ok && i < literal.size() && literal[i] == '.') {
        ++i;
        while (i < literal.size() && std::isdigit(static_cast<unsigned char>(literal[i])))
            ++i;
    }
    if (ok && i < literal.size() && (literal[i] == 'E' || literal[i] == 'e')) {
        ++i;
        if (i < literal.size() && (literal[i] == '-' || literal[i] == '+'))
            ++i;
        const std::size_t expoente = i;
        while (i < literal.size() && std::isdigit(static_cast<unsigned char>(literal[i])))
            ++i;
        ok = i > expoente;
    }
    if (!ok || i != literal.size())
        throw EBancoDados("Valor mal formado para o comando: " + literal);
    valor = literal;
    return true;
}

bool ContemSemCaixa(const std::string& texto, const char* parte);

// A statement's description of its columns or of its markers, with room for `n` entries.
struct Descritor {
    std::vector<char> memoria;

    XSQLDA* Descricao() { return reinterpret_cast<XSQLDA*>(memoria.data()); }
    void Reservar(short n)
    {
        memoria.assign(XSQLDA_LENGTH(n), 0);
        Descricao()->version = SQLDA_VERSION1;
        Descricao()->sqln = n;
    }
};

// The columns a statement returns, with the buffers its rows are fetched into.
struct Saida : Descritor {
    std::vector<Coluna> colunas;
    std::vector<std::vector<char>> buffers;
    std::vector<short> indicadores;

    // After a prepare given this description: describes again when it had too few entries, then
    // points every column at its buffer.
    void Descrever(isc_stmt_handle& h)
    {
        XSQLDA* da = Descricao();
        if (da->sqld > da->sqln) {
            const short n = da->sqld;
            Reservar(n);
            da = Descricao();
            ISC_STATUS_ARRAY st;
            if (isc_dsql_describe(st, &h, kDialeto, da))
                Falhar(st);
        }
        colunas.clear();
        buffers.assign(da->sqld, {});
        indicadores.assign(da->sqld, 0);
        for (int i = 0; i < da->sqld; ++i) {
            XSQLVAR& v = da->sqlvar[i];
            Coluna col;
            col.nome.assign(v.aliasname, v.aliasname_length);
            switch (v.sqltype & ~1) {
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
                col.tipo = v.sqlscale < 0 ? TipoColuna::Decimal : TipoColuna::Inteiro;
                col.escala = -v.sqlscale;
                break;
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                col.tipo = TipoColuna::Flutuante;
                break;
            case SQL_TYPE_DATE:
                col.tipo = TipoColuna::Data;
                break;
            case SQL_TYPE_TIME:
                col.tipo = TipoColuna::Hora;
                break;
            case SQL_TIMESTAMP:
                col.tipo = TipoColuna::DataHora;
                break;
            case SQL_BOOLEAN:
                col.tipo = TipoColuna::Inteiro;
                break;
            default:
                col.tipo = TipoColuna::Texto;
            }
            colunas.push_back(col);
            size_t tam = static_cast<size_t>(v.sqllen) + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0);
            buffers[i].assign(tam + 8, 0);
            v.sqldata = buffers[i].data();
            v.sqlind = &indicadores[i];
            v.sqltype |= 1; // always ask for the null indicator
        }
    }
};

// A statement prepared once, with the description of its markers.
struct Preparado {
    isc_stmt_handle handle = 0;
    Descritor marcadores;
    std::vector<bool> texto; // the marker stands for a text column: its character set is kept
    Saida saida;             // the columns of a query
    // An INSERT of one row of values: a run that succeeds stored exactly that row, so its count is
    // not asked of the engine (a call per row of a bulk load).
    bool umaLinha = false;
    std::vector<std::string> valores;
    std::vector<short> nulos;
    ~Preparado()
    {
        if (handle) {
            ISC_STATUS_ARRAY st;
            isc_dsql_free_statement(st, &handle, DSQL_drop);
        }
    }
    XSQLDA* Descricao() { return marcadores.Descricao(); }
};

} // namespace

struct TIbxUtils::Impl {
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // The inconsistency register's transaction, open while it holds rows not yet committed.
    isc_tr_handle registro = 0;
    int pendentes = 0;
    std::chrono::steady_clock::time_point desde;
    // Statements of ExecutarComValores, by text, prepared on this connection.
    std::unordered_map<std::string, std::unique_ptr<Preparado>> preparados;

    Preparado& Preparar(isc_tr_handle* tr, const std::string& sql)
    {
        if (auto it = preparados.find(sql); it != preparados.end())
            return *it->second;
        if (preparados.size() >= 64)
            preparados.clear();
        auto p = std::make_unique<Preparado>();
        ISC_STATUS_ARRAY st;
        if (isc_dsql_allocate_statement(st, &db, &p->handle))
            Falhar(st);
        p->saida.Reservar(20);
        if (isc_dsql_prepare(st, tr, &p->handle, 0, sql.c_str(), kDialeto, p->saida.Descricao()))
            Falhar(st);
        p->saida.Descrever(p->handle);
        p->marcadores.Reservar(1);
        if (isc_dsql_describe_bind(st, &p->handle, kDialeto, p->Descricao()))
            Falhar(st);
        if (p->Descricao()->sqld > p->Descricao()->sqln) {
            p->marcadores.Reservar(p->Descricao()->sqld);
            if (isc_dsql_describe_bind(st, &p->handle, kDialeto, p->Descricao()))
                Falhar(st);
        }
        for (int i = 0; i < p->Descricao()->sqld; ++i) {
            const short tipo = p->Descricao()->sqlvar[i].sqltype & ~1;
            p->texto.push_back(tipo == SQL_TEXT || tipo == SQL_VARYING);
        }
        char item = isc_info_sql_stmt_type;
        char info[16];
        if (!isc_dsql_sql_info(st, &p->handle, 1, &item, sizeof info, info) && info[0] == isc_info_sql_stmt_type) {
            const short tam = static_cast<short>(isc_vax_integer(info + 1, 2));
            p->umaLinha = isc_vax_integer(info + 3, tam) == isc_info_sql_stmt_insert && !ContemSemCaixa(sql, "SELECT");
        }
        return *preparados.emplace(sql, std::move(p)).first->second;
    }

    // Every value goes as text: the engine converts it to the column's type exactly as it converts
    // the literal written in a statement. The values live in the statement until the next run.
    static void Ligar(Preparado& p, const std::vector<std::string>& literais)
    {
        XSQLDA* da = p.Descricao();
        if (static_cast<int>(literais.size()) != da->sqld)
            throw EBancoDados("O comando espera " + std::to_string(da->sqld) + " valores e recebeu " +
                              std::to_string(literais.size()));
        p.valores.resize(literais.size());
        p.nulos.assign(literais.size(), 0);
        for (std::size_t i = 0; i < literais.size(); ++i) {
            XSQLVAR& v = da->sqlvar[i];
            const bool presente = ValorDoLiteral(literais[i], p.valores[i]);
            p.nulos[i] = presente ? 0 : -1;
            if (!presente)
                p.valores[i].clear();
            if (p.valores[i].size() > 32767)
                throw EBancoDados("Valor longo demais para o comando");
            v.sqltype = SQL_TEXT | 1;
            if (!p.texto[i])
                v.sqlsubtype = 0;
            v.sqllen = static_cast<ISC_SHORT>(p.valores[i].size());
            v.sqldata = p.valores[i].data();
            v.sqlind = &p.nulos[i];
        }
    }

    int64_t ExecutarPreparado(isc_tr_handle* tr, Preparado& p, const std::vector<std::string>& literais)
    {
        Ligar(p, literais);
        ISC_STATUS_ARRAY st;
        if (isc_dsql_execute(st, tr, &p.handle, kDialeto, p.Descricao()))
            Falhar(st);
        return p.umaLinha ? 1 : LinhasAfetadas(p.handle);
    }

    void Iniciar(isc_tr_handle* h, bool semEspera)
    {
        // Read committed: a long transaction still sees the rows the register commits beside it.
        std::vector<char> tpb = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                 semEspera ? static_cast<char>(isc_tpb_nowait) : static_cast<char>(isc_tpb_wait)};
        ISC_STATUS_ARRAY st;
        if (isc_start_transaction(st, h, 1, &db, static_cast<short>(tpb.size()), tpb.data()))
            Falhar(st);
    }

    static void Terminar(isc_tr_handle* h, bool confirmar)
    {
        ISC_STATUS_ARRAY st;
        const ISC_STATUS r = confirmar ? isc_commit_transaction(st, h) : isc_rollback_transaction(st, h);
        if (r) {
            if (confirmar) {
                ISC_STATUS_ARRAY st2;
                isc_rollback_transaction(st2, h);
            }
            *h = 0;
            Falhar(st);
        }
        *h = 0;
    }

    int64_t Executar(isc_tr_handle* tr, const std::string& sql)
    {
        ConferirSemNulo(sql);
        ISC_STATUS_ARRAY st;
        Comando c;
        if (isc_dsql_allocate_statement(st, &db, &c.handle))
            Falhar(st);
        if (isc_dsql_prepare(st, tr, &c.handle, 0, sql.c_str(), kDialeto, nullptr))
            Falhar(st);
        if (isc_dsql_execute(st, tr, &c.handle, kDialeto, nullptr))
            Falhar(st);
        return LinhasAfetadas(c.handle);
    }

    static int64_t LinhasAfetadas(isc_stmt_handle& h)
    {
        ISC_STATUS_ARRAY st;
        char item = isc_info_sql_records;
        char buf[128];
        if (isc_dsql_sql_info(st, &h, 1, &item, sizeof buf, buf))
            return 0;
        if (buf[0] != isc_info_sql_records)
            return 0;
        int64_t total = 0;
        const char* p = buf + 3;
        while (*p != isc_info_end) {
            const char tipo = *p++;
            const short tam = static_cast<short>(isc_vax_integer(p, 2));
            p += 2;
            const int64_t n = isc_vax_integer(p, tam);
            p += tam;
            if (tipo == isc_info_req_insert_count || tipo == isc_info_req_update_count ||
                tipo == isc_info_req_delete_count)
                total += n;
        }
        return total;
    }

    std::string LerBlob(isc_tr_handle* tr, ISC_QUAD id)
    {
        ISC_STATUS_ARRAY st;
        isc_blob_handle b = 0;
        if (isc_open_blob2(st, &db, tr, &b, &id, 0, nullptr))
            Falhar(st);
        std::string texto;
        char buf[8192];
        unsigned short lido = 0;
        for (;;) {
            const ISC_STATUS r = isc_get_segment(st, &b, &lido, sizeof buf, buf);
            if (r == 0 || st[1] == isc_segment) {
                texto.append(buf, lido);
                continue;
            }
            if (st[1] == isc_segstr_eof)
                break;
            // A read that fails half way must not pass for the whole text.
            ISC_STATUS_ARRAY fechar;
            isc_close_blob(fechar, &b);
            Falhar(st);
        }
        isc_close_blob(st, &b);
        return texto;
    }

    std::unique_ptr<TResultado> Consultar(isc_tr_handle* tr, const std::string& sql)
    {
        ConferirSemNulo(sql);
        ISC_STATUS_ARRAY st;
        Comando c;
        if (isc_dsql_allocate_statement(st, &db, &c.handle))
            Falhar(st);
        Saida saida;
        saida.Reservar(20);
        if (isc_dsql_prepare(st, tr, &c.handle, 0, sql.c_str(), kDialeto, saida.Descricao()))
            Falhar(st);
        saida.Descrever(c.handle);
        if (isc_dsql_execute(st, tr, &c.handle, kDialeto, nullptr))
            Falhar(st);
        return Buscar(tr, c.handle, saida);
    }

    // A prepared query run with its values bound; its cursor is closed whatever happens, so the
    // next run may open it again.
    std::unique_ptr<TResultado> ConsultarPreparado(isc_tr_handle* tr, Preparado& p,
                                                    const std::vector<std::string>& literais)
    {
        Ligar(p, literais);
        ISC_STATUS_ARRAY st;
        if (isc_dsql_execute(st, tr, &p.handle, kDialeto, p.Descricao()))
            Falhar(st);
        struct Fechar {
            isc_stmt_handle& h;
            ~Fechar()
            {
                ISC_STATUS_ARRAY st2;
                isc_dsql_free_statement(st2, &h, DSQL_close);
            }
        } fechar{p.handle};
        return Buscar(tr, p.handle, p.saida);
    }

    std::unique_ptr<TResultado> Buscar(isc_tr_handle* tr, isc_stmt_handle& h, Saida& saida)
    {
        ISC_STATUS_ARRAY st;
        XSQLDA* da = saida.Descricao();
        const std::vector<Coluna>& colunas = saida.colunas;
        auto r = std::make_unique<TResultado>(colunas);
        for (;;) {
            const ISC_STATUS fs = isc_dsql_fetch(st, &h, kDialeto, da);
            if (fs == 100)
                break;
            if (fs)
                Falhar(st);
            std::vector<Valor> linha(da->sqld);
            for (int i = 0; i < da->sqld; ++i) {
                const XSQLVAR& v = da->sqlvar[i];
                if (*v.sqlind < 0)
                    continue;
                switch (v.sqltype & ~1) {
                case SQL_TEXT: {
                    const bool utf8 = (v.sqlsubtype & 0xFF) == 4;
                    linha[i] = utf8 ? CortarCaracteres(v.sqldata, v.sqllen, v.sqllen / 4)
                                    : std::string(v.sqldata, v.sqllen);
                    break;
                }
                case SQL_VARYING: {
                    unsigned short n;
                    std::memcpy(&n, v.sqldata, 2);
                    linha[i] = std::string(v.sqldata + 2, n);
                    break;
                }
                case SQL_SHORT:
                case SQL_LONG:
                case SQL_INT64:
                    linha[i] = Inteiro(v);
                    break;
                case SQL_BOOLEAN:
                    linha[i] = static_cast<int64_t>(v.sqldata[0] != 0);
                    break;
                case SQL_FLOAT: {
                    float f;
                    std::memcpy(&f, v.sqldata, sizeof f);
                    linha[i] = static_cast<double>(f);
                    break;
                }
                case SQL_DOUBLE:
                case SQL_D_FLOAT: {
                    double d;
                    std::memcpy(&d, v.sqldata, sizeof d);
                    linha[i] = d;
                    break;
                }
                case SQL_TYPE_DATE: {
                    ISC_DATE d;
                    std::memcpy(&d, v.sqldata, sizeof d);
                    linha[i] = static_cast<double>(d - kDiaZeroIsc);
                    break;
                }
                case SQL_TYPE_TIME: {
                    ISC_TIME t;
                    std::memcpy(&t, v.sqldata, sizeof t);
                    linha[i] = static_cast<double>(t / 10) / 86400000.0;
                    break;
                }
                case SQL_TIMESTAMP: {
                    ISC_TIMESTAMP ts;
                    std::memcpy(&ts, v.sqldata, sizeof ts);
                    const double dia = static_cast<double>(ts.timestamp_date - kDiaZeroIsc);
                    const double fracao = static_cast<double>(ts.timestamp_time / 10) / 86400000.0;
                    linha[i] = dia >= 0 ? dia + fracao : dia - fracao;
                    break;
                }
                case SQL_BLOB: {
                    ISC_QUAD id;
                    std::memcpy(&id, v.sqldata, sizeof id);
                    linha[i] = LerBlob(tr, id);
                    break;
                }
                default:
                    throw EBancoDados("Tipo de coluna não suportado: " + colunas[i].nome);
                }
            }
            r->AdicionarLinha(std::move(linha));
        }
        r->First();
        return r;
    }
};

void PrepararAmbienteBanco()
{
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "C.utf8");
}

TIbxUtils::TIbxUtils() : d_(new Impl)
{
    static const bool preparado = (PrepararAmbienteBanco(), true);
    (void)preparado;
}

TIbxUtils::~TIbxUtils()
{
    try {
        FecharConexao();
    } catch (...) {
    }
    delete d_;
}

bool TIbxUtils::EmTransacao() const { return d_->tr != 0; }

void TIbxUtils::ConfigurarConexao()
{
    // Connection parameters are built in Conectar; nothing to keep between attempts.
}

void TIbxUtils::Conectar()
{
    TDBUtils::Conectar();
    FecharConexao();
    std::vector<char> dpb = {isc_dpb_version1};
    auto add = [&dpb](char item, const std::string& v) {
        dpb.push_back(item);
        dpb.push_back(static_cast<char>(v.size()));
        dpb.insert(dpb.end(), v.begin(), v.end());
    };
    add(isc_dpb_user_name, User);
    add(isc_dpb_password, Password);
    add(isc_dpb_lc_ctype, "UTF8");
    dpb.push_back(isc_dpb_utf8_filename);
    dpb.push_back(0);
    ISC_STATUS_ARRAY st;
    if (isc_attach_database(st, 0, DatabaseName.c_str(), &d_->db, static_cast<short>(dpb.size()), dpb.data())) {
        d_->db = 0;
        Falhar(st);
    }
    Conectado_ = true;
}

void TIbxUtils::FecharConexao()
{
    cache_.clear();
    d_->preparados.clear();
    if (d_->registro) {
        // Found rows are kept whatever happens to the caller's work; a commit that fails here has
        // nobody left to tell (Desconectar commits them first and reports it).
        ISC_STATUS_ARRAY st;
        if (isc_commit_transaction(st, &d_->registro))
            isc_rollback_transaction(st, &d_->registro);
        d_->registro = 0;
        d_->pendentes = 0;
    }
    if (d_->tr) {
        ISC_STATUS_ARRAY st;
        isc_rollback_transaction(st, &d_->tr);
        d_->tr = 0;
    }
    if (d_->db) {
        ISC_STATUS_ARRAY st;
        isc_detach_database(st, &d_->db);
        d_->db = 0;
    }
    Conectado_ = false;
}

void TIbxUtils::IniciarTransacao()
{
    if (!d_->db)
        throw EBancoDados("Banco de dados não conectado");
    if (d_->tr)
        throw EBancoDados("Já existe uma transação ativa");
    d_->Iniciar(&d_->tr, false);
}

void TIbxUtils::TerminarTransacao(bool confirmar)
{
    if (!confirmar)
        cache_.clear(); // it may hold what the undone transaction wrote
    if (d_->tr)
        Impl::Terminar(&d_->tr, confirmar);
}

void TIbxUtils::Confirmar()
{
    ConfirmarRegistro();
    TerminarTransacao(true);
}

void TIbxUtils::Desfazer()
{
    // The register's rows are committed before the rollback, which undoes the caller's work even
    // when that commit failed.
    std::exception_ptr falha;
    try {
        ConfirmarRegistro();
    } catch (...) {
        falha = std::current_exception();
    }
    TerminarTransacao(false);
    if (falha)
        std::rethrow_exception(falha);
}

void TIbxUtils::ConfirmarRegistro()
{
    if (!d_->registro)
        return;
    d_->pendentes = 0;
    Impl::Terminar(&d_->registro, true);
}

namespace {

// How many register rows, or how long, may wait for their commit.
constexpr int kLinhasRegistroPorConfirmacao = 500;
constexpr std::chrono::milliseconds kEsperaRegistro{1000};

constexpr size_t kMaximoLinhasCache = 200;
constexpr size_t kMaximoConsultasCache = 20000;

bool ContemSemCaixa(const std::string& texto, const char* parte)
{
    const size_t n = std::strlen(parte);
    if (texto.size() < n)
        return false;
    for (size_t i = 0; i + n <= texto.size(); ++i) {
        size_t j = 0;
        // ASCII only: the parts looked for are table names, and the C library's toupper costs a
        // call per character of every statement a bulk run sends.
        while (j < n && ((texto[i + j] >= 'a' && texto[i + j] <= 'z') ? texto[i + j] - ('a' - 'A') : texto[i + j]) ==
                            parte[j])
            ++j;
        if (j == n)
            return true;
    }
    return false;
}

// The statement and its values as the SQL log shows them.
std::string TextoComValores(const std::string& sql, const std::vector<std::string>& literais)
{
    std::string texto = sql + "\nValores (";
    for (std::size_t i = 0; i < literais.size(); ++i)
        texto += (i ? ", " : "") + literais[i];
    return texto + ")";
}

// DDL, or a block that may run some.
bool MudaEstrutura(const std::string& sql)
{
    size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
        ++i;
    for (const char* inicio : {"INSERT", "UPDATE", "DELETE", "SELECT", "MERGE"}) {
        const size_t n = std::strlen(inicio);
        if (sql.size() - i >= n && ContemSemCaixa(sql.substr(i, n), inicio))
            return false;
    }
    return true;
}

// A SELECT over reference tables only: nothing the program's own work changes, no clock.
bool ConsultaDeReferencia(const std::string& sql)
{
    size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
        ++i;
    if (sql.compare(i, 6, "SELECT") != 0 && sql.compare(i, 6, "select") != 0)
        return false;
    return ContemSemCaixa(sql, "SFGTBT") && !ContemSemCaixa(sql, "SFGTBG") && !ContemSemCaixa(sql, "RDB$") &&
           !ContemSemCaixa(sql, "MON$") && !ContemSemCaixa(sql, "CURRENT_") && !ContemSemCaixa(sql, "GEN_ID") &&
           !ContemSemCaixa(sql, "NOW") && !ContemSemCaixa(sql, "TODAY");
}

} // namespace


void TIbxUtils::ConfirmarRegistroAntes(const std::string& sql)
{
    // Rows left pending by a run that went on with other work are committed within about a second
    // as well, so another desk sees them and a crash loses no more than that.
    if (d_->registro &&
        (ContemSemCaixa(sql, "SFGTBG18") || std::chrono::steady_clock::now() - d_->desde >= kEsperaRegistro))
        ConfirmarRegistro();
}

std::unique_ptr<TResultado> TIbxUtils::DoCache(const std::string& sql) const
{
    const auto it = cache_.find(sql);
    if (it == cache_.end())
        return nullptr;
    auto r = std::make_unique<TResultado>(it->second);
    r->First();
    return r;
}

void TIbxUtils::GuardarNoCache(const std::string& sql, const TResultado& r)
{
    if (r.RecordCount() > static_cast<int>(kMaximoLinhasCache) || !ConsultaDeReferencia(sql))
        return;
    if (cache_.size() >= kMaximoConsultasCache)
        cache_.clear();
    cache_.emplace(sql, r);
}

void TIbxUtils::InvalidarCache(const std::string& sql)
{
    if (!cache_.empty() && ContemSemCaixa(sql, "SFGTBT"))
        cache_.clear();
}

std::unique_ptr<TResultado> TIbxUtils::AbrirConsulta(const std::string& sql)
{
    return Consultando(sql, sql, sql, [&] { return d_->Consultar(&d_->tr, sql); });
}

std::unique_ptr<TResultado> TIbxUtils::AbrirConsultaComValores(const std::string& sql,
                                                               const std::vector<std::string>& literais)
{
    // Reference answers are kept under the statement as written out with its values, so a question
    // asked either way finds the same answer; other queries need no such text.
    const std::string chave = ContemSemCaixa(sql, "SFGTBT") ? ComporSql(sql, literais) : std::string();
    return Consultando(sql, chave, LogSQL_ ? TextoComValores(sql, literais) : std::string(), [&] {
        Preparado& p = d_->Preparar(&d_->tr, sql);
        return d_->ConsultarPreparado(&d_->tr, p, literais);
    });
}

std::unique_ptr<TResultado> TIbxUtils::Consultando(const std::string& sql, const std::string& chaveCache,
                                                   const std::string& textoLog,
                                                   const std::function<std::unique_ptr<TResultado>()>& consultar)
{
    if (!d_->db)
        throw EBancoDados("Banco de dados não conectado");
    const TDateTime inicio = Agora();
    if (!chaveCache.empty()) {
        if (auto r = DoCache(chaveCache)) {
            if (LogSQL_)
                RegistrarLog(textoLog + "\nTempo " + HoraParaTexto(inicio) + " a " + HoraParaTexto(inicio) +
                                 " Diferença " + HoraParaTexto(0),
                             nullptr);
            return r;
        }
    }
    ConfirmarRegistroAntes(sql);
    const bool estavaAtiva = EmTransacao();
    try {
        if (!estavaAtiva)
            IniciarTransacao();
        auto r = consultar();
        if (!chaveCache.empty())
            GuardarNoCache(chaveCache, *r);
        const TDateTime fim = Agora();
        if (LogSQL_)
            RegistrarLog(textoLog + "\nTempo " + HoraParaTexto(inicio) + " a " + HoraParaTexto(fim) + " Diferença " +
                             HoraParaTexto(fim - inicio),
                         nullptr);
        if (!estavaAtiva)
            TerminarTransacao(true);
        return r;
    } catch (const std::exception& e) {
        ultimoErro_ = e.what();
        if (LogSQL_)
            RegistrarLog(textoLog, &e);
        if (!estavaAtiva && EmTransacao()) {
            try {
                TerminarTransacao(false);
            } catch (...) {
            }
        }
        throw;
    }
}

int64_t TIbxUtils::ExecutarSQL(const std::string& sql)
{
    if (!d_->db)
        throw EBancoDados("Banco de dados não conectado");
    InvalidarCache(sql);
    ConfirmarRegistroAntes(sql);
    // A change of the layout may invalidate what was prepared against the old one.
    if (!d_->preparados.empty() && MudaEstrutura(sql))
        d_->preparados.clear();
    return NaTransacaoDoChamador(sql, [&] { return d_->Executar(&d_->tr, sql); });
}

int64_t TIbxUtils::NaTransacaoDoChamador(const std::string& textoLog, const std::function<int64_t()>& executar)
{
    const bool estavaAtiva = EmTransacao();
    try {
        if (!estavaAtiva)
            IniciarTransacao();
        const int64_t n = executar();
        if (LogSQL_)
            RegistrarLog(textoLog, nullptr);
        if (!estavaAtiva)
            TerminarTransacao(true);
        return n;
    } catch (const std::exception& e) {
        if (!estavaAtiva && EmTransacao()) {
            try {
                TerminarTransacao(false);
            } catch (...) {
            }
        }
        ultimoErro_ = e.what();
        if (LogSQL_)
            RegistrarLog(textoLog, &e);
        throw;
    }
}

int64_t TIbxUtils::ExecutarSQLIndependente(const std::string& sql)
{
    if (!d_->db)
        throw EBancoDados("Banco de dados não conectado");
    InvalidarCache(sql);
    ConfirmarRegistro(); // what was written before stays before
    isc_tr_handle tr = 0;
    try {
        // No waiting: a lock held by the caller's own transaction must fail, never hang this thread.
        d_->Iniciar(&tr, true);
        const int64_t n = d_->Executar(&tr, sql);
        Impl::Terminar(&tr, true);
        if (LogSQL_)
            RegistrarLog(sql, nullptr);
        return n;
    } catch (const std::exception& e) {
        if (tr) {
            ISC_STATUS_ARRAY st;
            isc_rollback_transaction(st, &tr);
        }
        ultimoErro_ = e.what();
        if (LogSQL_)
            RegistrarLog(sql, &e);
        throw;
    }
}

int64_t TIbxUtils::ExecutarComValores(const std::string& sql, const std::vector<std::string>& literais)
{
    if (!d_->db)
        throw EBancoDados("Banco de dados não conectado");
    InvalidarCache(sql);
    ConfirmarRegistroAntes(sql);
    return NaTransacaoDoChamador(LogSQL_ ? TextoComValores(sql, literais) : std::string(), [&] {
        Preparado& p = d_->Preparar(&d_->tr, sql);
        return d_->ExecutarPreparado(&d_->tr, p, literais);
    });
}

int64_t TIbxUtils::ExecutarSQLRegistro(const std::string& sql)
{
    return NoRegistro(sql, sql, [&] { return d_->Executar(&d_->registro, sql); });
}

int64_t TIbxUtils::ExecutarRegistroComValores(const std::string& sql, const std::vector<std::string>& literais)
{
    return NoRegistro(sql, LogSQL_ ? TextoComValores(sql, literais) : std::string(), [&] {
        Preparado& p = d_->Preparar(&d_->registro, sql);
        return d_->ExecutarPreparado(&d_->registro, p, literais);
    });
}

int64_t TIbxUtils::NoRegistro(const std::string& sql, const std::string& textoLog,
                              const std::function<int64_t()>& executar)
{
    if (!d_->db)
        throw EBancoDados("Banco de dados não conectado");
    InvalidarCache(sql);
    try {
        if (!d_->registro) {
            // No waiting, as for an independent statement: a lock held by the caller's own
            // transaction must fail, never hang this thread.
            d_->Iniciar(&d_->registro, true);
            d_->pendentes = 0;
            d_->desde = std::chrono::steady_clock::now();
        }
        // A statement that fails is undone alone; the rows before it stay pending.
        const int64_t n = executar();
        ++d_->pendentes;
        if (LogSQL_)
            RegistrarLog(textoLog, nullptr);
        if (d_->pendentes >= kLinhasRegistroPorConfirmacao ||
            std::chrono::steady_clock::now() - d_->desde >= kEsperaRegistro)
            ConfirmarRegistro();
        return n;
    } catch (const std::exception& e) {
        ultimoErro_ = e.what();
        if (LogSQL_)
            RegistrarLog(textoLog, &e);
        throw;
    }
}

void TIbxUtils::CriarBanco(const std::string& caminho, const std::string& usuario, const std::string& senha)
{
    std::vector<char> dpb = {isc_dpb_version1};
    auto texto = [&dpb](char item, const std::string& v) {
        dpb.push_back(item);
        dpb.push_back(static_cast<char>(v.size()));
        dpb.insert(dpb.end(), v.begin(), v.end());
    };
    auto numero = [&dpb](char item, int v) {
        dpb.push_back(item);
        dpb.push_back(4);
        for (int i = 0; i < 4; ++i)
            dpb.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    texto(isc_dpb_user_name, usuario);
    texto(isc_dpb_password, senha);
    texto(isc_dpb_lc_ctype, "UTF8");
    texto(isc_dpb_set_db_charset, "WIN1252");
    numero(isc_dpb_sql_dialect, kDialeto);
    numero(isc_dpb_page_size, 16384);
    numero(isc_dpb_force_write, 0);
    // The path is UTF-8 whatever the process locale, so folders with accents work.
    dpb.push_back(isc_dpb_utf8_filename);
    dpb.push_back(0);
    PrepararAmbienteBanco();
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    if (isc_create_database(st, 0, caminho.c_str(), &db, static_cast<short>(dpb.size()), dpb.data(), 0))
        Falhar(st);
    isc_detach_database(st, &db);
}

void TIbxUtils::DefinirEscritaForcada(const std::string& caminho, const std::string& usuario, const std::string& senha,
                                      bool ligada)
{
    std::vector<char> dpb = {isc_dpb_version1};
    auto texto = [&dpb](char item, const std::string& v) {
        dpb.push_back(item);
        dpb.push_back(static_cast<char>(v.size()));
        dpb.insert(dpb.end(), v.begin(), v.end());
    };
    texto(isc_dpb_user_name, usuario);
    texto(isc_dpb_password, senha);
    dpb.push_back(isc_dpb_force_write);
    dpb.push_back(1);
    dpb.push_back(ligada ? 1 : 0);
    dpb.push_back(isc_dpb_utf8_filename);
    dpb.push_back(0);
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    if (isc_attach_database(st, 0, caminho.c_str(), &db, static_cast<short>(dpb.size()), dpb.data()))
        Falhar(st);
    isc_detach_database(st, &db);
}

namespace {

isc_db_handle AnexarSimples(ISC_STATUS* st, const std::string& caminho, const std::string& usuario,
                            const std::string& senha)
{
    std::vector<char> dpb = {isc_dpb_version1};
    for (const auto& [item, v] : {std::pair{isc_dpb_user_name, usuario}, std::pair{isc_dpb_password, senha}}) {
        dpb.push_back(static_cast<char>(item));
        dpb.push_back(static_cast<char>(v.size()));
        dpb.insert(dpb.end(), v.begin(), v.end());
    }
    dpb.push_back(isc_dpb_utf8_filename);
    dpb.push_back(0);
    isc_db_handle db = 0;
    isc_attach_database(st, 0, caminho.c_str(), &db, static_cast<short>(dpb.size()), dpb.data());
    return db;
}

} // namespace

bool BancoEmServidor(const std::string& banco)
{
    return !banco.empty() && banco.front() != '/' && banco.find(':') != std::string::npos;
}

unsigned long ConflitosRecusados() { return conflitos.load(); }

EConflitoBanco::EConflitoBanco(std::string textoMotor, long codigoSql)
    : EBancoDados(kTextoConflito, codigoSql), TextoMotor(std::move(textoMotor))
{
}

bool BancoExiste(const std::string& caminho, const std::string& usuario, const std::string& senha)
{
    PrepararAmbienteBanco();
    ISC_STATUS_ARRAY st;
    isc_db_handle db = AnexarSimples(st, caminho, usuario, senha);
    if (db) {
        isc_detach_database(st, &db);
        return true;
    }
    if (ContemCodigo(st, isc_io_error) && ContemCodigo(st, isc_io_open_err)) {
        // This machine reports the system's error number; a server sends its text instead.
        for (const ISC_STATUS* p = st; *p != isc_arg_end; p += *p == isc_arg_cstring ? 3 : 2) {
            if (p[0] == isc_arg_unix && p[1] == ENOENT)
                return false;
            if (p[0] == isc_arg_interpreted && std::strstr(reinterpret_cast<const char*>(p[1]), "No such file"))
                return false;
        }
    }
    Falhar(st);
}

void ApagarBanco(const std::string& caminho, const std::string& usuario, const std::string& senha)
{
    ISC_STATUS_ARRAY st;
    isc_db_handle db = AnexarSimples(st, caminho, usuario, senha);
    if (!db)
        Falhar(st);
    if (isc_drop_database(st, &db))
        Falhar(st);
}

} // namespace drav
