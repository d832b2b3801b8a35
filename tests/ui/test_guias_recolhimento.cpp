// The toolbar's "Arquivo Guias para Recolhimento": the listing of the rescission file generated
// last, in the preview.
#include "core/DBUtils.h"
#include "core/Mensagens.h"
#include "kit/ApresentadorTeste.h"
#include "kit/BancoTeste.h"
#include "ui/relatorios/Relatorios.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

namespace drav {
namespace {

class GuiasRecolhimento : public teste::BancoTeste {
protected:
    void Arquivo(const std::string& id, int tipo, const std::string& gerado, const std::string& protocolo = "")
    {
        sessao->ExecutarSQL("INSERT INTO SFGTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, NU_ARQUIVO, DT_GERACAO_ARQUIVO, "
                            "CO_PROTOCOLO) VALUES ('" + id + "', " + std::to_string(tipo) + ", '" + gerado + "', " +
                            (protocolo.empty() ? "NULL" : "'" + protocolo + "'") + ")");
        sessao->ExecutarSQL("INSERT INTO SFGTBG15_ENVIO_EMPRESA (NU_IDENTIFICADOR_ARQUIVO, NU_TIPO_INSCRICAO_ENVIO, "
                            "NU_INSCRICAO_ENVIO, NO_RAZAO_SOCIAL, VR_TOTAL_RECOLHIDO) VALUES ('" + id +
                            "', 1, 11444777000161, 'ACME " + id + "', 10)");
    }
    // Runs the command, closing the preview it opens; the preview's document title, empty when
    // none opened.
    QString Executar(TMensagens& mensagens)
    {
        QString titulo;
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
                titulo = d->printer()->docName();
                d->reject();
            }
        });
        VisualizarGuiasRecolhimento(nullptr, *sessao, mensagens);
        QApplication::processEvents();
        return titulo;
    }

    teste::ApresentadorGravado apresentador;
};

TEST_F(GuiasRecolhimento, SemArquivoRescisorioAvisaENaoAbre)
{
    TMensagens mensagens(sessao.get(), apresentador);
    // A balance request is no rescission file.
    Arquivo("20261213080000000-PEDIDO", 7, "2026-12-13 08:00:00");
    EXPECT_EQ(Executar(mensagens), QString());
    ASSERT_EQ(apresentador.textos.size(), 1u);
    EXPECT_EQ(apresentador.textos[0].rfind("RE0086", 0), 0u) << apresentador.textos[0];
}

TEST_F(GuiasRecolhimento, AbreAListagemDoUltimoArquivoGerado)
{
    TMensagens mensagens(sessao.get(), apresentador);
    // The older file was sent; the newer one, still to be sent, is the one listed.
    Arquivo("20261212080000000-NOVO", 3, "2026-12-12 08:00:00");
    Arquivo("20261210080000000-ANTIGO", 3, "2026-12-10 08:00:00", "PROTOCOLO0000001AAAABBBBCCCCDDDD");
    EXPECT_EQ(Executar(mensagens), QString::fromUtf8("RELAÇÃO DOS ARQUIVOS RESCISÓRIOS A SEREM ENVIADOS "));
    EXPECT_TRUE(apresentador.textos.empty());
}

} // namespace
} // namespace drav
