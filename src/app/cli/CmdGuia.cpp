// "drav-cli guia imprimir --codigo LINHA [--trabalhadores] --pdf F": a stored guide printed to a
// PDF file, the totalizing guide (both copies) or the statements of its workers.
#include "AplicacaoGrafica.h"
#include "Comandos.h"

#include "reports/GuiaImpressa.h"
#include "reports/Pintura.h"

#include <iostream>
#include <memory>
#include <stdexcept>

DRAV_COMANDO(RegistrarGuia)
{
    auto* sub = app.add_subcommand("guia", "Guias de recolhimento guardadas na base");
    sub->require_subcommand(1);

    struct Opcoes {
        std::string codigo, pdf;
        bool trabalhadores = false;
    };
    // A shared_ptr captured by value in the callback keeps the options alive after registration,
    // in place of static variables.
    auto o = std::make_shared<Opcoes>();
    auto* imp = sub->add_subcommand("imprimir", "Grava em PDF a guia totalizadora (duas vias) ou, com "
                                                "--trabalhadores, o comprovante de cada trabalhador da guia");
    imp->add_option("--codigo", o->codigo, "Linha digitável (48 dígitos) ou código de barras (44 dígitos) da guia; "
                                           "pontos e espaços são aceitos")
        ->required();
    imp->add_flag("--trabalhadores", o->trabalhadores,
                  "Comprovantes (ou demonstrativos, se a guia não foi paga) dos trabalhadores da guia");
    imp->add_option("--pdf", o->pdf, "Arquivo PDF de saída")->required();
    imp->footer("Código de saída 1 quando a guia não existe na base ou o PDF não pôde ser gravado.");
    imp->callback([&ctx, o] {
        using namespace drav;
        // Accepts either form, with dots and spaces, and yields the 48-digit line. An empty result
        // means neither form was recognised.
        const std::string linha = LinhaDigitavelInformada(o->codigo);
        if (linha.empty())
            throw CLI::ValidationError("--codigo", "não é uma linha digitável de 48 dígitos nem um código de barras "
                                                   "de 44: " + o->codigo);
        ContextoAplicacao& a = ctx.Abrir();
        TDBUtils& sessao = *a.sessao;
        TDadoEmpresa dado;
        // A guide missing from the base exits with 1 without an exception. dado is used only by
        // the totalizing report.
        if (!DadoDaGuia(sessao, linha, dado)) {
            std::cerr << "Guia " << linha << " não encontrada na base.\n";
            ctx.codigoSaida = 1;
            return;
        }
        DocumentoRelatorio documento;
        // --trabalhadores switches from the totalizing guide to one statement per worker.
        if (o->trabalhadores) {
            TRelGuiaTrabalhador r(sessao);
            if (!r.Preparar(linha)) {
                std::cerr << "A guia " << linha << " não tem trabalhadores.\n";
                ctx.codigoSaida = 1;
                return;
            }
            documento = r.Documento();
        } else {
            TRelGuiaEmpresa r(sessao);
            r.UsarLogo(a.pasta);
            if (!r.Preparar({dado}))
                throw std::runtime_error("Não foi possível ler a guia " + linha + ".");
            documento = r.Documento();
        }
        // Kept in a local variable so the graphics application lives until the PDF has been
        // written.
        auto grafica = cli::AplicacaoGrafica();
        std::string erro;
        // GravarPdf reports failure through its return value, with the reason in erro.
        if (!GravarPdf(documento, o->pdf, erro)) {
            std::cerr << erro << "\n";
            ctx.codigoSaida = 1;
            return;
        }
        // The page count shows how many pages the report produced.
        std::cout << o->pdf << ": " << documento.paginas.size() << " página(s)\n";
    });
}
