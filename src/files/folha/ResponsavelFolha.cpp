/*
 * Reads the first 360-byte record of a payroll file and, if it is a header (type 0) whose CNPJ or
 * CEI key is valid and differs from the registered responsible, builds a confirmation question
 * that names both. Every other case returns empty text.
 */
#include "files/folha/ResponsavelFolha.h"

#include "core/Conversao.h"
#include "core/Formatacao.h"
#include "files/folha/LayoutFolha.h"
#include "model/Responsavel.h"

#include <fstream>

namespace drav {

namespace {

std::string Identificar(const std::string& nome, const ChaveEstabelecimento& chave)
{
    // Type 1 is padded to 14 digits and formatted as a CNPJ; any other type is padded to 12 and
    // shown as a CEI. For example, type 2 with number 123 gives "CEI 000000000123".
    const std::string numero = CompletarZeros(std::to_string(chave.Numero), chave.Tipo == 1 ? 14 : 12);
    return Aparar(nome) + " (" + (chave.Tipo == 1 ? "CNPJ " + FormatarCNPJ(numero) : "CEI " + numero) + ")";
}

} // namespace

std::string AvisoTrocaResponsavel(TDBUtils& sessao, const std::string& arquivo)
{
    std::ifstream f(arquivo, std::ios::binary);
    std::string linha(TamanhoLinhaFolha, '\0');
    // A file that is missing or shorter than one record fails this read.
    if (!f.read(linha.data(), TamanhoLinhaFolha))
        return {};
    TRegFolha cab;
    if (!LerRegFolha(linha, cab) || cab.Tipo != 0)
        return {};
    const ChaveEstabelecimento folha{StrToInteiro(cab[CamposHeader::TipoInscricao]),
                                     StrToInteiro64(cab[CamposHeader::Inscricao])};
    TResponsavel atual(sessao);
    atual.ConsultarResponsavel();
    // No warning is given for an unknown inscription type or a number that is zero or negative.
    if (atual.Vazio() || (folha.Tipo != 1 && folha.Tipo != 2) || folha.Numero <= 0 || folha == atual.Chave())
        return {};
    return "O arquivo de folha indica como responsável " + Identificar(cab[CamposHeader::RazaoSocial], folha) +
           ", diferente do responsável cadastrado " + Identificar(atual.RazaoSocial, atual.Chave()) +
           ".\n\nAo importar, o responsável passa a ser o da folha. Deseja continuar?";
}

} // namespace drav
