/*
 * Runs the marked links of a scope through the same revalidation and calculation a closing uses,
 * without storing anything but closing inconsistencies and unmarkings. Simular first collects the
 * link keys, then checks the payment date. For each key it revalidates through TParticipacao,
 * evaluates the link with AvaliarVinculo and folds the result into per-employer sums held in
 * resultado_. Falhar empties resultado_ whenever the outcome is refused, so a caller only reads
 * Resultado() when Simular returned true. DetalharVinculo calculates one link on its own and
 * passes no inconsistency register to TCalculo.
 */
#include "movimento/Simulacao.h"

#include "calc/AvaliacaoVinculo.h"
#include "calc/Calculo.h"
#include "calc/CalculoBanco.h"
#include "calc/DiaUtil.h"
#include "calc/Inconsistencia.h"
#include "calc/Indices.h"
#include "core/DBUtils.h"
#include "core/Formatacao.h"
#include "core/Mensagens.h"
#include "files/Arquivo.h"
#include "files/rescisorio/Rescisorio.h"
#include "model/Responsavel.h"
#include "model/Vinculo.h"
#include "movimento/Arvore.h"
#include "movimento/Participacao.h"

#include <cmath>

namespace drav {

namespace {

// Where the simulation records the links it leaves out: the closing's register.
class TRegistroFechamento : public TArquivo {
public:
    // Only the register number matters here: RegistrarVinculoRecusado writes through it into the
    // closing's inconsistency register. Processar and Gerar just return false.
    explicit TRegistroFechamento(TDBUtils& sessao) : TArquivo(sessao) { NumeroArquivo = InconsistenciaFechamento; }
    bool Processar() override { return false; }
    bool Gerar() override { return false; }
};

// The keys are copied out first, so the listing is complete before any link is revalidated or
// unmarked inside the loop.
struct TChave {
    int tipo = 0;
    int64_t inscricao = 0;
    int64_t pis = 0;
    int categoria = 0;
    TDateTime admissao = NullDate;
};

// Rounds to the nearest centavo, for example 19.99 becomes 1999.
int64_t EmCentavos(double valor) { return std::llround(valor * 100); }

void Somar(TValoresSimulados& v, const TParcela& p)
{
    v.Deposito += p.ValorDeposito;
    v.Jam += p.ValorJAM;
    v.Multa += p.ValorMulta;
    v.Contribuicao += p.ValorContribuicao;
    v.MultaContribuicao += p.ValorMultaContribuicao;
}

// Same order as TVinculoSimulado::Parcelas: month before, month of the rescission, notice pay,
// fine.
std::array<TParcela, 4> Parcelas(const TCalculo& c)
{
    return {c.ParcelaAnterior(), c.ParcelaRescisao(), c.ParcelaAvisoPrevio(), c.ParcelaMulta()};
}

} // namespace

TSimulacao::TSimulacao(TArvore& arvore, TParticipacao& participacao, TMensagens& mensagens)
    : arvore_(arvore), participacao_(participacao), mensagens_(mensagens)
{
}

// Returns false so that every refusal in Simular can be written as `return Falhar(...)`. The int
// tipo is cast to TipoMensagem for the message.
bool TSimulacao::Falhar(const std::string& codigo, int tipo)
{
    // Nothing of a refused simulation is to be shown.
    resultado_ = {};
    resultado_.Codigo = codigo;
    mensagens_.Mensagem(codigo, static_cast<TipoMensagem>(tipo), Botoes::OK);
    return false;
}

bool TSimulacao::Simular(int escopo, int tipoInscricao, TDateTime admissao, int categoria, int64_t pis,
                         int64_t inscricao)
{
    // Cleared on entry so that the result of a previous simulation never survives a new one.
    resultado_ = {};
    TDBUtils& s = arvore_.Sessao();
    TResponsavel responsavel(s);
    responsavel.ConsultarResponsavel();
    // The closing inconsistencies of earlier runs are deleted before revalidation, so the register
    // holds only what this simulation records.
    participacao_.ExcluirInconsistencias(InconsistenciaFechamento);

    // The links, in key order, so that each employer's links come together.
    std::vector<TChave> chaves;
    auto listar = [&](TVinculo& v) {
        for (v.Primeiro(); !v.Eof(); v.Proximo())
            chaves.push_back({v.TipoInscricao, v.Inscricao, v.Pis, v.Categoria, v.DataAdmissao});
    };
    TVinculo vinculos(s);
    vinculos.CarregaRelacionados = false;
    if (escopo == SimularEmpresa) {
        // A positive type searches by type and inscription; otherwise the employer is searched by
        // inscription alone. The node must exist and be in state 1, or FE0108 is shown.
        const int indice = tipoInscricao > 0 ? arvore_.LocalizarEmpresa(tipoInscricao, inscricao)
                                             : arvore_.LocalizarEmpresa(inscricao);
        if (indice < 0 || arvore_.Registro(indice).Estado != 1)
            return Falhar("FE0108", mtInformation);
        const TRecArvore& e = arvore_.Registro(indice);
        if (vinculos.ListarMarcados(false, e.TipoInscricao, NullDate, 0, 0, e.Inscricao))
            listar(vinculos);
    } else if (escopo == SimularVinculo) {
        // One link is looked up in the tree by its whole key and then read from the database by
        // the same key.
        const int indice = arvore_.LocalizarVinculo(tipoInscricao, categoria, NoVinculo, admissao, pis, inscricao);
        if (indice < 0 || arvore_.Registro(indice).Estado != 1)
            return Falhar("FE0108", mtInformation);
        vinculos.TipoInscricao = tipoInscricao;
        vinculos.Inscricao = inscricao;
        vinculos.Pis = pis;
        vinculos.Categoria = categoria;
        vinculos.DataAdmissao = admissao;
        if (vinculos.ConsultarPorChave())
            listar(vinculos);
    } else {
        // The whole tree needs at least one participant before any listing is done.
        if (arvore_.ContarParticipantes() < 1)
            return Falhar("FE0108", mtInformation);
        if (vinculos.ListarMarcados(true, 0, NullDate, 0, 0, 0))
            listar(vinculos);
    }
    // FE0238 means no marked link was found for the scope.
    if (chaves.empty())
        return Falhar("FE0238", mtInformation);
    // Without a payment date nothing can be calculated: said once, not once per link.
    const TDateTime pagamento = arvore_.DataPagamento();
    // NullDate means no payment date is set, and the simulation stops here before any link is
    // revalidated.
    if (pagamento == NullDate)
        return Falhar("FE0062", mtInformation);
    resultado_.DataPagamento = pagamento;

    const TDiaUtil calendario(s);
    const TTabelasIndicesBanco tabelas(s);
    TInconsistencia registroCalculo(s);
    registroCalculo.NumeroArquivo = InconsistenciaFechamento;
    TCalculo calculo(calendario, tabelas, &registroCalculo);
    const TSaldosMinimos minimos(s);
    TRegistroFechamento registro(s);

    bool desmarcou = false;
    int64_t centavosEmpresa = 0;
    for (const TChave& k : chaves) {
        // A link that fails revalidation has already been unmarked by RevalidarMarcado. It is
        // skipped, and desmarcou makes the whole outcome FE0368 even when other links were
        // calculated.
        if (!participacao_.RevalidarMarcado(k.tipo, k.inscricao, k.pis, k.categoria, k.admissao, "SIMULACAO",
                                            &responsavel)) {
            desmarcou = true;
            continue;
        }
        TEntradaCalculo entrada;
        entrada.TipoInscricao = k.tipo;
        entrada.Inscricao = k.inscricao;
        entrada.Pis = k.pis;
        entrada.Categoria = k.categoria;
        entrada.DataAdmissao = k.admissao;
        entrada.DataPagamento = pagamento;
        const TAvaliacaoVinculo avaliacao = AvaliarVinculo(calculo, s, entrada, minimos, false);
        // A calculation failure ends the simulation at once. It shows FE0372 with the
        // calculation's arguments, and the links already summed are discarded.
        if (avaliacao.Falha == FalhaCalculoVinculo) {
            resultado_ = {};
            resultado_.Codigo = "FE0372";
            resultado_.Argumentos = ArgumentosErroCalculo(calculo);
            mensagens_.MensagemParametros("FE0372", mtInformation, Botoes::OK, resultado_.Argumentos, mbOK);
            return false;
        }
        TVinculoSimulado v;
        v.TipoInscricao = k.tipo;
        v.Inscricao = k.inscricao;
        v.Pis = k.pis;
        v.Admissao = k.admissao;
        v.Categoria = k.categoria;
        v.Movimentacao = entrada.DataMovimentacao;
        v.Remuneracao406 = entrada.RemuneracaoAnterior;
        v.Remuneracao407 = entrada.RemuneracaoRescisao;
        v.Remuneracao408 = entrada.ValorAvisoPrevio;
        v.Saldo400 = entrada.SaldoRescisorio;
        v.ValorTotal = avaliacao.Total;
        v.NomeTrabalhador = MaiusculasAscii(Aparar(entrada.NomeEmpregado));
        v.Parcelas = Parcelas(calculo);
        // A link below the minimum balance is recorded and unmarked, but it is still added to the
        // sums below. The result is then thrown away by the FE0368 refusal after the loop.
        if (avaliacao.Falha == FalhaSaldoMinimoVinculo) {
            RegistrarVinculoRecusado(registro, responsavel, k.tipo, k.inscricao, entrada.RazaoSocial, k.pis,
                                     k.categoria, k.admissao, v.NomeTrabalhador, FalhaSaldoMinimoVinculo);
            participacao_.DesmarcarChave(k.tipo, k.inscricao, k.pis, k.categoria, k.admissao);
            desmarcou = true;
        }

        std::vector<TEmpresaSimulada>& empresas = resultado_.Empresas;
        // A new employer starts whenever the type or inscription differs from the last one. This
        // relies on the keys coming grouped by employer; the same employer split apart would
        // appear twice.
        if (empresas.empty() || empresas.back().TipoInscricao != k.tipo || empresas.back().Inscricao != k.inscricao) {
            TEmpresaSimulada e;
            e.TipoInscricao = k.tipo;
            e.Inscricao = k.inscricao;
            e.RazaoSocial = MaiusculasAscii(Aparar(entrada.RazaoSocial));
            empresas.push_back(e);
            centavosEmpresa = 0;
        }
        // Summed in centavos: the total is exactly the sum the guide collects.
        centavosEmpresa += EmCentavos(v.ValorTotal);
        // The total is re-derived from the centavos each time, so 0.10 + 0.20 gives 10 + 20 = 30
        // centavos, exactly 0.30, rather than a drifting double sum.
        empresas.back().Total = static_cast<double>(centavosEmpresa) / 100.0;
        // The five parcel amounts are summed as plain doubles, unlike Total.
        for (const TParcela& p : v.Parcelas)
            Somar(empresas.back().Valores, p);
        resultado_.Vinculos.push_back(std::move(v));
    }
    // Checked before emptiness, so any unmarking gives FE0368 even when no link remained.
    if (desmarcou)
        return Falhar("FE0368", mtError);
    if (resultado_.Vinculos.empty())
        return Falhar("FE0238", mtInformation);
    resultado_.Sucesso = true;
    return true;
}

double TDetalheVinculo::TotalTrabalhador() const
{
    // Each deposit and JAM is rounded to centavos before adding, so the worker total matches the
    // sum of the shown rounded amounts.
    int64_t centavos = 0;
    for (const TParcela& p : Parcelas)
        centavos += EmCentavos(p.ValorDeposito) + EmCentavos(p.ValorJAM);
    return static_cast<double>(centavos) / 100.0;
}

TDetalheVinculo DetalharVinculo(TDBUtils& sessao, TDateTime pagamento, int tipoInscricao, int64_t inscricao,
                                int64_t pis, int categoria, TDateTime admissao)
{
    const TDiaUtil calendario(sessao);
    const TTabelasIndicesBanco tabelas(sessao);
    TCalculo calculo(calendario, tabelas);
    TEntradaCalculo e;
    e.TipoInscricao = tipoInscricao;
    e.Inscricao = inscricao;
    e.Pis = pis;
    e.Categoria = categoria;
    e.DataAdmissao = admissao;
    e.DataPagamento = pagamento;

    TDetalheVinculo d;
    // Both the link's calculation and every parcel must succeed; a call that returns true with a
    // parcel left uncalculated still counts as not calculated.
    d.Calculado = CalcularVinculo(calculo, sessao, e) && calculo.TodasCalculadas();
    if (!d.Calculado) {
        // A parcel can also stop without a code of its own (an early due date without its index):
        // the user is then told that the link could not be calculated.
        d.CodigoErro = calculo.CodigoErro() != 0 ? calculo.CodigoErro() : FalhaCalculoVinculo;
        d.Argumentos = ArgumentosErroCalculo(calculo);
        return d;
    }
    d.RazaoSocial = MaiusculasAscii(Aparar(e.RazaoSocial));
    d.NomeTrabalhador = MaiusculasAscii(Aparar(e.NomeEmpregado));
    d.CodigoMovimentacao = e.Movimentacao;
    d.Movimentacao = e.DataMovimentacao;
    d.AvisoPrevio = TVinculo::DescricaoAvisoPrevio(e.AvisoPrevio);
    d.Remuneracao406 = e.RemuneracaoAnterior;
    d.Remuneracao407 = e.RemuneracaoRescisao;
    d.Remuneracao408 = e.ValorAvisoPrevio;
    d.SaldoMulta = calculo.SaldoMulta();
    d.ValorTotal = calculo.ValorTotal();
    d.Parcelas = Parcelas(calculo);
    return d;
}

// Pads the code to six digits, so 372 becomes "000372".
std::string CodigoErroDetalhe(int codigoErro) { return CompletarZeros(std::to_string(codigoErro), 6); }

} // namespace drav
