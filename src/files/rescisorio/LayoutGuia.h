#pragma once
// The records of the rescission file and of the guide files the bank returns in the same format:
// 500 bytes each, the type in positions 1-2 and the line's sequence number in 495-500. The enums
// name each record's fields by their index in the layout table.
#include "files/Layout.h"

#include <string>
#include <string_view>
#include <vector>

namespace drav {

inline constexpr int TamanhoLinhaGuia = 500;

namespace CamposGuiaHeader {
enum : int {
    TipoRegistro, Brancos1, TipoRemessa, CodigoServico, Fgts, TipoInscricao, Inscricao, RazaoSocial, NomeContato,
    Logradouro, Bairro, Cep, Localidade, Uf, Telefone, Email, Versao, Literal0T, DataRecolhimento, LiteralZolt,
    DataHoraGravacao, Zeros, Identificador, LiteralIcp, Brancos2, Sequencia
};
}
namespace CamposGuiaEmpresa {
enum : int {
    TipoRegistro, TipoInscricao, Inscricao, Zeros, RazaoSocial, Logradouro, Bairro, Cep, Localidade, Uf, Telefone,
    Simples, Fpas, Cnae, CodigoBarras, Banco, Agencia, DataPagamento, DataProcessamento, DigitosBlocos, Brancos,
    Sequencia
};
}
namespace CamposGuiaTrabalhador {
enum : int {
    TipoRegistro, TipoInscricao, Inscricao, TipoInscricaoTomador, InscricaoTomador, Pis, DataAdmissao, Categoria,
    Nome, AlteracaoNome, NumeroCtps, SerieCtps, DataOpcao, DataNascimento, DataMovimentacao, CodigoMovimentacao,
    DataDissidio, AvisoPrevio, Cbo, Sexo, GrauInstrucao, HorasSemanais, CodigoSaque, DataAviso, ReposicaoVagas,
    ValorDissidio, TipoPensao, PercentualPensao, ValorPensao, Cpf, Banco, Agencia, Conta, DataDevidaAnterior,
    RemuneracaoAnterior, DataDevidaRescisao, RemuneracaoRescisao, DataDevidaAviso, ValorAvisoPrevio,
    DataDevidaMulta, SaldoRescisorio, Brancos, Sequencia
};
}
// The first eight fields of 42, 44, 45 and 46: the link key, as in record 40.
namespace CamposGuiaChave {
enum : int { TipoRegistro, TipoInscricao, Inscricao, TipoInscricaoTomador, InscricaoTomador, Pis, DataAdmissao,
             Categoria, Primeiro };
}
namespace CamposGuiaValores {
// Twenty 13-digit amounts from Primeiro on: four parcels (month before, rescission month, notice
// pay, rescission fine) of five kinds (deposit, JAM, fine, contribution, fine on contribution).
enum : int { Primeiro = CamposGuiaChave::Primeiro, Brancos = Primeiro + 20, Sequencia };
inline constexpr int Quantidade = 20;
} // namespace CamposGuiaValores
namespace CamposGuiaComplemento {
// 21 occurrences of year (4), month (2), deposit (15) from Primeiro on.
enum : int { Primeiro = CamposGuiaChave::Primeiro, Sequencia = Primeiro + 63 };
inline constexpr int Ocorrencias = 21;
inline constexpr int Ano(int k) { return Primeiro + 3 * k; }
inline constexpr int Mes(int k) { return Primeiro + 3 * k + 1; }
inline constexpr int Valor(int k) { return Primeiro + 3 * k + 2; }
} // namespace CamposGuiaComplemento
namespace CamposGuiaTotalEmpresa {
enum : int {
    TipoRegistro, TipoInscricao, Inscricao, Noves, Deposito, Jam, Multa, Contribuicao, MultaContribuicao,
    Remuneracao, SaldoRescisorio, Quantidade40, Quantidade42, Quantidade44, Quantidade45, Quantidade46,
    Quantidade50, Quantidade51, Brancos1, Brancos2, Sequencia
};
}
namespace CamposGuiaTrailer {
enum : int {
    TipoRegistro, Noves, Remuneracao, Deposito, Jam, Multa, Contribuicao, MultaContribuicao, Quantidade40,
    Quantidade42, Quantidade44, Quantidade45, Quantidade46, Quantidade50, Quantidade51, Brancos1, Brancos2,
    Sequencia
};
}

// The layout of a record type ("00", "10", "40", "42", "44", "45", "46", "80", "90"); null for any
// other.
const TLayoutRegistro* LayoutGuia(std::string_view tipo);
const std::vector<const TLayoutRegistro*>& LayoutsGuia();

// A parsed line: the record type as a number (-1 when positions 1-2 are not two digits) and the
// fields of its layout as UTF-8 texts; no fields for a type without a layout.
struct TRegGuia {
    int Tipo = -1;
    std::vector<std::string> Campos;
    const std::string& operator[](int indice) const { return Campos[static_cast<std::size_t>(indice)]; }
    bool Lido() const { return !Campos.empty(); }
};

// The record type of a line as a number; -1 when positions 1-2 are not two digits.
int TipoRegistroGuia(std::string_view linha);

// Cuts a line of exactly TamanhoLinhaGuia bytes. False, leaving `reg` empty, for any other length;
// a line of an unknown type gives its type with no fields (and true).
bool LerRegGuia(std::string_view linha, TRegGuia& reg);

} // namespace drav
