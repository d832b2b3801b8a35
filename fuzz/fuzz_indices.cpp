// Arbitrary bytes as an index archive, three ways chosen by the first byte: the bytes as the
// archive itself; the bytes cut into the four data files of a well-formed archive whose check
// files match (so every line reaches the loader); the bytes as a check file. The import must
// neither crash nor hang, never leave its transaction open, leave the tables as they were when it
// refuses, and leave nothing extracted behind.
#include "BancoFuzz.h"
#include "core/Formatacao.h"
#include "files/indices/ImportacaoIndices.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::unique_ptr<drav::TIbxUtils> sessao;
std::time_t hora = 0;

std::vector<int64_t> Retrato()
{
    std::vector<int64_t> r;
    for (const std::string& t : drav::TabelasIndice())
        r.push_back(drav::fuzz::Linhas(*sessao, t));
    r.push_back(drav::fuzz::Linhas(*sessao, "SFGTBG01_ABERTURA_RECOLHIMENTO"));
    return r;
}

std::string Conferencia()
{
    std::tm t{};
    localtime_r(&hora, &t);
    return std::to_string(drav::ValorConferenciaIndice(t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min));
}

void ArquivoBemFormado(const fs::path& arquivo, const std::string& bytes)
{
    const auto partes = drav::fuzz::Partes(bytes, '\0', 4);
    std::vector<drav::fuzz::EntradaZip> e;
    const auto& nomes = drav::NomesArquivosIndice();
    for (int i = 0; i < 4; ++i)
        e.push_back({nomes[static_cast<std::size_t>(i)], partes[static_cast<std::size_t>(i)]});
    for (int i = 4; i < 8; ++i)
        e.push_back({nomes[static_cast<std::size_t>(i)], Conferencia() + "\r\n"});
    if (!drav::fuzz::GravarZip(arquivo, e, hora))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    sessao = drav::fuzz::NovoBanco();
    hora = std::time(nullptr) - 3600;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    if (tamanho == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
    const fs::path pasta = drav::fuzz::Pasta();
    const fs::path trabalho = pasta / "TEMP";
    const fs::path arquivo = pasta / "IND_DRAV.ZIP";
    switch (dados[0] % 3) {
    case 0: drav::fuzz::Gravar(arquivo, bytes); break;
    case 1: ArquivoBemFormado(arquivo, bytes); break;
    default: {
        const fs::path d = pasta / "DADOS", c = pasta / "DADOS.001";
        drav::fuzz::Gravar(d, "x");
        drav::fuzz::Gravar(c, bytes);
        std::error_code ec;
        fs::last_write_time(d, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(hora)), ec);
        drav::ConferirArquivoIndice(d, c);
        return 0;
    }
    }
    const auto antes = Retrato();
    drav::TImportacaoIndices imp(*sessao, trabalho);
    const auto r = imp.Importar(arquivo);
    if (sessao->EmTransacao())
        std::abort();
    if (!r.Sucesso() && Retrato() != antes)
        std::abort();
    if (r.ResultadoImportacao == "0250")
        std::abort(); // nothing in an archive may make the database itself fail
    std::error_code ec;
    for (fs::directory_iterator it(trabalho, ec), fim; !ec && it != fim; it.increment(ec))
        std::abort(); // the work folder keeps nothing of a run
    return 0;
}
