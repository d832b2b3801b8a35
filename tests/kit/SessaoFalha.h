#pragma once
// A session that passes everything to a real one until told to fail: from the n-th statement that
// matches a text on, every write fails as a full disk makes the engine fail. Shows what a job does
// when the database itself gives way halfway, which no input file can provoke. Reads can be made to
// fail too.
#include "core/DBUtils.h"
#include "core/Excecoes.h"

#include <string>

namespace drav::teste {

class TSessaoFalha : public TDBUtils {
public:
    explicit TSessaoFalha(TDBUtils& real) : real_(real) { Conectado_ = true; }

    // The `n`-th statement containing `trecho` (1 = the first) and every write after it fail.
    void FalharEm(const std::string& trecho, int n)
    {
        trecho_ = trecho;
        restantes_ = n;
    }
    bool Falhou() const { return falhando_; }
    // Every read containing `trecho` fails as a damaged page makes the engine fail.
    void FalharLeituras(const std::string& trecho) { leitura_ = trecho; }

    bool EmTransacao() const override { return real_.EmTransacao(); }
    void ConfigurarConexao() override {}
    void Confirmar() override
    {
        Conferir("COMMIT");
        real_.Confirmar();
    }
    void Desfazer() override { real_.Desfazer(); }
    void IniciarTransacao() override { real_.IniciarTransacao(); }
    std::unique_ptr<TResultado> AbrirConsulta(const std::string& sql) override
    {
        if (!leitura_.empty() && sql.find(leitura_) != std::string::npos)
            throw EBancoDados("database file appears corrupt () - wrong page type - page 1234 is of wrong type "
                              "(expected data, found index root)",
                              -902);
        return real_.AbrirConsulta(sql);
    }
    int64_t ExecutarSQL(const std::string& sql) override
    {
        Conferir(sql);
        return real_.ExecutarSQL(sql);
    }
    int64_t ExecutarSQLIndependente(const std::string& sql) override
    {
        Conferir(sql);
        return real_.ExecutarSQLIndependente(sql);
    }
    int64_t ExecutarSQLRegistro(const std::string& sql) override
    {
        Conferir(sql);
        return real_.ExecutarSQLRegistro(sql);
    }
    void ConfirmarRegistro() override { real_.ConfirmarRegistro(); }

protected:
    void FecharConexao() override {}

private:
    void Conferir(const std::string& sql)
    {
        const bool escrita = sql.rfind("INSERT", 0) == 0 || sql.rfind("UPDATE", 0) == 0 ||
                             sql.rfind("DELETE", 0) == 0 || sql == "COMMIT";
        if (!falhando_ && !trecho_.empty() && sql.find(trecho_) != std::string::npos && --restantes_ == 0)
            falhando_ = true;
        if (falhando_ && escrita)
            throw EBancoDados("I/O error during \"write\" operation for file \"DRAV.FDB\" - Error while trying to "
                              "write to file - No space left on device",
                              -902);
    }

    TDBUtils& real_;
    std::string trecho_;
    std::string leitura_;
    int restantes_ = 0;
    bool falhando_ = false;
};

} // namespace drav::teste
