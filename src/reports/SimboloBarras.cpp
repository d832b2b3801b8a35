#include "reports/SimboloBarras.h"

#include <zint.h>

#include <memory>
#include <stdexcept>

namespace drav {

SimboloBarras CodificarIntercalado2de5(const std::string& digitos)
{
    if (digitos.empty() || digitos.size() % 2 != 0)
        throw std::invalid_argument("código de barras com número ímpar de dígitos: " + digitos);
    for (char c : digitos)
        if (c < '0' || c > '9')
            throw std::invalid_argument("código de barras com caractere que não é dígito: " + digitos);

    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s)
        throw std::runtime_error("sem memória para o código de barras");
    s->symbology = BARCODE_C25INTER;
    s->option_2 = 0;      // the code carries its own check digits
    s->show_hrt = 0;      // the digits are printed by the guide itself, as its digitable line
    s->whitespace_width = 0;
    s->height = 50;       // only the proportions matter: the band sets the real height
    const int erro = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(digitos.data()),
                                     static_cast<int>(digitos.size()));
    if (erro >= ZINT_ERROR)
        throw std::invalid_argument(std::string("código de barras recusado: ") + s->errtxt);
    if (ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR || !s->vector || s->width <= 0)
        throw std::runtime_error(std::string("código de barras não desenhado: ") + s->errtxt);

    // The vector's units depend on zint's scale; its width over the symbol's modules gives one
    // narrow bar whatever the scale.
    const double unidade = s->vector->width / s->width;
    SimboloBarras r;
    r.modulos = s->width;
    for (const zint_vector_rect* b = s->vector->rectangles; b; b = b->next)
        r.barras.push_back(BarraSimbolo{b->x / unidade, b->width / unidade});
    return r;
}

double DesenharCodigoBarras(Banda& banda, double x, double y, const std::string& digitos,
                            const MedidasCodigoBarras& m)
{
    const SimboloBarras s = CodificarIntercalado2de5(digitos);
    const double inicio = x + m.zonaSilencio * m.modulo;
    for (const BarraSimbolo& b : s.barras)
        banda.Barra(inicio + b.inicio * m.modulo, y, b.largura * m.modulo, m.altura);
    return (s.modulos + 2 * m.zonaSilencio) * m.modulo;
}

} // namespace drav
