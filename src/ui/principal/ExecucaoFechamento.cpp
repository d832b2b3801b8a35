/*
 * Runs the closing of the selected links. TFechamento first validates and asks for confirmation.
 * Then the caller's chooser picks the envelope path, and the progress window runs Gerar on that
 * path. Concluir always follows the window, and the result is reported as one information or error
 * message. FiltroDialogo and DialogoSalvarEnvelope adapt the filter text and the file dialog the
 * chooser uses.
 */
#include "ui/principal/ExecucaoFechamento.h"

#include "core/Mensagens.h"
#include "files/Execucao.h"
#include "files/envelope/Selo.h"
#include "movimento/Fechamento.h"
#include "ui/progresso/TfrmProgImporta.h"

#include <QFileDialog>

#include <string>
#include <system_error>

namespace drav {

QString FiltroDialogo(const char* filtro)
{
    const std::string f = filtro;
    // Only the first bar splits the text: "Guias|*.TXT" becomes "Guias (*.TXT)", and text with no
    // bar is returned unchanged.
    const auto barra = f.find('|');
    if (barra == std::string::npos)
        return QString::fromStdString(f);
    return QString::fromStdString(f.substr(0, barra) + " (" + f.substr(barra + 1) + ")");
}

EscolherEnvelope DialogoSalvarEnvelope(QWidget* pai)
{
    return [pai](const QString& titulo, const QString& filtro, const QString& pasta, const QString& nome) {
        QFileDialog dlg(pai, titulo, pasta, filtro);
        dlg.setObjectName("dlgSalvarEnvelope");
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.selectFile(nome);
        // A cancelled dialog or an empty selection yields an empty string, which
        // ExecutarFechamento treats as giving up.
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return QString();
        return dlg.selectedFiles().first();
    };
}

bool ExecutarFechamento(QWidget* pai, TArvore& arvore, TParticipacao& participacao, TMensagens& mensagens,
                        const std::filesystem::path& pastaDados, const EscolherEnvelope& escolher)
{
    TFechamento fechamento(arvore, participacao, mensagens);
    if (!fechamento.Preparar() || !fechamento.Confirmar())
        return false;

    // The place is chosen before the run: nothing is written unless it can also be sealed there.
    const std::filesystem::path pasta = TFechamento::PastaEnvelope(pastaDados);
    // A folder that cannot be created is ignored here; the dialog still opens on that path.
    std::error_code ec;
    std::filesystem::create_directories(pasta, ec);
    const QString escolhido = escolher(QString::fromUtf8("Salvar Arquivo Rescisório"),
                                       FiltroDialogo(TFechamento::FiltroEnvelope()),
                                       QString::fromStdString(pasta.string()),
                                       QString::fromUtf8(TFechamento::NomeEnvelope()));
    if (escolhido.isEmpty())
        return false;
    const std::filesystem::path envelope = escolhido.toStdString();

    TfrmProgImporta janela(pai);
    janela.PrepararProgresso(ProcessoArquivoRescisorio);
    janela.setFixedHeight(160);
    // Capturing fechamento by reference holds because exec() blocks until the job ends, inside
    // this scope.
    janela.DefinirTrabalho([&fechamento, envelope](IProgresso& p) { return fechamento.Gerar(envelope, p); });
    janela.exec();
    // Called whether the job succeeded, failed or was cancelled, and before the result is read.
    fechamento.Concluir();

    const TResultadoFechamento& r = fechamento.Resultado();
    if (r.Sucesso) {
        mensagens.MensagemParametros("990485", mtInformation, Botoes::OK, {"gerado"}, mbOK);
        return true;
    }
    // A cancelled run ends with no message.
    if (r.Cancelado)
        return false;
    std::string texto = DescricaoErroSelo(r.Codigo);
    // The seal description wins; otherwise a real code becomes a message key, e.g. code "0123"
    // reads message "990123".
    if (texto.empty() && !r.Codigo.empty() && r.Codigo != "0000")
        texto = mensagens.Texto("99" + r.Codigo);
    if (!r.Erro.empty())
        texto += (texto.empty() ? "" : " ") + r.Erro;
    if (texto.empty())
        texto = "O arquivo de guias rescisórias não foi gerado.";
    DialogoMensagem d;
    d.tipo = mtError;
    d.titulo = TituloTipo(mtError);
    d.texto = texto + " Nenhum vínculo foi fechado.";
    mensagens.Apresentador().Mostrar(d);
    return false;
}

} // namespace drav
