#pragma once
// A marked link as a collection takes it: calculated for the collection's payment date, then its
// balance for rescission purposes held against its category's minimum. The closing (which writes
// the file) and the simulation (which writes nothing) judge every link through this one step, so
// the simulation's totals are the closing's guides.
#include "core/Datas.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace drav {

class TCalculo;
class TDBUtils;
struct TEntradaCalculo;

// Why a collection leaves a link out (message codes of the closing inconsistencies).
inline constexpr int FalhaCalculoVinculo = 422;    // the calculation failed or its result could not be stored
inline constexpr int FalhaSaldoMinimoVinculo = 449; // balance above 0 but below the category's minimum

// The minimum balances for rescission purposes of every category, read in one statement for a run
// over many links.
class TSaldosMinimos {
public:
    explicit TSaldosMinimos(TDBUtils& sessao);
    // The minimum of the newest rate row of the category whose competence is not after the date's
    // month; 0 when none applies.
    double Minimo(int categoria, TDateTime data) const;

private:
    // per category: (year * 12 + month, minimum), oldest first
    std::map<int, std::vector<std::pair<int, double>>> minimos_;
};

struct TAvaliacaoVinculo {
    double Total = -1.0; // ValorTotal; -1 when the calculation failed
    int Falha = 0;       // 0, FalhaCalculoVinculo or FalhaSaldoMinimoVinculo
    bool Valido() const { return Falha == 0; }
};

// Loads and calculates the link of `entrada`'s key for entrada.DataPagamento; with `gravar` the
// result is also stored in its rescission row. A balance above 0 is then compared with the minimum
// in force at the link's movement date (the payment date when it has none). `entrada` comes back
// filled with what was read.
TAvaliacaoVinculo AvaliarVinculo(TCalculo& calculo, TDBUtils& sessao, TEntradaCalculo& entrada,
                                 const TSaldosMinimos& minimos, bool gravar);

// The arguments of a failed calculation's message: for 372 the competence of the parcel that found
// no index (or the balance's) and the edital's month; none for the other codes.
std::vector<std::string> ArgumentosErroCalculo(const TCalculo& calculo);

} // namespace drav
