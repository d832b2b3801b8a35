// "drav-cli carregar-guias ARQUIVO": the bank's file of processed guides (or its refusal of a
// resubmission request) loaded on the shared worker, with the progress bar on stderr. Ctrl+C asks
// the load to stop before its next line; it then rolls back by itself and the protocol is left as
// it was.
#include "Apoio.h"
#include "CargaCli.h"
#include "Comandos.h"

#include "calc/Inconsistencia.h"
#include "files/Execucao.h"
#include "files/retorno/RetornoGuia.h"

#include <iostream>
#include <memory>

DRAV_COMANDO(RegistrarCarregarGuias)
{
    // These are static so the references CLI11 binds stay valid when the callback runs.
    static std::string arquivo;
    static bool semProgresso = false;
    auto* sub = app.add_subcommand("carregar-guias",
                                   "Carrega o arquivo de guias processadas devolvido pela QUELD (ou a rejeição de "
                                   "uma solicitação de reenvio)");
    sub->add_option("arquivo", arquivo, "Arquivo de guias processadas")->required();
    sub->add_flag("--sem-progresso", semProgresso, "Não mostra a barra de progresso");
    sub->footer("Código de saída 0 quando as guias foram gravadas (ou já estavam), 1 quando o arquivo foi recusado "
                "ou guias de reenvio foram rejeitadas, 130 quando cancelado. As inconsistências são listadas.");
    sub->callback([&ctx] {
        using namespace drav;
        using namespace drav::cli;
        ContextoAplicacao& a = ctx.Abrir();
        TDBUtils& sessao = *a.sessao;
        // TrabalhoRetornoGuias fills this pointer. It may still be null after the run, and every
        // later use checks it.
        std::unique_ptr<TArqRetornoGuia> carga;
        ProgressoTerminal progresso(DescricaoProcesso(ProcessoGuiasProcessadas), !semProgresso && !ctx.json);
        TResultadoProcesso r;
        {
            // Ctrl+C handling is active only while the job runs.
            InterrupcaoCancela ctrlC;
            r = ExecutarAteConcluir(ProcessoGuiasProcessadas, TrabalhoRetornoGuias(sessao, arquivo, carga),
                                    progresso);
        }
        if (!ctx.json && !semProgresso)
            std::cerr << "\n";
        // With no load object, a default-built conclusion is used instead of ConcluirRetorno.
        const TConclusaoRetorno c = carga ? ConcluirRetorno(*carga, r) : TConclusaoRetorno{};
        // Cancellation takes precedence: a cancelled run exits with 130 even if c.Sucesso is set.
        // Otherwise the exit code is 0 on success and 1 on failure.
        ctx.codigoSaida = r.Cancelado ? 130 : c.Sucesso ? 0 : 1;
        // Inconsistencies are read only when the conclusion says a report should be offered.
        const std::vector<Achado> achados =
            c.OferecerRelatorio ? Achados(sessao, InconsistenciaGuiasProcessadas) : std::vector<Achado>{};
        if (ctx.json) {
            // Every count is written as 0 when no load object exists.
            std::cout << "{\"sucesso\":" << (c.Sucesso ? "true" : "false")
                      << ",\"cancelado\":" << (r.Cancelado ? "true" : "false") << ",\"codigo\":" << Json(c.Codigo)
                      << ",\"mensagem\":" << Json(c.Texto) << ",\"guias\":" << (carga ? carga->GuiasLidas : 0)
                      << ",\"guiasAlteradas\":" << (carga ? carga->GuiasAlteradas : 0)
                      << ",\"vinculosQuitados\":" << (carga ? carga->VinculosQuitados : 0)
                      << ",\"guiasRejeitadas\":" << (carga ? carga->GuiasRejeitadas : 0)
                      << ",\"identificador\":"
                      << Json(carga ? (carga->IdentificadorReenvio.empty() ? carga->IdentificadorArquivo
                                                                           : carga->IdentificadorReenvio)
                                    : std::string())
                      << ",\"inconsistencias\":" << AchadosJson(achados) << "}\n";
            return;
        }
        (c.Sucesso ? std::cout : std::cerr) << c.Texto << "\n";
        if (!achados.empty()) {
            std::cout << "Inconsistências (relatório de guias processadas):\n";
            ImprimirAchados(std::cout, achados);
        }
    });
}
