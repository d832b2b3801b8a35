// "drav-cli simular": the simulation of the open collection, for every marked link, one
// employer's or one link. Per employer the due date and the amount to collect with its parcels'
// sums; per link its four parcels. Nothing is stored but what the closing's checks record.
#include "Apoio.h"
#include "CargaCli.h"
#include "Comandos.h"
#include "MovimentoCli.h"

#include "calc/Inconsistencia.h"
#include "core/Formatacao.h"
#include "movimento/Arvore.h"
#include "movimento/Participacao.h"
#include "movimento/Simulacao.h"

#include <iostream>
#include <stdexcept>

namespace drav::cli {

namespace {

// Labels of the four parcels, index for index with kCodigosParcelas and with
// TVinculoSimulado::Parcelas, so reordering one of the three without the others mislabels every
// row of the terminal table.
const char* const kParcelas[] = {"406 Mês Anterior à Rescisão", "407 Mês de Rescisão", "408 Aviso Prévio Indenizado",
                                 "400 Multa Rescisória"};
// Codes written as "parcela" in the JSON; entry p belongs to kParcelas[p] and to v.Parcelas[p].
const int kCodigosParcelas[] = {406, 407, 408, 400};

std::string Inscricao(int tipo, int64_t numero)
{
    // Type 1 is zero-filled to 14 digits and given CNPJ punctuation; every other type is only
    // zero-filled to 12 digits, so tipo 2 with 123 prints "000000000123".
    return tipo == 1 ? FormatarCNPJ(CompletarZeros(std::to_string(numero), 14))
                     : CompletarZeros(std::to_string(numero), 12);
}

// A column of the terminal table: the width counts characters, not the bytes of their UTF-8 form.
std::string Coluna(const std::string& texto, int largura, bool direita)
{
    const int n = static_cast<int>(ContarCaracteres(texto));
    // Text already as wide as the column or wider gets no blanks and is not cut, so an overlong
    // cell pushes the rest of the row right. For example, "Depósito" is 8 characters but 9 bytes,
    // so at width 14 it gets 6 blanks, not 5.
    const std::string brancos(n < largura ? static_cast<std::size_t>(largura - n) : 0u, ' ');
    return direita ? brancos + texto : texto + brancos;
}

// A date of zero or below prints as an empty cell, not as a formatted zero date.
std::string Data(TDateTime d) { return d > 0 ? DataParaTexto(d) : std::string(); }

std::string Valor(double v) { return FormatarValor(v); }

// Amounts in JSON as numbers with two decimals.
std::string ValorJson(double v) { return FormatarValorPonto(v); }

// The employer's summed parcels as one JSON object with five keys in a fixed order; the text
// output shows the same five sums in the same order.
std::string ValoresJson(const TValoresSimulados& v)
{
    return "{\"deposito\":" + ValorJson(v.Deposito) + ",\"jam\":" + ValorJson(v.Jam) + ",\"multa\":" +
           ValorJson(v.Multa) + ",\"contribuicao\":" + ValorJson(v.Contribuicao) +
           ",\"multaContribuicao\":" + ValorJson(v.MultaContribuicao) + "}";
}

std::string ParcelaJson(int codigo, const TParcela& p)
{
    // An unset due date (zero or below) is handed to DataJson as NullDate, so it is written the
    // way every other null date is.
    return "{\"parcela\":" + std::to_string(codigo) + ",\"dataDevida\":" + DataJson(p.DataDevida > 0 ? p.DataDevida : NullDate) +
           ",\"deposito\":" + ValorJson(p.ValorDeposito) + ",\"jam\":" + ValorJson(p.ValorJAM) +
           ",\"multa\":" + ValorJson(p.ValorMulta) + ",\"contribuicao\":" + ValorJson(p.ValorContribuicao) +
           ",\"multaContribuicao\":" + ValorJson(p.ValorMultaContribuicao) + "}";
}

// Employers are written in result order, and each is followed by the links whose type and
// inscription equal its own. Every employer scans the whole Vinculos list, so a link whose
// employer is not in Empresas is never written. "dataPrevista" repeats the single DataPagamento of
// the collection for every employer.
void ImprimirJson(const TResultadoSimulacao& r)
{
    std::cout << "{\"sucesso\":true,\"dataPagamento\":" << DataJson(r.DataPagamento) << ",\"empresas\":[";
    for (std::size_t i = 0; i < r.Empresas.size(); ++i) {
        const TEmpresaSimulada& e = r.Empresas[i];
        // The inscription goes out as a bare JSON number, while the PIS below is a zero-filled
        // quoted string.
        std::cout << (i ? "," : "") << "{\"tipo\":" << e.TipoInscricao << ",\"inscricao\":" << e.Inscricao
                  << ",\"razaoSocial\":" << Json(e.RazaoSocial) << ",\"dataPrevista\":" << DataJson(r.DataPagamento)
                  << ",\"valor\":" << ValorJson(e.Total) << ",\"parcelas\":" << ValoresJson(e.Valores)
                  << ",\"vinculos\":[";
        // The separator cannot come from the loop index, because skipped links of other employers
        // lie between the ones written.
        bool primeiro = true;
        for (const TVinculoSimulado& v : r.Vinculos) {
            if (v.TipoInscricao != e.TipoInscricao || v.Inscricao != e.Inscricao)
                continue;
            std::cout << (primeiro ? "" : ",") << "{\"pis\":" << Json(CompletarZeros(std::to_string(v.Pis), 11))
                      << ",\"nome\":" << Json(v.NomeTrabalhador) << ",\"categoria\":" << v.Categoria
                      << ",\"admissao\":" << DataJson(v.Admissao) << ",\"movimentacao\":" << DataJson(v.Movimentacao)
                      << ",\"valor\":" << ValorJson(v.ValorTotal) << ",\"parcelas\":[";
            // Every link has exactly four parcels, written in kCodigosParcelas order.
            for (int p = 0; p < 4; ++p)
                std::cout << (p ? "," : "") << ParcelaJson(kCodigosParcelas[p], v.Parcelas[p]);
            std::cout << "]}";
            primeiro = false;
        }
        std::cout << "]}";
    }
    std::cout << "]}\n";
}

// Same grouping as the JSON: employer header with the due date and its five sums, then each of its
// links with its own four-row parcel table.
void ImprimirTexto(const TResultadoSimulacao& r)
{
    for (const TEmpresaSimulada& e : r.Empresas) {
        std::cout << Inscricao(e.TipoInscricao, e.Inscricao) << "  " << e.RazaoSocial << "\n"
                  << "  Data Prevista Pgto: " << Data(r.DataPagamento) << "   Valor a Recolher: " << Valor(e.Total)
                  << "\n  (Depósito " << Valor(e.Valores.Deposito) << ", Jam " << Valor(e.Valores.Jam)
                  << ", Multa " << Valor(e.Valores.Multa) << ", Contrib. Social " << Valor(e.Valores.Contribuicao)
                  << ", Multa Contrib. Social " << Valor(e.Valores.MultaContribuicao) << ")\n";
        for (const TVinculoSimulado& v : r.Vinculos) {
            if (v.TipoInscricao != e.TipoInscricao || v.Inscricao != e.Inscricao)
                continue;
            std::cout << "\n  " << FormatarPIS(CompletarZeros(std::to_string(v.Pis), 11)) << "  "
                      << v.NomeTrabalhador << "  admissão " << Data(v.Admissao) << "  categoria " << v.Categoria
                      << "  valor " << Valor(v.ValorTotal) << "\n";
            // These widths (29, 12, 14, 12, 12, 17, 16) must stay equal to the widths of the data
            // rows below, or the headings stop lining up.
            std::cout << "    " << Coluna("Parcela", 29, false) << Coluna("Data Devida", 12, false)
                      << Coluna("Depósito", 14, true) << Coluna("Jam", 12, true)
                      << Coluna("Multa", 12, true) << Coluna("Contrib. Social", 17, true)
                      << Coluna("Multa Contrib.", 16, true) << "\n";
            for (int p = 0; p < 4; ++p) {
                const TParcela& x = v.Parcelas[p];
                std::cout << "    " << Coluna(kParcelas[p], 29, false)
                          << Coluna(Data(x.DataDevida), 12, false)
                          << Coluna(Valor(x.ValorDeposito), 14, true)
                          << Coluna(Valor(x.ValorJAM), 12, true)
                          << Coluna(Valor(x.ValorMulta), 12, true)
                          << Coluna(Valor(x.ValorContribuicao), 17, true)
                          << Coluna(Valor(x.ValorMultaContribuicao), 16, true) << "\n";
            }
        }
        // A blank line closes each employer's block.
        std::cout << "\n";
    }
}

} // namespace

DRAV_COMANDO(RegistrarSimular)
{
    // Static because the parser binds the options to these strings by reference, and the callback
    // reads them only after parsing has ended.
    static std::string empresa, vinculo;
    auto* sub = app.add_subcommand("simular", "Simula o recolhimento aberto: valida e calcula os vínculos marcados "
                                              "(todos, de um empregador ou um só) sem gravar nada");
    auto* optEmpresa = sub->add_option("--empresa", empresa, "Empregador: TIPO:INSCRICAO ou o CNPJ/CEI");
    // excludes() makes the parser reject --empresa together with --vinculo. Without it both could
    // be set, and the later assignment in the callback would quietly make the link scope win.
    sub->add_option("--vinculo", vinculo, "Chave do vínculo: TIPO:INSCRICAO:PIS:CATEGORIA:ADMISSAO (DD/MM/AAAA)")
        ->excludes(optEmpresa);
    sub->footer("Código de saída 1 quando a simulação não pôde ser feita (a mensagem diz por quê; os vínculos "
                "inconsistentes são desmarcados e listados).");
    sub->callback([&ctx] {
        // The scope starts as every marked link and narrows to one employer or one link only when
        // the matching option was given.
        int escopo = SimularTodos;
        std::pair<int, int64_t> emp{0, 0};
        ChaveVinculoCli chave;
        if (!empresa.empty()) {
            emp = LerEmpresaCli(empresa);
            escopo = SimularEmpresa;
        }
        if (!vinculo.empty()) {
            chave = LerChaveVinculoCli(vinculo);
            escopo = SimularVinculo;
        }
        // The data folder and database are opened only now, after parsing; a failed connection
        // throws out of the callback.
        ContextoAplicacao& a = ctx.Abrir();
        TDBUtils& sessao = *a.sessao;
        // MovimentoCli supplies the tree and the participation that the simulation reads.
        MovimentoCli movimento(a, ctx.Mensagens());
        TArvore& arvore = movimento.arvore;
        TParticipacao& participacao = movimento.participacao;

        TSimulacao simulacao(arvore, participacao, ctx.Mensagens());
        // For an employer, only the type and the inscription (the last argument) count; admission,
        // category and PIS go as NullDate and zeros. For a link, all five key fields are passed.
        if (escopo == SimularEmpresa)
            simulacao.Simular(escopo, emp.first, NullDate, 0, 0, emp.second);
        else if (escopo == SimularVinculo)
            simulacao.Simular(escopo, chave.tipo, chave.admissao, chave.categoria, chave.pis, chave.inscricao);
        else
            simulacao.Simular(escopo);
        // The result is held by simulacao and read through this reference, so it must not outlive
        // simulacao.
        const TResultadoSimulacao& r = simulacao.Resultado();
        if (r.Sucesso) {
            if (ctx.json)
                ImprimirJson(r);
            else
                ImprimirTexto(r);
            return;
        }
        // Every failure path leaves exit code 1, whatever the output mode.
        ctx.codigoSaida = 1;
        // Only code FE0368 gathers the recorded closing findings for the edital date; any other
        // failure code gives an empty list.
        const std::vector<Achado> achados =
            r.Codigo == "FE0368" ? Achados(sessao, InconsistenciaFechamento, a.DataEdital) : std::vector<Achado>{};
        // The code and its arguments are turned into the message-table text, which the JSON answer
        // carries next to the code.
        const std::string mensagem = ctx.Mensagens().Texto(r.Codigo, r.Argumentos);
        if (ctx.json) {
            std::cout << "{\"sucesso\":false,\"codigo\":" << Json(r.Codigo) << ",\"mensagem\":" << Json(mensagem)
                      << ",\"inconsistencias\":" << AchadosJson(achados) << "}\n";
            return;
        }
        // In text mode the findings list is written to standard output; for codes other than
        // FE0368 that list is empty.
        ImprimirAchados(std::cout, achados);
    });
}

} // namespace drav::cli
