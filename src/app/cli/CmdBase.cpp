// Data folder commands: create one, and tell what is in it.
#include "Apoio.h"
#include "Comandos.h"

#include "store/CriacaoBanco.h"
#include "store/PastaDados.h"
#include "store/VersaoSchema.h"

#include <iostream>

namespace drav::cli {
namespace {

// Returns the count as text, exactly as the query's field gives it. info writes it unquoted, as a
// JSON number.
std::string Contar(TDBUtils& s, const std::string& tabela)
{
    return s.AbrirConsulta("SELECT COUNT(*) AS N FROM " + tabela)->FieldByName("N").AsString();
}

} // namespace
} // namespace drav::cli

DRAV_COMANDO(RegistrarInit)
{
    static std::string pasta;
    auto* sub = app.add_subcommand("init", "Cria a pasta de dados: ZOLT.ini vazio, banco de dados e pastas de troca");
    sub->add_option("pasta", pasta, "Pasta a criar (padrão: --pasta, $DRAV_HOME ou ~/.local/share/drav)");
    sub->callback([&ctx] {
        // A positional folder wins over --pasta. ResolverPastaDados applies the remaining
        // defaults.
        const auto destino = drav::ResolverPastaDados(pasta.empty() ? ctx.pasta : pasta);
        bool criou = false;
        // A filesystem error is rethrown as a runtime_error that names the folder and the reason
        // from MotivoFalhaSistema.
        try {
            criou = drav::CriarPastaDados(destino, drav::ResolverBanco(destino, ctx.banco));
        } catch (const std::filesystem::filesystem_error& e) {
            throw std::runtime_error("não foi possível criar a pasta de dados " + destino.string() + ": " +
                                     drav::cli::MotivoFalhaSistema(e.code()) + ".");
        }
        // CriarPastaDados returns false when nothing was missing, which is reported as an already
        // complete folder.
        if (criou)
            std::cout << "Pasta de dados criada: " << destino.string() << "\n";
        else
            std::cout << "A pasta de dados já estava completa: " << destino.string() << "\n";
    });
}

DRAV_COMANDO(RegistrarInfo)
{
    auto* sub = app.add_subcommand("info", "Mostra a versão do programa e o estado do banco de dados");
    sub->callback([&ctx] {
        auto& a = ctx.Abrir();
        auto& s = *a.sessao;
        const std::string versaoBanco = drav::VersaoBanco(s);
        const std::string empresas = drav::cli::Contar(s, "SFGTBG02_EMPRESA");
        // An unset date becomes "". In JSON that is an empty string, and in the text it becomes
        // "não" or "sem tabela pró-rata".
        const std::string edital = a.DataEdital == drav::NullDate ? "" : drav::DataParaTexto(a.DataEdital);
        const std::string pagamento =
            a.DataPagamentoRecolhimento == drav::NullDate ? "" : drav::DataParaTexto(a.DataPagamentoRecolhimento);
        if (ctx.json) {
            // The count is written without quotes, and the dates as quoted strings.
            std::cout << "{\"versao\":\"" << DRAV_VERSION << "\",\"versao_banco\":\"" << versaoBanco
                      << "\",\"pasta\":\"" << a.pasta.string() << "\",\"banco\":\"" << s.DatabaseName
                      << "\",\"empresas\":" << empresas << ",\"data_edital\":\"" << edital
                      << "\",\"data_pagamento\":\"" << pagamento << "\",\"log_sql\":"
                      << (a.config.LogSQL ? "true" : "false") << "}\n";
            return;
        }
        std::cout << "DRAV Eletrônica " << DRAV_VERSION << "\n"
                  << "Pasta de dados:      " << a.pasta.string() << "\n"
                  << "Banco de dados:      " << s.DatabaseName << "\n"
                  << "Versão do banco:     " << versaoBanco << "\n"
                  << "Empresas:            " << empresas << "\n"
                  << "Recolhimento aberto: " << (pagamento.empty() ? "não" : pagamento) << "\n"
                  << "Data do edital:      " << (edital.empty() ? "sem tabela pró-rata" : edital) << "\n"
                  << "Log de SQL:          " << (a.config.LogSQL ? "ligado" : "desligado") << "\n";
    });
}
