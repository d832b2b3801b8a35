/*
 * Builds fixed-width return files of 500 positions in memory and loads them through
 * TArqChaveIdentificacao or the CarregarOcorrencias job. It then checks what reaches the three
 * homologation tables and the inconsistency table. Fixture assembles one header (00) line plus
 * employer (10) and worker (40) lines from the Cabecalho, Empresa and Trabalhador builders, and
 * each test mutates single fields with Trocar. The Ocorrencias fixture keeps the last loader in
 * carga_ so its result fields can be read after Carregar. Achados reads findings back, while
 * Conteudo snapshots the tables so refused, failed, cancelled or killed loads can be shown to
 * leave them unchanged.
 */
#include "files/ocorrencias/ChaveIdentificacao.h"

#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "kit/ArquivosTeste.h"
#include "kit/BancoTeste.h"
#include "kit/ProgressoTeste.h"
#include "model/Homologacao.h"
#include "core/IbxUtils.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace drav;

namespace {

const std::string kResp = "11222333000181";
const std::string kEmpA = "11444777000161";
const std::string kEmpB = "33000167000101";
const std::string kIdent = "RET20261201000000001";

// Left-pads with zeros to the given width, e.g. Num(3, 5) gives "00003" and Num(1234, 14) gives
// ten zeros then 1234; every call here passes a value that fits its width.
std::string Num(int64_t v, int largura)
{
    std::string s = std::to_string(v);
    return std::string(static_cast<std::size_t>(largura) - s.size(), '0') + s;
}
// Pads on the right with blanks so each field keeps its fixed width, e.g. a 20-character
// identification fills positions 48-67 of the header exactly.
std::string Txt(const std::string& s, int largura) { return s + std::string(largura - s.size(), ' '); }

// Header of exactly 500 positions: type 00 at 1-2, inscription type 3, responsible inscription
// 4-17, name 18-47, identification 48-67, application code 68, state 150, message code 151-154,
// message 155-404 and sequence 496-500; the mutation table below uses these positions.
std::string Cabecalho(int seq, const std::string& ident = kIdent, const std::string& nome = "ESCRITORIO MODELO")
{
    return "001" + kResp + Txt(nome, 30) + Txt(ident, 20) + "1" + std::string(81, ' ') + "1" + "0000" +
           Txt("ARQUIVO PROCESSADO", 250) + Txt("", 91) + Num(seq, 5);
}

// Employer line, also 500 positions: inscription type at 18, inscription 19-32, name 33-72,
// establishment 73-86 (always 1234 here), guide 87-103, message code 151-154, message 155-172
// before the padding, and sequence 496-500.
std::string Empresa(int seq, const std::string& inscricao, const std::string& nome, int64_t guia)
{
    return "10" + std::string(15, ' ') + "1" + inscricao + Txt(nome, 40) + Num(1234, 14) + Num(guia, 17) +
           std::string(47, ' ') + "0000" + Txt("EMPRESA PROCESSADA", 250) + Txt("", 91) + Num(seq, 5);
}

// Worker line of 500 positions: PIS 33-43, admission 44-51, category 52-53, name 54-93, employee
// number 94-104 (the sequence again), movement code and date 105-114, key 119-141, guide validity
// 142-149, base 151-152, return code 153-156, sequence 496-500. An empty key writes a zero
// validity date, which the load stores as NullDate.
std::string Trabalhador(int seq, const std::string& inscricao, const std::string& pis, const std::string& nome,
                        const std::string& chave, const std::string& msg = "TRABALHADOR ACATADO",
                        const std::string& codigo = "0000")
{
    return "40" + std::string(15, ' ') + "1" + inscricao + pis + "20150302" + "01" + Txt(nome, 40) +
           Num(seq, 11) + "I1" + "20261130" + "01" + " " + "N" + Txt(chave, 23) +
           (chave.empty() ? std::string("00000000") : std::string("20261215")) + " " + "SP" + codigo +
           Txt(msg, 250) + Txt("", 89) + Num(seq, 5);
}

// One responsible, two employers, three workers: the third refused.
std::vector<std::string> Fixture(const std::string& ident = kIdent)
{
    return {Cabecalho(1, ident),
            Empresa(2, kEmpA, "EMPRESA A LTDA", 11111111111111111),
            Trabalhador(3, kEmpA, "10000000016", "ANA SOUZA", "CHAVE00000000000000001A"),
            Trabalhador(4, kEmpA, "10000000024", "BRUNO LIMA", "CHAVE00000000000000002B"),
            Empresa(5, kEmpB, "EMPRESA B SA", 22222222222222222),
            Trabalhador(6, kEmpB, "10000000032", "CARLA DIAS", "", "PIS SEM CONTA VINCULADA", "0310")};
}

// Overwrites texto.size() characters from the 1-based position, so Trocar(l, 496, "00003")
// replaces exactly the five-digit sequence and the line keeps its length.
std::string Trocar(std::string linha, int inicio, const std::string& texto)
{
    return linha.replace(static_cast<std::size_t>(inicio - 1), texto.size(), texto);
}

// One inconsistency row: message code, file line, record type and field content; the defaulted
// equality lets whole vectors be compared, and operator<< lets gtest print them on a mismatch.
struct Achado {
    int codigo;
    int linha;
    std::string registro, conteudo;
    bool operator==(const Achado&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Achado& a)
{
    return o << "{" << a.codigo << ", linha " << a.linha << ", '" << a.registro << "', '" << a.conteudo << "'}";
}

class Ocorrencias : public teste::BancoTeste {
protected:
    // Joins the lines with CRLF endings and writes them under the fixture folder, returning the
    // path; a later call with the same name overwrites the earlier file.
    std::string Escrever(const std::vector<std::string>& linhas, const std::string& nome = "OCORRENCIA.GR")
    {
        std::string conteudo;
        for (const std::string& l : linhas)
            conteudo += l + "\r\n";
        const auto caminho = (pasta / nome).string();
        teste::GravarArquivo(caminho, conteudo);
        return caminho;
    }

    bool Carregar(const std::vector<std::string>& linhas, IProgresso* p = nullptr,
                  TArqChaveIdentificacao** saida = nullptr)
    {
        // A fresh loader per call, so Substituiu, CodigoMensagem and the counters reflect only
        // this load; the previous loader is destroyed here.
        carga_ = std::make_unique<TArqChaveIdentificacao>(*sessao, p);
        carga_->Caminho = Escrever(linhas);
        // Fixed return date, which the first test reads back from the responsible row.
        carga_->DataRetorno = CodificarData(2026, 12, 10);
        if (saida)
            *saida = carga_.get();
        return carga_->Processar();
    }

    int64_t Contar(const std::string& tabela, const std::string& onde = {})
    {
        // Counts rows, optionally narrowed by a literal WHERE clause such as a date or NULL check.
        return sessao->AbrirConsulta("SELECT COUNT(*) AS N FROM " + tabela + (onde.empty() ? "" : " WHERE " + onde))
            ->FieldByName("N")
            .AsInt64();
    }

    // Every row of the three tables as text, to compare a database before and after.
    std::string Conteudo()
    {
        std::string s;
        // Ordering by the file identification and line numbers makes the text independent of
        // physical row order, so two snapshots of the same data compare equal.
        for (const char* sql :
             {"SELECT * FROM SFGTBG19_RESPONSAVEL_HMLGO ORDER BY NU_IDENTIFICADOR_ARQUIVO",
              "SELECT * FROM SFGTBG20_EMPRESA_HMLGO ORDER BY NU_IDENTIFICADOR_ARQUIVO, NU_LINHA_ARQUIVO_EMPRESA",
              "SELECT * FROM SFGTBG21_EMPREGADO_HMLGO ORDER BY NU_IDENTIFICADOR_ARQUIVO, NU_LINHA_ARQUIVO_EMPREGADO"}) {
            auto q = sessao->AbrirConsulta(sql);
            // IsEmpty is tested first so a table with no rows adds nothing to the text.
            for (q->First(); !q->IsEmpty() && !q->Eof(); q->Next()) {
                for (int c = 0; c < q->FieldCount(); ++c)
                    s += q->Field(c).AsString() + "|";
                s += "\n";
            }
        }
        return s;
    }

    std::vector<Achado> Achados()
    {
        std::vector<Achado> r;
        // Only findings with NU_ARQUIVO = 4 are read, in insertion order; CO_REGISTRO is trimmed
        // and the content right-trimmed so padded columns compare with plain literals such as "00"
        // or "".
        auto q = sessao->AbrirConsulta("SELECT NU_MENSAGEM, NU_LINHA_ERRO, CO_REGISTRO, DE_CONTEUDO_CAMPO FROM "
                                       "SFGTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 4 ORDER BY NU_INCONSISTENCIA");
        for (q->First(); !q->IsEmpty() && !q->Eof(); q->Next())
            r.push_back({static_cast<int>(q->FieldByName("NU_MENSAGEM").AsInt64()),
                         static_cast<int>(q->FieldByName("NU_LINHA_ERRO").AsInt64()),
                         Aparar(q->FieldByName("CO_REGISTRO").AsString()),
                         AparaDireita(q->FieldByName("DE_CONTEUDO_CAMPO").AsString())});
        return r;
    }

    // Kept alive after Carregar so tests can read the loader's result fields; reset before the
    // fork together with the session.
    std::unique_ptr<TArqChaveIdentificacao> carga_;
};

TEST_F(Ocorrencias, ArquivoValidoGravaOsTresNiveis)
{
    // A clean fixture stores one responsible, two employers and three workers and leaves no
    // finding.
    ASSERT_TRUE(Carregar(Fixture())) << carga_->CodigoMensagem;
    EXPECT_TRUE(Achados().empty());
    EXPECT_EQ(carga_->IdentificadorGravado, kIdent);
    EXPECT_EQ(carga_->EmpresasGravadas, 2);
    EXPECT_EQ(carga_->TrabalhadoresGravados, 3);

    TResponsavelHmlgo r(*sessao);
    r.ConsultarTodos();
    ASSERT_EQ(r.TotalRegistros(), 1);
    EXPECT_EQ(r.IdentificadorArquivo, kIdent);
    EXPECT_EQ(r.TipoInscricao, 1);
    EXPECT_EQ(r.Inscricao, 11222333000181);
    EXPECT_EQ(r.RazaoSocial, "ESCRITORIO MODELO");
    EXPECT_EQ(r.DataRetorno, CodificarData(2026, 12, 10));
    EXPECT_EQ(r.EstadoHomologacao, "1");
    EXPECT_EQ(r.MensagemRetorno, "ARQUIVO PROCESSADO");

    // Each worker carries the guide, establishment and line of the employer record before it.
    TEmpresaHmlgo& e = r.Empresas();
    ASSERT_EQ(e.TotalRegistros(), 2);
    ASSERT_TRUE(e.LocalizarLinha(kIdent, 5));
    EXPECT_EQ(e.IdentificadorGuia, 22222222222222222);
    EXPECT_EQ(e.RazaoSocial, "EMPRESA B SA");
    TEmpregadoHmlgo& w = e.Empregados();
    ASSERT_EQ(w.TotalRegistros(), 1);
    EXPECT_EQ(w.LinhaEmpregado, 6);
    EXPECT_EQ(w.LinhaEmpresa, 5);
    EXPECT_EQ(w.IdentificadorGuia, 22222222222222222);
    EXPECT_EQ(w.Estabelecimento, 1234);
    EXPECT_EQ(w.Nome, "CARLA DIAS");
    EXPECT_FALSE(w.Acatado());
    EXPECT_EQ(w.CodigoRetorno, "0310");
    EXPECT_EQ(w.MensagemRetorno, "PIS SEM CONTA VINCULADA");
    // The refused worker had an empty key, so its zero validity date comes back as NullDate.
    EXPECT_EQ(w.DataValidadeGuia, NullDate);

    ASSERT_TRUE(e.LocalizarLinha(kIdent, 2));
    TEmpregadoHmlgo& a = e.Empregados();
    ASSERT_EQ(a.TotalRegistros(), 2);
    EXPECT_EQ(a.Pis, 10000000016);
    EXPECT_TRUE(a.Acatado());
    EXPECT_EQ(a.ChaveIdentificacao, "CHAVE00000000000000001A");
    EXPECT_EQ(a.DataAdmissao, CodificarData(2015, 3, 2));
    EXPECT_EQ(a.DataMovimentacao, CodificarData(2026, 11, 30));
    EXPECT_EQ(a.DataValidadeGuia, CodificarData(2026, 12, 15));
    EXPECT_EQ(a.CodigoMovimentacao, "I1");
    EXPECT_EQ(a.CodigoSaque, "01");
    EXPECT_EQ(a.BaseDados, "SP");
    // NumeroEmpregado is read from positions 94-104, which the builder fills with the line's
    // sequence, 3.
    EXPECT_EQ(a.NumeroEmpregado, 3);
}

// One mutation of the fixture per row: the finding it must leave, and nothing stored.
TEST_F(Ocorrencias, CadaCampoRecusadoDeixaSeuCodigoESuaLinha)
{
    // Each case names a 1-based fixture line, a 1-based start position and the replacement text,
    // plus the single finding expected.
    struct Caso {
        const char* nome;
        int linha; // 1-based line of the fixture to change
        int inicio;
        std::string texto;
        Achado esperado;
    };
    // The content holds the raw field, sometimes prefixed with the field's label, and is empty for
    // blank names because Achados right-trims it.
    const std::vector<Caso> casos = {
        {"tipo de inscrição do responsável", 1, 3, "3", {129, 1, "00", "3"}},
        {"inscrição do responsável não numérica", 1, 4, "1122233300018X", {11, 1, "00", "Inscrição: 1122233300018X"}},
        {"dígito do CNPJ do responsável", 1, 4, "11222333000182", {21, 1, "00", "11222333000182"}},
        {"nome do responsável em branco", 1, 18, std::string(30, ' '), {177, 1, "00", ""}},
        {"código do aplicativo", 1, 68, "X", {11, 1, "00", "Código do Aplicativo: X"}},
        {"código da mensagem do responsável", 1, 151, "00A0", {11, 1, "00", "Código da Mensagem: 00A0"}},
        {"tipo de inscrição da empresa", 2, 18, "X", {11, 2, "10", "Tipo de Inscrição: X"}},
        {"dígito do CNPJ da empresa", 2, 19, "11444777000162", {21, 2, "10", "11444777000162"}},
        {"nome da empresa em branco", 2, 33, std::string(40, ' '), {177, 2, "10", ""}},
        {"código do estabelecimento", 2, 73, "00000000001A34", {11, 2, "10", "Código do Estabelecimento: 00000000001A34"}},
        {"identificador da guia", 5, 87, "2222222222222222X", {11, 5, "10", "Identificador DRAV: 2222222222222222X"}},
        {"PIS não numérico", 3, 33, "1000000001X", {11, 3, "40", "PIS/PASEP: 1000000001X"}},
        {"dígito do PIS", 3, 33, "10000000017", {109, 3, "40", "10000000017"}},
        {"admissão antes de 1900", 3, 44, "18991231", {43, 3, "40", "18991231"}},
        {"admissão que não é data", 3, 44, "20150230", {212, 3, "40", "20150230"}},
        {"admissão com letras", 4, 44, "2015AB02", {212, 4, "40", "2015AB02"}},
        {"categoria", 4, 52, "A1", {11, 4, "40", "Categoria: A1"}},
        {"nome do trabalhador em branco", 4, 54, std::string(40, ' '), {93, 4, "40", ""}},
        {"movimentação que não é data", 3, 107, "20261331", {212, 3, "40", "Data de Movimentação: 20261331"}},
        {"movimentação antes de 1900", 3, 107, "18500101", {43, 3, "40", "Data de Movimentação: 18500101"}},
        {"validade que não é data", 4, 142, "20269999", {212, 4, "40", "Data de Validade da Guia: 20269999"}},
        {"código da mensagem do trabalhador", 6, 153, "03 0", {11, 6, "40", "Código da Mensagem: 03 0"}},
        {"número sequencial", 6, 496, "0000A", {11, 6, "40", "Número Sequêncial: 0000A"}},
        // Zero is no line: the employer's workers would be stored tied to no employer.
        {"sequencial zero da empresa", 2, 496, "00000", {11, 2, "10", "Número Sequêncial: 00000"}},
        {"sequencial zero do trabalhador", 3, 496, "00000", {11, 3, "40", "Número Sequêncial: 00000"}},
        {"tipo de registro desconhecido", 4, 1, "50", {113, 4, "", "50"}},
        {"primeira linha não é 00", 1, 1, "01", {113, 1, "", "01"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<std::string> linhas = Fixture();
        // linhas is a fresh copy on each pass, so each case changes exactly one field of an
        // otherwise valid file.
        std::string& l = linhas[static_cast<std::size_t>(c.linha - 1)];
        l = Trocar(l, c.inicio, c.texto);
        EXPECT_FALSE(Carregar(linhas));
        EXPECT_EQ(Achados(), std::vector<Achado>{c.esperado});
        // The loader's message code is the finding's code padded to four digits, e.g. 21 becomes
        // "0021".
        EXPECT_EQ(carga_->CodigoMensagem, CompletarZeros(std::to_string(c.esperado.codigo), 4));
        // Nothing is stored even though the other lines are valid: one refused field blocks the
        // whole file.
        EXPECT_EQ(Contar("SFGTBG19_RESPONSAVEL_HMLGO"), 0);
        EXPECT_EQ(Contar("SFGTBG21_EMPREGADO_HMLGO"), 0);
    }
}

TEST_F(Ocorrencias, DatasNoLimiteEZeradasPassam)
{
    std::vector<std::string> linhas = Fixture();
    // 1900-01-02 passes the check that rejects 1899-12-31; a movement date of zeros and a blank
    // validity date on the next line are stored as NULL instead of being refused.
    linhas[2] = Trocar(linhas[2], 44, "19000102");
    linhas[3] = Trocar(Trocar(linhas[3], 107, "00000000"), 142, "        ");
    ASSERT_TRUE(Carregar(linhas)) << carga_->CodigoMensagem;
    EXPECT_EQ(Contar("SFGTBG21_EMPREGADO_HMLGO", "DT_ADMISSAO = '1900-01-02'"), 1);
    EXPECT_EQ(Contar("SFGTBG21_EMPREGADO_HMLGO", "NU_LINHA_ARQUIVO_EMPREGADO = 4 AND DT_MOVIMENTACAO IS NULL AND "
                                                 "DT_VALIDADE_GUIA IS NULL"),
              1);
}

TEST_F(Ocorrencias, EstruturaExigeUmCabecalhoEEmpresaAntesDosTrabalhadores)
{
    const std::vector<std::string> f = Fixture();
    struct Caso {
        const char* nome;
        std::vector<std::string> linhas;
        Achado esperado;
    };
    const std::vector<Caso> casos = {
        {"arquivo vazio", {}, {385, 0, "", ""}},
        {"só linhas em branco", {"", "   "}, {385, 0, "", ""}},
        {"sem cabeçalho", {f[1], f[2]}, {135, 1, "10", "10"}},
        {"segundo cabeçalho", {f[0], f[1], f[2], Cabecalho(4)}, {135, 4, "00", "00"}},
        {"trabalhador antes de empresa", {f[0], f[2], f[1]}, {135, 2, "40", "40"}},
        {"registro de 499 posições", {f[0], f[1], f[2].substr(0, 499)}, {410, 3, "40", "499"}},
        {"registro que termina em brancos", {f[0], Trocar(f[1], 496, "     ")}, {410, 2, "10", "172"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(Carregar(c.linhas));
        EXPECT_EQ(Achados(), std::vector<Achado>{c.esperado});
        EXPECT_EQ(Contar("SFGTBG19_RESPONSAVEL_HMLGO"), 0);
    }
}

TEST_F(Ocorrencias, BrancosDepoisDoRegistroNaoContam)
{
    std::vector<std::string> linhas = Fixture();
    // Blanks beyond position 500 and a final empty line are tolerated, and both employers are
    // still stored.
    linhas[1] += "   ";
    linhas.push_back("");
    ASSERT_TRUE(Carregar(linhas)) << carga_->CodigoMensagem;
    EXPECT_EQ(Contar("SFGTBG20_EMPRESA_HMLGO"), 2);
}

TEST_F(Ocorrencias, RecargaSubstituiAMesmaIdentificacao)
{
    ASSERT_TRUE(Carregar(Fixture()));
    EXPECT_FALSE(carga_->Substituiu);
    // The same identification loaded again replaces the earlier rows instead of adding to them, so
    // the counts stay at 1, 2 and 3.
    ASSERT_TRUE(Carregar(Fixture()));
    EXPECT_TRUE(carga_->Substituiu);
    EXPECT_EQ(Contar("SFGTBG19_RESPONSAVEL_HMLGO"), 1);
    EXPECT_EQ(Contar("SFGTBG20_EMPRESA_HMLGO"), 2);
    EXPECT_EQ(Contar("SFGTBG21_EMPREGADO_HMLGO"), 3);

    // Another file is another identification; a file without one can only be added.
    ASSERT_TRUE(Carregar(Fixture("RET20261201000000002")));
    // An empty identification matches nothing for replacement: two named identifications plus two
    // empty ones give 4 responsibles and 4 × 3 = 12 workers.
    ASSERT_TRUE(Carregar(Fixture("")));
    ASSERT_TRUE(Carregar(Fixture("")));
    EXPECT_FALSE(carga_->Substituiu);
    EXPECT_EQ(Contar("SFGTBG19_RESPONSAVEL_HMLGO"), 4);
    EXPECT_EQ(Contar("SFGTBG21_EMPREGADO_HMLGO"), 12);
}

TEST_F(Ocorrencias, RecargaRecusadaMantemACopiaAnterior)
{
    ASSERT_TRUE(Carregar(Fixture()));
    const std::string antes = Conteudo();
    std::vector<std::string> ruim = Fixture();
    ruim[3] = Trocar(ruim[3], 44, "20150230");
    EXPECT_FALSE(Carregar(ruim));
    EXPECT_EQ(Conteudo(), antes);
}

TEST_F(Ocorrencias, FalhaAoGravarDeixaInconsistenciaENadaGravado)
{
    ASSERT_TRUE(Carregar(Fixture()));
    const std::string antes = Conteudo();
    // Two workers under the same line number: the database refuses the second.
    std::vector<std::string> linhas = Fixture();
    linhas[3] = Trocar(linhas[3], 496, "00003");
    EXPECT_FALSE(Carregar(linhas));
    EXPECT_EQ(carga_->CodigoMensagem, "0144");
    EXPECT_EQ(Achados(), (std::vector<Achado>{{144, 4, "40", "00003"}}));
    // The failed write must leave no open transaction and the tables as they were before it.
    EXPECT_FALSE(sessao->EmTransacao());
    EXPECT_EQ(Conteudo(), antes);
}

TEST_F(Ocorrencias, CancelarNaoMudaAsTabelas)
{
    ASSERT_TRUE(Carregar(Fixture()));
    const std::string antes = Conteudo();
    // For each count given to CancelarNaGravacao the load must report FoiCancelado, close the
    // transaction and leave the tables unchanged.
    for (int linhas : {1, 3, 5}) {
        SCOPED_TRACE(linhas);
        teste::CancelarNaGravacao p(linhas);
        EXPECT_FALSE(Carregar(Fixture(), &p));
        EXPECT_TRUE(carga_->FoiCancelado());
        EXPECT_FALSE(sessao->EmTransacao());
        EXPECT_EQ(Conteudo(), antes);
    }
}

TEST_F(Ocorrencias, OJobTraduzOCodigoParaAsFaces)
{
    TProgressoNulo p;
    std::vector<std::string> ruim = Fixture();
    ruim[2] = Trocar(ruim[2], 33, "10000000017");
    // A PIS check-digit failure, finding 109 in the mutation table, reaches the job's result as
    // 0209, and the progress still moved.
    TDesfechoOcorrencias d = CarregarOcorrencias(*sessao, Escrever(ruim), Hoje(), p);
    EXPECT_FALSE(d.Processo.Sucesso);
    EXPECT_EQ(d.Processo.MensagemResultado, "0209");
    EXPECT_GT(p.Posicao, 0);

    d = CarregarOcorrencias(*sessao, Escrever(Fixture()), Hoje(), p);
    EXPECT_TRUE(d.Processo.Sucesso);
    EXPECT_EQ(d.Processo.MensagemResultado, "");
    EXPECT_EQ(d.Trabalhadores, 3);
    // A file that cannot be read is recorded with its path.
    d = CarregarOcorrencias(*sessao, (pasta / "nao-existe.GR").string(), Hoje(), p);
    EXPECT_EQ(d.Processo.MensagemResultado, "0209");
    ASSERT_EQ(Achados().size(), 1u);
    EXPECT_EQ(Achados()[0].codigo, 151);
}

// --- a load killed halfway -------------------------------------------------------------------------------

constexpr const char* kVarBanco = "DRAV_TESTE_OCORRENCIA_BANCO";
// The parent passes the database path and the file to the child run through these environment
// variables.
constexpr const char* kVarArquivo = "DRAV_TESTE_OCORRENCIA_ARQUIVO";

// Opens a new session on the given database with the test credentials; used by the child and by
// the parent once the child has died.
std::unique_ptr<TIbxUtils> Conectar(const std::string& banco)
{
    auto s = std::make_unique<TIbxUtils>();
    s->DatabaseName = banco;
    s->User = kUsuarioBanco;
    s->Password = kSenhaBanco;
    s->Conectar();
    return s;
}

// Dies without any chance to clean up once the writing has stored a few lines.
class MorrerNaGravacao : public TProgressoNulo {
public:
    // Latches once the loader reports the inserting stage, so progress made while reading and
    // validating does not count.
    void MarcarEtapa(int etapa) override { gravando_ = gravando_ || etapa == EtapaIncluindo; }
    void AvancarProgresso(bool cresce) override
    {
        TProgressoNulo::AvancarProgresso(cresce);
        // The fourth progress step while inserting raises SIGKILL, which cannot be caught, so no
        // destructor, rollback or test teardown runs in the child.
        if (gravando_ && ++linhas_ == 4)
            std::raise(SIGKILL);
    }

private:
    bool gravando_ = false;
    int linhas_ = 0;
};

// Run only as the child of the test below, which names the database and the file.
TEST(OcorrenciasProcesso, DISABLED_FilhoCarregaEMorre)
{
    // Both variables are set only by the parent test, so a run of this disabled test on its own
    // fails here before touching a database.
    const char* banco = std::getenv(kVarBanco);
    const char* arquivo = std::getenv(kVarArquivo);
    ASSERT_TRUE(banco && arquivo);
    auto sessao = Conectar(banco);
    MorrerNaGravacao p;
    CarregarOcorrencias(*sessao, arquivo, Hoje(), p);
    // Reaching this line means the kill never happened; the child then exits normally and the
    // parent's WIFSIGNALED check fails.
    FAIL() << "the load ended instead of being killed";
}

TEST_F(Ocorrencias, ProcessoMortoNoMeioDaCargaDeixaOBancoComoEstava)
{
    ASSERT_TRUE(Carregar(Fixture()));
    const std::string antes = Conteudo();
    std::vector<std::string> outra = Fixture();
    // A seventh line makes the reload differ from what is stored, so the final count of 4 workers
    // shows it was applied in full.
    outra.push_back(Trabalhador(7, kEmpB, "12034567899", "DANIEL REIS", "CHAVE00000000000000007D"));
    const std::string arquivo = Escrever(outra, "RECARGA.GR");
    const std::string banco = sessao->DatabaseName;
    // carga_ goes first because it was built on *sessao.
    carga_.reset();
    sessao.reset(); // the embedded engine lets one process hold the database at a time

    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        setenv(kVarBanco, banco.c_str(), 1);
        setenv(kVarArquivo, arquivo.c_str(), 1);
        // The child re-executes this same binary and runs only the disabled child test.
        execl("/proc/self/exe", "filho", "--gtest_also_run_disabled_tests",
              "--gtest_filter=OcorrenciasProcesso.DISABLED_FilhoCarregaEMorre", static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit leaves without running the forked copy's exit
        // handlers or gtest state.
        _exit(127);
    }
    int estado = 0;
    ASSERT_EQ(waitpid(filho, &estado, 0), filho);
    // A normal exit prints its status; the test needs death by signal.
    ASSERT_TRUE(WIFSIGNALED(estado)) << "exit " << WEXITSTATUS(estado);
    EXPECT_EQ(WTERMSIG(estado), SIGKILL);

    // A new connection sees what the killed load left behind, which must match the snapshot taken
    // before the fork.
    sessao = Conectar(banco);
    EXPECT_EQ(Conteudo(), antes);
    // And the database still takes the file whole.
    ASSERT_TRUE(Carregar(outra));
    // Replacing the same identification now yields the four workers of outra.
    EXPECT_EQ(Contar("SFGTBG21_EMPREGADO_HMLGO"), 4);
}

} // namespace
