/*
 * Tests loading of the bank's balance answer to a balance request. The answer has a header, an
 * employer record, account details and a trailer per employer, and a file trailer; each line is
 * 154 characters plus a six-digit sequence. Montar builds such files from Conta values so a test
 * can change one field. The fixture imports the payroll fixture and registers kId as a balance
 * request, and Carregar writes the lines to Saldo.KVD and runs TArqCargaSaldo. Checks read the
 * accounts, rescission balances, name changes, the request's validity flag and file number 2's
 * register.
 */
#include "files/saldo/CargaSaldo.h"

#include "calc/Indices.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "files/folha/Folha.h"
#include "files/protocolo/Protocolo.h"
#include "kit/BancoTeste.h"
#include "kit/ProgressoTeste.h"
#include "kit/SessaoFalha.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace drav;

namespace {

const std::string kId = "202601151030000000000000012345";
const std::string kEmpresa1 = "00001000000106";
const std::string kEmpresa2 = "00001001000150";

// Left-pads with zeros to largura digits, so Num(7, 6) gives "000007".
std::string Num(int64_t v, int largura)
{
    std::string s = std::to_string(v);
    return std::string(static_cast<std::size_t>(largura) - s.size(), '0') + s;
}
// Right-pads with spaces to largura characters.
std::string Txt(const std::string& s, int largura) { return s + std::string(largura - s.size(), ' '); }

// A PIS with its check digit, for workers the database does not know.
std::string PisValido(int64_t base)
{
    // Weights 3,2,9,8,7,6,5,4,3,2 are applied to ten digits, and a remainder below 2 gives digit
    // 0. Base 1000000001 sums 3+2 = 5, remainder 5, digit 6, giving 10000000016. Base 1000000701
    // sums 3+28+2 = 33, remainder 0, giving 10000007010.
    const std::string b = std::to_string(base);
    static const int pesos[10] = {3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 10; ++i)
        soma += (b[i] - '0') * pesos[i];
    const int r = soma % 11;
    return b + std::to_string(r < 2 ? 0 : 11 - r);
}

// One account detail. saldo is in hundredths, since the rescission balance read back times 100
// equals the sum of saldo values.
struct Conta {
    std::string inscricao, pis, nome;
    int64_t saldo;
    int64_t numero;
    std::string situacaoPis = "01";
};

// The bank's answer for the links of the payroll fixture, built field by field.
std::vector<std::string> Montar(const std::vector<Conta>& contas, const std::string& id = kId)
{
    std::vector<std::string> l;
    // The header carries the request date 10012026 and the identifier at 62–91, then blanks and
    // zeros up to 154 characters.
    l.push_back("0302FGTS1" + std::string("99999990000180") + Txt("ESCRITORIO CONTABIL MODELO", 30) + "10012026" + id +
                std::string(35, ' ') + std::string(28, '0'));
    // std::map orders employers by inscription, so kEmpresa1 comes first and the indices are
    // fixed: 0 header; 1 employer, 2–4 accounts, 5 trailer; 6 employer, 7–8 accounts, 9 trailer;
    // 10 file trailer.
    std::map<std::string, std::vector<Conta>> porEmpresa;
    for (const Conta& c : contas)
        porEmpresa[c.inscricao].push_back(c);
    int64_t total = 0;
    int n = 0;
    for (const auto& [inscricao, cs] : porEmpresa) {
        // Employer record layout: date at 64–71, inscription type at 72, inscription at 73–86,
        // situation "00" at 87–88, and the zero area from 89 to 154.
        l.push_back("1" + Num(500001, 14) + Txt("EMPRESA", 40) + "01012026" + "31122025" + "1" + inscricao + "00" +
                    std::string(66, '0'));
        int64_t soma = 0;
        for (const Conta& c : cs) {
            // Account layout: number 16–26, name 27–66, balance 75–87, category 88–89, inscription
            // 91–104, PIS 105–115, PIS situation 116–117, account situation 118–119, competence
            // 120–125, zeros 126–154.
            l.push_back("2" + Num(500001, 14) + Num(c.numero, 11) + Txt(c.nome, 40) + "01032010" + Num(c.saldo, 13) +
                        "01" + "1" + inscricao + c.pis + c.situacaoPis + "00" + "202512" + std::string(29, '0'));
            soma += c.saldo;
            ++n;
        }
        // The employer trailer holds the account count at 16–22 and the balance sum at 23–38.
        l.push_back("8" + std::string(14, '0') + Num(static_cast<int64_t>(cs.size()), 7) + Num(soma, 16) +
                    std::string(116, '0'));
        total += soma;
    }
    const int64_t empresas = static_cast<int64_t>(porEmpresa.size());
    // The file trailer holds employers at 2–8, accounts at 9–15, employers again at 16–22 and the
    // total at 23–38. ContasValidas gives 2, 5, 2 and 1025050.
    l.push_back("9" + Num(empresas, 7) + Num(n, 7) + Num(empresas, 7) + Num(total, 16) + std::string(116, '0'));
    // The sequence at 155–160 is the 1-based line number, 000001 for the header.
    for (std::size_t i = 0; i < l.size(); ++i)
        l[i] += Num(static_cast<int64_t>(i + 1), 6);
    return l;
}

// Link 1 with two accounts, the other three with one.
std::vector<Conta> ContasValidas()
{
    // Link 1's balances of 100000 and 25050 add up to the 125050 the first test reads back.
    return {{kEmpresa1, "10000000016", "ANA SILVA SILVA", 100000, 11},
            {kEmpresa1, "10000000016", "ANA SILVA SILVA", 25050, 12},
            {kEmpresa1, "10000000083", "BRUNO SILVA SILVA", 200000, 13},
            {kEmpresa2, "10000000156", "CARLA SILVA SILVA", 300000, 14},
            {kEmpresa2, "10000000229", "DANIEL SILVA SILVA", 400000, 15}};
}

struct Achado {
    int codigo;
    int linha;
    std::string registro;
    std::string conteudo;
};

class CargaSaldo : public teste::BancoTeste {
protected:
    // The payroll import supplies the links and employers the accounts refer to. The protocol
    // registers kId as a balance request dated 2026-01-10, the request Montar's header names.
    void SetUp() override
    {
        BancoTeste::SetUp();
        TArqFolha folha(*sessao);
        folha.Caminho = std::string(DRAV_FIXTURES) + "/folha/DRAV.re";
        ASSERT_TRUE(folha.Processar());
        TProtocolo p(*sessao);
        p.Identificador = kId;
        p.NumeroArquivo = ArquivoSolicitacaoSaldo;
        p.DataGeracao = CodificarData(2026, 1, 10);
        ASSERT_TRUE(p.Incluir());
    }

    // Binary mode writes the chosen line end unchanged, and each call truncates the same
    // Saldo.KVD.
    std::string Escrever(const std::vector<std::string>& linhas, const std::string& fim = "\r\n")
    {
        const std::string caminho = (pasta / "Saldo.KVD").string();
        std::ofstream f(caminho, std::ios::binary | std::ios::trunc);
        for (const std::string& l : linhas)
            f << l << fim;
        return caminho;
    }

    bool Carregar(TArqCargaSaldo& carga, const std::vector<std::string>& linhas, const std::string& fim = "\r\n")
    {
        carga.Caminho = Escrever(linhas, fim);
        // A fixed load date keeps the results independent of the clock.
        carga.DataCarga = CodificarData(2026, 1, 20);
        return carga.Processar();
    }

    int64_t Contar(const std::string& tabela, const std::string& onde = {})
    {
        return sessao->AbrirConsulta("SELECT COUNT(*) AS N FROM " + tabela + (onde.empty() ? "" : " WHERE " + onde))
            ->FieldByName("N")
            .AsInt64();
    }

    std::string Valor(const std::string& sql)
    {
        auto q = sessao->AbrirConsulta(sql);
        // "<nada>" marks a query with no row, which tells it apart from a row whose trimmed value
        // is empty.
        return q->IsEmpty() ? std::string("<nada>") : Aparar(q->Field(0).AsString());
    }

    // This is the kId request's validity flag; the tests expect "" after it is reset to NULL.
    std::string Validade() { return Valor("SELECT IC_ARQUIVO_VALIDO FROM SFGTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = '" + kId + "'"); }

    std::vector<Achado> Achados()
    {
        std::vector<Achado> r;
        auto q = sessao->AbrirConsulta("SELECT NU_MENSAGEM, NU_LINHA_ERRO, CO_REGISTRO, DE_CONTEUDO_CAMPO FROM "
                                       "SFGTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 2 ORDER BY NU_INCONSISTENCIA");
        // IsEmpty is checked with Eof so an empty result yields no findings.
        for (q->First(); !q->IsEmpty() && !q->Eof(); q->Next())
            r.push_back({static_cast<int>(q->FieldByName("NU_MENSAGEM").AsInt64()),
                         static_cast<int>(q->FieldByName("NU_LINHA_ERRO").AsInt64()),
                         Aparar(q->FieldByName("CO_REGISTRO").AsString()),
                         AparaDireita(q->FieldByName("DE_CONTEUDO_CAMPO").AsString())});
        return r;
    }

    // An account the bank sent earlier, for the replacement checks.
    void ContaAntiga(const std::string& pis, int64_t numero)
    {
        // An account of employer 1000000106 with balance 77.77. Tests find it by numero (99) to
        // see whether the load replaced it or it came back.
        sessao->ExecutarSQL("INSERT INTO SFGTBG10_CONTA_EMPREGADO_FGTS (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                            "DT_ADMISSAO_VINCULO, NU_CATEGORIA, NU_EMPREGADO_QUELD, NU_SITUACAO_CONTA_EMPREGADO, "
                            "NU_SITUACAO_PIS, VR_SALDO_RESCISORIO) VALUES (1, 1000000106, " + pis +
                            ", '2010-03-01', 1, " + std::to_string(numero) + ", 0, 1, 77.77)");
    }

    static std::string Trocar(std::string linha, int inicio, const std::string& texto)
    {
        // start is 1-based, and the text is overwritten in place.
        return linha.replace(static_cast<std::size_t>(inicio - 1), texto.size(), texto);
    }
};

std::string SaldoDoVinculo(const std::string& pis)
{
    // Times 100 as an integer, so 1250.50 reads "125050".
    return "SELECT CAST(VR_SALDO_RESCISORIO * 100 AS INTEGER) FROM SFGTBG06_INFORMACAO_RESCISAO WHERE NU_PIS = " + pis;
}

using teste::CancelarNaGravacao;

} // namespace

TEST_F(CargaSaldo, ArquivoValidoSubstituiContasEAtualizaSaldos)
{
    ContaAntiga("10000000016", 99);
    TProgressoNulo p;
    TArqCargaSaldo carga(*sessao, &p);
    const std::vector<std::string> linhas = Montar(ContasValidas());
    // Lines ended by LF alone read the same as CR LF.
    ASSERT_TRUE(Carregar(carga, linhas, "\n"));
    EXPECT_TRUE(Achados().empty());
    EXPECT_TRUE(carga.AlgoGravado);
    EXPECT_FALSE(carga.Pendente);
    // 11 lines set a progress maximum of 33, three per line.
    EXPECT_EQ(p.Maximo, static_cast<long>(linhas.size()) * 3);
    // The old account of link 1 went; both of its new accounts came in.
    EXPECT_EQ(Contar("SFGTBG10_CONTA_EMPREGADO_FGTS"), 5);
    EXPECT_EQ(Contar("SFGTBG10_CONTA_EMPREGADO_FGTS", "NU_EMPREGADO_QUELD = 99"), 0);
    // 100000 + 25050 from link 1's two accounts.
    EXPECT_EQ(Valor(SaldoDoVinculo("10000000016")), "125050");
    EXPECT_EQ(Valor(SaldoDoVinculo("10000000229")), "400000");
    // All four links now take their balance from the loaded accounts.
    EXPECT_EQ(Contar("SFGTBG06_INFORMACAO_RESCISAO", "IC_ORIGEM_SALDO_RESCISORIO = 'C'"), 4);
    EXPECT_EQ(Valor("SELECT NO_EMPREGADO FROM SFGTBG10_CONTA_EMPREGADO_FGTS WHERE NU_EMPREGADO_QUELD = 14"),
              "CARLA SILVA SILVA");
    // Every account carries 500001 from positions 2–15, the header's date, the employer record's
    // 01012026 and the detail's 202512.
    EXPECT_EQ(Contar("SFGTBG10_CONTA_EMPREGADO_FGTS", "NU_EMPRESA_QUELD = 500001 AND DT_GRAVACAO_ARQUIVO = "
                                                      "'2026-01-10' AND DT_CREDITO_JUROS = '2026-01-01' AND "
                                                      "AA_MAIOR_COMPETENCIA = 2025 AND MM_MAIOR_COMPETENCIA = 12"),
              5);
    EXPECT_EQ(Validade(), "S");
    // No name-change row, since every name matches the register.
    EXPECT_EQ(Contar("SFGTBG05_ALTERACAO_CADASTRAL"), 0);
}

// One field changed in one line: the code is recorded at that line with that record type, and
// the accounts the finding concerns are not stored (a header or structure finding: none at all).
TEST_F(CargaSaldo, CampoInvalidoRegistraCodigoENaoGravaAConta)
{
    struct Caso {
        const char* nome;
        std::size_t linha; // 0-based index in the file
        int inicio;
        std::string texto;
        int codigo;
        int linhaRegistrada;
        std::string registro;
        int64_t contasGravadas;
        std::string conteudo = "*"; // "*": not checked
    };
    // linha is 0-based, while linhaRegistrada is 1-based. contasGravadas shows the scope of each
    // fault: a header or structure fault keeps nothing; an employer-record fault drops that
    // employer's three accounts, leaving 2; an account fault drops that one account, leaving 4;
    // trailer counts and totals keep all 5.
    const std::vector<Caso> casos = {
        {"tipo de remessa", 0, 2, "4", 131, 1, "00", 0},
        {"remessa não numérica", 0, 2, "A", 11, 1, "00", 0, "Tipo Remessa: A"},
        {"código de serviço", 0, 3, "03", 246, 1, "00", 0},
        {"produto", 0, 5, "FGTX", 247, 1, "00", 0},
        {"identificador em zeros", 0, 62, std::string(30, '0'), 450, 1, "00", 0},
        {"data de gravação", 0, 54, "32132025", 212, 1, "00", 0, "Data Gravação Arquivo: 32132025"},
        {"brancos do cabeçalho", 0, 100, "X", 9, 1, "00", 0},
        {"zeros do cabeçalho", 0, 130, "1", 13, 1, "00", 0},
        {"tipo de inscrição da empresa", 1, 72, "3", 129, 2, "01", 2},
        {"CNPJ da empresa", 1, 86, "7", 21, 2, "01", 2},
        {"situação da empresa acima de 3", 1, 87, "04", 248, 2, "01", 2},
        {"empresa não localizada", 1, 87, "01", 439, 2, "01", 2},
        {"zeros da empresa", 1, 120, "1", 13, 2, "01", 2},
        {"data contábil antiga", 1, 64, "31121966", 370, 2, "01", 2},
        {"PIS", 2, 115, "9", 109, 3, "02", 4},
        {"situação da conta", 2, 118, "05", 216, 3, "02", 4},
        {"categoria inexistente", 2, 88, "99", 336, 3, "02", 4},
        {"saldo com letra", 2, 80, "A", 11, 3, "02", 4},
        {"zeros da conta", 2, 130, "1", 13, 3, "02", 4},
        {"vínculo inexistente", 2, 105, PisValido(1000000701), 289, 3, "02", 4},
        {"situação do PIS", 2, 116, "03", 285, 3, "02", 4},
        {"quantidade da empresa", 5, 16, "0000009", 357, 6, "08", 5},
        {"total da empresa", 5, 23, "0000000000000001", 358, 6, "08", 5},
        {"total do arquivo", 10, 23, "0000000000000001", 330, 11, "09", 5},
        {"quantidade de empresas com letra", 10, 2, "00000A2", 11, 11, "09", 5,
         "Quantidade de Registro 1: 00000A2"},
        {"quantidade de contas", 10, 9, "0000004", 343, 11, "09", 5},
        {"linha curta", 3, 160, "", 410, 4, "02", 0},
        {"tipo de registro desconhecido", 4, 1, "7", 113, 5, "7", 0},
        {"trailer fora do fim", 5, 1, "9", 135, 6, "09", 0},
    };
    // Guards the line indices the cases rely on.
    ASSERT_EQ(Montar(ContasValidas()).size(), 11u);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each pass starts with no accounts and a NULL flag, so counts and validity belong to this
        // load alone.
        sessao->ExecutarSQL("DELETE FROM SFGTBG10_CONTA_EMPREGADO_FGTS");
        sessao->ExecutarSQL("UPDATE SFGTBG13_ARQUIVO SET IC_ARQUIVO_VALIDO = NULL");
        std::vector<std::string> linhas = Montar(ContasValidas());
        if (c.texto.empty())
            linhas[c.linha].resize(static_cast<std::size_t>(c.inicio - 1));
        else
            linhas[c.linha] = Trocar(linhas[c.linha], c.inicio, c.texto);
        TArqCargaSaldo carga(*sessao);
        EXPECT_FALSE(Carregar(carga, linhas));
        bool achou = false;
        std::string vistos;
        for (const Achado& a : Achados()) {
            if (a.codigo == c.codigo && a.linha == c.linhaRegistrada && a.registro == c.registro &&
                (c.conteudo == "*" || a.conteudo == c.conteudo))
                achou = true;
            vistos += " [" + std::to_string(a.codigo) + " linha " + std::to_string(a.linha) + " " + a.registro + " '" +
                      a.conteudo + "']";
        }
        EXPECT_TRUE(achou) << "código " << c.codigo << "; achados:" << vistos;
        EXPECT_EQ(Contar("SFGTBG10_CONTA_EMPREGADO_FGTS"), c.contasGravadas);
        // 0253 is expected when some account was stored, 0402 when none was.
        EXPECT_EQ(carga.CodigoMensagem, c.contasGravadas ? "0253" : "0402");
        // A file refused for its structure, or without an identifier, names no request to mark.
        const bool estrutura = c.codigo == 410 || c.codigo == 113 || c.codigo == 135;
        // The zero identifier (450) or a structure fault leaves the flag unset. Otherwise it is
        // "S" when accounts were stored and "N" when none were.
        EXPECT_EQ(Validade(), c.codigo == 450 || estrutura ? "" : c.contasGravadas ? "S" : "N");
    }
}

TEST_F(CargaSaldo, EstruturaCurtaEEmpresaSemContas)
{
    TArqCargaSaldo carga(*sessao);
    const std::vector<std::string> linhas = Montar(ContasValidas());
    EXPECT_FALSE(Carregar(carga, {linhas[0], linhas.back()}));
    ASSERT_EQ(Achados().size(), 1u);
    EXPECT_EQ(Achados()[0].codigo, 401);
    EXPECT_EQ(Achados()[0].linha, 0);

    // An employer the bank holds no account of (situation 3) may be followed by its trailer: its
    // open links lose their old accounts and the file is loaded with pendencies.
    ContaAntiga("10000000016", 99);
    // Hand-built lines, each ending with its own sequence 000002 to 000004. The file trailer
    // counts one employer, no accounts and a zero total.
    std::vector<std::string> s3 = {
        linhas[0],
        "1" + std::string(14, '0') + std::string(40, ' ') + std::string(16, '0') + "1" + kEmpresa1 + "03" +
            std::string(66, '0') + "000002",
        "8" + std::string(37, '0') + std::string(116, '0') + "000003",
        "9" + Num(1, 7) + Num(0, 7) + Num(1, 7) + Num(0, 16) + std::string(116, '0') + "000004"};
    TArqCargaSaldo c3(*sessao);
    EXPECT_FALSE(Carregar(c3, s3));
    EXPECT_TRUE(Achados().empty());
    EXPECT_EQ(Contar("SFGTBG10_CONTA_EMPREGADO_FGTS"), 0);
    EXPECT_EQ(c3.CodigoMensagem, "0402");
}

// A control byte inside a name (a NUL cut the statements that carried it short, and the load
// reported a database failure) refuses the file as a structure fault, naming line and position.
TEST_F(CargaSaldo, ByteDeControleRecusaOArquivoSemFalharOBanco)
{
    for (const char byte : {'\0', '\x1b', '\x7f'}) {
        SCOPED_TRACE(static_cast<int>(byte));
        std::vector<std::string> linhas = Montar(ContasValidas());
        ASSERT_EQ(linhas[2][0], '2');
        // Index 30 is position 31, inside the name that starts at 27.
        linhas[2][30] = byte;
        TArqCargaSaldo carga(*sessao);
        carga.Caminho = Escrever(linhas);
        TProgressoNulo p;
        // Run through ProcessarCargaSaldo to see the reported result: failure with an empty Erro,
        // so no database fault.
        const TResultadoProcesso r = ProcessarCargaSaldo(carga, p);
        EXPECT_FALSE(r.Sucesso);
        EXPECT_EQ(r.Erro, "");
        const std::vector<Achado> a = Achados();
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(a[0].codigo, 401);
        EXPECT_EQ(a[0].linha, 3);
        EXPECT_EQ(a[0].conteudo, "caractere de controle na posição 31");
        EXPECT_EQ(Contar("SFGTBG10_CONTA_EMPREGADO_FGTS"), 0);
    }
}

TEST_F(CargaSaldo, NomesDivergentesGeramAlteracaoOuPendencia)
{
    std::vector<Conta> contas = ContasValidas();
    contas[2].nome = "BRUNO DA SILVA"; // PIS situation 2, name differs: a name change, still regular
    contas[2].situacaoPis = "02";
    contas[3].nome = "CARLA S SILVA"; // PIS situation 1, name differs: stored, not regular
    TArqCargaSaldo carga(*sessao);
    // The load returns false even though all five accounts are stored.
    EXPECT_FALSE(Carregar(carga, Montar(contas)));
    // The warning sends the user to the register: the stored account that is not regular is there.
    const std::vector<Achado> a = Achados();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].codigo, 233);
    EXPECT_EQ(a[0].linha, 8);
    EXPECT_EQ(a[0].conteudo, "10000000156");
    EXPECT_EQ(Contar("SFGTBG10_CONTA_EMPREGADO_FGTS"), 5);
    // The name change is typed 406, is unconfirmed, is tied to account 13, and holds the bank's
    // name in DE_CONTEUDO_ANTERIOR.
    EXPECT_EQ(Contar("SFGTBG05_ALTERACAO_CADASTRAL", "NU_PIS = 10000000083 AND NU_TIPO_ALTERACAO = 406 AND "
                                                     "IC_CONFIRMACAO = 'N' AND DE_CONTEUDO_ANTERIOR = 'BRUNO DA SILVA' "
                                                     "AND NU_EMPREGADO_QUELD_ALT_CDSTL = 13"),
              1);
    EXPECT_TRUE(carga.AtualizarArvore);
    EXPECT_EQ(carga.CodigoMensagem, "0253");
    // A PIS in situation 2 does not count in the balance.
    EXPECT_EQ(Valor(SaldoDoVinculo("10000000083")), "0");
    EXPECT_EQ(Validade(), "S");
}

TEST_F(CargaSaldo, ContaQueFalhaVoltaSozinha)
{
    // The same account twice: the second insert fails; it is reported and undone alone, and the
    // first stays (the old account of the link does not come back).
    ContaAntiga("10000000016", 99);
    std::vector<Conta> contas = ContasValidas();
    contas[1].numero = contas[0].numero;
    TArqCargaSaldo carga(*sessao);
    EXPECT_FALSE(Carregar(carga, Montar(contas)));
    const std::vector<Achado> a = Achados();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].codigo, 144);
    EXPECT_EQ(a[0].linha, 4);
    EXPECT_EQ(Contar("SFGTBG10_CONTA_EMPREGADO_FGTS"), 4);
    EXPECT_EQ(Contar("SFGTBG10_CONTA_EMPREGADO_FGTS", "NU_EMPREGADO_QUELD = 99"), 0);
    // Only the first account's 100000 counts.
    EXPECT_EQ(Valor(SaldoDoVinculo("10000000016")), "100000");
}

TEST_F(CargaSaldo, ContasDeVinculoFechadoFicamParaConfirmacao)
{
    const std::string chave = "NU_PIS = 10000000083";
    // Closing this link and giving it earlier rescission values makes the load hold its account
    // back as pending.
    sessao->ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 WHERE " + chave);
    sessao->ExecutarSQL("UPDATE SFGTBG06_INFORMACAO_RESCISAO SET VR_JAM_SALDO_RESCISORIO = 5, VR_SALDO_RESCISORIO = 1 "
                        "WHERE " + chave);
    TArqCargaSaldo carga(*sessao);
    ASSERT_TRUE(Carregar(carga, Montar(ContasValidas())));
    EXPECT_EQ(Contar("SFGTBG10_CONTA_EMPREGADO_FGTS", chave), 0);
    EXPECT_EQ(Contar("SFGTBG10_CONTA_EMPREGADO_FGTS"), 4);
    ASSERT_TRUE(carga.Pendente);
    ASSERT_EQ(carga.Pendentes.size(), 1u);
    EXPECT_TRUE(carga.Pendentes[0].Regular);

    // Groups the pending accounts by link, with the registered name and state.
    const std::vector<TVinculoPendente> vinculos = AgruparPendentes(*sessao, carga.Pendentes);
    ASSERT_EQ(vinculos.size(), 1u);
    EXPECT_EQ(vinculos[0].Estado, 2);
    EXPECT_EQ(vinculos[0].NomeCadastrado, "BRUNO SILVA SILVA");
    const TTabelasIndicesBanco tabelas(*sessao);
    std::string erro;
    // Confirmation stores the account under the registered name, reopens the link to state 0,
    // takes the balance from the account and empties the JAM value.
    EXPECT_EQ(ConfirmarContasPendentes(*sessao, tabelas, NullDate, vinculos, &erro), ResultadoConfirmacao::Gravado)
        << erro;
    EXPECT_EQ(Contar("SFGTBG10_CONTA_EMPREGADO_FGTS", chave + " AND NO_EMPREGADO = 'BRUNO SILVA SILVA'"), 1);
    EXPECT_EQ(Valor("SELECT IC_ESTADO_MOVIMENTO FROM SFGTBG04_VINCULO_EMPREGATICIO WHERE " + chave), "0");
    EXPECT_EQ(Valor(SaldoDoVinculo("10000000083")), "200000");
    // "" rather than "<nada>": the row exists but its value is empty.
    EXPECT_EQ(Valor("SELECT VR_JAM_SALDO_RESCISORIO FROM SFGTBG06_INFORMACAO_RESCISAO WHERE " + chave), "");
}

TEST_F(CargaSaldo, ProtocoloSoDaSolicitacaoDeSaldo)
{
    const std::string outro = "202601151030000000000000099999";
    TProtocolo p(*sessao);
    p.Identificador = outro;
    p.NumeroArquivo = ArquivoRescisorio;
    p.DataGeracao = CodificarData(2026, 1, 10);
    ASSERT_TRUE(p.Incluir());
    TArqCargaSaldo carga(*sessao);
    // The answer names a rescission-file protocol, not a balance request. The load succeeds but
    // flags neither row.
    ASSERT_TRUE(Carregar(carga, Montar(ContasValidas(), outro)));
    EXPECT_EQ(Valor("SELECT COALESCE(IC_ARQUIVO_VALIDO, '-') FROM SFGTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = '" +
                    outro + "'"),
              "-");
    EXPECT_EQ(Validade(), "");
}

TEST_F(CargaSaldo, CancelarNaoDeixaNada)
{
    ContaAntiga("10000000016", 99);
    // All passes share one database with no cleanup between them, so each cancelled run must leave
    // exactly the old account 99.
    for (int linhas : {1, 4, 10}) {
        SCOPED_TRACE(linhas);
        CancelarNaGravacao p(linhas);
        TArqCargaSaldo carga(*sessao, &p);
        EXPECT_FALSE(Carregar(carga, Montar(ContasValidas())));
        EXPECT_TRUE(carga.FoiCancelado());
        EXPECT_FALSE(carga.AlgoGravado);
        EXPECT_FALSE(sessao->EmTransacao());
        EXPECT_EQ(Contar("SFGTBG10_CONTA_EMPREGADO_FGTS"), 1);
        EXPECT_EQ(Contar("SFGTBG10_CONTA_EMPREGADO_FGTS", "NU_EMPREGADO_QUELD = 99"), 1);
        EXPECT_EQ(Validade(), "");
    }
}

TEST_F(CargaSaldo, NumeroSequencialAlemDe9999NaoInvadeOsZeros)
{
    // Lines 9,998 on: from 10,000 the employer record's sequence reaches into its zero area.
    std::vector<std::string> linhas = Montar(ContasValidas());
    // Each line's sequence becomes its index plus 9998, so index 6 gets 10004.
    for (std::size_t i = 0; i < linhas.size(); ++i)
        linhas[i] = Trocar(linhas[i], 155, Num(static_cast<int64_t>(i + 9998), 6));
    ASSERT_EQ(linhas[6].substr(0, 1), "1");
    ASSERT_EQ(linhas[6].substr(154), "010004");
    {
        TArqCargaSaldo carga(*sessao);
        EXPECT_TRUE(Carregar(carga, linhas));
        EXPECT_TRUE(Achados().empty());
        EXPECT_EQ(Contar("SFGTBG10_CONTA_EMPREGADO_FGTS"), 5);
    }
    // The zero area the sequence cannot reach is still checked.
    linhas[6] = Trocar(linhas[6], 120, "7");
    TArqCargaSaldo carga(*sessao);
    EXPECT_FALSE(Carregar(carga, linhas));
    const std::vector<Achado> a = Achados();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].codigo, 13);
    EXPECT_EQ(a[0].linha, 7);
}

TEST_F(CargaSaldo, BancoQueFalhaAoGravarDesfazTudoEDizPorque)
{
    // The third account insert meets a full disk; the register's own writes fail from then on too.
    ContaAntiga("10000000016", 99);
    struct Caso {
        const char* trecho;
        int n;
    } casos[] = {
        {"INSERT INTO SFGTBG10", 3},
        {"INSERT INTO SFGTBG10", 1},
        {"DELETE FROM SFGTBG10", 2},
    };
    for (const auto& c : casos) {
        // The loader writes through the failing wrapper; afterwards the plain session must hold no
        // open transaction.
        teste::TSessaoFalha falha(*sessao);
        falha.FalharEm(c.trecho, c.n);
        TArqCargaSaldo carga(falha);
        carga.Caminho = Escrever(Montar(ContasValidas()));
        TProgressoNulo p;
        const TResultadoProcesso r = ProcessarCargaSaldo(carga, p);
        ASSERT_TRUE(falha.Falhou()) << c.trecho;
        EXPECT_FALSE(r.Sucesso) << c.trecho;
        // Each failure point ends with message 0250 and the database's text in Erro.
        EXPECT_EQ(r.MensagemResultado, "0250") << c.trecho;
        EXPECT_NE(r.Erro.find("No space left on device"), std::string::npos) << r.Erro;
        EXPECT_FALSE(sessao->EmTransacao());
        // Nothing of the file: the old account is back and no new one stayed.
        EXPECT_EQ(Contar("SFGTBG10_CONTA_EMPREGADO_FGTS"), 1) << c.trecho;
        EXPECT_EQ(Contar("SFGTBG10_CONTA_EMPREGADO_FGTS", "NU_EMPREGADO_QUELD = 99"), 1) << c.trecho;
        EXPECT_EQ(Validade(), "") << c.trecho; // the request is not marked answered
    }
}

TEST_F(CargaSaldo, ConclusaoDaCargaIgualParaAJanelaEOTerminal)
{
    struct Caso {
        const char* nome;
        bool todosFechados;        // every link closed: the load itself stores nothing
        DesfechoPendentes decisao; // what the face answers
        bool sucesso;
        const char* codigo;
        const char* validade;      // the request row afterwards
    } casos[] = {
        {"uma parte fechada, gravada", false, DesfechoPendentes::Gravado, true, "", "S"},
        {"uma parte fechada, gravada com pendência", false, DesfechoPendentes::GravadoComPendencia, false, "0253",
         "S"},
        {"tudo fechado, gravado", true, DesfechoPendentes::Gravado, true, "", "S"},
        {"tudo fechado, cancelado", true, DesfechoPendentes::Cancelado, true, "", "S"},
        {"tudo fechado, confirmação falhou", true, DesfechoPendentes::Falhou, true, "", "N"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sessao->ExecutarSQL("UPDATE SFGTBG13_ARQUIVO SET IC_ARQUIVO_VALIDO = NULL");
        sessao->ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = " +
                            std::string(c.todosFechados ? "2" : "0") + "");
        sessao->ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 WHERE NU_PIS = 10000000083");
        TArqCargaSaldo carga(*sessao);
        carga.Caminho = Escrever(Montar(ContasValidas()));
        TProgressoNulo p;
        const TResultadoProcesso r = ProcessarCargaSaldo(carga, p);
        int perguntas = 0;
        // The callback stands for the question put to the user. It must be asked once, with the
        // pending links, and its answer decides the conclusion.
        const TConclusaoCargaSaldo fim = ConcluirCargaSaldo(*sessao, carga, r, [&](const auto& vinculos) {
            ++perguntas;
            EXPECT_EQ(vinculos.size(), c.todosFechados ? 4u : 1u);
            return c.decisao;
        });
        EXPECT_EQ(perguntas, 1);
        EXPECT_TRUE(fim.HouvePendentes);
        EXPECT_EQ(fim.Sucesso, c.sucesso);
        // Codigo is compared only when the conclusion failed.
        EXPECT_EQ(fim.Sucesso ? std::string() : fim.Codigo, c.codigo);
        EXPECT_EQ(Validade(), c.validade);
    }
    // A cancelled run asks nothing and shows nothing.
    TResultadoProcesso cancelado;
    cancelado.Cancelado = true;
    // Pendente is set, yet a cancelled result still skips the question.
    TArqCargaSaldo carga(*sessao);
    carga.Pendente = true;
    bool perguntou = false;
    const TConclusaoCargaSaldo fim = ConcluirCargaSaldo(*sessao, carga, cancelado, [&](const auto&) {
        perguntou = true;
        return DesfechoPendentes::Gravado;
    });
    EXPECT_TRUE(fim.Cancelado);
    EXPECT_FALSE(perguntou);
}
