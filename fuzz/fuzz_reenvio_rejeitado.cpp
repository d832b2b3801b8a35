// Arbitrary bytes as the bank's refusal of a resubmission request: the reader must neither crash
// nor hang, never leave a transaction open, and a refused answer must record no rejected guide.
#include "BancoFuzz.h"
#include "files/Layout.h"
#include "files/retorno/ReenvioRejeitado.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int64_t Rejeicoes()
{
    return drav::fuzz::Sessao()
        ->AbrirConsulta("SELECT COUNT(*) AS N FROM SFGTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_MENSAGEM IN (296, 498) "
                        "OR NU_MENSAGEM BETWEEN 456 AND 470")
        ->FieldByName("N")
        .AsInt64();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    drav::fuzz::AbrirBanco("drav-fuzz-reenvio-");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const std::string bytes(reinterpret_cast<const char*>(dados), tamanho);
    std::vector<std::string> linhas = drav::SepararLinhas(bytes);
    for (const std::string& l : linhas)
        for (const drav::TLayoutRegistro* layout :
             {&drav::LayoutReenvioCabecalho(), &drav::LayoutReenvioDetalhe(), &drav::LayoutReenvioTrailer()})
            drav::CortarLinha(l, *layout);
    drav::TArqReeenvioRejeitado leitor(*drav::fuzz::Sessao());
    leitor.Linhas = std::move(linhas);
    const bool ok = leitor.Processar();
    if (drav::fuzz::Sessao()->EmTransacao())
        std::abort();
    if (!ok && Rejeicoes() != 0)
        std::abort(); // a refused answer records findings about the file, never rejected guides
    if (ok && Rejeicoes() != leitor.QuantidadeRejeitadas)
        std::abort();
    return 0;
}
