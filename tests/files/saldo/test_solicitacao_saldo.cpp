/*
 * Tests how TSolicitacaoSaldoRecisorio turns registry records into a sealed request file and
 * records the sending in the database. The fixture's Solicitar runs one request through a
 * file-picker stub that logs each prompt and returns a path in the destination folder, or an empty
 * string to cancel. It also keeps the protocol identifier and message code for later checks.
 * LinhasDoEnvelope then unseals the envelope and splits its CR LF lines, and Tipos checks the
 * fixed width and sequence field of every line. The tests cover the line layout, how links are
 * grouped by employer, rejected input, and a seal that fails after the database rows were written.
 */
#include "files/saldo/SolicitacaoSaldo.h"

#include "core/DBUtils.h"
#include "core/Datas.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "core/Utilitarios.h"
#include "files/protocolo/Protocolo.h"
#include "files/envelope/Selo.h"
#include "kit/BancoTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace drav {
namespace {

namespace fs = std::filesystem;

const std::string kEmpresaA = "11222333000181";
const std::string kEmpresaB = "44555666000199";

// Builds a type "40" link record, the only record type the request turns into type 2 lines;
// admission and inscription type default to a type 1 employer admitted 01022019.
TRegRegistro Vinculo(const std::string& inscricao, const std::string& pis, const std::string& nome,
                     const std::string& admissao = "01022019", const std::string& tipo = "1")
{
    TRegRegistro r;
    r.TipoRegistro = "40";
    r.TipoInscricao = tipo;
    r.Inscricao = inscricao;
    r.NomeEmpresa = "Empresa " + inscricao;
    r.Pis = pis;
    r.Categoria = "01";
    r.DataAdmissao = admissao;
    r.NomeTrabalhador = nome;
    return r;
}

// Same fields as a link, with PIS "12345678901", but relabelled with another record type, so it
// should add no employee line.
TRegRegistro Outro(const std::string& tipoRegistro, const std::string& inscricao = kEmpresaA)
{
    TRegRegistro r = Vinculo(inscricao, "12345678901", "Outro");
    r.TipoRegistro = tipoRegistro;
    return r;
}

class SolicitacaoSaldoTeste : public teste::BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // Every request in the fixture writes here, and LinhasDoEnvelope and the empty-folder
        // checks look here.
        destino = pasta / "Arquivos" / "Solicitacao de Saldo";
        fs::create_directories(destino);
        Responsavel(1, "11222333000181", "Escritório D'Ávila");
    }

    // Replaces any responsible row, so exactly one responsible is in the table; the seal's
    // tpresponsavel, inscresponsavel and nomeresponsavel fields are expected to match it.
    void Responsavel(int tipo, const std::string& inscricao, const std::string& nome)
    {
        sessao->ExecutarSQL("DELETE FROM SFGTBG02_EMPRESA");
        // The inscription is spliced in unquoted, while the name goes through SqlTexto; the
        // default name's apostrophe is expected intact in the seal.
        sessao->ExecutarSQL("INSERT INTO SFGTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                            "IC_ESTADO_EMPRESA) VALUES (" +
                            std::to_string(tipo) + ", " + inscricao + ", " + SqlTexto(nome) + ", 'R')");
    }

    // Runs the request into `nome`; the lines are read back out of the envelope.
    bool Solicitar(const TArrRegRegistro& registros, const std::string& nome = "Pedido.KVD")
    {
        TSolicitacaoSaldoRecisorio s(*sessao);
        s.PastaDados = pasta;
        // Logs "filter|initial|proposed" for each prompt; an empty nome makes the picker return an
        // empty path, which the cancel case expects to end the request with false.
        s.EscolherArquivo = [&](const std::string& filtro, const std::string& inicial, const std::string& proposto) {
            perguntas.push_back(filtro + "|" + inicial + "|" + proposto);
            return nome.empty() ? std::string() : (destino / nome).string();
        };
        const bool ok = s.GerarSolicitacao(registros);
        // Read even when GerarSolicitacao fails, so the failed-seal test can still see the message
        // code.
        identificador = s.Protocolo().Identificador;
        codigo = s.CodigoMensagem;
        EXPECT_TRUE(s.Linhas.empty());
        EXPECT_FALSE(fs::exists(destino / "SolicitacaoIS.GR")) << "the plain file never stays";
        return ok;
    }

    std::vector<std::string> LinhasDoEnvelope()
    {
        // Assumes the default name Pedido.KVD was used, and leaves SolicitacaoIS.GR in the
        // destination folder.
        EXPECT_TRUE(ExtrairDoEnvelope(destino.string(), "Pedido.KVD", identificador, "SolicitacaoIS.GR"));
        std::ifstream f(destino / "SolicitacaoIS.GR", std::ios::binary);
        const std::string texto{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
        std::vector<std::string> linhas;
        std::size_t inicio = 0;
        // Splits only on CR LF; a lone LF stays inside a line and then fails the 67-character
        // check in Tipos.
        for (std::size_t fim; (fim = texto.find("\r\n", inicio)) != std::string::npos; inicio = fim + 2)
            linhas.push_back(texto.substr(inicio, fim - inicio));
        // Any bytes after the last CR LF leave inicio short of the end, so a missing final
        // terminator fails here.
        EXPECT_EQ(inicio, texto.size()) << "every line ends with CR LF";
        return linhas;
    }

    int Contar(const std::string& tabela)
    {
        auto r = sessao->AbrirConsulta("SELECT COUNT(*) AS N FROM " + tabela);
        return r->FieldByName("N").AsInteger();
    }

    // The record type of each line, and every line numbered in order.
    static std::string Tipos(const std::vector<std::string>& linhas)
    {
        std::string tipos;
        for (std::size_t i = 0; i < linhas.size(); ++i) {
            EXPECT_EQ(linhas[i].size(), 67u) << i;
            // Characters 61 to 66 hold the 1-based line number zero-padded to 6, e.g. "000003" on
            // the third line.
            EXPECT_EQ(linhas[i].substr(61), PreencherNumero(static_cast<int64_t>(i + 1), 6)) << i;
            tipos += linhas[i].substr(0, 1);
        }
        return tipos;
    }

    fs::path destino;
    std::vector<std::string> perguntas;
    std::string identificador, codigo;
};

// The identifier is 17 digits of timestamp (yyyymmddhhnnsszzz) followed by a 13-digit byte sum of
// the text passed in.
TEST(IdentificadorArquivoTeste, MomentoAoMilissegundoESomaDoCabecalho)
{
    const TDateTime momento = CodificarDataHora(2024, 3, 5, 9, 7, 59, 999);
    // '0' (48) plus 'A' (65) gives 113, zero-padded to 13 digits.
    EXPECT_EQ(IdentificadorArquivo(momento, "0A"), "20240305090759999" "0000000000113");
    // The sum is taken modulo 65536.
    EXPECT_EQ(IdentificadorArquivo(momento, std::string(600, '\xFF')).substr(17), "0000000021928");
}

TEST_F(SolicitacaoSaldoTeste, UmEmpregadorComDoisVinculos)
{
    const TDateTime antes = DataServidor(*sessao, false);
    const TDateTime momento = DataServidor(*sessao, true);
    // Two links of one employer should give header, one employer line, two employee lines and a
    // trailer.
    ASSERT_TRUE(Solicitar({Vinculo(kEmpresaA, "12345678901", "Ana Maria"), Vinculo(kEmpresaA, "10987654321", "Bruno")}))
        << codigo;
    EXPECT_EQ(codigo, "");
    ASSERT_EQ(perguntas.size(), 1u);
    // The prompt offers SolicitacaoIS.KVD as the name, though the stub answers Pedido.KVD.
    EXPECT_EQ(perguntas[0], "Arquivo de Solicitação de Saldo Rescisório|*.KVD|" + destino.string() +
                                "|SolicitacaoIS.KVD");

    const auto linhas = LinhasDoEnvelope();
    ASSERT_EQ(Tipos(linhas), "01229");
    const std::string& h = linhas[0];
    // Header layout: type "0", inscription type, 14-digit inscription, date ddmmyyyy, "ICP   1",
    // 30-character identifier, sequence.
    EXPECT_EQ(h.substr(0, 16), "01" + kEmpresaA);
    EXPECT_EQ(h.substr(16, 8), FormatarDataHora("ddmmyyyy", antes));
    EXPECT_EQ(h.substr(24, 7), "ICP   1");
    EXPECT_EQ(h.substr(31, 30), identificador);
    // The identifier's sum part is the byte sum of the header's first 31 characters, so it can be
    // checked against the header.
    EXPECT_EQ(identificador.substr(17), IdentificadorArquivo(0, h.substr(0, 31)).substr(17));
    EXPECT_EQ(identificador.substr(0, 8), FormatarDataHora("yyyymmdd", antes));
    // Employer line: "1", inscription type and number, blanks around a "1" flag, sequence.
    EXPECT_EQ(linhas[1], "11" + kEmpresaA + std::string(10, ' ') + "1" + std::string(34, ' ') + "000002");
    EXPECT_EQ(linhas[2], "21" + kEmpresaA + "12345678901" + "01" + "01022019" + std::string(24, ' ') + "000003");
    // Trailer: "9", then the employer count "000001" in 6 digits, blanks, sequence.
    EXPECT_EQ(linhas[4], "9000001" + std::string(54, ' ') + "000005");

    TProtocolo p(*sessao);
    p.Identificador = identificador;
    ASSERT_TRUE(p.ConsultarPorIdentificador());
    // The protocol row stores file type 7, the chosen path and a generation time that keeps the
    // time of day.
    EXPECT_EQ(p.NumeroArquivo, 7);
    EXPECT_EQ(p.NomeArquivo, (destino / "Pedido.KVD").string());
    EXPECT_EQ(SomenteData(p.DataGeracao), antes);
    // Allows one second of slack against the server time read before the request.
    EXPECT_GE(p.DataGeracao, momento - 1.0 / 86400) << "the time of day is kept";
    auto empresas = p.ListarEnvioEmpresas(identificador);
    ASSERT_EQ(empresas->RecordCount(), 1);
    EXPECT_EQ(empresas->FieldByName("NO_RAZAO_SOCIAL").AsString(), "Empresa " + kEmpresaA);
    auto vinculos = sessao->AbrirConsulta("SELECT NO_EMPREGADO, NU_PIS_ENVIO, DT_ADMISSAO_ENVIO FROM "
                                          "SFGTBG16_ENVIO_EMPREGADO ORDER BY NO_EMPREGADO");
    ASSERT_EQ(vinculos->RecordCount(), 2);
    EXPECT_EQ(vinculos->FieldByName("NO_EMPREGADO").AsString(), "Ana Maria");
    EXPECT_EQ(vinculos->FieldByName("NU_PIS_ENVIO").AsString(), "12345678901");
    EXPECT_EQ(DataParaTexto(vinculos->FieldByName("DT_ADMISSAO_ENVIO").AsDateTime()), "01/02/2019");

    // The seal carries who asked and which file this is.
    TEnvelopadorNXR e;
    e.ModoInicio = 1;
    e.PastaTrabalho = destino.string();
    ASSERT_TRUE(e.Iniciar() && e.CriarHandle());
    e.Selo().Envelope = (destino / "Pedido.KVD").string();
    ASSERT_TRUE(e.Selo().Carregar());
    const std::vector<std::pair<std::string, std::string>> esperados = {
        {"NXRStamp.envelope.requiredlevel", "2"},
        {"NXRStamp.content.file.name", "SolicitacaoIS.GR"},
        {"NXRStamp.bussinessinfo.field.tparquivo", "7"},
        {"NXRStamp.bussinessinfo.field.tpresponsavel", "1"},
        {"NXRStamp.bussinessinfo.field.inscresponsavel", kEmpresaA},
        {"NXRStamp.bussinessinfo.field.nomeresponsavel", "Escritório D'Ávila"},
        {"NXRStamp.bussinessinfo.field.nra", identificador},
    };
    EXPECT_EQ(e.Selo().Campos(), esperados);
}

// A type 2 responsible with a 12-digit inscription.
TEST_F(SolicitacaoSaldoTeste, ResponsavelCeiDeixaBrancosNoCabecalho)
{
    Responsavel(2, "123456789012", "Obra");
    ASSERT_TRUE(Solicitar({Vinculo("123456789012", "12345678901", "Ana", "15071990", "2")})) << codigo;
    const auto linhas = LinhasDoEnvelope();
    ASSERT_EQ(Tipos(linhas), "0129");
    // The header pads the 12-digit inscription with trailing blanks, while employer and employee
    // lines zero-pad it on the left to 14.
    EXPECT_EQ(linhas[0].substr(0, 16), "02123456789012  ");
    EXPECT_EQ(linhas[1].substr(0, 16), "1200123456789012");
    EXPECT_EQ(linhas[2].substr(0, 37), "2200123456789012" "12345678901" "01" "15071990");
}

TEST_F(SolicitacaoSaldoTeste, SoOsVinculosDeUmaFolhaEUmRegistroPorEmpregadorSeguido)
{
    struct Caso {
        const char* nome;
        TArrRegRegistro registros;
        std::string tipos;
        std::string empregadores;
    };
    // Expected types and employer count for mixed records, a repeated employer group and no links
    // at all.
    const Caso casos[] = {
        {"folha completa",
         {Outro("00"), Outro("10"), Vinculo(kEmpresaA, "11111111111", "A1"), Outro("43"), Outro("44"),
          Vinculo(kEmpresaA, "22222222222", "A2"), Outro("45"), Outro("10", kEmpresaB),
          Vinculo(kEmpresaB, "33333333333", "B1"), Outro("90")},
         "0122129", "000002"},
        {"dois grupos seguidos do mesmo empregador",
         {Outro("10"), Vinculo(kEmpresaA, "11111111111", "A1"), Outro("10"), Vinculo(kEmpresaA, "22222222222", "A2")},
         "01229", "000001"},
        {"nenhum vinculo", {Outro("00"), Outro("90")}, "09", "000000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Runs reuse the same file name, so each unseal reads that run's envelope.
        ASSERT_TRUE(Solicitar(c.registros)) << codigo;
        const auto linhas = LinhasDoEnvelope();
        EXPECT_EQ(Tipos(linhas), c.tipos);
        EXPECT_EQ(linhas.back().substr(1, 6), c.empregadores);
        const std::string id = "'" + identificador + "'";
        EXPECT_EQ(Contar("SFGTBG15_ENVIO_EMPRESA WHERE NU_IDENTIFICADOR_ARQUIVO = " + id),
                  std::stoi(c.empregadores));
        EXPECT_EQ(Contar("SFGTBG16_ENVIO_EMPREGADO WHERE NU_IDENTIFICADOR_ARQUIVO = " + id),
                  static_cast<int>(std::count(c.tipos.begin(), c.tipos.end(), '2')));
    }
}

// Each rejected request must leave no file row, no sending rows and an empty folder.
TEST_F(SolicitacaoSaldoTeste, NadaERegistradoQuandoOPedidoNaoSegue)
{
    const TArrRegRegistro repetido = {Vinculo(kEmpresaA, "12345678901", "Ana"),
                                      Vinculo(kEmpresaA, "12345678901", "Ana")};
    const TArrRegRegistro largo = {Vinculo(kEmpresaA, "123456789012", "PIS de doze dígitos")};

    EXPECT_FALSE(Solicitar({Vinculo(kEmpresaA, "12345678901", "Ana")}, "")) << "dialog cancelled";
    // A repeated PIS of the same employer makes the request return false rather than throw.
    EXPECT_FALSE(Solicitar(repetido)) << "the second sending row of the same link is refused";
    // An 11-character PIS field is expected, so a 12-digit PIS throws ENegocio, as does the
    // impossible date 31 February.
    EXPECT_THROW(Solicitar(largo), ENegocio);
    EXPECT_THROW(Solicitar({Vinculo(kEmpresaA, "12345678901", "Ana", "31022019")}), ENegocio);

    EXPECT_EQ(Contar("SFGTBG13_ARQUIVO"), 0);
    EXPECT_EQ(Contar("SFGTBG15_ENVIO_EMPRESA"), 0);
    EXPECT_EQ(Contar("SFGTBG16_ENVIO_EMPREGADO"), 0);
    EXPECT_TRUE(fs::is_empty(destino));
}

// When the envelope cannot be written into a missing subfolder, the rows already written remain
// and the message code "0489" is left for the caller.
TEST_F(SolicitacaoSaldoTeste, SeloQueFalhaDeixaORegistroEOCodigo)
{
    EXPECT_FALSE(Solicitar({Vinculo(kEmpresaA, "12345678901", "Ana")}, "sem pasta/Pedido.KVD"));
    EXPECT_EQ(codigo, "0489");
    EXPECT_EQ(Contar("SFGTBG13_ARQUIVO WHERE NU_ARQUIVO = 7"), 1);
    EXPECT_EQ(Contar("SFGTBG16_ENVIO_EMPREGADO"), 1);
    EXPECT_TRUE(fs::is_empty(destino));
}

} // namespace
} // namespace drav
