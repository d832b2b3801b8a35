// Arbitrary bytes as the bank's balance file, loaded against a database that holds the links of
// the payroll fixture: the load must neither crash nor hang, must never leave its transaction
// open, and a file that stored nothing must have changed no account.
#include "BancoFuzz.h"
#include "files/Execucao.h"
#include "files/folha/Folha.h"
#include "files/saldo/CargaSaldo.h"
#include "files/saldo/LayoutSaldo.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::unique_ptr<drav::TIbxUtils> sessao;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    sessao = drav::fuzz::NovoBanco();
    drav::TArqFolha folha(*sessao);
    folha.Caminho = DRAV_FIXTURES "/folha/DRAV.re";
    if (!folha.Processar())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const std::string bytes(reinterpret_cast<const char*>(dados), tamanho);
    for (const std::string& l : drav::SepararLinhas(bytes)) {
        drav::TRegSaldo reg;
        if (drav::LerRegSaldo(l, reg))
            drav::ZerosConferidos(reg);
    }
    const auto arquivo = drav::fuzz::Pasta() / "Saldo.KVD";
    drav::fuzz::Gravar(arquivo, bytes);
    const int64_t antes = drav::fuzz::Linhas(*sessao, "SFGTBG10_CONTA_EMPREGADO_FGTS");
    drav::TArqCargaSaldo carga(*sessao);
    carga.Caminho = arquivo.string();
    carga.DataCarga = 46000;
    drav::TProgressoNulo p;
    const drav::TResultadoProcesso r = drav::ProcessarCargaSaldo(carga, p);
    if (sessao->EmTransacao())
        std::abort();
    if (!r.Erro.empty())
        std::abort(); // nothing in a file may make the database fail
    if (!carga.AlgoGravado && drav::fuzz::Linhas(*sessao, "SFGTBG10_CONTA_EMPREGADO_FGTS") != antes)
        std::abort();
    // The next input starts from the same accounts.
    sessao->ExecutarSQL("DELETE FROM SFGTBG10_CONTA_EMPREGADO_FGTS");
    sessao->ExecutarSQL("DELETE FROM SFGTBG05_ALTERACAO_CADASTRAL");
    return 0;
}
