// "drav-cli relatorio": the checking listings written as PDF files, for machines without a
// printer or a screen.
#include "AplicacaoGrafica.h"
#include "Comandos.h"

#include "core/Conversao.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Mensagens.h"
#include "reports/Pintura.h"
#include "reports/RelCadastro.h"
#include "reports/RelInconsistencia.h"
#include "reports/RelArquivos.h"
#include "reports/RelOcorrencias.h"
#include "reports/RelSaldo.h"
#include "model/ContaEmpregado.h"
#include "model/Empresa.h"
#include "reports/RelComum.h"
#include "reports/RelTrabalhadores.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

namespace drav::cli {
namespace {

// Prepares the listing and writes it; "RE0086" and exit code 1 when there is nothing to list.
template <class Listagem>
void Gerar(ContextoCli& ctx, Listagem& listagem, const std::function<bool(Listagem&)>& preparar,
           const std::string& saida)
{
    // A listing with nothing to show gets message "RE0086" and exit code 1, and no PDF is written.
    if (!preparar(listagem)) {
        ctx.Mensagens().Mensagem("RE0086", mtInformation, Botoes::OK, mbOK);
        ctx.codigoSaida = 1;
        return;
    }
    // The graphical application is created only once there is something to paint, and the local
    // keeps it alive while GravarPdf runs.
    auto app = AplicacaoGrafica();
    std::string erro;
    // GravarPdf reports its failure through erro, which is printed before exit code 1 is set.
    if (!GravarPdf(listagem.Documento(), saida, erro)) {
        std::cerr << erro << "\n";
        ctx.codigoSaida = 1;
        return;
    }
    // On success the output path and its page count go to stdout.
    std::cout << saida << ": " << listagem.Documento().paginas.size() << " página(s)\n";
}

// "--empresa": 14 digits a CNPJ (type 1), up to 12 a CEI (type 2).
std::pair<int, int64_t> Inscricao(const std::string& texto)
{
    // Only the digits count: 14 digits mean a CNPJ (type 1), 1 to 12 a CEI (type 2), and empty, 13
    // or more than 14 are refused; e.g. "12.345.678/0001-90" gives 14 digits and so type 1.
    const std::string d = drav::SoDigitos(texto);
    if (d.empty() || d.size() > 14 || d.size() == 13)
        throw CLI::ValidationError("--empresa", "inscrição inválida: " + texto);
    return {d.size() == 14 ? 1 : 2, drav::StrToInteiro64(d)};
}

} // namespace
} // namespace drav::cli

// Registers "relatorio" and its listings; each subcommand opens the session, prepares its listing
// and hands it to Gerar with the shared --pdf path.
DRAV_COMANDO(RegistrarRelatorio)
{
    auto* sub = app.add_subcommand("relatorio", "Relatórios de conferência gravados em PDF");
    sub->require_subcommand(1);
    // One shared string serves as --pdf for every subcommand. require_subcommand(1) lets only one
    // run per call, and the callbacks capture the pointer by value, which keeps the string alive
    // after this function returns.
    auto saida = std::make_shared<std::string>();

    auto* inc = sub->add_subcommand("inconsistencias", "Inconsistências de uma carga (1, 2, 4, 5) ou do fechamento (3)");
    auto numero = std::make_shared<int>(0);
    inc->add_option("--arquivo", *numero, "Número do arquivo: 1 folha, 2 saldo, 3 fechamento, 4 guias, "
                                           "5 guias processadas")
        ->required()
        ->check(CLI::Range(1, 5));
    inc->add_option("--pdf", *saida, "Arquivo PDF de saída")->required();
    inc->callback([&ctx, numero, saida] {
        using namespace drav;
        auto& a = ctx.Abrir();
        // Number 3 is the closing check, which has its own listing class; the others pass the file
        // number to the general one.
        if (*numero == 3) {
            TRelInconsistenciaFechamento r(*a.sessao, a.DataEdital);
            cli::Gerar<TRelInconsistenciaFechamento>(ctx, r, [](auto& l) { return l.Preparar(); }, *saida);
        } else {
            TRelInconsistencia r(*a.sessao, a.DataEdital);
            const int n = *numero;
            // n is copied into the lambda, so it does not depend on the shared pointer later.
            cli::Gerar<TRelInconsistencia>(ctx, r, [n](auto& l) { return l.Preparar(n); }, *saida);
        }
    });

    auto* emp = sub->add_subcommand("empresas", "Relação das empresas constantes na base");
    emp->add_option("--pdf", *saida, "Arquivo PDF de saída")->required();
    emp->callback([&ctx, saida] {
        drav::TRelEmpresas r(*ctx.Abrir().sessao);
        drav::cli::Gerar<drav::TRelEmpresas>(ctx, r, [](auto& l) { return l.Preparar(); }, *saida);
    });

    auto* alt = sub->add_subcommand("alteracoes", "Alterações cadastrais de trabalhadores confirmadas");
    alt->add_option("--pdf", *saida, "Arquivo PDF de saída")->required();
    alt->callback([&ctx, saida] {
        drav::TRelAlteracaoCadastral r(*ctx.Abrir().sessao);
        drav::cli::Gerar<drav::TRelAlteracaoCadastral>(ctx, r, [](auto& l) { return l.Preparar(); }, *saida);
    });

    auto* trab = sub->add_subcommand("trabalhadores", "Relação dos trabalhadores constantes na base");
    auto empresas = std::make_shared<std::vector<std::string>>();
    auto ordem = std::make_shared<std::string>("pis");
    auto empresasPor = std::make_shared<std::string>("nome");
    trab->add_option("--pdf", *saida, "Arquivo PDF de saída")->required();
    trab->add_option("--empresa", *empresas,
                     "Inscrição de uma empresa a listar (repetível); sem ela, todas as empresas e também os "
                     "trabalhadores sem vínculo");
    trab->add_option("--ordem", *ordem, "Ordem dos trabalhadores em cada empresa")
        ->check(CLI::IsMember({"pis", "nome", "admissao", "categoria"}));
    trab->add_option("--empresas-por", *empresasPor, "Ordem das empresas: razão social ou tipo e inscrição")
        ->check(CLI::IsMember({"nome", "inscricao"}));
    trab->callback([&ctx, saida, empresas, ordem, empresasPor] {
        using namespace drav;
        std::vector<int64_t> inscricoes;
        // Here any 1 to 14 digits pass and only the number is kept, with no CNPJ or CEI type.
        for (const auto& e : *empresas) {
            const std::string digitos = SoDigitos(e);
            if (digitos.empty() || digitos.size() > 14)
                throw CLI::ValidationError("--empresa", "inscrição inválida: " + e);
            inscricoes.push_back(StrToInteiro64(digitos));
        }
        // --ordem is limited by IsMember to these keys, so colunas.at cannot throw.
        const std::map<std::string, std::string> colunas{
            {"pis", "PIS_EMPREGADO"}, {"nome", "NO_EMPREGADO"}, {"admissao", "DT_ADMISSAO"}, {"categoria", "CATEGORIA"}};
        // Builds the sort text, e.g. --empresas-por inscricao --ordem nome gives
        // "NU_TIPO_INSO_EMPRA,NU_INSCRICAO,NO_EMPREGADO".
        const std::string texto =
            std::string(*empresasPor == "inscricao" ? "NU_TIPO_INSO_EMPRA,NU_INSCRICAO" : "NO_RAZAO_SOCIAL") + "," +
            colunas.at(*ordem);
        // Computed before inscricoes is moved into the listing, after which the vector can no
        // longer be checked.
        const bool todas = inscricoes.empty();
        TRelTrabalhadores r(*ctx.Abrir().sessao, std::move(inscricoes), todas);
        // texto is captured by reference; this is sound because Gerar calls the lambda before this
        // callback returns.
        cli::Gerar<TRelTrabalhadores>(ctx, r, [&texto](auto& l) { return l.Preparar(texto); }, *saida);
    });

    auto* chave = sub->add_subcommand("ocorrencias-chave",
                                      "Movimentações acatadas ou rejeitadas de um arquivo de ocorrência chave "
                                      "identificação");
    auto identificador = std::make_shared<std::string>();
    auto linhasEmpresa = std::make_shared<std::vector<int>>();
    auto linhasTrabalhador = std::make_shared<std::vector<int>>();
    chave->add_option("--arquivo", *identificador, "Identificador do arquivo carregado")->required();
    chave->add_option("--empresa", *linhasEmpresa, "Linha de empresa do arquivo a listar (repetível); sem ela, o "
                                                   "arquivo inteiro")
        ->check(CLI::PositiveNumber);
    chave->add_option("--trabalhador", *linhasTrabalhador,
                      "Linha de trabalhador a listar (repetível), da única --empresa dada")
        ->check(CLI::PositiveNumber);
    chave->add_option("--pdf", *saida, "Arquivo PDF de saída")->required();
    chave->callback([&ctx, saida, identificador, linhasEmpresa, linhasTrabalhador] {
        using namespace drav;
        // Worker lines belong to one employer line, so --trabalhador needs exactly one --empresa.
        if (!linhasTrabalhador->empty() && linhasEmpresa->size() != 1)
            throw CLI::ValidationError("--trabalhador", "exige exatamente uma --empresa");
        TRelOcorrenciaChaveIdentificacao r(*ctx.Abrir().sessao);
        // With no --empresa the whole file is listed.
        const bool inteiro = linhasEmpresa->empty();
        cli::Gerar<TRelOcorrenciaChaveIdentificacao>(
            ctx, r,
            [&](auto& l) { return l.Preparar(*identificador, *linhasEmpresa, *linhasTrabalhador, inteiro); },
            *saida);
    });

    auto* saldoEmp = sub->add_subcommand("saldo-empresa", "Informação de saldo para fins rescisórios (IS) de uma empresa");
    auto empresa = std::make_shared<std::string>();
    auto ordemSaldo = std::make_shared<std::string>("pis");
    saldoEmp->add_option("--empresa", *empresa, "CNPJ (14 dígitos) ou CEI (12 dígitos)")->required();
    saldoEmp->add_option("--ordem", *ordemSaldo, "Ordem das contas")
        ->check(CLI::IsMember({"pis", "nome", "admissao", "saldo"}));
    saldoEmp->add_option("--pdf", *saida, "Arquivo PDF de saída")->required();
    saldoEmp->callback([&ctx, saida, empresa, ordemSaldo] {
        using namespace drav;
        // Invalid inscriptions throw a ValidationError here, before the session is opened.
        const auto inscricao = cli::Inscricao(*empresa);
        const int tipo = inscricao.first;
        const int64_t numero = inscricao.second;
        // --ordem is limited to these keys by IsMember; each maps to a column of the CTAEPR table.
        const std::map<std::string, std::string> colunas{{"pis", "CTAEPR.NU_PIS"},
                                                         {"nome", "CTAEPR.NO_EMPREGADO"},
                                                         {"admissao", "CTAEPR.DT_ADMISSAO_VINCULO"},
                                                         {"saldo", "CTAEPR.VR_SALDO_RESCISORIO"}};
        TRelSaldoEmpresa r(*ctx.Abrir().sessao);
        const std::string ordem = colunas.at(*ordemSaldo);
        cli::Gerar<TRelSaldoEmpresa>(ctx, r, [&](auto& l) { return l.Preparar(tipo, numero, ordem); }, *saida);
    });

    auto* saldoTrab = sub->add_subcommand("saldo-trabalhador", "Informação de saldo rescisório de uma conta");
    auto pis = std::make_shared<std::string>();
    auto conta = std::make_shared<int64_t>(0);
    // Shares the employer string with saldo-empresa; since only one subcommand runs, they never
    // clash.
    saldoTrab->add_option("--empresa", *empresa, "CNPJ (14 dígitos) ou CEI (12 dígitos)")->required();
    saldoTrab->add_option("--pis", *pis, "PIS/PASEP do trabalhador")->required();
    // 0, the default, means any account of that employer and PIS.
    saldoTrab->add_option("--conta", *conta, "Código do trabalhador na QUELD, quando há mais de uma conta");
    saldoTrab->add_option("--pdf", *saida, "Arquivo PDF de saída")->required();
    saldoTrab->callback([&ctx, saida, empresa, pis, conta] {
        using namespace drav;
        const auto [tipo, numero] = cli::Inscricao(*empresa);
        const std::string digitosPis = SoDigitos(*pis);
        // A PIS needs 1 to 11 digits after the non-digits are dropped.
        if (digitosPis.empty() || digitosPis.size() > 11)
            throw CLI::ValidationError("--pis", "PIS inválido: " + *pis);
        auto& sessao = *ctx.Abrir().sessao;
        TContaSaldoTrabalhador c(sessao);
        c.CarregaRelacionados = false;
        // A failed query is a business error; an empty result just leaves the loop below with no
        // match.
        if (!c.ConsultarPorPis("CTAEPR.NU_EMPREGADO_QUELD", StrToInteiro64(digitosPis)))
            throw ENegocio("Não foi possível ler as contas do PIS " + digitosPis + ".");
        bool achou = false;
        // Stops at the first account of the given employer and, if --conta was given, of that
        // code; break leaves the cursor there, so the fields below come from that account.
        for (c.Primeiro(); !c.Eof(); c.Proximo())
            if (c.TipoInscricao == tipo && c.Inscricao == numero && (*conta == 0 || c.NumeroEmpregadoQueld == *conta)) {
                achou = true;
                break;
            }
        // No matching account is treated like an empty listing: "RE0086" and exit code 1.
        if (!achou) {
            ctx.Mensagens().Mensagem("RE0086", mtInformation, Botoes::OK, mbOK);
            ctx.codigoSaida = 1;
            return;
        }
        TEmpresa e(sessao);
        e.CarregaRelacionados = false;
        e.ConsultarEmpresa(tipo, numero);
        DadosSaldoTrabalhador d;
        d.tipoInscricao = tipo;
        d.inscricao = std::to_string(numero);
        // An employer missing from the base leaves the company name empty, but the report is still
        // written.
        d.razaoSocial = e.Vazio() ? std::string() : Aparar(e.Campo("NO_RAZAO_SOCIAL").AsString());
        // A zero or negative code prints as an empty field, and so does a missing interest-credit
        // date below.
        d.numeroEmpresaQueld = c.NumeroEmpresaQueld > 0 ? std::to_string(c.NumeroEmpresaQueld) : std::string();
        d.nome = Aparar(c.Campo("NO_EMPREGADO").AsString());
        d.pis = std::to_string(c.Pis);
        d.numeroEmpregadoQueld = std::to_string(c.NumeroEmpregadoQueld);
        d.admissao = DataOuVazio(c.DataAdmissao);
        d.categoria = std::to_string(c.Categoria);
        d.dataSaldo = c.DataCreditoJuros > 0 ? DataOuVazio(c.DataCreditoJuros) : std::string();
        d.saldo = c.SaldoRescisorio;
        TRelSaldoTrabalhador r(sessao);
        // The listing is filled here from d, so the preparar handed to Gerar only returns true and
        // the empty case never arises.
        r.Preparar(d);
        cli::Gerar<TRelSaldoTrabalhador>(ctx, r, [](auto&) { return true; }, *saida);
    });

    auto* ocoSaldo = sub->add_subcommand("ocorrencias-saldo",
                                         "Ocorrências do arquivo de saldo rescisório de todos os vínculos abertos");
    ocoSaldo->add_option("--pdf", *saida, "Arquivo PDF de saída")->required();
    ocoSaldo->callback([&ctx, saida] {
        drav::TRelOcorrenciaSaldo r(*ctx.Abrir().sessao);
        drav::cli::Gerar<drav::TRelOcorrenciaSaldo>(ctx, r, [](auto& l) { return l.Preparar(); }, *saida);
    });

    // The generated files' listings share their options.
    struct ListagemArquivo {
        const char* nome;
        const char* descricao;
        int tipo;
    };
    // Three listings are built by the same code: type 3 sent files, 6 resend requests and 7
    // balance requests.
    for (const ListagemArquivo& l :
         {ListagemArquivo{"enviados", "Trabalhadores de um arquivo rescisório (enviado ou a enviar)", 3},
          ListagemArquivo{"reenvios", "Arquivos de solicitação de reenvio de guias", 6},
          ListagemArquivo{"solicitacoes", "Arquivos de solicitação de saldo rescisório", 7}}) {
        auto* cmd = sub->add_subcommand(l.nome, l.descricao);
        // Each subcommand gets its own filter and employer list, so options of one listing never
        // reach another.
        auto filtro = std::make_shared<drav::FiltroArquivos>();
        auto empresas = std::make_shared<std::vector<std::string>>();
        filtro->tipoArquivo = l.tipo;
        if (l.tipo == 3) {
            cmd->add_option("--arquivo", filtro->identificador,
                            "Identificador do arquivo; sem ele, o último arquivo rescisório gerado (as guias "
                            "para recolhimento)");
            // --continuo switches the filter to type 9 at parse time; the callback notices it
            // because tipoArquivo is then no longer 3.
            cmd->add_flag_callback("--continuo", [filtro] { filtro->tipoArquivo = 9; },
                                   "O arquivo é um rescisório contínuo (tipo 9)");
        } else {
            cmd->add_option("--arquivo", filtro->identificador, "Identificador do arquivo; sem ele, todos do tipo");
        }
        cmd->add_option("--protocolo", filtro->protocolo, "Protocolo do envio (os pontos são ignorados)");
        cmd->add_option("--empresa", *empresas, "Inscrição de uma empresa a listar (repetível)");
        cmd->add_option("--pdf", *saida, "Arquivo PDF de saída")->required();
        // The type is copied because l refers to a temporary array that is gone after the loop.
        const int tipo = l.tipo;
        cmd->callback([&ctx, saida, filtro, empresas, tipo] {
            using namespace drav;
            // Without --arquivo the type-3 listing uses the last rescisório file, which cannot be
            // combined with --continuo, --protocolo or --empresa.
            if (tipo == 3 && filtro->identificador.empty() &&
                (filtro->tipoArquivo != 3 || !filtro->protocolo.empty() || !empresas->empty()))
                throw CLI::ValidationError("--arquivo", "exigido com --continuo, --protocolo ou --empresa");
            // Each --empresa is checked by Inscricao, and only its number goes into the filter.
            for (const auto& e : *empresas)
                filtro->inscricoes.push_back(cli::Inscricao(e).second);
            auto& sessao = *ctx.Abrir().sessao;
            if (tipo == 3) {
                TRelArquivosEnviados r(sessao);
                cli::Gerar<TRelArquivosEnviados>(
                    ctx, r,
                    [&](auto& x) {
                        // An identifier lists that file; otherwise the last rescisório file is
                        // used, and having none counts as nothing to list.
                        if (!filtro->identificador.empty())
                            return x.Preparar(*filtro);
                        const auto ultimo = UltimoArquivoRescisorio(sessao);
                        return ultimo && x.Preparar(*ultimo);
                    },
                    *saida);
            } else if (tipo == 6) {
                TRelArqSolicitaReenvio r(sessao);
                cli::Gerar<TRelArqSolicitaReenvio>(ctx, r, [&](auto& x) { return x.Preparar(*filtro); }, *saida);
            } else {
                TRelArqSolicitaSaldo r(sessao);
                cli::Gerar<TRelArqSolicitaSaldo>(ctx, r, [&](auto& x) { return x.Preparar(*filtro); }, *saida);
            }
        });
    }
}
