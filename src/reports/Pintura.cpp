/*
 * Turns laid-out pages into Qt drawing on a printer, a PDF file or a picture. Items carry
 * millimetres measured from the corner of the page's inner area. PintarPagina multiplies them by
 * the device's pixels per millimetre and draws each item in list order, so later items cover
 * earlier ones. On a paged device the 10 mm margins come from the page layout. ImagemPagina paints
 * the whole sheet, so it shifts the painter by the margin itself. GravarPdf wraps PintarRelatorio
 * with a PDF writer and then checks that the file was really written.
 */
#include "reports/Pintura.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace drav {

// A4 in landscape for PaisagemA4, Letter in portrait otherwise. Because the margins are set on the
// layout, a paged device's painting origin is already the inner area's corner, so PintarPagina
// adds no margin.
QPageLayout LayoutPagina(Papel papel)
{
    const bool paisagem = papel == Papel::PaisagemA4;
    return QPageLayout(QPageSize(paisagem ? QPageSize::A4 : QPageSize::Letter),
                       paisagem ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(kMargemMm, kMargemMm, kMargemMm, kMargemMm), QPageLayout::Millimeter);
}

QFont FonteItem(const ItemRelatorio& i)
{
    QFont f;
    // Qt uses the first of these families it finds installed; the sans-serif style hint is the
    // fallback when none of them is present.
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(i.pontos);
    f.setBold(i.negrito);
    return f;
}

namespace {

// Only the low 24 bits are used, and fromRgb gives an opaque colour. The 0xFFFFFFFF "no fill"
// value must be tested before calling this, as the Caixa case does.
QColor Cor(uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb & 0xFFFFFF)); }

// Example: at 300 dpi pxPorMm is 11.81, so an item at x = 24 mm starts 283.5 pixels from the inner
// area's left edge.
void PintarPagina(QPainter& p, const PaginaRelatorio& pagina, double pxPorMm)
{
    for (const auto& i : pagina.itens) {
        const QRectF r(i.x * pxPorMm, i.y * pxPorMm, i.largura * pxPorMm, i.altura * pxPorMm);
        switch (i.tipo) {
        // Only the top edge of the rectangle is drawn, 0.25 mm thick, so the item's height plays
        // no part.
        case ItemRelatorio::Tipo::Linha: {
            QPen caneta(Cor(i.cor));
            caneta.setWidthF(0.25 * pxPorMm);
            p.setPen(caneta);
            p.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
            break;
        }
        case ItemRelatorio::Tipo::Caixa: {
            QPen caneta(Cor(i.cor));
            caneta.setWidthF(0.3 * pxPorMm);
            p.setPen(caneta);
            // The brush is set only for this rectangle and put back to NoBrush afterwards, so the
            // painter never holds a box's fill.
            p.setBrush(i.fundo == 0xFFFFFFFF ? QBrush(Qt::NoBrush) : QBrush(Cor(i.fundo)));
            p.drawRect(r);
            p.setBrush(Qt::NoBrush);
            break;
        }
        case ItemRelatorio::Tipo::Barra:
            p.fillRect(r, Cor(i.cor));
            break;
        case ItemRelatorio::Tipo::Imagem: {
            // The file is read again each time the item is drawn. A missing or unreadable file
            // leaves the box blank.
            const QImage imagem(QString::fromStdString(i.texto));
            if (imagem.isNull())
                break;
            QSizeF tamanho = imagem.size();
            // The scaled picture is anchored at the box's top-left corner, not centred. Example: a
            // 400×200 picture in a 30×30 mm box is drawn 30×15 mm along the top.
            tamanho.scale(r.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(r.topLeft(), tamanho), imagem);
            break;
        }
        case ItemRelatorio::Tipo::Texto: {
            if (i.texto.empty())
                break;
            const QFont f = FonteItem(i);
            p.setFont(f);
            p.setPen(Cor(i.cor));
            // A text longer than its column is cut with an ellipsis rather than run into the next.
            const QString texto = QFontMetricsF(f, p.device()).elidedText(QString::fromStdString(i.texto),
                                                                          Qt::ElideRight, r.width());
            Qt::Alignment a = Qt::AlignVCenter;
            a |= i.alinhamento == Alinhamento::Centro    ? Qt::AlignHCenter
                 : i.alinhamento == Alinhamento::Direita ? Qt::AlignRight
                                                         : Qt::AlignLeft;
            // TextSingleLine treats line breaks as spaces, so a value can never spill below its
            // row.
            p.drawText(r, static_cast<int>(a | Qt::TextSingleLine), texto);
            break;
        }
        }
    }
}

} // namespace

bool PintarRelatorio(const DocumentoRelatorio& documento, QPagedPaintDevice& dispositivo)
{
    dispositivo.setPageLayout(LayoutPagina(documento.papel));
    QPainter p;
    if (!p.begin(&dispositivo))
        return false;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // One DPI value serves both axes, so square device pixels are assumed.
    const double pxPorMm = dispositivo.logicalDpiX() / 25.4;
    for (std::size_t n = 0; n < documento.paginas.size(); ++n) {
        // begin() already opened the first page, so a new page is requested only between pages. An
        // empty document still produces one blank page.
        if (n > 0)
            dispositivo.newPage();
        PintarPagina(p, documento.paginas[n], pxPorMm);
    }
    return p.end();
}

QImage ImagemPagina(const DocumentoRelatorio& documento, int pagina, int dpi)
{
    const double pxPorMm = dpi / 25.4;
    // Rounded to whole pixels. Example: a 100 mm side at 96 dpi is 377.95 + 0.5 → 378 pixels.
    QImage imagem(static_cast<int>(LarguraPapel(documento.papel) * pxPorMm + 0.5),
                  static_cast<int>(AlturaPapel(documento.papel) * pxPorMm + 0.5), QImage::Format_RGB32);
    // The picture's resolution is what turns the fonts' points into pixels.
    const int pontosPorMetro = static_cast<int>(dpi / 0.0254 + 0.5);
    imagem.setDotsPerMeterX(pontosPorMetro);
    imagem.setDotsPerMeterY(pontosPorMetro);
    imagem.fill(Qt::white);
    // A page number outside the document yields a blank white sheet of the right size rather than
    // an error.
    if (pagina < 0 || pagina >= static_cast<int>(documento.paginas.size()))
        return imagem;
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(kMargemMm * pxPorMm, kMargemMm * pxPorMm);
    PintarPagina(p, documento.paginas[pagina], pxPorMm);
    return imagem;
}

bool GravarPdf(const DocumentoRelatorio& documento, const std::string& caminho, std::string& erro)
{
    erro.clear();
    // Checked first because QPdfWriter and font metrics cannot work without a GUI application.
    if (!QGuiApplication::instance()) {
        erro = "É necessária uma aplicação gráfica ativa para gerar o PDF.";
        return false;
    }
    const QString nome = QString::fromStdString(caminho);
    {
        QPdfWriter pdf(nome);
        // At 300 dpi PintarRelatorio uses 300 / 25.4 ≈ 11.81 pixels per millimetre.
        pdf.setResolution(300);
        pdf.setCreator(QStringLiteral("DRAV"));
        pdf.setTitle(QString::fromStdString(documento.titulo));
        if (!PintarRelatorio(documento, pdf)) {
            erro = "Não foi possível gravar o arquivo " + caminho + ".";
            return false;
        }
    }
    // A missing or empty file counts as a failure even when painting reported success.
    if (QFile(nome).size() <= 0) {
        erro = "Não foi possível gravar o arquivo " + caminho + ".";
        return false;
    }
    return true;
}

} // namespace drav
