/*
 * Tests how the database's backup tables are written to text files, packed into an encrypted zip,
 * and restored from it. The fixture fills a fresh database with rows full of edge cases. Most
 * tests then follow the same pattern: take a snapshot with Despejo, export or build a backup,
 * break something, restore, and compare snapshots. Tests that expect a refusal change the database
 * before taking the snapshot, so any partial restore would show up as a difference. The last two
 * suites call the line parser and the literal writers directly.
 */
#include "files/backup/Backup.h"

#include "core/Datas.h"
#include "files/backup/BackupLinhas.h"
#include "kit/ArquivosTeste.h"
#include "kit/BancoTeste.h"
#include "kit/DiscoPequeno.h"
#include "store/Tabelas.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace drav {
namespace {

namespace fs = std::filesystem;
using namespace teste;

// Accents, both kinds of quotes and an ampersand: everything a name can hold that SQL text cares about.
const std::string kNome = "Conceição D'Ávila & Irmãos \"Ltda\"";

// Every row of every table the backup covers, exactly as the database holds it.
std::string Despejo(TDBUtils& s)
{
    // The result is one section per table: the table name on a line, then one line per row with
    // every cell followed by "|". Two equal databases therefore give byte-equal strings.
    std::string r;
    for (auto t : TabelasBackup()) {
        // Assumes every name from TabelasBackup resolves. A null here would be dereferenced on the
        // next line.
        const TabelaBanco* tb = TabelaPorNome(t);
        // Sorting on every column position, e.g. "1,2,3" for three columns, makes the row order
        // fixed even when a table has duplicate leading keys.
        std::string ordem;
        for (std::size_t i = 1; i <= tb->colunas.size(); ++i)
            ordem += (i > 1 ? "," : "") + std::to_string(i);
        auto q = s.AbrirConsulta("SELECT * FROM " + std::string(t) + " ORDER BY " + ordem);
        r += std::string(t) + "\n";
        for (int l = 0; l < q->RecordCount(); ++l) {
            for (int c = 0; c < q->FieldCount(); ++c) {
                const Valor& v = q->Celula(l, c);
                // A null prints as <nulo>, so it can never be mistaken for an empty text, which
                // prints as [].
                if (std::holds_alternative<std::monostate>(v))
                    r += "<nulo>";
                else if (auto i = std::get_if<int64_t>(&v))
                    r += std::to_string(*i);
                else if (auto d = std::get_if<double>(&v)) {
                    // std::to_chars without a format gives the shortest text that reads back as
                    // the same double, so 0.07 prints as 0.07 and unequal doubles never print
                    // alike. Forty bytes is more than that text needs.
                    char b[40];
                    r.append(b, std::to_chars(b, b + sizeof b, *d).ptr);
                } else
                    r += "[" + std::get<std::string>(v) + "]";
                // Texts are bracketed so leading and trailing spaces, and embedded CR/LF, remain
                // visible in the comparison.
                r += "|";
            }
            r += "\n";
        }
    }
    return r;
}

// The fixture adds a TEMP work folder under the test database's folder, plus a set of rows chosen
// to stress the export format.
class BackupTeste : public teste::BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // Restores unpack here, and several tests require this folder to be empty again
        // afterwards.
        trabalho = pasta / "TEMP";
        fs::create_directories(trabalho);
        auto& s = *sessao;
        // The company name goes through Dobrar so its apostrophe survives the SQL. The contact
        // holds a real CR LF, built with ASCII_CHAR.
        s.ExecutarSQL("INSERT INTO SFGTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, NO_CONTATO, "
                      "SG_UF, IC_ESTADO_EMPRESA) VALUES (1, 11222333000181, '" +
                      Dobrar(kNome) + "', 'primeira linha' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'segunda', 'SP', 'A')");
        // 29 February checks that a leap day survives the round trip.
        s.ExecutarSQL("INSERT INTO SFGTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO, DT_NASCIMENTO) "
                      "VALUES (12345678901, 'José d''Oliveira', '1980-02-29')");
        // DT_MOVIMENTACAO_VINCULO is stored as NULL. The state flags 1 and 'N' are what Vinculo
        // reads as "1N".
        s.ExecutarSQL("INSERT INTO SFGTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                      "NU_CATEGORIA, DT_ADMISSAO_VINCULO, DT_MOVIMENTACAO_VINCULO, IC_ESTADO_MOVIMENTO, "
                      "IC_VALIDACAO_VINCULO) VALUES (1, 11222333000181, 12345678901, 1, '2010-03-15', NULL, 1, 'N')");
        // 0.07 and the largest value with two decimals check that decimals are exported exactly,
        // with no rounding through double.
        s.ExecutarSQL("INSERT INTO SFGTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                      "NU_CATEGORIA, DT_ADMISSAO_VINCULO, VR_DISSIDIO, VR_REMUNERACAO_RESCISAO, VR_AVISO_PREVIO) "
                      "VALUES (1, 11222333000181, 12345678901, 1, '2010-03-15', 1234.5, 0.07, "
                      "9999999999999999.99)");
        // The timestamp has milliseconds, and the file name has backslashes that must pass through
        // the text literal unchanged.
        s.ExecutarSQL("INSERT INTO SFGTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, NU_ARQUIVO, DT_GERACAO_ARQUIVO, "
                      "NM_ARQUIVO) VALUES ('A1', 3, '2011-05-06 14:35:20.123', 'C:\\arquivos\\re.txt')");
        // Guide '111' belongs to file A1 and has a negative cent. Guide '222' belongs to B2, and
        // the partial-backup test must leave it alone.
        s.ExecutarSQL("INSERT INTO SFGTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, "
                      "VR_TOTAL_RECOLHIDO, DT_RECOLHIMENTO) VALUES ('111', 'A1', -0.01, '2010-03-15')");
        s.ExecutarSQL("INSERT INTO SFGTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, "
                      "VR_TOTAL_RECOLHIDO) VALUES ('222', 'B2', 10)");
        // Key 500 is the highest inconsistency key. The first test checks that the generator is
        // moved past it after a restore.
        s.ExecutarSQL("INSERT INTO SFGTBG18_INCONSISTENCIA_ARQUIVO (NU_INCONSISTENCIA, NU_MENSAGEM, NU_ARQUIVO, "
                      "NO_EMPREGADO) VALUES (500, 14, 1, 'Ana')");
    }

    // Doubles each single quote for a SQL literal. Worked example: in "a'b" the quote is found at
    // 1, an extra one is inserted giving "a''b", and the next search starts at 3, past both
    // quotes, so the new quote is not doubled again.
    static std::string Dobrar(std::string s)
    {
        for (std::size_t p = s.find('\''); p != std::string::npos; p = s.find('\'', p + 2))
            s.insert(p, 1, '\'');
        return s;
    }

    // A change that every restore must undo.
    void Alterar()
    {
        // Touches three tables (a delete, an update and an insert), so a restore that skips any of
        // them still shows in the snapshot.
        sessao->ExecutarSQL("DELETE FROM SFGTBG06_INFORMACAO_RESCISAO");
        sessao->ExecutarSQL("UPDATE SFGTBG02_EMPRESA SET NO_RAZAO_SOCIAL = 'Outra'");
        sessao->ExecutarSQL("INSERT INTO SFGTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (99, 'Novo')");
    }

    std::string Vinculo()
    {
        // Reads only the first row, which relies on SetUp having inserted exactly one link.
        auto r = sessao->AbrirConsulta("SELECT IC_ESTADO_MOVIMENTO, IC_VALIDACAO_VINCULO FROM "
                                       "SFGTBG04_VINCULO_EMPREGATICIO");
        // The two flags are concatenated, e.g. "1N" as inserted or "0S" after a restore from
        // another version.
        return r->Field(0).AsString() + r->Field(1).AsString();
    }

    fs::path trabalho;
};

TEST_F(BackupTeste, ArquivoDoBackupVoltaIgualComAspasAcentosDatasValoresENulos)
{
    // The snapshot is taken before the backup; the restore must bring the database back to exactly
    // this.
    const std::string antes = Despejo(*sessao);
    const fs::path zip = pasta / "Backup" / "b.zip";
    fs::create_directories(zip.parent_path());
    // GerarBackup uses trabalho only as scratch space; the archive goes to zip.
    GerarBackup(*sessao, trabalho, zip);
    EXPECT_TRUE(fs::is_empty(trabalho)) << "the table files must not outlive the run";

    // Every entry deflated and encrypted; without the password nothing reads.
    int erro = 0;
    // The archive is opened read-only so the checks cannot rewrite it.
    zip_t* za = zip_open(zip.string().c_str(), ZIP_RDONLY, &erro);
    ASSERT_NE(za, nullptr);
    // One entry per backed-up table plus VERSAO.txt.
    EXPECT_EQ(zip_get_num_entries(za, 0), static_cast<zip_int64_t>(TabelasBackup().size() + 1));
    zip_stat_t st;
    ASSERT_EQ(zip_stat(za, "SFGTBG02_EMPRESA.txt", 0, &st), 0);
    EXPECT_EQ(st.encryption_method, ZIP_EM_TRAD_PKWARE);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    // Opening with no password set must fail, because the entry is encrypted.
    EXPECT_EQ(zip_fopen(za, "SFGTBG02_EMPRESA.txt", 0), nullptr);
    // zip_discard closes the archive without writing anything back.
    zip_discard(za);

    Alterar();
    bool perguntou = false;
    // The callback records whether the user was asked anything, and returns true if it is called.
    // The test requires that it never is called.
    const auto r = RestaurarArquivoBackup(*sessao, zip, trabalho, 0, [&] { return perguntou = true; });
    EXPECT_TRUE(r.Restaurado) << r.Motivo;
    EXPECT_EQ(r.CodigoMensagem, "0255");
    EXPECT_FALSE(perguntou) << "a backup of this very version asks nothing";
    EXPECT_EQ(Despejo(*sessao), antes);
    EXPECT_EQ(Vinculo(), "1N") << "the same version neither validates nor flags a link";
    EXPECT_TRUE(fs::is_empty(trabalho));

    // The generator hands out keys past the restored ones.
    auto g = sessao->AbrirConsulta("SELECT GEN_ID(GEN_SFGTBG18_ARQUIVO_ID, 1) AS V FROM RDB$DATABASE");
    EXPECT_GT(g->Field(0).AsInt64(), 500);
}

TEST_F(BackupTeste, ArquivosDasTabelasSaoInstrucoesComValoresEscapados)
{
    // Exports only to the work folder, without zipping, so the raw text files can be read.
    TBackup b(*sessao);
    ASSERT_TRUE(b.ExportarTabelas(trabalho));
    const std::string empresa = LerArquivo(trabalho / "SFGTBG02_EMPRESA.txt");
    // Windows-1252: "Conceição" has 0xE7 0xE3, and the quote is doubled inside the literal.
    EXPECT_NE(empresa.find("'Concei\xE7\xE3o D''\xC1vila & Irm\xE3os \"Ltda\"'"), std::string::npos) << empresa;
    EXPECT_NE(empresa.find("'primeira linha' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'segunda'"), std::string::npos);
    // Every statement ends with ");" and a CRLF, including the last one in the file.
    EXPECT_EQ(empresa.substr(empresa.size() - 4), ");\r\n");
    const std::string vinculo = LerArquivo(trabalho / "SFGTBG04_VINCULO_EMPREGATICIO.txt");
    // Dates are written month/day/year, and the empty movement date is written as a bare NULL.
    EXPECT_NE(vinculo.find("'03/15/2010', NULL"), std::string::npos) << vinculo;
    const std::string rescisao = LerArquivo(trabalho / "SFGTBG06_INFORMACAO_RESCISAO.txt");
    // The NULL between 1234.5 and 0.07 is a column SetUp left unset. Each column is written in
    // table order, and decimals keep their exact digits.
    EXPECT_NE(rescisao.find("1234.5, NULL, 0.07, 9999999999999999.99"), std::string::npos) << rescisao;
    EXPECT_NE(LerArquivo(trabalho / "SFGTBG13_ARQUIVO.txt").find("'05/06/2011 14:35:20.123'"), std::string::npos);
    // A table with no rows still gets a file, just an empty one.
    EXPECT_EQ(LerArquivo(trabalho / "SFGTBG21_EMPREGADO_HMLGO.txt"), "");
    EXPECT_EQ(LerArquivo(trabalho / "VERSAO.txt"), "1.0.0  - 01/12/2026\r\n");
}

// Whatever goes wrong part-way, the database is exactly as it was before the restore.
TEST_F(BackupTeste, RestauracaoQueFalhaNaoAlteraNada)
{
    // Each case makes one change to a freshly exported set of files and expects the whole restore
    // to be refused.
    struct Caso {
        const char* nome;
        const char* arquivo;
        std::string linha; // appended; empty: the file is deleted
    };
    // Cases cover: a statement other than an insert; a second statement after the first; an insert
    // into another table; an expression as a value; a key that clashes with a row the same restore
    // already inserted; a missing file; and a newer version line.
    const std::vector<Caso> casos = {
        {"outro comando", "SFGTBT18_INDICE_PRORATA.txt", "DELETE FROM SFGTBT13_MENSAGEM_SISTEMA;\r\n"},
        {"comando escondido", "SFGTBT18_INDICE_PRORATA.txt",
         "INSERT INTO SFGTBT18_INDICE_PRORATA (IN_ATRASO_MES) VALUES (1); DELETE FROM SFGTBG02_EMPRESA;\r\n"},
        {"outra tabela", "SFGTBG21_EMPREGADO_HMLGO.txt",
         "INSERT INTO SFGTBT13_MENSAGEM_SISTEMA (NU_MENSAGEM) VALUES (9999);\r\n"},
        {"expressao", "SFGTBG21_EMPREGADO_HMLGO.txt",
         "INSERT INTO SFGTBG21_EMPREGADO_HMLGO (NU_PIS) VALUES ((SELECT 1 FROM RDB$DATABASE));\r\n"},
        {"chave repetida", "SFGTBG03_EMPREGADO.txt",
         "INSERT INTO SFGTBG03_EMPREGADO (NU_PIS, NU_GRAU_INSTRUCAO, NO_EMPREGADO, NU_CTPS, NU_SERIE_CTPS, IC_SEXO, "
         "DT_NASCIMENTO, NU_INSCRICAO_CPF) VALUES (12345678901, NULL, 'x', NULL, NULL, NULL, NULL, NULL);\r\n"},
        {"arquivo ausente", "SFGTBG20_EMPRESA_HMLGO.txt", ""},
        {"versao mais nova", "VERSAO.txt", ""},
    };
    // The database is changed before the snapshot, so a restore that got through would differ from
    // it.
    Alterar();
    const std::string antes = Despejo(*sessao);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TBackup b(*sessao);
        ASSERT_TRUE(b.ExportarTabelas(trabalho));
        // This case is chosen by name, because its empty linha would otherwise mean "delete the
        // file".
        if (std::string(c.nome) == "versao mais nova")
            GravarArquivo(trabalho / "VERSAO.txt", "1.0.1  - 01/12/2027\r\n");
        else if (c.linha.empty())
            fs::remove(trabalho / c.arquivo);
        else
            GravarArquivo(trabalho / c.arquivo, LerArquivo(trabalho / c.arquivo) + c.linha);
        TBackup r(*sessao);
        // The result of the version check is ignored here. Only the later restore must fail.
        r.ConferirVersao(trabalho, 0);
        EXPECT_FALSE(r.RestaurarTabelas(trabalho));
        EXPECT_FALSE(r.MotivoFalha.empty());
        EXPECT_EQ(Despejo(*sessao), antes);
        // After a failure no transaction may be left open, or the next case would run inside it.
        EXPECT_FALSE(sessao->EmTransacao());
        // The files are cleared before the next case exports into the same folder.
        b.ApagarArquivosBackup(trabalho);
    }
}

TEST_F(BackupTeste, VersaoMaisNovaRecusadaSemPerguntarENadaMuda)
{
    const fs::path zip = pasta / "b.zip";
    GerarBackup(*sessao, trabalho, zip);
    // The same archive with a newer layout's version line.
    int erro = 0;
    // Flag 0 opens the existing archive for update.
    zip_t* za = zip_open(zip.string().c_str(), 0, &erro);
    ASSERT_NE(za, nullptr);
    static const char versao[] = "2.0.0  - 01/01/2030\r\n";
    // The buffer is static, so libzip is told not to free it (last argument 0). The size leaves
    // out the terminating zero.
    zip_source_t* src = zip_source_buffer(za, versao, sizeof versao - 1, 0);
    // ZIP_FL_OVERWRITE replaces the existing VERSAO.txt entry instead of adding a second entry
    // with the same name.
    const zip_int64_t i = zip_file_add(za, "VERSAO.txt", src, ZIP_FL_OVERWRITE);
    ASSERT_GE(i, 0);
    // The replacement is encrypted with the program's password, so it reads like any other entry
    // in the backup.
    zip_file_set_encryption(za, static_cast<zip_uint64_t>(i), ZIP_EM_TRAD_PKWARE, kSenhaBackup);
    ASSERT_EQ(zip_close(za), 0);

    Alterar();
    const std::string antes = Despejo(*sessao);
    bool perguntou = false;
    const auto r = RestaurarArquivoBackup(*sessao, zip, trabalho, 0, [&] { return perguntou = true; });
    EXPECT_FALSE(r.Restaurado);
    EXPECT_TRUE(r.VersaoPosterior);
    // The reason text must name the version that was found.
    EXPECT_NE(r.Motivo.find("2.0.0"), std::string::npos);
    EXPECT_FALSE(perguntou);
    EXPECT_EQ(Despejo(*sessao), antes);
}

// A backup of another version: the user's answer decides between validating every link and
// flagging them all; either way a marked link does not stay marked unvalidated.
TEST_F(BackupTeste, OutraVersaoValidaOuMarcaOsVinculos)
{
    // Each pass exports, marks the files as version 0.9.0, and restores with validation either off
    // or on.
    for (const bool validar : {false, true}) {
        SCOPED_TRACE(validar);
        TBackup b(*sessao);
        ASSERT_TRUE(b.ExportarTabelas(trabalho));
        GravarArquivo(trabalho / "VERSAO.txt", "0.9.0  - 01/01/2020\r\n");
        TBackup r(*sessao);
        // For a version other than the current one, the check returns false and reports Anterior,
        // meaning older.
        EXPECT_FALSE(r.ConferirVersao(trabalho, 0));
        EXPECT_EQ(r.SituacaoVersao(trabalho), SituacaoVersaoBackup::Anterior);
        r.ValidarAposRestaurar = validar;
        ASSERT_TRUE(r.RestaurarTabelas(trabalho)) << r.MotivoFalha;
        if (validar) {
            // The sample link lacks most of its data: the validation finds it and records it.
            EXPECT_TRUE(r.InconsistenciasGravadas);
            auto q = sessao->AbrirConsulta("SELECT COUNT(*) FROM SFGTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 3");
            EXPECT_GT(q->Field(0).AsInteger(), 0);
        }
        // Either answer ends with the link flagged as "0S".
        EXPECT_EQ(Vinculo(), "0S");
        // The link is reset to "1N" so the second pass starts from the same state as the first.
        sessao->ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1, "
                            "IC_VALIDACAO_VINCULO = 'N'");
    }
}

TEST_F(BackupTeste, TabelaQueGanhouColunaRecusaARestauracao)
{
    TBackup b(*sessao);
    ASSERT_TRUE(b.ExportarTabelas(trabalho));
    // The employer file as an older layout without NO_CONTATO would have written it.
    GravarArquivo(trabalho / "SFGTBG02_EMPRESA.txt",
                  "INSERT INTO SFGTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL) "
                  "VALUES (1, 11222333000181, 'X');\r\n");
    Alterar();
    const std::string antes = Despejo(*sessao);
    TBackup r(*sessao);
    r.ConferirVersao(trabalho, 0);
    EXPECT_FALSE(r.RestaurarTabelas(trabalho));
    EXPECT_TRUE(r.EstruturaAlterada);
    EXPECT_EQ(Despejo(*sessao), antes);
}

TEST_F(BackupTeste, FormaDeUmaTabelaSoTocaAsLinhasDaCondicao)
{
    const std::string condicao = " WHERE NU_IDENTIFICADOR_ARQUIVO = 'A1'";
    // Backup of a single table, limited to the rows the condition selects.
    TBackup b(*sessao, "SFGTBG08_GUIA_TOTALIZADORA", condicao);
    ASSERT_TRUE(b.ExportarTabelas(trabalho));
    const std::string guias = LerArquivo(trabalho / "SFGTBG08_GUIA_TOTALIZADORA.txt");
    EXPECT_NE(guias.find("'111'"), std::string::npos);
    EXPECT_EQ(guias.find("'222'"), std::string::npos);
    EXPECT_TRUE(fs::exists(trabalho / "VERSAO.txt"));

    // Changes both guides. Only the one inside the condition may be put back.
    sessao->ExecutarSQL("UPDATE SFGTBG08_GUIA_TOTALIZADORA SET VR_TOTAL_RECOLHIDO = 5");
    TBackup r(*sessao, "SFGTBG08_GUIA_TOTALIZADORA", condicao);
    ASSERT_TRUE(r.RestaurarTabelas(trabalho)) << r.MotivoFalha;
    // Sorted by bar code, so '111' is read first and '222' second.
    auto q = sessao->AbrirConsulta("SELECT CO_BARRAS, VR_TOTAL_RECOLHIDO FROM SFGTBG08_GUIA_TOTALIZADORA ORDER BY 1");
    EXPECT_EQ(q->Field(1).AsFloat(), -0.01);
    q->Next();
    EXPECT_EQ(q->Field(1).AsFloat(), 5.0) << "a row outside the condition is left alone";
    // Other tables are not touched by a restore of a single table.
    EXPECT_EQ(Vinculo(), "1N");
}

// A release 1.3.3 backup: comma-separated values, renamed columns, day numbers from 01/01/1900.
TEST_F(BackupTeste, FormatoAntigoComDiasNumeradosEColunasRenomeadas)
{
    // ListarTabelas(true) fills Tabelas with the table list for the old format. An empty file is
    // written for each table, so only the files rewritten below hold rows.
    TBackup antigo(*sessao);
    antigo.ListarTabelas(true);
    for (const auto& t : antigo.Tabelas)
        GravarArquivo(trabalho / (t + ".txt"), "");
    GravarArquivo(trabalho / "VERSAO.txt", "1.3.3 - 10/10/2005\r\n");
    // In the old format, line one names the columns (quoted or not) and each later line holds
    // comma-separated values. The comma inside the quoted name is kept, and the trailing empty
    // field gives NU_CEP a NULL.
    GravarArquivo(trabalho / "SFGTBG02_EMPRESA.txt",
                  "'NU_TIPO_INSO_EMPRA','NU_INSCRICAO','NO_RAZAO_SOCIAL','NU_CEP'\r\n"
                  "1,11222333000181,'Concei\xE7\xE3o, D''\xC1vila',\r\n");
    // Day 29000 is expected to come back as 27/05/1979.
    GravarArquivo(trabalho / "SFGTBG03_EMPREGADO.txt",
                  "NU_PIS,NO_EMPREGADO,DT_NASCIMENTO\r\n12345678901,'Ana',29000\r\n");
    // The day number carries a time of day; the admission column holds a day only.
    GravarArquivo(trabalho / "SFGTBG04_VINCULO_EMPREGATICIO.txt",
                  "NU_TIPO_INSO_EMPRA,NU_INSCRICAO,NU_PIS,NU_CATEGORIA,DT_ADMISSAO_VINCULO,DT_INCO_AVISO_PRVO\r\n"
                  "1,11222333000181,12345678901,1,39000.75,\r\n");
    // 39000.5 has a fraction of one half, so the time is expected to be 12:00:00 on 12/10/2006.
    // For admissions, the .75 fraction of 39000.75 is dropped and only the date 12/10/2006
    // remains.
    GravarArquivo(trabalho / "SFGTBG13_ARQUIVO.txt", "NU_IDENTIFICADOR_ARQUIVO,DT_GERACAO_ARQUIVO\r\n'X',39000.5\r\n");
    // No NU_INCONSISTENCIA column is given, so keys must be generated. The second line's empty
    // fields become NULLs.
    GravarArquivo(trabalho / "SFGTBG18_INCONSISTENCIA_ARQUIVO.txt",
                  "NU_MENSAGEM,NU_ARQUIVO,CO_INSCRICAO_INCONSISTENCIA\r\n14,1,'123'\r\n15,,\r\n");
    GravarArquivo(trabalho / "SFGTBT15_DIA_UTIL.txt", "DT_UTIL\r\n39000\r\n");

    TBackup r(*sessao);
    // 1.3.3 is accepted when the second argument is 1.
    ASSERT_TRUE(r.ConferirVersao(trabalho, 1));
    ASSERT_TRUE(r.RestaurarFormatoAntigo(trabalho)) << r.MotivoFalha;

    auto e = sessao->AbrirConsulta("SELECT NO_RAZAO_SOCIAL, NU_CEP FROM SFGTBG02_EMPRESA");
    EXPECT_EQ(e->Field(0).AsString(), "Conceição, D'Ávila");
    EXPECT_TRUE(e->Field(1).IsNull());
    auto w = sessao->AbrirConsulta("SELECT DT_NASCIMENTO FROM SFGTBG03_EMPREGADO");
    EXPECT_EQ(DataParaTexto(w->Field(0).AsDateTime()), "27/05/1979");
    // The old DT_INCO_AVISO_PRVO column is read back under its newer name, DT_INICIO_AVISO_PRVO.
    auto v = sessao->AbrirConsulta("SELECT DT_ADMISSAO_VINCULO, DT_INICIO_AVISO_PRVO FROM SFGTBG04_VINCULO_EMPREGATICIO");
    EXPECT_EQ(v->Field(0).AsDateTime(), CodificarData(2006, 10, 12));
    EXPECT_TRUE(v->Field(1).IsNull());
    auto a = sessao->AbrirConsulta("SELECT DT_GERACAO_ARQUIVO FROM SFGTBG13_ARQUIVO");
    EXPECT_EQ(DataHoraParaTexto(a->Field(0).AsDateTime()), "12/10/2006 12:00:00");
    auto i = sessao->AbrirConsulta("SELECT NU_INCONSISTENCIA, NU_INSCRICAO_EMPRESA, NU_ARQUIVO FROM "
                                   "SFGTBG18_INCONSISTENCIA_ARQUIVO ORDER BY NU_MENSAGEM");
    ASSERT_EQ(i->RecordCount(), 2);
    // The old CO_INSCRICAO_INCONSISTENCIA value arrives in NU_INSCRICAO_EMPRESA.
    EXPECT_EQ(i->Field(1).AsString(), "123");
    const int64_t primeira = i->Field(0).AsInt64();
    i->Next();
    // The two generated keys must differ from each other.
    EXPECT_NE(i->Field(0).AsInt64(), primeira);
    EXPECT_TRUE(i->Field(2).IsNull());
    auto d = sessao->AbrirConsulta("SELECT DT_UTIL FROM SFGTBT15_DIA_UTIL");
    ASSERT_EQ(d->RecordCount(), 1);
    EXPECT_EQ(DataParaTexto(d->Field(0).AsDateTime()), "12/10/2006");
    // The guide table's empty file leaves no rows: the fixture's two guides are replaced, not
    // kept.
    auto h = sessao->AbrirConsulta("SELECT COUNT(*) FROM SFGTBG08_GUIA_TOTALIZADORA");
    EXPECT_EQ(h->Field(0).AsInteger(), 0);
}

TEST_F(BackupTeste, FormatoAntigoComLinhaErradaNaoAlteraNada)
{
    TBackup antigo(*sessao);
    antigo.ListarTabelas(true);
    for (const auto& t : antigo.Tabelas)
        GravarArquivo(trabalho / (t + ".txt"), "");
    GravarArquivo(trabalho / "VERSAO.txt", "1.3.3\r\n");
    // The row has three values but the header names two columns.
    GravarArquivo(trabalho / "SFGTBT18_INDICE_PRORATA.txt", "DT_EDITAL_PRORATA,IN_ATRASO_MES\r\n1,2,3\r\n");
    const std::string antes = Despejo(*sessao);
    TBackup r(*sessao);
    EXPECT_FALSE(r.RestaurarFormatoAntigo(trabalho));
    EXPECT_EQ(Despejo(*sessao), antes);
}

TEST_F(BackupTeste, ArquivoHostilOuComSenhaErradaNaoEExtraido)
{
    // Builds a one-entry zip with the given entry name, encrypted only when a password is given. A
    // fatal ASSERT inside the lambda only leaves the lambda.
    const auto criar = [&](const fs::path& zip, const char* nome, const char* senha) {
        int erro = 0;
        zip_t* za = zip_open(zip.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
        static const char dados[] = "x";
        const zip_int64_t i = zip_file_add(za, nome, zip_source_buffer(za, dados, 1, 0), 0);
        if (senha)
            zip_file_set_encryption(za, static_cast<zip_uint64_t>(i), ZIP_EM_TRAD_PKWARE, senha);
        ASSERT_EQ(zip_close(za), 0);
    };
    const fs::path destino = pasta / "TEMP" / "sub";
    struct Caso {
        const char* nome;
        const char* senha;
    };
    // Cases: a path that climbs out of the folder, an absolute path, the wrong password, and an
    // entry name that is not a backup file.
    for (const Caso c : {Caso{"../fora.txt", kSenhaBackup}, Caso{"/tmp/fora.txt", kSenhaBackup},
                         Caso{"VERSAO.txt", "outra123"}, Caso{"programa.sh", kSenhaBackup}}) {
        SCOPED_TRACE(c.nome);
        const fs::path zip = pasta / "h.zip";
        criar(zip, c.nome, c.senha);
        std::string erro;
        EXPECT_FALSE(ExtrairBackup(zip, destino, erro));
        EXPECT_FALSE(erro.empty());
        // fora.txt is checked in TEMP, one level above destino, where a climbing path would land.
        EXPECT_FALSE(fs::exists(pasta / "TEMP" / "fora.txt"));
        EXPECT_TRUE(!fs::exists(destino) || fs::is_empty(destino));
    }
}

// Adds one encrypted entry to an archive the program wrote.
void AcrescentarEntrada(const fs::path& zip, const std::string& nome, const std::string& conteudo)
{
    int erro = 0;
    zip_t* za = zip_open(zip.string().c_str(), 0, &erro);
    ASSERT_NE(za, nullptr);
    // libzip takes ownership and frees the copy on close (last argument 1), so the buffer must
    // come from malloc. At least one byte is always requested, even for empty content.
    auto* copia = static_cast<char*>(std::malloc(conteudo.size() ? conteudo.size() : 1));
    std::copy(conteudo.begin(), conteudo.end(), copia);
    const zip_int64_t i = zip_file_add(za, nome.c_str(), zip_source_buffer(za, copia, conteudo.size(), 1),
                                       ZIP_FL_OVERWRITE);
    ASSERT_GE(i, 0);
    zip_file_set_encryption(za, static_cast<zip_uint64_t>(i), ZIP_EM_TRAD_PKWARE, kSenhaBackup);
    ASSERT_EQ(zip_close(za), 0);
}

long MemoriaMaximaKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // ru_maxrss is the peak resident size, reported in kilobytes on Linux. It only grows, so the
    // difference between two readings is the growth of the peak.
    return u.ru_maxrss;
}

TEST_F(BackupTeste, RestauracaoTrabalhaEmPastaPrivadaQueNaoSobra)
{
    const fs::path zip = pasta / "b.zip";
    GerarBackup(*sessao, trabalho, zip);
    // An entry no table claims: before, it stayed in TEMP and rode along in every later backup.
    AcrescentarEntrada(zip, "LEIAME.txt", "nada a ver\r\n");
    // An unrelated file in the work folder must survive the restore's cleanup.
    GravarArquivo(trabalho / "de_outro_programa.dat", "fica");
    fs::path vista;
    unsigned modo = 0;
    // The last callback runs while the restore is in progress. It records a subfolder of trabalho,
    // if there is one, together with its permission bits.
    const auto r = RestaurarArquivoBackup(*sessao, zip, trabalho, 0, [] { return false; }, [&] {
        for (const auto& e : fs::directory_iterator(trabalho))
            if (fs::is_directory(e.path()))
                vista = e.path();
        struct stat st {};
        if (!vista.empty() && ::stat(vista.c_str(), &st) == 0)
            modo = st.st_mode & 0777;
    });
    EXPECT_TRUE(r.Restaurado) << r.Motivo;
    ASSERT_FALSE(vista.empty()) << "the table files were not in a folder of their own";
    // The private folder must be readable only by its owner.
    EXPECT_EQ(modo, 0700u);
    EXPECT_FALSE(fs::exists(vista));
    // The unclaimed LEIAME.txt entry must not leak into trabalho.
    EXPECT_FALSE(fs::exists(trabalho / "LEIAME.txt"));
    EXPECT_TRUE(fs::exists(trabalho / "de_outro_programa.dat")) << "only the run's own folder goes";

    const fs::path outro = pasta / "c.zip";
    // A later backup from the same work folder must hold exactly the usual entries.
    GerarBackup(*sessao, trabalho, outro);
    int erro = 0;
    zip_t* za = zip_open(outro.string().c_str(), ZIP_RDONLY, &erro);
    ASSERT_NE(za, nullptr);
    EXPECT_EQ(zip_get_num_entries(za, 0), static_cast<zip_int64_t>(TabelasBackup().size() + 1));
    EXPECT_LT(zip_name_locate(za, "LEIAME.txt", 0), 0);
    zip_discard(za);
}

TEST_F(BackupTeste, MilhoesDeLinhasVaziasNaoEsgotamAMemoria)
{
    const fs::path zip = pasta / "b.zip";
    GerarBackup(*sessao, trabalho, zip);
    const std::string antes = Despejo(*sessao);
    // 48 MB of line ends: read as a list of lines this took gigabytes; it is blank lines, and restores.
    AcrescentarEntrada(zip, "SFGTBG21_EMPREGADO_HMLGO.txt", std::string(48u << 20, '\n'));
    const long memoria = MemoriaMaximaKb();
    const auto r = RestaurarArquivoBackup(*sessao, zip, trabalho, 0, [] { return false; });
    EXPECT_TRUE(r.Restaurado) << r.Motivo;
    // Peak memory may grow by at most 150 × 1024 kB, which is 150 MB.
    EXPECT_LT(MemoriaMaximaKb() - memoria, 150 * 1024) << "kB of peak memory grown";
    EXPECT_EQ(Despejo(*sessao), antes);

    // Past the bound of one entry: refused with the reason, nothing restored.
    AcrescentarEntrada(zip, "SFGTBG21_EMPREGADO_HMLGO.txt", std::string((256u << 20) + 1, '\n'));
    Alterar();
    const std::string alterado = Despejo(*sessao);
    const auto g = RestaurarArquivoBackup(*sessao, zip, trabalho, 0, [] { return false; });
    EXPECT_FALSE(g.Restaurado);
    EXPECT_EQ(g.CodigoMensagem, "0104");
    EXPECT_NE(g.Motivo.find("256 MB"), std::string::npos) << g.Motivo;
    EXPECT_EQ(Despejo(*sessao), alterado);
    // Even a refused restore must leave the work folder empty.
    EXPECT_TRUE(fs::is_empty(trabalho));
}

TEST_F(BackupTeste, DiscoCheioNaoEBackupInvalido)
{
    const fs::path zip = pasta / "b.zip";
    GerarBackup(*sessao, trabalho, zip);
    // A 3 MB entry that the small disk cannot hold when it is unpacked.
    AcrescentarEntrada(zip, "SFGTBG21_EMPREGADO_HMLGO.txt", std::string(3u << 20, ' ') + "\r\n");
    teste::DiscoPequeno disco(pasta / "pequeno", 1);
    // Mounting the small disk may be impossible in some environments, so the test is skipped with
    // the reason rather than failing.
    if (!disco.Montado())
        GTEST_SKIP() << disco.Motivo();
    Alterar();
    const std::string antes = Despejo(*sessao);
    const auto r = RestaurarArquivoBackup(*sessao, zip, disco.Pasta() / "TEMP", 0, [] { return false; });
    EXPECT_FALSE(r.Restaurado);
    EXPECT_TRUE(r.FalhaGravacao);
    // A full disk must be reported as a write failure, not with the too-large-entry code "0104".
    EXPECT_NE(r.CodigoMensagem, "0104");
    EXPECT_NE(r.Motivo.find("Disco cheio"), std::string::npos) << r.Motivo;
    EXPECT_EQ(Despejo(*sessao), antes);
    EXPECT_TRUE(fs::is_empty(disco.Pasta() / "TEMP"));
}

// A restored or imported line is stored through a prepared statement with its values bound; the row
// must be the one the statement with the values written in stores, whatever form the line wrote
// them in.
TEST_F(BackupTeste, ValoresLigadosGravamALinhaDoComandoEscrito)
{
    // The lines mix number forms (.5, -.25, 1E-1, +2, 3., a quoted '0.75'), both date spellings,
    // NULL, an empty text, control characters, and texts with leading and trailing spaces.
    const char* linhas[] = {
        "INSERT INTO SFGTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA, IN_ATRASO_MES, "
        "IN_ATRASO_1_MES, IN_ATRASO_2_MESES) VALUES ('01/01/2027', '2027-01-11', .5, -.25, 1E-1)",
        "INSERT INTO SFGTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA, IN_ATRASO_MES, "
        "IN_ATRASO_1_MES, IN_ATRASO_2_MESES) VALUES ('2027-01-01', '2027-01-12', +2, 3., 0.1234567896)",
        "INSERT INTO SFGTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA, IN_ATRASO_MES, "
        "IN_ATRASO_1_MES) VALUES ('2027-01-01', '2027-01-13', NULL, '0.75')",
        "INSERT INTO SFGTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO, IC_SEXO, NU_CTPS, NU_SERIE_CTPS, DT_NASCIMENTO) "
        "VALUES (11, 'D''Ávila' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Irmãos' || ASCII_CHAR(9), '', '12', 7.6, "
        "'02/29/1980')",
        "INSERT INTO SFGTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, NU_ARQUIVO, DT_GERACAO_ARQUIVO, NM_ARQUIVO) "
        "VALUES ('Z9', 3, '05/06/2011 14:35:20.123', ' com brancos  ')",
    };
    for (const char* linha : linhas) {
        SCOPED_TRACE(linha);
        TInstrucaoBackup i;
        std::string erro;
        ASSERT_TRUE(LerInstrucaoBackup(linha, i, erro)) << erro;
        // First the row is stored by the statement with its values written out, as the reference.
        sessao->ExecutarSQL(MontarInsercao(i));
        const std::string escrito = Despejo(*sessao);
        // The row is deleted by its first two columns, which together pick out the single row just
        // inserted.
        sessao->ExecutarSQL("DELETE FROM " + i.tabela + " WHERE " + i.colunas[0] + " = " + LiteralValor(i.valores[0]) +
                            " AND " + i.colunas[1] + " = " + LiteralValor(i.valores[1]));
        // Then the same row is stored again through the parameterised statement, and the result
        // must match the reference.
        sessao->ExecutarComValores(InsercaoComMarcadores(i), LiteraisLigados(i));
        EXPECT_EQ(Despejo(*sessao), escrito);
    }
}

TEST(LinhasBackup, LiteraisExatos)
{
    struct Caso {
        int64_t escalado;
        int escala;
        const char* texto;
    };
    // Each case pairs a scaled integer with its scale. For example, 123450 with scale 2 is
    // 1234.50, written "1234.5" with the trailing zero dropped; 700 with scale 2 becomes "7".
    // INT64_MIN must print without overflowing.
    for (const auto& c : {Caso{123450, 2, "1234.5"}, Caso{-1, 2, "-0.01"}, Caso{700, 2, "7"}, Caso{5, 0, "5"},
                          Caso{999999999999999999, 2, "9999999999999999.99"}, Caso{1, 9, "0.000000001"},
                          Caso{INT64_MIN, 2, "-92233720368547758.08"}})
        EXPECT_EQ(LiteralDecimalBackup(c.escalado, c.escala), c.texto);
    // Dates are written month/day/year. A value with a time of day gets the time appended, and a
    // date alone gets none.
    EXPECT_EQ(LiteralDataBackup(CodificarData(2010, 3, 15), true), "'03/15/2010'");
    EXPECT_EQ(LiteralDataBackup(CodificarDataHora(2010, 3, 15, 8, 5, 0), true), "'03/15/2010 08:05:00'");
    EXPECT_EQ(LiteralTextoBackup(""), "''");
    EXPECT_EQ(LiteralTextoBackup("a'b"), "'a''b'");
    // A lone control character is written as ASCII_CHAR alone, with no empty quotes joined to it.
    EXPECT_EQ(LiteralTextoBackup("\n"), "ASCII_CHAR(10)");
    // Bound, a text keeps its control characters inside the quotes and a number its leading digit.
    using T = TValorBackup::Tipo;
    struct Ligado {
        TValorBackup valor;
        const char* literal;
    };
    // Bound values: a number without a leading digit gains a 0, "3." is kept as it is, and a Sql
    // value passes through unchanged.
    for (const auto& c : {Ligado{{T::Texto, "a'b\n"}, "'a''b\n'"}, Ligado{{T::Texto, ""}, "''"},
                          Ligado{{T::Nulo, ""}, "NULL"}, Ligado{{T::Numero, ".5"}, "0.5"},
                          Ligado{{T::Numero, "-.5E2"}, "-0.5E2"}, Ligado{{T::Numero, "3."}, "3."},
                          Ligado{{T::Sql, "'2010-03-15'"}, "'2010-03-15'"}})
        EXPECT_EQ(LiteralLigado(c.valor), c.literal) << c.valor.texto;
}

TEST(LinhasBackup, SoInclusoesDeLiteraisSaoLidas)
{
    TInstrucaoBackup i;
    std::string erro;
    // The quoted column "B" loses its quotes and c is upper-cased. The concatenation is decoded
    // into one text value.
    ASSERT_TRUE(LerInstrucaoBackup("INSERT INTO T (A, \"B\", c) VALUES ('x''y' || ASCII_CHAR(10) || 'z', NULL, -1.5E3);",
                                   i, erro))
        << erro;
    EXPECT_EQ(i.tabela, "T");
    EXPECT_EQ(i.colunas, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(i.valores[0].texto, "x'y\nz");
    EXPECT_EQ(MontarInsercao(i), "INSERT INTO T (A, B, C) VALUES ('x''y' || ASCII_CHAR(10) || 'z', NULL, -1.5E3)");
    // Refused: other statements, trailing statements, an unclosed quote, a mismatched count,
    // arithmetic, function calls, column references, a malformed number and INSERT ... SELECT.
    for (const char* ruim : {"DELETE FROM T", "INSERT INTO T (A) VALUES (1); DROP TABLE T",
                             "INSERT INTO T (A) VALUES ('x)", "INSERT INTO T (A, B) VALUES (1)",
                             "INSERT INTO T (A) VALUES (1 + 1)", "INSERT INTO T (A) VALUES (GEN_ID(G, 1))",
                             "INSERT INTO T (A) VALUES ('a' || B)", "INSERT INTO T (A) VALUES (1.2.3)",
                             "INSERT INTO T (A) SELECT 1 FROM RDB$DATABASE"}) {
        EXPECT_FALSE(LerInstrucaoBackup(ruim, i, erro)) << ruim;
    }
    std::vector<TValorBackup> v;
    // An empty field and a spaced null both read as Nulo, and a comma inside quotes stays part of
    // the text.
    ASSERT_TRUE(LerValoresAntigos("1,,'a,b''c', null ,2.5", v, erro)) << erro;
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[1].tipo, TValorBackup::Tipo::Nulo);
    EXPECT_EQ(v[2].texto, "a,b'c");
    EXPECT_EQ(v[3].tipo, TValorBackup::Tipo::Nulo);
    // An unclosed quote and a parenthesised query are both rejected.
    EXPECT_FALSE(LerValoresAntigos("1,'a", v, erro));
    EXPECT_FALSE(LerValoresAntigos("1,(SELECT 1)", v, erro));
}

} // namespace
} // namespace drav
