#pragma once
#include "reports/MotorRelatorio.h"

#include "reports/Pintura.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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
