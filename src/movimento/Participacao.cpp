/*
 * Marks links of the tree for participation in the collection, validates them, unmarks them,
 * withdraws a closing and opens the collection with its payment date. TParticipacao works on
 * TArvore's register and its session; Marcar, Desmarcar and RetirarFechamento act by tree level (0
 * the whole tree, 1 an employer, 2 a link; level 3 is ignored). Each marking goes through
 * ValidarParticipacao, which either shows the first failure or records every failure as a closing
 * inconsistency through Falhar. Validacao and Complementos are optional hooks that
 * UsarModulosInstalados points at database-backed modules, and UsarLote lets a closing read links
 * from a batch. AbrirRecolhimento stores the payment date that every check compares against.
 */
#include "movimento/Participacao.h"

#include "calc/ComplementoSaldo.h"
#include "calc/Inconsistencia.h"
#include "calc/Indices.h"
#include "calc/ValidacaoVinculo.h"
#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/SqlLiterais.h"
#include "core/Utilitarios.h"
#include "core/Verificacoes.h"
#include "movimento/Arvore.h"
#include "movimento/LoteVinculos.h"
#include "model/ChaveVinculo.h"
#include "model/Empresa.h"
#include "model/InformacaoRescisao.h"
#include "model/Responsavel.h"
#include "model/Vinculo.h"

#include <cmath>
#include <memory>

namespace drav {

const char* const TParticipacao::kTextoNaoModificavel = "O item selecionado não pode ser modificado.";

namespace {

// Codes are kept as four digits; this prefix is added where the message is looked up under "FE".
const char* const kPrefixo = "FE";
const char* const kPerguntaRetirada = "Confirma a retirada da participação de movimento?";

// Compares to the cent: 10.00 and 10.004 both round to 1000 and match, while 10.00 and 10.01 give
// 1000 and 1001 and differ.
bool MesmoValor(double a, double b) { return std::llround(a * 100) == std::llround(b * 100); }

// The worker accounts of a link as the participation checks read them. Situation 3 means the
// bank found no account; PIS situation 2 means the bank holds another name for the worker, and
// such an account's balance is not part of the link's balance for rescission purposes.
class TContasDoVinculo {
public:
    // Built from a register entry with no batch, so every answer comes from its own query.
    TContasDoVinculo(TDBUtils& s, const TRecArvore& e)
        : s_(s), filtro_(SqlChaveVinculo("", e.TipoInscricao, e.Inscricao, e.Pis, e.Categoria, e.DataAdmissao))
    {
    }
    // The batch is kept only when it read this link; otherwise lote_ stays null and Existem runs
    // its own query.
    TContasDoVinculo(TDBUtils& s, const TVinculo& v, const TLoteVinculos* lote)
        : s_(s), filtro_(v.FiltroChave()),
          lote_(lote && lote->Contem(v.TipoInscricao, v.Inscricao, v.Pis, v.Categoria, v.DataAdmissao) ? lote : nullptr),
          tipo_(v.TipoInscricao), inscricao_(v.Inscricao), pis_(v.Pis), categoria_(v.Categoria),
          admissao_(v.DataAdmissao)
    {
    }

    // Recording date of the bank's balance file of the link's first account; NullDate without one.
    bool Existem(TDateTime& gravacao) const
    {
        // The batch ordered each link's accounts by NU_EMPREGADO_QUELD and emplace keeps the first
        // row per key, so its date is the first row of the query below.
        if (lote_)
            return lote_->PrimeiraConta(tipo_, inscricao_, pis_, categoria_, admissao_, gravacao);
        auto r = s_.AbrirConsulta("SELECT DT_GRAVACAO_ARQUIVO FROM SFGTBG10_CONTA_EMPREGADO_FGTS WHERE " + filtro_ +
                                  " AND NU_SITUACAO_CONTA_EMPREGADO IN (0, 1, 2, 3) ORDER BY NU_EMPREGADO_QUELD");
        // Without an account, gravacao is left untouched, so the caller's initial NullDate stays.
        if (r->IsEmpty())
            return false;
        gravacao = r->Field(0).AsDateTime();
        return true;
    }
    bool ExistemPisSituacao2() const
    {
        // True when at least one account with PIS situation 2 has a positive rescission balance.
        return !s_.AbrirConsulta("SELECT NU_PIS FROM SFGTBG10_CONTA_EMPREGADO_FGTS WHERE " + filtro_ +
                                 " AND NU_SITUACAO_PIS = 2 AND VR_SALDO_RESCISORIO > 0")
                    ->IsEmpty();
    }
    // Every account's balance as the bank reported it.
    double SomaSaldos() const
    {
        // Sums every account of the link, whatever its situation, unlike the situation filter in
        // Existem.
        auto r = s_.AbrirConsulta("SELECT SUM(VR_SALDO_RESCISORIO) AS SOMA FROM SFGTBG10_CONTA_EMPREGADO_FGTS WHERE " +
                                  filtro_);
        return r->IsEmpty() ? 0.0 : r->Field(0).AsFloat();
    }

private:
    TDBUtils& s_;
    std::string filtro_;
    // The batch that read this link's accounts, when there is one.
    const TLoteVinculos* lote_ = nullptr;
    int tipo_ = 0;
    int64_t inscricao_ = 0, pis_ = 0;
    int categoria_ = 0;
    TDateTime admissao_ = NullDate;
};

std::unique_ptr<TVinculo> CarregarVinculo(TDBUtils& s, const TRecArvore& e)
{
    auto v = std::make_unique<TVinculo>(s);
    // A failed search with a message code is raised as a database failure; without a code the link
    // is simply absent and a business error is raised.
    if (!v->BuscarVinculo(e.TipoInscricao, e.Categoria, e.DataAdmissao, e.Pis, e.Inscricao)) {
        if (!v->CodigoMensagem.empty())
            throw EBancoDados("Falha ao consultar o vínculo do PIS " + std::to_string(e.Pis));
        throw ENegocio("Vínculo do PIS " + std::to_string(e.Pis) + " não encontrado na base de dados.");
    }
    return v;
}

bool OrigemContasOuNenhuma(const TInformacaoRescisao& r)
{
    // The account checks apply only when the rescission balance comes from the accounts or from no
    // source.
    const std::string o = TInformacaoRescisao::OrigemLida(r.OrigemSaldo);
    return o == OrigemSaldoContas || o == OrigemSaldoNenhum;
}

} // namespace

// --- the installed modules -------------------------------------------------------------------------

std::string TValidacaoCadastrosBanco::ValidarCadastros(TVinculo& v)
{
    TValidacaoVinculo validacao(sessao_);
    // Validates without recording; only the code is passed back, and empty means the link passed.
    validacao.Registrar = false;
    return validacao.ValidarVinculo(v.TipoInscricao, v.Inscricao, v.Pis, v.Categoria, v.DataAdmissao).Codigo;
}

void TComplementosSaldoBanco::RecalcularComplementosAbertos(int tipoInscricao, int64_t pis, int64_t inscricao)
{
    TTabelasIndicesBanco tabelas(sessao_);
    TComplementoSaldo complemento(sessao_, tabelas, dataEdital_);
    // Only a false result with code 0144 is raised; a false result with any other code returns
    // normally.
    if (!complemento.RecalcularComplementosAbertos(tipoInscricao, pis, inscricao) &&
        complemento.CodigoMensagem == "0144")
        throw EBancoDados("Não foi possível recalcular os complementos de saldo.");
}

void TComplementosSaldoBanco::AtualizarDepositosRescisao(int tipoInscricao, int categoria, TDateTime admissao,
                                                         int64_t pis, int64_t inscricao)
{
    TTabelasIndicesBanco tabelas(sessao_);
    TComplementoSaldo complemento(sessao_, tabelas, dataEdital_);
    // Here any false result is raised.
    if (!complemento.AtualizarDepositosRescisao(tipoInscricao, categoria, admissao, pis, inscricao))
        throw EBancoDados("Não foi possível atualizar os depósitos dos complementos de saldo.");
}

TParticipacao::TParticipacao(TArvore& arvore, TMensagens& mensagens) : arvore_(arvore), mensagens_(mensagens) {}

void TParticipacao::UsarModulosInstalados(const TDateTime& dataEdital)
{
    // The modules are owned here and the public hooks point at them; calling this again replaces
    // both.
    validacaoPropria_ = std::make_unique<TValidacaoCadastrosBanco>(Sessao());
    complementosProprios_ = std::make_unique<TComplementosSaldoBanco>(Sessao(), dataEdital);
    Validacao = validacaoPropria_.get();
    Complementos = complementosProprios_.get();
}

// --- warnings and validation ---------------------------------------------------------------------

std::string TParticipacao::VerificarContas(int indice, int escopo)
{
    // Node 0 is skipped; closed or processed nodes are passed over; the first employer or link
    // without an account (situation 3) gives 0416.
    if (escopo == ContasTodos) {
        for (int i = 1; i < arvore_.TotalNos(); ++i) {
            const TRecArvore& e = arvore_.Registro(i);
            if (e.Estado == 2 || e.Estado == 3)
                continue;
            if ((e.EhEmpresa() || e.EhVinculo()) && e.SituacaoConta == 3)
                return "0416";
        }
        return {};
    }
    const TRecArvore& e = arvore_.Registro(indice);
    // An employer without an account gives 0415; any other nonzero situation gives no warning;
    // only situation 0 goes on to look at its links.
    if (escopo == ContasEmpresa) {
        if (e.SituacaoConta == 3)
            return "0415";
        if (e.SituacaoConta != 0)
            return {};
        // Closed links are not marked again, so they are passed over rather than ending the walk.
        for (int i = indice + 1; i < arvore_.TotalNos() && !arvore_.Registro(i).EhEmpresa(); ++i) {
            const TRecArvore& v = arvore_.Registro(i);
            if (v.EhVinculo() && v.Estado != 2 && v.Estado != 3 && v.SituacaoConta == 3)
                return "0417";
        }
        return {};
    }
    // A link without an account gives 0418; otherwise 0435 when an account under PIS situation 2
    // exists and the sum of the accounts differs from the rescission balance, e.g. 1500.00 against
    // 1200.00.
    if (e.SituacaoConta == 3)
        return "0418";
    auto v = CarregarVinculo(Sessao(), e);
    TInformacaoRescisao& r = v->Rescisao();
    // A collective agreement value or movement "I3" waives the account checks, the same rule
    // ValidarParticipacao applies.
    if (r.VrDissidio > 0 || MaiusculasAscii(Aparar(v->Movimentacao)) == "I3")
        return {};
    const TContasDoVinculo contas(Sessao(), e);
    if (OrigemContasOuNenhuma(r) && contas.ExistemPisSituacao2() && !MesmoValor(r.VrSaldoRescisorio, contas.SomaSaldos()))
        return "0435";
    return {};
}

void TParticipacao::Falhar(int modo, const std::string& codigo, TVinculo& vinculo, const TResponsavel* responsavel)
{
    // ValidacaoMostrar only shows "FE" plus the code; any other mode records the failure.
    if (modo == ValidacaoMostrar) {
        mensagens_.Mensagem(kPrefixo + codigo, mtInformation, Botoes::OK, mbOK);
        return;
    }
    const int indice = arvore_.LocalizarVinculo(vinculo.TipoInscricao, vinculo.Categoria, NoVinculo,
                                                vinculo.DataAdmissao, vinculo.Pis, vinculo.Inscricao);
    // The name comes from the register node, else from the worker table by PIS, else stays empty.
    std::string nome = indice >= 0 ? arvore_.NomeTrabalhador(indice) : std::string();
    if (nome.empty()) {
        auto r = Sessao().AbrirConsulta("SELECT NO_EMPREGADO FROM SFGTBG03_EMPREGADO WHERE NU_PIS = " +
                                        std::to_string(vinculo.Pis));
        nome = r->IsEmpty() ? std::string() : MaiusculasAscii(Aparar(r->Field(0).AsString()));
    }
    TInconsistencia registro(Sessao());
    // Without a responsible, its type, name and inscription are recorded empty, as they are for
    // ValidarEMarcar.
    const bool gravado = registro.RegistrarFechamento(
        codigo, responsavel ? std::to_string(responsavel->TipoInscricao) : std::string(), nome,
        FormatarDataHora("ddmmyyyy", vinculo.DataAdmissao), std::to_string(vinculo.Categoria),
        std::to_string(vinculo.Pis), vinculo.Empresa().RazaoSocial, std::to_string(vinculo.Inscricao),
        std::to_string(vinculo.TipoInscricao), responsavel ? responsavel->RazaoSocial : std::string(),
        responsavel ? responsavel->Inscricao : std::string());
    // A failure nobody can read later must not pass for a marking that merely left a link out.
    if (!gravado)
        throw ENegocio("Não foi possível registrar a inconsistência " + codigo + " do PIS " +
                       std::to_string(vinculo.Pis) + ": " +
                       (registro.ErroGravacao.empty() ? registro.CodigoMensagem : registro.ErroGravacao));
}

bool TParticipacao::ValidarParticipacao(int modo, TVinculo& v, const std::string& origem,
                                        const TResponsavel* responsavel)
{
    // Runs only for a link flagged inconsistent and with a module installed; a failure here ends
    // every check in either mode.
    if (v.Inconsistente && Validacao) {
        std::string codigo = Validacao->ValidarCadastros(v);
        if (!codigo.empty()) {
            // Some checks leave two-digit codes; messages are looked up by four.
            if (SoNumeros(codigo) && codigo.size() < 4)
                codigo = CompletarZeros(codigo, 4);
            // The validation may have put a marked link back to 0: the register follows.
            const int indice =
                arvore_.LocalizarVinculo(v.TipoInscricao, v.Categoria, NoVinculo, v.DataAdmissao, v.Pis, v.Inscricao);
            // The register node's state is brought in line with the database's, with a null state
            // read as 0.
            if (indice >= 0) {
                auto r = Sessao().AbrirConsulta("SELECT COALESCE(IC_ESTADO_MOVIMENTO, 0) FROM "
                                                "SFGTBG04_VINCULO_EMPREGATICIO WHERE " + v.FiltroChave());
                if (!r->IsEmpty() && r->Field(0).AsInteger() != arvore_.Registro(indice).Estado)
                    arvore_.DefinirEstadoRegistro(indice, r->Field(0).AsInteger());
            }
            Falhar(modo, codigo, v, responsavel);
            return false;
        }
    }
    const TDateTime pagamento = arvore_.DataPagamento();
    // The remaining checks measure dates against the payment day, so without it they cannot run.
    if (pagamento == NullDate) {
        Falhar(modo, "0062", v, responsavel);
        return false;
    }
    bool ok = true;
    // In mode 1 the first failure ends the checks; in mode 2 every failure is recorded.
    auto falha = [&](const std::string& codigo) {
        Falhar(modo, codigo, v, responsavel);
        ok = false;
        return modo == ValidacaoMostrar;
    };
    const TDateTime dia = SomenteData(pagamento);
    // 0139 when the tree holds a registration-change node for this link.
    if (arvore_.LocalizarVinculo(v.TipoInscricao, v.Categoria, NoAlteracao, v.DataAdmissao, v.Pis, v.Inscricao) >= 0 &&
        falha("0139"))
        return false;
    TInformacaoRescisao& r = v.Rescisao();
    // The rescission object checks its remuneration total and supplies its own code.
    if (!r.ValidarTotalRemuneracoes() && falha(r.CodigoMensagem))
        return false;
    // 0141 when the payment day comes before the admission day.
    if (v.DataAdmissao != NullDate && dia < SomenteData(v.DataAdmissao) && falha("0141"))
        return false;
    if (!(r.VrDissidio > 0) && MaiusculasAscii(Aparar(v.Movimentacao)) != "I3" && OrigemContasOuNenhuma(r)) {
        const TContasDoVinculo contas(Sessao(), v, lote_);
        TDateTime gravacao = NullDate;
        // 0142 when the first account's recording day is more than 15 days from the payment day,
        // e.g. 16 days apart fails and 15 passes; an account with no date is not checked.
        if (contas.Existem(gravacao) && gravacao != NullDate &&
            std::fabs(std::trunc(dia - SomenteData(gravacao))) > 15 && falha("0142"))
            return false;
        // 0454 applies only to a link in state 0 being marked for an employer or for the whole
        // tree.
        if ((origem == "PARTICIPAR_RESP" || origem == "PARTICIPAR_EMPRESA") && v.EstadoMovimento == 0 &&
            contas.ExistemPisSituacao2() && !MesmoValor(r.VrSaldoRescisorio, contas.SomaSaldos()) && falha("0454"))
            return false;
    }
    // 0223 when the movement day is more than 30 days after the payment day: payment day plus 31
    // fails, plus 30 passes.
    if (v.DataMovimentacao != NullDate && dia + 30 < SomenteData(v.DataMovimentacao) && falha("0223"))
        return false;
    // 0420 when the collective agreement date falls after the payment day.
    if (r.DtDissidio != NullDate && r.DtDissidio > 0 && SomenteData(r.DtDissidio) > dia && falha("0420"))
        return false;
    return ok;
}

bool TParticipacao::RevalidarMarcado(int tipoInscricao, int64_t inscricao, int64_t pis, int categoria,
                                     TDateTime admissao, const std::string& origem, const TResponsavel* responsavel)
{
    // From the batch when one read the link, else with its own statements.
    std::unique_ptr<TVinculo> vinculo =
        lote_ ? lote_->Vinculo(tipoInscricao, inscricao, pis, categoria, admissao) : nullptr;
    // A link the batch did not read is searched on its own; a missing link is a business error
    // here.
    if (!vinculo) {
        vinculo = std::make_unique<TVinculo>(Sessao());
        if (!vinculo->BuscarVinculo(tipoInscricao, categoria, admissao, pis, inscricao))
            throw ENegocio("Vínculo do PIS " + std::to_string(pis) + " não encontrado na base de dados.");
    }
    // A link that fails is unmarked and its failures stay recorded.
    if (ValidarParticipacao(ValidacaoRegistrar, *vinculo, origem, responsavel))
        return true;
    DesmarcarChave(tipoInscricao, inscricao, pis, categoria, admissao);
    return false;
}

void TParticipacao::DesmarcarChave(int tipoInscricao, int64_t inscricao, int64_t pis, int categoria,
                                   TDateTime admissao)
{
    // Goes through the register when the node exists; otherwise state 0 is written straight to the
    // database.
    const int indice = arvore_.LocalizarVinculo(tipoInscricao, categoria, NoVinculo, admissao, pis, inscricao);
    if (indice >= 0)
        arvore_.DesmarcarVinculo(indice);
    else
        arvore_.GravarEstadoVinculo(tipoInscricao, 0, admissao, categoria, pis, inscricao);
}

// --- marking -------------------------------------------------------------------------------------

bool TParticipacao::MarcarVinculo(int indice, bool prosseguir)
{
    // False when the user declined the account warning; no validation runs then.
    if (!prosseguir)
        return false;
    const TRecArvore& e = arvore_.Registro(indice);
    // A closed link or one whose guide came back processed is never marked again.
    if (!e.EhVinculo() || e.Estado == 2 || e.Estado == 3)
        return false;
    auto v = CarregarVinculo(Sessao(), e);
    if (!ValidarParticipacao(ValidacaoMostrar, *v, "PARTICIPAR"))
        return false;
    // The database state is written before the register node is marked.
    arvore_.GravarEstadoVinculo(e.TipoInscricao, 1, e.DataAdmissao, e.Categoria, e.Pis, e.Inscricao);
    arvore_.MarcarRegistro(indice);
    return true;
}

bool TParticipacao::ValidarEMarcar(int indice, const std::string& origem)
{
    const TRecArvore& e = arvore_.Registro(indice);
    auto v = CarregarVinculo(Sessao(), e);
    if (!ValidarParticipacao(ValidacaoRegistrar, *v, origem))
        return false;
    arvore_.GravarEstadoVinculo(e.TipoInscricao, 1, e.DataAdmissao, e.Categoria, e.Pis, e.Inscricao);
    arvore_.MarcarRegistro(indice);
    return true;
}

// An employer's links are the nodes after it up to the next employer; closed links are skipped,
// and links without an account are skipped unless the user accepted the warning.
bool TParticipacao::MarcarEmpresa(int indice, bool incluirSituacao3)
{
    bool semFalhas = true;
    for (int i = indice + 1; i < arvore_.TotalNos() && !arvore_.Registro(i).EhEmpresa(); ++i) {
        const TRecArvore& e = arvore_.Registro(i);
        if (!e.EhVinculo() || e.Estado == 2 || e.Estado == 3 || (e.SituacaoConta == 3 && !incluirSituacao3))
            continue;
        // A failure does not stop the walk, so each link's failures are recorded.
        if (!ValidarEMarcar(i, "PARTICIPAR_EMPRESA"))
            semFalhas = false;
    }
    return semFalhas;
}

bool TParticipacao::MarcarTodos(bool incluirSituacao3)
{
    bool semFalhas = true;
    for (int i = 1; i < arvore_.TotalNos(); ++i) {
        const TRecArvore& e = arvore_.Registro(i);
        if (!e.EhVinculo() || e.Estado == 2 || e.Estado == 3 || (e.SituacaoConta == 3 && !incluirSituacao3))
            continue;
        if (!ValidarEMarcar(i, "PARTICIPAR_RESP"))
            semFalhas = false;
    }
    return semFalhas;
}

void TParticipacao::ExcluirInconsistencias(int numeroArquivo)
{
    TInconsistencia registro(Sessao());
    registro.NumeroArquivo = numeroArquivo;
    // A failed deletion is raised with its text, so no old inconsistency is mixed with new ones.
    if (!registro.ExcluirPorArquivo())
        throw EBancoDados("Não foi possível excluir as inconsistências anteriores: " + registro.ErroGravacao);
}

// --- commands --------------------------------------------------------------------------------------

bool TParticipacao::NaoModificavel(int indice) const
{
    // A link is locked in state 2 or 3; an employer is locked only in state 2, and node 0 never
    // is.
    const TRecArvore& e = arvore_.Registro(indice);
    if (e.EhVinculo())
        return e.Estado == 2 || e.Estado == 3;
    return indice > 0 && e.EhEmpresa() && e.Estado == 2;
}

void TParticipacao::AvisarNaoModificavel()
{
    DialogoMensagem d;
    d.tipo = mtInformation;
    d.botoes = Botoes::OK;
    d.botaoPadrao = mbOK;
    d.titulo = kTituloAplicacao;
    d.texto = kTextoNaoModificavel;
    mensagens_.Apresentador().Mostrar(d);
}

bool TParticipacao::Perguntar(const std::string& codigo)
{
    return mensagens_.Mensagem(codigo, mtConfirmation, Botoes::SimNao, mbYes) == mrYes;
}

bool TParticipacao::Marcar(int indice)
{
    // Level-3 nodes take no marking.
    const int nivel = arvore_.Nivel(indice);
    if (nivel == 3)
        return false;
    if (NaoModificavel(indice)) {
        AvisarNaoModificavel();
        return false;
    }
    if (arvore_.DataPagamento() == NullDate) {
        // At the root this is shown as information, elsewhere as an error.
        mensagens_.Mensagem(std::string(kPrefixo) + "0062", nivel == 0 ? mtInformation : mtError, Botoes::OK, mbOK);
        return false;
    }
    // For one link, a declined warning means no marking and no validation.
    if (nivel == 2) {
        const std::string aviso = VerificarContas(indice, ContasVinculo);
        return MarcarVinculo(indice, aviso.empty() || Perguntar(kPrefixo + aviso));
    }
    // The previous closing inconsistencies are cleared, so after the walk the register holds only
    // this marking's failures.
    ExcluirInconsistencias(InconsistenciaFechamento);
    const std::string aviso = VerificarContas(indice, nivel == 0 ? ContasTodos : ContasEmpresa);
    // The answer decides whether links without an account are included.
    const bool incluirSituacao3 = aviso.empty() || Perguntar(kPrefixo + aviso);
    // The result is whether the count of marked links changed; a run where every link failed
    // returns false.
    const int antes = arvore_.ContarPorEstado({1}, false);
    const bool semFalhas = nivel == 0 ? MarcarTodos(incluirSituacao3) : MarcarEmpresa(indice, incluirSituacao3);
    if (!semFalhas) {
        // Shows the inconsistencies only when the user says yes and a viewer is set; otherwise
        // FE0400 is shown.
        if (Perguntar(std::string(kPrefixo) + "0224") && MostrarInconsistencias)
            MostrarInconsistencias();
        else
            mensagens_.Mensagem(std::string(kPrefixo) + "0400", mtInformation, Botoes::OK, mbOK);
    }
    return arvore_.ContarPorEstado({1}, false) != antes;
}

bool TParticipacao::Desmarcar(int indice)
{
    const int nivel = arvore_.Nivel(indice);
    if (nivel == 3)
        return false;
    // At the root every marked employer is unmarked, with no lock check; true when at least one
    // was.
    if (nivel == 0) {
        bool mudou = false;
        for (int i = 1; i < arvore_.TotalNos(); ++i) {
            if (arvore_.Registro(i).EhEmpresa() && arvore_.Registro(i).Estado == 1) {
                arvore_.DesmarcarEmpresa(i, {1});
                mudou = true;
            }
        }
        return mudou;
    }
    if (NaoModificavel(indice)) {
        AvisarNaoModificavel();
        return false;
    }
    if (nivel == 1) {
        // True when the employer had a marked link before the unmarking.
        const bool havia = arvore_.ContarVinculosPorEstado(indice, {1}) > 0;
        arvore_.DesmarcarEmpresa(indice, {1});
        return havia;
    }
    // True only when the link itself was marked.
    const bool havia = arvore_.Registro(indice).Estado == 1;
    arvore_.DesmarcarVinculo(indice);
    return havia;
}

bool TParticipacao::RetirarFechamento(int indice)
{
    const int nivel = arvore_.Nivel(indice);
    if (nivel == 3)
        return false;
    // Only a closing can be withdrawn: without a closed or processed link in reach nothing is
    // asked, and no registration change is deleted.
    const bool haFechados = nivel == 0   ? arvore_.ContarPorEstado({2, 3}, true) > 0
                            : nivel == 1 ? arvore_.ContarVinculosPorEstado(indice, {2, 3}) > 0
                                         : arvore_.Registro(indice).Estado >= 2;
    if (!haFechados)
        return false;
    // The default answer is No.
    if (mensagens_.MensagemParametros("0000", mtConfirmation, Botoes::SimNao, {}, mbNo, kPerguntaRetirada) != mrYes)
        return false;
    // The whole withdrawal is one transaction; a failure rolls it back, rereads the register and
    // rethrows the first exception.
    TTransacao transacao(Sessao());
    try {
        PassosRetirada(indice);
        transacao.Confirmar();
    } catch (...) {
        transacao.Desfazer();
        // The register went ahead of the rolled-back database: show what it really holds.
        try {
            arvore_.RelerEstados();
        } catch (const std::exception&) {
            // The first failure is the one to report.
        }
        throw;
    }
    // The registration changes of the reopened links are gone: so are their nodes.
    if (nivel == 0)
        arvore_.ExcluirAlteracoes(-1);
    else if (nivel == 2)
        arvore_.ExcluirAlteracoes(indice);
    else {
        // Walks from the last node down, so removing one link's nodes does not shift the indices
        // still to be visited.
        for (int i = arvore_.TotalNos() - 1; i > indice; --i)
            if (arvore_.EmpresaDoRegistro(i) == indice && arvore_.Registro(i).EhVinculo())
                arvore_.ExcluirAlteracoes(i);
    }
    return true;
}

void TParticipacao::PassosRetirada(int indice)
{
    // A copy, because the steps below change the register.
    const TRecArvore e = arvore_.Registro(indice);
    const int nivel = arvore_.Nivel(indice);
    TRescisao rescisao(Sessao());
    // A failed clearing is raised, so the caller's transaction rolls back.
    auto limpar = [&](int tipo, int categoria, TDateTime admissao, int64_t pis, int64_t inscricao) {
        if (!rescisao.LimparCalculo(tipo, categoria, admissao, pis, inscricao))
            throw EBancoDados("Não foi possível limpar o cálculo dos vínculos fechados.");
    };
    // Left unfiltered at the root; narrowed to the employer or the link below.
    std::string alteracoes = "DELETE FROM SFGTBG05_ALTERACAO_CADASTRAL";
    if (nivel == 0) {
        // The key parts the level does not fix are passed as -1, 0 or NullDate.
        limpar(-1, 0, NullDate, -1, -1);
        // The complements are recomputed after the reset, so they cover the reopened links too,
        // as they do for one employer or one link.
        arvore_.DesmarcarTodos({2, 3});
        if (Complementos) {
            Complementos->RecalcularComplementosAbertos(-1, -1, -1);
            Complementos->AtualizarDepositosRescisao(-1, -1, NullDate, -1, -1);
        }
    } else if (nivel == 1) {
        limpar(e.TipoInscricao, 0, NullDate, -1, e.Inscricao);
        arvore_.DesmarcarEmpresa(indice, {2, 3});
        // The employer's picture is refreshed after its links' states have changed.
        arvore_.AtualizarImagemEmpresa(indice);
        if (Complementos) {
            Complementos->RecalcularComplementosAbertos(e.TipoInscricao, -1, e.Inscricao);
            Complementos->AtualizarDepositosRescisao(e.TipoInscricao, -1, NullDate, -1, e.Inscricao);
        }
        alteracoes += " WHERE NU_TIPO_INSO_EMPRA = " + std::to_string(e.TipoInscricao) +
                      " AND NU_INSCRICAO = " + std::to_string(e.Inscricao);
    } else {
        limpar(e.TipoInscricao, e.Categoria, e.DataAdmissao, e.Pis, e.Inscricao);
        arvore_.DesmarcarVinculo(indice);
        if (Complementos) {
            Complementos->RecalcularComplementosAbertos(e.TipoInscricao, e.Pis, e.Inscricao);
            Complementos->AtualizarDepositosRescisao(e.TipoInscricao, e.Categoria, e.DataAdmissao, e.Pis,
                                                     e.Inscricao);
        }
        alteracoes += " WHERE " + SqlChaveVinculo("", e.TipoInscricao, e.Inscricao, e.Pis, e.Categoria, e.DataAdmissao);
    }
    // Runs last, inside the caller's transaction, so it is undone with the rest.
    Sessao().ExecutarSQL(alteracoes);
}

TDBUtils& TParticipacao::Sessao() const { return arvore_.Sessao(); }

// --- opening the collection ------------------------------------------------------------------------

TResultadoAbertura AbrirRecolhimento(TArvore& arvore, TDateTime data, TDateTime dataEdital)
{
    TResultadoAbertura r;
    TDBUtils& s = arvore.Sessao();
    // A result of 1 from DataValida gives 0063 with no prefix.
    if (DataValida(data) == 1) {
        r.Codigo = "0063";
        return r;
    }
    // A date that is not positive gives FE0062 as information.
    if (!(data > 0)) {
        r.Codigo = std::string(kPrefixo) + "0062";
        r.Tipo = mtInformation;
        return r;
    }
    const TDateTime dia = SomenteData(data);
    // The payment date must be present in the prorata index table.
    if (s.AbrirConsulta("SELECT DT_RECOLHIMENTO_PRORATA FROM SFGTBT18_INDICE_PRORATA WHERE DT_RECOLHIMENTO_PRORATA = " +
                        SqlData(dia))
            ->IsEmpty()) {
        // A business day inside the window that still has no indices is refused with the window's
        // text as well: a date refused without a word would look saved.
        const bool noPeriodo = NoPeriodoProrata(s, dia);
        // A non-business day inside the window gets 0397; a date outside the window, or a business
        // day inside it without indices, gets 0201.
        r.Codigo = noPeriodo && !EhDiaUtil(s, dia) ? "0397" : "0201";
        if (r.Codigo == "0201")
            r.Argumento = TextoPeriodoProrata(dataEdital, true);
        return r;
    }
    TResponsavel responsavel(s);
    responsavel.ConsultarResponsavel();
    // Missing responsible data is raised as an error rather than returned as a code.
    if (responsavel.Vazio())
        throw ENegocio("Não existe responsável cadastrado.");
    responsavel.DataPagamento = dia;
    // On failure the responsible's code is returned with the prefix, and the register keeps its
    // old date.
    if (!responsavel.GravarDataPagamento()) {
        r.Codigo = std::string(kPrefixo) + responsavel.CodigoMensagem;
        return r;
    }
    // The register takes the date only after the database has stored it.
    arvore.DefinirDataPagamento(dia);
    r.Aberta = true;
    return r;
}

} // namespace drav
