#pragma once
// The database every fuzz target works on: a complete one, made once per process in a folder of
// its own under the temporary folder.
#include "core/IbxUtils.h"
#include "core/Resultado.h"
#include "store/CriacaoBanco.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace drav::fuzz {

inline std::unique_ptr<TIbxUtils>& Sessao()
{
    static std::unique_ptr<TIbxUtils> sessao;
    return sessao;
}

inline std::filesystem::path& Pasta()
{
    static std::filesystem::path pasta;
    return pasta;
}

inline void AbrirBanco(const std::string& prefixo)
{
    Pasta() = std::filesystem::temp_directory_path() / (prefixo + std::to_string(::getpid()));
    std::filesystem::create_directories(Pasta());
    CriarBancoCompleto(Pasta() / "DRAV.FDB");
    Sessao() = std::make_unique<TIbxUtils>();
    Sessao()->DatabaseName = (Pasta() / "DRAV.FDB").string();
    Sessao()->User = kUsuarioBanco;
    Sessao()->Password = kSenhaBanco;
    Sessao()->Conectar();
}

inline int64_t Linhas(const char* tabela)
{
    return Sessao()->AbrirConsulta(std::string("SELECT COUNT(*) AS N FROM ") + tabela)->FieldByName("N").AsInt64();
}

} // namespace drav::fuzz
