/*
 * Tests the startup path: reading ZOLT.ini lines into a Configuracao, the TTratadorExcecao error
 * handler, and Conectar, which opens the database. TTratadorExcecao writes each error as a
 * dash-framed block in LogErro.log under the folder it is given, and reports it to the user
 * through an IApresentador. ApresentadorMudo answers every dialog with mrOk and records each
 * system error as "title: text", so the tests can check what would be shown. The database cases
 * reuse the BancoTeste fixture's pasta and sessao. The connection tests reset sessao first so that
 * Conectar must open the database on its own.
 */
#include "core/Configuracao.h"
#include "core/Excecoes.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "core/TratadorErros.h"
#include "kit/BancoTeste.h"

#include <fstream>
#include <sstream>

namespace drav {
namespace {

// Each case passes raw lines to LerConfiguracao. The cases show that LOGSQL=S is found anywhere in
// a line, with its value in either case, and that once on it stays on. GRAVA_ARQUIVO keeps S or s
// as written, and every other case leaves it "N". A line holding both keys sets neither.
TEST(Configuracao, LinhasDoZoltIni)
{
    struct Caso {
        std::vector<std::string> linhas;
        bool logSql;
        std::string grava;
    } casos[] = {
        {{}, false, "N"},
        {{"LOGSQL=S"}, true, "N"},
        {{"LOGSQL=s"}, true, "N"},
        {{"XLOGSQL=S"}, true, "N"},        // the key may stand anywhere in the line
        {{"LOGSQL = S"}, false, "N"},      // the value is not trimmed
        {{"LOGSQL= S"}, false, "N"},
        {{"logsql=S"}, false, "N"},        // the key is case-sensitive
        {{"LOGSQL=S", "LOGSQL=N"}, true, "N"}, // never switched back off
        {{"[Geral]", "LOGSQL=S"}, true, "N"},
        {{"GRAVA_ARQUIVO=S"}, false, "S"},
        {{"GRAVA_ARQUIVO=s"}, false, "s"}, // accepted, kept as written
        {{"GRAVA_ARQUIVO=N"}, false, "N"},
        {{"LOGSQL=GRAVA_ARQUIVO=S"}, false, "N"},
        {{"S"}, false, "N"},
    };
    for (const auto& c : casos) {
        const Configuracao cfg = LerConfiguracao(c.linhas);
        // The failure message names the case by its last line, or "(vazio)" when the case has no
        // lines.
        EXPECT_EQ(cfg.LogSQL, c.logSql) << (c.linhas.empty() ? "(vazio)" : c.linhas.back());
        EXPECT_EQ(cfg.GravaArquivo, c.grava) << (c.linhas.empty() ? "(vazio)" : c.linhas.back());
    }
}

TEST(Configuracao, ArquivoComCrLfTiraSoOTerminador)
{
    const auto pasta = teste::PastaTemporaria();
    {
        std::ofstream f(pasta / "ZOLT.ini", std::ios::binary);
        f << "LOGSQL=S\r\nGRAVA_ARQUIVO=S \r\nX\n";
    }
    const auto linhas = LerLinhas(pasta / "ZOLT.ini");
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0], "LOGSQL=S");
    EXPECT_EQ(linhas[1], "GRAVA_ARQUIVO=S ");
    const Configuracao cfg = LerConfiguracao(linhas);
    EXPECT_TRUE(cfg.LogSQL);
    EXPECT_EQ(cfg.GravaArquivo, "N");
    std::filesystem::remove_all(pasta);
}

class ApresentadorMudo : public IApresentador {
public:
    std::vector<std::string> erros;
    int Mostrar(const DialogoMensagem&) override { return mrOk; }
    void MostrarErroSistema(const std::string& texto, const std::string& titulo) override
    {
        erros.push_back(titulo + ": " + texto);
    }
};

// Reads in binary with getline, so a CR left in a line would show up in the compared text.
std::vector<std::string> Linhas(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::vector<std::string> v;
    for (std::string l; std::getline(f, l);)
        v.push_back(l);
    return v;
}

// The Form and Controle lines appear only when a window is passed. That makes the first block 10
// lines (blank, dashes, date, three error lines, two window lines, dashes, blank) and the second
// 8, giving 18. EAbortarSilencioso adds neither a block nor a dialog, so ap.erros holds 2.
TEST(TratadorErros, BlocosDoLogDeErros)
{
    const auto pasta = teste::PastaTemporaria();
    ApresentadorMudo ap;
    TTratadorExcecao t(pasta, ap);
    t.TratarExcecao(ENegocio("regra quebrada"), {"frmPrincipal", "edtInscricao"});
    t.TratarExcecao(EBancoDados("tabela bloqueada")); // no window active
    t.TratarExcecao(EAbortarSilencioso());             // never logged nor shown

    const auto l = Linhas(pasta / "LogErro.log");
    const std::string hifens(68, '-');
    ASSERT_EQ(l.size(), 18u);
    EXPECT_EQ(l[0], "");
    EXPECT_EQ(l[1], hifens);
    EXPECT_EQ(l[2].rfind("Data e Hora: ", 0), 0u);
    // The timestamp is fixed-width, so its length alone checks the dd/mm/yyyy hh:mm:ss layout.
    EXPECT_EQ(l[2].size(), std::string("Data e Hora: dd/mm/yyyy hh:mm:ss").size());
    EXPECT_EQ(l[3], "Erro: Ocorreu um erro.");
    EXPECT_EQ(l[4], "Erro Técnico: regra quebrada");
    EXPECT_EQ(l[5], "Tipo de Erro: ENegocio");
    EXPECT_EQ(l[6], "Form: frmPrincipal");
    EXPECT_EQ(l[7], "Controle: edtInscricao");
    EXPECT_EQ(l[8], hifens);
    EXPECT_EQ(l[9], "");
    EXPECT_EQ(l[10], "");
    EXPECT_EQ(l[11], hifens);
    EXPECT_EQ(l[13], "Erro: Ocorreu um erro ao tentar acessar o banco de dados.");
    EXPECT_EQ(l[14], "Erro Técnico: tabela bloqueada");
    // EBancoDados is logged under the type name EDatabaseError.
    EXPECT_EQ(l[15], "Tipo de Erro: EDatabaseError");
    EXPECT_EQ(l[16], hifens);
    ASSERT_EQ(ap.erros.size(), 2u);
    EXPECT_EQ(ap.erros[1], "DRAV Eletrônica: Ocorreu um erro ao tentar acessar o banco de dados.");
    std::filesystem::remove_all(pasta);
}

TEST(TratadorErros, DetalheTecnicoSoOndeOTextoNaoExplica)
{
    // The terminal shows the engine's text under the generic one; a cause already said in plain
    // words (the database held by another program) needs none, and the log keeps it anyway.
    const auto pasta = teste::PastaTemporaria();
    ApresentadorMudo ap;
    TTratadorExcecao t(pasta, ap);
    t.MostrarDetalhe(true);
    t.TratarExcecao(EBancoDados("I/O error: file DRAV.FDB is already opened by another process"));
    t.TratarExcecao(EBancoDados("tabela bloqueada"));
    ASSERT_EQ(ap.erros.size(), 2u);
    EXPECT_NE(ap.erros[0].find("em uso por outro programa"), std::string::npos) << ap.erros[0];
    EXPECT_EQ(ap.erros[0].find("already opened"), std::string::npos) << ap.erros[0];
    EXPECT_NE(ap.erros[1].find("tabela bloqueada"), std::string::npos) << ap.erros[1];
    // Index 4 is the "Erro Técnico" line of the first block, which keeps the raw engine text.
    EXPECT_NE(Linhas(pasta / "LogErro.log")[4].find("already opened"), std::string::npos);
    std::filesystem::remove_all(pasta);
}

class InicioTeste : public teste::BancoTeste {};

// Given the session, the handler rolls back the transaction left open, so the uncommitted row 9993
// is gone afterwards.
TEST_F(InicioTeste, TratadorDesfazTransacaoQueOComandoDeixouAberta)
{
    ApresentadorMudo ap;
    TTratadorExcecao t(pasta, ap, sessao.get());
    sessao->IniciarTransacao();
    sessao->ExecutarSQL("INSERT INTO SFGTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (9993, 'x')");
    t.TratarExcecao(ENegocio("falhou no meio"));
    EXPECT_FALSE(sessao->EmTransacao());
    EXPECT_TRUE(sessao->AbrirConsulta("SELECT * FROM SFGTBT13_MENSAGEM_SISTEMA WHERE NU_MENSAGEM = 9993")->IsEmpty());
}

TEST_F(InicioTeste, ConectarExigeZoltIniEAbreOBanco)
{
    ApresentadorMudo ap;
    TTratadorExcecao t(pasta, ap);
    // Drops the fixture's connection so that Conectar has to open the database itself.
    sessao.reset();
    ContextoAplicacao ctx;
    ctx.pasta = pasta;
    // Without ZOLT.ini, Conectar fails with exactly one dialog and creates no LogErro.log.
    EXPECT_FALSE(Conectar(ctx, ap, t));
    ASSERT_EQ(ap.erros.size(), 1u);
    EXPECT_EQ(ap.erros[0], "DRAV Eletrônica - Arquivo não encontrado: Arquivo ZOLT.ini não existente.");
    EXPECT_FALSE(std::filesystem::exists(pasta / "LogErro.log"));

    std::ofstream(pasta / "ZOLT.ini", std::ios::binary) << "LOGSQL=S\r\n";
    ASSERT_TRUE(Conectar(ctx, ap, t));
    EXPECT_TRUE(ctx.sessao->LogSQL());
    EXPECT_EQ(ctx.DataPagamentoRecolhimento, NullDate);
    CriarPastasTroca(pasta);
    // Every name listed by PastasTroca must exist as a directory under pasta after
    // CriarPastasTroca.
    for (const auto& p : PastasTroca())
        EXPECT_TRUE(std::filesystem::is_directory(pasta / p)) << p;
}

TEST_F(InicioTeste, BancoEstranhoDaMensagemClaraENaoDerruba)
{
    ApresentadorMudo ap;
    TTratadorExcecao t(pasta, ap);
    sessao.reset();
    // An empty ini is acceptable, so the failure below comes only from the database file
    // overwritten with plain text.
    std::ofstream(pasta / "ZOLT.ini", std::ios::binary) << "";
    std::ofstream(pasta / "BD" / "DRAV.FDB", std::ios::binary | std::ios::trunc) << "isto não é um banco";
    ContextoAplicacao ctx;
    ctx.pasta = pasta;
    EXPECT_FALSE(Conectar(ctx, ap, t));
    ASSERT_EQ(ap.erros.size(), 1u);
    const auto l = Linhas(pasta / "LogErro.log");
    ASSERT_GE(l.size(), 6u);
    // Index 5 is the "Tipo de Erro" line of the first log block.
    EXPECT_EQ(l[5].rfind("Tipo de Erro: EDatabaseError", 0), 0u) << l[5];
}

} // namespace
} // namespace drav
