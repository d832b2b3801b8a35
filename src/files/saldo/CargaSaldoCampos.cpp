// The field checks of the balance file and the store of one account.
#include "files/saldo/CargaSaldo.h"

#include "core/Conversao.h"
#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "core/Verificacoes.h"
#include "model/AlteracaoCadastral.h"
#include "model/ChaveVinculo.h"
#include "model/ContaEmpregado.h"
#include "model/Empregado.h"
#include "model/Empresa.h"
#include "model/Responsavel.h"
#include "model/Vinculo.h"

namespace drav {

namespace {

// Empty text does not count as zeros: "" and "010" give false and "000" gives true, so a zeros
// field that comes back empty fails the checks that use this.
bool SoZeros(const std::string& s) { return !s.empty() && s.find_first_not_of('0') == std::string::npos; }
// Unlike SoZeros, empty text passes, because find_first_not_of finds nothing in it.
bool SoBrancos(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Text rejected by SoNumeros reads as 0 instead of failing, so a field can be copied into the
// model before its own check reports it; for example "1a" becomes 0.
int Inteiro(const std::string& s) { return SoNumeros(s) ? StrToInteiro(s) : 0; }
int64_t Inteiro64(const std::string& s) { return SoNumeros(s) ? StrToInteiro64(s) : 0; }

// A date field read without recording anything (the check in its turn does): no date when blank,
// zeros or unreadable.
TDateTime DataSilenciosa(const std::string& campo)
{
    // If DataArquivo leaves an error in UltimoErro, the read stops with NullDate before the text
    // is parsed.
    const std::string texto = DataArquivo(campo, false);
    if (!UltimoErro().empty())
        return NullDate;
    const TDateTime d = StrToData(texto, 0);
    // DataInvalida is turned into NullDate, so a field filled from here holds either a parsed date
    // or NullDate.
    return d == DataInvalida ? NullDate : d;
}

// A savepoint per account: a failed account takes back its own deletion and insert and nothing
// else of the load's transaction. The three statements are prepared once for the whole load (a
// plain statement of this kind would also drop every statement the session has prepared).
class PontoSalvamento {
public:
    // The savepoint is opened on construction, so it must be built only after the checks that
    // return without writing, as GravarConta does.
    PontoSalvamento(TDBUtils& sessao) : sessao_(sessao) { Executar("SAVEPOINT CARGA_SALDO_CONTA"); }
    // Runs when neither Confirmar nor Desfazer closed the savepoint, e.g. when an exception is
    // thrown while the account is stored; a throw from here during unwinding would end the
    // program, hence the catch-all.
    ~PontoSalvamento()
    {
        if (aberto_) {
            try {
                Executar("ROLLBACK TO SAVEPOINT CARGA_SALDO_CONTA");
            } catch (...) {
                // The load's own transaction is rolled back by whoever is unwinding.
            }
        }
    }
    // The flag is cleared only after the release succeeds, so if the release throws, the
    // destructor still rolls back.
    void Confirmar()
    {
        Executar("RELEASE SAVEPOINT CARGA_SALDO_CONTA");
        aberto_ = false;
    }
    // The flag is cleared first, so a rollback that throws is not tried again by the destructor.
    void Desfazer()
    {
        aberto_ = false;
        Executar("ROLLBACK TO SAVEPOINT CARGA_SALDO_CONTA");
    }

private:
    void Executar(const char* sql) { sessao_.ExecutarComValores(sql, {}); }

    TDBUtils& sessao_;
    bool aberto_ = true;
};

} // namespace

// --- header -------------------------------------------------------------------------------------------

bool TArqCargaSaldo::ValidarRegistroCabecalho(const TRegSaldo& reg, std::size_t i)
{
    namespace C = CamposCabecalhoSaldo;
    // The fields are copied into the responsible and the load before any check, so the model
    // validators and the later account lines see the values just read; the checks only report
    // through Registrar, and the result is LinhaValida as they leave it.
    TResponsavel& r = *responsavel_;
    r.TipoInscricao = static_cast<uint8_t>(Inteiro(reg[C::TipoInscricao]));
    r.Inscricao = reg[C::Inscricao];
    r.RazaoSocial = AparaDireita(reg[C::Nome]);
    // Kept on the load for every account line that follows, which copies it into
    // DataGravacaoArquivo; the Data call below reports a bad format.
    DataGravacao = DataSilenciosa(reg[C::DataGravacao]);
    IdentificadorSolicitacao = Aparar(reg[C::Identificador]);

    // An empty identifier and an identifier of zeros only both raise 450.
    if (IdentificadorSolicitacao.empty() || SoZeros(IdentificadorSolicitacao))
        Registrar(i, reg[C::Identificador], 450);
    // Each value comparison runs only when Digitos accepts the field, so StrToInteiro never parses
    // non-digit text; the remittance type must be 3 and the service code 2.
    if (Digitos(i, reg[C::TipoRemessa], "Tipo Remessa: ") && StrToInteiro(reg[C::TipoRemessa]) != 3)
        Registrar(i, reg[C::TipoRemessa], 131);
    if (Digitos(i, reg[C::CodigoServico], "Código de Serviço: ") && StrToInteiro(reg[C::CodigoServico]) != 2)
        Registrar(i, reg[C::CodigoServico], 246);
    // The product is compared after MaiusculasAscii, so a lower-case product passes too.
    if (MaiusculasAscii(reg[C::Produto]) != "FGTS")
        Registrar(i, reg[C::Produto], 247);
    if (Digitos(i, reg[C::TipoInscricao], "Tipo Inscrição: ") && !r.ValidarTipoInscricao())
        Registrar(i, reg[C::TipoInscricao], r.CodigoMensagem);
    if (Digitos(i, reg[C::Inscricao], "Inscrição: ") && !r.ValidarInscricao())
        Registrar(i, reg[C::Inscricao], r.CodigoMensagem);
    Data(i, reg[C::DataGravacao], "Data Gravação Arquivo: ");
    if (!SoBrancos(reg[C::Brancos]))
        Registrar(i, reg[C::Brancos], 9);
    // ZerosConferidos leaves out any part of the zeros field that overlaps the sequence number; an
    // empty result also fails SoZeros and raises 13.
    if (!SoZeros(ZerosConferidos(reg)))
        Registrar(i, reg[C::Zeros], 13);
    Digitos(i, reg[C::Sequencia], "Número Sequêncial: ");
    return LinhaValida;
}

// --- employer -----------------------------------------------------------------------------------------

bool TArqCargaSaldo::ValidarRegistroEmpresa(const TRegSaldo& reg, std::size_t i)
{
    namespace C = CamposEmpresaSaldo;
    // The employer line also fills the account with the employer's bank number, interest credit
    // date and situation, which every following account line of this employer keeps. Only
    // situations 0 to 3 pass, and any situation but 0 requires an empty name, a zero bank number
    // and no accounting date.
    TEmpresa& e = *empresa_;
    TContaSaldoTrabalhador& c = *conta_;
    e.TipoInscricao = static_cast<uint8_t>(Inteiro(reg[C::TipoInscricao]));
    e.Inscricao = reg[C::Inscricao];
    e.RazaoSocial = AparaDireita(reg[C::RazaoSocial]);
    const int situacao = Inteiro(reg[C::Situacao]);
    c.NumeroEmpresaQueld = Inteiro64(reg[C::NumeroEmpresaQueld]);
    c.DataCreditoJuros = DataSilenciosa(reg[C::DataCredito]);
    c.SituacaoContaEmpresa = situacao;

    if (Digitos(i, reg[C::TipoInscricao], "Tipo Inscrição: ") && !e.ValidarTipoInscricao())
        Registrar(i, reg[C::TipoInscricao], e.CodigoMensagem);
    if (Digitos(i, reg[C::Inscricao], "Inscrição: ") && !e.ValidarInscricao())
        Registrar(i, reg[C::Inscricao], e.CodigoMensagem);
    // A nonzero situation requires the company name to be empty after AparaDireita.
    if (situacao != 0 && !e.RazaoSocial.empty())
        Registrar(i, e.RazaoSocial, 281);
    if (Digitos(i, reg[C::NumeroEmpresaQueld], "Número Empresa Queld: ") && situacao != 0 &&
        c.NumeroEmpresaQueld != 0)
        Registrar(i, reg[C::NumeroEmpresaQueld], 280);
    // The credit date's own rule runs only when Data could read the field.
    if (Data(i, reg[C::DataCredito], "Data Crédito: ") != DataInvalida && !c.ValidarDataCreditoJuros())
        Registrar(i, reg[C::DataCredito], c.CodigoMensagem);
    const TDateTime contabil = Data(i, reg[C::DataContabil], "Data Contábil: ");
    // A blank or unreadable date skips these rules; with situation 0, a date earlier than the
    // fixed cutoff raises 370.
    if (contabil != DataInvalida && contabil != NullDate) {
        if (situacao != 0)
            Registrar(i, reg[C::DataContabil], 347);
        else if (contabil < CodificarData(1967, 1, 1))
            Registrar(i, reg[C::DataContabil], 370);
    }
    if (Digitos(i, reg[C::Situacao], "Mensagem: ") && situacao > 3)
        Registrar(i, reg[C::Situacao], 248);
    if (!SoZeros(ZerosConferidos(reg)))
        Registrar(i, reg[C::Zeros], 13);
    Digitos(i, reg[C::Sequencia], "Número Sequêncial: ");

    // Any nonzero situation on an otherwise valid line marks the whole file invalid, situation 3
    // included; situations 1 and 2 also get their own occurrence message.
    if (LinhaValida && situacao != 0)
        ArquivoValido = false;
    if (situacao == 1)
        Registrar(i, "Ocorrência:", 439);
    else if (situacao == 2)
        Registrar(i, "Ocorrência:", 440);
    // The key is copied from the employer into the account so that ExcluirContas targets this
    // employer; "0144" is used when the model gives no code.
    if (LinhaValida && situacao == 3) {
        // The bank holds no account of this employer: its open links keep none either.
        c.TipoInscricao = e.TipoInscricao;
        c.Inscricao = StrToInteiro64(e.Inscricao);
        if (!c.ExcluirContas(true, false, true))
            Registrar(i, "", c.CodigoMensagem.empty() ? std::string("0144") : c.CodigoMensagem);
    }
    // Situation 1 or 2 returns false even when no check failed, e.g. situation 2 on a clean line
    // returns false after recording 440.
    return LinhaValida && (situacao == 0 || situacao == 3);
}

// --- account ------------------------------------------------------------------------------------------

bool TArqCargaSaldo::ValidarRegistroConta(const TRegSaldo& reg, std::size_t i)
{
    namespace C = CamposContaSaldo;
    // Every field is copied into the account, the link and the employer before any check, because
    // the checks are the model's own validators and read those objects; the employer takes the
    // account's inscription, so its validators check this line and not the employer line.
    TContaSaldoTrabalhador& c = *conta_;
    TVinculo& v = *vinculo_;
    TEmpresa& e = *empresa_;
    TEmpregado& w = *trabalhador_;
    c.TipoInscricao = Inteiro(reg[C::TipoInscricao]);
    c.Inscricao = Inteiro64(reg[C::Inscricao]);
    c.Pis = Inteiro64(reg[C::Pis]);
    c.Categoria = Inteiro(reg[C::Categoria]);
    c.DataAdmissao = DataSilenciosa(reg[C::DataAdmissao]);
    c.NumeroEmpregadoQueld = Inteiro64(reg[C::NumeroEmpregadoQueld]);
    c.Trabalhador().Nome = AparaDireita(reg[C::Nome]);
    // The amount is in cents: "0000000012345" becomes 123.45; non-digit text becomes 0 here, and
    // the check below keeps such a line from being stored.
    c.SaldoRescisorio = static_cast<double>(Inteiro64(reg[C::Saldo])) / 100.0;
    c.SituacaoPis = Inteiro(reg[C::SituacaoPis]);
    c.SituacaoConta = Inteiro(reg[C::SituacaoConta]);
    const std::string& competencia = reg[C::MaiorCompetencia];
    // The six characters split into a year (the first four) and a month (the rest); a non-numeric
    // part reads as 0.
    c.AnoMaiorCompetencia = Inteiro(competencia.substr(0, 4));
    c.MesMaiorCompetencia = Inteiro(competencia.substr(4));
    // The date comes from the header, so the header line must be validated before any account
    // line.
    c.DataGravacaoArquivo = DataGravacao;
    v.TipoInscricao = c.TipoInscricao;
    v.Inscricao = c.Inscricao;
    v.Pis = c.Pis;
    v.Categoria = c.Categoria;
    v.DataAdmissao = c.DataAdmissao;
    e.TipoInscricao = static_cast<uint8_t>(c.TipoInscricao);
    e.Inscricao = reg[C::Inscricao];

    if (Digitos(i, reg[C::TipoInscricao], "Tipo Inscrição: ") && !e.ValidarTipoInscricao())
        Registrar(i, reg[C::TipoInscricao], e.CodigoMensagem);
    if (Digitos(i, reg[C::Inscricao], "Inscrição: ") && !e.ValidarInscricao())
        Registrar(i, reg[C::Inscricao], e.CodigoMensagem);
    if (Digitos(i, reg[C::Categoria], "Categoria: ") && !v.ValidarCategoria(true))
        Registrar(i, reg[C::Categoria], v.CodigoMensagem);
    if (Digitos(i, reg[C::Pis], "PIS: ")) {
        w.Pis = reg[C::Pis];
        if (!w.ValidarPis())
            Registrar(i, reg[C::Pis], w.CodigoMensagem);
    }
    // The date read by Data replaces the silently read one on the link before ValidarDataAdmissao
    // runs.
    const TDateTime admissao = Data(i, reg[C::DataAdmissao], "Data Admissão: ");
    if (admissao != DataInvalida) {
        v.DataAdmissao = admissao;
        if (!v.ValidarDataAdmissao(false))
            Registrar(i, reg[C::DataAdmissao], v.CodigoMensagem);
    }
    // A situation-3 account must carry a zero employer bank number and, further down, an empty
    // name.
    if (Digitos(i, reg[C::NumeroEmpresaQueld], "Número Empresa Queld: ") && c.SituacaoConta == 3 &&
        Inteiro64(reg[C::NumeroEmpresaQueld]) != 0)
        Registrar(i, reg[C::NumeroEmpresaQueld], 215);
    if (Digitos(i, reg[C::NumeroEmpregadoQueld], "Número Empregado Queld: ") && !c.ValidarContaSituacao3())
        Registrar(i, reg[C::NumeroEmpregadoQueld], c.CodigoMensagem);
    if (Digitos(i, reg[C::SituacaoPis], "Situacao do PIS: ") && !c.ValidarSituacaoPis())
        Registrar(i, reg[C::SituacaoPis], c.CodigoMensagem);
    if (c.SituacaoConta == 3 && !c.Trabalhador().Nome.empty())
        Registrar(i, c.Trabalhador().Nome, 283);
    if (Digitos(i, reg[C::SituacaoConta], "Situacao da Conta: ") && !c.ValidarSituacaoConta())
        Registrar(i, reg[C::SituacaoConta], c.CodigoMensagem);
    if (Digitos(i, competencia, "Maior Competência: ") && !c.ValidarMaiorCompetencia())
        Registrar(i, competencia, c.CodigoMensagem);
    // The amount's characters were reported by the count of balances; the line is not stored.
    if (!SoNumeros(reg[C::Saldo]))
        LinhaValida = false;
    else if (!c.ValidarSaldoSituacao())
        Registrar(i, reg[C::Saldo], c.CodigoMensagem);
    if (!SoZeros(ZerosConferidos(reg)))
        Registrar(i, reg[C::Zeros], 13);
    Digitos(i, reg[C::Sequencia], "Número Sequêncial: ");

    // Only a line that passed every check reaches the database; AlgoGravado tells the completion
    // step whether anything was stored.
    if (!LinhaValida)
        return false;
    const bool gravou = GravarConta(i);
    if (gravou)
        AlgoGravado = true;
    return gravou;
}

// An account whose situation is not 0 is never regular; with PIS situation 1 the name must match
// the register, with 2 it must differ, and any other PIS situation counts as regular. E.g.
// situation 0, PIS situation 2 and a matching name give false.
bool TArqCargaSaldo::ContaRegular(TAlteracaoCadastral& alteracao)
{
    const TContaSaldoTrabalhador& c = *conta_;
    if (c.SituacaoConta != 0)
        return false;
    if (c.SituacaoPis == 1)
        return alteracao.NomeConfere(conta_->Trabalhador().Nome, c.Pis);
    if (c.SituacaoPis == 2)
        return !alteracao.NomeConfere(conta_->Trabalhador().Nome, c.Pis);
    return true;
}

// Deletes the accounts under this account's link key, but only while the link's movement state is
// 0 or null; the statement is built once, and its key values are bound from c on each call.
void TArqCargaSaldo::ExcluirContasVinculo()
{
    const TContaSaldoTrabalhador& c = *conta_;
    static const std::string sql = "DELETE FROM SFGTBG10_CONTA_EMPREGADO_FGTS CTAEPG WHERE " +
                                   SqlChaveVinculoMarcada("CTAEPG") +
                                   " AND EXISTS (SELECT 1 FROM SFGTBG04_VINCULO_EMPREGATICIO VINC WHERE " +
                                   SqlMesmaChave("VINC", "CTAEPG") + " AND COALESCE(VINC.IC_ESTADO_MOVIMENTO, 0) = 0)";
    Sessao().ExecutarComValores(sql, LiteraisChaveDe(c));
}

// The account is copied into dados first because conta_ is reused for the next line, while a
// pending account must keep its values until the user decides.
bool TArqCargaSaldo::GravarConta(std::size_t i)
{
    TContaSaldoTrabalhador& c = *conta_;
    TDadosConta dados;
    dados.TipoInscricao = c.TipoInscricao;
    dados.Inscricao = c.Inscricao;
    dados.Pis = c.Pis;
    dados.Categoria = c.Categoria;
    dados.DataAdmissao = c.DataAdmissao;
    dados.NumeroEmpregadoQueld = c.NumeroEmpregadoQueld;
    dados.Nome = c.Trabalhador().Nome;
    dados.SaldoRescisorio = c.SaldoRescisorio;
    dados.SituacaoPis = c.SituacaoPis;
    dados.SituacaoConta = c.SituacaoConta;
    dados.AnoMaiorCompetencia = c.AnoMaiorCompetencia;
    dados.MesMaiorCompetencia = c.MesMaiorCompetencia;
    dados.DataGravacaoArquivo = c.DataGravacaoArquivo;
    dados.SituacaoContaEmpresa = c.SituacaoContaEmpresa;
    dados.NumeroEmpresaQueld = c.NumeroEmpresaQueld;
    dados.DataCreditoJuros = c.DataCreditoJuros;

    // The LEFT JOIN keeps a row for a link without rescission information, so only a missing link
    // gives an empty result.
    static const std::string consulta =
        "SELECT VINC.IC_ESTADO_MOVIMENTO, VINC.CO_MOVIMENTACAO, INFO.VR_DISSIDIO FROM SFGTBG04_VINCULO_EMPREGATICIO "
        "VINC LEFT JOIN SFGTBG06_INFORMACAO_RESCISAO INFO ON " + SqlMesmaChave("INFO", "VINC") + " WHERE " +
        SqlChaveVinculoMarcada("VINC");
    auto q = Sessao().AbrirConsultaComValores(consulta, LiteraisChaveDe(c));
    if (q->IsEmpty()) {
        // Reported with 289 on the PIS text of the line as it was read.
        Registrar(i, Registros[i].Pis, 289);
        return false;
    }
    const int estado = q->FieldByName("IC_ESTADO_MOVIMENTO").AsInteger();
    // A link in any state other than registered gets nothing written now: the account is kept with
    // its regularity, and the line counts as not stored.
    if (estado != EstadoRegistrado) {
        // Closed, sent or paid: the user decides after the load.
        Pendentes.push_back({dados, ContaRegular(*alteracao_)});
        Pendente = true;
        return false;
    }
    // A balance does not apply to a link dismissed by movement I3 or with a dissídio amount.
    const bool atualizar = MaiusculasAscii(Aparar(q->FieldByName("CO_MOVIMENTACAO").AsString())) != "I3" &&
                           !(q->FieldByName("VR_DISSIDIO").AsFloat() > 0);

    // The savepoint is opened only after the early returns, so a missing or pending link leaves no
    // savepoint behind.
    PontoSalvamento ponto(Sessao());
    bool apagou = false;
    // ultimoVinculo_ is the link last emptied; consecutive account lines of the same link share
    // one deletion, so the second account of a link does not erase the first.
    if (!ultimoValido_ || !ultimoVinculo_.MesmoVinculo(dados)) {
        // The first line of a link replaces what the link held.
        ExcluirContasVinculo();
        ultimoVinculo_ = dados;
        ultimoValido_ = true;
        apagou = true;
    }
    bool ok = c.Incluir(atualizar);
    // The code is saved now because the name change below can fail and replace it with "0144".
    std::string codigo = c.CodigoMensagem;
    bool alterou = false;
    TAlteracaoCadastral& a = *alteracao_;
    // With PIS situation 2 and a name unlike the register, a name change is recorded with the
    // file's name as the prior content and confirmation "N"; an existing name change is updated,
    // otherwise one is inserted.
    if (ok && c.SituacaoPis == 2 && !a.NomeConfere(dados.Nome, c.Pis)) {
        a.TipoInscricao = std::to_string(c.TipoInscricao);
        a.Inscricao = std::to_string(c.Inscricao);
        a.Pis = std::to_string(c.Pis);
        a.Categoria = std::to_string(c.Categoria);
        a.DataAdmissao = c.DataAdmissao;
        a.NumeroEmpresaQueld = std::to_string(c.NumeroEmpresaQueld);
        a.NumeroEmpregadoQueld = std::to_string(c.NumeroEmpregadoQueld);
        a.TipoAlteracao = AlteracaoNome;
        a.ConteudoAnterior = dados.Nome;
        a.Confirmacao = "N";
        ok = a.ExisteAlteracaoNome() ? a.Alterar() : a.Incluir();
        alterou = ok;
        if (!ok)
            codigo = "0144";
    }
    if (ok) {
        const bool regular = ContaRegular(a);
        ponto.Confirmar();
        if (alterou)
            AtualizarArvore = true;
        if (!regular) {
            // Stored, but with a pending issue: the register says which account, so the warning
            // that sends the user there never points at an empty report.
            const bool nomeDiverge = c.SituacaoConta == 0 && c.SituacaoPis == 1;
            // 233 covers situation 0 with PIS situation 1, where ContaRegular failed because the
            // name differs; every other irregular case gets 234.
            Registrar(i, Registros[i].Pis, nomeDiverge ? 233 : 234);
        }
        return true;
    }
    // Undoes this account's deletion, its insert and any name change, and leaves the earlier
    // accounts of the load in place.
    ponto.Desfazer();
    // The old accounts came back with the rollback: the next line of this link deletes them again.
    if (apagou)
        ultimoValido_ = false;
    // An account that could not be stored is a finding like any other, never a silent gap.
    Registrar(i, Registros[i].Pis, codigo.empty() ? std::string("0144") : codigo);
    return false;
}

} // namespace drav
