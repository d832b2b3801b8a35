#pragma once
// The records of the bank's identification-key occurrence file: 500 bytes each, the type in
// positions 1-2 ("00" responsible, "10" employer, "40" worker) and a five-digit sequence number in
// positions 496-500, which is also the line under which the record is stored. The enums name
// each record's fields by their index in the layout table.
#include "files/Layout.h"

#include <string>
#include <string_view>
#include <vector>

namespace drav {

inline constexpr int TamanhoLinhaOcorrencia = 500;

namespace CamposResponsavelOcorrencia {
enum : int {
    TipoRegistro, TipoInscricao, Inscricao, RazaoSocial, IdentificacaoArquivo, CodigoAplicativo, NaoUsado,
    EstadoHomologacao, CodigoMensagem, Mensagem1, Mensagem2, Sequencia
};
}
namespace CamposEmpresaOcorrencia {
enum : int {
    TipoRegistro, NaoUsado1, TipoInscricao, Inscricao, RazaoSocial, Estabelecimento, IdentificadorGuia, NaoUsado2,
    CodigoMensagem, Mensagem1, Mensagem2, Sequencia
};
}
namespace CamposTrabalhadorOcorrencia {
enum : int {
    TipoRegistro, NaoUsado1, TipoInscricao, Inscricao, Pis, DataAdmissao, Categoria, Nome, NumeroEmpregado,
    CodigoMovimentacao, DataMovimentacao, CodigoSaque, NaoUsado2, IndicadorPensao, ChaveIdentificacao,
    DataValidadeGuia, NaoUsado3, BaseDados, CodigoMensagem, Mensagem1, Mensagem2, Sequencia
};
}

// The layout of a record type (0, 10 or 40); null for any other.
const TLayoutRegistro* LayoutOcorrencia(int tipo);

// A parsed line: the record type as a number and the fields of its layout as UTF-8 texts.
struct TRegOcorrencia {
    int Tipo = -1;
    std::vector<std::string> Campos;
    const std::string& operator[](int indice) const { return Campos[static_cast<std::size_t>(indice)]; }
};

// The record type of positions 1-2: -1 when they are not two digits.
int TipoRegistroOcorrencia(std::string_view linha);
// The length of the line without the blanks at its end: a record ends in its sequence number, so
// blanks after it are no part of it, and a record whose own end is blank is too short.
std::size_t TamanhoSemBrancosFinais(std::string_view linha);
// False, leaving `reg` empty, when the line is not 500 bytes before its trailing blanks or its type
// has no layout.
bool LerRegOcorrencia(std::string_view linha, TRegOcorrencia& reg);

} // namespace drav
