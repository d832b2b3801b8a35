/*
 * Judges one link in the same way for the closing and the simulation. It calculates the link,
 * storing the result only when gravar is set, then compares a positive SaldoMulta with the minimum
 * in force for the category. TSaldosMinimos reads the whole minimum table once and keeps each
 * category's rows as year*12+month counts, oldest first. Each lookup scans only that category's
 * rows, and Competencia turns dates into the same month count so the comparison lines up.
 */
#include "calc/AvaliacaoVinculo.h"

#include "calc/Calculo.h"
#include "calc/CalculoBanco.h"
#include "core/DBUtils.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"

namespace drav {

namespace {

// Counts months: March 2020 gives 2020*12+3 = 24243.
int Competencia(TDateTime data)
{
    const DataCivil c = DecodificarData(data);
    return c.ano * 12 + c.mes;
}

// A date not above 0 formats as empty text.
std::string MesAno(TDateTime d) { return d > 0 ? FormatarDataHora("mm/yyyy", d) : std::string(); }

} // namespace

TSaldosMinimos::TSaldosMinimos(TDBUtils& sessao)
{
    auto m = sessao.AbrirConsulta("SELECT NU_CATEGORIA, AA_COMPETENCIA_ALIQUOTA, MM_COMPETENCIA_ALIQUOTA, "
                                  "VR_SALDO_RESCISORIO_MINIMO FROM SFGTBT14_ALIQUOTA_CALCULO_DPSTO "
                                  "ORDER BY NU_CATEGORIA, AA_COMPETENCIA_ALIQUOTA, MM_COMPETENCIA_ALIQUOTA");
    // The ORDER BY keeps each category's vector oldest first, which Minimo relies on.
    for (m->First(); !m->Eof(); m->Next())
        minimos_[m->Field(0).AsInteger()].emplace_back(m->Field(1).AsInteger() * 12 + m->Field(2).AsInteger(),
                                                       m->Field(3).AsFloat());
}

double TSaldosMinimos::Minimo(int categoria, TDateTime data) const
{
    const auto it = minimos_.find(categoria);
    if (it == minimos_.end())
        return 0;
    const int competencia = Competencia(data);
    double minimo = 0;
    // The last row not after the month wins. For example, rows at 24000 and 24243 with competence
    // 24100 give the first row's value.
    for (const auto& [comp, valor] : it->second)
        if (comp <= competencia)
            minimo = valor;
    return minimo;
}

TAvaliacaoVinculo AvaliarVinculo(TCalculo& calculo, TDBUtils& sessao, TEntradaCalculo& entrada,
                                 const TSaldosMinimos& minimos, bool gravar)
{
    TAvaliacaoVinculo a;
    if (gravar) {
        a.Total = CalcularGravar(calculo, sessao, entrada);
    } else if (CalcularVinculo(calculo, sessao, entrada) && calculo.TodasCalculadas()) {
        a.Total = calculo.ValorTotal();
    }
    // Any negative total from either path becomes exactly -1 with FalhaCalculoVinculo, and the
    // minimum is then not checked.
    if (a.Total < 0) {
        a.Total = -1.0;
        a.Falha = FalhaCalculoVinculo;
        return a;
    }
    const double saldo = calculo.SaldoMulta();
    // A zero or negative balance never fails the minimum check.
    if (saldo > 0) {
        const TDateTime referencia = entrada.DataMovimentacao > 0 ? entrada.DataMovimentacao : entrada.DataPagamento;
        if (minimos.Minimo(entrada.Categoria, referencia) > saldo)
            a.Falha = FalhaSaldoMinimoVinculo;
    }
    return a;
}

std::vector<std::string> ArgumentosErroCalculo(const TCalculo& c)
{
    // Only code 372 takes arguments. Every other code gets an empty list.
    if (c.CodigoErro() != 372)
        return {};
    // ParcelaComErro 0 names no parcel, so the competence stays 0 and the balance's wording is
    // used.
    const TDateTime competencia =
        c.ParcelaComErro() ? c.Parcela(static_cast<TipoParcela>(c.ParcelaComErro())).Competencia : 0;
    return {competencia > 0 ? MesAno(competencia) : std::string("do saldo rescisório"), MesAno(c.Edital())};
}

} // namespace drav
