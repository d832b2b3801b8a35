#pragma once
// The collection guide's bar code as a symbol a bank scanner reads: Interleaved 2 of 5 of the 44
// digits, encoded by zint and drawn as vector bars into a report band.
#include "reports/MotorRelatorio.h"

#include <string>
#include <vector>

namespace drav {

// One bar, in narrow-bar units from the first bar's left edge.
struct BarraSimbolo {
    double inicio = 0;
    double largura = 0;
};

struct SimboloBarras {
    double modulos = 0; // width of the whole symbol in narrow-bar units, quiet zones excluded
    std::vector<BarraSimbolo> barras;
};

// Interleaved 2 of 5, wide bars three times the narrow ones, no check digit of its own (the
// 44-digit code carries its own). Throws std::invalid_argument for an empty text, an odd number of
// digits or anything that is not a digit.
SimboloBarras CodificarIntercalado2de5(const std::string& digitos);

// What a scanner needs: the narrow bar at least 0.33 mm, at least 13 mm of height, and a clear
// margin of ten narrow bars or more on both sides.
struct MedidasCodigoBarras {
    double modulo = 0.33;      // mm
    double altura = 13.0;      // mm
    double zonaSilencio = 20;  // narrow-bar units on each side
};

// Draws the symbol of the digits with its top left (quiet zone included) at x, y of the band and
// answers the width it took, quiet zones included.
double DesenharCodigoBarras(Banda& banda, double x, double y, const std::string& digitos,
                            const MedidasCodigoBarras& medidas = {});

} // namespace drav
