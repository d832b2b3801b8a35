// The rescission file written from a small registration: the envelope, its lines, the rows
// registered with it, the guides' bar codes, and what is left after each kind of failure.
#include "files/rescisorio/Rescisorio.h"

#include "core/DBUtils.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "files/Execucao.h"
#include "files/Layout.h"
#include "files/envelope/Selo.h"
#include "files/rescisorio/LeitorGuias.h"
#include "kit/BancoTeste.h"
#include "kit/CadastroPadrao.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace drav {
namespace {

namespace fs = std::filesystem;
using namespace teste;

// The check digit computed here on its own, so that a fault in the program's routine shows.
int Modulo11(const std::string& d)
{
    // The weights 2 to 9 cycle from the rightmost digit. A remainder of 0 or 1 gives digit 0,
    // otherwise the digit is 11 minus the remainder. Example: "123" gives 3·2 + 2·3 + 1·4 = 16, 16
    // % 11 = 5, so the digit is 6.
    int soma = 0, peso = 2;
    for (auto c = d.rbegin(); c != d.rend(); ++c) {
        soma += (*c - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return r <= 1 ? 0 : 11 - r;
}

// The 44-digit code is sound and its digitable line (48) is its blocks each followed by its digit.
void ConferirCodigo(const std::string& codigo44, const std::string& linha48, const std::string& blocos4)
{
    // The general check digit at index 3 is computed over the other 43 digits: the 3-digit prefix
    // plus everything from index 4 onward.
    ASSERT_EQ(codigo44.size(), 44u);
    EXPECT_EQ(codigo44.substr(0, 3), "858");
    EXPECT_EQ(codigo44[3] - '0', Modulo11(codigo44.substr(0, 3) + codigo44.substr(4)));
    ASSERT_EQ(linha48.size(), 48u);
    std::string digitos;
    // Each 11-digit block appears in the 48-character line at offset b·12 and is followed by its
    // own mod-11 digit at b·12 + 11. The four digits joined together must equal the 4 characters
    // taken from the 10 line.
    for (int b = 0; b < 4; ++b) {
        const std::string bloco = codigo44.substr(static_cast<std::size_t>(b) * 11, 11);
        EXPECT_EQ(linha48.substr(static_cast<std::size_t>(b) * 12, 11), bloco);
        const char d = static_cast<char>('0' + Modulo11(bloco));
        EXPECT_EQ(linha48[static_cast<std::size_t>(b) * 12 + 11], d);
        digitos += d;
    }
    EXPECT_EQ(blocos4, digitos);
}

class RescisorioTeste : public BancoTeste {
protected:
    // Each test starts from the standard registration and an open collection, with an empty output
    // folder. destino is the envelope path the run writes to.
    void SetUp() override
    {
        BancoTeste::SetUp();
        cadastro = CriarCadastroPadrao(*sessao);
        AbrirColeta(*sessao);
        saida = pasta / "saida";
        fs::create_directories(saida);
        destino = saida / "GuiaDRAV.KVD";
    }
    void TearDown() override
    {
        // Restores the default seal library loader, because some tests replace it.
        DefinirCarregadorBibliotecaSelo({});
        BancoTeste::TearDown();
    }

    // Builds a new TArqRescisorio on each call and copies its outcome into the fixture fields, so
    // the message code, error, identifier and codes can be checked after the object is gone. The
    // test clock is passed on only when its Agora has been set.
    bool Gerar(IProgresso* progresso = nullptr)
    {
        TArqRescisorio a(*sessao);
        a.Destino = destino;
        a.Progresso = progresso;
        if (relogio.Agora)
            a.Relogio = relogio;
        const bool ok = a.Gerar();
        codigo = a.CodigoMensagem;
        erro = a.Erro;
        identificador = a.Identificador;
        codigos = a.Codigos;
        return ok;
    }

    // The file inside the envelope, as bytes.
    std::string Extrair(const fs::path& envelope, const std::string& arquivo = TArqRescisorio::NomeArquivoInterno)
    {
        // Works on a copy named e.KVD in its own folder so the envelope under test stays
        // untouched. The chosen inner file is extracted there and read back as raw bytes.
        const fs::path pastaExtracao = pasta / "extraido";
        fs::create_directories(pastaExtracao);
        fs::copy_file(envelope, pastaExtracao / "e.KVD", fs::copy_options::overwrite_existing);
        EXPECT_TRUE(ExtrairDoEnvelope(pastaExtracao.string(), "e.KVD", "", arquivo)) << UltimoErroSelo();
        std::string bytes;
        EXPECT_TRUE(LerBytesArquivo(pastaExtracao / arquivo, bytes));
        return bytes;
    }

    std::map<std::string, std::string> CamposSelo(const fs::path& envelope)
    {
        // Opens the envelope with start mode 1 and loads its seal. The seal's fields are returned
        // as a map keyed by field name.
        TEnvelopadorNXR e;
        e.ModoInicio = 1;
        e.Envelope = envelope.string();
        e.PastaTrabalho = envelope.parent_path().string();
        EXPECT_TRUE(e.Iniciar() && e.CriarHandle() && e.Validar());
        e.Selo().Envelope = e.Envelope;
        EXPECT_TRUE(e.Selo().Carregar());
        std::map<std::string, std::string> campos;
        for (const auto& [k, v] : e.Selo().Campos())
            campos[k] = v;
        return campos;
    }

    std::vector<std::string> Linhas(const std::string& bytes)
    {
        std::vector<std::string> linhas;
        std::size_t inicio = 0;
        // Splits on CR LF. A trailing piece with no CR LF fails the expectation and is dropped.
        while (inicio < bytes.size()) {
            const std::size_t fim = bytes.find("\r\n", inicio);
            EXPECT_NE(fim, std::string::npos) << "every line ends with CR LF";
            if (fim == std::string::npos)
                break;
            linhas.push_back(bytes.substr(inicio, fim - inicio));
            inicio = fim + 2;
        }
        return linhas;
    }

    std::string Tipos(const std::vector<std::string>& linhas)
    {
        std::string t;
        // Joins the two-character record type of each line with single spaces, for example "00 10
        // 40 42 80 90".
        for (const auto& l : linhas)
            t += (t.empty() ? "" : " ") + l.substr(0, 2);
        return t;
    }

    // Nothing of a run left behind: rows, states, opening, files.
    void ConferirNadaFeito()
    {
        // None of the six run tables may hold a row, the marked link must still be in state 1, the
        // opening row must remain, and the output folder must be empty.
        for (const char* t : {"SFGTBG13_ARQUIVO", "SFGTBG14_OCORRENCIA_GUIA", "SFGTBG15_ENVIO_EMPRESA",
                              "SFGTBG16_ENVIO_EMPREGADO", "SFGTBG08_GUIA_TOTALIZADORA", "SFGTBG09_GUIA_INDIVIDUAL"})
            EXPECT_EQ(ContarLinhas(*sessao, t), 0) << t;
        EXPECT_EQ(EstadoGravado(*sessao, cadastro.a[1]), 1);
        EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG01_ABERTURA_RECOLHIMENTO"), 1);
        EXPECT_TRUE(fs::is_empty(saida)) << "no envelope and no plain file";
    }

    void Complementos(const VinculoTeste& v, int tipo, int quantidade)
    {
        // Inserts quantidade rows of one kind for the link, one per month starting at January
        // 2016. Row i gets year 2016 + i/12, month i%12 + 1, remuneration 1000 and deposit 80 + i
        // + 0.25. Example: i = 20 gives September 2017 with a deposit of 100.25.
        for (int i = 0; i < quantidade; ++i)
            sessao->ExecutarSQL("INSERT INTO SFGTBG07_COMPLEMENTO_SALDO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                                "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, "
                                "VR_REMUNERACAO, VR_DEPOSITO) VALUES (" +
                                std::to_string(v.tipo) + ", " + std::to_string(v.inscricao) + ", " +
                                std::to_string(v.pis) + ", " + std::to_string(v.categoria) + ", '" +
                                DataIso(v.admissao) + "', " + std::to_string(tipo) + ", " +
                                std::to_string(2016 + i / 12) + ", " + std::to_string(i % 12 + 1) + ", 1000, " +
                                std::to_string(80 + i) + ".25)");
    }

    // A marked link of employer C.
    VinculoTeste MarcarNaEmpresaC()
    {
        // The new link is in state 1, so the run picks it up alongside the standard registration's
        // marked link.
        VinculoTeste v;
        v.inscricao = kEmpresaC;
        v.pis = 14000000000;
        v.estado = 1;
        v.nome = "GABRIELA NUNES";
        CriarVinculo(*sessao, v);
        return v;
    }

    // The guide reader finds nothing in the lines the run stored.
    void ConferirComLeitor()
    {
        std::vector<std::string> linhas;
        // Reads the run's stored lines in file order and converts them from UTF-8 back to CP1252
        // bytes. It then validates them with file number 4 and reports every finding as its own
        // failure.
        auto r = sessao->AbrirConsulta("SELECT DE_LINHA_ARQUIVO FROM SFGTBG14_OCORRENCIA_GUIA WHERE "
                                       "NU_IDENTIFICADOR_ARQUIVO = " + Aspas(identificador) + " ORDER BY NU_LINHA");
        for (r->First(); !r->Eof(); r->Next()) {
            std::string bytes;
            ASSERT_TRUE(Utf8ParaCp1252(r->Field(0).AsString(), bytes));
            linhas.push_back(bytes);
        }
        std::vector<TAchadoGuia> achados;
        EXPECT_TRUE(ValidarArquivoGuia(*sessao, linhas, 4, false, &achados));
        for (const auto& a : achados)
            ADD_FAILURE() << "line " << a.Linha << " record " << a.TipoRegistro << " code " << a.Codigo << " ["
                          << a.Conteudo << "]";
    }

    // These fields hold the outcome of the last Gerar call and are overwritten on each call.
    CadastroPadrao cadastro;
    // Agora stays empty unless a test sets it; only then does Gerar hand this clock to the
    // generator.
    TRelogioCodigoBarras relogio;
    fs::path saida, destino;
    std::string codigo, erro, identificador;
    std::vector<std::string> codigos;
};

TEST_F(RescisorioTeste, UmEmpregadorUmVinculo)
{
    ASSERT_TRUE(Gerar()) << codigo << " " << erro;
    ASSERT_TRUE(fs::exists(destino));
    // The output folder holds only the envelope; the plain file is not left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(saida), fs::directory_iterator()), 1) << "only the envelope";

    const std::string bytes = Extrair(destino);
    const auto linhas = Linhas(bytes);
    EXPECT_EQ(Tipos(linhas), "00 10 40 42 80 90");
    // Every line is 500 bytes and ends at offset 494 with its 1-based sequence number in 6 digits.
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas[i].size(), 500u);
        EXPECT_EQ(linhas[i].substr(494), PreencherNumero(static_cast<int64_t>(i + 1), 6));
    }
    // The header carries the run's 30-character identifier at offset 340.
    EXPECT_EQ(linhas[0].substr(340, 30), identificador);

    // The employer's guide: code in the 10 line, the same digitable line in the guide and sending rows.
    ASSERT_EQ(codigos.size(), 1u);
    // Offsets here are 0-based: 216 and 284 are columns 217 and 285 in the reader tests.
    ConferirCodigo(linhas[1].substr(216, 44), codigos[0], linhas[1].substr(284, 4));
    const std::string id = Aspas(identificador);
    EXPECT_EQ(sessao->AbrirConsulta("SELECT CO_BARRAS_ENVIO_EMPRESA FROM SFGTBG15_ENVIO_EMPRESA WHERE "
                                    "NU_IDENTIFICADOR_ARQUIVO = " + id)->Field(0).AsString(),
              codigos[0]);
    // The guides: the totalizing one with the real code and the file's total, the individual one
    // following it.
    auto g = sessao->AbrirConsulta("SELECT CO_BARRAS, VR_TOTAL_RECOLHIDO FROM SFGTBG08_GUIA_TOTALIZADORA WHERE "
                                   "NU_IDENTIFICADOR_ARQUIVO = " + id);
    ASSERT_EQ(g->RecordCount(), 1);
    EXPECT_EQ(g->Field(0).AsString(), codigos[0]);
    long long soma42 = 0;
    // The 42 line holds 20 amounts of 13 digits each, starting at offset 53. Their sum in centavos
    // must equal the guide's total.
    for (int v = 0; v < 20; ++v)
        soma42 += std::stoll(linhas[3].substr(53 + static_cast<std::size_t>(v) * 13, 13));
    EXPECT_EQ(CentavosArredondados(g->Field(1).AsFloat()), soma42);
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG09_GUIA_INDIVIDUAL", "CO_BARRAS = " + Aspas(codigos[0])), 1);
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG09_GUIA_INDIVIDUAL"), 1) << "no row left under the placeholder";

    // Registered together: protocol with the envelope's path, one line row per line, links closed,
    // opening withdrawn.
    auto p = sessao->AbrirConsulta("SELECT NM_ARQUIVO, NU_ARQUIVO FROM SFGTBG13_ARQUIVO WHERE "
                                   "NU_IDENTIFICADOR_ARQUIVO = " + id);
    ASSERT_FALSE(p->IsEmpty());
    // The protocol row records the envelope's absolute path and file number 3.
    EXPECT_EQ(p->Field(0).AsString(), fs::absolute(destino).string());
    EXPECT_EQ(p->Field(1).AsInteger(), 3);
    // The run stores one row per written line, six in all.
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG14_OCORRENCIA_GUIA", "NU_IDENTIFICADOR_ARQUIVO = " + id), 6);
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG16_ENVIO_EMPREGADO", "NU_IDENTIFICADOR_ARQUIVO = " + id), 1);
    // The marked link moves from state 1 to 2, and below, the opening row is removed.
    EXPECT_EQ(EstadoGravado(*sessao, cadastro.a[1]), 2);
    EXPECT_EQ(EstadoGravado(*sessao, cadastro.a[0]), 0) << "an unmarked link stays as it was";
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG01_ABERTURA_RECOLHIMENTO"), 0);

    const auto campos = CamposSelo(destino);
    // All business fields of the seal share this prefix. With a single employer, the seal also
    // names that employer's inscription.
    const std::string k = PrefixoChaveNegocio;
    EXPECT_EQ(campos.at(k + "tparquivo"), "3");
    EXPECT_EQ(campos.at(k + "nra"), identificador);
    EXPECT_EQ(campos.at(k + "qtdempresas"), "1");
    EXPECT_EQ(campos.at(k + "tpinscempresa"), "1");
    EXPECT_EQ(campos.at(k + "inscempresa"), std::to_string(kEmpresaA));
    EXPECT_EQ(campos.at(k + "datarecolhimento"), "14/12/2026");
    EXPECT_EQ(campos.at(std::string(ChaveNomeConteudo)), TArqRescisorio::NomeArquivoInterno);
    // The envelope also carries the guide export file, and it is not empty.
    EXPECT_FALSE(Extrair(destino, TArqRescisorio::NomeExportacaoGuias).empty());
}

TEST_F(RescisorioTeste, DoisEmpregadoresCadaUmComOsSeusTotais)
{
    const VinculoTeste c = MarcarNaEmpresaC();
    ASSERT_TRUE(Gerar()) << codigo << " " << erro;
    const auto linhas = Linhas(Extrair(destino));
    ASSERT_EQ(Tipos(linhas), "00 10 40 42 80 10 40 42 80 90");
    ASSERT_EQ(codigos.size(), 2u);
    EXPECT_NE(codigos[0], codigos[1]);
    ConferirCodigo(linhas[1].substr(216, 44), codigos[0], linhas[1].substr(284, 4));
    ConferirCodigo(linhas[5].substr(216, 44), codigos[1], linhas[5].substr(284, 4));

    // Each 80 holds its own employer's amounts; the 90 the sum of both.
    auto deposito42 = [](const std::string& l) {
        long long s = 0;
        for (int p = 0; p < 4; ++p)
            s += std::stoll(l.substr(53 + static_cast<std::size_t>(p) * 65, 13));
        return s;
    };
    const long long a = deposito42(linhas[3]), b = deposito42(linhas[7]);
    EXPECT_GT(a, 0);
    // Each 80 carries its own employer's sum at offset 53 (width 15), and the 90 carries both sums
    // at offset 70 (width 16).
    EXPECT_EQ(std::stoll(linhas[4].substr(53, 15)), a);
    EXPECT_EQ(std::stoll(linhas[8].substr(53, 15)), b);
    EXPECT_EQ(std::stoll(linhas[9].substr(70, 16)), a + b);
    // Two 6-digit counters at offset 146 both read 2 when there are two employers.
    EXPECT_EQ(linhas[9].substr(146, 12), "000002000002");
    EXPECT_EQ(EstadoGravado(*sessao, c), 2);
    const auto campos = CamposSelo(destino);
    EXPECT_EQ(campos.at(std::string(PrefixoChaveNegocio) + "qtdempresas"), "2");
    // With two employers, the seal has no single inscription field.
    EXPECT_EQ(campos.count(std::string(PrefixoChaveNegocio) + "inscempresa"), 0u);
}

TEST_F(RescisorioTeste, ComplementosDeCadaTipoPorSiEMultiploDe21SemLinhaVazia)
{
    // The marked link of A: 21 of kind 1 (one full line, no further line of zeros); C's link: kinds 2
    // and 3 but none of kind 1 (both written).
    Complementos(cadastro.a[1], 1, 21);
    const VinculoTeste c = MarcarNaEmpresaC();
    Complementos(c, 2, 3);
    Complementos(c, 3, 22);
    ASSERT_TRUE(Gerar()) << codigo << " " << erro;
    const auto linhas = Linhas(Extrair(destino));
    // A's 21 kind-1 complements fill exactly one 44 line. C's 3 kind-2 complements take one 45
    // line, its 22 kind-3 complements need two 46 lines, and it has no 44 line.
    EXPECT_EQ(Tipos(linhas), "00 10 40 42 44 80 10 40 42 45 46 46 80 90");
    // The 21st slot starts at offset 53 + 20·21. For i = 20, Complementos wrote 2017-09 with a
    // deposit of 100.25, which shows here as 201709 followed by 10025 in centavos.
    EXPECT_EQ(linhas[4].substr(53 + 20 * 21, 21), "201709000000000010025") << "the 21st complement";
    EXPECT_EQ(linhas[5].substr(170, 6), "000001") << "one 44 line counted";
    EXPECT_EQ(linhas[12].substr(176, 12), "000001000002") << "45 and 46 counted";
    EXPECT_EQ(linhas[13].substr(158, 18), "000001000001000002");
}

TEST_F(RescisorioTeste, ArquivoPassaNoLeitorDeGuias)
{
    // One link of sound data (the fixture's own PIS numbers carry no valid check digit), with
    // complements of every kind over more than one line.
    sessao->ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0 WHERE " +
                        ChaveSql(cadastro.a[1]));
    const VinculoTeste c = MarcarNaEmpresaC();
    sessao->ExecutarSQL("UPDATE SFGTBG06_INFORMACAO_RESCISAO SET VR_AVISO_PREVIO = 2500 WHERE " + ChaveSql(c));
    // 22 kind-1 complements spill into a second 44 line, so multi-line output is validated too.
    Complementos(c, 1, 22);
    Complementos(c, 2, 1);
    Complementos(c, 3, 2);
    ASSERT_TRUE(Gerar()) << codigo << " " << erro;
    ConferirComLeitor();
}

TEST_F(RescisorioTeste, CodigoRepetidoEsperaSoQuandoPrecisa)
{
    // Both employers' codes built in the same second: no wait, since they differ.
    TDateTime instante = CodificarDataHora(2026, 12, 12, 10, 0, 0);
    int esperas = 0;
    // The clock stays fixed and moves only when the generator waits one second, so the waits can
    // be counted.
    relogio.Agora = [&] { return instante; };
    relogio.AguardarUmSegundo = [&] {
        ++esperas;
        instante += 1.0 / 86400;
    };
    MarcarNaEmpresaC();
    ASSERT_TRUE(Gerar()) << codigo << " " << erro;
    // The two employers' codes already differ within the same second, so no wait is needed.
    EXPECT_EQ(esperas, 0);
    const std::string primeiro = codigos[0];

    // The same link closed again at the same moment would get a code a stored guide already has.
    sessao->ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1 WHERE " +
                        ChaveSql(cadastro.a[1]));
    // Marking the link again, reopening the collection and resetting the clock would reproduce a
    // stored code. The generator must therefore wait exactly once and produce a different code.
    AbrirColeta(*sessao);
    instante = CodificarDataHora(2026, 12, 12, 10, 0, 0);
    // The previous envelope is removed so the destination path is free for the second run.
    fs::remove(destino);
    ASSERT_TRUE(Gerar()) << codigo << " " << erro;
    EXPECT_EQ(esperas, 1);
    ASSERT_EQ(codigos.size(), 1u);
    EXPECT_NE(codigos[0], primeiro);
    // Three totalizing guides in all: two from the first run and one from the second.
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG08_GUIA_TOTALIZADORA"), 3);
}

TEST_F(RescisorioTeste, FalhasDeRegistroNaoDeixamNada)
{
    struct Caso {
        const char* nome;
        std::function<void(TDBUtils&)> preparar;
        int mensagem;
        const char* tipoRegistro;
    };
    // Each case breaks the registration in one way and names the message number and record type
    // that the stored finding must carry.
    const std::vector<Caso> casos = {
        {"telefone de 9 dígitos", [](TDBUtils& s) {
             s.ExecutarSQL("UPDATE SFGTBG02_EMPRESA SET NU_TELEFONE = 987654321 WHERE NU_INSCRICAO = " +
                           std::to_string(kEmpresaA));
         }, 377, "00"},
        {"cálculo impossível", [this](TDBUtils& s) {
             s.ExecutarSQL("DELETE FROM SFGTBG06_INFORMACAO_RESCISAO WHERE " + ChaveSql(cadastro.a[1]));
         }, 422, "40"},
        {"saldo abaixo do mínimo da categoria", [this](TDBUtils& s) {
             s.ExecutarSQL("UPDATE SFGTBG06_INFORMACAO_RESCISAO SET IC_ORIGEM_SALDO_RESCISORIO = 'E', "
                           "VR_SALDO_RESCISORIO = 100 WHERE " + ChaveSql(cadastro.a[1]));
             s.ExecutarSQL("UPDATE SFGTBT14_ALIQUOTA_CALCULO_DPSTO SET VR_SALDO_RESCISORIO_MINIMO = 999999 "
                           "WHERE NU_CATEGORIA = 1");
         }, 449, "40"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Calling TearDown and then SetUp gives each case a fresh database and registration inside
        // a single test.
        TearDown();
        SetUp();
        c.preparar(*sessao);
        EXPECT_FALSE(Gerar());
        // The message code is compared as a zero-padded 4-digit string, so 377 becomes "0377".
        EXPECT_EQ(codigo, PreencherNumero(c.mensagem, 4));
        auto r = sessao->AbrirConsulta("SELECT NU_MENSAGEM, CO_REGISTRO FROM SFGTBG18_INCONSISTENCIA_ARQUIVO "
                                       "WHERE NU_ARQUIVO = 3");
        ASSERT_FALSE(r->IsEmpty()) << "the finding survives the rollback";
        EXPECT_EQ(r->Field(0).AsInteger(), c.mensagem);
        EXPECT_EQ(Aparar(r->Field(1).AsString()), c.tipoRegistro);
        ConferirNadaFeito();
    }
}

TEST_F(RescisorioTeste, SeloQueFalhaOuCancelamentoNaoDeixamNada)
{
    // A loader that returns no library makes the seal step fail with 0489.
    DefinirCarregadorBibliotecaSelo([] { return std::shared_ptr<IBibliotecaSelo>(); });
    EXPECT_FALSE(Gerar());
    EXPECT_EQ(codigo, "0489");
    ConferirNadaFeito();

    // With the default loader restored, a run cancelled up front fails without a message code.
    DefinirCarregadorBibliotecaSelo({});
    TProgressoNulo cancelado;
    cancelado.cancelado = true;
    EXPECT_FALSE(Gerar(&cancelado));
    EXPECT_EQ(codigo, "");
    ConferirNadaFeito();

    // And the same links go out whole in the next run.
    ASSERT_TRUE(Gerar()) << codigo << " " << erro;
    EXPECT_EQ(EstadoGravado(*sessao, cadastro.a[1]), 2);
}

TEST_F(RescisorioTeste, EnvelopeRegravadoDasLinhasGuardadas)
{
    ASSERT_TRUE(Gerar()) << codigo << " " << erro;
    const std::string original = Extrair(destino);
    std::vector<std::string> linhas;
    auto r = sessao->AbrirConsulta("SELECT DE_LINHA_ARQUIVO FROM SFGTBG14_OCORRENCIA_GUIA WHERE "
                                   "NU_IDENTIFICADOR_ARQUIVO = " + Aspas(identificador) + " ORDER BY NU_LINHA");
    std::string utf8;
    // The lines are stored as UTF-8; converting them back to CP1252 gives the exact bytes that
    // were written.
    for (r->First(); !r->Eof(); r->Next()) {
        std::string bytes;
        ASSERT_TRUE(Utf8ParaCp1252(r->Field(0).AsString(), bytes));
        linhas.push_back(bytes);
    }
    TArqRescisorio a(*sessao);
    const fs::path outro = saida / "Outro.KVD";
    // Rebuilds an envelope from the stored lines and the run's identifier. The extracted file must
    // match the first envelope byte for byte, and the seal must again name employer A alone.
    ASSERT_TRUE(a.SalvarArquivo(linhas, identificador, true, DataPagamentoTeste(), outro)) << a.CodigoMensagem;
    EXPECT_EQ(Extrair(outro), original);
    const auto campos = CamposSelo(outro);
    EXPECT_EQ(campos.at(std::string(PrefixoChaveNegocio) + "qtdempresas"), "1");
    EXPECT_EQ(campos.at(std::string(PrefixoChaveNegocio) + "inscempresa"), std::to_string(kEmpresaA));
}

} // namespace
} // namespace drav
