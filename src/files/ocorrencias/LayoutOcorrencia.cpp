/*
 * Holds the three fixed-width layouts of the identification-key occurrence file and turns one text
 * line into a parsed record. LerRegOcorrencia reads the type from the first two characters with
 * TipoRegistroOcorrencia, picks that type's table with LayoutOcorrencia, checks the length with
 * TamanhoSemBrancosFinais, and only then cuts the fields with CortarLinha. The tables are
 * file-local constants, so the pointers LayoutOcorrencia returns stay valid for the whole run.
 */
#include "files/ocorrencias/LayoutOcorrencia.h"

namespace drav {

namespace {

using T = TipoCampo;

// Dates of this file are written year first.
const TLayoutRegistro kResponsavel{"00", TamanhoLinhaOcorrencia,
                                   {{"Tipo de registro", 1, 2, T::Fixo},
                                    {"Tipo de inscrição", 3, 1, T::Numero},
                                    {"Inscrição", 4, 14, T::Numero},
                                    {"Razão social", 18, 30, T::Texto},
                                    {"Identificação do arquivo", 48, 20, T::Texto},
                                    {"Código do aplicativo", 68, 1, T::Numero},
                                    {"Não utilizado", 69, 81, T::Texto},
                                    {"Estado da homologação", 150, 1, T::Texto},
                                    {"Código da mensagem", 151, 4, T::Numero},
                                    {"Mensagem (1ª parte)", 155, 250, T::Texto},
                                    {"Mensagem (2ª parte)", 405, 91, T::Texto},
                                    {"Número sequencial", 496, 5, T::Numero}}};

// Each entry is a 1-based start and a length, and the fields run on without gaps: 1+2=3, 3+15=18
// and so on up to 496+5=501. The row order must match CamposEmpresaOcorrencia, because fields are
// reached by index.
const TLayoutRegistro kEmpresa{"10", TamanhoLinhaOcorrencia,
                               {{"Tipo de registro", 1, 2, T::Fixo},
                                {"Não utilizado", 3, 15, T::Texto},
                                {"Tipo de inscrição", 18, 1, T::Numero},
                                {"Inscrição", 19, 14, T::Numero},
                                {"Razão social", 33, 40, T::Texto},
                                {"Código do estabelecimento", 73, 14, T::Numero},
                                {"Identificador da guia", 87, 17, T::Numero},
                                {"Não utilizado", 104, 47, T::Texto},
                                {"Código da mensagem", 151, 4, T::Numero},
                                {"Mensagem (1ª parte)", 155, 250, T::Texto},
                                {"Mensagem (2ª parte)", 405, 91, T::Texto},
                                {"Número sequencial", 496, 5, T::Numero}}};

// The worker record puts its message code at 153 instead of 151, so its second message part has
// only 89 bytes, which keeps the sequence number at 496 (407+89=496). The rows must stay in
// CamposTrabalhadorOcorrencia order.
const TLayoutRegistro kTrabalhador{"40", TamanhoLinhaOcorrencia,
                                   {{"Tipo de registro", 1, 2, T::Fixo},
                                    {"Não utilizado", 3, 15, T::Texto},
                                    {"Tipo de inscrição", 18, 1, T::Numero},
                                    {"Inscrição", 19, 14, T::Numero},
                                    {"PIS", 33, 11, T::Numero},
                                    {"Data de admissão", 44, 8, T::Data},
                                    {"Categoria", 52, 2, T::Numero},
                                    {"Nome do trabalhador", 54, 40, T::Texto},
                                    {"Código do trabalhador", 94, 11, T::Texto},
                                    {"Código de movimentação", 105, 2, T::Texto},
                                    {"Data de movimentação", 107, 8, T::Data},
                                    {"Código de saque", 115, 2, T::Texto},
                                    {"Não utilizado", 117, 1, T::Texto},
                                    {"Indicador de pensão alimentícia", 118, 1, T::Texto},
                                    {"Chave de identificação", 119, 23, T::Texto},
                                    {"Data de validade da guia", 142, 8, T::Data},
                                    {"Não utilizado", 150, 1, T::Texto},
                                    {"Base da conta", 151, 2, T::Texto},
                                    {"Código da mensagem", 153, 4, T::Numero},
                                    {"Mensagem (1ª parte)", 157, 250, T::Texto},
                                    {"Mensagem (2ª parte)", 407, 89, T::Texto},
                                    {"Número sequencial", 496, 5, T::Numero}}};

} // namespace

// Takes the numeric type that TipoRegistroOcorrencia returns, so the text "00" arrives here as 0.
const TLayoutRegistro* LayoutOcorrencia(int tipo)
{
    switch (tipo) {
    case 0: return &kResponsavel;
    case 10: return &kEmpresa;
    case 40: return &kTrabalhador;
    default: return nullptr;
    }
}

int TipoRegistroOcorrencia(std::string_view linha)
{
    // Both characters must be ASCII digits before any arithmetic. A line that is shorter than two
    // characters, or that starts with "0A", gives -1, and -1 has no layout.
    if (linha.size() < 2 || linha[0] < '0' || linha[0] > '9' || linha[1] < '0' || linha[1] > '9')
        return -1;
    // For example, "40…" gives 4*10+0 = 40.
    return (linha[0] - '0') * 10 + (linha[1] - '0');
}

std::size_t TamanhoSemBrancosFinais(std::string_view linha)
{
    // Only the space counts as a trailing blank. A tab or carriage return at the end still counts
    // toward the length.
    const std::size_t fim = linha.find_last_not_of(' ');
    // An empty or all-blank line measures 0.
    return fim == std::string_view::npos ? 0 : fim + 1;
}

bool LerRegOcorrencia(std::string_view linha, TRegOcorrencia& reg)
{
    // The record is cleared first, so a false return leaves Tipo at -1 and Campos empty.
    reg = TRegOcorrencia{};
    const int tipo = TipoRegistroOcorrencia(linha);
    const TLayoutRegistro* layout = LayoutOcorrencia(tipo);
    // The length before trailing blanks must be exactly 500. A line with 480 meaningful bytes is
    // refused, and so is one with 510. Blanks after byte 500 are accepted.
    if (!layout || TamanhoSemBrancosFinais(linha) != static_cast<std::size_t>(TamanhoLinhaOcorrencia))
        return false;
    // The line is cut to 500 bytes so that blanks beyond the record never reach CortarLinha.
    linha = linha.substr(0, TamanhoLinhaOcorrencia);
    reg.Tipo = tipo;
    reg.Campos = CortarLinha(linha, *layout);
    return true;
}

} // namespace drav
