// "Salvar Arquivo" of the sent-files window: a rescission file's envelope made again from the
// lines stored with it.
#include "ui/enviados/TfrmArquivosEnviadosQueld.h"

#include "core/DBUtils.h"
#include "core/Resultado.h"
#include "files/Layout.h"
#include "files/envelope/Selo.h"
#include "files/rescisorio/Rescisorio.h"
#include "kit/BancoTeste.h"
#include "kit/CadastroPadrao.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <map>
#include <string>

namespace drav {
namespace {

namespace fs = std::filesystem;
using namespace teste;
using Janela = TfrmArquivosEnviadosQueld;

// Fixture: a standard registry and an open collection are set up, then one rescission file is
// generated as Primeiro.KVD in the test folder. Its identifier is kept to find the file's row in
// the window and to pull its inner files out of envelopes.
class SalvarEnviado : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        CriarCadastroPadrao(*sessao);
        AbrirColeta(*sessao);
        TArqRescisorio a(*sessao);
        a.Destino = pasta / "Primeiro.KVD";
        // On failure the generator's message code and error are printed.
        ASSERT_TRUE(a.Gerar()) << a.CodigoMensagem << " " << a.Erro;
        identificador = a.Identificador;
    }

    // Copies the envelope into the scratch folder "x" as e.KVD, extracts the named inner file
    // there by the stored identifier, and returns its bytes. The copy overwrites, so repeated
    // calls reuse the same folder.
    std::string Conteudo(const fs::path& envelope, const std::string& arquivo)
    {
        const fs::path p = pasta / "x";
        fs::create_directories(p);
        fs::copy_file(envelope, p / "e.KVD", fs::copy_options::overwrite_existing);
        EXPECT_TRUE(ExtrairDoEnvelope(p.string(), "e.KVD", identificador, arquivo));
        std::string bytes;
        EXPECT_TRUE(LerBytesArquivo(p / arquivo, bytes));
        return bytes;
    }

    // Opens the envelope in ModoInicio 1 with its own folder as the work folder, validates it, and
    // loads its seal. The seal's fields are copied into a map so two envelopes can be compared key
    // by key.
    std::map<std::string, std::string> Selo(const fs::path& envelope)
    {
        TEnvelopadorNXR e;
        e.ModoInicio = 1;
        e.Envelope = envelope.string();
        e.PastaTrabalho = envelope.parent_path().string();
        EXPECT_TRUE(e.Iniciar() && e.CriarHandle() && e.Validar());
        e.Selo().Envelope = e.Envelope;
        EXPECT_TRUE(e.Selo().Carregar());
        std::map<std::string, std::string> campos;
        for (const auto& [k, v] : e.Selo().Campos())
            campos[k] = v;
        return campos;
    }

    std::string identificador;
    ApresentadorRoteiro ap;
};

TEST_F(SalvarEnviado, EnvelopeRefeitoDasLinhasGuardadas)
{
    TMensagens m(sessao.get(), ap);
    Janela f(*sessao, m);
    f.PastaDados = pasta;
    const fs::path novo = pasta / "Novo.KVD";
    QString pastaProposta;
    int perguntas = 0;
    // The dialog hook counts calls and records the folder it is offered. The first call returns an
    // empty string, as a cancelled dialog does; later calls return the path of Novo.KVD.
    f.EscolherEnvelope = [&](const QString&, const QString&, const QString& p, const QString&) {
        ++perguntas;
        pastaProposta = p;
        return perguntas == 1 ? QString() : QString::fromStdString(novo.string());
    };
    f.show();
    QTreeWidget* g = f.lstArquivos();
    QTreeWidgetItem* linha = nullptr;
    // The row for the generated file is the one whose identifier column matches.
    for (int i = 0; i < g->topLevelItemCount(); ++i)
        if (g->topLevelItem(i)->text(Janela::cIdentificador).toStdString() == identificador)
            linha = g->topLevelItem(i);
    ASSERT_NE(linha, nullptr);
    g->setCurrentItem(linha);
    ASSERT_TRUE(f.btnSalvarArquivo()->isVisible());

    // A cancelled dialog changes nothing.
    QTest::mouseClick(f.btnSalvarArquivo(), Qt::LeftButton);
    // The dialog is offered PastaDados/Arquivos/Guia Rescisoria. After the cancel no new file
    // exists and the row still names Primeiro.KVD.
    EXPECT_EQ(pastaProposta.toStdString(), (pasta / "Arquivos" / "Guia Rescisoria").string());
    EXPECT_FALSE(fs::exists(novo));
    EXPECT_EQ(linha->text(Janela::cNome).toStdString(), fs::absolute(pasta / "Primeiro.KVD").string());

    // On the second click the hook returns Novo.KVD. The file is written and AE0485 is shown. The
    // row and NM_ARQUIVO in SFGTBG13 both now hold the new absolute path.
    QTest::mouseClick(f.btnSalvarArquivo(), Qt::LeftButton);
    ASSERT_TRUE(fs::exists(novo));
    EXPECT_TRUE(ap.Mostrou("AE0485 - Arquivo salvo com sucesso."));
    EXPECT_EQ(linha->text(Janela::cNome).toStdString(), fs::absolute(novo).string());
    EXPECT_EQ(sessao->AbrirConsulta("SELECT NM_ARQUIVO FROM SFGTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = '" +
                                    identificador + "'")->Field(0).AsString(),
              fs::absolute(novo).string());
    // Each inner file extracted from the new envelope equals, byte for byte, the one in the first
    // envelope.
    EXPECT_EQ(Conteudo(novo, TArqRescisorio::NomeArquivoInterno),
              Conteudo(pasta / "Primeiro.KVD", TArqRescisorio::NomeArquivoInterno));
    EXPECT_EQ(Conteudo(novo, TArqRescisorio::NomeExportacaoGuias),
              Conteudo(pasta / "Primeiro.KVD", TArqRescisorio::NomeExportacaoGuias));
    // The employers are counted from the stored lines, as in the first envelope.
    const std::string k = PrefixoChaveNegocio;
    // Seal fields under the business-key prefix are compared between the two envelopes.
    const auto antes = Selo(pasta / "Primeiro.KVD"), depois = Selo(novo);
    for (const char* campo : {"qtdempresas", "tpinscempresa", "inscempresa", "datarecolhimento", "nra"})
        EXPECT_EQ(depois.at(k + campo), antes.at(k + campo)) << campo;
    EXPECT_EQ(depois.at(k + "qtdempresas"), "1");
}

} // namespace
} // namespace drav
