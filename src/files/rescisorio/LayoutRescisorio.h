#pragma once
// The records of the rescission file as plain data in, Windows-1252 bytes out. Every builder
// returns the line as it came out; a line that is not exactly 500 bytes (a value wider than its
// field, a negative amount, a character without a Windows-1252 form) is the caller's to refuse.
#include "core/Datas.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace drav {

inline constexpr std::size_t kTamanhoLinhaRescisorio = 500;
// Positions 1 to 494 of a record: everything but the sequence number.
inline constexpr std::size_t kCorpoLinhaRescisorio = 494;
// Complements per 44/45/46 line.
inline constexpr int kComplementosPorLinha = 21;

namespace formato {
// N: digits zero-filled on the left; a value wider than the field is kept whole.
std::string N(int64_t valor, int largura);
// N from a text read the Brazilian way: dots removed, comma as decimal separator, 0 when it is not
// a number.
std::string NTexto(const std::string& texto, int largura);
// A: ASCII letters upper-cased, left-aligned, blank-filled, cut. A character with no Windows-1252
// form yields a field one byte too long, so the line is refused rather than shifted.
std::string A(const std::string& textoUtf8, int largura);
// D: ddmmyyyy, zeros for no date (not later than zero).
std::string D(TDateTime data);
// F: ddmmyyyy without the empty-date rule (day 0 is 30/12/1899); NullDate still gives zeros.
std::string F(TDateTime data);
// V: centavos rounded, zero-filled; a negative amount yields a field one byte too long.
std::string V(double valor, int largura);
// X: the value as it is, neither filled nor cut: a value of another width makes the line refused.
std::string X(const std::string& texto, int largura);
} // namespace formato

struct TCabecalhoRescisorio {
    int TipoInscricao = 0;
    int64_t Inscricao = 0;
    std::string Nome, Contato, Logradouro, Bairro;
    int64_t Cep = 0;
    std::string Localidade, Uf;
    int64_t Ddd = 0, Telefone = 0;
    std::string Email;
    std::string Versao;                    // CO_VERSAO_SISTEMA as stored
    TDateTime Recolhimento = NullDate;     // payment date of the collection
    TDateTime Gravacao = NullDate;         // workstation clock
};

struct TEmpresaRescisorio {
    int TipoInscricao = 0;
    int64_t Inscricao = 0;
    std::string RazaoSocial, Logradouro, Bairro;
    int64_t Cep = 0;
    std::string Localidade, Uf;
    int64_t Ddd = 0, Telefone = 0;
    std::string Simples; // NU_SIMPLES as text, empty when none
    int64_t Fpas = 0, Cnae = 0;
};

// The 51 characters of positions 3-53 shared by records 40 to 46.
struct TChaveRescisorio {
    int TipoInscricao = 0;
    int64_t Inscricao = 0;
    int TipoTomador = 0;
    int64_t InscricaoTomador = 0;
    int64_t Pis = 0;
    TDateTime Admissao = NullDate;
    int Categoria = 0;
};

// Twenty amounts: four parcels (month before, rescission month, notice pay, fine) of five kinds
// (deposit, JAM, fine, contribution, fine on the contribution).
using ValoresParcelas = std::array<double, 20>;
enum TipoValor : int { ValorDeposito = 0, ValorJam = 1, ValorMulta = 2, ValorContribuicao = 3, ValorMultaContribuicao = 4 };

struct TVinculoRescisorio {
    TChaveRescisorio Chave;
    std::string Nome;
    bool AlteracaoNome = false;
    int64_t Ctps = 0, SerieCtps = 0;
    TDateTime Opcao = NullDate, Nascimento = NullDate, Movimentacao = NullDate;
    std::string CodigoMovimentacao;
    TDateTime Dissidio = NullDate;
    std::string AvisoPrevio, Cbo, Sexo;
    int64_t GrauInstrucao = 0, HorasSemanais = 0;
    std::string Saque;
    TDateTime InicioAviso = NullDate;
    std::string ReposicaoVagas;
    double ValorDissidio = 0;
    std::string TipoPensao; // "N", "P", "V"
    double ValorPensao = 0;
    int64_t Cpf = 0;
    std::array<TDateTime, 4> Vencimentos{NullDate, NullDate, NullDate, NullDate};
    std::array<double, 3> Remuneracoes{}; // month before, rescission month, notice pay
    double SaldoMulta = 0;
};

struct TComplementoRescisorio {
    int Ano = 0, Mes = 0;
    double Deposito = 0;
};

// Counters and sums of one employer (record 80) or of the file (record 90).
struct TTotaisRescisorio {
    int Registros40 = 0, Registros42 = 0, Registros44 = 0, Registros45 = 0, Registros46 = 0;
    double Remuneracao = 0, Deposito = 0, Jam = 0, Multa = 0, Contribuicao = 0, MultaContribuicao = 0, Saldo = 0;
    void Somar(const TTotaisRescisorio& o);
    // Deposits, JAM, fines, contributions and fines on contributions: what the guide collects.
    double TotalGuia() const { return Deposito + Jam + Multa + Contribuicao + MultaContribuicao; }
};

std::string Sequencia(int numero);

// Positions 1-340 of the header: what the file identifier's checksum is taken over.
std::string InicioCabecalho(const TCabecalhoRescisorio& c);
// The whole header from its first 340 positions and the identifier.
std::string LinhaCabecalho(const std::string& inicio, const std::string& identificador, int sequencia);
std::string LinhaEmpresa(const TEmpresaRescisorio& e, int sequencia);
std::string LinhaVinculo(const TVinculoRescisorio& v, int sequencia);
std::string LinhaValores(const TChaveRescisorio& chave, const ValoresParcelas& valores, int sequencia);
// The lines of one complement kind ("44", "45" or "46"): none for no complement; a new line only
// when another complement follows a full one. Sequence numbers from `primeiraSequencia` on.
std::vector<std::string> LinhasComplementos(const std::string& tipo, const TChaveRescisorio& chave,
                                            const std::vector<TComplementoRescisorio>& complementos,
                                            int primeiraSequencia);
std::string LinhaTotalEmpresa(int tipoInscricao, int64_t inscricao, const TTotaisRescisorio& t, int sequencia);
std::string LinhaTotalArquivo(const TTotaisRescisorio& t, int sequencia);

// Puts the employer's bar code (positions 217-260) and block check digits (285-288) into its
// 10 line; false, with the line untouched, when the code is not 44 digits or the line would not
// stay 500 bytes.
bool GravarCodigoNaLinhaEmpresa(std::string& linha, const std::string& codigoBarras44, const std::string& digitosBlocos);

// The system version as the header writes it: trimmed, dots removed, zero-filled to 5, cut to 5.
std::string VersaoCabecalho(const std::string& versao);

} // namespace drav
