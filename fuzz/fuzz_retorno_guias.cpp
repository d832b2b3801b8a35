// Arbitrary bytes as the bank's processed-guide file: the load must neither crash nor hang, never
// leave a transaction open, and a load that did not succeed must store no guide.
#include "BancoFuzz.h"
#include "files/retorno/RetornoGuia.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

using drav::fuzz::Linhas;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    drav::fuzz::AbrirBanco("drav-fuzz-retorno-");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const auto arquivo = drav::fuzz::Pasta() / "Processadas.GR";
    {
        std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(dados), static_cast<std::streamsize>(tamanho));
    }
    drav::TArqRetornoGuia carga(*drav::fuzz::Sessao());
    carga.Caminho = arquivo.string();
    const bool ok = carga.Processar();
    if (drav::fuzz::Sessao()->EmTransacao())
        std::abort();
    if (!ok && (Linhas("SFGTBG08_GUIA_TOTALIZADORA") != 0 || Linhas("SFGTBG09_GUIA_INDIVIDUAL") != 0))
        std::abort();
    if (ok) {
        drav::fuzz::Sessao()->ExecutarSQL("DELETE FROM SFGTBG09_GUIA_INDIVIDUAL");
        drav::fuzz::Sessao()->ExecutarSQL("DELETE FROM SFGTBG08_GUIA_TOTALIZADORA");
    }
    return 0;
}
