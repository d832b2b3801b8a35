// How fast the session brings a portfolio-sized query into memory and how fast rows are written.
#include "BancoBench.h"
#include "core/IbxUtils.h"
#include "store/CriacaoBanco.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Each call removes the folder and whatever database an earlier call left there, then builds a
// fresh database whose scratch table B_LINHA holds `linhas` rows; with 0 the loop never runs and
// the table stays empty.
std::unique_ptr<drav::TIbxUtils> BancoComLinhas(int linhas)
{
    static std::filesystem::path pasta = std::filesystem::temp_directory_path() / "drav-bench";
    std::filesystem::remove_all(pasta);
    drav::CriarBancoCompleto(pasta / "DRAV.FDB");
    auto s = bench::Conectar(pasta / "DRAV.FDB");
    // The table is created before the transaction opens, so only the row inserts run inside it.
    s->ExecutarSQL("CREATE TABLE B_LINHA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(70), VALOR NUMERIC(18,2), "
                   "DIA DATE)");
    drav::TTransacao t(*s);
    // One EXECUTE BLOCK inserts every row on the server in a single statement; row 4, for example,
    // gets VALOR 5.00 and DIA 2015-01-05.
    s->ExecutarSQL("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(linhas) +
                   ") DO BEGIN INSERT INTO B_LINHA VALUES (:I, 'TRABALHADOR ' || :I, :I * 1.25, "
                   "DATEADD(MOD(:I, 3000) DAY TO DATE '2015-01-01')); I = I + 1; END END");
    t.Confirmar();
    return s;
}

void LerLinhas(benchmark::State& state)
{
    auto s = BancoComLinhas(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each iteration opens the query again and walks every row, so the time covers the fetch
        // plus reading one field per row; DoNotOptimize on the sum keeps those reads.
        auto r = s->AbrirConsulta("SELECT * FROM B_LINHA");
        double soma = 0;
        for (r->First(); !r->Eof(); r->Next())
            soma += r->FieldByName("VALOR").AsFloat();
        benchmark::DoNotOptimize(soma);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LerLinhas)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void GravarLinhasEmUmaTransacao(benchmark::State& state)
{
    auto s = BancoComLinhas(0);
    // `id` carries on across iterations so each INSERT gets a new primary key; with range 1000 the
    // second iteration writes ids 1000 to 1999.
    int id = 0;
    for (auto _ : state) {
        drav::TTransacao t(*s);
        for (int i = 0; i < state.range(0); ++i, ++id)
            s->ExecutarSQL("INSERT INTO B_LINHA VALUES (" + std::to_string(id) + ", 'NOME', 10.5, '2020-01-01')");
        t.Confirmar();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(GravarLinhasEmUmaTransacao)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
