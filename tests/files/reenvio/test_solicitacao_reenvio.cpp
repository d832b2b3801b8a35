/*
 * Tests TSolicitacaoReenvio, which gathers resend requests for guides. IncluirGuia checks each
 * entry and, on refusal, sets CodigoMensagem and CampoErro. GerarSolicitacao asks for a path
 * through the EscolherArquivo callback and writes the GuiaDRAV.GR text. It then seals that text
 * into the chosen envelope and records the file in SFGTBG13 and each guide in SFGTBG15. On success
 * the guide list is cleared. On a cancelled dialog or a failed seal nothing stays on disk or in
 * the tables, and the guides are kept for another try.
 */
#include "files/reenvio/SolicitacaoReenvio.h"

#include "core/CodigoBarras.h"
#include "core/DBUtils.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"
#include "core/Utilitarios.h"
#include "files/envelope/Selo.h"
#include "files/protocolo/Protocolo.h"
#include "kit/ArquivosTeste.h"
#include "kit/BancoTeste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace drav {
namespace {

namespace fs = std::filesystem;

// kCnpjA is the employer registered in SetUp and becomes the request's responsible party; kCnpjB
// is a second accepted employer.
const std::string kCnpjA = "11222333000181";
const std::string kCnpjB = "44555666000181";
// Twelve digits; in guide lines it is left-padded with two zeros to the 14-digit inscription
// field.
const std::string kCei = "123456789010";

// A digitable line with correct block check digits, different for each seed.
std::string Linha(int semente)
{
    // Assembles a 44-digit barcode (4 + 11 + 4 + 8 + 17 digits), with both seed-derived parts
    // padded by PreencherNumero; LinhaDigitavel turns it into the 48-character line of four
    // blocks, each followed by its check digit.
    return LinhaDigitavel("8580" + PreencherNumero(static_cast<int64_t>(semente) * 1234567, 11) + "0239" +
                          "20270115" + PreencherNumero(static_cast<int64_t>(semente), 17));
}

TEntradaReenvio Entrada(int tipo, const std::string& inscricao, const std::string& data, const std::string& linha)
{
    TEntradaReenvio e;
    e.TipoInscricao = tipo;
    e.Inscricao = inscricao;
    e.DataPagamento = data;
    // Block k holds characters 12k to 12k+10 and its check digit is at 12k+11; a line of any other
    // length leaves every box empty.
    for (int k = 0; k < 4 && linha.size() == 48; ++k) {
        e.Blocos[2 * k] = linha.substr(12 * k, 11);
        e.Blocos[2 * k + 1] = linha.substr(12 * k + 11, 1);
    }
    return e;
}

class SolicitacaoReenvioTeste : public teste::BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The folder name contains spaces; the dialog is expected to open there.
        destino = pasta / "Arquivos" / "Solicitacao de Reenvio";
        fs::create_directories(destino);
        // SqlTexto quotes the name, which contains an apostrophe; that name later appears cut in
        // the header line and whole in the seal.
        sessao->ExecutarSQL("INSERT INTO SFGTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                            "IC_ESTADO_EMPRESA) VALUES (1, " + kCnpjA + ", " +
                            SqlTexto("Escritório Contábil D'Ávila Ltda") + ", 'R')");
        s = std::make_unique<TSolicitacaoReenvio>(*sessao);
        s->PastaDados = pasta;
        // Records what the dialog was asked, as filter|initial folder|suggested name; an empty
        // envelope returns an empty path, which GerarSolicitacao treats as a cancel.
        s->EscolherArquivo = [this](const std::string& filtro, const std::string& inicial, const std::string& nome) {
            pergunta = filtro + "|" + inicial + "|" + nome;
            return envelope.empty() ? std::string() : (destino / envelope).string();
        };
    }

    int Contar(const std::string& tabela)
    {
        return sessao->AbrirConsulta("SELECT COUNT(*) AS N FROM " + tabela)->FieldByName("N").AsInteger();
    }

    // Extracts GuiaDRAV.GR from the envelope using the protocol identifier and splits it on CRLF;
    // requiring inicio to reach the end means the last line is CRLF-terminated too.
    std::vector<std::string> LinhasDoEnvelope()
    {
        EXPECT_TRUE(ExtrairDoEnvelope(destino.string(), envelope, s->Protocolo().Identificador, "GuiaDRAV.GR"));
        const std::string texto = teste::LerArquivo(destino / "GuiaDRAV.GR");
        std::vector<std::string> linhas;
        std::size_t inicio = 0;
        for (std::size_t fim; (fim = texto.find("\r\n", inicio)) != std::string::npos; inicio = fim + 2)
            linhas.push_back(texto.substr(inicio, fim - inicio));
        EXPECT_EQ(inicio, texto.size());
        return linhas;
    }

    fs::path destino;
    std::string envelope = "Reenvio.KVD", pergunta;
    std::unique_ptr<TSolicitacaoReenvio> s;
};

TEST_F(SolicitacaoReenvioTeste, DuasGuiasCnpjPontuadoECeiComZerosAEsquerda)
{
    ASSERT_TRUE(s->IncluirGuia(Entrada(1, "11.222.333/0001-81", "15/01/2027", Linha(1)))) << s->CodigoMensagem;
    ASSERT_TRUE(s->IncluirGuia(Entrada(2, kCei, "16012027", Linha(2)))) << s->CodigoMensagem;
    // Captured before generation, because the header carries the server date of the moment the
    // file is written.
    const TDateTime antes = DataServidor(*sessao, false);
    ASSERT_TRUE(s->GerarSolicitacao()) << s->CodigoMensagem;
    // The dialog filter, the start folder and the suggested name are fixed by GerarSolicitacao,
    // not by the entries.
    EXPECT_EQ(pergunta, "Arquivo de Solicitação de Reenvio|*.KVD|" + destino.string() + "|GuiaDRAV.KVD");
    EXPECT_TRUE(s->Guias.empty()) << "the next request starts empty";
    EXPECT_FALSE(fs::exists(destino / "GuiaDRAV.GR")) << "only the envelope stays";

    const std::string id = s->Protocolo().Identificador;
    const auto linhas = LinhasDoEnvelope();
    // Header, two guides and trailer: one line per guide plus two.
    ASSERT_EQ(linhas.size(), 4u);
    for (const std::string& l : linhas)
        EXPECT_EQ(l.size(), 90u);
    // The name is cut at 21 bytes of the file's code page: "Escritório" takes one byte per letter.
    EXPECT_EQ(linhas[0], "0" + FormatarDataHora("ddmmyyyy", antes) + "02FGTS" + "1" + kCnpjA +
                             "Escrit\xf3rio Cont\xe1" "bil D" + "ICP" + id + "000001");
    // The identifier's tail, from character 17 on, is derived from the header's first 54
    // characters; the first 17 characters are not compared.
    EXPECT_EQ(id.substr(17), IdentificadorArquivo(0, linhas[0].substr(0, 54)).substr(17));
    // Drops the check digit after each 11-digit block, turning a 48-character digitable line back
    // into the 44-digit barcode.
    const auto codigo = [](const std::string& l) {
        return l.substr(0, 11) + l.substr(12, 11) + l.substr(24, 11) + l.substr(36, 11);
    };
    // 1 + 1 + 14 + 8 + 44 + 16 + 6 = 90: the punctuated CNPJ is stored as bare digits, and the
    // date is written day, month, year without separators, whichever form it was typed in.
    EXPECT_EQ(linhas[1], "11" + kCnpjA + "15012027" + codigo(Linha(1)) + std::string(16, ' ') + "000002");
    EXPECT_EQ(linhas[2], "1200" + kCei + "16012027" + codigo(Linha(2)) + std::string(16, ' ') + "000003");
    // The trailer counts the guides in eight digits, here 2, then pads with blanks to the sequence
    // field.
    EXPECT_EQ(linhas[3], "9" "00000002" + std::string(75, ' ') + "000004");

    TProtocolo p(*sessao);
    p.Identificador = id;
    ASSERT_TRUE(p.ConsultarPorIdentificador());
    // File type 6 is also the tparquivo value expected in the seal below.
    EXPECT_EQ(p.NumeroArquivo, 6);
    EXPECT_EQ(p.NomeArquivo, (destino / envelope).string());
    auto envios = sessao->AbrirConsulta("SELECT NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO, CO_BARRAS_ENVIO_EMPRESA, "
                                        "DT_RECOLHIMENTO_ENVIO_EMPRESA FROM SFGTBG15_ENVIO_EMPRESA ORDER BY "
                                        "NU_TIPO_INSCRICAO_ENVIO");
    ASSERT_EQ(envios->RecordCount(), 2);
    EXPECT_EQ(envios->FieldByName("NU_INSCRICAO_ENVIO").AsString(), kCnpjA);
    EXPECT_EQ(envios->FieldByName("CO_BARRAS_ENVIO_EMPRESA").AsString(), Linha(1));
    EXPECT_EQ(DataParaTexto(envios->FieldByName("DT_RECOLHIMENTO_ENVIO_EMPRESA").AsDateTime()), "15/01/2027");

    // Reopens the written envelope with its own envelopador: Iniciar and CriarHandle must succeed
    // before the seal can be loaded.
    TEnvelopadorNXR e;
    e.ModoInicio = 1;
    e.PastaTrabalho = destino.string();
    ASSERT_TRUE(e.Iniciar() && e.CriarHandle());
    e.Selo().Envelope = (destino / envelope).string();
    ASSERT_TRUE(e.Selo().Carregar());
    const auto campos = e.Selo().Campos();
    // Only the last five seal fields are the business data; the fields before them are not
    // checked.
    const std::vector<std::pair<std::string, std::string>> negocio(campos.end() - 5, campos.end());
    const std::vector<std::pair<std::string, std::string>> esperados = {
        {"NXRStamp.bussinessinfo.field.tparquivo", "6"},
        {"NXRStamp.bussinessinfo.field.tpresponsavel", "1"},
        {"NXRStamp.bussinessinfo.field.inscresponsavel", kCnpjA},
        {"NXRStamp.bussinessinfo.field.nomeresponsavel", "Escritório Contábil D'Ávila Ltda"},
        {"NXRStamp.bussinessinfo.field.nra", id},
    };
    EXPECT_EQ(negocio, esperados);
}

// One refused entry: the code and the field that IncluirGuia must report for it.
struct CasoEntrada {
    const char* nome;
    TEntradaReenvio entrada;
    const char* codigo;
    CampoReenvio campo;
};

TEST_F(SolicitacaoReenvioTeste, EntradasRecusadasComCodigoECampo)
{
    // The accepted first guide is what the duplicate-line and same-employer cases collide with.
    ASSERT_TRUE(s->IncluirGuia(Entrada(1, kCnpjA, "15/01/2027", Linha(1))));
    auto blocoVazio = Entrada(1, kCnpjB, "15/01/2027", Linha(3));
    blocoVazio.Blocos[6].clear();
    auto digitoErrado = Entrada(1, kCnpjB, "15/01/2027", Linha(3));
    // Blocos[5] is the check digit of the third block; adding 1 mod 10 guarantees a different
    // digit.
    digitoErrado.Blocos[5] = std::to_string((digitoErrado.Blocos[5][0] - '0' + 1) % 10);
    auto blocoCurto = Entrada(1, kCnpjB, "15/01/2027", Linha(3));
    // Leaves ten digits in the first block, which is refused with the same code as a wrong check
    // digit.
    blocoCurto.Blocos[0].pop_back();
    const CasoEntrada casos[] = {
        {"sem tipo", Entrada(0, kCnpjB, "15/01/2027", Linha(3)), "0239", CampoReenvio::TipoInscricao},
        {"sem inscrição", Entrada(1, "", "15/01/2027", Linha(3)), "0240", CampoReenvio::Inscricao},
        {"CNPJ com dígito errado", Entrada(1, "11222333000182", "15/01/2027", Linha(3)), "0021",
         CampoReenvio::Inscricao},
        {"CEI com dígito errado", Entrada(2, "123456789011", "15/01/2027", Linha(3)), "0018", CampoReenvio::Inscricao},
        {"29/02 de ano comum", Entrada(1, kCnpjB, "29/02/2027", Linha(3)), "0063", CampoReenvio::DataPagamento},
        {"sem data", Entrada(1, kCnpjB, "", Linha(3)), "0063", CampoReenvio::DataPagamento},
        {"caixa vazia", blocoVazio, "0241", CampoReenvio::CodigoBarras},
        {"dígito do terceiro bloco errado", digitoErrado, "0242", CampoReenvio::CodigoBarras},
        {"bloco com dez dígitos", blocoCurto, "0242", CampoReenvio::CodigoBarras},
        {"mesma linha outra vez", Entrada(1, kCnpjB, "15/01/2027", Linha(1)), "0471", CampoReenvio::CodigoBarras},
        {"segunda guia do mesmo empregador", Entrada(1, kCnpjA, "20/01/2027", Linha(4)), "0495",
         CampoReenvio::Inscricao},
    };
    for (const CasoEntrada& c : casos) {
        EXPECT_FALSE(s->IncluirGuia(c.entrada)) << c.nome;
        EXPECT_EQ(s->CodigoMensagem, c.codigo) << c.nome;
        EXPECT_EQ(s->CampoErro, c.campo) << c.nome;
    }
    // Refused entries must leave the request with only the guide accepted at the start.
    EXPECT_EQ(s->Guias.size(), 1u) << "nothing refused joins the request";
}

TEST_F(SolicitacaoReenvioTeste, SemGuiasOuDialogoCanceladoNadaFica)
{
    // An empty request is refused with 0088 before any dialog is shown.
    EXPECT_FALSE(s->GerarSolicitacao());
    EXPECT_EQ(s->CodigoMensagem, "0088");
    EXPECT_TRUE(pergunta.empty()) << "no dialog for an empty request";

    ASSERT_TRUE(s->IncluirGuia(Entrada(1, kCnpjA, "15/01/2027", Linha(1))));
    // An empty envelope name makes the stub return no path, which is a cancel: no message code, no
    // register row, the guide kept and nothing written.
    envelope.clear();
    EXPECT_FALSE(s->GerarSolicitacao());
    EXPECT_EQ(s->CodigoMensagem, "");
    EXPECT_EQ(Contar("SFGTBG13_ARQUIVO"), 0);
    EXPECT_EQ(s->Guias.size(), 1u);
    EXPECT_TRUE(fs::is_empty(destino));
}

// A failed seal must not leave a registered file that does not exist: the register, the text file
// and any half-written envelope all go, the code says why, and the guides wait for another try.
TEST_F(SolicitacaoReenvioTeste, SeloQueFalhaNaoDeixaRegistroNemArquivo)
{
    ASSERT_TRUE(s->IncluirGuia(Entrada(1, kCnpjA, "15/01/2027", Linha(1))));
    ASSERT_TRUE(s->IncluirGuia(Entrada(1, kCnpjB, "15/01/2027", Linha(2))));
    struct Caso {
        std::string envelope;
        const char* codigo;
    };
    // A directory named like an envelope makes the chosen path impossible to write as a file,
    // while a missing parent folder gives a different code.
    fs::create_directories(destino / "pasta.KVD");
    for (const Caso& c : {Caso{"sem pasta/Reenvio.KVD", "0489"}, Caso{"pasta.KVD", "0491"}}) {
        envelope = c.envelope;
        EXPECT_FALSE(s->GerarSolicitacao()) << c.envelope;
        EXPECT_EQ(s->CodigoMensagem, c.codigo) << c.envelope;
        EXPECT_FALSE(DescricaoErroSelo(s->CodigoMensagem).empty()) << "the user is told why";
        EXPECT_EQ(Contar("SFGTBG13_ARQUIVO"), 0) << c.envelope;
        EXPECT_EQ(Contar("SFGTBG15_ENVIO_EMPRESA"), 0) << c.envelope;
        EXPECT_EQ(s->Guias.size(), 2u);
        EXPECT_FALSE(fs::exists(destino / "GuiaDRAV.GR"));
    }
    envelope = "Reenvio.KVD";
    // The guides kept after both failures produce one file row and two guide rows on the next try.
    ASSERT_TRUE(s->GerarSolicitacao()) << "the same guides go on the next try";
    EXPECT_EQ(Contar("SFGTBG13_ARQUIVO"), 1);
    EXPECT_EQ(Contar("SFGTBG15_ENVIO_EMPRESA"), 2);
}

} // namespace
} // namespace drav
