#pragma once
#include "reports/MotorRelatorio.h"

#include "reports/Pintura.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace drav::teste {

// Painting needs fonts, hence an application; the tests run without a display.
inline void GarantirAplicacao()
{
    if (QGuiApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nome[] = "test_reports";
    static char* argv[] = {nome, nullptr};
    new QGuiApplication(argc, argv); // lives until the process ends
}

// How many text items of the laid-out pages read exactly `texto`.
inline int Ocorrencias(const DocumentoRelatorio& doc, const std::string& texto)
{
    int n = 0;
    for (const auto& p : doc.paginas)
        for (const auto& t : p.Textos())
            n += t == texto;
    return n;
}

// The texts of a page wider than their box, which the painter cuts with an ellipsis; measured at
// 720 dpi, where a point is 10 pixels.
inline std::vector<std::string> TextosCortados(const PaginaRelatorio& pagina)
{
    QImage dispositivo(1, 1, QImage::Format_RGB32);
    dispositivo.setDotsPerMeterX(static_cast<int>(720 / 0.0254 + 0.5));
    dispositivo.setDotsPerMeterY(static_cast<int>(720 / 0.0254 + 0.5));
    std::vector<std::string> r;
    for (const auto& i : pagina.itens) {
        if (i.tipo != ItemRelatorio::Tipo::Texto || i.texto.empty())
            continue;
        const double mm = QFontMetricsF(FonteItem(i), &dispositivo).horizontalAdvance(QString::fromStdString(i.texto)) /
                          720 * 25.4;
        if (mm > i.largura)
            r.push_back(i.texto);
    }
    return r;
}

// Pairs of text boxes of the listing's own bands (below the frame) that share a line and overlap.
inline std::vector<std::string> TextosSobrepostos(const PaginaRelatorio& pagina)
{
    std::vector<const ItemRelatorio*> textos;
    for (const auto& i : pagina.itens)
        if (i.tipo == ItemRelatorio::Tipo::Texto && !i.texto.empty() && i.y >= AlturaMoldura())
            textos.push_back(&i);
    std::vector<std::string> r;
    for (std::size_t a = 0; a < textos.size(); ++a)
        for (std::size_t b = a + 1; b < textos.size(); ++b) {
            const auto& x = *textos[a];
            const auto& y = *textos[b];
            const bool mesmaLinha = x.y < y.y + y.altura && y.y < x.y + x.altura;
            const bool sobrepostas = x.x < y.x + y.largura && y.x < x.x + x.largura;
            if (mesmaLinha && sobrepostas)
                r.push_back(x.texto + " / " + y.texto);
        }
    return r;
}

// Writes the report as a PDF and reads its text back the way a user's tool would (pdftotext,
// layout kept); empty when either step failed.
inline std::string TextoPdf(const DocumentoRelatorio& doc, const std::filesystem::path& pdf)
{
    std::string erro;
    if (!GravarPdf(doc, pdf.string(), erro))
        return {};
    // Kept for a look when DRAV_CAPTURAS names a folder.
    if (const char* capturas = std::getenv("DRAV_CAPTURAS")) {
        std::error_code ec;
        std::filesystem::copy_file(pdf, std::filesystem::path(capturas) / pdf.filename(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
    std::string texto;
    if (FILE* p = ::popen(("pdftotext -layout '" + pdf.string() + "' -").c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            texto.append(buf, n);
        ::pclose(p);
    }
    return texto;
}

} // namespace drav::teste
