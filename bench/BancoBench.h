#pragma once
// What every benchmark needs around the engine: a session on a database file, the generators of
// the source tree, and the size of an input file.
#include "core/IbxUtils.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace bench {

// A session connected to the database file with the data folder's credentials.
inline std::unique_ptr<drav::TIbxUtils> Conectar(const std::filesystem::path& banco)
{
    auto s = std::make_unique<drav::TIbxUtils>();
    s->DatabaseName = banco.string();
    s->User = drav::kUsuarioBanco;
    s->Password = drav::kSenhaBanco;
    s->Conectar();
    return s;
}

// "python3 '<sources>/tools/<pasta>/<script>'": the start of a generator's command line.
inline std::string Gerador(const char* pasta, const char* script)
{
    return "python3 '" + (std::filesystem::path(DRAV_FONTES) / "tools" / pasta / script).string() + "'";
}

inline long ContarLinhas(const std::filesystem::path& arquivo)
{
    std::ifstream f(arquivo, std::ios::binary);
    long n = 0;
    for (std::string l; std::getline(f, l);)
        ++n;
    return n;
}

} // namespace bench
