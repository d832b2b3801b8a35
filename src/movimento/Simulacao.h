#pragma once
// The simulation of the open collection: the marked links (all, one employer's or one) validated
// and calculated exactly as the closing does, with nothing stored but the closing inconsistencies
// and the unmarking of the links that failed. Written once for the window and the command line:
// the job asks and tells through the messages, each face renders the outcome.
#include "calc/Parcela.h"
#include "core/Datas.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace drav {

class TArvore;
class TDBUtils;
class TMensagens;
class TParticipacao;

// What Simular takes.
enum EscopoSimulacao : int {
    SimularTodos = 0,   // every marked link
    SimularEmpresa = 1, // the marked links of one employer
    SimularVinculo = 2, // one link
};

// The five amounts of a parcel or of a sum of parcels.
struct TValoresSimulados {
    double Deposito = 0, Jam = 0, Multa = 0, Contribuicao = 0, MultaContribuicao = 0;
    double Total() const { return Deposito + Jam + Multa + Contribuicao + MultaContribuicao; }
};

// One computed link.
struct TVinculoSimulado {
    int TipoInscricao = 0;
    int64_t Inscricao = 0;
    int64_t Pis = 0;
    TDateTime Admissao = NullDate;
    int Categoria = 0;
    TDateTime Movimentacao = NullDate;
    double Remuneracao406 = 0; // month before the rescission
    double Remuneracao407 = 0; // month of the rescission
    double Remuneracao408 = 0; // indemnified notice pay
    double Saldo400 = 0;       // balance for rescission purposes as informed
    double ValorTotal = 0;     // what the link's guide collects
    std::string NomeTrabalhador;
    // month before, month of the rescission, notice pay, fine
    std::array<TParcela, 4> Parcelas{};
};

// One employer: its marked links' total, due on the collection's payment date.
struct TEmpresaSimulada {
    int TipoInscricao = 0;
    int64_t Inscricao = 0;
    std::string RazaoSocial;
    double Total = 0;
    TValoresSimulados Valores;
};

struct TResultadoSimulacao {
    // True when the outcome is to be shown; otherwise the message in Codigo was already shown.
    bool Sucesso = false;
    std::string Codigo;
    std::vector<std::string> Argumentos; // of Codigo's message
    TDateTime DataPagamento = NullDate;
    std::vector<TEmpresaSimulada> Empresas; // in the order of their links
    std::vector<TVinculoSimulado> Vinculos;  // grouped by employer
};

class TSimulacao {
public:
    TSimulacao(TArvore& arvore, TParticipacao& participacao, TMensagens& mensagens);

    // The scope's link key parts are read as the scope needs them: the employer's type and
    // inscription for SimularEmpresa, the whole key for SimularVinculo. True when the outcome is
    // to be shown.
    bool Simular(int escopo, int tipoInscricao = 0, TDateTime admissao = NullDate, int categoria = 0,
                 int64_t pis = 0, int64_t inscricao = 0);
    const TResultadoSimulacao& Resultado() const { return resultado_; }

private:
    bool Falhar(const std::string& codigo, int tipo);

    TArvore& arvore_;
    TParticipacao& participacao_;
    TMensagens& mensagens_;
    TResultadoSimulacao resultado_;
};

// The collection details of one link, calculated afresh for the payment date.
struct TDetalheVinculo {
    bool Calculado = false;
    int CodigoErro = 0;                  // the calculation's, when not Calculado
    std::vector<std::string> Argumentos; // of the error's message
    std::string RazaoSocial;
    std::string NomeTrabalhador;
    std::string CodigoMovimentacao;
    TDateTime Movimentacao = NullDate;
    std::string AvisoPrevio; // "2 - Indenizado"
    double Remuneracao406 = 0, Remuneracao407 = 0, Remuneracao408 = 0;
    double SaldoMulta = 0;
    double ValorTotal = 0;
    std::array<TParcela, 4> Parcelas{};
    // Deposit and JAM of the four parcels: what goes into the worker's account.
    double TotalTrabalhador() const;
};
TDetalheVinculo DetalharVinculo(TDBUtils& sessao, TDateTime pagamento, int tipoInscricao, int64_t inscricao,
                                int64_t pis, int categoria, TDateTime admissao);

// The message code of a failed detail calculation ("000372").
std::string CodigoErroDetalhe(int codigoErro);

} // namespace drav
