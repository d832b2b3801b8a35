/*
 * Drives ExecutarImportacaoFolha, the windowed import of a payroll file, against a test database,
 * with a recording presenter that keeps every text shown and gives the queued answers. Each test
 * moves the fixture's session into a ContextoAplicacao for the import and moves it back
 * afterwards, so that Contar can read the result. Three outcomes are covered: a valid file is
 * imported and announced; a damaged copy is refused without writing links, and its inconsistencies
 * are stored; and a file whose header names another responsible asks first, where No stops the
 * import and leaves the database untouched.
 */
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "kit/ApresentadorTeste.h"
#include "kit/BancoTeste.h"
#include "kit/CadastroPadrao.h"
#include "files/folha/ResponsavelFolha.h"
#include "ui/progresso/ImportacaoFolha.h"

#include <fstream>
#include <sstream>

namespace drav {
namespace {

using Respostas = teste::ApresentadorGravado;

class ImportacaoJanelaTeste : public teste::BancoTeste {
protected:
    // Counts the rows with COUNT(*). tabela may carry a WHERE clause after the table name, as the
    // inconsistency check does.
    int Contar(const std::string& tabela)
    {
        return sessao->AbrirConsulta("SELECT COUNT(*) AS N FROM " + tabela)->FieldByName("N").AsInteger();
    }
};

TEST_F(ImportacaoJanelaTeste, ArquivoValidoEntraEAvisaSucesso)
{
    ContextoAplicacao ctx;
    ctx.pasta = pasta;
    // The session is moved into ctx, which leaves the fixture's sessao empty until it is moved
    // back after the import.
    ctx.sessao = std::move(sessao);
    Respostas r;
    TMensagens m(ctx.sessao.get(), r);
    const QString arquivo = QString::fromStdString(std::string(DRAV_FIXTURES) + "/folha/DRAV.re");
    EXPECT_TRUE(ExecutarImportacaoFolha(nullptr, ctx, m, arquivo));
    // Success, then the offer of the balance request for the imported links (answered No).
    ASSERT_GE(r.textos.size(), 2u);
    // The last two texts are checked, not the first two, because other messages may come before
    // them.
    EXPECT_EQ(r.textos[r.textos.size() - 2].rfind("990074 - ", 0), 0u) << r.textos[r.textos.size() - 2];
    EXPECT_EQ(r.textos.back().rfind("990075 - ", 0), 0u) << r.textos.back();
    sessao = std::move(ctx.sessao);
    EXPECT_GT(Contar("SFGTBG04_VINCULO_EMPREGATICIO"), 0);
}

TEST_F(ImportacaoJanelaTeste, ArquivoRecusadoNaoGravaNadaEOfereceAsInconsistencias)
{
    std::ifstream in(std::string(DRAV_FIXTURES) + "/folha/DRAV.re", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string conteudo = s.str();
    conteudo.erase(conteudo.size() / 2, 7); // a line that is no longer 360 characters
    const auto arquivo = pasta / "DRAV.re";
    // The damaged copy goes into the test folder, which leaves the fixture file unchanged for the
    // other tests.
    std::ofstream(arquivo, std::ios::binary) << conteudo;

    ContextoAplicacao ctx;
    ctx.pasta = pasta;
    ctx.sessao = std::move(sessao);
    Respostas r;
    TMensagens m(ctx.sessao.get(), r);
    EXPECT_FALSE(ExecutarImportacaoFolha(nullptr, ctx, m, QString::fromStdString(arquivo.string())));
    // The listing is offered; declined, the user is told where to find it later.
    ASSERT_GE(r.textos.size(), 2u);
    EXPECT_EQ(r.textos[r.textos.size() - 2].rfind("990209 - ", 0), 0u) << r.textos[r.textos.size() - 2];
    EXPECT_EQ(r.textos.back().rfind("990476 - ", 0), 0u) << r.textos.back();
    sessao = std::move(ctx.sessao);
    EXPECT_EQ(Contar("SFGTBG04_VINCULO_EMPREGATICIO"), 0);
    // The inconsistencies are kept under NU_ARQUIVO 1 even though none of the file's links were
    // written.
    EXPECT_GT(Contar("SFGTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 1"), 0);
}

} // namespace
} // namespace drav

namespace drav {
namespace {

TEST_F(ImportacaoJanelaTeste, FolhaDeOutroResponsavelPerguntaAntesDeTrocar)
{
    const std::string fixture = std::string(DRAV_FIXTURES) + "/folha/DRAV.re";
    // Nobody registered yet, or the same responsible as the file's header: nothing to ask.
    EXPECT_EQ(AvisoTrocaResponsavel(*sessao, fixture), "");
    // A responsible with the same CNPJ as the file's header counts as the same responsible: no
    // warning.
    teste::CriarEstabelecimento(*sessao, 1, 99999990000180, "ESCRITORIO CONTABIL MODELO", "R");
    EXPECT_EQ(AvisoTrocaResponsavel(*sessao, fixture), "");
    // Cleared so that the next case has only the hand-typed responsible.
    sessao->ExecutarSQL("DELETE FROM SFGTBG02_EMPRESA");

    // Another one typed in by hand: both are named, and No leaves the database as it was.
    teste::CriarEstabelecimento(*sessao, 1, teste::kResponsavel, "ESCRITORIO DIGITADO", "R");
    // The warning names both responsibles with masked CNPJs. It is built before the import so it
    // can be compared word for word with what the import shows.
    const std::string aviso = AvisoTrocaResponsavel(*sessao, fixture);
    EXPECT_NE(aviso.find("ESCRITORIO CONTABIL MODELO (CNPJ 99.999.990/0001-80)"), std::string::npos) << aviso;
    EXPECT_NE(aviso.find("ESCRITORIO DIGITADO (CNPJ 11.222.333/0001-81)"), std::string::npos) << aviso;

    ContextoAplicacao ctx;
    ctx.pasta = pasta;
    ctx.sessao = std::move(sessao);
    Respostas r;
    // One queued answer: No to the warning.
    r.respostas = {mrNo};
    TMensagens m(ctx.sessao.get(), r);
    EXPECT_FALSE(ExecutarImportacaoFolha(nullptr, ctx, m, QString::fromStdString(fixture)));
    ASSERT_EQ(r.textos.size(), 1u);
    // The warning is the only text shown, so after No the import asks and announces nothing else.
    EXPECT_EQ(r.textos[0], aviso);
    sessao = std::move(ctx.sessao);
    EXPECT_EQ(Contar("SFGTBG04_VINCULO_EMPREGATICIO"), 0);
    // The hand-typed responsible stays as the only row of SFGTBG02_EMPRESA.
    EXPECT_EQ(Contar("SFGTBG02_EMPRESA"), 1);
}

} // namespace
} // namespace drav
