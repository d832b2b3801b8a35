// Arbitrary bytes as a guide file: the reader must neither crash nor hang, checking must store
// nothing, and registering the lines inside a transaction that is then undone must leave nothing.
#include "BancoFuzz.h"
#include "core/DBUtils.h"
#include "files/Layout.h"
#include "files/rescisorio/LayoutGuia.h"
#include "files/rescisorio/LeitorGuias.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using drav::fuzz::Linhas;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    drav::fuzz::AbrirBanco("drav-fuzz-guia-");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const std::string bytes(reinterpret_cast<const char*>(dados), tamanho);
    const std::vector<std::string> linhas = drav::SepararLinhas(bytes);
    for (const std::string& l : linhas) {
        drav::TRegGuia reg;
        drav::LerRegGuia(l, reg);
    }
    {
        drav::TArqGuia leitor(*drav::fuzz::Sessao());
        leitor.NumeroArquivo = 3;
        leitor.Linhas = linhas;
        leitor.Validar();
    }
    {
        drav::TTransacao t(*drav::fuzz::Sessao());
        drav::TArqGuia leitor(*drav::fuzz::Sessao());
        for (std::size_t i = 0; i < linhas.size(); ++i)
            leitor.RegistrarLinha(linhas[i], i);
        t.Desfazer();
    }
    if (drav::fuzz::Sessao()->EmTransacao())
        std::abort(); // nothing may leave its transaction open
    if (Linhas("SFGTBG08_GUIA_TOTALIZADORA") != 0 || Linhas("SFGTBG09_GUIA_INDIVIDUAL") != 0)
        std::abort();
    drav::fuzz::Sessao()->ExecutarSQL("DELETE FROM SFGTBG18_INCONSISTENCIA_ARQUIVO");
    return 0;
}
