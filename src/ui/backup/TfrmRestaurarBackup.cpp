/*
 * Restore dialog. It picks a zip, checks that it is a regular file, then passes it to
 * RestaurarArquivoBackup with TEMP, the mode, a confirmation callback and a progress callback. It
 * then turns the result into messages, reloads the screen and the edital date, and offers the
 * inconsistency report. A local guard object re-enables the form on every exit path.
 */
#include "ui/backup/TfrmRestaurarBackup.h"

#include "calc/Inconsistencia.h"
#include "core/IbxUtils.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "files/backup/Backup.h"
#include "ui/relatorios/Relatorios.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <system_error>

namespace drav {

namespace fs = std::filesystem;

namespace {

QString AbrirComDialogo(QWidget* pai, const QString& pasta)
{
    QFileDialog dlg(pai, QStringLiteral("Escolha o Arquivo de Backup"), pasta, QStringLiteral("Arquivos Zip (*.zip)"));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile means only a file that already exists can be chosen; cancelling yields an empty
    // string.
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("zip"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().first();
}

} // namespace

TfrmRestaurarBackup::TfrmRestaurarBackup(ContextoAplicacao& ctx, TMensagens& mensagens, int modo, QWidget* pai)
    : TfrmBaseBackup(ctx, mensagens, QStringLiteral("Restaurar Backup"),
                     "Ao restaurar o backup do sistema, todos os dados\n"
                     "existentes serão substituídos.",
                     "Clique em Avançar e selecione o local onde se encontra \n"
                     "o arquivo do backup.",
                     pai),
      modo_(modo)
{
    EscolherArquivo = [this](const QString& pasta) { return AbrirComDialogo(this, pasta); };
}

void TfrmRestaurarBackup::btnAvancarClick()
{
    // The destructor runs on every return and on exceptions: it clears the message, re-enables the
    // controls and puts focus on Cancel.
    struct Limpeza {
        TfrmRestaurarBackup& f;
        ~Limpeza()
        {
            f.lblMensagem_->clear();
            f.Habilitar(true);
            f.btnCancelar_->setFocus();
        }
    } limpeza{*this};

    const fs::path pasta = ctx_.pasta;
    const fs::path pastaBackup = PastaBackup();
    if (pastaBackup.empty())
        return;
    const QString escolhido = EscolherArquivo(QString::fromStdString(pastaBackup.string()));
    if (escolhido.isEmpty())
        return;
    const fs::path arquivo = escolhido.toStdString();
    Mostrar("Aguarde validação do Backup!");
    Habilitar(false);
    std::error_code ec;
    // The error_code overload makes an unreadable path get the same message as a missing file,
    // instead of throwing.
    if (!fs::is_regular_file(arquivo, ec)) {
        mensagens_.Mensagem("990251", mtError, Botoes::OK);
        return;
    }

    const auto perguntar = [this] {
        // The question defaults to Yes, and only a Yes answer counts as consent.
        return mensagens_.Mensagem("990477", mtConfirmation, Botoes::SimNao, mbYes) == mrYes;
    };
    const auto r = RestaurarArquivoBackup(*ctx_.sessao, arquivo, pasta / "TEMP", modo_, perguntar,
                                          [this] { Mostrar("Aguarde restauração do Backup!"); });
    if (!r.Restaurado) {
        // There are three kinds of failure. A later version gives a warning with the reason. A
        // write failure shows the looked-up text for the code, when there is one, followed by the
        // reason. Anything else shows the message "99" plus the code.
        if (r.VersaoPosterior)
            mensagens_.MensagemParametros("990104", mtWarning, Botoes::OK, {}, mbOK, r.Motivo);
        else if (r.FalhaGravacao)
            mensagens_.MensagemParametros(
                "99", mtError, Botoes::OK, {}, mbOK,
                (r.CodigoMensagem.empty() ? std::string() : mensagens_.Texto("99" + r.CodigoMensagem) + "\n") +
                    r.Motivo);
        else
            mensagens_.Mensagem("99" + r.CodigoMensagem, mtError, Botoes::OK);
        return;
    }

    // Success is recorded before reloading, so it stays set even if the reload step throws.
    restaurado_ = true;
    Mostrar("Preparando visualização da tela!");
    // A RecarregarTela callback, when set, replaces the default reload of the payment date; the
    // edital date is reloaded in both cases.
    if (RecarregarTela)
        RecarregarTela();
    else
        CarregarDataPagamento(ctx_);
    CarregarDataEdital(ctx_);
    // When inconsistencies were saved, the report is offered instead of the plain success message.
    if (r.InconsistenciasGravadas) {
        if (mensagens_.Mensagem("990478", mtConfirmation, Botoes::SimNao, mbYes) == mrYes)
            VisualizarInconsistencias(this, *ctx_.sessao, mensagens_, InconsistenciaFechamento, ctx_.DataEdital);
    } else {
        mensagens_.Mensagem("990255", mtInformation, Botoes::OK);
    }
    accept();
}

} // namespace drav
