/*
 * Tests the file and terminal guards from LeituraSegura: checking a path before reading it,
 * reading with size and line limits, private temporary folders and the sweep that removes them,
 * escaping control bytes, stopping on a signal, and write-failure reasons. The fixture creates a
 * fresh folder per test, named after the test process's pid under the system temp directory, and
 * removes it again at teardown. mkfifo, fork, waitpid and stat tie these tests to POSIX systems.
 */
#include "core/LeituraSegura.h"
#include "kit/ArquivosTeste.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace drav {
namespace {

namespace fs = std::filesystem;

class LeituraSegura : public ::testing::Test {
protected:
    void SetUp() override
    {
        // remove_all first clears anything left by an earlier run that had the same pid.
        pasta = fs::temp_directory_path() / ("drav-leitura-" + std::to_string(::getpid()));
        fs::remove_all(pasta);
        fs::create_directories(pasta);
    }
    void TearDown() override { fs::remove_all(pasta); }
    fs::path pasta;
};

// Each path goes through ConferirArquivoRegular, where an empty answer means accepted and anything
// else is the reason, and through LerArquivoLimitado, both capped at 1024 bytes. The 2048-byte
// file is over the cap. Only "pequeno" and the link to it read back "abc".
TEST_F(LeituraSegura, SoArquivosComunsDentroDoLimite)
{
    teste::GravarArquivo(pasta / "pequeno", "abc");
    teste::GravarArquivo(pasta / "grande", std::string(2048, 'x'));
    ASSERT_EQ(::mkfifo((pasta / "fila").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", pasta / "zero");
    fs::create_symlink(pasta / "pequeno", pasta / "ligacao");
    struct Caso {
        const char* nome;
        bool aceito;
        const char* motivo; // part of the reason
    } casos[] = {
        {"pequeno", true, ""},
        {"ligacao", true, ""},         // a link to a regular file is that file
        {"grande", false, "grande demais"},
        {"fila", false, "não é um arquivo comum"}, // a FIFO must not hang the check
        {"zero", false, "não é um arquivo comum"},
        {"", false, "não é um arquivo comum"},     // the folder itself
        {"falta", false, "não pôde ser aberto"},
    };
    for (const auto& c : casos) {
        // An empty name stands for the fixture folder itself.
        const fs::path p = *c.nome ? pasta / c.nome : pasta;
        // Run away from the test thread: a blocking open would hang the whole suite otherwise.
        auto f = std::async(std::launch::async, [&] { return ConferirArquivoRegular(p, 1024); });
        ASSERT_EQ(f.wait_for(std::chrono::seconds(5)), std::future_status::ready) << c.nome;
        const std::string motivo = f.get();
        EXPECT_EQ(motivo.empty(), c.aceito) << c.nome << ": " << motivo;
        // find of an empty reason returns 0, so accepted cases pass this check when motivo is
        // empty.
        EXPECT_NE(motivo.find(c.motivo), std::string::npos) << c.nome << ": " << motivo;
        std::string conteudo, motivo2;
        EXPECT_EQ(LerArquivoLimitado(p, 1024, conteudo, motivo2), c.aceito) << c.nome;
        EXPECT_EQ(conteudo, c.aceito ? "abc" : "") << c.nome;
    }
}

// TLeitorLinhas is given a 1 MiB file limit (1 << 20) and a 16-byte line limit. Proxima returns
// false at end of file, and Erro stays empty when the file ends cleanly. A CR is dropped only
// before an LF or at the very end of the file.
TEST_F(LeituraSegura, LinhasUmaAUmaComoNoArquivo)
{
    struct Caso {
        std::string bytes;
        std::vector<std::string> linhas;
    } casos[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},          // the last line needs no end
        {"\n\n", {"", ""}},
        {"a\rb\r\n", {"a\rb"}},        // a lone CR inside a line is the line's
        {"x\r", {"x"}},
    };
    for (const auto& c : casos) {
        teste::GravarArquivo(pasta / "t", c.bytes);
        TLeitorLinhas l(pasta / "t", 1 << 20, 16);
        std::vector<std::string> lidas;
        std::string s;
        while (l.Proxima(s))
            lidas.push_back(s);
        EXPECT_EQ(lidas, c.linhas) << c.bytes;
        EXPECT_EQ(l.Erro(), "") << c.bytes;
    }
}

TEST_F(LeituraSegura, LinhaLongaDemaisParaALeitura)
{
    // Across buffer refills too: the bound is on the line, never on the file.
    teste::GravarArquivo(pasta / "t", "ok\n" + std::string(200000, 'x') + "\nnunca\n");
    TLeitorLinhas l(pasta / "t", 1 << 20, 100000);
    std::string s;
    ASSERT_TRUE(l.Proxima(s));
    EXPECT_EQ(s, "ok");
    EXPECT_FALSE(l.Proxima(s));
    EXPECT_NE(l.Erro().find("linha 2"), std::string::npos) << l.Erro();
    EXPECT_FALSE(l.Proxima(s));

    // Many empty lines are many lines, not a long one.
    teste::GravarArquivo(pasta / "v", std::string(300000, '\n'));
    // 300000 newlines with a 10-byte limit give 300000 empty lines and no error.
    TLeitorLinhas v(pasta / "v", 1 << 20, 10);
    long n = 0;
    while (v.Proxima(s))
        ++n;
    EXPECT_EQ(n, 300000);
    EXPECT_EQ(v.Erro(), "");
}

TEST_F(LeituraSegura, PastaPrivadaSoDoDonoESomeAoFim)
{
    fs::path caminho;
    {
        // TPastaPrivada creates a folder with mode 0700 under pasta, and its destructor removes
        // that folder with its files and subfolders.
        TPastaPrivada p(pasta);
        caminho = p.Caminho();
        struct stat st {};
        ASSERT_EQ(::stat(caminho.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        teste::GravarArquivo(caminho / "dados.txt", "segredo");
        fs::create_directories(caminho / "sub");
    }
    EXPECT_FALSE(fs::exists(caminho));
}

TEST_F(LeituraSegura, VarreduraLevaSoAsPastasDeProcessosQueAcabaram)
{
    // A pid that surely ended: a child that already exited and was reaped.
    const pid_t filho = ::fork();
    if (filho == 0)
        ::_exit(0);
    ::waitpid(filho, nullptr, 0);
    const fs::path morta = pasta / ("drav-privada-" + std::to_string(filho) + "-abc123");
    const fs::path viva = pasta / ("drav-privada-" + std::to_string(::getppid()) + "-abc123");
    const fs::path alheia = pasta / "outra-coisa";
    for (const auto& p : {morta, viva, alheia}) {
        fs::create_directories(p);
        teste::GravarArquivo(p / "x.txt", "x");
    }
    // Only folders named drav-privada-<pid>-<suffix> whose pid has ended are removed. The result
    // counts them, here 1, and the unrelated folder stays.
    EXPECT_EQ(VarrerPastasPrivadas(pasta), 1);
    EXPECT_FALSE(fs::exists(morta));
    EXPECT_TRUE(fs::exists(viva));
    EXPECT_TRUE(fs::exists(alheia));
}

// Control bytes, DEL and C1 codes written as UTF-8 become \x plus two lowercase hex digits, for
// example ESC becomes \x1b. Printable ASCII, backslashes and accented letters pass unchanged. The
// NUL case is built with an explicit length of 3 so the byte stays inside the string.
TEST(EscaparControles, NadaDoArquivoChegaCruAoTerminal)
{
    struct Caso {
        std::string entrada, saida;
    } casos[] = {
        {"JOSE DA SILVA", "JOSE DA SILVA"},
        {"a\x1b[2Jb", "a\\x1b[2Jb"},
        {"\t\r\n", "\\x09\\x0d\\x0a"},
        {"x\x7fy", "x\\x7fy"},
        {"\xc2\x9b" "31m", "\\x9b31m"},  // CSI written as one UTF-8 character
        {"JOÃO ÇÉ", "JOÃO ÇÉ"},          // letters of the language stay
        {"c:\\pasta", "c:\\pasta"},
        {std::string("a\0b", 3), "a\\x00b"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EscaparControles(c.entrada), c.saida) << c.saida;
}

TEST(ParadaPorSinal, TermOuIntPedemParadaSemEncerrar)
{
    // After this, SIGTERM and SIGINT only set the flag that ParadaPedida reads and do not end the
    // process.
    InstalarParadaPorSinal();
    for (int sinal : {SIGTERM, SIGINT}) {
        LimparParada();
        ASSERT_FALSE(ParadaPedida());
        ::raise(sinal);
        EXPECT_TRUE(ParadaPedida()) << sinal;
    }
    LimparParada();
    // Restores the default actions so later tests in the process are not affected by the handler.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

TEST(DiscoCheio, MotivoDizOQueFaltou)
{
    // Of the two codes, only ENOSPC counts as a full disk. MotivoGravacao says "Disco cheio" for
    // it and names the file for other errors.
    EXPECT_TRUE(ErroDiscoCheio(ENOSPC));
    EXPECT_FALSE(ErroDiscoCheio(EACCES));
    EXPECT_NE(MotivoGravacao(ENOSPC, "X.txt").find("Disco cheio"), std::string::npos);
    EXPECT_NE(MotivoGravacao(EACCES, "X.txt").find("X.txt"), std::string::npos);
}

} // namespace
} // namespace drav

namespace drav {
namespace {

// TFiltroControles escapes bytes as EscaparControles does, but lets LF and TAB through. CR passes
// only when deixarRetorno is true. A trailing incomplete UTF-8 lead byte is held back and then
// written raw.
TEST(FiltroControles, SaidaDoTerminalSemSequencias)
{
    struct Caso {
        bool deixarRetorno;
        std::string entrada, saida;
    } casos[] = {
        {false, "NOME\x1b]0;titulo\x07\n", "NOME\\x1b]0;titulo\\x07\n"},
        {false, "a\tb\r\n", "a\tb\\x0d\n"},
        {true, "\rbarra 50%", "\rbarra 50%"},
        {false, "\xc2\x9b" "2J JOÃO \xc2\xa7", "\\x9b2J JOÃO \xc2\xa7"},
        {false, "fim em \xc2", "fim em \xc2"}, // a byte held back is written at the end
    };
    for (const auto& c : casos) {
        std::ostringstream destino;
        {
            TFiltroControles filtro(destino.rdbuf(), c.deixarRetorno);
            std::ostream o(&filtro);
            o << c.entrada << std::flush;
        }
        EXPECT_EQ(destino.str(), c.saida) << c.saida;
    }
}

} // namespace
} // namespace drav
