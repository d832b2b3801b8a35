// Two sessions writing the same row: what an office sees when two desks share one database.
#include "core/BancoServidor.h"
#include "core/TratadorErros.h"
#include "kit/ApresentadorTeste.h"
#include "kit/BancoTeste.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>

namespace drav {
namespace {

TEST(BancoServidor, NomesDeBanco)
{
    const struct {
        const char* banco;
        bool servidor;
    } casos[] = {
        {"127.0.0.1:/srv/drav/DRAV.FDB", true},
        {"127.0.0.1/3051:/srv/drav/DRAV.FDB", true},
        {"servidor:/var/lib/firebird/3.0/data/DRAV.FDB", true},
        {"/home/ana/.local/share/drav/BD/DRAV.FDB", false},
        {"/home/ana/pasta:estranha/BD/DRAV.FDB", false}, // a colon inside a local path
        {"", false},
    };
    // A host name or address before the colon means a server database. A colon appearing later
    // inside a local path does not count, and an empty name is local.
    for (const auto& c : casos)
        EXPECT_EQ(BancoEmServidor(c.banco), c.servidor) << c.banco;
}

class ConflitoTeste : public teste::BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // Every test updates or races over this message row.
        sessao->ExecutarSQL("INSERT INTO SFGTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (9994, 'x')");
    }
    // Opens a second connection to the same database with the same credentials, playing another
    // desk.
    std::unique_ptr<TIbxUtils> OutraMesa()
    {
        auto s = std::make_unique<TIbxUtils>();
        s->DatabaseName = sessao->DatabaseName;
        s->User = sessao->User;
        s->Password = sessao->Password;
        s->Conectar();
        return s;
    }
    // Rewrites a column with its own value, which still counts as writing the row and so conflicts
    // with another open write to it.
    const std::string alterar =
        "UPDATE SFGTBT13_MENSAGEM_SISTEMA SET DE_MENSAGEM = DE_MENSAGEM WHERE NU_MENSAGEM = 9994";
};

// Passes only if the operation throws EConflitoBanco. The message shown must be the plain
// Portuguese one with no engine wording, and the engine's own text must be kept in TextoMotor.
void EsperarConflitoClaro(const std::function<void()>& operacao)
{
    try {
        operacao();
        ADD_FAILURE() << "a segunda escrita na mesma linha passou";
    } catch (const EConflitoBanco& e) {
        const std::string texto = e.what();
        EXPECT_NE(texto.find("Outra estação alterou os mesmos dados"), std::string::npos) << texto;
        for (const char* motor : {"deadlock", "update conflicts", "concurrent", "lock"})
            EXPECT_EQ(texto.find(motor), std::string::npos) << texto;
        EXPECT_FALSE(e.TextoMotor.empty());
    }
}

TEST_F(ConflitoTeste, LinhaPresaPorOutraMesaSemEsperaRecusaComTextoClaro)
{
    auto outra = OutraMesa();
    outra->IniciarTransacao();
    outra->ExecutarSQL(alterar);
    const unsigned long antes = ConflitosRecusados();
    // The other desk still holds the row uncommitted; this statement must be refused at once
    // rather than wait.
    EsperarConflitoClaro([&] { sessao->ExecutarSQLIndependente(alterar); });
    EXPECT_EQ(ConflitosRecusados(), antes + 1); // what a command that only kept a message code consults
    outra->Desfazer();
    EXPECT_EQ(sessao->ExecutarSQLIndependente(alterar), 1); // free again once the other gave up
}

TEST_F(ConflitoTeste, QuemEsperaPelaOutraMesaERecusadoQuandoElaConfirma)
{
    // The same row changed by both, and the same new key added by both.
    for (const std::string& sql :
         {alterar, std::string("INSERT INTO SFGTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM, DE_MENSAGEM) VALUES (9995, 'y')")}) {
        auto outra = OutraMesa();
        outra->IniciarTransacao();
        outra->ExecutarSQL(sql);
        // In a background thread this desk starts its own transaction and blocks on the row the
        // other desk holds.
        auto espera = std::async(std::launch::async, [&] {
            EsperarConflitoClaro([&] {
                sessao->IniciarTransacao();
                sessao->ExecutarSQL(sql);
            });
            // Rolls back the refused transaction so the next loop iteration starts clean.
            sessao->Desfazer();
        });
        // The waiting desk must still be waiting, not refused before the other one decides.
        EXPECT_EQ(espera.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout) << sql;
        // Only when the other desk commits is the waiting write refused; the 30-second wait bounds
        // a hang.
        outra->Confirmar();
        ASSERT_EQ(espera.wait_for(std::chrono::seconds(30)), std::future_status::ready) << sql;
        espera.get();
    }
}

TEST_F(ConflitoTeste, TratadorMostraOTextoClaroEGuardaODoMotorNoLog)
{
    teste::ApresentadorGravado ap;
    TTratadorExcecao t(pasta, ap);
    t.MostrarDetalhe(true);
    // An engine message of two lines with code -913, as the database would report it.
    t.TratarExcecao(EConflitoBanco("deadlock\nupdate conflicts with concurrent update", -913));
    ASSERT_EQ(ap.textos.size(), 1u);
    EXPECT_EQ(ap.textos[0].find("deadlock"), std::string::npos) << ap.textos[0];
    EXPECT_NE(ap.textos[0].find("Outra estação"), std::string::npos) << ap.textos[0];
    std::ifstream f(pasta / "LogErro.log", std::ios::binary);
    std::stringstream log;
    log << f.rdbuf();
    // In the log the engine's line break is written as " - ", after the label "Erro Técnico".
    EXPECT_NE(log.str().find("Erro Técnico: deadlock - update conflicts with concurrent update"), std::string::npos)
        << log.str();
}

} // namespace
} // namespace drav
