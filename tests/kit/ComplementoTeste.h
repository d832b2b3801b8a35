#pragma once
// The stored link whose balance complements the tests add, and the index rows they are converted
// with.
#include "calc/Indices.h"
#include "core/Datas.h"
#include "kit/BancoTeste.h"
#include "model/Empregado.h"
#include "model/test_empregado_apoio.h"

namespace drav::teste {

// A row whose JAM column of options after 22/09/1971 is the given index.
inline TIndicesSimplificados Jam(double indice)
{
    TIndicesSimplificados l;
    l.Jam[static_cast<int>(PeriodoOpcao::Maior0971)] = indice;
    return l;
}

// Fixture: ACME's worker `kPis` with one link admitted on 02/03/2015, and empty index tables of
// the notice in force.
class BancoComplemento : public BancoTeste {
protected:
    static constexpr const char* kPis = "12034567899";
    void SetUp() override
    {
        BancoTeste::SetUp();
        CriarEmpresa(*sessao, 1, kCnpjA, "ACME LTDA");
        TEmpregado t(*sessao);
        PreencherTrabalhador(t, kPis, 1, kCnpjA);
        ASSERT_TRUE(t.Incluir());
    }
    const TDateTime edital = CodificarData(2024, 3, 1);
    const TDateTime pagamento = CodificarData(2024, 3, 15);
    TTabelasIndicesMemoria tabelas;
};

} // namespace drav::teste
