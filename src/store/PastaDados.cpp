/*
 * Prepares a data folder by creating the folder, an empty ZOLT.ini, a database and the exchange
 * folders, keeping whatever already exists. It reports whether anything was created.
 */
#include "store/PastaDados.h"

#include "core/BancoServidor.h"
#include "core/Excecoes.h"
#include "core/Inicializacao.h"
#include "store/CriacaoBanco.h"

#include <fstream>

namespace drav {

bool CriarPastaDados(const std::filesystem::path& pasta, const std::string& banco)
{
    bool criou = false;
    std::filesystem::create_directories(pasta);
    const auto ini = pasta / "ZOLT.ini";
    if (!std::filesystem::exists(ini)) {
        std::ofstream f(ini, std::ios::binary);
        if (!f)
            throw EDrav("Não foi possível criar " + ini.string());
        criou = true;
    }
    if (BancoEmServidor(banco)) {
        // CriarBancoServidor is placed before the ||, so it still runs when criou is already true.
        criou = CriarBancoServidor(banco) || criou;
    } else {
        const std::filesystem::path arquivo = banco.empty() ? pasta / "BD" / "DRAV.FDB" : std::filesystem::path(banco);
        if (!std::filesystem::exists(arquivo)) {
            CriarBancoCompleto(arquivo);
            criou = true;
        }
    }
    CriarPastasTroca(pasta);
    return criou;
}

} // namespace drav
