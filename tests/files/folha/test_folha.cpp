/*
 * Tests TArqFolha, which reads a file of fixed 360-character records, validates it, records
 * findings in SFGTBG18_INCONSISTENCIA_ARQUIVO and writes employers, workers, links, rescission
 * data and complements to the database. Each test starts from the fixture lines, changes, drops or
 * reorders some, writes them to DRAV.re in the test folder and processes that file. Findings are
 * read back for file number 1. EsperarNadaGravado checks that a refused or cancelled file left its
 * main tables empty. Later tests seed stored rows with SQL first, to check how the import combines
 * the file with data already present.
 */
#include "files/folha/Folha.h"

#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "core/Mensagens.h"
#include "kit/ApresentadorTeste.h"
#include "kit/BancoTeste.h"
#include "kit/ProgressoTeste.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace drav;

namespace {

// Read in binary so SepararLinhas sees the original line ends; the lines come back without
// terminators, and Escrever adds them again.
std::vector<std::string> LinhasFixture()
{
    std::ifstream f(std::string(DRAV_FIXTURES) + "/folha/DRAV.re", std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    return SepararLinhas(bytes);
}

// One finding row: message number, line number (0 for the structure cases about the file as a
// whole), record type and field content.
struct Achado {
    int codigo;
    int linha;
    std::string registro;
    std::string conteudo;
};

class Folha : public teste::BancoTeste {
protected:
    // Always the same path, truncated, so each import sees only the lines given now; every line,
    // the last included, gets the terminator fim.
    std::string Escrever(const std::vector<std::string>& linhas, const std::string& fim = "\r\n")
    {
        const std::string caminho = (pasta / "DRAV.re").string();
        std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
        for (const std::string& l : linhas)
            f << l << fim;
        return caminho;
    }

    // A new TArqFolha per call, so no reader state passes from one import to the next; p may be
    // null.
    bool Importar(const std::vector<std::string>& linhas, IProgresso* p = nullptr)
    {
        TArqFolha folha(*sessao, p);
        folha.Caminho = Escrever(linhas);
        return folha.Processar();
    }

    // Table and condition are pasted into the SQL text, so callers pass only fixed test strings.
    int64_t Contar(const std::string& tabela, const std::string& onde = {})
    {
        return sessao->AbrirConsulta("SELECT COUNT(*) AS N FROM " + tabela + (onde.empty() ? "" : " WHERE " + onde))
            ->FieldByName("N")
            .AsInt64();
    }

    std::vector<Achado> Achados()
    {
        std::vector<Achado> r;
        // Only file number 1 is read; the control row of the mutation table expects no findings
        // after earlier rows had some, so each import replaces the findings rather than adding to
        // them.
        auto q = sessao->AbrirConsulta("SELECT NU_MENSAGEM, NU_LINHA_ERRO, CO_REGISTRO, DE_CONTEUDO_CAMPO FROM "
                                       "SFGTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 1 ORDER BY NU_INCONSISTENCIA");
        // IsEmpty is checked with Eof so an empty result ends the loop at once; CO_REGISTRO is
        // trimmed to compare with two-character types, while the content stays raw.
        for (q->First(); !q->IsEmpty() && !q->Eof(); q->Next())
            r.push_back({static_cast<int>(q->FieldByName("NU_MENSAGEM").AsInt64()),
                         static_cast<int>(q->FieldByName("NU_LINHA_ERRO").AsInt64()),
                         Aparar(q->FieldByName("CO_REGISTRO").AsString()), q->FieldByName("DE_CONTEUDO_CAMPO").AsString()});
        return r;
    }

    void EsperarNadaGravado()
    {
        // SFGTBG06 is not checked here; a refused file is judged by these five tables.
        EXPECT_EQ(Contar("SFGTBG02_EMPRESA"), 0);
        EXPECT_EQ(Contar("SFGTBG03_EMPREGADO"), 0);
        EXPECT_EQ(Contar("SFGTBG04_VINCULO_EMPREGATICIO"), 0);
        EXPECT_EQ(Contar("SFGTBG07_COMPLEMENTO_SALDO"), 0);
        EXPECT_EQ(Contar("SFGTBG01_ABERTURA_RECOLHIMENTO"), 0);
    }

    // inicio is 1-based, and replace overwrites exactly texto.size() characters, so the length is
    // kept when the text fits: Trocar(l, 54, "X") changes only index 53.
    static std::string Trocar(std::string linha, int inicio, const std::string& texto)
    {
        return linha.replace(static_cast<std::size_t>(inicio - 1), texto.size(), texto);
    }
};

using teste::CancelarNaGravacao;

} // namespace

TEST_F(Folha, ArquivoValidoGravaTudoNumaTransacao)
{
    const std::vector<std::string> linhas = LinhasFixture();
    TProgressoNulo p;
    // p keeps the progress maximum checked at the end; for a ten-line fixture the expected value
    // is 10 * 5 + 6 = 56.
    ASSERT_TRUE(Importar(linhas, &p));
    EXPECT_TRUE(Achados().empty());
    // One employer row in state R and two in state E come from the fixture.
    EXPECT_EQ(Contar("SFGTBG02_EMPRESA", "IC_ESTADO_EMPRESA = 'R'"), 1);
    EXPECT_EQ(Contar("SFGTBG02_EMPRESA", "IC_ESTADO_EMPRESA = 'E'"), 2);
    EXPECT_EQ(Contar("SFGTBG04_VINCULO_EMPREGATICIO", "IC_ESTADO_MOVIMENTO = 0"), 4);
    EXPECT_EQ(Contar("SFGTBG06_INFORMACAO_RESCISAO"), 4);
    EXPECT_EQ(Contar("SFGTBG07_COMPLEMENTO_SALDO"), 4);
    // Only two of the four rescission rows carry a complement deposit.
    EXPECT_EQ(Contar("SFGTBG06_INFORMACAO_RESCISAO", "VR_DEPOSITO_CMPLO_SALDO > 0"), 2);
    EXPECT_EQ(Contar("SFGTBG01_ABERTURA_RECOLHIMENTO", "DT_PAGAMENTO = '2026-12-10'"), 1);
    // Five passes over the lines, one extra step for each new employer and link.
    EXPECT_EQ(p.Maximo, static_cast<long>(linhas.size()) * 5 + 6);
}

// One field changed in one line: the expected code is recorded at that line with that record type,
// and nothing of the file is written.
TEST_F(Folha, TabelaDeMutacoes)
{
    // inicio is the 1-based column of the first changed character; codigo 0 marks a control row
    // that must import cleanly.
    struct Mutacao {
        const char* nome;
        int linha; // 1-based
        int inicio;
        std::string texto;
        int codigo;
        // Expected record type at that line, compared with the trimmed CO_REGISTRO.
        const char* registro;
    };
    // Several rows change the same field to show distinct codes: a payment date that is empty,
    // impossible, outside the table, or on a Saturday, and pension fields whose type letter,
    // percentage and value disagree.
    const Mutacao tabela[] = {
        {"remessa nao numerica", 1, 54, "X", 11, "00"},
        {"remessa diferente de 2", 1, 54, "1", 131, "00"},
        {"cnpj do responsavel", 1, 56, "11111111111112", 21, "00"},
        {"pagamento vazio", 1, 292, "00000000", 62, "00"},
        {"pagamento invalido", 1, 292, "31022026", 63, "00"},
        {"pagamento fora da tabela", 1, 292, "10112026", 201, "00"},
        {"pagamento em sabado", 1, 292, "12122026", 201, "00"},
        {"brancos do header", 1, 10, "X", 9, "00"},
        {"fim de registro", 2, 360, "*", 0, "10"}, // unchanged: control row, nothing expected
        {"zeros da empresa", 2, 20, "1", 13, "10"},
        {"cnae desconhecido", 2, 206, "9999999", 140, "10"},
        {"fpas nao numerico", 2, 214, "5A7", 11, "10"},
        {"uf desconhecida", 2, 192, "XX", 133, "10"},
        {"empresa repetida", 6, 4, "00001000000106", 386, "10"},
        {"pis invalido", 3, 43, "9", 109, "40"},
        {"categoria nao numerica", 3, 52, "A1", 11, "40"},
        {"nome com digito", 3, 54, "JOAO 2 SILVA", 93, "40"},
        {"cpf invalido", 3, 285, "9", 38, "40"},
        {"sexo invalido", 3, 136, "7", 122, "40"},
        {"nascimento invalido", 3, 139, "31021980", 212, "40"},
        {"horas zero", 3, 147, "00", 111, "40"},
        {"cbo desconhecido", 3, 149, "999999", 337, "40"},
        {"aviso invalido", 3, 176, "9", 80, "40"},
        {"valor dissidio nao numerico", 3, 194, "00000000000A000", 11, "40"},
        {"pensao P com 0%", 3, 254, "P00000", 183, "40"},
        {"pensao P com 150%", 3, 254, "P15000", 378, "40"},
        {"pensao V sem valor", 3, 254, "V00000", 210, "40"},
        {"pensao N com valor", 3, 260, "000000000010000", 334, "40"},
        {"pensao V com percentual", 3, 254, "V03000000000000010000", 335, "40"},
        {"brancos do trabalhador", 3, 330, "X", 9, "40"},
        {"vinculo de outra empresa", 3, 4, "00001001000150", 349, "40"},
        {"complemento de outra admissao", 4, 44, "02032010", 349, "43"},
        {"pares com intervalo", 4, 75, "000000000000000000000202003000000000100000", 361, "43"},
        {"competencia mes 13", 4, 54, "202013", 34, "43"},
        {"competencia antes da opcao", 4, 54, "200901", 395, "43"},
        {"competencia repetida", 4, 75, "202001", 292, "43"},
        {"complemento vazio", 4, 54, "000000000000000000000000000000000000000000", 360, "43"},
        {"noves do trailer", 10, 10, "8", 10, "90"},
    };
    // Read once; each row works on its own copy.
    const std::vector<std::string> base = LinhasFixture();
    for (const Mutacao& m : tabela) {
        SCOPED_TRACE(m.nome);
        std::vector<std::string> linhas = base;
        // Starts from the untouched fixture, so mutations never accumulate across rows.
        linhas[static_cast<std::size_t>(m.linha - 1)] = Trocar(linhas[static_cast<std::size_t>(m.linha - 1)], m.inicio, m.texto);
        // Guards the table itself: a text running past column 360 would lengthen the line and turn
        // the case into a length error.
        ASSERT_EQ(linhas[static_cast<std::size_t>(m.linha - 1)].size(), 360u);
        const bool ok = Importar(linhas);
        const std::vector<Achado> achados = Achados();
        if (m.codigo == 0) {
            EXPECT_TRUE(ok);
            // The control import must succeed with no findings, and it wrote data that later rows
            // would see.
            EXPECT_TRUE(achados.empty());
            // Undo the control import for the next rows.
            for (const char* t : {"SFGTBG07_COMPLEMENTO_SALDO", "SFGTBG06_INFORMACAO_RESCISAO",
                                  "SFGTBG04_VINCULO_EMPREGATICIO", "SFGTBG03_EMPREGADO", "SFGTBG02_EMPRESA",
                                  "SFGTBG01_ABERTURA_RECOLHIMENTO"})
                sessao->ExecutarSQL(std::string("DELETE FROM ") + t);
            // The control row has nothing to compare against an expected code.
            continue;
        }
        EXPECT_FALSE(ok);
        // Any finding may match: one mutation can raise several, and the expected one need not be
        // first.
        bool achou = false;
        for (const Achado& a : achados)
            achou = achou || (a.codigo == m.codigo && a.linha == m.linha && a.registro == m.registro);
        // On a miss, the first recorded code (or -1 when there is none) helps tell what fired
        // instead.
        EXPECT_TRUE(achou) << "codigo " << m.codigo << " nao registrado; primeiro: "
                           << (achados.empty() ? -1 : achados[0].codigo);
        // A single finding keeps the whole file out of the database.
        EsperarNadaGravado();
    }
}

TEST_F(Folha, EstruturaParaNoPrimeiroProblema)
{
    const std::vector<std::string> base = LinhasFixture();
    struct Caso {
        const char* nome;
        std::vector<std::string> linhas;
        int codigo, linha;
    };
    std::vector<std::string> tamanho = base;
    tamanho[4] += " ";
    std::vector<std::string> tipo = base;
    tipo[4] = Trocar(tipo[4], 1, "41");
    // Header, worker, complement and trailer with no employer record before them.
    std::vector<std::string> semEmpresa = {base[0], base[2], base[3], base.back()};
    std::vector<std::string> dezSemQuarenta = base;
    dezSemQuarenta.erase(dezSemQuarenta.begin() + 6, dezSemQuarenta.begin() + 9);
    std::vector<std::string> doisHeaders = base;
    doisHeaders.insert(doisHeaders.begin() + 5, base[0]);
    const Caso casos[] = {
        {"tres linhas", {base[0], base[1], base[2]}, 385, 0},
        {"quarenta sem dez", semEmpresa, 385, 0},
        {"linha de 361", tamanho, 410, 5},
        {"tipo desconhecido", tipo, 113, 5},
        {"dez sem quarenta", dezSemQuarenta, 135, 7},
        {"segundo header", doisHeaders, 135, 6},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(Importar(c.linhas));
        const std::vector<Achado> a = Achados();
        // Exactly one finding: structure checking stops at the first problem.
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(a[0].codigo, c.codigo);
        EXPECT_EQ(a[0].linha, c.linha);
        EsperarNadaGravado();
    }
}

TEST_F(Folha, LinhasVaziasDepoisDoTrailerSaoIgnoradas)
{
    std::vector<std::string> linhas = LinhasFixture();
    // An empty line and free text after the trailer are not read as records.
    linhas.push_back("");
    linhas.push_back("lixo depois do fim");
    EXPECT_TRUE(Importar(linhas));
    EXPECT_TRUE(Achados().empty());
}

TEST_F(Folha, ArquivoInexistenteRegistra0151ComOCaminho)
{
    TArqFolha folha(*sessao);
    // A path inside a folder that does not exist, so the file cannot be opened.
    folha.Caminho = (pasta / "nao-existe" / "DRAV.re").string();
    EXPECT_FALSE(folha.Processar());
    const std::vector<Achado> a = Achados();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].codigo, 151);
    // The finding's content carries the path, trimmed before comparing.
    EXPECT_EQ(Aparar(a[0].conteudo), folha.Caminho);
}

// A re-imported file replaces the link's data, removes its registration changes and the
// complements it no longer declares, and reopens a closed link.
TEST_F(Folha, ReimportacaoAtualizaOsVinculosExistentes)
{
    std::vector<std::string> linhas = LinhasFixture();
    ASSERT_TRUE(Importar(linhas));
    // Selects the worker whose record follows the header and first employer in the fixture.
    const std::string chave = "NU_PIS = 10000000016";
    // Movement state 2 on the link; the reimport must bring it back to 0.
    sessao->ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 WHERE " + chave);
    // A registration change for that link, which the reimport must remove.
    sessao->ExecutarSQL("INSERT INTO SFGTBG05_ALTERACAO_CADASTRAL (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                        "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_TIPO_ALTERACAO, NU_EMPREGADO_QUELD_ALT_CDSTL) VALUES (1, 1000000106, "
                        "10000000016, 1, '2010-03-01', 1, 1)");
    // Before the reimport, this worker's rescission row has a complement deposit.
    ASSERT_EQ(Contar("SFGTBG06_INFORMACAO_RESCISAO", chave + " AND VR_DEPOSITO_CMPLO_SALDO > 0"), 1);
    // Another link has two live FGTS accounts and a closed one: its balance is theirs again.
    const std::string outro = "NU_PIS = 10000000083";
    // Two accounts in situation 1 (100.25 and 20.00) and one in situation 3 (999.00); the expected
    // balance is 100.25 + 20.00 = 120.25 with origin C, leaving the third out.
    for (const char* conta : {"1, 1, 1, 100.25", "2, 1, 1, 20.00", "3, 3, 1, 999.00"})
        sessao->ExecutarSQL("INSERT INTO SFGTBG10_CONTA_EMPREGADO_FGTS (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                            "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_EMPREGADO_QUELD, NU_SITUACAO_CONTA_EMPREGADO, "
                            "NU_SITUACAO_PIS, VR_SALDO_RESCISORIO) VALUES (1, 1000000106, 10000000083, 1, "
                            "'2010-03-01', " + std::string(conta) + ")");

    // The worker's complement line goes away and the name changes.
    ASSERT_EQ(linhas[3].substr(0, 2), "43");
    // Removes the complement record that follows the worker, shifting later lines up by one.
    linhas.erase(linhas.begin() + 3);
    // Sixteen characters keep the line at 360; the trailing blanks are expected to be trimmed in
    // NO_EMPREGADO.
    linhas[2] = Trocar(linhas[2], 54, "ANA NOVA SILVA  ");
    ASSERT_TRUE(Importar(linhas));
    EXPECT_TRUE(Achados().empty());
    // Four links, as before: the reimport updated them rather than adding rows.
    EXPECT_EQ(Contar("SFGTBG04_VINCULO_EMPREGATICIO"), 4);
    EXPECT_EQ(Contar("SFGTBG04_VINCULO_EMPREGATICIO", chave + " AND IC_ESTADO_MOVIMENTO = 0"), 1);
    // The registration change inserted above is gone.
    EXPECT_EQ(Contar("SFGTBG05_ALTERACAO_CADASTRAL"), 0);
    EXPECT_EQ(Contar("SFGTBG07_COMPLEMENTO_SALDO", chave), 0);
    // Complements of the other links remain.
    EXPECT_EQ(Contar("SFGTBG07_COMPLEMENTO_SALDO"), 2);
    // With no complement declared, the deposit column goes back to NULL.
    EXPECT_EQ(Contar("SFGTBG06_INFORMACAO_RESCISAO", chave + " AND VR_DEPOSITO_CMPLO_SALDO IS NULL"), 1);
    EXPECT_EQ(Contar("SFGTBG03_EMPREGADO", chave + " AND NO_EMPREGADO = 'ANA NOVA SILVA'"), 1);
    EXPECT_EQ(Contar("SFGTBG06_INFORMACAO_RESCISAO",
                     outro + " AND VR_SALDO_RESCISORIO = 120.25 AND IC_ORIGEM_SALDO_RESCISORIO = 'C'"), 1);
    // No other link took its balance from accounts.
    EXPECT_EQ(Contar("SFGTBG06_INFORMACAO_RESCISAO", "NU_PIS NOT IN (10000000083) AND IC_ORIGEM_SALDO_RESCISORIO = 'C'"), 0);
}

TEST_F(Folha, CancelarDuranteAGravacaoNaoDeixaNada)
{
    // Three settings of CancelarNaGravacao, so the cancel lands at different points of the write.
    for (int linhas : {1, 4, 9}) {
        SCOPED_TRACE(linhas);
        CancelarNaGravacao p(linhas);
        TArqFolha folha(*sessao, &p);
        folha.Caminho = Escrever(LinhasFixture());
        EXPECT_FALSE(folha.Processar());
        EXPECT_TRUE(folha.FoiCancelado());
        // No transaction is left open after the cancel, and the checks below find nothing written.
        EXPECT_FALSE(sessao->EmTransacao());
        EsperarNadaGravado();
        EXPECT_TRUE(Achados().empty()); // a cancel is no failure to report
    }
}

// A write that fails leaves nothing and records 0250 at the failing line with that line's type.
TEST_F(Folha, FalhaDeGravacaoDesfazTudoERegistra0250NaLinha)
{
    // The trigger raises this exception on every insert into SFGTBG07, so the first complement
    // write fails.
    sessao->ExecutarSQL("CREATE EXCEPTION E_TESTE_FOLHA 'recusado'");
    sessao->ExecutarSQL("CREATE TRIGGER T_TESTE_FOLHA FOR SFGTBG07_COMPLEMENTO_SALDO BEFORE INSERT AS BEGIN "
                        "EXCEPTION E_TESTE_FOLHA; END");
    EXPECT_FALSE(Importar(LinhasFixture()));
    const std::vector<Achado> a = Achados();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].codigo, 250);
    EXPECT_EQ(a[0].linha, 4);
    EXPECT_EQ(a[0].registro, "43");
    EsperarNadaGravado();
}

// A file that cannot be read and a database that refuses the write are not findings about the
// file: the user is told the real reason, never only "could not finish the validation".
TEST_F(Folha, FalhaQueNaoEDoArquivoDizOMotivo)
{
    teste::ApresentadorGravado apresentador;
    TMensagens mensagens(sessao.get(), apresentador);
    TProgressoNulo progresso;

    const std::string fila = (pasta / "fila.re").string();
    // A named pipe exists as a path but is not a regular file; the description must name that
    // reason.
    ASSERT_EQ(::mkfifo(fila.c_str(), 0600), 0);
    TResultadoProcesso r = ImportarFolha(*sessao, fila, progresso);
    std::string texto = DescricaoFalhaExecucao(mensagens, r);
    EXPECT_NE(texto.find("Não foi possível abrir o arquivo."), std::string::npos) << texto;
    EXPECT_NE(texto.find("não é um arquivo comum"), std::string::npos) << texto;

    // The exception's message must reach the user through the description.
    sessao->ExecutarSQL("CREATE EXCEPTION E_TESTE_DISCO 'disco cheio simulado'");
    sessao->ExecutarSQL("CREATE TRIGGER T_TESTE_DISCO FOR SFGTBG07_COMPLEMENTO_SALDO BEFORE INSERT AS BEGIN "
                        "EXCEPTION E_TESTE_DISCO; END");
    r = ImportarFolha(*sessao, Escrever(LinhasFixture()), progresso);
    texto = DescricaoFalhaExecucao(mensagens, r);
    EXPECT_NE(texto.find("Nenhum dado do arquivo foi gravado."), std::string::npos) << texto;
    EXPECT_NE(texto.find("disco cheio simulado"), std::string::npos) << texto;
    EsperarNadaGravado();

    // A finding about the content keeps the register's question.
    std::vector<std::string> linhas = LinhasFixture();
    // Changes column 3 of the worker record, a finding about content, for which the description is
    // empty.
    linhas[2] = Trocar(linhas[2], 3, "X");
    r = ImportarFolha(*sessao, Escrever(linhas), progresso);
    EXPECT_FALSE(r.Sucesso);
    EXPECT_EQ(DescricaoFalhaExecucao(mensagens, r), "");
}

TEST_F(Folha, MensagemAusenteDaTabelaAbortaCom0396)
{
    // Removes message 385, the code a three-line file raises, so recording that finding cannot
    // find its text.
    sessao->ExecutarSQL("DELETE FROM SFGTBT13_MENSAGEM_SISTEMA WHERE NU_MENSAGEM = 385");
    const std::vector<std::string> base = LinhasFixture();
    TArqFolha folha(*sessao);
    folha.Caminho = Escrever({base[0], base[1], base[2]});
    EXPECT_THROW(folha.Processar(), EMensagemNaoCadastrada);
    // After the throw, CodigoMensagem holds 0396 and the file is no longer open.
    EXPECT_EQ(folha.CodigoMensagem, "0396");
    EXPECT_FALSE(folha.Aberto);
}

namespace {

// A complement that owes interest must not be stored without it when the JAM index is missing.
TEST_F(Folha, ComplementoSemIndiceJamFalhaEmVezDeGravarSemJuros)
{
    // Empties the index table, so the first complement that owes interest finds no index and
    // yields 372 rather than being stored without interest.
    sessao->ExecutarSQL("DELETE FROM SFGTBT17_INDICE_SIMPLIFICADO");
    EXPECT_FALSE(Importar(LinhasFixture()));
    const auto a = Achados();
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.front().codigo, 372);
    EXPECT_EQ(a.front().registro, "43");
    EsperarNadaGravado();
}

} // namespace

// The stored rows the checks and the writes consult are read in bulk up front; they must answer as
// the per-link queries would: a stored link of the worker admitted before the file's birth date, a
// worker already stored under another employer, a stored complement after the movement month.
TEST_F(Folha, LinhasDoArquivoConferidasComOQueJaEstaGravado)
{
    const std::vector<std::string> linhas = LinhasFixture();
    // Another employer; then a stored worker with the fixture worker's PIS and an older name, and
    // a link of that worker admitted before the birth date the file gives.
    sessao->ExecutarSQL("INSERT INTO SFGTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                        "IC_ESTADO_EMPRESA) VALUES (1, 2000000109, 'OUTRA EMPRESA', 'E')");
    sessao->ExecutarSQL("INSERT INTO SFGTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (10000000016, 'ANA ANTIGA')");
    sessao->ExecutarSQL("INSERT INTO SFGTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                        "NU_CATEGORIA, DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO) VALUES (1, 2000000109, 10000000016, "
                        "1, '1979-01-02', 0)");
    // Expected 443 at the worker's line, with the file's birth date as the content.
    EXPECT_FALSE(Importar(linhas));
    auto achados = Achados();
    ASSERT_EQ(achados.size(), 1u);
    EXPECT_EQ(achados[0].codigo, 443);
    EXPECT_EQ(achados[0].linha, 3);
    EXPECT_EQ(Aparar(achados[0].conteudo), "15051980");

    // Admitted after the birth date: the worker is kept (not inserted twice) and takes the file's name.
    sessao->ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET DT_ADMISSAO_VINCULO = '2001-02-03'");
    ASSERT_TRUE(Importar(linhas));
    // Still one worker row, now under the name from the file.
    EXPECT_EQ(Contar("SFGTBG03_EMPREGADO", "NU_PIS = 10000000016 AND NO_EMPREGADO = 'ANA SILVA SILVA'"), 1);
    // The seeded link at the other employer plus the link from the file.
    EXPECT_EQ(Contar("SFGTBG04_VINCULO_EMPREGATICIO", "NU_PIS = 10000000016"), 2);

    // A stored complement after the movement month of the link the file declares again.
    sessao->ExecutarSQL("INSERT INTO SFGTBG07_COMPLEMENTO_SALDO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                        "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, "
                        "VR_REMUNERACAO, VR_DEPOSITO) VALUES (1, 1000000106, 10000000016, 1, '2010-03-01', 1, 2027, 1, "
                        "100, 8)");
    // The complement inserted above falls after the movement month of a link the file declares
    // again, expected as 441 at the worker's line.
    EXPECT_FALSE(Importar(linhas));
    achados = Achados();
    // One finding only: findings from earlier imports of file 1 are not carried into this run.
    ASSERT_EQ(achados.size(), 1u);
    EXPECT_EQ(achados[0].codigo, 441);
    EXPECT_EQ(achados[0].linha, 3);
}
