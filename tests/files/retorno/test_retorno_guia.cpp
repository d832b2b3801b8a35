/*
 * Tests loading of the bank's processed-guide answer for a rescission file. Paid guides are
 * stored, sent links become paid, the file row is flagged valid and answered, and sending rows get
 * the processing date. SetUp imports the payroll fixture, sets every link to state 2, registers
 * the rescission file with two sending rows, and writes the answer into the test folder. Carregar
 * runs TArqRetornoGuia on that path and copies its outcome, message code and paid-link count. Ler
 * snapshots the tables into an Estado that tests compare whole with antes or depois.
 */
#include "files/retorno/RetornoGuia.h"

#include "calc/Inconsistencia.h"
#include "core/DBUtils.h"
#include "core/IbxUtils.h"
#include "core/Resultado.h"
#include "files/Execucao.h"
#include "files/Layout.h"
#include "files/folha/Folha.h"
#include "kit/ArquivosTeste.h"
#include "kit/BancoTeste.h"
#include "kit/CadastroPadrao.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace drav {
namespace {

namespace fs = std::filesystem;

// The processed guides of the rescission-file fixture, written by the bank simulator:
//   simular_banco.py guias --rescisorio GuiaDRAV.GR --banco 104 --agencia 1234
//       --pagamento 10122026 --processamento 11122026
// Two employers: the first with two links, the second with one; all three are the payroll
// fixture's.
const std::string kIdentificador = "202612101530000000000000012345";

std::string Fixture()
{
    return teste::LerArquivo(std::string(DRAV_FIXTURES) + "/retorno/GuiasProcessadas.GR");
}

struct Estado {
    int64_t guias, pagas, individuais;
    std::string estados; // IC_ESTADO_MOVIMENTO of the links in PIS order
    std::string valido, atendido;
    int64_t processadas; // sending rows with a processing date
    bool operator==(const Estado&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Estado& e)
{
    return o << "{guias " << e.guias << ", pagas " << e.pagas << ", individuais " << e.individuais << ", estados "
             << e.estados << ", valido '" << e.valido << "', atendido '" << e.atendido << "', processadas "
             << e.processadas << "}";
}

class RetornoGuiaTeste : public teste::BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        TProgressoNulo p;
        const TResultadoProcesso r =
            ImportarFolha(*sessao, std::string(DRAV_FIXTURES) + "/folha/DRAV.re", p);
        ASSERT_TRUE(r.Sucesso) << r.MensagemResultado << r.Erro;
        // Every link starts as sent, so antes reads "2222" for the four links in PIS order.
        sessao->ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2");
        // The rescission file the answer names, as the closing registered it.
        sessao->ExecutarSQL("INSERT INTO SFGTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, NU_ARQUIVO, NM_ARQUIVO) VALUES ('" +
                            kIdentificador + "', 3, 'GuiaDRAV.KVD')");
        // These are the two employer inscriptions the answer's guides name; their sending rows are
        // the ones that get a processing date.
        for (const char* insc : {"1000000106", "1001000150"})
            sessao->ExecutarSQL("INSERT INTO SFGTBG15_ENVIO_EMPRESA (NU_IDENTIFICADOR_ARQUIVO, "
                                "NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO) VALUES ('" + kIdentificador + "', 1, " +
                                insc + ")");
        arquivo = pasta / "GuiasProcessadas.GR";
        teste::GravarArquivo(arquivo, Fixture());
    }

    // Every run, whether it succeeds or not, must leave no transaction open, and this is checked
    // after each load.
    bool Carregar(IProgresso* progresso = nullptr)
    {
        TArqRetornoGuia carga(*sessao, progresso);
        carga.Caminho = arquivo.string();
        const bool ok = carga.Processar();
        EXPECT_FALSE(sessao->EmTransacao());
        desfecho = carga.Desfecho;
        codigo = carga.CodigoMensagem;
        quitados = carga.VinculosQuitados;
        return ok;
    }

    Estado Ler()
    {
        // Runs a query and returns the first column of its first row as a 64-bit number.
        const auto n = [this](const std::string& sql) { return sessao->AbrirConsulta(sql)->Field(0).AsInt64(); };
        Estado e;
        e.guias = n("SELECT COUNT(*) FROM SFGTBG08_GUIA_TOTALIZADORA");
        // Counts only guides written with the answer's values: bank 104, agency 1234, payment
        // 2026-12-10 and processing 2026-12-11.
        e.pagas = n("SELECT COUNT(*) FROM SFGTBG08_GUIA_TOTALIZADORA WHERE NU_BANCO = 104 AND NU_AGENCIA = 1234 AND "
                    "DT_QUITACAO = '2026-12-10' AND DT_PROCESSAMENTO = '2026-12-11'");
        e.individuais = n("SELECT COUNT(*) FROM SFGTBG09_GUIA_INDIVIDUAL");
        auto r = sessao->AbrirConsulta("SELECT COALESCE(IC_ESTADO_MOVIMENTO, 0) FROM SFGTBG04_VINCULO_EMPREGATICIO "
                                       "ORDER BY NU_PIS");
        for (r->First(); !r->Eof(); r->Next())
            e.estados += std::to_string(r->Field(0).AsInteger());
        // Reads the first file row; SetUp registers only one.
        auto p = sessao->AbrirConsulta("SELECT IC_ARQUIVO_VALIDO, IC_ARQUIVO_ATENDIDO FROM SFGTBG13_ARQUIVO");
        e.valido = p->Field(0).AsString();
        e.atendido = p->Field(1).AsString();
        e.processadas = n("SELECT COUNT(*) FROM SFGTBG15_ENVIO_EMPRESA WHERE DT_PROCESSAMENTO = '2026-12-11'");
        return e;
    }

    std::vector<std::pair<int, int>> Achados()
    {
        std::vector<std::pair<int, int>> r;
        auto q = sessao->AbrirConsulta("SELECT NU_LINHA_ERRO, NU_MENSAGEM FROM SFGTBG18_INCONSISTENCIA_ARQUIVO WHERE "
                                       "NU_ARQUIVO = 5 ORDER BY NU_INCONSISTENCIA");
        for (q->First(); !q->Eof(); q->Next())
            r.push_back({q->Field(0).AsInteger(), q->Field(1).AsInteger()});
        return r;
    }

    fs::path arquivo;
    DesfechoRetorno desfecho = DesfechoRetorno::Nenhum;
    std::string codigo;
    int quitados = 0;
    // Before any load, nothing is stored, all four links are sent, and the file row's flags read
    // empty.
    const Estado antes{0, 0, 0, "2222", "", "", 0};
    // The payroll has a fourth link the rescission file did not carry: it stays sent.
    const Estado depois{2, 2, 3, "3332", "S", "S", 2};
};

TEST_F(RetornoGuiaTeste, GuiasPagasLigamOsVinculosEMarcamOArquivo)
{
    ASSERT_EQ(Ler(), antes);
    ASSERT_TRUE(Carregar()) << codigo;
    EXPECT_EQ(desfecho, DesfechoRetorno::Gravado);
    // Three links are paid, one per individual guide, across the answer's two total guides.
    EXPECT_EQ(quitados, 3);
    EXPECT_EQ(Ler(), depois);
    EXPECT_TRUE(Achados().empty());
}

TEST_F(RetornoGuiaTeste, SegundaCargaDoMesmoArquivoNaoMudaNadaEDizIsso)
{
    ASSERT_TRUE(Carregar());
    ASSERT_TRUE(Carregar());
    // The second load is recognised as already loaded and changes nothing. quitados counts only
    // links moved in that run, so it reads 0.
    EXPECT_EQ(desfecho, DesfechoRetorno::JaCarregado);
    EXPECT_EQ(quitados, 0);
    EXPECT_EQ(Ler(), depois);
}

TEST_F(RetornoGuiaTeste, SoVinculosEnviadosPassamAPagos)
{
    sessao->ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1 WHERE NU_PIS = 10000000016");
    sessao->ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0 WHERE NU_PIS = 10000000156");
    ASSERT_TRUE(Carregar());
    EXPECT_EQ(quitados, 1);
    // Only the link in state 2 becomes 3. In "1302" the links in states 1 and 0 are unchanged, one
    // link is paid, and the fourth link stays sent.
    EXPECT_EQ(Ler().estados, "1302");
}

// One change of the processed-guide fixture per row: refused with the code at the line, nothing
// stored, and the rescission file marked as answered with an invalid file.
struct Mutacao {
    const char* nome;
    int linha;     // 1-based line changed
    int posicao;   // 1-based position
    std::string texto;
    int codigo;    // expected first finding
    int linhaAchado;
};

TEST_F(RetornoGuiaTeste, MutacoesDoRegistro10Recusadas)
{
    // linha and posicao are 1-based; linhaAchado and codigo are the first finding expected, and
    // the change never lands on a line other than linha.
    const Mutacao casos[] = {
        {"data de pagamento zerada", 2, 269, "00000000", 212, 2},
        {"data de processamento inválida", 2, 277, "20261340", 212, 2},
        {"banco com letra", 9, 261, "1A4", 11, 9},
        {"agência com letra", 2, 264, "12X34", 11, 2},
        {"brancos de 285 a 494 preenchidos", 9, 300, "X", 9, 9},
        {"dígitos do bloco que não conferem", 2, 285, "9X99", 9, 2},
    };
    for (const Mutacao& c : casos) {
        SCOPED_TRACE(c.nome);
        // Resetting the flags on every pass lets the "NS" check see only what this load wrote.
        sessao->ExecutarSQL("UPDATE SFGTBG13_ARQUIVO SET IC_ARQUIVO_VALIDO = NULL, IC_ARQUIVO_ATENDIDO = NULL");
        auto linhas = SepararLinhas(Fixture());
        // The single change overwrites in place, then the lines are rejoined with CR LF and
        // written over the answer file.
        linhas[static_cast<std::size_t>(c.linha - 1)].replace(static_cast<std::size_t>(c.posicao - 1), c.texto.size(),
                                                               c.texto);
        std::string bytes;
        for (const auto& l : linhas)
            bytes += l + "\r\n";
        teste::GravarArquivo(arquivo, bytes);
        EXPECT_FALSE(Carregar());
        EXPECT_EQ(desfecho, DesfechoRetorno::Recusado);
        const auto achados = Achados();
        ASSERT_FALSE(achados.empty());
        EXPECT_EQ(achados.front(), std::make_pair(c.linhaAchado, c.codigo));
        const Estado e = Ler();
        EXPECT_EQ(e.guias + e.individuais, 0) << "nothing stored";
        EXPECT_EQ(e.estados, "2222");
        // The valid flag "N" followed by the answered flag "S" concatenates to "NS".
        EXPECT_EQ(e.valido + e.atendido, "NS") << "the bank's file was judged: answered, not valid";
        EXPECT_EQ(e.processadas, 0) << "no processing date from guides never stored";
    }
}

TEST_F(RetornoGuiaTeste, ArquivoRuimDepoisDeUmBomNaoRebaixaOArquivo)
{
    ASSERT_TRUE(Carregar());
    auto linhas = SepararLinhas(Fixture());
    // Offset 268 is position 269, the same payment-date field the first mutation zeroes.
    linhas[1].replace(268, 8, "00000000");
    std::string bytes;
    for (const auto& l : linhas)
        bytes += l + "\r\n";
    teste::GravarArquivo(arquivo, bytes);
    // The refused second load keeps the flags the good load wrote, so the snapshot still equals
    // depois.
    EXPECT_FALSE(Carregar());
    EXPECT_EQ(Ler(), depois);
}

TEST_F(RetornoGuiaTeste, ArquivoVazioOuIlegivelERecusadoSemTocarOProtocolo)
{
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        int codigo;
    };
    // An empty file, a lone line break or a missing file are refused without touching the file row
    // at all. This differs from the record-10 mutations, which flag it answered and not valid.
    const Caso casos[] = {
        {"vazio", [this] { teste::GravarArquivo(arquivo, ""); }, 385},
        {"só uma quebra de linha", [this] { teste::GravarArquivo(arquivo, "\r\n"); }, 385},
        {"inexistente", [this] { fs::remove(arquivo); }, 151},
    };
    for (const Caso& c : casos) {
        c.preparar();
        EXPECT_FALSE(Carregar()) << c.nome;
        // 385 is expected when no record can be read, and 151 when the file does not exist.
        EXPECT_EQ(Achados().front().second, c.codigo) << c.nome;
        EXPECT_EQ(Ler(), antes) << c.nome;
    }
}

TEST_F(RetornoGuiaTeste, CancelamentoNoMeioDaGravacaoNaoDeixaNada)
{
    // Cancelled after the first guide of the store was written.
    struct CancelaNaGravacao : TProgressoNulo {
        bool gravando = false;
        int passos = 0;
        // The flag latches once the store stage is announced, so only progress steps after it are
        // counted.
        void MarcarEtapa(int etapa) override { gravando = gravando || etapa == EtapaIncluindo; }
        void AvancarProgresso(bool c) override
        {
            TProgressoNulo::AvancarProgresso(c);
            // The third counted step cancels. The unchanged snapshot then shows that the partly
            // written store was rolled back as a whole.
            if (gravando && ++passos == 3)
                cancelado = true;
        }
    } progresso;
    EXPECT_FALSE(Carregar(&progresso));
    EXPECT_EQ(desfecho, DesfechoRetorno::Cancelado);
    EXPECT_EQ(Ler(), antes) << "guides, links and protocol as before";
}

TEST_F(RetornoGuiaTeste, RespostaDeReenvioNaoEGravadaComoGuias)
{
    teste::GravarArquivo(arquivo, teste::LerArquivo(std::string(DRAV_FIXTURES) + "/retorno/reenvio_rejeitado.txt"));
    EXPECT_FALSE(Carregar());
    EXPECT_EQ(desfecho, DesfechoRetorno::ReenvioRejeitado);
    const std::vector<std::pair<int, int>> esperados = {{3, 458}, {4, 296}};
    EXPECT_EQ(Achados(), esperados);
    EXPECT_EQ(Ler(), antes);
}

// The process dies in the middle of the store: the database opens again as it was. The load runs
// in a child process (this test binary again, running only the disabled test below) that kills
// itself after the first guides were written.
TEST_F(RetornoGuiaTeste, ProcessoMortoNoMeioDaGravacaoDeixaOBancoComoEstava)
{
    // The database name is kept so the parent can reconnect after the child is gone.
    const std::string banco = sessao->DatabaseName;
    sessao.reset(); // the child needs the database for itself
    ::setenv("DRAV_TESTE_BANCO", banco.c_str(), 1);
    ::setenv("DRAV_TESTE_ARQUIVO", arquivo.c_str(), 1);
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    // The child replaces itself with this same binary, filtered to the disabled child test.
    // _exit(127) runs only if exec fails, and it ends the child without running the copied
    // runner's exit handlers.
    if (filho == 0) {
        ::execl("/proc/self/exe", "filho", "--gtest_also_run_disabled_tests",
                "--gtest_filter=RetornoGuiaFilho.DISABLED_MorreNaGravacao", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // waitpid blocks until the child ends; the environment variables are removed afterwards so
    // later tests run as usual.
    ASSERT_EQ(waitpid(filho, &status, 0), filho);
    ::unsetenv("DRAV_TESTE_BANCO");
    ::unsetenv("DRAV_TESTE_ARQUIVO");
    // Only death by SIGKILL passes; a normal exit, including 3 or 127, fails the test.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child died in the store, status "
                                                                    << status;
    // A fresh session on the same database shows whether any of the killed process's writes were
    // kept.
    sessao = std::make_unique<TIbxUtils>();
    sessao->DatabaseName = banco;
    sessao->User = kUsuarioBanco;
    sessao->Password = kSenhaBanco;
    sessao->Conectar();
    EXPECT_EQ(Ler(), antes);
}

// Run only as the child of the test above.
TEST(RetornoGuiaFilho, DISABLED_MorreNaGravacao)
{
    const char* banco = std::getenv("DRAV_TESTE_BANCO");
    const char* caminho = std::getenv("DRAV_TESTE_ARQUIVO");
    // Without both variables, as in an ordinary run that includes disabled tests, the test skips
    // instead of loading.
    if (!banco || !caminho)
        GTEST_SKIP() << "only as a child process";
    TIbxUtils s;
    s.DatabaseName = banco;
    s.User = kUsuarioBanco;
    s.Password = kSenhaBanco;
    s.Conectar();
    struct MorreNaGravacao : TProgressoNulo {
        bool gravando = false;
        int passos = 0;
        void MarcarEtapa(int etapa) override { gravando = gravando || etapa == EtapaIncluindo; }
        void AvancarProgresso(bool c) override
        {
            TProgressoNulo::AvancarProgresso(c);
            // The fifth progress step after the store starts kills the process, giving it no
            // chance to commit or roll back.
            if (gravando && ++passos == 5)
                ::kill(::getpid(), SIGKILL);
        }
    } progresso;
    TArqRetornoGuia carga(s, &progresso);
    carga.Caminho = caminho;
    carga.Processar();
    ::_exit(3); // the kill never came: the parent sees it
}

} // namespace
} // namespace drav
