/*
 * Formats the values the listings share and draws the responsible line: inscriptions by type,
 * optional dates, phones with area code, and the frame's version line. ConferirOrdemSql runs
 * before a sort text is spliced into a statement, as each listing's Preparar does first.
 */
#include "reports/RelComum.h"

#include "core/Formatacao.h"
#include "core/Utilitarios.h"
#include "model/Estabelecimento.h"

#include <cctype>
#include <stdexcept>

namespace drav {

std::string InscricaoPorTipo(const std::string& tipo, const std::string& numero)
{
    // The type is trimmed first, so " 1 " counts as type 1; types 1 and 2 keep only the number's
    // digits, any other type only trims it.
    const std::string t = Aparar(tipo);
    if (t == "1")
        return FormatarCNPJ(SoDigitos(numero));
    if (t == "2")
        return CompletarZeros(SoDigitos(numero), 12);
    return Aparar(numero);
}

std::string DataOuVazio(TDateTime data)
{
    return data == NullDate ? std::string() : FormatarData(data);
}

std::string TelefoneComDdd(const std::string& ddd, const std::string& telefone)
{
    const std::string d = SoDigitos(ddd);
    const std::string t = Aparar(telefone);
    // A blank area code leaves just the trimmed number, without empty parentheses.
    if (d.empty())
        return t;
    return "(" + CompletarZeros(d, 4) + ")" + t;
}

void ConferirOrdemSql(const std::string& ordem)
{
    // Lowercase letters are outside the allowed set, so "COL ASC" passes while "col asc" throws;
    // an empty order passes.
    for (unsigned char c : ordem)
        if (!(std::isupper(c) || std::isdigit(c) || c == '_' || c == '.' || c == ',' || c == ' '))
            throw std::invalid_argument("ordem inválida: " + ordem);
}

double LinhaResponsavel(Banda& b, double y, double w, const std::string& tipo, const std::string& inscricao,
                        const std::string& razaoSocial, double xValor)
{
    b.Texto(0, y, xValor, "RESPONSÁVEL:", kCabecalho);
    b.Texto(xValor, y, w - xValor,
            (SoDigitos(inscricao).empty() ? std::string() : InscricaoPorTipo(tipo, inscricao)) + " - " +
                Aparar(razaoSocial),
            kValorCabecalho);
    return y + AlturaLinha(8);
}

double LinhaResponsavel(Banda& b, double y, double w, const TEstabelecimento& r, double xValor)
{
    return LinhaResponsavel(b, y, w, std::to_string(r.TipoInscricao), r.Inscricao, r.RazaoSocial, xValor);
}

std::string LinhaVersaoPadrao(TDBUtils& sessao)
{
    return "Versão do Aplicativo: " + VersaoSistema(sessao, true);
}

} // namespace drav
