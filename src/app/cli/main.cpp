#include "Comandos.h"

#include "core/BancoServidor.h"
#include "core/Excecoes.h"
#include "core/LeituraSegura.h"

#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <iostream>

namespace {

// The toolkit's notes (runtime folder, font and painter warnings) are for developers: on the
// terminal they would read as failures of the command. DRAV_DEPURAR=1 shows them again.
void FiltrarMensagensQt(QtMsgType tipo, const QMessageLogContext&, const QString& texto)
{
    static const bool depurar = std::getenv("DRAV_DEPURAR") != nullptr;
    if (tipo == QtCriticalMsg || tipo == QtFatalMsg || depurar)
        std::cerr << texto.toStdString() << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    using namespace drav::cli;
    // Names and entries read from files reach the terminal escaped; the progress bar keeps its CR.
    drav::TFiltroControles filtroSaida(std::cout.rdbuf()), filtroErro(std::cerr.rdbuf(), true);
    struct Restaurar {
        std::streambuf *saida, *erro;
        ~Restaurar()
        {
            std::cout.flush();
            std::cerr.flush();
            std::cout.rdbuf(saida);
            std::cerr.rdbuf(erro);
        }
    } restaurar{std::cout.rdbuf(&filtroSaida), std::cerr.rdbuf(&filtroErro)};
    qInstallMessageHandler(FiltrarMensagensQt);
    CLI::App app{"drav-cli — DRAV Eletrônica sem janela: guias rescisórias do FGTS em lote"};
    app.require_subcommand(1);
    app.set_version_flag("--versao", std::string("DRAV ") + DRAV_VERSION, "Mostra a versão e sai");
    ContextoCli ctx;
    app.add_option("--pasta", ctx.pasta, "Pasta de dados (padrão: $DRAV_HOME ou ~/.local/share/drav)");
    app.add_option("--banco", ctx.banco, "Banco de dados (arquivo local ou servidor:/caminho)");
    app.add_flag("--json", ctx.json, "Saída em JSON, onde houver");
    auto* sim = app.add_flag("--sim", ctx.sim, "Responde Sim às perguntas");
    app.add_flag("--nao", ctx.nao, "Responde Não às perguntas")->excludes(sim);
    app.parse_complete_callback([&ctx] {
        ctx.apresentador.respostaFixa = ctx.sim ? drav::mrYes : ctx.nao ? drav::mrNo : 0;
    });
    for (const auto& r : Registradores())
        r(app, ctx);
    PrepararAnalisador(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "drav-cli: " << TextoErroAnalise(app, e) << "\n"
                  << "Use \"drav-cli --ajuda\" ou \"drav-cli SUBCOMANDO --ajuda\" para ver as opções.\n";
        return e.get_exit_code();
    } catch (const drav::EAbortarSilencioso&) {
        return ctx.codigoSaida ? ctx.codigoSaida : 1;
    } catch (const std::exception& e) {
        std::cerr << "Erro: " << e.what() << "\n";
        return 1;
    }
    // The command told its own message; when another desk's work was the cause, say that too.
    if (ctx.codigoSaida != 0 && drav::ConflitosRecusados() > 0)
        std::cerr << drav::kTextoConflito << "\n";
    return ctx.codigoSaida;
}
