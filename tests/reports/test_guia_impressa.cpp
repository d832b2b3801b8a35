// The printed guides: the totalizing guide with its two copies and its bar code symbol, and the
// worker statement before and after the bank paid the guide.
#include "reports/GuiaImpressa.h"

#include "core/CodigoBarras.h"
#include "core/DBUtils.h"
#include "core/Formatacao.h"
#include "kit/BancoTeste.h"
#include "model/Empresa.h"
#include "model/Endereco.h"
#include "model/Vinculo.h"
#include "reports/SimboloBarras.h"
#include "ApoioRelatorio.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace drav {
namespace {

using namespace teste;

// This inscription goes into both the bar code and the employer of the guide. It prints as
// 11.444.777/0001-61.
constexpr int64_t kInscricao = 11444777000161;

// Same search helper as the listing tests; \s+ absorbs the column padding of pdftotext -layout.
bool Tem(const std::string& texto, const std::string& padrao) { return std::regex_search(texto, std::regex(padrao)); }

// The line built from a 44-digit code has 48 characters in four groups of 12. The line itself, the
// line with separators and the bare 44-digit code are all normalised to that line. 43 digits, 49
// characters, a non-digit or empty input give "".
TEST(LinhaInformada, AceitaALinhaOuOCodigoComSeparadoresERecusaOResto)
{
    const std::string codigo = "85860000001234502392026121401234567800000002";
    const std::string linha = LinhaDigitavel(codigo);
    ASSERT_EQ(linha.size(), 48u);
    // Typed as a user might, with a space, a dot-space and a dash between the 12-character groups.
    const std::string agrupada =
        linha.substr(0, 12) + " " + linha.substr(12, 12) + ". " + linha.substr(24, 12) + "-" + linha.substr(36);
    const struct {
        std::string texto, esperado;
    } casos[] = {
        {linha, linha},
        {agrupada, linha},
        {codigo, linha},
        {codigo.substr(0, 43), ""},
        {linha + "0", ""},
        {linha.substr(0, 47) + "x", ""},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LinhaDigitavelInformada(c.texto), c.esperado) << c.texto;
    // The guide identification is the part of the code from position 27 on, i.e. its last 17
    // digits.
    EXPECT_EQ(IdentificacaoGuia(linha), codigo.substr(27));
}

// The bank is left-padded to 3 digits. The agency is padded to at least 5 digits with a dash
// before the last one: "7" becomes 0000-7, "123456" becomes 12345-6.
TEST(BancoAgencia, BancoCom3DigitosEAgenciaComTracoAntesDoUltimo)
{
    const struct {
        const char *banco, *agencia, *esperado;
    } casos[] = {
        {"1", "01234", "001/0123-4"},
        {"104", "1234", "104/0123-4"},
        {"237", "123456", "237/12345-6"},
        {"33", "7", "033/0000-7"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TextoBancoAgencia(c.banco, c.agencia), c.esperado) << c.banco << " " << c.agencia;
}

// Interleaved 2 of 5 encodes digits in pairs, so empty, odd-length or non-digit input throws.
TEST(SimboloBarras, RecusaOQueNaoSaoPares)
{
    for (const std::string t : {"", "123", "12a4"})
        EXPECT_THROW(CodificarIntercalado2de5(t), std::invalid_argument) << t;
}

class GuiaImpressaTeste : public BancoTeste {
protected:
    // A fatal assertion here stops the test body from running, so each test can assume the guide
    // and both workers are stored.
    void SetUp() override
    {
        BancoTeste::SetUp();
        GarantirAplicacao();
        // The clock is pinned to the middle of a fixed day, so the bar code built from it is the
        // same on every run. The second callback does nothing.
        const TRelogioCodigoBarras relogio{[] { return CodificarData(2026, 12, 13) + 0.5; }, [] {}};
        codigo = MontarCodigoBarras(1, kInscricao, CodificarData(2026, 12, 14), 1234.56, relogio);
        linha = LinhaDigitavel(codigo);

        // The guide is stored under the 48-character line, not the 44-digit code. Every report and
        // lookup below is keyed by that line.
        TGuiaEmpresa g(*sessao);
        g.CodigoBarras = linha;
        g.IdentificadorArquivo = "20261213120000000123456789012";
        TEmpresa& e = g.Empresa();
        e.TipoInscricao = 1;
        e.Inscricao = std::to_string(kInscricao);
        e.RazaoSocial = "ACME INDUSTRIA E COMERCIO DE PECAS";
        e.Ddd = "11";
        e.Telefone = "32145678";
        e.Fpas = "515";
        e.Simples = 1;
        e.Cnae = "4781400";
        e.Endereco().Logradouro = "RUA DAS FLORES 100";
        e.Endereco().Bairro = "CENTRO";
        e.Endereco().Cep = "01310100";
        e.Endereco().Localidade = "SAO PAULO";
        e.Endereco().Uf = "SP";
        g.DataRecolhimento = CodificarData(2026, 12, 14);
        g.TotalRecolhido = 1234.56;
        ASSERT_TRUE(g.GravarGuia());

        // Inserted out of name order, so the statement's ordering by worker name is really
        // exercised.
        Trabalhador(12000000003, "DANIEL ROCHA", 100);
        Trabalhador(12000000001, "ANA PAULA SOUZA", 1);
    }

    // An individual row whose parcel amounts are n, 2n, ... 20n centavos-free reais.
    void Trabalhador(int64_t pis, const std::string& nome, double n)
    {
        TGuiaTrabalhador t(*sessao);
        t.CodigoBarras = linha;
        t.Trabalhador().Pis = std::to_string(pis);
        t.Trabalhador().Nome = nome;
        t.Trabalhador().Ctps = "1234";
        t.Trabalhador().SerieCtps = "12";
        t.Trabalhador().DataNascimento = CodificarData(1985, 7, 20);
        TVinculo& v = t.Vinculo();
        v.Pis = pis;
        v.Categoria = 1;
        v.DataAdmissao = CodificarData(2015, 3, 2);
        v.DataOpcao = CodificarData(2015, 3, 2);
        v.DataMovimentacao = CodificarData(2026, 11, 30);
        v.Movimentacao = "I1";
        v.AvisoPrevio = 2;
        v.TipoInscricaoTomador = 1;
        v.InscricaoTomador = 33000167000101;
        TRescisao& r = t.Rescisao();
        r.VrRemuneracaoAnteriorRscso = 2500;
        r.VrRemuneracaoRescisao = 2600;
        r.VrAvisoPrevio = 2700;
        r.VrSaldoRescisorio = 9876.54;
        // There are five parcels for each of four periods, and the i-th gets n*(i+1). For n = 100,
        // the month before holds 100, 200, 300, 400 and 500.
        double* parcelas[20] = {
            &r.VrDepositoAnteriorRescisao, &r.VrJamAnteriorRescisao,    &r.VrMultaAnteriorRescisao,
            &r.VrCntroAnteriorRescisao,    &r.VrMultaCntroAnteriorRscso, &r.VrDepositoRescisao,
            &r.VrJamRescisao,              &r.VrMultaRescisao,           &r.VrCntroRescisao,
            &r.VrMultaCntroRescisao,       &r.VrDepositoAvisoPrevio,     &r.VrJamAvisoPrevio,
            &r.VrMultaAvisoPrevio,         &r.VrCntroAvisoPrevio,        &r.VrMultaCntroAvisoPrevio,
            &r.VrDepositoMultaRescisoria,  &r.VrJamMultaRescisoria,      &r.VrMultaMultaRescisoria,
            &r.VrCntroMultaRescisoria,     &r.VrMultaCntroMultaRescisoria};
        for (int i = 0; i < 20; ++i)
            *parcelas[i] = n * (i + 1);
        ASSERT_TRUE(t.GravarGuia());
    }

    // Reloads the stored guide by its line and records bank, agency and the settlement dates. This
    // turns the worker statement into a receipt.
    void Pagar()
    {
        TGuiaEmpresa g(*sessao);
        g.CodigoBarras = linha;
        ASSERT_TRUE(g.ConsultarPorCodigo());
        g.Banco = "1";
        g.Agencia = "01234";
        g.DataQuitacao = CodificarData(2026, 12, 14);
        g.DataProcessamento = CodificarData(2026, 12, 15);
        ASSERT_TRUE(g.GravarQuitacao());
    }

    // codigo is the 44-digit bar code and linha its 48-character line.
    std::string codigo, linha;
};

TEST_F(GuiaImpressaTeste, GuiaTemDuasViasComALinhaGuardadaEASegundaEDoBanco)
{
    TRelGuiaEmpresa r(*sessao);
    // Each TDadoEmpresa carries the line, the total and the number of individual rows shown in
    // field 14.
    ASSERT_TRUE(r.Preparar({TDadoEmpresa{linha, 1234.56, 2}}));
    const DocumentoRelatorio& doc = r.Documento();
    ASSERT_EQ(doc.paginas.size(), 1u);
    const PaginaRelatorio& p = doc.paginas[0];
    // The four groups as stored, block check digits included, on both copies.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Ocorrencias(doc, linha.substr(i * 12, 12)), 2) << i;
    // Only the second copy carries the bank label.
    EXPECT_EQ(Ocorrencias(doc, "Via Banco"), 1);
    EXPECT_EQ(Ocorrencias(doc, codigo.substr(27)), 2);
    EXPECT_EQ(Ocorrencias(doc, "1.234,56"), 2);
    EXPECT_EQ(Ocorrencias(doc, "11.444.777/0001-61"), 2);
    EXPECT_EQ(Ocorrencias(doc, "01.310-100"), 2);
    EXPECT_EQ(Ocorrencias(doc, "11-32145678"), 2);
    EXPECT_EQ(Ocorrencias(doc, "14/12/2026"), 2);
    EXPECT_EQ(Ocorrencias(doc, "2"), 2); // 14 - Qtde Trabalhadores, as the selection gives it
    // The streamed message is built only when the check fails, so front() is never called on an
    // empty vector.
    EXPECT_TRUE(TextosCortados(p).empty()) << TextosCortados(p).front();

    const std::string t = TextoPdf(doc, pasta / "guia.pdf");
    EXPECT_TRUE(Tem(t, "DRAV - Guia de Recolhimento Rescisório do FGTS")) << t;
    EXPECT_TRUE(Tem(t, "Versão do Aplicativo: ")) << t;
    EXPECT_TRUE(Tem(t, "Gerada em \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d")) << t;
    EXPECT_TRUE(Tem(t, "Atenção: não receber após Validade")) << t;
}

TEST_F(GuiaImpressaTeste, CodigoDeBarrasComAsMedidasQueOLeitorDoBancoPede)
{
    TRelGuiaEmpresa r(*sessao);
    ASSERT_TRUE(r.Preparar({TDadoEmpresa{linha, 1234.56, 2}}));
    const PaginaRelatorio& p = r.Documento().paginas[0];
    std::vector<ItemRelatorio> barras;
    for (const auto& i : p.itens)
        if (i.tipo == ItemRelatorio::Tipo::Barra)
            barras.push_back(i);
    // Interleaved 2 of 5 of 44 digits: 2 start bars, 5 bars per pair of digits, 2 stop bars; on both
    // copies.
    const int porVia = 2 + 5 * 22 + 2;
    ASSERT_EQ(barras.size(), 2u * porVia);
    for (int via = 0; via < 2; ++via) {
        // Relies on all bars of the first copy preceding those of the second in the item list.
        const auto inicio = barras.begin() + via * porVia, fim = inicio + porVia;
        double estreita = 1e9, larga = 0, esquerda = 1e9, direita = 0;
        for (auto b = inicio; b != fim; ++b) {
            estreita = std::min(estreita, b->largura);
            larga = std::max(larga, b->largura);
            esquerda = std::min(esquerda, b->x);
            direita = std::max(direita, b->x + b->largura);
            EXPECT_GE(b->altura, 13.0);
        }
        EXPECT_GE(estreita, 0.33);
        // Wide bars must be exactly three narrow widths.
        EXPECT_NEAR(larga / estreita, 3.0, 1e-9);
        // Ten narrow bars free on either side, and nothing drawn over the bars' strip.
        const double topo = inicio->y, base = topo + inicio->altura;
        // Ten narrow widths of quiet zone must fit before the left edge of the page.
        EXPECT_GE(esquerda - 10 * estreita, 0.0);
        for (const auto& i : p.itens) {
            if (i.tipo == ItemRelatorio::Tipo::Barra)
                continue;
            // Lines are treated as having no height, so only their y position counts against the
            // strip.
            const double altura = i.tipo == ItemRelatorio::Tipo::Linha ? 0 : i.altura;
            const bool mesmaFaixa = i.y < base && i.y + altura > topo;
            const bool dentro = i.x < direita + 10 * estreita && i.x + i.largura > esquerda - 10 * estreita;
            EXPECT_FALSE(mesmaFaixa && dentro) << i.texto << " at " << i.x << "," << i.y;
        }
    }
}

TEST_F(GuiaImpressaTeste, LogoDoFundoSoQuandoAPastaDoProgramaTemAFigura)
{
    const auto imagens = [](const DocumentoRelatorio& doc) {
        return std::count_if(doc.paginas[0].itens.begin(), doc.paginas[0].itens.end(),
                             [](const ItemRelatorio& i) { return i.tipo == ItemRelatorio::Tipo::Imagem; });
    };
    TRelGuiaEmpresa r(*sessao);
    // Without ZOLT/_img/FGTS.bmp under the folder, no image item is produced.
    r.UsarLogo(pasta);
    ASSERT_TRUE(r.Preparar({TDadoEmpresa{linha, 1234.56, 2}}));
    EXPECT_EQ(imagens(r.Documento()), 0);

    std::filesystem::create_directories(pasta / "ZOLT" / "_img");
    QImage logo(200, 50, QImage::Format_RGB32);
    logo.fill(QColor(0x0B, 0x53, 0x94));
    ASSERT_TRUE(logo.save(QString::fromStdString((pasta / "ZOLT" / "_img" / "FGTS.bmp").string()), "BMP"));
    r.UsarLogo(pasta);
    ASSERT_TRUE(r.Preparar({TDadoEmpresa{linha, 1234.56, 2}}));
    // One logo per copy.
    EXPECT_EQ(imagens(r.Documento()), 2);
    EXPECT_TRUE(TextosCortados(r.Documento().paginas[0]).empty());
    // Drawn at the top left of the first copy, inside the page's margins.
    const QImage pagina = ImagemPagina(r.Documento(), 0, 100);
    const double px = 100 / 25.4;
    EXPECT_EQ(pagina.pixelColor(static_cast<int>((kMargemMm + 5) * px), static_cast<int>((kMargemMm + 3) * px)),
              QColor(0x0B, 0x53, 0x94));
}

TEST_F(GuiaImpressaTeste, DemonstrativoAntesDoPagamentoEComprovanteDepois)
{
    TRelGuiaTrabalhador r(*sessao);
    ASSERT_TRUE(r.Preparar(linha));
    // Before payment there is one statement page per worker, with no payment block.
    ASSERT_EQ(r.Documento().paginas.size(), 2u);
    for (const auto& p : r.Documento().paginas) {
        EXPECT_TRUE(p.Contem(kTituloDemonstrativo));
        EXPECT_FALSE(p.Contem(kTituloComprovante));
        for (const char* pagamento : {"Informações de Pagamento da Guia", "Banco/Agência:", "Data de Quitação:"})
            EXPECT_FALSE(p.Contem(pagamento)) << pagamento;
        EXPECT_TRUE(TextosCortados(p).empty()) << TextosCortados(p).front();
        EXPECT_TRUE(TextosSobrepostos(p).empty()) << TextosSobrepostos(p).front();
    }
    // In the order of the worker's name.
    EXPECT_TRUE(r.Documento().paginas[0].Contem("ANA PAULA SOUZA"));

    Pagar();
    ASSERT_TRUE(r.Preparar(linha));
    // The second page is DANIEL's, now a receipt.
    const PaginaRelatorio& p = r.Documento().paginas[1];
    EXPECT_TRUE(p.Contem(kTituloComprovante));
    // Bank "1" and agency "01234", formatted as TextoBancoAgencia does.
    EXPECT_TRUE(p.Contem("001/0123-4"));
    EXPECT_TRUE(p.Contem("Data de Quitação:"));
    EXPECT_TRUE(TextosCortados(p).empty()) << TextosCortados(p).front();
    EXPECT_TRUE(TextosSobrepostos(p).empty()) << TextosSobrepostos(p).front();

    const std::string t = TextoPdf(r.Documento(), pasta / "comprovante.pdf");
    // The PDF's text may join "fi" into one ligature character.
    EXPECT_TRUE(Tem(t, "Ident\\S+cador:\\s+" + codigo.substr(27))) << t;
    EXPECT_TRUE(Tem(t, "DANIEL ROCHA")) << t;
    EXPECT_TRUE(Tem(t, "PIS/PASEP:\\s+120.00000.00-3")) << t;
    EXPECT_TRUE(Tem(t, "CNPJ/CEI Tomador de serviço:\\s+33.000.167/0001-01")) << t;
    // CTPS 1234 is padded to 7 digits and series 12 to 5.
    EXPECT_TRUE(Tem(t, "CTPS:\\s+0001234/00012")) << t;
    EXPECT_TRUE(Tem(t, "Movimentação:\\s+30/11/2026 - I1")) << t;
    EXPECT_TRUE(Tem(t, "Data Nascimento:\\s+20/07/1985")) << t;
    EXPECT_TRUE(Tem(t, "27 - Saldo para \\S+ rescisorios\\s+9.876,54")) << t;
    // Parcels of 100, 200, ... 2000: the fine column adds the fine on the contribution
    // (300 + 500 on the month before), the worker's part is deposit and JAM.
    EXPECT_TRUE(Tem(t, "Mes anterior a rescisao\\s+28\\s+100,00\\s+32\\s+200,00\\s+36\\s+800,00\\s+40\\s+400,00")) << t;
    // Deposit plus JAM across the four periods: (1+2+6+7+11+12+16+17) * 100 = 7200.
    EXPECT_TRUE(Tem(t, "Valor Trabalhador:\\s+7.200,00")) << t;
    // The sum of all twenty parcels: 100 * (1+…+20) = 21000.
    EXPECT_TRUE(Tem(t, "Valor Devido pela Empresa:\\s+21.000,00")) << t;
    EXPECT_TRUE(Tem(t, "Data de Quitação:\\s+14/12/2026")) << t;
}

TEST_F(GuiaImpressaTeste, SoOsTrabalhadoresPedidosEGuiaDesconhecidaNaoImprime)
{
    TRelGuiaTrabalhador r(*sessao);
    // Workers are picked by PIS, admission date and category, so only DANIEL's page is produced.
    const std::vector<TChaveGuia> chaves{{12000000003, CodificarData(2015, 3, 2), 1}};
    ASSERT_TRUE(r.Preparar(linha, &chaves));
    ASSERT_EQ(r.Documento().paginas.size(), 1u);
    EXPECT_TRUE(r.Documento().paginas[0].Contem("DANIEL ROCHA"));

    // A line built from 44 ones belongs to no stored guide, so the worker report, the guide report
    // and DadoDaGuia all fail.
    const std::string outra = LinhaDigitavel(std::string(44, '1'));
    EXPECT_FALSE(r.Preparar(outra));
    TRelGuiaEmpresa g(*sessao);
    EXPECT_FALSE(g.Preparar({TDadoEmpresa{outra, 0, 0}}));
    TDadoEmpresa dado;
    EXPECT_FALSE(DadoDaGuia(*sessao, outra, dado));
    // DadoDaGuia reads the total and the count of individual rows back from the stored guide.
    ASSERT_TRUE(DadoDaGuia(*sessao, linha, dado));
    EXPECT_DOUBLE_EQ(dado.Total, 1234.56);
    EXPECT_EQ(dado.QuantidadeIndividuais, 2);
}

} // namespace
} // namespace drav
