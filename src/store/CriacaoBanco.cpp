/*
 * Builds a new database, as a local file or on a server, by creating it empty, running the
 * embedded scripts in order and then turning forced writes on. Both creators share Preencher, so
 * the two paths fill a database the same way. If filling fails, the half-built database is removed
 * and the original error is thrown again. The layout version is read back from the system
 * parameter table and must match the program's version exactly.
 */
#include "store/CriacaoBanco.h"

#include "core/BancoServidor.h"
#include "core/Excecoes.h"
#include "core/IbxUtils.h"
#include "store/ExecutorScript.h"
#include "store/ScriptsEmbutidos.h"
#include "store/VersaoSchema.h"

#include <system_error>

namespace drav {

namespace {

// Loads the layout and the reference data into a database just created, then makes every later
// commit reach the disk before it is reported done.
void Preencher(const std::string& banco)
{
    {
        // The session is scoped to this block, so it is disconnected and destroyed before forced
        // writes are set on the database.
        TIbxUtils sessao;
        sessao.DatabaseName = banco;
        sessao.User = kUsuarioBanco;
        sessao.Password = kSenhaBanco;
        sessao.Conectar();
        // Only the first embedded script gets false as the third argument.
        bool primeiro = true;
        for (const auto& script : ScriptsEmbutidos()) {
            // The layout goes statement by statement (DDL must commit before use); each data file is atomic.
            ExecutarScript(sessao, script.texto, !primeiro);
            primeiro = false;
        }
        sessao.Desconectar();
    }
    TIbxUtils::DefinirEscritaForcada(banco, kUsuarioBanco, kSenhaBanco, true);
}

} // namespace

void CriarBancoCompleto(const std::filesystem::path& arquivo)
{
    // Refusing here matters because the catch below deletes the file; without this check, a failed
    // fill could delete a database that existed before.
    if (std::filesystem::exists(arquivo))
        throw ENegocio("O arquivo de banco de dados já existe: " + arquivo.string());
    std::filesystem::create_directories(arquivo.parent_path());
    TIbxUtils::CriarBanco(arquivo.string(), kUsuarioBanco, kSenhaBanco);
    try {
        Preencher(arquivo.string());
    } catch (...) {
        std::error_code ec;
        std::filesystem::remove(arquivo, ec);
        throw;
    }
}

bool CriarBancoServidor(const std::string& banco)
{
    // A database already on the server is kept untouched and reported as false, not as an error.
    if (BancoExiste(banco, kUsuarioBanco, kSenhaBanco))
        return false;
    TIbxUtils::CriarBanco(banco, kUsuarioBanco, kSenhaBanco);
    try {
        Preencher(banco);
    } catch (...) {
        try {
            ApagarBanco(banco, kUsuarioBanco, kSenhaBanco);
        } catch (...) {
            // The first failure is the one worth telling.
        }
        throw;
    }
    return true;
}

std::string VersaoBanco(TDBUtils& sessao)
{
    // The catalog is checked first, so a database without the parameter table yields an empty
    // version instead of a query error.
    auto tabela = sessao.AbrirConsulta("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SFGTBT22_PARAMETRO_SISTEMA'");
    if (tabela->IsEmpty())
        return {};
    auto r = sessao.AbrirConsulta(
        "SELECT CO_VERSAO_SISTEMA FROM SFGTBT22_PARAMETRO_SISTEMA ORDER BY DT_VERSAO_SISTEMA DESC");
    if (r->IsEmpty())
        return {};
    // The row with the latest version date wins. Trailing blanks are trimmed so that, for example,
    // "X  " compares equal to "X".
    std::string v = r->FieldByName("CO_VERSAO_SISTEMA").AsString();
    while (!v.empty() && v.back() == ' ')
        v.pop_back();
    return v;
}

void VerificarVersaoBanco(TDBUtils& sessao)
{
    const std::string v = VersaoBanco(sessao);
    // Empty covers both a missing table and a table with no rows.
    if (v.empty())
        throw ENegocio("O arquivo de banco de dados não é um banco do DRAV: " + sessao.DatabaseName);
    // The comparison is on exact text, so any other version, older or newer, is refused.
    if (v != kVersaoSchema)
        throw ENegocio("O banco de dados está na versão " + v + ", que esta versão do programa (" +
                       std::string(kVersaoSchema) + ") não reconhece. Atualize o programa ou restaure um backup.");
}

} // namespace drav
