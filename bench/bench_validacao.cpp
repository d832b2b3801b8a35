// Validating a whole portfolio: N links of one worker each, spread over employers of 500 links,
// one in ten failing a rule (or every one, the case where the register is written for each link).
// Run with --benchmark_filter=Validacao; the time should grow linearly.
#include "calc/ValidacaoVinculo.h"

#include "BancoBench.h"

#include "core/DBUtils.h"
#include "core/Datas.h"
#include "core/IbxUtils.h"
#include "core/Verificacoes.h"
#include "store/CriacaoBanco.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace drav;

// A valid PIS for a running number (the check digit computed as the worker's check does).
std::string Pis(int64_t n)
{
    // Base is 1000000000 + n, ten digits; the check digit is 11 minus the weighted sum mod 11,
    // with 10 and 11 becoming 0. For n = 0 the sum is 3 and the result is "10000000008".
    std::string base = std::to_string(1000000000LL + n);
    static const int pesos[] = {3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 10; ++i)
        soma += (base[i] - '0') * pesos[i];
    int dv = 11 - soma % 11;
    if (dv >= 10)
        dv = 0;
    return base + std::to_string(dv);
}

// A valid CNPJ for a running number.
std::string Cnpj(int n)
{
    // An eight-digit root plus branch 0001 gives twelve digits; the second check digit is weighted
    // over thirteen, the first included. The lambda reads as many digits as it has weights, and a
    // remainder below 2 gives 0. For n = 0 the result is "10000000000145".
    std::string b = std::to_string(10000000 + n) + "0001";
    auto dv = [](const std::string& s, std::initializer_list<int> pesos) {
        int soma = 0, i = 0;
        for (int p : pesos)
            soma += (s[i++] - '0') * p;
        const int r = soma % 11;
        return r < 2 ? 0 : 11 - r;
    };
    b += std::to_string(dv(b, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    b += std::to_string(dv(b, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return b;
}

// The session stays open inside the cached Base for the whole process.
struct Base {
    std::filesystem::path pasta;
    std::unique_ptr<TIbxUtils> sessao;
};

// `falhaACada`: every how many links one fails the CBO check.
Base& BancoCom(int n, int falhaACada)
{
    // Cached per (n, falhaACada), so repeated runs of the same arguments reuse the database; map
    // nodes do not move, so the returned reference stays valid.
    static std::map<std::pair<int, int>, Base> bases;
    auto it = bases.find({n, falhaACada});
    if (it != bases.end())
        return it->second;
    Base b;
    b.pasta = std::filesystem::temp_directory_path() /
              ("drav-bench-validacao-" + std::to_string(n) + "-" + std::to_string(falhaACada));
    std::filesystem::remove_all(b.pasta);
    std::filesystem::create_directories(b.pasta);
    const auto arquivo = b.pasta / "DRAV.FDB";
    CriarBancoCompleto(arquivo);
    b.sessao = bench::Conectar(arquivo);
    TDBUtils& s = *b.sessao;
    TTransacao t(s);
    // One worker per link, with 500 links per employer; the employer row is inserted at that
    // employer's first link, so link 1234 belongs to employer 2, which was inserted at link 1000.
    for (int i = 0; i < n; ++i) {
        const std::string empresa = Cnpj(i / 500);
        if (i % 500 == 0)
            s.ExecutarSQL("INSERT INTO SFGTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_SIMPLES, SG_UF, NU_INSS, "
                          "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (1, " + empresa + ", 1, 'SP', 515, 'EMPRESA " +
                          std::to_string(i / 500) + "', 'E')");
        const std::string pis = Pis(i);
        s.ExecutarSQL("INSERT INTO SFGTBG03_EMPREGADO (NU_PIS, NU_GRAU_INSTRUCAO, NO_EMPREGADO, NU_CTPS, NU_SERIE_CTPS, "
                      "IC_SEXO, DT_NASCIMENTO, NU_INSCRICAO_CPF) VALUES (" + pis +
                      ", 7, 'MARIA DA SILVA', 1234567, 123, '2', '1985-07-20', 52998224725)");
        // The admission date is 2010-01-04 plus i mod 3000 days. `chave` holds the five key values
        // that the link row and the termination row share.
        const std::string adm = "'" + DataIso(CodificarData(2010, 1, 4) + i % 3000) + "'";
        const std::string chave = "1, " + empresa + ", " + pis + ", 1, " + adm;
        // Links whose index is a multiple of falhaACada get CBO '999999', the failing case; all
        // others get '000101'. With 10 these are links 0, 10, 20 and so on.
        s.ExecutarSQL("INSERT INTO SFGTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                      "NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, DT_MOVIMENTACAO_VINCULO, CO_CBO, CO_SAQUE, "
                      "DT_OPCAO, NU_TIPO_INSO_TMDR, NU_INSCRICAO_TMDR, IC_AVISO_PREVIO, IC_REPOSICAO_VAGAS, "
                      "QT_HORAS_TRBS_SMNA, NU_BANCO_CONTA, NU_AGENCIA_CONTA, NU_CONTA_BANCARIA, IC_ESTADO_MOVIMENTO) "
                      "VALUES (" + chave + ", 'I1', '2024-05-31', " + (i % falhaACada == 0 ? "'999999'" : "'000101'") +
                      ", '01', " + adm + ", 0, 0, '2', 'N', 44, 1, 1234, 987654, 1)");
        s.ExecutarSQL("INSERT INTO SFGTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                      "NU_CATEGORIA, DT_ADMISSAO_VINCULO, VR_REMUNERACAO_ANTERIOR_RSCSO, VR_REMUNERACAO_RESCISAO, "
                      "VR_AVISO_PREVIO, IC_TIPO_PNSO_ALMNA, IC_ORIGEM_SALDO_RESCISORIO) VALUES (" + chave +
                      ", 2500, 2600.5, 3000, 'N', 'N')");
    }
    t.Confirmar();
    return bases.emplace(std::make_pair(n, falhaACada), std::move(b)).first->second;
}

// range(1) = 1 records the findings (one register row per failing link), 0 only flags; range(2)
// says every how many links one fails.
void BM_ValidacaoCarteira(benchmark::State& estado)
{
    const int n = static_cast<int>(estado.range(0));
    const int falhaACada = static_cast<int>(estado.range(2));
    Base& b = BancoCom(n, falhaACada);
    for (auto _ : estado) {
        TValidacaoVinculo v(*b.sessao);
        v.Registrar = estado.range(1) != 0;
        const TRetValidaCadastro r = v.ValidarTodos();
        // Failing indexes are 0, k, 2k and so on below n, so the expected count is n / k rounded
        // up: 250 for n = 2500 and k = 10, and n when k = 1. The same count is checked with and
        // without recording.
        if (v.VinculosExaminados() != n || static_cast<int>(v.Achados().size()) != (n + falhaACada - 1) / falhaACada)
            estado.SkipWithError("resultado inesperado");
        benchmark::DoNotOptimize(r);
    }
    estado.SetItemsProcessed(estado.iterations() * n);
}
// The product gives six cases with every tenth link failing, and one more adds 10000 links, all of
// them failing, with findings recorded.
BENCHMARK(BM_ValidacaoCarteira)
    ->ArgsProduct({{2500, 5000, 10000}, {1, 0}, {10}})
    ->Args({10000, 1, 1})
    ->ArgNames({"vinculos", "registro", "falha_a_cada"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
