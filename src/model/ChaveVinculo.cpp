/*
 * Writes the link-key pieces the model classes share: the condition with its values as SQL text,
 * the same condition with markers plus its literals in matching order, a column-by-column equality
 * between two aliases, and numeric text turned into an SQL number or Null.
 */
#include "model/ChaveVinculo.h"

#include "core/Formatacao.h"
#include "core/SqlLiterais.h"
#include "core/Verificacoes.h"

namespace drav {

std::string SqlChaveVinculo(const std::string& alias, int tipoInscricao, int64_t inscricao, int64_t pis,
                            int categoria, TDateTime admissao)
{
    // An empty alias leaves the column names bare.
    const std::string a = alias.empty() ? "" : alias + ".";
    // A date of 0 or less is written Null, which equals nothing in SQL, so the condition matches
    // no row.
    const std::string data = admissao > 0 ? SqlData(admissao) : "Null";
    return a + "NU_TIPO_INSO_EMPRA = " + SqlInteiro(tipoInscricao) + " AND " + a +
           "NU_INSCRICAO = " + SqlInteiro64(inscricao) + " AND " + a + "NU_PIS = " + SqlInteiro64(pis) +
           " AND " + a + "NU_CATEGORIA = " + SqlInteiro(categoria) + " AND " + a +
           "DT_ADMISSAO_VINCULO = " + data;
}

std::string SqlChaveVinculoMarcada(const std::string& alias)
{
    const std::string a = alias.empty() ? "" : alias + ".";
    return a + "NU_TIPO_INSO_EMPRA = ? AND " + a + "NU_INSCRICAO = ? AND " + a + "NU_PIS = ? AND " + a +
           "NU_CATEGORIA = ? AND " + a + "DT_ADMISSAO_VINCULO = ?";
}

std::vector<std::string> LiteraisChaveVinculo(int tipoInscricao, int64_t inscricao, int64_t pis, int categoria,
                                              TDateTime admissao)
{
    // Same order and same Null rule for the date as the condition texts above.
    return {SqlInteiro(tipoInscricao), SqlInteiro64(inscricao), SqlInteiro64(pis), SqlInteiro(categoria),
            admissao > 0 ? SqlData(admissao) : "Null"};
}

std::string SqlMesmaChave(const std::string& a, const std::string& b)
{
    std::string s;
    for (const char* c : {"NU_TIPO_INSO_EMPRA", "NU_INSCRICAO", "NU_PIS", "NU_CATEGORIA", "DT_ADMISSAO_VINCULO"}) {
        if (!s.empty())
            s += " AND ";
        // With "V" and "C": "V.NU_TIPO_INSO_EMPRA = C.NU_TIPO_INSO_EMPRA AND V.NU_INSCRICAO =
        // C.NU_INSCRICAO" and so on over all five columns.
        s += a + "." + c + " = " + b + "." + c;
    }
    return s;
}

std::string SqlNumeroTexto(const std::string& texto)
{
    // "  00120 " gives "120", "000" gives "0", and "12a" or a blank text gives Null.
    const std::string t = Aparar(texto);
    if (t.empty() || !SoNumeros(t))
        return "Null";
    const std::size_t primeiro = t.find_first_not_of('0');
    if (primeiro == std::string::npos)
        return "0";
    const std::string d = t.substr(primeiro);
    // Beyond 18 digits no column of ours can hold it.
    return d.size() > 18 ? "Null" : d;
}

} // namespace drav
