/*
 * Describes each 500-byte record of the guide format as a table of fields, each given by name,
 * 1-based start, length and kind, and reads lines against those tables. LerRegGuia checks the
 * length and takes the type from the first two digits. It then finds the layout through
 * LayoutGuia, which scans the list from LayoutsGuia, and cuts the line with CortarLinha. The
 * tables for 42, 44, 45 and 46 are built by functions from the same eight-field key that record 40
 * starts with. Each table's field order is the index order of the matching enum in the header, so
 * inserting or moving a field shifts every index after it.
 */
#include "files/rescisorio/LayoutGuia.h"

namespace drav {

namespace {

using T = TipoCampo;
constexpr int N = TamanhoLinhaGuia;

// Each start is the previous start plus its length (1+2 = 3, 3+51 = 54, and so on) up to Sequência
// at 495 with 6 bytes, ending at 500. InicioCabecalho fills Telefone's 12 bytes with a 4-digit DDD
// and an 8-digit number, and the identifier takes 341-370, right after the eight zeros.
const TLayoutRegistro kHeader{"00", N,
                              {{"Tipo de registro", 1, 2, T::Fixo},
                               {"Brancos", 3, 51, T::Brancos},
                               {"Tipo de remessa", 54, 1, T::Numero},
                               {"Código de serviço", 55, 2, T::Numero},
                               {"FGTS", 57, 4, T::Fixo},
                               {"Tipo de inscrição", 61, 1, T::Numero},
                               {"Inscrição", 62, 14, T::Numero},
                               {"Razão social", 76, 30, T::Texto},
                               {"Contato", 106, 20, T::Texto},
                               {"Logradouro", 126, 50, T::Texto},
                               {"Bairro", 176, 20, T::Texto},
                               {"CEP", 196, 8, T::Numero},
                               {"Localidade", 204, 20, T::Texto},
                               {"UF", 224, 2, T::Texto},
                               {"Telefone", 226, 12, T::Numero},
                               {"E-mail", 238, 60, T::Texto},
                               {"Versão", 298, 5, T::Numero},
                               {"0T", 303, 2, T::Fixo},
                               {"Data de recolhimento", 305, 8, T::Data},
                               {"ZOLT01", 313, 6, T::Fixo},
                               {"Data e hora da gravação", 319, 14, T::Numero},
                               {"Zeros", 333, 8, T::Zeros},
                               {"Identificador do arquivo", 341, 30, T::Numero},
                               {"ICP", 371, 3, T::Fixo},
                               {"Brancos", 374, 121, T::Brancos},
                               {"Sequência", 495, 6, T::Numero}}};

// The bar code at 217-260 and the block digits at 285-288 are the spots that
// GravarCodigoNaLinhaEmpresa fills, at 0-based offsets 216 and 284.
const TLayoutRegistro kEmpresa{"10", N,
                               {{"Tipo de registro", 1, 2, T::Fixo},
                                {"Tipo de inscrição", 3, 1, T::Numero},
                                {"Inscrição", 4, 14, T::Numero},
                                {"Zeros", 18, 36, T::Zeros},
                                {"Razão social", 54, 40, T::Texto},
                                {"Logradouro", 94, 50, T::Texto},
                                {"Bairro", 144, 20, T::Texto},
                                {"CEP", 164, 8, T::Numero},
                                {"Localidade", 172, 20, T::Texto},
                                {"UF", 192, 2, T::Texto},
                                {"Telefone", 194, 12, T::Numero},
                                {"Simples", 206, 1, T::Numero},
                                {"FPAS", 207, 3, T::Numero},
                                {"CNAE", 210, 7, T::Numero},
                                {"Código de barras", 217, 44, T::Numero},
                                {"Banco", 261, 3, T::Numero},
                                {"Agência", 264, 5, T::Numero},
                                {"Data de pagamento", 269, 8, T::Data},
                                {"Data de processamento", 277, 8, T::Data},
                                {"Dígitos dos blocos", 285, 4, T::Numero},
                                {"Brancos", 289, 206, T::Brancos},
                                {"Sequência", 495, 6, T::Numero}}};

// The first eight fields, up to Categoria at 52-53, are the key that records 42 to 46 repeat. The
// pension percentage and value take 211-230, and LinhaVinculo zeroes one or both of them according
// to Tipo de pensão.
const TLayoutRegistro kTrabalhador{"40", N,
                                   {{"Tipo de registro", 1, 2, T::Fixo},
                                    {"Tipo de inscrição", 3, 1, T::Numero},
                                    {"Inscrição", 4, 14, T::Numero},
                                    {"Tipo de inscrição do tomador", 18, 1, T::Numero},
                                    {"Inscrição do tomador", 19, 14, T::Numero},
                                    {"PIS", 33, 11, T::Numero},
                                    {"Data de admissão", 44, 8, T::Data},
                                    {"Categoria", 52, 2, T::Numero},
                                    {"Nome", 54, 70, T::Texto},
                                    {"Alteração de nome", 124, 1, T::Texto},
                                    {"Número da CTPS", 125, 7, T::Numero},
                                    {"Série da CTPS", 132, 5, T::Numero},
                                    {"Data de opção", 137, 8, T::Data},
                                    {"Data de nascimento", 145, 8, T::Data},
                                    {"Data de movimentação", 153, 8, T::Data},
                                    {"Código de movimentação", 161, 2, T::Texto},
                                    {"Data do dissídio", 163, 8, T::Data},
                                    {"Aviso prévio", 171, 1, T::Numero},
                                    {"CBO", 172, 6, T::Texto},
                                    {"Sexo", 178, 1, T::Numero},
                                    {"Grau de instrução", 179, 2, T::Numero},
                                    {"Horas semanais", 181, 2, T::Numero},
                                    {"Código de saque", 183, 3, T::Texto},
                                    {"Data do aviso", 186, 8, T::Data},
                                    {"Reposição de vagas", 194, 1, T::Texto},
                                    {"Valor do dissídio", 195, 15, T::Valor},
                                    {"Tipo de pensão", 210, 1, T::Texto},
                                    {"Percentual da pensão", 211, 5, T::Percentual},
                                    {"Valor da pensão", 216, 15, T::Valor},
                                    {"CPF", 231, 11, T::Numero},
                                    {"Banco", 242, 3, T::Numero},
                                    {"Agência", 245, 4, T::Numero},
                                    {"Conta", 249, 13, T::Numero},
                                    {"Data devida do mês anterior", 262, 8, T::Data},
                                    {"Remuneração do mês anterior", 270, 15, T::Valor},
                                    {"Data devida do mês da rescisão", 285, 8, T::Data},
                                    {"Remuneração do mês da rescisão", 293, 15, T::Valor},
                                    {"Data devida do aviso prévio", 308, 8, T::Data},
                                    {"Aviso prévio indenizado", 316, 15, T::Valor},
                                    {"Data devida da multa rescisória", 331, 8, T::Data},
                                    {"Saldo para fins rescisórios", 339, 15, T::Valor},
                                    {"Brancos", 354, 141, T::Brancos},
                                    {"Sequência", 495, 6, T::Numero}}};

// Returns a new vector on each call, so each layout gets its own copy of the key, which covers
// positions 1 to 53.
std::vector<TCampoLayout> Chave()
{
    return {{"Tipo de registro", 1, 2, T::Fixo},
            {"Tipo de inscrição", 3, 1, T::Numero},
            {"Inscrição", 4, 14, T::Numero},
            {"Tipo de inscrição do tomador", 18, 1, T::Numero},
            {"Inscrição do tomador", 19, 14, T::Numero},
            {"PIS", 33, 11, T::Numero},
            {"Data de admissão", 44, 8, T::Data},
            {"Categoria", 52, 2, T::Numero}};
}

TLayoutRegistro Valores()
{
    // Twenty 13-byte amounts start at 54: k = 19 starts at 54 + 247 = 301 and ends at 313, so the
    // blanks fill 314-494.
    TLayoutRegistro l{"42", N, Chave()};
    // Pushed in order, so amount k sits at index CamposGuiaValores::Primeiro + k, that is 8 + k.
    for (int k = 0; k < CamposGuiaValores::Quantidade; ++k)
        l.Campos.push_back({"Valor", 54 + 13 * k, 13, T::Numero});
    l.Campos.push_back({"Brancos", 314, 181, T::Brancos});
    l.Campos.push_back({"Sequência", 495, 6, T::Numero});
    return l;
}

TLayoutRegistro Complemento(const char* tipo)
{
    TLayoutRegistro l{tipo, N, Chave()};
    // Each occurrence takes 21 bytes: k = 20 starts at 474, with the year at 474-477, the month at
    // 478-479 and the value at 480-494, which leaves no room for blanks before the sequence.
    for (int k = 0; k < CamposGuiaComplemento::Ocorrencias; ++k) {
        // Pushed as year, month and value so that Ano(k), Mes(k) and Valor(k) in the header, 8 +
        // 3k onward, point at them; the sequence then lands at 8 + 63 = 71,
        // CamposGuiaComplemento::Sequencia.
        l.Campos.push_back({"Ano da competência", 54 + 21 * k, 4, T::Numero});
        l.Campos.push_back({"Mês da competência", 58 + 21 * k, 2, T::Numero});
        l.Campos.push_back({"Valor da competência", 60 + 21 * k, 15, T::Valor});
    }
    l.Campos.push_back({"Sequência", 495, 6, T::Numero});
    return l;
}

// Built by calls during this file's static initialization, in the order they are declared.
const TLayoutRegistro kValores = Valores();
const TLayoutRegistro kComplemento1 = Complemento("44");
const TLayoutRegistro kComplemento2 = Complemento("45");
const TLayoutRegistro kComplemento3 = Complemento("46");

// 2 + 1 + 14 + 36 nines reach 53, the seven 15-byte amounts end at 158, and the seven 6-byte
// counts end at 200. The two blank fields (146 + 148 = 294) reach 494, and the sequence ends the
// line at 500.
const TLayoutRegistro kTotalEmpresa{"80", N,
                                    {{"Tipo de registro", 1, 2, T::Fixo},
                                     {"Tipo de inscrição", 3, 1, T::Numero},
                                     {"Inscrição", 4, 14, T::Numero},
                                     {"Noves", 18, 36, T::Fixo},
                                     {"Depósito", 54, 15, T::Valor},
                                     {"JAM", 69, 15, T::Valor},
                                     {"Multa", 84, 15, T::Valor},
                                     {"Contribuição social", 99, 15, T::Valor},
                                     {"Multa da contribuição social", 114, 15, T::Valor},
                                     {"Remuneração", 129, 15, T::Valor},
                                     {"Saldo para fins rescisórios", 144, 15, T::Valor},
                                     {"Registros 40", 159, 6, T::Numero},
                                     {"Registros 42", 165, 6, T::Numero},
                                     {"Registros 44", 171, 6, T::Numero},
                                     {"Registros 45", 177, 6, T::Numero},
                                     {"Registros 46", 183, 6, T::Numero},
                                     {"Registros 50", 189, 6, T::Numero},
                                     {"Registros 51", 195, 6, T::Numero},
                                     {"Brancos", 201, 146, T::Brancos},
                                     {"Brancos", 347, 148, T::Brancos},
                                     {"Sequência", 495, 6, T::Numero}}};

// 2 + 51 nines reach 53. Remuneration (17) and deposit (16) end at 86, the four 15-byte amounts at
// 146 and the seven counts at 188, and the blanks (152 + 154 = 306) reach 494.
const TLayoutRegistro kTrailer{"90", N,
                               {{"Tipo de registro", 1, 2, T::Fixo},
                                {"Noves", 3, 51, T::Fixo},
                                {"Total de remuneração", 54, 17, T::Numero},
                                {"Total de depósito", 71, 16, T::Numero},
                                {"Total de JAM", 87, 15, T::Valor},
                                {"Total de multa", 102, 15, T::Valor},
                                {"Total de contribuição social", 117, 15, T::Valor},
                                {"Total de multa da contribuição social", 132, 15, T::Valor},
                                {"Registros 40", 147, 6, T::Numero},
                                {"Registros 42", 153, 6, T::Numero},
                                {"Registros 44", 159, 6, T::Numero},
                                {"Registros 45", 165, 6, T::Numero},
                                {"Registros 46", 171, 6, T::Numero},
                                {"Registros 50", 177, 6, T::Numero},
                                {"Registros 51", 183, 6, T::Numero},
                                {"Brancos", 189, 152, T::Brancos},
                                {"Brancos", 341, 154, T::Brancos},
                                {"Sequência", 495, 6, T::Numero}}};

} // namespace

const std::vector<const TLayoutRegistro*>& LayoutsGuia()
{
    // Built once, on the first call, as a function-local static and returned by reference; the
    // pointers refer to this file's tables, which live for the whole program.
    static const std::vector<const TLayoutRegistro*> todos{&kHeader,       &kEmpresa,      &kTrabalhador,
                                                           &kValores,      &kComplemento1, &kComplemento2,
                                                           &kComplemento3, &kTotalEmpresa, &kTrailer};
    return todos;
}

const TLayoutRegistro* LayoutGuia(std::string_view tipo)
{
    // A linear search over the nine tables; their types all differ, so the first match is the only
    // one.
    for (const TLayoutRegistro* l : LayoutsGuia())
        if (tipo == l->Tipo)
            return l;
    return nullptr;
}

int TipoRegistroGuia(std::string_view linha)
{
    // "42..." gives 42, while "4A..." or a one-byte line gives -1; no layout lookup happens here.
    if (linha.size() < 2 || linha[0] < '0' || linha[0] > '9' || linha[1] < '0' || linha[1] > '9')
        return -1;
    return (linha[0] - '0') * 10 + (linha[1] - '0');
}

bool LerRegGuia(std::string_view linha, TRegGuia& reg)
{
    // Reset first, so a refused line keeps no type or fields from an earlier call.
    reg = TRegGuia{};
    // The length is counted in bytes, as the file holds them, not in decoded characters.
    if (linha.size() != static_cast<std::size_t>(TamanhoLinhaGuia))
        return false;
    reg.Tipo = TipoRegistroGuia(linha);
    // substr is in range because the line already has 500 bytes. A type with no layout leaves
    // Campos empty, so Lido() reports false even though this function returns true.
    if (const TLayoutRegistro* layout = LayoutGuia(linha.substr(0, 2)))
        reg.Campos = CortarLinha(linha, *layout);
    return true;
}

} // namespace drav
