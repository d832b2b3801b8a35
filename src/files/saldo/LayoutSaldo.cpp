/*
 * Describes the fixed-width lines of the balance file, with one layout for each record type,
 * chosen by the line's first character ('0' header, '1' employer, '2' account, '8' employer total,
 * '9' file total). LerRegSaldo accepts a line only when it has exactly TamanhoLinhaSaldo
 * characters and a known type, then cuts it into field texts with CortarLinha. ZerosConferidos
 * later finds the zeros field in the same layout, so the validators can check it without the
 * sequence number.
 */
#include "files/saldo/LayoutSaldo.h"

#include <algorithm>

namespace drav {

namespace {

using T = TipoCampo;

// Each field is a name, a 1-based start, a width and a type; in the header they tile the line,
// e.g. the zeros at 127 with width 28 end at 154, just before the sequence at 155.
const TLayoutRegistro kCabecalho{"0", TamanhoLinhaSaldo,
                                 {{"Tipo de registro", 1, 1, T::Fixo},
                                  {"Tipo de remessa", 2, 1, T::Numero},
                                  {"Código de serviço", 3, 2, T::Numero},
                                  {"Produto", 5, 4, T::Texto},
                                  {"Tipo de inscrição", 9, 1, T::Numero},
                                  {"Inscrição", 10, 14, T::Numero},
                                  {"Nome do responsável", 24, 30, T::Texto},
                                  {"Data de gravação", 54, 8, T::Data},
                                  {"Identificador da solicitação", 62, 30, T::Texto},
                                  {"Brancos", 92, 35, T::Brancos},
                                  {"Zeros", 127, 28, T::Zeros},
                                  {"Número sequencial", 155, 6, T::Numero}}};

// Here the zeros field (start 89, width 68) runs to 156 and covers the first two sequence
// positions, which ZerosConferidos cuts away.
const TLayoutRegistro kEmpresa{"1", TamanhoLinhaSaldo,
                               {{"Tipo de registro", 1, 1, T::Fixo},
                                {"Número da empresa no banco", 2, 14, T::Numero},
                                {"Razão social", 16, 40, T::Texto},
                                {"Data de crédito de juros", 56, 8, T::Data},
                                {"Data contábil", 64, 8, T::Data},
                                {"Tipo de inscrição", 72, 1, T::Numero},
                                {"Inscrição", 73, 14, T::Numero},
                                {"Situação da conta da empresa", 87, 2, T::Numero},
                                {"Zeros", 89, 68, T::Zeros},
                                {"Número sequencial", 155, 6, T::Numero}}};

const TLayoutRegistro kConta{"2", TamanhoLinhaSaldo,
                             {{"Tipo de registro", 1, 1, T::Fixo},
                              {"Número da empresa no banco", 2, 14, T::Numero},
                              {"Número do trabalhador no banco", 16, 11, T::Numero},
                              {"Nome do trabalhador", 27, 40, T::Texto},
                              {"Data de admissão", 67, 8, T::Data},
                              {"Saldo para fins rescisórios", 75, 13, T::Numero},
                              {"Categoria", 88, 2, T::Numero},
                              {"Tipo de inscrição", 90, 1, T::Numero},
                              {"Inscrição", 91, 14, T::Numero},
                              {"PIS", 105, 11, T::Numero},
                              {"Situação do PIS", 116, 2, T::Numero},
                              {"Situação da conta", 118, 2, T::Numero},
                              {"Maior competência", 120, 6, T::Competencia},
                              {"Zeros", 126, 29, T::Zeros},
                              {"Número sequencial", 155, 6, T::Numero}}};

// The total records describe only some of their fields, with no zeros or sequence field, so
// ZerosConferidos returns empty text for them.
const TLayoutRegistro kTotalEmpresa{"8", TamanhoLinhaSaldo,
                                    {{"Tipo de registro", 1, 1, T::Fixo},
                                     {"Quantidade de contas", 16, 7, T::Numero},
                                     {"Total dos saldos", 23, 16, T::Numero}}};

const TLayoutRegistro kTotalArquivo{"9", TamanhoLinhaSaldo,
                                    {{"Tipo de registro", 1, 1, T::Fixo},
                                     {"Quantidade de empresas", 2, 7, T::Numero},
                                     {"Quantidade de contas", 9, 7, T::Numero},
                                     {"Quantidade de totais de empresa", 16, 7, T::Numero},
                                     {"Total dos saldos", 23, 16, T::Numero}}};

} // namespace

// Returns one of the static layouts above, or nullptr for any other character, including the other
// digits.
const TLayoutRegistro* LayoutSaldo(char tipo)
{
    switch (tipo) {
    case '0': return &kCabecalho;
    case '1': return &kEmpresa;
    case '2': return &kConta;
    case '8': return &kTotalEmpresa;
    case '9': return &kTotalArquivo;
    default: return nullptr;
    }
}

bool LerRegSaldo(std::string_view linha, TRegSaldo& reg)
{
    // Cleared first, so a rejected line leaves an empty record instead of the previous line's
    // fields.
    reg = TRegSaldo{};
    if (linha.size() != static_cast<std::size_t>(TamanhoLinhaSaldo))
        return false;
    const TLayoutRegistro* layout = LayoutSaldo(linha[0]);
    if (!layout)
        return false;
    // The type is taken from the digit, e.g. '2' gives 2, which ZerosConferidos turns back into a
    // layout.
    reg.Tipo = linha[0] - '0';
    reg.Campos = CortarLinha(linha, *layout);
    return true;
}

std::string ZerosConferidos(const TRegSaldo& reg)
{
    // Types outside 0 to 9 are not turned back into a character, so they get no layout and an
    // empty result.
    const TLayoutRegistro* layout = reg.Tipo >= 0 && reg.Tipo <= 9 ? LayoutSaldo(static_cast<char>('0' + reg.Tipo)) : nullptr;
    if (!layout)
        return {};
    const TCampoLayout* zeros = nullptr;
    const TCampoLayout* sequencia = nullptr;
    std::size_t indiceZeros = 0;
    for (std::size_t i = 0; i < layout->Campos.size(); ++i) {
        const TCampoLayout& c = layout->Campos[i];
        if (c.Tipo == TipoCampo::Zeros) {
            zeros = &c;
            indiceZeros = i;
        }
        // The sequence field is found by its display name, so the name in the layouts must stay
        // exactly this for the trimming to happen.
        if (std::string_view(c.Nome) == "Número sequencial")
            sequencia = &c;
    }
    // The zeros text is taken from reg.Campos at the layout index of the zeros field; an empty
    // result fails SoZeros in the validators and raises 13.
    if (!zeros || indiceZeros >= reg.Campos.size())
        return {};
    const std::string& campo = reg.Campos[indiceZeros];
    // When the sequence starts at or after the end of the zeros, as in the account layout (126 +
    // 29 = 155), the field is returned whole.
    if (!sequencia || sequencia->Inicio >= zeros->Inicio + zeros->Largura)
        return campo;
    // Otherwise only the part before the sequence is kept: for the employer that is 155 − 89 = 66
    // characters, and the max with 0 keeps a sequence that starts before the zeros from giving a
    // negative length.
    return campo.substr(0, static_cast<std::size_t>(std::max(0, sequencia->Inicio - zeros->Inicio)));
}

} // namespace drav
