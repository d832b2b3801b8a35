/*
 * Prepares each checking listing under the wait cursor and previews it, telling the user "RE0086"
 * when preparation finds nothing. VisualizarRelatorio is the single preview path: a printer
 * carries the document's paper layout and title, and the preview dialog paints the document onto
 * it through PintarRelatorio. Most entry points build the report on the stack and pass it to
 * Mostrar with a lambda that picks the right Preparar overload. The worker listing opens an
 * employer selection instead, and the per-link balance listing returns false without any message.
 */
#include "ui/relatorios/Relatorios.h"

#include "calc/Inconsistencia.h"
#include "core/Mensagens.h"
#include "reports/Pintura.h"
#include "reports/RelArquivos.h"
#include "reports/RelCadastro.h"
#include "reports/RelInconsistencia.h"
#include "reports/RelSaldo.h"
#include "reports/RelTrabalhadores.h"
#include "ui/relatorios/TfrmSelecaoEmpresa.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>

namespace drav {

namespace {

// The lambda binds `listagem` so PrepararEVisualizar can call the preparation with no arguments.
// The message is only reached after PrepararEVisualizar has returned false, so its wait cursor is
// already gone when the user reads it.
template <class Listagem, class Preparo>
bool Mostrar(QWidget* pai, TMensagens& mensagens, Listagem& listagem, Preparo preparar)
{
    if (PrepararEVisualizar(pai, listagem, [&] { return preparar(listagem); }))
        return true;
    mensagens.Mensagem("RE0086", mtInformation, Botoes::OK, mbOK);
    return false;
}

} // namespace

void VisualizarRelatorio(QWidget* pai, const DocumentoRelatorio& documento)
{
    // The preview draws its pages onto this printer, so the page layout set from `documento.papel`
    // decides how each page is laid out.
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPageLayout(LayoutPagina(documento.papel));
    impressora.setDocName(QString::fromStdString(documento.titulo));
    QPrintPreviewDialog dialogo(&impressora, pai);
    dialogo.setWindowTitle(QStringLiteral("Visualizador de relatórios"));
    // `documento` is captured by reference. This holds because exec below is modal and the dialog
    // is destroyed before this function returns. Each paint request repaints the whole document.
    QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo,
                     [&documento](QPrinter* p) { PintarRelatorio(documento, *p); });
    // When no preview widget is found, the zoom stays at the dialog's default.
    if (auto* previa = dialogo.findChild<QPrintPreviewWidget*>())
        previa->setZoomMode(QPrintPreviewWidget::FitInView);
    // Maximized where a window manager honours it; the size is also set for one that does not.
    if (const QScreen* tela = pai ? pai->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = tela->availableGeometry();
        // Ninety percent of the usable screen area. For example, an available 1920 by 1040 area
        // gives a 1728 by 936 dialog.
        dialogo.resize(area.width() * 9 / 10, area.height() * 9 / 10);
    }
    dialogo.setWindowState(dialogo.windowState() | Qt::WindowMaximized);
    dialogo.exec();
}

bool VisualizarInconsistencias(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens, int numeroArquivo,
                               TDateTime dataEdital)
{
    // The closing listing has its own report type, whose Preparar takes no file number. Every
    // other number goes to the general inconsistency report.
    if (numeroArquivo == InconsistenciaFechamento) {
        TRelInconsistenciaFechamento r(sessao, dataEdital);
        return Mostrar(pai, mensagens, r, [](auto& l) { return l.Preparar(); });
    }
    TRelInconsistencia r(sessao, dataEdital);
    return Mostrar(pai, mensagens, r, [numeroArquivo](auto& l) { return l.Preparar(numeroArquivo); });
}

bool VisualizarEmpresas(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens)
{
    TRelEmpresas r(sessao);
    return Mostrar(pai, mensagens, r, [](auto& l) { return l.Preparar(); });
}

bool VisualizarAlteracaoCadastral(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens)
{
    TRelAlteracaoCadastral r(sessao);
    return Mostrar(pai, mensagens, r, [](auto& l) { return l.Preparar(); });
}

bool VisualizarTrabalhadores(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens)
{
    TfrmSelecaoEmpresa selecao(sessao, mensagens, pai);
    // The selection is loaded in its own scope, so the wait cursor ends before either the message
    // or the modal selection window appears.
    bool tem = false;
    {
        CursorEspera espera;
        tem = selecao.Carregar();
    }
    if (!tem) {
        mensagens.Mensagem("RE0086", mtInformation, Botoes::OK, mbOK);
        return false;
    }
    selecao.exec();
    // True whenever the selection window was opened, whatever the user did in it.
    return true;
}

bool VisualizarListagemTrabalhadores(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens, const std::string& ordem,
                                     bool todas, const std::vector<int64_t>& inscricoes)
{
    TRelTrabalhadores r(sessao, inscricoes, todas);
    return Mostrar(pai, mensagens, r, [&ordem](auto& l) { return l.Preparar(ordem); });
}

bool VisualizarGuiasRecolhimento(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens)
{
    TRelArquivosEnviados r(sessao);
    return Mostrar(pai, mensagens, r, [&sessao](auto& l) {
        // The newest rescission file is looked up inside the preparation, so it runs under the
        // wait cursor. When there is none, the listing counts as empty and the user gets "RE0086".
        const auto ultimo = UltimoArquivoRescisorio(sessao);
        return ultimo && l.Preparar(*ultimo);
    });
}

bool VisualizarOcorrenciasSaldo(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens)
{
    TRelOcorrenciaSaldo r(sessao);
    return Mostrar(pai, mensagens, r, [](auto& l) { return l.Preparar(); });
}

bool VisualizarOcorrenciasSaldoVinculo(QWidget* pai, TDBUtils& sessao, int tipoInscricao, int64_t inscricao,
                                       int64_t pis, int categoria, TDateTime admissao)
{
    // No TMensagens is passed here, so an empty result returns false with nothing shown.
    TRelOcorrenciaSaldo r(sessao);
    bool tem = false;
    {
        CursorEspera espera;
        tem = r.Preparar(ChaveVinculoRelatorio{tipoInscricao, inscricao, pis, categoria, admissao});
    }
    if (tem)
        VisualizarRelatorio(pai, r.Documento());
    return tem;
}

} // namespace drav
