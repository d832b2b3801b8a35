/*
 * Tests the receipt path from parsing to database. LerRecibo reads only the footer fields, with no
 * signature check. VerificarAssinaturaRecibo opens a signed message and returns the statement it
 * carries. ConteudoConfereComRecibo matches that statement against the parsed fields.
 * ImportarRecibo runs the whole chain against a file on disk and the SFGTBG08/SFGTBG13 rows, and
 * reports a code for each kind of refusal. Every signing test shares one AssinadorRecibo, so all
 * signatures come from the same key.
 */
#include "files/recibo/ImportacaoRecibo.h"
#include "files/recibo/Recibo.h"

#include "core/DBUtils.h"
#include "core/Resultado.h"
#include "kit/ArquivosTeste.h"
#include "kit/BancoTeste.h"
#include "kit/CadastroPadrao.h"
#include "kit/ReciboTeste.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace drav {
namespace {

using namespace teste;

// Identifier of the file whose guide and register rows the fixture inserts; import tests expect it
// echoed back and used to find the SFGTBG13 row.
const std::string kId = "202612131015300000000000004321";
const std::string kProtocolo = "PRT-2026-000777";
// Text form of the protocol date: reading must turn it into CodificarData(2026, 12, 13), and
// import must store it so that DataParaTexto gives the same text back.
const std::string kData = "13/12/2026";

// One throwaway key for the whole binary: making it is the slow part.
AssinadorRecibo& Assinador()
{
    // A function-local static is built on the first call and then reused by every test in the
    // binary.
    static AssinadorRecibo a;
    return a;
}

// Wraps hand-built footer contents in the minimal document shape LerRecibo expects, so each
// refusal case differs only in what the footer holds.
std::string Rodape(const std::string& dentro)
{
    return "<receipt><footer>" + dentro + "</footer></receipt>";
}

// The signature text here is not a valid signature, yet reading succeeds and keeps its embedded
// newline and space verbatim: LerRecibo only parses, and verification happens elsewhere.
TEST(LeituraRecibo, LeOsCamposDoRodapeEOCaminhoDoEnvelope)
{
    TRecibo r;
    std::string motivo;
    ASSERT_TRUE(LerRecibo(AssinadorRecibo::Montar("QUJD\n REVG", kId, kProtocolo, kData), r, motivo)) << motivo;
    EXPECT_EQ(r.Assinatura, "QUJD\n REVG");
    EXPECT_EQ(r.IdentificadorArquivo, kId);
    EXPECT_EQ(r.Protocolo, kProtocolo);
    EXPECT_EQ(r.DataProtocolo, CodificarData(2026, 12, 13));
    EXPECT_EQ(r.CaminhoEnvelope, "/tmp/GuiaDRAV.KVD");
}

// Every one of these is refused before any field is used.
TEST(LeituraRecibo, RecusaRodapeAusenteIncompletoEXmlHostil)
{
    // The three required fields; cases append one extra element to it, so the refusal can only
    // come from that addition.
    const std::string campos = "<signature>QUJD</signature><content_id>" + kId + "</content_id><protocol_id>" +
                               kProtocolo + "</protocol_id>";
    // Builds a DTD in which r0 is "ha" and each r1..r12 holds ten references to the previous one,
    // so expanding r12 would yield 10^12 copies of "ha"; the parser must refuse rather than
    // expand.
    std::string risos = "<!DOCTYPE receipt [<!ENTITY r0 \"ha\">";
    for (int i = 1; i <= 12; ++i)
        risos += "<!ENTITY r" + std::to_string(i) + " \"" + [&] {
            std::string s;
            for (int k = 0; k < 10; ++k)
                s += "&r" + std::to_string(i - 1) + ";";
            return s;
        }() + "\">";
    risos += "]>";
    // Each case pairs a label, printed when an expectation fails, with the document to read.
    const struct {
        const char* caso;
        std::string xml;
    } casos[] = {
        {"sem rodapé", "<receipt><body/></receipt>"},
        {"rodapé fora do elemento do documento", "<receipt/>"},
        {"sem assinatura", Rodape("<content_id>" + kId + "</content_id><protocol_id>P</protocol_id>")},
        {"sem identificador", Rodape("<signature>QUJD</signature><protocol_id>P</protocol_id>")},
        {"sem protocolo", Rodape("<signature>QUJD</signature><content_id>" + kId + "</content_id>")},
        {"protocolo vazio", Rodape("<signature>QUJD</signature><content_id>" + kId +
                                   "</content_id><protocol_id>  </protocol_id>")},
        {"dois rodapés", "<receipt><footer>" + campos + "</footer><footer>" + campos + "</footer></receipt>"},
        {"identificador repetido", Rodape(campos + "<content_id>202612130000000000000000000001</content_id>")},
        {"data que não é data", Rodape(campos + "<protocol_date>31/02/2026</protocol_date>")},
        {"bilhão de risos", risos + Rodape(campos + "<protocol_date>&r12;</protocol_date>")},
        {"entidade externa", "<!DOCTYPE receipt [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
                                 Rodape(campos + "<protocol_date>&x;</protocol_date>")},
        {"DTD externa", "<!DOCTYPE receipt SYSTEM \"http://127.0.0.1:9/r.dtd\">" + Rodape(campos)},
        {"truncado", Rodape(campos).substr(0, 60)},
        {"duas raízes", Rodape(campos) + Rodape(campos)},
        {"vazio", ""},
        {"não é XML", "content_id=" + kId},
    };
    // A fresh TRecibo and motivo per case keep one case's leftovers from hiding another's failure;
    // every refusal must also explain itself in motivo.
    for (const auto& c : casos) {
        TRecibo r;
        std::string motivo;
        EXPECT_FALSE(LerRecibo(c.xml, r, motivo)) << c.caso;
        EXPECT_FALSE(motivo.empty()) << c.caso;
    }
}

// The device is not a regular file and never reaches end of data, so this test can finish only if
// LerArquivoRecibo refuses without reading it through.
TEST(LeituraRecibo, ArquivoGrandeDemaisOuQueNaoEArquivoERecusado)
{
    TRecibo r;
    std::string motivo;
    EXPECT_FALSE(LerArquivoRecibo("/dev/zero", r, motivo));
    const auto pasta = PastaTemporaria();
    // The padding alone is kLimiteRecibo bytes, so the file exceeds the limit by the length of the
    // surrounding tags.
    GravarArquivo(pasta / "grande.xml", Rodape(std::string(kLimiteRecibo, ' ')));
    EXPECT_FALSE(LerArquivoRecibo(pasta / "grande.xml", r, motivo));
    // Runs even when an expectation above fails, because EXPECT_* does not abort the test.
    std::filesystem::remove_all(pasta);
}

// Assinar embeds the statement in the signed message, and verification must hand back exactly that
// statement.
TEST(AssinaturaRecibo, DevolveOConteudoAssinadoESoAceitaAssinaturaIntegra)
{
    const std::string declaracao = AssinadorRecibo::Declaracao(kId, kProtocolo, kData);
    const std::string assinatura = Assinador().Assinar(declaracao);
    std::string conteudo, motivo;
    ASSERT_TRUE(VerificarAssinaturaRecibo(assinatura, conteudo, motivo)) << motivo;
    EXPECT_EQ(conteudo, declaracao);

    // A few bits of the signature value (the last bytes of the message) changed.
    std::string adulterada = assinatura;
    // The ternary guarantees the character really changes, whatever it was.
    const std::size_t pos = adulterada.size() - 8;
    adulterada[pos] = adulterada[pos] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(VerificarAssinaturaRecibo(adulterada, conteudo, motivo));

    EXPECT_FALSE(VerificarAssinaturaRecibo(Assinador().Assinar(declaracao, false), conteudo, motivo))
        << "a detached signature carries no content to vouch for";
    EXPECT_FALSE(VerificarAssinaturaRecibo("isto não é base64!", conteudo, motivo));
    EXPECT_FALSE(VerificarAssinaturaRecibo("QUJDREVG", conteudo, motivo)) << "base64, but not a signed message";
}

// The statement is matched field by field against the receipt: identifier and protocol must both
// be present, once each, and equal; a date, when the statement has one, must equal
// DataProtocoloTexto.
TEST(AssinaturaRecibo, ConteudoAssinadoPrecisaSerODoProprioRecibo)
{
    TRecibo r;
    r.IdentificadorArquivo = kId;
    r.Protocolo = kProtocolo;
    r.DataProtocoloTexto = kData;
    std::string motivo;
    EXPECT_TRUE(ConteudoConfereComRecibo(AssinadorRecibo::Declaracao(kId, kProtocolo, kData), r, motivo));
    EXPECT_TRUE(ConteudoConfereComRecibo("<r><content_id>" + kId + "</content_id><protocol_id>" + kProtocolo +
                                             "</protocol_id></r>",
                                         r, motivo))
        << "the date may be left out of the statement";
    // Each statement differs from the receipt in one way only: protocol, identifier, date, missing
    // protocol, duplicated identifier, or not XML at all.
    for (const std::string& outro :
         {AssinadorRecibo::Declaracao(kId, "PRT-2026-000778", kData),
          AssinadorRecibo::Declaracao("202612130000000000000000000001", kProtocolo, kData),
          AssinadorRecibo::Declaracao(kId, kProtocolo, "14/12/2026"),
          "<r><content_id>" + kId + "</content_id></r>",
          "<r><content_id>" + kId + "</content_id><content_id>" + kId + "</content_id><protocol_id>" + kProtocolo +
              "</protocol_id></r>",
          std::string("qualquer texto assinado")})
        EXPECT_FALSE(ConteudoConfereComRecibo(outro, r, motivo)) << outro;
}

// Builds on BancoTeste, which provides sessao and pasta; arquivo is where each import writes its
// document before reading it back.
class ImportacaoReciboTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        arquivo = pasta / "recibo.xml";
    }
    // The guide row ties kId to employer kEmpresaA with a 48-character barcode; without it the
    // import refuses with 0486.
    void Guia() // one guide of the file
    {
        sessao->ExecutarSQL("INSERT INTO SFGTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, "
                            "NU_TIPO_INSCRICAO_GUIA, NU_INSCRICAO_GUIA) VALUES ('" + std::string(48, '8') + "', '" +
                            kId + "', 1, " + std::to_string(kEmpresaA) + ")");
    }
    // An empty CO_PROTOCOLO and a null send date are the "not sent" state that ProtocoloGravado
    // reports as "|-".
    void Registro() // the file's register row, not sent yet
    {
        sessao->ExecutarSQL("INSERT INTO SFGTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, CO_PROTOCOLO, NU_ARQUIVO) "
                            "VALUES ('" + kId + "', '', 3)");
    }
    // Goes through a real file so the disk-reading step of ImportarRecibo is exercised as well.
    TResultadoRecibo Importar(const std::string& xml)
    {
        GravarArquivo(arquivo, xml);
        return ImportarRecibo(*sessao, arquivo);
    }
    // Packs protocol and send date into "protocol|date", with "-" for a null date and a marker
    // when the row is missing, so one comparison checks both columns.
    std::string ProtocoloGravado()
    {
        auto r = sessao->AbrirConsulta("SELECT CO_PROTOCOLO, DT_ENVIO_PROTOCOLO FROM SFGTBG13_ARQUIVO WHERE "
                                       "NU_IDENTIFICADOR_ARQUIVO = '" + kId + "'");
        if (r->IsEmpty())
            return "(sem registro)";
        const std::string data = r->Field(1).IsNull() ? "-" : DataParaTexto(r->Field(1).AsDateTime());
        return r->Field(0).AsString() + "|" + data;
    }
    std::filesystem::path arquivo;
};

TEST_F(ImportacaoReciboTeste, ReciboBomGravaProtocoloEData)
{
    Guia();
    Registro();
    const TResultadoRecibo r = Importar(Assinador().Recibo(kId, kProtocolo, kData));
    ASSERT_TRUE(r.Sucesso) << r.Codigo << " " << r.Motivo;
    EXPECT_EQ(r.Recibo.IdentificadorArquivo, kId);
    EXPECT_EQ(ProtocoloGravado(), kProtocolo + "|" + kData);
}

TEST_F(ImportacaoReciboTeste, CadaRecusaTemSeuCodigoENadaEGravado)
{
    Guia();
    Registro();
    // A correctly signed receipt; the refusal cases are derived from it.
    const std::string bom = Assinador().Recibo(kId, kProtocolo, kData);
    std::string adulterado = bom;
    const std::size_t fimAssinatura = adulterado.find("</signature>");
    // Changes a character six positions before the closing tag, inside the signature value; the
    // Q/R ternary guarantees a real change.
    adulterado[fimAssinatura - 6] = adulterado[fimAssinatura - 6] == 'Q' ? 'R' : 'Q';
    const std::string outro = "202612130000000000000000000001";
    const struct {
        const char* caso;
        std::string xml;
        const char* codigo;
    } casos[] = {
        {"sem rodapé", "<receipt><body/></receipt>", "0385"},
        {"XML truncado", bom.substr(0, bom.size() / 2), "0385"},
        {"assinatura adulterada", adulterado, "0491"},
        // A valid signature of the channel, but over another receipt's statement.
        {"assinatura de outro protocolo",
         AssinadorRecibo::Montar(Assinador().Assinar(AssinadorRecibo::Declaracao(kId, "PRT-OUTRO", kData)), kId,
                                 kProtocolo, kData),
         "0491"},
        {"assinatura sobre outro conteúdo",
         AssinadorRecibo::Montar(Assinador().Assinar("<nada/>"), kId, kProtocolo, kData), "0491"},
        {"identificador sem guias", Assinador().Recibo(outro, kProtocolo, kData), "0486"},
    };
    // 0385 means the document cannot be read, 0491 that the signature fails or vouches for another
    // statement, and 0486 that no guide has the identifier.
    for (const auto& c : casos) {
        const TResultadoRecibo r = Importar(c.xml);
        EXPECT_FALSE(r.Sucesso) << c.caso;
        EXPECT_EQ(r.Codigo, c.codigo) << c.caso << ": " << r.Motivo;
        // "|-" proves the register row kept its empty protocol and null date, so a refusal writes
        // nothing.
        EXPECT_EQ(ProtocoloGravado(), "|-") << c.caso;
    }
}

// With guides but no SFGTBG13 row, the receipt matches known guides but has no file to mark as
// sent.
TEST_F(ImportacaoReciboTeste, GuiasDeArquivoSemRegistroDao0487)
{
    Guia();
    const TResultadoRecibo r = Importar(Assinador().Recibo(kId, kProtocolo, kData));
    EXPECT_FALSE(r.Sucesso);
    EXPECT_EQ(r.Codigo, "0487");
}

} // namespace
} // namespace drav
