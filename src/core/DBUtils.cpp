/*
 * Implements the non-virtual parts of the database session and two helpers built on it. Statements
 * with '?' markers pass through ComporSql, which writes the literals into the text, before they
 * reach ExecutarSQL, ExecutarSQLRegistro or AbrirConsulta. TValoresColunas builds such an INSERT
 * from pairs of column and literal, and TTransacao ties a transaction to a scope, owning it only
 * when the session had none open.
 */
#include "core/DBUtils.h"

#include "core/Datas.h"
#include "core/Excecoes.h"

#include <fstream>

namespace drav {

void TDBUtils::Conectar()
{
    Conectado_ = false;
    ConfigurarConexao();
}

void TDBUtils::Desconectar()
{
    // The caller's open work is rolled back first and the register's pending rows are committed
    // next, both while the connection is still open for FecharConexao to close.
    if (EmTransacao())
        Desfazer();
    ConfirmarRegistro();
    FecharConexao();
    Conectado_ = false;
}

void TDBUtils::DefinirJanelaAtiva(const std::string& titulo)
{
    std::lock_guard<std::mutex> l(mutexJanela_);
    janelaAtiva_ = titulo;
}

std::string TDBUtils::JanelaAtiva() const
{
    std::lock_guard<std::mutex> l(mutexJanela_);
    return janelaAtiva_;
}

void TDBUtils::RegistrarLog(const std::string& sql, const std::exception* erro)
{
    if (!LogSQL_)
        return;
    // The file is opened once per statement in append mode, and binary mode writes each "\n"
    // unchanged. Each entry holds a blank line, the active window title, a timestamp line and the
    // SQL, then either an ERRO line with the one-line message or a SUCESSO line.
    std::ofstream f(pastaLog_ / "ZOLTBD.log", std::ios::app | std::ios::binary);
    if (!f)
        return; // the log is a diagnostic aid; a failed statement is still reported by its exception
    f << "\n"
      << JanelaAtiva() << "\n"
      << DataHoraParaTexto(Agora()) << " ----------------------\n"
      << sql << "\n";
    if (erro)
        f << "ERRO              ----------------------\n" << MensagemEmUmaLinha(*erro) << "\n";
    else
        f << "SUCESSO             ----------------------\n";
    f << "\n";
}

std::string ComporSql(const std::string& sql, const std::vector<std::string>& literais)
{
    std::string texto;
    texto.reserve(sql.size() + 16 * literais.size());
    std::size_t proximo = 0;
    bool emTexto = false;
    for (char c : sql) {
        // Each quote toggles the in-text state, so a doubled quote inside a literal toggles twice
        // and stays inside. In "UPDATE T SET A = ? WHERE B = 'x?''y'" with {"5"}, only the first
        // marker becomes 5.
        if (c == '\'')
            emTexto = !emTexto;
        if (c == '?' && !emTexto) {
            if (proximo >= literais.size())
                throw EBancoDados("Faltam valores para o comando: " + sql);
            // Literals are appended to the output and never rescanned, so a '?' inside a literal
            // is never taken as a marker.
            texto += literais[proximo++];
        } else {
            texto += c;
        }
    }
    if (proximo != literais.size())
        throw EBancoDados("Sobram valores para o comando: " + sql);
    return texto;
}

int64_t TDBUtils::ExecutarComValores(const std::string& sql, const std::vector<std::string>& literais)
{
    return ExecutarSQL(ComporSql(sql, literais));
}

int64_t TDBUtils::ExecutarRegistroComValores(const std::string& sql, const std::vector<std::string>& literais)
{
    return ExecutarSQLRegistro(ComporSql(sql, literais));
}

std::unique_ptr<TResultado> TDBUtils::AbrirConsultaComValores(const std::string& sql,
                                                              const std::vector<std::string>& literais)
{
    return AbrirConsulta(ComporSql(sql, literais));
}

void TValoresColunas::Adicionar(std::string coluna, std::string literal)
{
    colunas_.push_back(std::move(coluna));
    literais_.push_back(std::move(literal));
}

int64_t TValoresColunas::Inserir(TDBUtils& sessao, const std::string& tabela) const
{
    std::string colunas, marcadores;
    for (const std::string& c : colunas_) {
        // With columns A and B this builds "INSERT INTO T (A, B) VALUES (?, ?)", one marker per
        // column, in the same order as the literals.
        colunas += (colunas.empty() ? "" : ", ") + c;
        marcadores += marcadores.empty() ? "?" : ", ?";
    }
    return sessao.ExecutarComValores("INSERT INTO " + tabela + " (" + colunas + ") VALUES (" + marcadores + ")",
                                     literais_);
}

TTransacao::TTransacao(TDBUtils& sessao) : sessao_(sessao), dona_(!sessao.EmTransacao()), aberta_(false)
{
    if (dona_) {
        sessao_.IniciarTransacao();
        aberta_ = true;
    }
}

TTransacao::~TTransacao()
{
    if (aberta_ && sessao_.EmTransacao()) {
        try {
            sessao_.Desfazer();
        } catch (...) {
            // A destructor must not throw; the rollback failing means the connection is gone.
        }
    }
}

void TTransacao::Confirmar()
{
    if (aberta_) {
        // aberta_ is cleared only after the commit returns, so a commit that throws leaves the
        // guard open and its destructor rolls back.
        sessao_.Confirmar();
        aberta_ = false;
    }
}

void TTransacao::Desfazer()
{
    if (aberta_) {
        // The flag is cleared before the rollback, so a rollback that throws is not attempted
        // again by the destructor.
        aberta_ = false;
        sessao_.Desfazer();
    }
}

} // namespace drav
