#pragma once
#include "core/Resultado.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace drav {

// The database session: runs SQL texts, each in its own transaction unless the caller opened one,
// and appends every statement to the SQL log when LogSQL is on.
class TDBUtils {
public:
    TDBUtils() = default;
    TDBUtils(const TDBUtils&) = delete;
    TDBUtils& operator=(const TDBUtils&) = delete;
    virtual ~TDBUtils() = default;

    std::string DatabaseName;
    std::string User;
    std::string Password;

    virtual bool EmTransacao() const { return false; }
    virtual void ConfigurarConexao() = 0;
    virtual void RegistrarLog(const std::string& sql, const std::exception* erro);
    virtual void Conectar();
    virtual void Confirmar() = 0;
    virtual void Desfazer() = 0;
    virtual void IniciarTransacao() = 0;
    virtual std::unique_ptr<TResultado> AbrirConsulta(const std::string& sql) = 0;
    virtual int64_t ExecutarSQL(const std::string& sql) = 0;
    // Runs one statement in a transaction of its own, committed at once, whatever the caller's
    // transaction does afterwards: the inconsistency register uses it so its rows survive rollbacks.
    virtual int64_t ExecutarSQLIndependente(const std::string& sql) = 0;
    // The inconsistency register's writes: independent of the caller's transaction as above, but
    // not committed one by one (a run with thousands of findings waited on the disk for each row).
    // They go into one transaction of the register's own, which ConfirmarRegistro commits; the
    // session also commits it before the caller's transaction ends either way, before a statement
    // that names the register's table, every few hundred rows or about a second, and when it
    // disconnects. Runs commit it at their end and before any question, so nothing the user is
    // shown or asked about can still be lost.
    virtual int64_t ExecutarSQLRegistro(const std::string& sql) { return ExecutarSQLIndependente(sql); }
    virtual void ConfirmarRegistro() {}
    // A register row through a statement with '?' markers, as ExecutarComValores below.
    virtual int64_t ExecutarRegistroComValores(const std::string& sql, const std::vector<std::string>& literais);
    // Runs a statement whose values are '?' markers, given apart as the literals the SqlLiterais
    // helpers write ('quoted text', a number, NULL): the row stored is the one the statement with
    // the literals written in would store. A session may prepare each such statement once and only
    // bind the values on later runs, which is what jobs writing thousands of rows of one shape
    // want; this default writes the literals into the text and runs it.
    virtual int64_t ExecutarComValores(const std::string& sql, const std::vector<std::string>& literais);
    // The query of AbrirConsulta with its values given apart in the same way: a look-up asked once
    // per row of a long run is prepared once and only bound afterwards. The same answer, the same
    // log and the same cache of reference answers as the query with the literals written in.
    virtual std::unique_ptr<TResultado> AbrirConsultaComValores(const std::string& sql,
                                                                const std::vector<std::string>& literais);

    void Desconectar();
    void DefinirLogSQL(bool ligado) { LogSQL_ = ligado; }
    bool LogSQL() const { return LogSQL_; }
    bool Conectado() const { return Conectado_; }

    // Folder that receives ZOLTBD.log.
    void DefinirPastaLog(const std::filesystem::path& pasta) { pastaLog_ = pasta; }
    const std::filesystem::path& PastaLog() const { return pastaLog_; }

    // The window layer tells the session which window is active; the log reads this copy, so a
    // statement on the worker thread never touches a window.
    void DefinirJanelaAtiva(const std::string& titulo);
    std::string JanelaAtiva() const;

protected:
    virtual void FecharConexao() = 0;
    bool LogSQL_ = false;
    bool Conectado_ = false;

private:
    std::filesystem::path pastaLog_;
    mutable std::mutex mutexJanela_;
    std::string janelaAtiva_;
};

// The statement with its '?' markers replaced by the literals, in order (markers inside quoted
// texts of the statement itself are left alone). EBancoDados when the counts differ.
std::string ComporSql(const std::string& sql, const std::vector<std::string>& literais);

// One row to insert, column by column with its literal, run through ExecutarComValores: rows of
// the same columns share one prepared statement.
class TValoresColunas {
public:
    void Adicionar(std::string coluna, std::string literal);
    int64_t Inserir(TDBUtils& sessao, const std::string& tabela) const;
    const std::vector<std::string>& Literais() const { return literais_; }

private:
    std::vector<std::string> colunas_;
    std::vector<std::string> literais_;
};

// Opens a transaction unless one is already open; rolls it back when the scope is left without
// Confirmar. A guard made inside a caller's transaction leaves that transaction to the caller.
class TTransacao {
public:
    explicit TTransacao(TDBUtils& sessao);
    TTransacao(const TTransacao&) = delete;
    TTransacao& operator=(const TTransacao&) = delete;
    ~TTransacao();
    void Confirmar();
    void Desfazer();
    bool Dona() const { return dona_; }

private:
    TDBUtils& sessao_;
    bool dona_;
    bool aberta_;
};

} // namespace drav
