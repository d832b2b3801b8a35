// Arbitrary bytes as an envelope, chosen by the first byte: the bytes as the envelope itself, or
// as the manifest of seal fields inside an otherwise sound envelope that also holds one file.
// Reading the list, the seal and every field, and taking each listed file out, must neither
// crash nor hang, and nothing taken out may land outside the folder it was asked into.
#include "BancoFuzz.h"
#include "files/envelope/Selo.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

std::size_t Arquivos(const fs::path& pasta)
{
    std::size_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    if (tamanho == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
    const fs::path pasta = drav::fuzz::Pasta();
    const fs::path envelope = pasta / "ENVELOPE.NXR";
    if (dados[0] % 2 == 0)
        drav::fuzz::Gravar(envelope, bytes);
    else if (!drav::fuzz::GravarZip(envelope, {{"selo/campos.txt", bytes}, {"SOLICITA.TXT", "conteudo\r\n"}},
                                    1700000000))
        std::abort();

    const fs::path saida = pasta / "saida";
    std::error_code ec;
    fs::remove_all(saida, ec);
    fs::create_directories(saida);
    const std::size_t antes = Arquivos(pasta);

    auto lib = drav::NovaBibliotecaSeloZip();
    if (lib->IniciaEnvelopador(1, pasta.string()) != 0)
        std::abort();
    const int32_t h = lib->CriaEnvelopadorHandle();
    if (h == 0)
        std::abort();
    lib->ValidaEnvelope(envelope.string());
    lib->CarregaListaDeArquivos(h, envelope.string());
    lib->CarregaDadosSelo(h, envelope.string());
    for (const auto& [chave, valor] : lib->CamposCarregados(h)) {
        std::string lido;
        lib->LeSeloDeEnvio(h, chave, 0, lido);
    }
    std::size_t listados = 0;
    for (const std::string& nome : lib->ArquivosCarregados(h)) {
        lib->InsereArquivo(h, nome, 5, saida.string());
        ++listados;
    }
    // Whatever was taken out is inside `saida`, one file per listed name at most.
    if (Arquivos(pasta) > antes + listados)
        std::abort();
    drav::ExtrairDoEnvelope(pasta.string(), envelope.filename().string(), "", "SOLICITA.TXT");
    fs::remove(pasta / "SOLICITA.TXT", ec);
    return 0;
}
