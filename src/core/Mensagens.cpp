/*
 * Builds and shows the system's message dialogs. A code is turned into text from the direct text
 * when one is given, or else by looking up its last four digits in the message table. The '&'
 * markers are then filled with the arguments in order, and the dialog type picks the title. Montar
 * only builds the dialog. MensagemParametros commits the session's pending record and then hands
 * the dialog to the presenter, while Mensagem, AvisarOperacao and Texto are narrower ways into the
 * same path.
 */
#include "core/Mensagens.h"

#include "core/DBUtils.h"
#include "core/Excecoes.h"

namespace drav {

namespace {

// Strips leading and trailing spaces, tabs, CR and LF; a string made only of these gives empty.
// For example, " 12\n" gives a=1, b=2 and substr(1, 2) = "12".
std::string Aparado(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// True only for a non-empty run of ASCII digits, which is the one shape allowed to be concatenated
// into the SQL in Montar.
bool SoDigitosNaoVazio(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

// Built once on first use. Each entry pairs a button flag with its caption ('&' marks the access
// key) and its modal result; Help has no result of its own.
const std::vector<DescricaoBotao>& TabelaBotoes()
{
    static const std::vector<DescricaoBotao> t = {
        {Botoes::Sim, "&Sim", mrYes},          {Botoes::Nao, "&Não", mrNo},
        {Botoes::OK, "OK", mrOk},              {Botoes::Cancelar, "Cancelar", mrCancel},
        {Botoes::Abortar, "&Abortar", mrAbort}, {Botoes::Repetir, "&Repetir", mrRetry},
        {Botoes::Ignorar, "&Ignorar", mrIgnore}, {Botoes::Todos, "&Todos", mrAll},
        {Botoes::NaoParaTodos, "Nã&o para Todos", mrNoToAll},
        {Botoes::SimParaTodos, "&Sim para Todos", mrYesToAll},
        {Botoes::Ajuda, "&Help", mrNone},
    };
    return t;
}

// mtCustom, and any value the switch does not name, fall through to the application title.
const char* TituloTipo(TipoMensagem tipo)
{
    switch (tipo) {
    case mtWarning:
        return "Atenção";
    case mtError:
        return "Erro";
    case mtInformation:
        return "Informação";
    case mtConfirmation:
        return "Confirma";
    case mtCustom:
        break;
    }
    return kTituloAplicacao;
}

// Fills markers left to right, one argument each. Extra arguments are dropped once no '&' is left,
// and extra markers stay as '&'. For example, "De & a &" with {"1", "&2"} becomes "De 1 a &" with
// desde=4, then the '&' at 7 becomes "&2", and the inserted '&' is never taken as a marker.
std::string SubstituirMarcadores(const std::string& texto, const std::vector<std::string>& argumentos)
{
    std::string r = texto;
    size_t desde = 0;
    for (const auto& a : argumentos) {
        const size_t p = r.find('&', desde);
        if (p == std::string::npos)
            break;
        r.replace(p, 1, a);
        desde = p + a.size(); // the next search starts after what was put in
    }
    return r;
}

// Shows nothing and touches no record; the only thing it raises is ENegocio for a blank code.
DialogoMensagem TMensagens::Montar(const std::string& codigo, TipoMensagem tipo, int botoes,
                                   const std::vector<std::string>& argumentos, int botaoPadrao,
                                   const std::string& textoDireto, int contextoAjuda) const
{
    const std::string aparado = Aparado(codigo);
    if (aparado.empty())
        throw ENegocio("Código de mensagem inválida: ''");
    DialogoMensagem d;
    d.tipo = tipo;
    d.botoes = botoes;
    d.botaoPadrao = botaoPadrao;
    d.contextoAjuda = contextoAjuda;
    bool encontrada = true;
    if (!Aparado(textoDireto).empty()) {
        d.texto = textoDireto;
    } else {
        // Taken from codigo as given, not the trimmed copy. For example, "990396" gives "0396",
        // and a code of four characters or fewer is used whole.
        const std::string numero = codigo.size() > 4 ? codigo.substr(codigo.size() - 4) : codigo;
        if (!SoDigitosNaoVazio(numero)) {
            // Only digits may reach the query; anything else is simply an unknown code.
            d.texto = "Mensagem não encontrada - " + codigo;
            encontrada = false;
        } else {
            try {
                // A missing session goes through the same catch, so it reads as a database that
                // cannot be reached.
                if (!sessao_)
                    throw EBancoDados("sem sessão");
                auto r = sessao_->AbrirConsulta("SELECT NU_MENSAGEM, DE_MENSAGEM FROM  SFGTBT13_MENSAGEM_SISTEMA WHERE NU_MENSAGEM = " +
                                                numero);
                if (r->IsEmpty()) {
                    d.texto = "Mensagem não encontrada - " + codigo;
                    encontrada = false;
                } else {
                    d.texto = r->FieldByName("DE_MENSAGEM").AsString();
                    // A six-character code is shown before its text, as in "990396 - ...".
                    if (codigo.size() == 6)
                        d.texto = codigo + " - " + d.texto;
                }
            } catch (const std::exception&) {
                d.texto = "Não foi possível acessar a base de dados";
                encontrada = false;
            }
        }
    }
    if (!encontrada) {
        // The user never saw the question, so it cannot be answered with Yes: only OK remains,
        // and OK is never taken for consent.
        d.tipo = mtError;
        d.botoes = Botoes::OK;
        d.botaoPadrao = mbOK;
    }
    // Runs after the not-found case has been forced, so placeholder texts get their markers filled
    // too.
    d.texto = SubstituirMarcadores(d.texto, argumentos);
    // Taken from the final type, so every not-found message gets the "Erro" title.
    d.titulo = TituloTipo(d.tipo);
    // Zero means no buttons were asked for; OK is added so the dialog always has one.
    if (d.botoes == 0)
        d.botoes = Botoes::OK;
    return d;
}

int TMensagens::MensagemParametros(const std::string& codigo, TipoMensagem tipo, int botoes,
                                   const std::vector<std::string>& argumentos, int botaoPadrao,
                                   const std::string& textoDireto, int contextoAjuda)
{
    DialogoMensagem d = Montar(codigo, tipo, botoes, argumentos, botaoPadrao, textoDireto, contextoAjuda);
    // What a run found is committed before the user reads about it or answers: the program may
    // be closed at the question.
    if (sessao_)
        sessao_->ConfirmarRegistro();
    // Returns whatever modal result the presenter reports for the user's answer.
    return apresentador_.Mostrar(d);
}

int TMensagens::Mensagem(const std::string& codigo, TipoMensagem tipo, int botoes, int botaoPadrao,
                         const std::string& argumento, int contextoAjuda)
{
    // The single argument always fills the first marker; an empty argument removes that marker.
    return MensagemParametros(codigo, tipo, botoes, {argumento}, botaoPadrao, {}, contextoAjuda);
}

void TMensagens::AvisarOperacao(const std::string& prefixo, int tipo)
{
    // 0 gives "0078", 1 gives "0001", and any other value gives "0068". These are appended to the
    // prefix, so "99" + "0078" = "990078", which is shown with its code.
    const char* codigo = tipo == 0 ? "0078" : tipo == 1 ? "0001" : "0068";
    Mensagem(prefixo + codigo, mtInformation, Botoes::OK, mbOK);
}

std::string TMensagens::Texto(const std::string& codigo, const std::vector<std::string>& argumentos) const
{
    // The type and buttons are there only to satisfy Montar. Nothing is shown or committed, an
    // unknown code yields the not-found text, and a blank code raises.
    return Montar(codigo, mtInformation, Botoes::OK, argumentos, mbOK).texto;
}

} // namespace drav
