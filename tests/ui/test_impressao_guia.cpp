// "Imprimir Guia Processada" of the tree's context menu: a processed link without a paid guide is
// told so; with one, the worker's statement opens in the preview.
#include "ui/principal/TfrmPrincipal.h"

#include "core/CodigoBarras.h"
#include "core/Formatacao.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "core/TratadorErros.h"
#include "files/guias/Guia.h"
#include "kit/JanelaPrincipalTeste.h"
#include "model/Empresa.h"
#include "model/Vinculo.h"
#include "movimento/Arvore.h"
#include "reports/GuiaImpressa.h"
#include "ui/guias/ImpressaoGuia.h"

#include <QAction>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace drav {
namespace {

using namespace teste;

class ImpressaoGuiaTeste : public JanelaPrincipalTeste {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(JanelaPrincipalTeste::SetUp());
        Abrir();
    }

    // A guide of the link's employer holding the link, paid or not.
    std::string Guia(const VinculoTeste& v, bool paga)
    {
        TGuiaEmpresa g(*ctx.sessao);
        g.CodigoBarras = LinhaDigitavel(MontarCodigoBarras(
            1, v.inscricao, DataPagamentoTeste(), 123.45,
            TRelogioCodigoBarras{[] { return CodificarData(2026, 12, 13) + 0.5; }, [] {}}));
        g.Empresa().TipoInscricao = static_cast<uint8_t>(v.tipo);
        g.Empresa().Inscricao = std::to_string(v.inscricao);
        g.Empresa().RazaoSocial = "ACME INDUSTRIA";
        g.DataRecolhimento = DataPagamentoTeste();
        g.TotalRecolhido = 123.45;
        if (paga) {
            g.Banco = "104";
            g.Agencia = "1234";
            g.DataQuitacao = DataPagamentoTeste();
            g.DataProcessamento = DataPagamentoTeste() + 1;
        }
        EXPECT_TRUE(g.GravarGuia());
        TGuiaTrabalhador t(*ctx.sessao);
        t.CodigoBarras = g.CodigoBarras;
        t.Trabalhador().Pis = std::to_string(v.pis);
        t.Trabalhador().Nome = v.nome;
        t.Vinculo().Pis = v.pis;
        t.Vinculo().Categoria = v.categoria;
        t.Vinculo().DataAdmissao = v.admissao;
        EXPECT_TRUE(t.GravarGuia());
        return g.CodigoBarras;
    }

    // Runs the command, closing the preview it opens; the preview's document title, empty when
    // none opened. The preview is kept as a picture when DRAV_CAPTURAS names a folder.
    QString Executar(const std::function<void()>& comando, const char* captura = nullptr)
    {
        QString titulo;
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
                titulo = d->printer()->docName();
                const QByteArray pasta = qgetenv("DRAV_CAPTURAS");
                if (captura && !pasta.isEmpty()) {
                    d->resize(1000, 900);
                    QApplication::processEvents();
                    d->grab().save(QString::fromUtf8(pasta) + "/" + captura + ".png");
                }
                d->reject();
            }
        });
        comando();
        QApplication::processEvents();
        return titulo;
    }
};

TEST_F(ImpressaoGuiaTeste, ImprimirGuiaProcessadaAvisaSemGuiaPagaEMostraOComprovante)
{
    const VinculoTeste& processado = cadastro.a[3];
    janela->SelecionarRegistro(
        arvore->LocalizarVinculo(processado.tipo, processado.categoria, NoVinculo, processado.admissao, processado.pis,
                                 processado.inscricao));
    QAction* imprimir = janela->Acao("ctxImprimirGuia");
    ASSERT_NE(imprimir, nullptr);
    ASSERT_TRUE(imprimir->isEnabled());

    // A guide the bank has not paid yet is no processed guide.
    Guia(processado, false);
    EXPECT_EQ(Executar([&] { imprimir->trigger(); }), QString());
    ASSERT_EQ(ap.mostrados.size(), 1u);
    EXPECT_EQ(ap.mostrados[0].texto.rfind("FE0434", 0), 0u) << ap.mostrados[0].texto;

    ctx.sessao->ExecutarSQL("DELETE FROM SFGTBG08_GUIA_TOTALIZADORA");
    Guia(processado, true);
    EXPECT_EQ(Executar([&] { imprimir->trigger(); }, "imprimir-guia-processada"),
              QString::fromUtf8(kTituloComprovante));
    EXPECT_EQ(ap.mostrados.size(), 1u);
}

TEST_F(ImpressaoGuiaTeste, OutrasJanelasVisualizamAGuiaPeloCodigo)
{
    const std::string linha = Guia(cadastro.a[2], false);
    EXPECT_EQ(Executar([&] { EXPECT_TRUE(VisualizarGuia(nullptr, *ctx.sessao, linha, false)); }, "guia-previa"),
              QString::fromUtf8("DRAV - Guia de Recolhimento Rescisório do FGTS"));
    // The 44 digits with blanks find the same guide.
    std::string codigo = RemoverDigitosLinha(linha);
    codigo.insert(11, " ");
    EXPECT_EQ(Executar([&] { EXPECT_TRUE(VisualizarGuia(nullptr, *ctx.sessao, codigo, true)); }),
              QString::fromUtf8(kTituloDemonstrativo));
    EXPECT_EQ(Executar([&] { EXPECT_FALSE(VisualizarGuia(nullptr, *ctx.sessao, std::string(48, '1'), false)); }),
              QString());
}

} // namespace
} // namespace drav
