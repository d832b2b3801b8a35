// Backup and restore of the data folder's database:
//   drav-cli backup [--saida ARQUIVO.zip]
//   drav-cli restaurar ARQUIVO.zip [--formato-antigo]
// The restore replaces every table of the backup; it asks first (--sim / --nao answer it).
#include "CargaCli.h"
#include "core/LeituraSegura.h"
#include "Comandos.h"

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "core/IbxUtils.h"
#include "core/Utilitarios.h"
#include "files/backup/Backup.h"

#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;

DRAV_COMANDO(RegistrarBackup)
{
    static std::string saida;
    auto* sub = app.add_subcommand("backup", "Grava um backup da base de dados (ZIP protegido por senha)");
    sub->add_option("--saida", saida, "Arquivo do backup (padrão: Backup/DRAV_db_AAAAMMDDHHMM.zip na pasta de dados)");
    sub->callback([&ctx] {
        using namespace drav;
        auto& app = ctx.Abrir();
        fs::path arquivo = saida;
        // With no --saida, the name is built from the server's date and time in yyyymmddhhnn form,
        // inside the data folder's Backup directory.
        if (arquivo.empty()) {
            arquivo = app.pasta / "Backup" /
                      ("DRAV_db_" + FormatarDataHora("yyyymmddhhnn", DataServidor(*app.sessao, true)) + ".zip");
        }
        // The error_code form keeps a folder that cannot be created from throwing here.
        std::error_code ec;
        if (arquivo.has_parent_path())
            fs::create_directories(arquivo.parent_path(), ec);
        // The guard is scoped inside the try, so the previous signal handlers are back before the
        // catch reports.
        try {
            // SIGINT/SIGTERM stop the backup between steps, so the private folder and the
            // half-written archive go with it.
            cli::InterrupcaoCancela parada;
            GerarBackup(*app.sessao, app.pasta / "TEMP", arquivo);
        } catch (const std::exception& e) {
            std::cerr << ctx.Mensagens().Texto("990107") << "\n" << e.what() << "\n";
            // Exit 130 marks a run stopped by a signal, following the 128 + SIGINT shell
            // convention. Any other failure exits 1.
            ctx.codigoSaida = ParadaPedida() ? 130 : 1;
            return;
        }
        std::cerr << ctx.Mensagens().Texto("990252") << "\n";
        // Only the archive's absolute path goes to stdout, while the messages go to stderr, so a
        // script can capture the path.
        std::cout << fs::absolute(arquivo).string() << "\n";
    });
}

DRAV_COMANDO(RegistrarRestaurar)
{
    static std::string arquivo;
    static bool antigo = false;
    auto* sub = app.add_subcommand("restaurar", "Substitui os dados da base pelos de um arquivo de backup");
    sub->add_option("arquivo", arquivo, "Arquivo do backup (*.zip)")->required();
    sub->add_flag("--formato-antigo", antigo, "O backup é da versão 1.3.3 (valores separados por vírgula)");
    sub->footer("Pede confirmação antes de substituir os dados (--sim confirma). Quando o backup é de outra "
                "versão, --sim também valida todos os vínculos depois; --nao os marca para nova validação. "
                "Código de saída 1 quando nada foi restaurado.");
    sub->callback([&ctx] {
        using namespace drav;
        auto& app = ctx.Abrir();
        auto& mensagens = ctx.Mensagens();
        const fs::path zip = arquivo;
        std::error_code ec;
        // A missing archive fails with exit 1 before any question is asked.
        if (!fs::exists(zip, ec)) {
            std::cerr << mensagens.Texto("990251") << " " << zip.string() << "\n";
            ctx.codigoSaida = 1;
            return;
        }
        // mbNo is the default, so without an answer nothing is replaced.
        if (mensagens.MensagemParametros("99", mtConfirmation, Botoes::SimNao, {}, mbNo,
                                         "Ao restaurar o backup do sistema, todos os dados existentes serão "
                                         "substituídos. Continuar?") != mrYes) {
            std::cerr << "Restauração não confirmada; nada foi alterado.\n";
            ctx.codigoSaida = 1;
            return;
        }
        // This callback is handed to the restore, which asks through it. Its default answer is
        // Yes.
        const auto perguntar = [&mensagens] {
            return mensagens.Mensagem("990477", mtConfirmation, Botoes::SimNao, mbYes) == mrYes;
        };
        // The inner block ends the signal guard before the outcome is reported.
        TResultadoRestauracao r;
        {
            // SIGTERM or Ctrl+C stop the restore between lines; it then rolls back and tidies up.
            cli::InterrupcaoCancela parada;
            // --formato-antigo selects format 1, otherwise 0.
            r = RestaurarArquivoBackup(*app.sessao, zip, app.pasta / "TEMP", antigo ? 1 : 0, perguntar);
        }
        if (!r.Restaurado) {
            // The result's code is prefixed with "99" to form the message key.
            if (!r.CodigoMensagem.empty())
                std::cerr << mensagens.Texto("99" + r.CodigoMensagem) << "\n";
            if (!r.Motivo.empty())
                std::cerr << r.Motivo << "\n";
            ctx.codigoSaida = 1;
            return;
        }
        std::cerr << mensagens.Texto("990255") << "\n";
        // Even a successful restore can leave inconsistencies from validating the links, and they
        // are pointed to here.
        if (r.InconsistenciasGravadas)
            std::cerr << "A validação dos vínculos registrou inconsistências: veja drav-cli relatorio "
                         "inconsistencias --arquivo 3 --pdf ARQUIVO.pdf.\n";
    });
}
