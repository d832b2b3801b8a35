/*
 * Tests TInconsistencia, which records problems found while reading input files as rows of
 * SFGTBG18_INCONSISTENCIA_ARQUIVO and lists them back per file number. The fixture's Contar and
 * Ultima read the table directly, and RegistrarFolha writes a payroll row with every
 * identification field filled. The tests check that each argument lands in its own column, that
 * texts are cut by characters, that unknown message codes write nothing, and that only file
 * numbers 1 to 5 are accepted. They also check that rows outlive a caller's rollback and are
 * committed before any user prompt, and that bound and literal inserts store the same row. The
 * query methods are tested per file, and a missing JAM index must leave a finding from the index
 * calculation.
 */
#include "calc/Inconsistencia.h"

#include "calc/Indices.h"
#include "core/DBUtils.h"
#include "core/Datas.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/IbxUtils.h"
#include "core/Mensagens.h"
#include "core/Resultado.h"
#include "kit/BancoTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace drav {
namespace {

// A message number the tests treat as having no registered message: Registrar answers
// RegistroMensagemInexistente for it and RegistrarInconsistencia throws.
constexpr int kCodigoInexistente = 9999;

class InconsistenciaTeste : public teste::BancoTeste {
protected:
    // An empty onde counts the whole table; otherwise it is appended verbatim after WHERE, for
    // example "NU_ARQUIVO = 1".
    int Contar(const std::string& onde = "")
    {
        auto r = sessao->AbrirConsulta("SELECT COUNT(*) AS N FROM SFGTBG18_INCONSISTENCIA_ARQUIVO" +
                                       (onde.empty() ? "" : " WHERE " + onde));
        return r->FieldByName("N").AsInteger();
    }

    // Returns the cursor already on the row with the highest NU_INCONSISTENCIA; the tests rely on
    // that being the row written last.
    std::unique_ptr<TResultado> Ultima()
    {
        auto r = sessao->AbrirConsulta(
            "SELECT * FROM SFGTBG18_INCONSISTENCIA_ARQUIVO ORDER BY NU_INCONSISTENCIA DESC");
        r->First();
        return r;
    }

    // A payroll problem with every identification field given.
    int RegistrarFolha(TInconsistencia& i, int codigo, const std::string& conteudo = "Telefone: 12AB")
    {
        // RegistrarInconsistencia takes the file number from this field rather than from an
        // argument, so it must be set first; InconsistenciaFolha is stored as NU_ARQUIVO 1.
        i.NumeroArquivo = InconsistenciaFolha;
        return i.RegistrarInconsistencia(conteudo, "40", 7, codigo, "1", "11222333000181", "ESCRITORIO CONTABIL",
                                         "1", "44555666000199", "EMPRESA D'AVILA LTDA", "12345678901", "01",
                                         "15032004", "JOSE DA SILVA");
    }
};

TEST_F(InconsistenciaTeste, RegistrarGravaCadaCampoNaSuaColuna)
{
    TInconsistencia i(*sessao);
    // CodigoMensagem receives the numeric code zero-padded to four digits: 151 becomes "0151".
    EXPECT_EQ(RegistrarFolha(i, 151), RegistroGravado);
    EXPECT_EQ(i.CodigoMensagem, "0151");

    auto r = Ultima();
    EXPECT_EQ(r->FieldByName("NU_MENSAGEM").AsInteger(), 151);
    EXPECT_EQ(r->FieldByName("NU_ARQUIVO").AsInteger(), 1);
    EXPECT_EQ(r->FieldByName("CO_REGISTRO").AsString(), "40");
    EXPECT_EQ(r->FieldByName("NU_LINHA_ERRO").AsInteger(), 7);
    // The content column is fixed at 70 characters, so "Telefone: 12AB" comes back padded with
    // spaces on the right.
    EXPECT_EQ(r->FieldByName("DE_CONTEUDO_CAMPO").AsString(), PreencherEspacos("Telefone: 12AB", 70, false));
    EXPECT_EQ(r->FieldByName("NU_TIPO_INSCRICAO_RSPNL_INCNA").AsString(), "1");
    EXPECT_EQ(r->FieldByName("NU_INSCRICAO_RSPNL_INCNA").AsString(), "11222333000181");
    EXPECT_EQ(r->FieldByName("NO_RAZAO_SOCIAL_RSPNL_INCNA").AsString(), "ESCRITORIO CONTABIL");
    EXPECT_EQ(r->FieldByName("NU_TIPO_INSCRICAO_EMPRESA").AsString(), "1");
    EXPECT_EQ(r->FieldByName("NU_INSCRICAO_EMPRESA").AsString(), "44555666000199");
    EXPECT_EQ(r->FieldByName("NO_RAZAO_SOCIAL").AsString(), "EMPRESA D'AVILA LTDA");
    EXPECT_EQ(r->FieldByName("CO_PIS_INCONSISTENCIA").AsString(), "12345678901");
    // The admission argument is read as ddmmyyyy: "15032004" is stored as a date and shown as
    // 15/03/2004.
    EXPECT_EQ(DataParaTexto(r->FieldByName("DT_ADMISSAO_INCONSISTENCIA").AsDateTime()), "15/03/2004");
    EXPECT_EQ(r->FieldByName("CO_CATEGORIA_INCONSISTENCIA").AsString(), "01");
    EXPECT_EQ(r->FieldByName("NO_EMPREGADO").AsString(), "JOSE DA SILVA");

    // The next row overwrites every field: nothing of the first survives into it.
    EXPECT_EQ(i.RegistrarInconsistencia("", "10", 0, 372, "", "", "", "", " ", "", "", "", "", ""), RegistroGravado);
    r = Ultima();
    // NU_INCONSISTENCIA is generated by the insert, not passed in.
    EXPECT_GT(r->FieldByName("NU_INCONSISTENCIA").AsInt64(), 0);
    // Empty content is still stored as 70 spaces, while the empty identification fields below
    // become NULL, including the company inscription passed as a single space and line number 0.
    EXPECT_EQ(r->FieldByName("DE_CONTEUDO_CAMPO").AsString(), std::string(70, ' '));
    for (const char* nula : {"NU_LINHA_ERRO", "NU_INSCRICAO_EMPRESA", "DT_ADMISSAO_INCONSISTENCIA", "NO_EMPREGADO",
                             "CO_PIS_INCONSISTENCIA", "NO_RAZAO_SOCIAL"})
        EXPECT_TRUE(r->FieldByName(nula).IsNull()) << nula;
    EXPECT_EQ(Contar(), 2);
}

TEST_F(InconsistenciaTeste, TextosCortadosNaColunaSemPartirCaractere)
{
    TInconsistencia i(*sessao);
    i.NumeroArquivo = InconsistenciaFolha;
    const std::string nome71 = std::string(69, 'A') + "ÇÃO"; // 72 characters, 75 bytes
    // The same 72-character text goes to every name column. The other widths shown are CO_REGISTRO
    // 4, inscription and PIS 20, and category 10 characters.
    const int resposta = i.RegistrarInconsistencia(nome71, "40XYZ", 3, 151, "1", std::string(25, '9'), nome71, "1",
                                                   "44555666000199", nome71, std::string(30, '1'), "ABCDEFGHIJKL",
                                                   "", nome71);
    ASSERT_EQ(resposta, RegistroGravado) << i.ErroGravacao;
    auto r = Ultima();
    // The expected cut is 69 letters A plus "Ç", which is 70 characters. The two-byte "Ç" is kept
    // whole rather than split at a byte boundary.
    const std::string cortado = std::string(69, 'A') + "Ç";
    EXPECT_EQ(r->FieldByName("DE_CONTEUDO_CAMPO").AsString(), cortado);
    EXPECT_EQ(r->FieldByName("NO_RAZAO_SOCIAL").AsString(), cortado);
    EXPECT_EQ(r->FieldByName("NO_RAZAO_SOCIAL_RSPNL_INCNA").AsString(), cortado);
    EXPECT_EQ(r->FieldByName("NO_EMPREGADO").AsString(), cortado);
    EXPECT_EQ(r->FieldByName("CO_REGISTRO").AsString(), "40XY");
    EXPECT_EQ(r->FieldByName("NU_INSCRICAO_RSPNL_INCNA").AsString(), std::string(20, '9'));
    EXPECT_EQ(r->FieldByName("CO_PIS_INCONSISTENCIA").AsString(), std::string(20, '1'));
    EXPECT_EQ(r->FieldByName("CO_CATEGORIA_INCONSISTENCIA").AsString(), "ABCDEFGHIJ");
}

TEST_F(InconsistenciaTeste, TextoQueOBancoNaoGuardaNaoPerdeALinha)
{
    // A character with no Windows-1252 form, a stray byte, and an admission date that is no date:
    // the row is still written, with "?" and no date.
    TInconsistencia i(*sessao);
    i.NumeroArquivo = InconsistenciaFolha;
    const std::string conteudo = "Nome: JOS\xC3\x89 \xE2\x9C\x93 \xFF \xE2\x82\xAC";
    ASSERT_EQ(i.RegistrarInconsistencia(conteudo, "40", 1, 151, "", "", "", "", "", "", "", "", "31022005", ""),
              RegistroGravado)
        << i.ErroGravacao;
    auto r = Ultima();
    // Aparar removes the column's space padding before comparing.
    EXPECT_EQ(Aparar(r->FieldByName("DE_CONTEUDO_CAMPO").AsString()), "Nome: JOSÉ ? ? €");
    EXPECT_TRUE(r->FieldByName("DT_ADMISSAO_INCONSISTENCIA").IsNull());
    // TextoRegistro cuts by characters: a limit of 2 keeps two two-byte letters, 4 bytes.
    EXPECT_EQ(TextoRegistro("ÁÉÍ", 2), "ÁÉ");
}

TEST_F(InconsistenciaTeste, CodigoSemMensagemNaoGravaEInterrompe)
{
    TInconsistencia i(*sessao);
    i.NumeroArquivo = InconsistenciaFolha;
    // Registrar uses NumeroMensagem directly and reports the missing message as a return value,
    // writing nothing.
    i.NumeroMensagem = kCodigoInexistente;
    EXPECT_EQ(i.Registrar(), RegistroMensagemInexistente);
    EXPECT_EQ(Contar(), 0);

    // The full registration path throws EMensagemNaoCadastrada instead, and CodigoMensagem
    // afterwards holds "0396", not the requested code.
    EXPECT_THROW(RegistrarFolha(i, kCodigoInexistente), EMensagemNaoCadastrada);
    EXPECT_EQ(i.CodigoMensagem, "0396");
    EXPECT_EQ(Contar(), 0);

    // The closing ignores the answer: false, and nothing written.
    EXPECT_FALSE(i.RegistrarFechamento("9999", "1", "JOSE", "", "01", "12345678901", "EMPRESA", "44555666000199", "1",
                                       "ESCRITORIO", "11222333000181"));
    EXPECT_EQ(Contar(), 0);
}

TEST_F(InconsistenciaTeste, NumeroDeArquivoForaDaFaixaERecusado)
{
    TInconsistencia i(*sessao);
    // 0, 6 and -1 fall on both sides of the accepted range, which ExcluirApagaSoOProprioNumero
    // shows to be 1 to 5.
    for (int numero : {0, 6, -1}) {
        i.NumeroArquivo = numero;
        i.NumeroMensagem = 151;
        EXPECT_THROW(i.Registrar(), ENegocio) << numero;
    }
    EXPECT_EQ(Contar(), 0);
}

TEST_F(InconsistenciaTeste, LinhasSobrevivemAoDesfazerDoChamador)
{
    TInconsistencia i(*sessao);
    i.NumeroArquivo = InconsistenciaFechamento;
    i.NumeroMensagem = 372;
    // This row (file 3, message 372) exists before the transaction starts, so its later deletion
    // can be checked after the rollback.
    ASSERT_EQ(i.Registrar(), RegistroGravado);
    {
        TTransacao t(*sessao);
        ASSERT_TRUE(t.Dona());
        // The caller's own work, to be undone; the register's delete and rows are not.
        sessao->ExecutarSQL("INSERT INTO SFGTBT22_PARAMETRO_SISTEMA (CO_VERSAO_SISTEMA, DT_VERSAO_SISTEMA) "
                            "VALUES ('9.9.9', '2030-01-01')");
        // Deletes file 3's rows, including the 372 row written above.
        ASSERT_TRUE(i.ExcluirPorArquivo()) << i.ErroGravacao;
        EXPECT_EQ(RegistrarFolha(i, 151), RegistroGravado) << i.ErroGravacao;
        // RegistrarFolha left NumeroArquivo at 1, so it is set back to 3 for the closing row.
        i.NumeroArquivo = InconsistenciaFechamento;
        // The message code "0475" is stored as NU_MENSAGEM 475 under file 3.
        EXPECT_TRUE(i.RegistrarFechamento("0475", "1", "JOSE", "15032004", "01", "12345678901", "EMPRESA",
                                          "44555666000199", "1", "ESCRITORIO", "11222333000181"));
        // Inside the transaction the rows are already there.
        EXPECT_EQ(Contar(), 2);
        // Only the SFGTBT22 insert may disappear here. The delete, the payroll row and the closing
        // row must all remain, as the counts below check.
        t.Desfazer();
    }
    EXPECT_TRUE(sessao->AbrirConsulta("SELECT * FROM SFGTBT22_PARAMETRO_SISTEMA WHERE CO_VERSAO_SISTEMA = '9.9.9'")
                    ->IsEmpty());
    EXPECT_EQ(Contar("NU_ARQUIVO = 1 AND NU_MENSAGEM = 151"), 1);
    EXPECT_EQ(Contar("NU_ARQUIVO = 3 AND NU_MENSAGEM = 475"), 1);
    EXPECT_EQ(Contar("NU_ARQUIVO = 3 AND NU_MENSAGEM = 372"), 0) << "the delete was not undone either";
}

// The register's rows are not committed one by one, but none is ever left behind: whatever a run
// recorded is committed before it asks the user anything and when its transaction is undone, so
// another desk (or the listing after a crash) reads it.
TEST_F(InconsistenciaTeste, LinhasConfirmadasAntesDaPerguntaEAoDesfazer)
{
    // A second connection with its own transactions sees only what the first session has
    // committed.
    TIbxUtils outra;
    outra.DatabaseName = sessao->DatabaseName;
    outra.User = kUsuarioBanco;
    outra.Password = kSenhaBanco;
    outra.Conectar();
    auto vistasPelaOutra = [&outra] {
        return outra.AbrirConsulta("SELECT COUNT(*) FROM SFGTBG18_INCONSISTENCIA_ARQUIVO")->Field(0).AsInteger();
    };
    // Fake presenter: each time a dialog is shown it records how many rows the other connection
    // can see, then answers yes.
    class Contador : public IApresentador {
    public:
        std::function<int()> contar;
        std::vector<int> vistas;
        int Mostrar(const DialogoMensagem&) override
        {
            vistas.push_back(contar());
            return mrYes;
        }
        void MostrarErroSistema(const std::string&, const std::string&) override {}
    } apresentador;
    apresentador.contar = vistasPelaOutra;
    TMensagens mensagens(sessao.get(), apresentador);

    TInconsistencia i(*sessao);
    {
        TTransacao t(*sessao);
        for (int n = 0; n < 3; ++n)
            ASSERT_EQ(RegistrarFolha(i, 151), RegistroGravado) << i.ErroGravacao;
        // Showing this confirmation must first commit the register's rows: the other connection
        // has to see exactly 3 at that moment.
        mensagens.Mensagem("0404", mtConfirmation, Botoes::SimNao);
        for (int n = 0; n < 2; ++n)
            ASSERT_EQ(RegistrarFolha(i, 151), RegistroGravado) << i.ErroGravacao;
        // Rolling back must still commit the two rows written after the prompt, giving 5 in the
        // final count.
        t.Desfazer();
    }
    ASSERT_EQ(apresentador.vistas.size(), 1u);
    EXPECT_EQ(apresentador.vistas[0], 3);
    EXPECT_EQ(vistasPelaOutra(), 5);
}

// Register rows go through a statement prepared once with the fields bound; each must be the row
// the same fields written into the statement's text would store (blank and long content, quotes,
// accents, no PIS, no or a bad date).
TEST_F(InconsistenciaTeste, CamposLigadosGravamOMesmoQueOTexto)
{
    // Cases cover empty, over-long and blank content, quotes and accents, a missing PIS, and
    // missing, impossible and out-of-range dates.
    const struct {
        std::string conteudo, nome, pis, admissao;
    } casos[] = {
        {"", "JOSE", "12345678901", "15032004"},
        {std::string(90, 'X'), "MARIA D'AVILA CONCEIÇÃO", "", ""},
        {"Nome: ÁGUA 'x'", std::string(80, 'N'), "1", "99999999"},
        {"   ", "", "12345678901", "31022004"},
    };
    // Every column but the generated number and the file number, which tells the two apart.
    auto linhas = [this](int arquivo) {
        std::vector<std::string> saida;
        auto r = sessao->AbrirConsulta("SELECT * FROM SFGTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = " +
                                       std::to_string(arquivo) + " ORDER BY NU_INCONSISTENCIA");
        for (r->First(); !r->Eof(); r->Next()) {
            std::string linha;
            for (int c = 0; c < r->FieldCount(); ++c)
                if (r->Field(c).Nome() != "NU_INCONSISTENCIA" && r->Field(c).Nome() != "NU_ARQUIVO")
                    linha += (r->Field(c).IsNull() ? std::string("<null>") : r->Field(c).AsString()) + "|";
            saida.push_back(linha);
        }
        return saida;
    };
    TInconsistencia i(*sessao);
    for (const auto& c : casos) {
        // First path: the prepared statement with bound fields, tagged with the payroll file
        // number.
        i.NumeroArquivo = InconsistenciaFolha;
        ASSERT_EQ(i.RegistrarInconsistencia(c.conteudo, "40", 7, 151, "1", "11222333000181", "ESCRITORIO", "1",
                                            "44555666000199", "EMPRESA", c.pis, "01", c.admissao, c.nome),
                  RegistroGravado)
            << i.ErroGravacao;
        // Second path: the same field values written as literals into kSqlInsercao, tagged with
        // the balance file number so the two sets can be told apart.
        i.NumeroArquivo = InconsistenciaSaldo;
        sessao->ExecutarSQLRegistro(ComporSql(TInconsistencia::kSqlInsercao, i.LiteraisInsercao()));
    }
    // Commits the register's pending rows so both sets are read back together.
    sessao->ConfirmarRegistro();
    const auto ligadas = linhas(InconsistenciaFolha);
    ASSERT_EQ(ligadas.size(), std::size(casos));
    // The two row lists must match column by column in insertion order, NULLs included.
    EXPECT_EQ(ligadas, linhas(InconsistenciaSaldo));
}

TEST_F(InconsistenciaTeste, ExcluirApagaSoOProprioNumero)
{
    TInconsistencia i(*sessao);
    // One row for each accepted file number, 1 through 5.
    for (int numero = 1; numero <= 5; ++numero) {
        i.NumeroArquivo = numero;
        i.NumeroMensagem = 151;
        ASSERT_EQ(i.Registrar(), RegistroGravado);
    }
    i.NumeroArquivo = 1;
    ASSERT_TRUE(i.ExcluirPorArquivo());
    EXPECT_EQ(Contar(), 4);
    EXPECT_EQ(Contar("NU_ARQUIVO = 1"), 0);
}

TEST_F(InconsistenciaTeste, ConsultasPorArquivo)
{
    TInconsistencia i(*sessao);
    // On an empty table ConsultarFechamento returns false.
    EXPECT_FALSE(i.ConsultarFechamento());

    RegistrarFolha(i, 151, "primeira");
    RegistrarFolha(i, 372, "segunda");
    // An unpadded code such as "475" is accepted as well as "0475".
    i.RegistrarFechamento("475", "1", "MARIA", "01022003", "01", "10987654321", "EMPRESA", "44555666000199", "1",
                          "ESCRITORIO", "11222333000181");

    TInconsistencia lista(*sessao);
    // Loads file 1's rows in written order and copies the first row into the object's fields.
    lista.ConsultarFolha();
    ASSERT_EQ(lista.TotalRegistros(), 2);
    // Written order, first row loaded, message text joined.
    EXPECT_EQ(lista.NumeroMensagem, 151);
    EXPECT_EQ(Aparar(lista.ConteudoCampo), "primeira");
    EXPECT_EQ(lista.DataAdmissao, "15032004");
    EXPECT_EQ(lista.RazaoSocial, "EMPRESA D'AVILA LTDA");
    EXPECT_GT(lista.NumeroInconsistencia, 0);
    EXPECT_FALSE(lista.Campo("DE_MENSAGEM").AsString().empty());
    // Proximo moves to the next row and reloads the fields from it.
    lista.Proximo();
    EXPECT_EQ(lista.NumeroMensagem, 372);

    // Switches the same object to file 3 and returns true because it found a row.
    EXPECT_TRUE(lista.ConsultarFechamento());
    EXPECT_EQ(lista.TotalRegistros(), 1);
    EXPECT_EQ(lista.NomeEmpregado, "MARIA");
    EXPECT_EQ(lista.NumeroArquivo, 3);

    // An empty filter lists every file: the two payroll rows plus the closing row.
    lista.FiltroArquivo = "";
    lista.ConsultarPorArquivo();
    EXPECT_EQ(lista.TotalRegistros(), 3);
    // No row was written for the file this query reads, so the result is empty.
    lista.ConsultarGuias();
    EXPECT_TRUE(lista.Vazio());

    // The filter goes into the statement: only a number may.
    lista.FiltroArquivo = "1 OR 1=1";
    EXPECT_THROW(lista.ConsultarPorArquivo(), ENegocio);
}

TEST_F(InconsistenciaTeste, IndiceJAMAusenteGravaNoRegistroDoFechamento)
{
    TTabelasIndicesMemoria vazias;
    TInconsistencia registro(*sessao);
    // Empty index tables force the index lookup to fail, and the register is where the calculation
    // reports that failure.
    TIndicesCalculo indices(vazias, &registro);
    indices.Identificacao.Pis = "12345678901";
    indices.Identificacao.DataAdmissao = "15032004";
    {
        // A calculation inside a closing that is rolled back still leaves its finding.
        TTransacao t(*sessao);
        // Returns false for the missing index. The row it records (file 3, message 372, the PIS
        // set above) is checked after the transaction is rolled back.
        EXPECT_FALSE(indices.IndiceJAM(1, CodificarData(2004, 1, 1), CodificarData(2000, 1, 1),
                                       CodificarData(2005, 3, 1)));
    }
    auto r = Ultima();
    ASSERT_EQ(Contar(), 1);
    EXPECT_EQ(r->FieldByName("NU_ARQUIVO").AsInteger(), 3);
    EXPECT_EQ(r->FieldByName("NU_MENSAGEM").AsInteger(), 372);
    EXPECT_EQ(r->FieldByName("CO_PIS_INCONSISTENCIA").AsString(), "12345678901");
    // The content mentions the month 01/2004, taken from the date passed as the second argument.
    EXPECT_NE(r->FieldByName("DE_CONTEUDO_CAMPO").AsString().find("01/2004"), std::string::npos);
}

} // namespace
} // namespace drav
