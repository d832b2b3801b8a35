// The bulk loads other than the payroll: the bank's balance file (two accounts a link, every seventh
// link with a name the bank holds differently), the index-table archive (which also recalculates
// every open complement) and the restore of a backup, each on a database of N links imported from a
// generated payroll. The database is copied before each run, so every run starts from the same
// rows; only the load itself is timed. Lines or rows per second are reported as items per second.
#include "BancoBench.h"
#include "core/IbxUtils.h"
#include "files/Execucao.h"
#include "files/backup/Backup.h"
#include "files/folha/Folha.h"
#include "files/indices/ImportacaoIndices.h"
#include "files/saldo/CargaSaldo.h"
#include "store/CriacaoBanco.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path& Pasta()
{
    static const fs::path p = fs::temp_directory_path() / "drav-bench-cargas";
    return p;
}

void Rodar(const std::string& cmd)
{
    if (std::system(cmd.c_str()) != 0)
        throw std::runtime_error("falhou: " + cmd);
}

using bench::Gerador;

using bench::Conectar;

using bench::ContarLinhas;

// The payroll of `vinculos` links, its database after the import, and the balance file answering
// it; made once per size.
struct Base {
    fs::path folha, banco, saldo;
};

const Base& BaseDe(long vinculos)
{
    static std::map<long, Base> feitas;
    if (auto it = feitas.find(vinculos); it != feitas.end())
        return it->second;
    const fs::path p = Pasta() / std::to_string(vinculos);
    Base b{p / "DRAV.re", p / "importado.fdb", p / "Saldo.KVD"};
    fs::create_directories(p);
    const long empresas = std::max(1L, vinculos / 100);
    if (!fs::exists(b.folha))
        Rodar(Gerador("gerador_folha", "gerar_folha.py") + " --empresas " + std::to_string(empresas) +
              " --vinculos " + std::to_string(vinculos / empresas) + " --saida '" + b.folha.string() + "'");
    if (!fs::exists(b.saldo))
        Rodar(Gerador("gerador_saldo", "gerar_saldo.py") + " --folha '" + b.folha.string() +
              "' --identificador 1 --contas 2 --nome-diferente 7 --saida '" + b.saldo.string() + "'");
    if (!fs::exists(b.banco)) {
        const fs::path tmp = p / "importando.fdb";
        fs::remove(tmp);
        drav::CriarBancoCompleto(tmp);
        {
            auto s = Conectar(tmp);
            drav::TProgressoNulo progresso;
            const drav::TResultadoProcesso r = drav::ImportarFolha(*s, b.folha.string(), progresso);
            if (!r.Sucesso)
                throw std::runtime_error("importação falhou: " + r.MensagemResultado + " " + r.Erro);
        }
        fs::rename(tmp, b.banco);
    }
    return feitas.emplace(vinculos, b).first->second;
}

// A fresh copy of `modelo` to load into.
std::unique_ptr<drav::TIbxUtils> Copia(const fs::path& modelo)
{
    const fs::path banco = Pasta() / "carga.fdb";
    fs::copy_file(modelo, banco, fs::copy_options::overwrite_existing);
    return Conectar(banco);
}

void CarregarSaldo(benchmark::State& state)
{
    const Base& b = BaseDe(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto s = Copia(b.banco);
        drav::TArqCargaSaldo carga(*s);
        carga.Caminho = b.saldo.string();
        drav::TProgressoNulo progresso;
        state.ResumeTiming();
        const drav::TResultadoProcesso r = drav::ProcessarCargaSaldo(carga, progresso);
        if (!r.Sucesso)
            state.SkipWithError(("carga falhou: " + r.MensagemResultado + " " + r.Erro).c_str());
    }
    state.SetItemsProcessed(state.iterations() * ContarLinhas(b.saldo));
}
BENCHMARK(CarregarSaldo)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

void ImportarIndices(benchmark::State& state)
{
    const Base& b = BaseDe(state.range(0));
    const fs::path arquivo = Pasta() / "IND_DRAV.zip";
    if (!fs::exists(arquivo))
        Rodar(Gerador("gerador_indices", "gerar_indices.py") + " --edital 2027-01 --saida '" + arquivo.string() +
              "'");
    for (auto _ : state) {
        state.PauseTiming();
        auto s = Copia(b.banco);
        drav::TImportacaoIndices importacao(*s, Pasta() / "TEMP");
        state.ResumeTiming();
        const drav::TResultadoImportacaoIndices r = importacao.Importar(arquivo);
        if (!r.Sucesso())
            state.SkipWithError(("importação falhou: " + r.ResultadoImportacao + " " + r.Detalhe).c_str());
    }
}
BENCHMARK(ImportarIndices)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

void RestaurarBackup(benchmark::State& state)
{
    const Base& b = BaseDe(state.range(0));
    const fs::path arquivo = Pasta() / (std::to_string(state.range(0)) + "-backup.zip");
    if (!fs::exists(arquivo)) {
        auto s = Copia(b.banco);
        drav::GerarBackup(*s, Pasta() / "TEMP", arquivo);
    }
    const fs::path vazio = Pasta() / "vazio.fdb";
    if (!fs::exists(vazio))
        drav::CriarBancoCompleto(vazio);
    for (auto _ : state) {
        state.PauseTiming();
        auto s = Copia(vazio);
        state.ResumeTiming();
        const drav::TResultadoRestauracao r =
            drav::RestaurarArquivoBackup(*s, arquivo, Pasta() / "TEMP", 0, [] { return false; });
        if (!r.Restaurado)
            state.SkipWithError(("restauração falhou: " + r.CodigoMensagem + " " + r.Motivo).c_str());
    }
}
BENCHMARK(RestaurarBackup)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
