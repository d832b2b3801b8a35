/*
 * Tests the database session and the TNegocio cursor base through the BancoTeste fixture: how
 * column types read back, NULLs, transaction guards, independent transactions, statements and
 * queries with bound values, the SQL log format, and reference queries answered from memory. Each
 * test gets the fixture's session plus a fresh T_ITEM table. Contar and LerLog read T_ITEM's row
 * count and ZOLTBD.log from the fixture folder. TTransacao commits on Confirmar and otherwise
 * rolls back when it leaves scope, but only when it owns the transaction. Bound values are given
 * as SQL literal text and checked against the same SQL with those literals written in.
 */
#include "core/Excecoes.h"
#include "core/Negocio.h"
#include "kit/BancoTeste.h"

#include <fstream>
#include <sstream>

namespace drav {
namespace {

class SessaoTeste : public teste::BancoTeste {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because it creates the sessao that the CREATE TABLE below
        // needs.
        BancoTeste::SetUp();
        sessao->ExecutarSQL("CREATE TABLE T_ITEM (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), VALOR NUMERIC(15,2), "
                            "FATOR NUMERIC(18,9), DIA DATE, MOMENTO TIMESTAMP, SIGLA CHAR(4))");
    }
    int Contar()
    {
        // The count is aliased N so that FieldByName can find it.
        return sessao->AbrirConsulta("SELECT COUNT(*) AS N FROM T_ITEM")->FieldByName("N").AsInteger();
    }
    std::string LerLog()
    {
        std::ifstream f(pasta / "ZOLTBD.log", std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

// A business object over T_ITEM that remembers what its cursor loaded.
class TItem : public TNegocio {
public:
    explicit TItem(TDBUtils& s) : TNegocio(s)
    {
        SqlSelect = "SELECT ID, NOME ";
        SqlFrom = "FROM T_ITEM ";
    }
    void Consultar() { AbrirConsulta("ORDER BY ID"); }
    // id stays -1 until a row is loaded. cargas and limpezas count the CarregarCampos and Limpar
    // calls so tests can see when the cursor reloads.
    int id = -1;
    int cargas = 0;
    int limpezas = 0;

protected:
    void Limpar() override { ++limpezas; }
    void CarregarCampos() override
    {
        // The base class's loading runs before ID is read from the current row.
        TNegocio::CarregarCampos();
        id = Campo("ID").AsInteger();
        ++cargas;
    }
};

TEST_F(SessaoTeste, TiposVoltamComoForamGravados)
{
    sessao->ExecutarSQL("INSERT INTO T_ITEM VALUES (1, 'Ação d''água', 0.29, 1.123456789, '2024-02-29', "
                        "'2024-02-29 13:45:10.250', 'AB')");
    auto r = sessao->AbrirConsulta("SELECT * FROM T_ITEM");
    EXPECT_EQ(r->FieldByName("NOME").AsString(), "Ação d'água");
    // FieldByName is case-insensitive here, while the text form of a NUMERIC uses a decimal comma.
    EXPECT_EQ(r->FieldByName("valor").AsFloat(), 0.29);
    EXPECT_EQ(r->FieldByName("VALOR").AsString(), "0,29");
    EXPECT_EQ(r->FieldByName("FATOR").AsFloat(), 1.123456789);
    EXPECT_EQ(r->FieldByName("DIA").AsDateTime(), CodificarData(2024, 2, 29));
    EXPECT_EQ(r->FieldByName("DIA").AsString(), "29/02/2024");
    const DataCivil m = DecodificarData(r->FieldByName("MOMENTO").AsDateTime());
    // Packs the time read back into one number: 13*10000000 + 45*100000 + 10*1000 + 250 =
    // 134510250, so 13:45:10.250 comes back with its milliseconds.
    EXPECT_EQ(m.hora * 10000000 + m.minuto * 100000 + m.segundo * 1000 + m.milissegundo, 134510250);
    EXPECT_EQ(r->FieldByName("SIGLA").AsString(), "AB  "); // CHAR keeps its declared width
    EXPECT_THROW(r->FieldByName("NAO_EXISTE"), EBancoDados);
}

// A text blob longer than one read comes back whole, its segments in order.
TEST_F(SessaoTeste, TextoLongoVoltaInteiro)
{
    sessao->ExecutarSQL("CREATE TABLE T_NOTA (ID INTEGER NOT NULL PRIMARY KEY, TEXTO BLOB SUB_TYPE TEXT)");
    std::string texto;
    // Builds "0;1;2;..." until it is at least 30000 characters long, then binds it as a single
    // quoted literal.
    for (int i = 0; texto.size() < 30000; ++i)
        texto += std::to_string(i) + ";";
    sessao->ExecutarComValores("INSERT INTO T_NOTA VALUES (1, ?)", {"'" + texto + "'"});
    EXPECT_EQ(sessao->AbrirConsulta("SELECT TEXTO FROM T_NOTA")->Field(0).AsString(), texto);
}

TEST_F(SessaoTeste, NulosEUpdateSemLinhas)
{
    sessao->ExecutarSQL("INSERT INTO T_ITEM (ID) VALUES (1)");
    auto r = sessao->AbrirConsulta("SELECT * FROM T_ITEM");
    EXPECT_TRUE(r->FieldByName("NOME").IsNull());
    // A NULL DATE reads as NullDate and a NULL NUMERIC reads as 0.0.
    EXPECT_EQ(r->FieldByName("DIA").AsDateTime(), NullDate);
    EXPECT_EQ(r->FieldByName("VALOR").AsFloat(), 0.0);
    // ExecutarSQL returns the number of rows touched: 0 when nothing matches, 1 for the only row.
    EXPECT_EQ(sessao->ExecutarSQL("UPDATE T_ITEM SET NOME = 'X' WHERE ID = 99"), 0);
    EXPECT_EQ(sessao->ExecutarSQL("UPDATE T_ITEM SET NOME = 'X'"), 1);
}

// The client would read a statement only up to a NUL inside one of its texts: such a statement is
// refused whole instead of sent cut short.
TEST_F(SessaoTeste, InstrucaoComNuloERecusadaInteira)
{
    // The refusal is ENegocio, not a database error. The zero count below shows that nothing was
    // stored in part.
    EXPECT_THROW(sessao->ExecutarSQL("INSERT INTO T_ITEM (ID, NOME) VALUES (1, 'A" + std::string(1, '\0') + "')"),
                 ENegocio);
    EXPECT_THROW(sessao->AbrirConsulta("SELECT * FROM T_ITEM WHERE NOME = '" + std::string(1, '\0') + "'"), ENegocio);
    EXPECT_EQ(sessao->AbrirConsulta("SELECT COUNT(*) FROM T_ITEM")->Field(0).AsInt64(), 0);
}

// The first guard leaves scope without Confirmar, so its insert is rolled back. The second one
// confirms, which leaves exactly one row.
TEST_F(SessaoTeste, GuardaDesfazAoSairSemConfirmar)
{
    {
        TTransacao t(*sessao);
        sessao->ExecutarSQL("INSERT INTO T_ITEM (ID) VALUES (1)");
        EXPECT_TRUE(sessao->EmTransacao());
    }
    EXPECT_FALSE(sessao->EmTransacao());
    EXPECT_EQ(Contar(), 0);
    {
        TTransacao t(*sessao);
        sessao->ExecutarSQL("INSERT INTO T_ITEM (ID) VALUES (2)");
        t.Confirmar();
    }
    EXPECT_EQ(Contar(), 1);
}

// The duplicate key throws inside the guard's scope, so both inserts are rolled back before the
// catch runs. The count of 1 seen from the second connection is row 3 alone, committed by itself.
TEST_F(SessaoTeste, ExcecaoNoMeioDesfazTudoEAProximaInstrucaoConfirmaSozinha)
{
    try {
        TTransacao t(*sessao);
        sessao->ExecutarSQL("INSERT INTO T_ITEM (ID) VALUES (1)");
        sessao->ExecutarSQL("INSERT INTO T_ITEM (ID) VALUES (1)"); // duplicate key
        t.Confirmar();
        FAIL() << "a chave duplicada devia falhar";
    } catch (const EBancoDados&) {
    }
    EXPECT_FALSE(sessao->EmTransacao());
    // No transaction leaked: this insert is committed at once and visible to another connection.
    sessao->ExecutarSQL("INSERT INTO T_ITEM (ID) VALUES (3)");
    TIbxUtils outra;
    outra.DatabaseName = sessao->DatabaseName;
    outra.User = kUsuarioBanco;
    outra.Password = kSenhaBanco;
    outra.Conectar();
    EXPECT_EQ(outra.AbrirConsulta("SELECT COUNT(*) AS N FROM T_ITEM")->FieldByName("N").AsInteger(), 1);
}

TEST_F(SessaoTeste, GuardaInternaDeixaATransacaoAoChamador)
{
    TTransacao externa(*sessao);
    {
        TTransacao interna(*sessao);
        // A guard made while a transaction is already open does not own it, so leaving its scope
        // neither commits nor rolls back.
        EXPECT_FALSE(interna.Dona());
        sessao->ExecutarSQL("INSERT INTO T_ITEM (ID) VALUES (1)");
    }
    EXPECT_TRUE(sessao->EmTransacao());
    sessao->AbrirConsulta("SELECT * FROM T_ITEM"); // a query inside neither commits nor rolls back
    EXPECT_TRUE(sessao->EmTransacao());
    externa.Confirmar();
    EXPECT_EQ(Contar(), 1);
}

TEST_F(SessaoTeste, TransacaoIndependenteSobreviveAoDesfazer)
{
    {
        TTransacao t(*sessao);
        sessao->ExecutarSQL("INSERT INTO T_ITEM (ID) VALUES (1)");
        // This insert commits on its own, so it survives when the guard rolls back row 1.
        sessao->ExecutarSQLIndependente("INSERT INTO T_ITEM (ID, NOME) VALUES (2, 'registro')");
        // The caller's transaction sees what the independent one committed.
        EXPECT_EQ(Contar(), 2);
    }
    auto r = sessao->AbrirConsulta("SELECT ID FROM T_ITEM");
    ASSERT_EQ(r->RecordCount(), 1);
    EXPECT_EQ(r->FieldByName("ID").AsInteger(), 2);
}

TEST_F(SessaoTeste, TransacaoIndependenteFalhaEmVezDeEsperarPelaDoChamador)
{
    sessao->ExecutarSQL("INSERT INTO T_ITEM (ID) VALUES (1)");
    TTransacao t(*sessao);
    sessao->ExecutarSQL("UPDATE T_ITEM SET NOME = 'A' WHERE ID = 1");
    // The caller's uncommitted update holds row 1. Waiting for it from the same thread could never
    // end, so the independent update throws EBancoDados instead.
    EXPECT_THROW(sessao->ExecutarSQLIndependente("UPDATE T_ITEM SET NOME = 'B' WHERE ID = 1"), EBancoDados);
}

// A row written with its values bound is the row the statement with the literals written in
// stores: quoted texts (quotes doubled), NULL in any spelling, numbers, dates and moments.
TEST_F(SessaoTeste, ValoresLigadosGravamOMesmoQueOsLiterais)
{
    // Each row is stored twice: with literals at ID n and with bound values at ID 1000 + n. The
    // self-join B.ID = A.ID + 1000 pairs them, and columns 1-6 are compared with columns 7-12.
    // "''''" is a one-character text holding a single quote.
    const std::vector<std::vector<std::string>> casos = {
        {"'Ação d''água'", "0.29", "1.123456789", "'2024-02-29'", "'2024-02-29 13:45:10'", "'AB'"},
        {"NULL", "Null", "null", "NULL", "NULL", "NULL"},
        {"'x'", "-12.5", "1E-7", "'1899-12-30'", "'2026-12-14 00:00:00'", "'A'"},
        {"'  espaços  '", "123456789012.34", "0", "'0001-01-01'", "'9999-12-31 23:59:59'", "''''"},
    };
    int id = 0;
    for (const auto& valores : casos) {
        std::string lista;
        for (const std::string& v : valores)
            lista += ", " + v;
        sessao->ExecutarSQL("INSERT INTO T_ITEM VALUES (" + std::to_string(++id) + lista + ")");
        std::vector<std::string> ligados = {std::to_string(1000 + id)};
        ligados.insert(ligados.end(), valores.begin(), valores.end());
        EXPECT_EQ(sessao->ExecutarComValores("INSERT INTO T_ITEM VALUES (?, ?, ?, ?, ?, ?, ?)", ligados), 1);
    }
    auto r = sessao->AbrirConsulta("SELECT A.ID, A.NOME, A.VALOR, A.FATOR, A.DIA, A.MOMENTO, A.SIGLA, B.NOME, "
                                   "B.VALOR, B.FATOR, B.DIA, B.MOMENTO, B.SIGLA FROM T_ITEM A JOIN T_ITEM B "
                                   "ON B.ID = A.ID + 1000 ORDER BY A.ID");
    ASSERT_EQ(r->RecordCount(), static_cast<int>(casos.size()));
    for (r->First(); !r->Eof(); r->Next())
        for (int c = 1; c <= 6; ++c) {
            EXPECT_EQ(r->Field(c).IsNull(), r->Field(c + 6).IsNull()) << "linha " << r->Field(0).AsInteger();
            EXPECT_EQ(r->Field(c).AsString(), r->Field(c + 6).AsString()) << "linha " << r->Field(0).AsInteger();
        }
}

TEST_F(SessaoTeste, ValoresLigadosSoAceitamLiterais)
{
    // Each value is refused: a second statement, an unclosed quote, a stray quote, a column name,
    // an expression, an empty text. Too few values are refused too. Nothing is stored and no
    // transaction is left open.
    for (const char* v : {"1; DELETE FROM T_ITEM", "'aberto", "'a'b'", "ID", "1 + 1", ""})
        EXPECT_THROW(sessao->ExecutarComValores("INSERT INTO T_ITEM (ID, NOME) VALUES (1, ?)", {v}), EBancoDados) << v;
    EXPECT_THROW(sessao->ExecutarComValores("INSERT INTO T_ITEM (ID, NOME) VALUES (?, ?)", {"1"}), EBancoDados);
    EXPECT_EQ(Contar(), 0);
    EXPECT_FALSE(sessao->EmTransacao());
}

// The prepared statement belongs to the connection: it is prepared again after a reconnection and
// after the table it writes was rebuilt.
TEST_F(SessaoTeste, ValoresLigadosDepoisDeReconectarEDeMudarATabela)
{
    const std::string inserir = "INSERT INTO T_ITEM (ID, NOME) VALUES (?, ?)";
    EXPECT_EQ(sessao->ExecutarComValores(inserir, {"1", "'um'"}), 1);
    sessao->Desconectar();
    sessao->Conectar();
    EXPECT_EQ(sessao->ExecutarComValores(inserir, {"2", "'dois'"}), 1);
    sessao->ExecutarSQL("DROP TABLE T_ITEM");
    // The rebuilt table puts its columns in a different order, and the same SQL text must still
    // insert correctly.
    sessao->ExecutarSQL("CREATE TABLE T_ITEM (NOME VARCHAR(20), ID INTEGER NOT NULL PRIMARY KEY)");
    EXPECT_EQ(sessao->ExecutarComValores(inserir, {"3", "'tres'"}), 1);
    EXPECT_EQ(sessao->AbrirConsulta("SELECT NOME FROM T_ITEM WHERE ID = 3")->Field(0).AsString(), "tres");
}

// What a bound statement answers is the number of rows it touched, whatever its kind.
TEST_F(SessaoTeste, ValoresLigadosContamAsLinhas)
{
    // Traced: two rows, then ID + 10 copies both (2). ID > 1000 matches none (0). The update of
    // IDs 2, 11 and 12 touches 3. Deleting ID 99 touches 0. The duplicate 1 throws. That leaves 4
    // rows.
    EXPECT_EQ(sessao->ExecutarComValores("INSERT INTO T_ITEM (ID, NOME) VALUES (?, ?)", {"1", "'um'"}), 1);
    EXPECT_EQ(sessao->ExecutarComValores("INSERT INTO T_ITEM (ID, NOME) VALUES (?, ?)", {"2", "'dois'"}), 1);
    EXPECT_EQ(sessao->ExecutarComValores("INSERT INTO T_ITEM (ID, NOME) SELECT ID + ?, NOME FROM T_ITEM", {"10"}), 2);
    EXPECT_EQ(sessao->ExecutarComValores("INSERT INTO T_ITEM (ID, NOME) SELECT ID + ?, NOME FROM T_ITEM WHERE ID > ?",
                                         {"100", "1000"}),
              0);
    EXPECT_EQ(sessao->ExecutarComValores("UPDATE T_ITEM SET NOME = ? WHERE ID > ?", {"'x'", "1"}), 3);
    EXPECT_EQ(sessao->ExecutarComValores("DELETE FROM T_ITEM WHERE ID = ?", {"99"}), 0);
    EXPECT_THROW(sessao->ExecutarComValores("INSERT INTO T_ITEM (ID, NOME) VALUES (?, ?)", {"1", "'de novo'"}),
                 EBancoDados);
    EXPECT_EQ(Contar(), 4);
}

// In the SQL log a bound statement shows its values.
TEST_F(SessaoTeste, LogSqlMostraOsValoresLigados)
{
    sessao->DefinirLogSQL(true);
    sessao->ExecutarComValores("INSERT INTO T_ITEM (ID, NOME) VALUES (?, ?)", {"7", "'sete'"});
    const std::string log = LerLog();
    // The bound values follow the statement on a "Valores (...)" line, joined with ", ".
    EXPECT_NE(log.find("INSERT INTO T_ITEM (ID, NOME) VALUES (?, ?)\nValores (7, 'sete')\nSUCESSO"), std::string::npos)
        << log;
}

// A query with its values bound answers what the query with the literals written in answers, run
// after run on the one prepared statement: NULL matches nothing, quotes are undone, a run that
// finds nothing leaves the next one free to find rows.
TEST_F(SessaoTeste, ConsultaComValoresVeOMesmoQueALiteral)
{
    sessao->ExecutarSQL("INSERT INTO T_ITEM VALUES (1, 'Ação d''água', 0.29, 1.5, '2024-02-29', "
                        "'2024-02-29 13:45:10', 'AB')");
    // Row 2 has a NULL VALOR. A NULL value matches nothing, so {"'nenhum'", "NULL"} finds no rows
    // either way.
    sessao->ExecutarSQL("INSERT INTO T_ITEM (ID, NOME, VALOR) VALUES (2, 'dois', NULL)");
    const std::string consulta = "SELECT ID, NOME, VALOR, DIA, MOMENTO, SIGLA FROM T_ITEM WHERE NOME = ? OR VALOR = ? "
                                 "ORDER BY ID";
    const std::vector<std::vector<std::string>> casos = {
        {"'Ação d''água'", "NULL"}, {"'dois'", "0.29"}, {"'nenhum'", "NULL"}, {"NULL", "0.29"}, {"'dois'", "NULL"}};
    for (const auto& valores : casos) {
        auto ligada = sessao->AbrirConsultaComValores(consulta, valores);
        // ComporSql writes the literals in place of the question marks, which gives the query to
        // compare with.
        auto literal = sessao->AbrirConsulta(ComporSql(consulta, valores));
        ASSERT_EQ(ligada->RecordCount(), literal->RecordCount()) << valores[0];
        ASSERT_EQ(ligada->FieldCount(), 6);
        for (ligada->First(), literal->First(); !ligada->Eof(); ligada->Next(), literal->Next())
            for (int c = 0; c < 6; ++c) {
                EXPECT_EQ(ligada->Field(c).IsNull(), literal->Field(c).IsNull()) << valores[0] << " " << c;
                EXPECT_EQ(ligada->Field(c).AsString(), literal->Field(c).AsString()) << valores[0] << " " << c;
            }
    }
    // 'dois' matches row 2 and 0.29 matches row 1, so 2 rows.
    EXPECT_EQ(sessao->AbrirConsultaComValores(consulta, {"'dois'", "0.29"})->RecordCount(), 2);
    EXPECT_THROW(sessao->AbrirConsultaComValores(consulta, {"1; DELETE FROM T_ITEM", "NULL"}), EBancoDados);
    EXPECT_THROW(sessao->AbrirConsultaComValores(consulta, {"'dois'"}), EBancoDados);
    EXPECT_EQ(Contar(), 2);
    EXPECT_FALSE(sessao->EmTransacao());
}

// The prepared query reads inside the caller's transaction, and is prepared again once the
// connection or the table changed.
TEST_F(SessaoTeste, ConsultaComValoresNaTransacaoEDepoisDeReconectar)
{
    const std::string consulta = "SELECT NOME FROM T_ITEM WHERE ID = ?";
    EXPECT_TRUE(sessao->AbrirConsultaComValores(consulta, {"1"})->IsEmpty());
    {
        TTransacao t(*sessao);
        sessao->ExecutarComValores("INSERT INTO T_ITEM (ID, NOME) VALUES (?, ?)", {"1", "'um'"});
        // The bound query reads inside the guard's transaction, so it sees the row not yet
        // committed.
        EXPECT_EQ(sessao->AbrirConsultaComValores(consulta, {"1"})->Field(0).AsString(), "um");
    }
    EXPECT_TRUE(sessao->AbrirConsultaComValores(consulta, {"1"})->IsEmpty()); // rolled back
    sessao->Desconectar();
    sessao->Conectar();
    sessao->ExecutarSQL("DROP TABLE T_ITEM");
    sessao->ExecutarSQL("CREATE TABLE T_ITEM (NOME VARCHAR(20), ID INTEGER NOT NULL PRIMARY KEY)");
    sessao->ExecutarSQL("INSERT INTO T_ITEM VALUES ('outro', 1)");
    // A second reconnection is followed by a rebuilt table with a different column order, and the
    // query still finds the new row.
    EXPECT_EQ(sessao->AbrirConsultaComValores(consulta, {"1"})->Field(0).AsString(), "outro");
}

// The SQL log shows the query, its values and its timing, as for a query written out.
TEST_F(SessaoTeste, LogSqlMostraOsValoresDaConsulta)
{
    sessao->DefinirLogSQL(true);
    sessao->AbrirConsultaComValores("SELECT ID FROM T_ITEM WHERE NOME = ?", {"'sete'"});
    const std::string log = LerLog();
    // As for a written-out query, the Tempo line follows the Valores line.
    EXPECT_NE(log.find("SELECT ID FROM T_ITEM WHERE NOME = ?\nValores ('sete')\nTempo "), std::string::npos) << log;
}

TEST_F(SessaoTeste, CursorDoObjetoDeNegocio)
{
    TItem item(*sessao);
    // Before any Consultar, cursor calls throw ENegocio.
    EXPECT_THROW(item.Primeiro(), ENegocio);
    EXPECT_THROW(item.Eof(), ENegocio);
    try {
        item.Proximo();
    } catch (const ENegocio& e) {
        EXPECT_STREQ(e.what(), "DataSet não inicializado");
    }

    // An empty result leaves the cursor at Eof without loading any fields.
    item.Consultar(); // empty
    EXPECT_TRUE(item.Eof());
    EXPECT_EQ(item.cargas, 0);
    EXPECT_FALSE(item.Localizar("ID", "1"));

    for (int i = 1; i <= 5; ++i)
        sessao->ExecutarSQL("INSERT INTO T_ITEM (ID, NOME) VALUES (" + std::to_string(i) + ", 'N" + std::to_string(i) + "')");
    item.Consultar();
    // Opening the query loads the first row.
    EXPECT_EQ(item.id, 1);
    EXPECT_TRUE(item.Localizar("NOME", "N3"));
    EXPECT_EQ(item.id, 3);
    item.cargas = 0;
    EXPECT_FALSE(item.Localizar("NOME", "n3")); // exact, case-sensitive
    EXPECT_TRUE(item.Eof());
    EXPECT_EQ(item.cargas, 0); // a miss leaves the fields alone

    item.Primeiro();
    for (int i = 0; i < 4; ++i)
        item.Proximo();
    EXPECT_EQ(item.id, 5);
    EXPECT_FALSE(item.Eof());
    item.cargas = 0;
    item.Proximo(); // past the last row: stays there, Eof, same row reloaded
    EXPECT_TRUE(item.Eof());
    EXPECT_EQ(item.id, 5);
    EXPECT_EQ(item.cargas, 1);
    // ExisteCampo is case-sensitive, unlike FieldByName.
    EXPECT_TRUE(item.ExisteCampo("NOME"));
    EXPECT_FALSE(item.ExisteCampo("nome"));
}

// With the log off, no file is created, not even for a failure. Once it is on, each block is a
// blank line, the window caption (blank when there is none), a stamp, the SQL and a status line.
// An error block adds the database's message, and a query block puts its Tempo line before the
// status.
TEST_F(SessaoTeste, LogSqlRegistraSucessoEErroNoFormatoDoBloco)
{
    sessao->ExecutarSQL("INSERT INTO T_ITEM (ID) VALUES (1)");
    EXPECT_FALSE(std::filesystem::exists(pasta / "ZOLTBD.log"));
    EXPECT_THROW(sessao->ExecutarSQL("INSERT INTO T_INEXISTENTE VALUES (1)"), EBancoDados);
    EXPECT_FALSE(std::filesystem::exists(pasta / "ZOLTBD.log")); // off: not even failures

    sessao->DefinirLogSQL(true);
    sessao->DefinirJanelaAtiva("DRAV Eletrônica - Teste");
    sessao->ExecutarSQL("UPDATE T_ITEM SET NOME = 'X'");
    sessao->DefinirJanelaAtiva("");
    EXPECT_THROW(sessao->ExecutarSQL("INSERT INTO T_INEXISTENTE VALUES (1)"), EBancoDados);
    sessao->AbrirConsulta("SELECT ID FROM T_ITEM");

    std::vector<std::string> linhas;
    std::stringstream s(LerLog());
    for (std::string l; std::getline(s, l);)
        linhas.push_back(l);
    ASSERT_GE(linhas.size(), 16u);
    const auto carimbo = [](const std::string& l) {
        // A stamp is 42 characters: 19 for dd/mm/yyyy hh:mm:ss plus a space and 22 dashes.
        return l.size() == 42 && l[2] == '/' && l[5] == '/' && l.substr(19) == " ----------------------";
    };
    // Block 1: success, with the active window's caption.
    EXPECT_EQ(linhas[0], "");
    EXPECT_EQ(linhas[1], "DRAV Eletrônica - Teste");
    EXPECT_TRUE(carimbo(linhas[2])) << linhas[2];
    EXPECT_EQ(linhas[3], "UPDATE T_ITEM SET NOME = 'X'");
    EXPECT_EQ(linhas[4], "SUCESSO             ----------------------");
    EXPECT_EQ(linhas[5], "");
    // Block 2: error, no active window, then the database's message.
    EXPECT_EQ(linhas[6], "");
    EXPECT_EQ(linhas[7], "");
    EXPECT_TRUE(carimbo(linhas[8]));
    EXPECT_EQ(linhas[9], "INSERT INTO T_INEXISTENTE VALUES (1)");
    EXPECT_EQ(linhas[10], "ERRO              ----------------------");
    EXPECT_NE(linhas[11].find("T_INEXISTENTE"), std::string::npos);
    // Block 3: a query carries its timing line.
    const size_t q = std::find(linhas.begin(), linhas.end(), "SELECT ID FROM T_ITEM") - linhas.begin();
    ASSERT_LT(q + 2, linhas.size());
    EXPECT_EQ(linhas[q + 1].rfind("Tempo ", 0), 0u);
    EXPECT_NE(linhas[q + 1].find(" a "), std::string::npos);
    EXPECT_NE(linhas[q + 1].find(" Diferença "), std::string::npos);
    EXPECT_EQ(linhas[q + 2], "SUCESSO             ----------------------");
}

TEST_F(SessaoTeste, ConsultaDeReferenciaRepetidaVeOQueASessaoMudou)
{
    const std::string consulta = "SELECT DE_MENSAGEM FROM SFGTBT13_MENSAGEM_SISTEMA WHERE NU_MENSAGEM = 35";
    const std::string antes = sessao->AbrirConsulta(consulta)->FieldByName("DE_MENSAGEM").AsString();
    // Asked twice without any change in between, the reference query gives the same text.
    EXPECT_EQ(sessao->AbrirConsulta(consulta)->FieldByName("DE_MENSAGEM").AsString(), antes);
    {
        TTransacao t(*sessao);
        sessao->ExecutarSQL("UPDATE SFGTBT13_MENSAGEM_SISTEMA SET DE_MENSAGEM = 'nova' WHERE NU_MENSAGEM = 35");
        // An update made in the session is seen at once, and the rollback below brings back the
        // earlier text.
        EXPECT_EQ(sessao->AbrirConsulta(consulta)->FieldByName("DE_MENSAGEM").AsString(), "nova");
    }
    EXPECT_EQ(sessao->AbrirConsulta(consulta)->FieldByName("DE_MENSAGEM").AsString(), antes); // rolled back

    // Queries that touch the program's own tables always go to the database.
    const std::string juncao = "SELECT COUNT(*) AS N FROM SFGTBG02_EMPRESA E, SFGTBT08_UNIDADE_FEDERACAO U "
                               "WHERE U.SG_UF = 'SP'";
    EXPECT_EQ(sessao->AbrirConsulta(juncao)->FieldByName("N").AsInteger(), 0);
    sessao->ExecutarSQL("INSERT INTO SFGTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO) VALUES (1, 11222333000181)");
    // One company row crossed with the 'SP' row gives 1, read fresh after the insert.
    EXPECT_EQ(sessao->AbrirConsulta(juncao)->FieldByName("N").AsInteger(), 1);
}

TEST_F(SessaoTeste, ConsultaDeReferenciaComValoresUsaAMesmaMemoria)
{
    // Asked either way, a reference answer comes from one memory and follows what the session
    // changes, including a rollback.
    const std::string consulta = "SELECT DE_MENSAGEM FROM SFGTBT13_MENSAGEM_SISTEMA WHERE NU_MENSAGEM = ?";
    const std::string antes = sessao->AbrirConsultaComValores(consulta, {"35"})->Field(0).AsString();
    EXPECT_FALSE(antes.empty());
    {
        TTransacao t(*sessao);
        sessao->ExecutarComValores("UPDATE SFGTBT13_MENSAGEM_SISTEMA SET DE_MENSAGEM = ? WHERE NU_MENSAGEM = ?",
                                   {"'nova'", "35"});
        EXPECT_EQ(sessao->AbrirConsultaComValores(consulta, {"35"})->Field(0).AsString(), "nova");
        EXPECT_EQ(sessao->AbrirConsulta("SELECT DE_MENSAGEM FROM SFGTBT13_MENSAGEM_SISTEMA WHERE NU_MENSAGEM = 35")
                      ->Field(0)
                      .AsString(),
                  "nova");
    }
    EXPECT_EQ(sessao->AbrirConsultaComValores(consulta, {"35"})->Field(0).AsString(), antes);

    // A cached answer is logged like one read from the database.
    sessao->DefinirLogSQL(true);
    sessao->AbrirConsultaComValores(consulta, {"35"});
    // A number bound as 35 appears unquoted in the Valores line, even when the answer comes from
    // memory.
    EXPECT_NE(LerLog().find(consulta + "\nValores (35)\nTempo "), std::string::npos);
}

} // namespace
} // namespace drav
