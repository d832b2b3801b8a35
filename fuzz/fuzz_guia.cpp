// Arbitrary bytes as a guide file: the reader must neither crash nor hang, checking must store
// nothing, and registering the lines inside a transaction that is then undone must leave nothing.
#include "core/DBUtils.h"
#include "core/IbxUtils.h"
#include "core/Resultado.h"
#include "files/Layout.h"
#include "files/rescisorio/LayoutGuia.h"
#include "files/rescisorio/LeitorGuias.h"
#include "store/CriacaoBanco.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path pasta;
std::unique_ptr<drav::TIbxUtils> sessao;

int64_t Linhas(const char* tabela)
{
    return sessao->AbrirConsulta(std::string("SELECT COUNT(*) AS N FROM ") + tabela)->FieldByName("N").AsInt64();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pasta = fs::temp_directory_path() / ("drav-fuzz-guia-" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    drav::CriarBancoCompleto(pasta / "DRAV.FDB");
    sessao = std::make_unique<drav::TIbxUtils>();
    sessao->DatabaseName = (pasta / "DRAV.FDB").string();
    sessao->User = drav::kUsuarioBanco;
    sessao->Password = drav::kSenhaBanco;
    sessao->Conectar();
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
        drav::TArqGuia leitor(*sessao);
        leitor.NumeroArquivo = 3;
        leitor.Linhas = linhas;
        leitor.Validar();
    }
    {
        drav::TTransacao t(*sessao);
        drav::TArqGuia leitor(*sessao);
        for (std::size_t i = 0; i < linhas.size(); ++i)
            leitor.RegistrarLinha(linhas[i], i);
        t.Desfazer();
    }
    if (sessao->EmTransacao())
        std::abort(); // nothing may leave its transaction open
    if (Linhas("SFGTBG08_GUIA_TOTALIZADORA") != 0 || Linhas("SFGTBG09_GUIA_INDIVIDUAL") != 0)
        std::abort();
    sessao->ExecutarSQL("DELETE FROM SFGTBG18_INCONSISTENCIA_ARQUIVO");
    return 0;
}
