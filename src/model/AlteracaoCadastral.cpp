/*
 * Keeps the pending changes of a link's registration data in SFGTBG05, one row per link key,
 * change type and employee number, with loading, insertion, update and deletion. Every textual
 * number passes through SqlNumeroTexto, so a non-numeric value becomes Null and matches no row.
 * The name-change path runs from DecidirAlteracaoNome, which asks the user inside one transaction,
 * to ResolverAlteracaoNome, which either writes the bank's name into the worker's single row and
 * drops the link's changes, or confirms the change tied to the account already bearing that name
 * and drops the unconfirmed rest.
 */
#include "model/AlteracaoCadastral.h"

#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Mensagens.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"
#include "model/ChaveVinculo.h"
#include "model/Empregado.h"

namespace drav {

namespace {

// "00120" becomes 120; an empty or non-digit text becomes Null.
std::string Numero(const std::string& texto) { return SqlNumeroTexto(texto); }

// The five link conditions in the order the name-change resolution writes them.
std::string FiltroResolucao(int16_t tipo, int16_t categoria, TDateTime admissao, int64_t pis, int64_t inscricao)
{
    // Takes numbers rather than texts, so a 0 is written as 0 instead of becoming Null.
    return " WHERE NU_PIS = " + SqlNumero(pis) + " AND NU_TIPO_INSO_EMPRA = " + SqlNumero(tipo) +
           " AND NU_INSCRICAO = " + SqlNumero(inscricao) + " AND NU_CATEGORIA = " + SqlNumero(categoria) +
           " AND DT_ADMISSAO_VINCULO = " + SqlData(admissao);
}

} // namespace

TAlteracaoCadastral::TAlteracaoCadastral(TDBUtils& sessao) : TNegocio(sessao)
{
    // A new object starts from blank fields and the base query, the same state Inicializar
    // restores later.
    Inicializar();
}

TAlteracaoCadastral::~TAlteracaoCadastral() = default;

void TAlteracaoCadastral::Inicializar()
{
    Confirmacao.clear();
    Pis.clear();
    ConteudoAnterior.clear();
    Inscricao.clear();
    TipoAlteracao.clear();
    Categoria.clear();
    TipoInscricao.clear();
    DataAdmissao = NullDate;
    NumeroEmpregadoQueld.clear();
    NumeroEmpresaQueld.clear();
    // The ALTCAD alias used by these columns is declared by SqlFrom below.
    SqlSelect = "SELECT ALTCAD.NU_TIPO_INSO_EMPRA, ALTCAD.NU_INSCRICAO, ALTCAD.NU_PIS, ALTCAD.NU_CATEGORIA, "
                "ALTCAD.DT_ADMISSAO_VINCULO, ALTCAD.NU_TIPO_ALTERACAO, ALTCAD.DE_CONTEUDO_ANTERIOR, "
                "ALTCAD.IC_CONFIRMACAO, ALTCAD.NU_EMPRESA_QUELD_ALT_CADASTRAL, ALTCAD.NU_EMPREGADO_QUELD_ALT_CDSTL ";
    SqlFrom = "FROM SFGTBG05_ALTERACAO_CADASTRAL ALTCAD ";
}

// Dropping the worker makes the next Trabalhador() build a fresh one for the current PIS.
void TAlteracaoCadastral::Limpar() { trabalhador_.reset(); }

void TAlteracaoCadastral::CarregarCampos()
{
    // The base class reads its fields first; the columns below are read by name, so their order in
    // SqlSelect does not matter.
    TNegocio::CarregarCampos();
    TipoInscricao = Campo("NU_TIPO_INSO_EMPRA").AsString();
    Inscricao = Campo("NU_INSCRICAO").AsString();
    Pis = Campo("NU_PIS").AsString();
    Categoria = Campo("NU_CATEGORIA").AsString();
    DataAdmissao = Campo("DT_ADMISSAO_VINCULO").AsDateTime();
    TipoAlteracao = Campo("NU_TIPO_ALTERACAO").AsString();
    ConteudoAnterior = Campo("DE_CONTEUDO_ANTERIOR").AsString();
    Confirmacao = Campo("IC_CONFIRMACAO").AsString();
    NumeroEmpresaQueld = Campo("NU_EMPRESA_QUELD_ALT_CADASTRAL").AsString();
    NumeroEmpregadoQueld = Campo("NU_EMPREGADO_QUELD_ALT_CDSTL").AsString();
}

TTrabalhador& TAlteracaoCadastral::Trabalhador()
{
    // Built on first access and kept; it is looked up by PIS only while CarregaRelacionados is
    // set, otherwise it stays a blank worker, as DecidirAlteracaoNome uses it.
    if (!trabalhador_) {
        trabalhador_ = std::make_unique<TTrabalhador>(Sessao());
        if (CarregaRelacionados)
            trabalhador_->ConsultarPorPis(Pis);
    }
    return *trabalhador_;
}

std::string TAlteracaoCadastral::ChaveSql() const
{
    // Only the five link columns, so on its own this matches every change of the link, whatever
    // its type.
    return "NU_TIPO_INSO_EMPRA = " + Numero(TipoInscricao) + " AND NU_INSCRICAO = " + Numero(Inscricao) +
           " AND NU_PIS = " + Numero(Pis) + " AND NU_CATEGORIA = " + Numero(Categoria) +
           " AND DT_ADMISSAO_VINCULO = " + SqlData(DataAdmissao);
}

bool TAlteracaoCadastral::ListarTodas()
{
    // Key order first, then change type and employee number, so the changes of one link come
    // together.
    AbrirConsulta("ORDER BY ALTCAD.NU_TIPO_INSO_EMPRA, ALTCAD.NU_INSCRICAO, ALTCAD.NU_PIS, ALTCAD.NU_CATEGORIA, "
                  "ALTCAD.DT_ADMISSAO_VINCULO, ALTCAD.NU_TIPO_ALTERACAO, ALTCAD.NU_EMPREGADO_QUELD_ALT_CDSTL");
    return TemRegistros();
}

bool TAlteracaoCadastral::Incluir()
{
    try {
        // Bound values: a balance load records a change for every account whose name differs.
        TValoresColunas v;
        v.Adicionar("NU_TIPO_INSO_EMPRA", Numero(TipoInscricao));
        v.Adicionar("NU_INSCRICAO", Numero(Inscricao));
        v.Adicionar("NU_PIS", Numero(Pis));
        v.Adicionar("NU_CATEGORIA", Numero(Categoria));
        v.Adicionar("DT_ADMISSAO_VINCULO", SqlData(DataAdmissao));
        v.Adicionar("NU_TIPO_ALTERACAO", Numero(TipoAlteracao));
        v.Adicionar("DE_CONTEUDO_ANTERIOR", SqlTexto(ConteudoAnterior));
        v.Adicionar("IC_CONFIRMACAO", SqlTexto(Confirmacao));
        v.Adicionar("NU_EMPRESA_QUELD_ALT_CADASTRAL", Numero(NumeroEmpresaQueld));
        v.Adicionar("NU_EMPREGADO_QUELD_ALT_CDSTL", Numero(NumeroEmpregadoQueld));
        v.Inserir(Sessao(), "SFGTBG05_ALTERACAO_CADASTRAL");
    } catch (const EDrav&) {
        // A database error goes through RelancarFalhaDoBanco; if that returns, the answer is
        // false.
        RelancarFalhaDoBanco();
        return false;
    }
    return true;
}

bool TAlteracaoCadastral::Alterar()
{
    try {
        // The link key, change type and employee number select the row; only the previous content,
        // confirmation and the two numbers are written.
        Sessao().ExecutarSQL("UPDATE SFGTBG05_ALTERACAO_CADASTRAL SET DE_CONTEUDO_ANTERIOR = " +
                             SqlTexto(ConteudoAnterior) + ", IC_CONFIRMACAO = " + SqlTexto(Confirmacao) +
                             ", NU_EMPRESA_QUELD_ALT_CADASTRAL = " + Numero(NumeroEmpresaQueld) +
                             ", NU_EMPREGADO_QUELD_ALT_CDSTL = " + Numero(NumeroEmpregadoQueld) + " WHERE " +
                             ChaveSql() + " AND NU_TIPO_ALTERACAO = " + Numero(TipoAlteracao) +
                             " AND NU_EMPREGADO_QUELD_ALT_CDSTL = " + Numero(NumeroEmpregadoQueld));
    } catch (const EDrav&) {
        RelancarFalhaDoBanco();
        return false;
    }
    return true;
}

bool TAlteracaoCadastral::Excluir(bool todas)
{
    std::string sql = "DELETE FROM SFGTBG05_ALTERACAO_CADASTRAL ";
    if (!todas) {
        // Type and inscription always restrict; each other part narrows only when filled, so with
        // a blank PIS every change of that employer is deleted.
        sql += "WHERE NU_TIPO_INSO_EMPRA = " + Numero(TipoInscricao) + " AND NU_INSCRICAO = " + Numero(Inscricao);
        if (!Aparar(Pis).empty())
            sql += " AND NU_PIS = " + Numero(Pis);
        if (!Aparar(Categoria).empty())
            sql += " AND NU_CATEGORIA = " + Numero(Categoria);
        // A date of 0 or less counts as absent.
        if (DataAdmissao > 0)
            sql += " AND DT_ADMISSAO_VINCULO = " + SqlData(DataAdmissao);
        if (!Aparar(TipoAlteracao).empty())
            sql += " AND NU_TIPO_ALTERACAO = " + Numero(TipoAlteracao);
    }
    try {
        Sessao().ExecutarSQL(sql);
    } catch (const EDrav&) {
        RelancarFalhaDoBanco();
        return false;
    }
    return true;
}

bool TAlteracaoCadastral::ExisteAlteracaoNome()
{
    // Asked for every account of a load whose name differs: prepared once, the key bound.
    std::string sql = "SELECT NU_TIPO_INSO_EMPRA FROM SFGTBG05_ALTERACAO_CADASTRAL WHERE " + SqlChaveVinculoMarcada() +
                      " AND NU_TIPO_ALTERACAO = " + std::string(AlteracaoNome);
    std::vector<std::string> valores = {Numero(TipoInscricao), Numero(Inscricao), Numero(Pis), Numero(Categoria),
                                        SqlData(DataAdmissao)};
    // Without an employee number the question covers any account of the link.
    if (!NumeroEmpregadoQueld.empty()) {
        sql += " AND NU_EMPREGADO_QUELD_ALT_CDSTL = ?";
        valores.push_back(Numero(NumeroEmpregadoQueld));
    }
    // True as soon as one matching row exists.
    return !Sessao().AbrirConsultaComValores(sql, valores)->IsEmpty();
}

bool TAlteracaoCadastral::NomeConfere(const std::string& nome, int64_t pis)
{
    auto r = Sessao().AbrirConsultaComValores("SELECT NO_EMPREGADO FROM SFGTBG03_EMPREGADO WHERE NU_PIS = ?",
                                              {SqlNumero(pis)});
    // A PIS with no worker row is compared against the empty name, so only an empty name agrees.
    const std::string registrado = r->IsEmpty() ? std::string() : r->FieldByName("NO_EMPREGADO").AsString();
    // Only ASCII case is ignored: "Ana" equals "ANA".
    return MaiusculasAscii(nome) == MaiusculasAscii(registrado);
}

void TAlteracaoCadastral::ResolverAlteracaoNome(int16_t tipoInscricao, int16_t categoria, char decisao,
                                                const std::string& nome, TDateTime admissao, int64_t pis,
                                                int64_t inscricao)
{
    const std::string f = FiltroResolucao(tipoInscricao, categoria, admissao, pis, inscricao);
    TDBUtils& s = Sessao();
    // 'N' takes the bank's name; any other decision goes the confirming way below.
    if (decisao == 'N') {
        // SFGTBG03 holds one row per PIS: the worker takes the bank's name on all of its links,
        // while only this link's changes go.
        s.ExecutarSQL("UPDATE SFGTBG03_EMPREGADO SET NO_EMPREGADO = " + SqlTexto(nome) + " WHERE NU_PIS = " +
                      SqlNumero(pis));
        s.ExecutarSQL("DELETE FROM SFGTBG05_ALTERACAO_CADASTRAL" + f);
        return;
    }
    // Finds, among the link's accounts, the one already bearing `nome`, to learn which change rows
    // belong to it.
    auto conta = s.AbrirConsulta("SELECT NU_EMPREGADO_QUELD FROM SFGTBG10_CONTA_EMPREGADO_FGTS" + f +
                                 " AND NO_EMPREGADO = " + SqlTexto(nome));
    // With no such account the number is 0, so only changes recorded under employee number 0 are
    // confirmed.
    const int64_t numero = conta->IsEmpty() ? 0 : conta->FieldByName("NU_EMPREGADO_QUELD").AsInt64();
    s.ExecutarSQL("UPDATE SFGTBG05_ALTERACAO_CADASTRAL SET IC_CONFIRMACAO = 'S'" + f +
                  " AND NU_EMPREGADO_QUELD_ALT_CDSTL = " + SqlNumero(numero));
    // Runs after the confirmation, so the confirmed row survives while the link's rows still
    // marked 'N' go.
    s.ExecutarSQL("DELETE FROM SFGTBG05_ALTERACAO_CADASTRAL" + f + " AND IC_CONFIRMACAO = 'N'");
}

ResultadoDecisaoNome DecidirAlteracaoNome(TDBUtils& sessao, TMensagens& mensagens, int16_t tipoInscricao,
                                          int64_t inscricao, int64_t pis, int16_t categoria, TDateTime admissao,
                                          const std::string& nomeBanco, std::string* codigoErro)
{
    // Whatever the answer, the guard closes the transaction it opened: a Cancel (or a refused
    // name) must not leave the session inside a transaction that swallows later statements.
    TTransacao transacao(sessao);
    // No is the default button; Yes leads to Mantido, No to Adotado once the name is valid, any
    // other answer to Cancelado.
    const int resposta = mensagens.Mensagem("990301", mtConfirmation, Botoes::SimNaoCancelar, mbNo);
    TAlteracaoCadastral alteracao(sessao);
    // The worker here only validates the name, so it is not looked up by PIS.
    alteracao.CarregaRelacionados = false;
    if (resposta == mrNo) {
        TTrabalhador& t = alteracao.Trabalhador();
        t.Nome = nomeBanco;
        if (!t.ValidarNome()) {
            // The worker's code is prefixed with "99" to form the message code, e.g. "12" shows
            // message "9912".
            const std::string codigo = "99" + t.CodigoMensagem;
            mensagens.Mensagem(codigo, mtError, Botoes::OK);
            if (codigoErro)
                *codigoErro = codigo;
            transacao.Desfazer();
            return ResultadoDecisaoNome::NomeInvalido;
        }
        alteracao.ResolverAlteracaoNome(tipoInscricao, categoria, 'N', nomeBanco, admissao, pis, inscricao);
        // Confirmed only after both statements of the resolution ran; an exception from them
        // leaves without confirming.
        transacao.Confirmar();
        return ResultadoDecisaoNome::Adotado;
    }
    if (resposta == mrYes) {
        mensagens.Mensagem("990302", mtInformation, Botoes::OK);
        alteracao.ResolverAlteracaoNome(tipoInscricao, categoria, 'S', nomeBanco, admissao, pis, inscricao);
        transacao.Confirmar();
        return ResultadoDecisaoNome::Mantido;
    }
    transacao.Desfazer();
    return ResultadoDecisaoNome::Cancelado;
}

} // namespace drav
