// Arbitrary bytes as ZOLT.ini: reading the settings must neither crash nor hang, and the reading
// must agree with the line rules whatever the bytes (a line end never reaches a value).
#include "BancoFuzz.h"
#include "core/Configuracao.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const std::string bytes(reinterpret_cast<const char*>(dados), tamanho);
    const auto ini = drav::fuzz::Pasta() / "ZOLT.ini";
    drav::fuzz::Gravar(ini, bytes);
    const auto linhas = drav::LerLinhas(ini);
    for (const std::string& l : linhas)
        if (l.find('\n') != std::string::npos)
            std::abort();
    const drav::Configuracao c = drav::LerConfiguracao(linhas);
    if (c.GravaArquivo.find('\n') != std::string::npos || c.GravaArquivo.find('\r') != std::string::npos)
        std::abort();
    return 0;
}
