/*
 * Finds the data folder and database of a run and opens the application's database session.
 * Conectar works in a fixed order: it requires ZOLT.ini in the data folder and reads its lines,
 * sweeps leftover private folders under TEMP, sets the session's database name and credentials,
 * connects, runs the optional check, loads the two reference dates, and only then applies the
 * configuration read from the file. Any exception goes to the handler, the session is dropped and
 * false is returned, so ctx.sessao stays set only when true is returned.
 */
#include "core/Inicializacao.h"

#include "core/BancoServidor.h"
#include "core/LeituraSegura.h"

#include "core/Excecoes.h"
#include "core/Mensagens.h"
#include "core/TratadorErros.h"

#include <cstdlib>
#include <system_error>

namespace drav {

// Order of precedence is the option, then DRAV_HOME, then a folder under HOME, and an empty value
// counts as unset. With HOME=/home/u and neither of the others set, the answer is
// /home/u/.local/share/drav; without HOME the system's temporary folder takes its place.
std::filesystem::path ResolverPastaDados(const std::string& opcao)
{
    if (!opcao.empty())
        return std::filesystem::absolute(opcao);
    if (const char* h = std::getenv("DRAV_HOME"); h && *h)
        return std::filesystem::absolute(h);
    const char* home = std::getenv("HOME");
    std::filesystem::path base = home && *home ? home : std::filesystem::temp_directory_path().string();
    return base / ".local" / "share" / "drav";
}

// The option and DRAV_BANCO are returned as given, not made absolute, so a server name such as
// host:/path passes through unchanged. Only the default is built from the data folder, as
// <pasta>/BD/DRAV.FDB.
std::string ResolverBanco(const std::filesystem::path& pasta, const std::string& opcao)
{
    if (!opcao.empty())
        return opcao;
    if (const char* b = std::getenv("DRAV_BANCO"); b && *b)
        return b;
    return (pasta / "BD" / "DRAV.FDB").string();
}

std::filesystem::path PastaConfigurada(const std::filesystem::path& pasta) { return pasta; }

// Exchange folders relative to the data folder, each parent listed before its children, since
// CriarPasta makes one level at a time.
const std::vector<std::string>& PastasTroca()
{
    static const std::vector<std::string> p = {
        "Arquivos",
        "Arquivos/Solicitacao de Saldo",
        "Arquivos/Solicitacao de Reenvio",
        "Arquivos/Saldo Rescisorio",
        "Arquivos/Guia Processada",
        "Arquivos/Guia Rescisoria",
        "Arquivos/Arquivo de Ocorrencia",
    };
    return p;
}

void CriarPasta(const std::filesystem::path& p)
{
    std::error_code ec; // a folder that cannot be made shows up later, where a file is written into it
    std::filesystem::create_directory(p, ec);
}

// Creates the folders in list order; one that already exists is left as it is.
void CriarPastasTroca(const std::filesystem::path& pasta)
{
    for (const auto& p : PastasTroca())
        CriarPasta(pasta / p);
}

bool Conectar(ContextoAplicacao& ctx, IApresentador& apresentador, TTratadorExcecao& tratador,
              const std::function<void(TDBUtils&)>& verificar)
{
    try {
        ctx.sessao = std::make_unique<TIbxUtils>();
        const auto ini = ctx.pasta / "ZOLT.ini";
        if (!std::filesystem::exists(ini)) {
            apresentador.MostrarErroSistema("Arquivo ZOLT.ini não existente.",
                                            std::string(kTituloAplicacao) + " - Arquivo não encontrado");
            ctx.sessao.reset();
            return false;
        }
        const auto linhas = LerLinhas(ini);
        // Work folders of runs that were killed outright still hold decrypted table files.
        VarrerPastasPrivadas(ctx.pasta / "TEMP");
        if (PastaConfigurada(ctx.pasta) != ctx.pasta)
            VarrerPastasPrivadas(PastaConfigurada(ctx.pasta) / "TEMP");
        ctx.sessao->DatabaseName = ResolverBanco(ctx.pasta, ctx.banco);
        ctx.sessao->User = kUsuarioBanco;
        ctx.sessao->Password = kSenhaBanco;
        ctx.sessao->DefinirPastaLog(ctx.pasta);
        // A server name is not a local file, so the existence check before connecting applies only
        // to a local path.
        if (!BancoEmServidor(ctx.sessao->DatabaseName) && !std::filesystem::exists(ctx.sessao->DatabaseName))
            throw EBancoDados("Arquivo de banco de dados não encontrado: " + ctx.sessao->DatabaseName);
        ctx.sessao->Conectar();
        // The caller's check runs on the open session before any reference data is read, and an
        // exception from it fails the whole connection.
        if (verificar)
            verificar(*ctx.sessao);
        CarregarDataEdital(ctx);
        CarregarDataPagamento(ctx);
        ctx.config = LerConfiguracao(linhas);
        ctx.sessao->DefinirLogSQL(ctx.config.LogSQL);
        return true;
    } catch (const std::exception& e) {
        tratador.TratarExcecao(e);
        ctx.sessao.reset();
        return false;
    }
}

void CarregarDataEdital(ContextoAplicacao& ctx)
{
    // Reset first, so an empty table leaves NullDate rather than a value from an earlier
    // connection.
    ctx.DataEdital = NullDate;
    auto r = ctx.sessao->AbrirConsulta("SELECT DISTINCT DT_EDITAL_PRORATA AS DATA_EDITAL FROM SFGTBT18_INDICE_PRORATA");
    if (!r->IsEmpty())
        ctx.DataEdital = r->FieldByName("DATA_EDITAL").AsDateTime();
}

void CarregarDataPagamento(ContextoAplicacao& ctx)
{
    // As with the notice date, an empty table leaves NullDate.
    ctx.DataPagamentoRecolhimento = NullDate;
    auto r = ctx.sessao->AbrirConsulta("SELECT DT_PAGAMENTO FROM SFGTBG01_ABERTURA_RECOLHIMENTO");
    if (!r->IsEmpty())
        ctx.DataPagamentoRecolhimento = r->FieldByName("DT_PAGAMENTO").AsDateTime();
}

bool ExisteEmpresa(TDBUtils& sessao)
{
    // True when the company table has at least one row.
    return !sessao.AbrirConsulta("SELECT NU_INSCRICAO FROM SFGTBG02_EMPRESA")->IsEmpty();
}

} // namespace drav
