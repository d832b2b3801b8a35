// Arbitrary bytes as a protocol receipt, as a signature and as signed content: the reader and the
// signature check must neither crash, hang nor leak, whatever they are given.
#include "files/recibo/Recibo.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const std::string bytes(reinterpret_cast<const char*>(dados), tamanho);
    drav::TRecibo recibo;
    std::string motivo, conteudo;
    if (drav::LerRecibo(bytes, recibo, motivo)) {
        // A receipt that reads has its three fields.
        if (recibo.Assinatura.empty() || recibo.IdentificadorArquivo.empty() || recibo.Protocolo.empty())
            std::abort();
        if (drav::VerificarAssinaturaRecibo(recibo.Assinatura, conteudo, motivo))
            drav::ConteudoConfereComRecibo(conteudo, recibo, motivo);
    } else if (motivo.empty()) {
        std::abort(); // a refusal always says why
    }
    drav::VerificarAssinaturaRecibo(bytes, conteudo, motivo);
    recibo.IdentificadorArquivo = "202612131015300000000000004321";
    recibo.Protocolo = "PRT";
    drav::ConteudoConfereComRecibo(bytes, recibo, motivo);
    return 0;
}
