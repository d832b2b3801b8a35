/*
 * Starts the windowed program. It blocks the termination signals before any thread exists, sets up
 * the application with the Brazilian Portuguese locale and translations, reads --pasta and
 * --banco, and creates the data folder on the very first start. It then connects to the database
 * and shows the entry dialog while no company exists. After that it builds the main window around
 * the process's single tree and binds each action name to the job it runs. Exceptions leaving
 * event handlers reach the shared handler through g_tratador, and SIGTERM or SIGINT arrive through
 * a signalfd that sets g_terminando and closes every window.
 */
#include "core/Conversao.h"
#include "core/Excecoes.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "core/TratadorErros.h"
#include "movimento/Arvore.h"
#include "store/CriacaoBanco.h"
#include "store/PastaDados.h"
#include "ui/base/ApresentadorQt.h"
#include "ui/cadastro/EntradaResponsavel.h"
#include "ui/cadastro/FrameEmpregado.h"
#include "ui/entrada/TfrmEntrada.h"
#include "ui/backup/ExecucaoBackup.h"
#include "ui/cargasaldo/CargaSaldo.h"
#include "ui/consultasaldo/TfrmConsultaSaldoCarregadoIS.h"
#include "ui/enviados/TfrmArquivosEnviadosQueld.h"
#include "ui/guias/ComandosGuias.h"
#include "ui/indices/TfrmImportacaoIndice.h"
#include "ui/ocorrencias/CargaOcorrencias.h"
#include "ui/ocorrencias/TfrmConsultaOcorrenciaChaveIdentificacao.h"
#include "ui/progresso/ImportacaoFolha.h"
#include "ui/reenvio/TfrmReenvioArqProcessado.h"
#include "ui/retorno/CargaRetorno.h"
#include "ui/solicitacao/TfrmSolicitacaoSaldo.h"
#include "ui/principal/MedidaPartida.h"
#include "ui/principal/TfrmPrincipal.h"
#include "ui/comum/Traducao.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileDialog>
#include <QLocale>
#include <QSocketNotifier>
#include <QWindow>

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <memory>

namespace {

// Null until main creates the handler, so notify reports through it only once it is set.
drav::TTratadorExcecao* g_tratador = nullptr;

// Names the active window and the focused widget by objectName for the error report. Either name
// stays empty when there is no such widget.
drav::ContextoErro ContextoAtual()
{
    drav::ContextoErro c;
    if (QWidget* w = QApplication::activeWindow())
        c.form = w->objectName().toStdString();
    if (QWidget* f = QApplication::focusWidget())
        c.controle = f->objectName().toStdString();
    return c;
}

// Exceptions that leave an event handler end here instead of crossing the event loop.
class AplicacaoDrav : public QApplication {
public:
    using QApplication::QApplication;
    // Catching here keeps an exception from unwinding through the event loop. The event then
    // counts as not handled (false).
    bool notify(QObject* receptor, QEvent* evento) override
    {
        try {
            return QApplication::notify(receptor, evento);
        } catch (const std::exception& e) {
            if (g_tratador)
                g_tratador->TratarExcecao(e, ContextoAtual());
        } catch (...) {
            if (g_tratador)
                g_tratador->TratarDesconhecida(ContextoAtual());
        }
        return false;
    }
};

// SIGTERM and SIGINT end the program through the event loop, closing the windows and detaching
// from the database cleanly. The signals are blocked before any thread exists (the database engine
// starts several and handles signals of its own) and read from a descriptor the loop watches.
bool g_terminando = false;

// Must run before the application object and the database engine's threads exist, because new
// threads inherit this mask. The blocked signals then wait on the returned descriptor instead of
// ending the process. A failing signalfd returns -1.
int BloquearSinaisDeTermino()
{
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGINT);
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
    return ::signalfd(-1, &sinais, SFD_NONBLOCK | SFD_CLOEXEC);
}

// A negative descriptor, from a failed signalfd, makes no notifier.
void TratarSinaisDeTermino(QApplication& app, int descritor)
{
    if (descritor < 0)
        return;
    // Parented to app, so the notifier lives as long as the application.
    auto* avisador = new QSocketNotifier(descritor, QSocketNotifier::Read, &app);
    QObject::connect(avisador, &QSocketNotifier::activated, &app, [descritor] {
        // Set before the windows close, so main can tell a shutdown during the entry dialog from
        // the user leaving it.
        g_terminando = true;
        signalfd_siginfo info;
        // Reading consumes the pending signal so the notifier does not fire again for it. The byte
        // count is ignored.
        [[maybe_unused]] const auto n = ::read(descritor, &info, sizeof info);
        // The windows get their close events before the loop exits with 0.
        QApplication::closeAllWindows();
        QApplication::exit(0);
    });
}

} // namespace

int main(int argc, char** argv)
{
    // The first statement, so no thread is ever started with these signals unblocked.
    const int sinais = BloquearSinaisDeTermino();
    AplicacaoDrav app(argc, argv);
    // The toolkit adopts the environment's locale; numbers in files and SQL must never follow it.
    std::setlocale(LC_NUMERIC, "C");
    app.setApplicationName(QString::fromUtf8(drav::kTituloAplicacao));
    app.setApplicationDisplayName(QString::fromUtf8(drav::kTituloAplicacao));
    // Default-constructed QLocale objects format as Brazilian Portuguese whatever the user's
    // environment is.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    drav::InstalarTraducoesQt();
    TratarSinaisDeTermino(app, sinais);

    QCommandLineParser args;
    args.setApplicationDescription("DRAV Eletrônica");
    args.addHelpOption();
    args.addOption({"pasta", "Pasta de dados.", "DIR"});
    args.addOption({"banco", "Banco de dados (arquivo local ou servidor:/caminho).", "BANCO"});
    // process ends the program itself on --help or on an invalid option.
    args.process(app);

    drav::ApresentadorQt apresentador;
    drav::ContextoAplicacao ctx;
    // The same ResolverPastaDados the command-line program uses turns --pasta into the folder.
    ctx.pasta = drav::ResolverPastaDados(args.value("pasta").toStdString());
    ctx.banco = args.value("banco").toStdString();
    // The handler is given the data folder and shows errors through the Qt presenter. It lives
    // until main returns, which outlasts the event loop, so g_tratador stays valid.
    drav::TTratadorExcecao tratador(ctx.pasta, apresentador);
    g_tratador = &tratador;

    // The very first start makes the default data folder; a folder that exists is never rebuilt.
    if (!std::filesystem::exists(ctx.pasta)) {
        try {
            // The database given by --banco is resolved against the new folder. A failure is
            // reported and ends the program with 1.
            drav::CriarPastaDados(ctx.pasta, drav::ResolverBanco(ctx.pasta, ctx.banco));
        } catch (const std::exception& e) {
            tratador.TratarExcecao(e);
            return 1;
        }
    }

    // A false return ends the program with 1 and prints nothing more here. The lambda runs
    // VerificarVersaoBanco on the connected session.
    if (!drav::Conectar(ctx, apresentador, tratador, [](drav::TDBUtils& s) { drav::VerificarVersaoBanco(s); }))
        return 1;
    // Only from here on can the handler use the session in its reports.
    tratador.DefinirSessao(ctx.sessao.get());
    // The session is given the title of the window in focus, or empty text when w is null because
    // focus left the program's windows.
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, [&ctx](QWindow* w) {
        ctx.sessao->DefinirJanelaAtiva(w ? w->title().toStdString() : std::string());
    });
    drav::CriarPastasTroca(ctx.pasta);
    drav::TMensagens mensagens(ctx.sessao.get(), apresentador);

    try {
        // Without a company, the entry dialog runs first. Its services let it register the
        // responsible, import a DRAV.re file or restore a backup, all on the same session and
        // messages.
        if (!drav::ExisteEmpresa(*ctx.sessao)) {
            drav::ServicosEntrada servicos;
            servicos.pastaArquivos = QString::fromStdString((ctx.pasta / "Arquivos").string());
            servicos.existeEmpresa = [&ctx] { return drav::ExisteEmpresa(*ctx.sessao); };
            drav::LigarCadastroResponsavel(servicos, *ctx.sessao, mensagens);
            servicos.importarFolha = [&ctx, &mensagens](const QString& arquivo) {
                return drav::ExecutarImportacaoFolha(QApplication::activeWindow(), ctx, mensagens, arquivo);
            };
            // formatoAntigo maps to mode 1, the same mode that actRestaurarAntigo passes below.
            servicos.restaurarBackup = [&ctx, &mensagens](bool formatoAntigo) {
                drav::RestaurarBackup(QApplication::activeWindow(), ctx, mensagens, formatoAntigo ? 1 : 0);
            };
            drav::TfrmEntrada entrada(mensagens, servicos);
            entrada.exec();
        }
        // A termination signal during the entry dialog, or leaving the dialog with still no
        // company, ends the program with 0 without building the main window.
        if (g_terminando || !drav::ExisteEmpresa(*ctx.sessao))
            return 0;
        // The one tree of the process, built before the window that shows it.
        drav::TArvore arvore(*ctx.sessao, ctx.DataPagamentoRecolhimento);
        // The window and every lambda below capture arvore, ctx and mensagens by reference. All of
        // them live in this try block, which app.exec() does not leave until the loop ends.
        drav::TfrmPrincipal principal(ctx, mensagens, arvore, &tratador);
        // Each DefinirComando binds an action name to its job. Jobs that can change links reload
        // the tree afterwards, and false asks for the reload without progress.
        principal.DefinirComando("actImportarFolha", [&] {
            QFileDialog dlg(&principal, QString::fromUtf8("Selecione o arquivo de DRAV para importação"),
                            QString::fromStdString((ctx.pasta / "Arquivos").string()));
            dlg.setNameFilter(QString::fromUtf8("Arquivo de importação DRAV (DRAV.re)"));
            dlg.selectFile("DRAV.re");
            dlg.setFileMode(QFileDialog::ExistingFile);
            dlg.setOption(QFileDialog::DontUseNativeDialog);
            // Only a file named DRAV.RE (any case) that exists is taken.
            while (dlg.exec() == QDialog::Accepted) {
                const QString arquivo = dlg.selectedFiles().value(0);
                if (!drav::TfrmEntrada::ArquivoFolhaAceito(arquivo))
                    continue;
                // Whatever the outcome, the tree shows what the database holds now.
                drav::ExecutarImportacaoFolha(&principal, ctx, mensagens, arquivo);
                // true asks for the reload with progress.
                principal.RecarregarArvore(true);
                return;
            }
        });
        principal.DefinirComando("actGerarSolicitacao",
                                 [&] { drav::AbrirSolicitacaoSaldo(&principal, ctx, mensagens); });
        principal.DefinirComando("actGerarReenvio",
                                 [&] { drav::AbrirSolicitacaoReenvio(&principal, ctx, mensagens); });
        principal.DefinirComando("actCargaGuias", [&] {
            drav::CarregarGuiasProcessadas(&principal, ctx, mensagens, [&] { principal.RecarregarArvore(false); });
        });
        principal.DefinirComando("actCargaSaldo", [&] {
            drav::TServicosCargaSaldo servicos;
            servicos.RecarregarArvore = [&](bool comProgresso) { principal.RecarregarArvore(comProgresso); };
            // Consulting the balances after a load reuses the same job as actSaldoRescisorio, with
            // the same tree reload.
            servicos.ConsultarSaldos = [&] {
                drav::ConsultarSaldosCarregados(&principal, ctx, mensagens, [&] { principal.RecarregarArvore(false); });
            };
            drav::CarregarArquivoSaldo(&principal, ctx, mensagens, servicos);
        });
        principal.DefinirComando("actCargaOcorrencia",
                                 [&] { drav::CarregarArquivoOcorrencias(&principal, ctx, mensagens); });
        principal.DefinirComando("actOcorrenciaChave",
                                 [&] { drav::ConsultarOcorrencias(&principal, ctx, mensagens); });
        principal.DefinirComando("actCargaIndices", [&] {
            drav::ImportarIndices(&principal, ctx, mensagens, [&] { principal.RecarregarArvore(false); });
        });
        principal.DefinirComando("actSaldoRescisorio", [&] {
            drav::ConsultarSaldosCarregados(&principal, ctx, mensagens, [&] { principal.RecarregarArvore(false); });
        });
        // The same window edits a worker's accounts from the worker frame.
        principal.frmFuncionarios()->EditarSaldos = [&](int tipo, qint64 inscricao, const std::string& pis) {
            // The PIS arrives as text and is converted to a 64-bit number before the edit.
            return drav::EditarSaldosTrabalhador(&principal, *ctx.sessao, mensagens, tipo, inscricao,
                                                 drav::StrToInteiro64(pis));
        };
        principal.DefinirComando("actArquivosGerados", [&] {
            drav::ConsultarArquivosEnviados(&principal, ctx, mensagens);
            // A deleted file may have taken the paid guide of a link with it.
            principal.RecarregarArvore(false);
        });
        // A deleted guide may have been the last paid guide of a link.
        principal.DefinirComando("actGuiasPorGuias", [&] {
            // The tree is reloaded only when the consultation returns true.
            if (drav::ConsultarGuias(&principal, ctx, mensagens))
                principal.RecarregarArvore(false);
        });
        principal.DefinirComando("actGuiasPorProtocolo", [&] {
            if (drav::ConsultarGuiasPorProtocolo(&principal, ctx, mensagens))
                principal.RecarregarArvore(false);
        });
        principal.DefinirComando("actBackup", [&] { drav::FazerBackup(&principal, ctx, mensagens); });
        // Both restore actions run one job and differ only in mode 0 or 1. modo is copied into the
        // lambda because the loop's structured binding ends with its iteration.
        for (const auto& [comando, modo] : {std::pair{"actRestaurar", 0}, std::pair{"actRestaurarAntigo", 1}})
            principal.DefinirComando(comando, [&, modo = modo] {
                drav::RestaurarBackup(&principal, ctx, mensagens, modo, [&] { principal.RecarregarArvore(false); });
            });
        drav::MedirPartidaSePedido(principal);
        principal.show();
        // The program's exit code is the event loop's, which is 0 after a termination signal.
        return app.exec();
    } catch (const std::exception& e) {
        // An exception while building the window, or one that leaves exec, is reported with the
        // active window and focus, and the program ends with 1.
        tratador.TratarExcecao(e, ContextoAtual());
        return 1;
    }
}
