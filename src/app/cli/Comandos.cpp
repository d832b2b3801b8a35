/*
 * Prepares the CLI11 parser in Portuguese: it renames help labels, type names and option groups,
 * gives every sub-command the same help flags, and passes unknown options up to the program. After
 * a failed parse it turns CLI11's English error messages into Portuguese sentences, choosing by
 * the error's class and then matching its text. It also keeps the shared list of command
 * registrars and answers dialogs on the terminal. ContextoCli opens the database and the message
 * table on first use and then reuses them. A progress bar on stderr redraws in place on a terminal
 * and writes one line per stage anywhere else.
 */
#include "Comandos.h"

#include "core/Excecoes.h"
#include "store/CriacaoBanco.h"

#include <unistd.h>

#include <cstring>

#include <iostream>
#include <regex>

namespace drav::cli {

namespace {

struct Traducao {
    const char* ingles;
    const char* portugues;
};

// Type names are matched as prefixes, so "TEXT:FILE" becomes "TEXTO:FILE".
const Traducao kTipos[] = {{"TEXT", "TEXTO"}, {"INT", "INTEIRO"}, {"UINT", "INTEIRO"}, {"FLOAT", "NÚMERO"}};
const Traducao kRotulos[] = {{"Usage", "Uso"},
                             {"OPTIONS", "OPÇÕES"},
                             {"SUBCOMMAND", "SUBCOMANDO"},
                             {"SUBCOMMANDS", "SUBCOMANDOS"},
                             {"Positionals", "Argumentos"},
                             {"REQUIRED", "OBRIGATÓRIO"},
                             {"Needs", "Requer"},
                             {"Excludes", "Exclui"},
                             {"Env", "Ambiente"}};

// Walks every sub-command at any depth, so it only reaches commands and options that exist when it
// is called.
void PrepararSubcomandos(CLI::App& app)
{
    for (CLI::App* sub : app.get_subcommands({})) {
        // Options the sub-command does not know go up to the program's own (--sim, --pasta...).
        sub->fallthrough(true);
        sub->group("Subcomandos");
        sub->set_help_flag("-h,--help,--ajuda", "Mostra esta ajuda e sai");
        PrepararSubcomandos(*sub);
    }
    // Only options still in CLI11's default "Options" group are moved to "Opções"; options given
    // their own group keep it.
    for (CLI::Option* o : app.get_options()) {
        if (o->get_group() == "Options")
            o->group("Opções");
        const std::string tipo = o->get_type_name();
        for (const Traducao& t : kTipos) {
            const std::size_t n = std::strlen(t.ingles);
            // The name must be the English word itself or that word followed by ':'. So "INT" does
            // not match "UINT" or "INTEGER", and the first table entry that matches wins.
            if (tipo.rfind(t.ingles, 0) == 0 && (tipo.size() == n || tipo[n] == ':')) {
                o->type_name(t.portugues + tipo.substr(n));
                break;
            }
        }
    }
}

// The kind of a parser error by its class: some carry the sub-command's name in place of their own.
template <class T> bool Eh(const CLI::ParseError& e) { return dynamic_cast<const T*>(&e) != nullptr; }

// The first word the parser kept without a use: a mistyped sub-command.
std::string PalavraSobrando(const CLI::App& app)
{
    // Searches the leftovers of the sub-commands too. The first one not starting with '-' is taken
    // as the word the user meant as a sub-command; the result is empty when there is none.
    for (const std::string& r : app.remaining(true))
        if (!r.empty() && r[0] != '-')
            return r;
    return {};
}

} // namespace

// Must run after all sub-commands are registered, since it only prepares what already exists.
void PrepararAnalisador(CLI::App& app)
{
    auto f = app.get_formatter();
    for (const Traducao& t : kRotulos)
        f->label(t.ingles, t.portugues);
    app.set_help_flag("-h,--help,--ajuda", "Mostra esta ajuda e sai");
    app.footer("Use \"drav-cli SUBCOMANDO --ajuda\" para ver as opções de cada subcomando.");
    PrepararSubcomandos(app);
}

// Tests run from the most specific to the least. The patterns follow CLI11's English wording, and
// any message they do not match falls back to the generic line that keeps the original text.
std::string TextoErroAnalise(const CLI::App& app, const CLI::ParseError& e)
{
    const std::string msg = e.what();
    std::smatch m;
    if (Eh<CLI::RequiredError>(e)) {
        // A missing sub-command plus a leftover word reads as a mistyped sub-command, for example
        // "subcomando desconhecido: simulr".
        if (msg == "A subcommand is required" || msg.rfind("Requires at least", 0) == 0) {
            const std::string palavra = PalavraSobrando(app);
            return palavra.empty() ? "falta o subcomando." : "subcomando desconhecido: " + palavra;
        }
        if (std::regex_match(msg, m, std::regex("(.*) is required"))) {
            const std::string o = m[1];
            // "--saida is required" names an option; a name without a leading '-' is a positional
            // argument.
            return o.rfind('-', 0) == 0 ? "falta a opção obrigatória " + o : "falta o argumento obrigatório " + o;
        }
        if (std::regex_search(msg, m, std::regex("\\[(.*)\\]")))
            return "use uma (e só uma) destas opções: " + std::string(m[1]);
    }
    if (Eh<CLI::ExtrasError>(e) && std::regex_search(msg, m, std::regex("not expected: (.*)$")))
        return "argumento não esperado: " + std::string(m[1]);
    if (Eh<CLI::ConversionError>(e)) {
        if (std::regex_match(msg, m, std::regex("Could not convert: (.*) = (.*)")))
            return "valor inválido para " + std::string(m[1]) + ": " + std::string(m[2]);
        if (std::regex_match(msg, m, std::regex("The value (.*) is not an allowed value for (.*)")))
            return "valor inválido para " + std::string(m[2]) + ": " + std::string(m[1]);
        if (std::regex_match(msg, m, std::regex("(.*): too many inputs for a flag")))
            return std::string(m[1]) + " não recebe valor";
        if (std::regex_match(msg, m, std::regex("(.*): Should be true/false or a number")))
            return "valor inválido para " + std::string(m[1]);
    }
    // Splits at the first colon: the option's name, then the validator's detail.
    if (Eh<CLI::ValidationError>(e) && std::regex_match(msg, m, std::regex("([^:]*): (.*)"))) {
        const std::string o = m[1], detalhe = m[2];
        std::smatch d;
        if (std::regex_match(detalhe, d, std::regex("(.*) not in \\{(.*)\\}")))
            return "valor inválido para " + o + ": " + std::string(d[1]) + " (use: " + std::string(d[2]) + ")";
        if (std::regex_match(detalhe, d, std::regex("(File|Directory|Path) does not exist: (.*)")))
            return o + ": não existe: " + std::string(d[2]);
        return "valor inválido para " + o + ": " + detalhe;
    }
    if (Eh<CLI::ArgumentMismatch>(e)) {
        // Either form of the message gives the option's name in the first capture.
        if (std::regex_search(msg, m, std::regex("arguments to (\\S+), got")) ||
            std::regex_search(msg, m, std::regex("^([^:]+):")))
            return "número de valores errado para " + std::string(m[1]);
    }
    if (Eh<CLI::ExcludesError>(e) && std::regex_match(msg, m, std::regex("(.*) excludes (.*)")))
        return std::string(m[1]) + " e " + std::string(m[2]) + " não podem ser usadas juntas";
    if (Eh<CLI::RequiresError>(e) && std::regex_match(msg, m, std::regex("(.*) requires (.*)")))
        return std::string(m[1]) + " exige " + std::string(m[2]);
    return "linha de comando inválida (" + msg + ")";
}

// A function-local static is built on first use, so registrars in other files can add themselves
// during static initialization in any order.
std::vector<Registrador>& Registradores()
{
    static std::vector<Registrador> r;
    return r;
}

int ApresentadorTerminal::Mostrar(const DialogoMensagem& d)
{
    std::cerr << d.titulo << ": " << d.texto << "\n";
    // A dialog counts as a question only when it has both the Sim and the Nao buttons. Any other
    // dialog is answered at once with OK if OK is offered, else with the first button found in
    // TabelaBotoes order, else OK.
    const bool pergunta = (d.botoes & (Botoes::Sim | Botoes::Nao)) == (Botoes::Sim | Botoes::Nao);
    if (!pergunta) {
        if (d.botoes & Botoes::OK)
            return mrOk;
        for (const auto& b : TabelaBotoes())
            if (d.botoes & b.bit)
                return b.resultado;
        return mrOk;
    }
    // A preset answer, when it is non-zero, is returned without reading anything.
    if (respostaFixa)
        return respostaFixa;
    if (isatty(STDIN_FILENO)) {
        std::cerr << "[s/n] " << std::flush;
        std::string r;
        // Only an answer beginning with 's' or 'S' means yes; an empty line, any other answer or
        // end of input means no.
        if (std::getline(std::cin, r) && !r.empty() && (r[0] == 's' || r[0] == 'S'))
            return mrYes;
        return mrNo;
    }
    // With no terminal on stdin and no preset answer, the question is answered No after a note on
    // stderr.
    std::cerr << "(sem resposta: use --sim ou --nao; assumido Não)\n";
    return mrNo;
}

void ApresentadorTerminal::MostrarErroSistema(const std::string& texto, const std::string& titulo)
{
    std::cerr << titulo << ": " << texto << "\n";
}

// The first successful call builds the context; later calls return the same one. After a failed
// connection app stays empty, so a later call tries again.
ContextoAplicacao& ContextoCli::Abrir()
{
    if (app)
        return *app;
    auto novo = std::make_unique<ContextoAplicacao>();
    novo->pasta = PastaDados();
    novo->banco = banco;
    // The exception handler is created only once and is reused if a connection is tried again.
    if (!tratador) {
        tratador = std::make_unique<TTratadorExcecao>(novo->pasta, apresentador);
        tratador->MostrarDetalhe(true);
    }
    if (!Conectar(*novo, apresentador, *tratador, [](TDBUtils& s) { VerificarVersaoBanco(s); })) {
        // Most often the folder is simply not the one meant: name it and the way to make one.
        if (!std::filesystem::exists(novo->pasta / "ZOLT.ini"))
            std::cerr << (std::filesystem::is_directory(novo->pasta) ? "A pasta de dados " + novo->pasta.string() +
                                                                           " não tem o arquivo ZOLT.ini."
                                                                     : "A pasta de dados " + novo->pasta.string() +
                                                                           " não existe.")
                      << "\nIndique outra pasta com --pasta DIR (ou $DRAV_HOME), ou crie esta com: drav-cli init "
                      << novo->pasta.string() << "\n";
        // The reason has already been printed, so this exception only ends the command.
        throw EAbortarSilencioso();
    }
    // The handler gets the session only once the connection has succeeded.
    tratador->DefinirSessao(novo->sessao.get());
    app = std::move(novo);
    return *app;
}

TMensagens& ContextoCli::Mensagens()
{
    // The first call opens the database through Abrir, since the message table is read from the
    // session.
    if (!mensagens)
        mensagens = std::make_unique<TMensagens>(Abrir().sessao.get(), apresentador);
    return *mensagens;
}

BarraProgresso::~BarraProgresso()
{
    // A final newline is written only when the bar was drawn on a terminal, so the shell prompt
    // does not land on the bar's line.
    if (ultimoPercentual_ >= 0 && isatty(STDERR_FILENO))
        std::cerr << "\n";
}

void BarraProgresso::DefinirMaximo(long maximo)
{
    maximo_ = maximo;
    atual_ = 0;
    // A percentage of -1 can never be computed, so the next drawing always happens.
    ultimoPercentual_ = -1;
    Desenhar();
}

void BarraProgresso::Avancar(long passos)
{
    atual_ += passos;
    Desenhar();
}

void BarraProgresso::Etapa(const std::string& texto)
{
    etapa_ = texto;
    // A new stage resets the percentage the same way, forcing a new line when not on a terminal
    // and a redraw when on one.
    ultimoPercentual_ = -1;
    Desenhar();
}

void BarraProgresso::Desenhar()
{
    // Into a file or a pipe a redrawn bar is only noise: there each step gets one line.
    static const bool terminal = isatty(STDERR_FILENO);
    if (!terminal) {
        // Outside a terminal, the title and stage are printed once after each DefinirMaximo or
        // Etapa, and the percentage is never printed.
        if (ultimoPercentual_ < 0) {
            std::cerr << titulo_ << (etapa_.empty() ? "" : " - " + etapa_) << "\n";
            ultimoPercentual_ = 0;
        }
        return;
    }
    // For example, 45 of 200 gives 45*100/200 = 22%. Values past the maximum are held at 100, and
    // a maximum of 0 or less gives 0.
    const int pct = maximo_ > 0 ? static_cast<int>(std::min(100L, atual_ * 100 / maximo_)) : 0;
    // An unchanged percentage writes nothing, so Avancar can be called for every step cheaply.
    if (pct == ultimoPercentual_)
        return;
    ultimoPercentual_ = pct;
    const int largura = 30;
    // At 22% this gives 22*30/100 = 6 '#' characters and 24 '.' characters.
    const int cheio = pct * largura / 100;
    // The carriage return redraws the same line in place.
    std::cerr << "\r" << titulo_;
    if (!etapa_.empty())
        std::cerr << " - " << etapa_;
    std::cerr << " [" << std::string(cheio, '#') << std::string(largura - cheio, '.') << "] " << pct << "%"
              << std::flush;
}

} // namespace drav::cli
