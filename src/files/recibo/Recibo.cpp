/*
 * Reads and checks the bank channel's receipt with libxml2 and OpenSSL. LerArquivoRecibo reads the
 * file under kLimiteRecibo, then LerRecibo parses it through AnalisarXml and takes the footer
 * fields. VerificarAssinaturaRecibo decodes the base64 signature, verifies the CMS signed message
 * and returns the content it carries. ConteudoConfereComRecibo parses that content with the same
 * restrictions and compares it with the footer. Each parse resets the thread_local flag set by the
 * declaration callbacks, and libxml2 is initialised once per process.
 */
#include "files/recibo/Recibo.h"

#include "core/Conversao.h"
#include "core/LeituraSegura.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/objects.h>

#include <climits>
#include <memory>
#include <mutex>
#include <vector>

namespace drav {

namespace {

// --- XML ----------------------------------------------------------------------------------------

// Set by the parser's callbacks when the text declares a document type; the parse stops there.
thread_local bool t_declarouTipo = false;

// Installed as the internal and external subset callback: it records the declaration and stops the
// parser, so the document is never completed.
void PararNaDeclaracao(void* contexto, const xmlChar*, const xmlChar*, const xmlChar*)
{
    t_declarouTipo = true;
    xmlStopParser(static_cast<xmlParserCtxtPtr>(contexto));
}

// The same for an entity declaration, with the signature libxml2 expects for entityDecl.
void PararNaEntidade(void* contexto, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    t_declarouTipo = true;
    xmlStopParser(static_cast<xmlParserCtxtPtr>(contexto));
}

struct LiberarDocumento {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Documento = std::unique_ptr<xmlDoc, LiberarDocumento>;

// One well-formed document without any document type declaration, parsed without the network,
// without entity substitution and without libxml2's own limits lifted.
Documento AnalisarXml(const std::string& xml, std::string& motivo)
{
    // call_once makes concurrent first parses wait until xmlInitParser has finished.
    static std::once_flag iniciado;
    std::call_once(iniciado, [] { xmlInitParser(); });
    // xmlCtxtReadMemory takes the length as int, so texts beyond INT_MAX are refused as well as
    // those beyond the receipt bound.
    if (xml.size() > kLimiteRecibo || xml.size() > static_cast<std::size_t>(INT_MAX)) {
        motivo = "o recibo é maior do que o permitido";
        return nullptr;
    }
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!ctxt) {
        motivo = "sem memória para ler o recibo";
        return nullptr;
    }
    // A receipt has no use for a document type: refusing it outright leaves no room for entity
    // expansion ("billion laughs") or external entities, whatever the library version does.
    ctxt->sax->internalSubset = PararNaDeclaracao;
    ctxt->sax->externalSubset = PararNaDeclaracao;
    ctxt->sax->entityDecl = PararNaEntidade;
    // Reset before each parse; being thread_local, parses on other threads cannot set it for this
    // one.
    t_declarouTipo = false;
    const int opcoes = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    Documento doc(xmlCtxtReadMemory(ctxt.get(), xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, opcoes));
    // Read before the checks: a stopped parse can still hand back a partial document, and the flag
    // and wellFormed tell it apart.
    const bool bemFormado = ctxt->wellFormed != 0;
    // Also inspects the tree's subsets, so a declaration counts even if it reached the document
    // without the callbacks firing.
    if (t_declarouTipo || (doc && (doc->intSubset || doc->extSubset))) {
        motivo = "o recibo declara um tipo de documento (DOCTYPE), o que não é aceito";
        return nullptr;
    }
    if (!doc || !bemFormado || !xmlDocGetRootElement(doc.get())) {
        motivo = "o recibo não é um documento XML bem formado";
        return nullptr;
    }
    return doc;
}

// Only elements match, by their local name; text, comments and namespace prefixes are not
// compared.
bool Nome(const xmlNode* n, const char* nome)
{
    return n->type == XML_ELEMENT_NODE && n->name && xmlStrEqual(n->name, reinterpret_cast<const xmlChar*>(nome));
}

// Strips ASCII blanks at both ends. For example "  123\n" gives "123", and an all-blank text gives
// "".
std::string AparaXml(const std::string& s)
{
    const char* brancos = " \t\r\n";
    const std::size_t i = s.find_first_not_of(brancos);
    if (i == std::string::npos)
        return {};
    return s.substr(i, s.find_last_not_of(brancos) - i + 1);
}

// xmlNodeGetContent joins the text of all descendants, so nested elements add their text before
// trimming.
std::string Texto(const xmlNode* n)
{
    xmlChar* c = xmlNodeGetContent(n);
    if (!c)
        return {};
    std::string s(reinterpret_cast<const char*>(c));
    xmlFree(c);
    return AparaXml(s);
}

// The direct children of `pai` with that name.
std::vector<const xmlNode*> Filhos(const xmlNode* pai, const char* nome)
{
    std::vector<const xmlNode*> r;
    for (const xmlNode* n = pai->children; n; n = n->next)
        if (Nome(n, nome))
            r.push_back(n);
    return r;
}

// Every element with that name below `raiz` (itself included).
void Descendentes(const xmlNode* raiz, const char* nome, std::vector<const xmlNode*>& r)
{
    // Besides recursing into children, it also walks the siblings following raiz. The whole tree
    // is searched, so a name repeated at any depth is found.
    for (const xmlNode* n = raiz; n; n = n->next) {
        if (Nome(n, nome))
            r.push_back(n);
        if (n->type == XML_ELEMENT_NODE && n->children)
            Descendentes(n->children, nome, r);
    }
}

// "dd/mm/yyyy" that is a real date.
bool DataDoRecibo(const std::string& texto, TDateTime& data)
{
    // Only the shape "dd/mm/yyyy" with digits is checked here. Whether it is a real day is left to
    // StrToData, and only a positive result is accepted.
    if (texto.size() != 10 || texto[2] != '/' || texto[5] != '/')
        return false;
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
        if (texto[i] < '0' || texto[i] > '9')
            return false;
    data = StrToData(texto);
    return data > 0;
}

// --- base64 and CMS ------------------------------------------------------------------------------

int ValorBase64(unsigned char c)
{
    // Characters outside the standard alphabet, "-" and "_" among them, give -1.
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Standard base64; blanks and line ends anywhere, PEM armour lines ("-----...") skipped, padding
// only at the end.
bool DecodificarBase64(const std::string& texto, std::vector<unsigned char>& bytes)
{
    // Six bits are added per character and a byte is emitted whenever eight are pending. For
    // example "TWFu" emits a byte after its 2nd, 3rd and 4th characters, giving 3 bytes. acumulado
    // wraps as unsigned, but at most its lowest 14 bits are ever read.
    bytes.clear();
    unsigned acumulado = 0;
    int bits = 0, preenchimento = 0;
    bool linhaArmadura = false, inicioLinha = true;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(texto[i]);
        if (c == '\n' || c == '\r') {
            linhaArmadura = false;
            inicioLinha = true;
            continue;
        }
        // Armour is recognised only at the start of a line, and the rest of that line is skipped
        // until the next line end.
        if (inicioLinha && c == '-' && texto.compare(i, 5, "-----") == 0)
            linhaArmadura = true;
        inicioLinha = false;
        if (linhaArmadura || c == ' ' || c == '\t')
            continue;
        // "=" is only counted. Any alphabet character after it fails below, so padding may be
        // followed only by blanks, line ends or armour.
        if (c == '=') {
            ++preenchimento;
            continue;
        }
        const int v = ValorBase64(c);
        if (v < 0 || preenchimento > 0)
            return false;
        acumulado = (acumulado << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<unsigned char>((acumulado >> bits) & 0xFF));
        }
    }
    // Bits of an incomplete final group are dropped: "TWE" gives 2 bytes. More than two "=" or no
    // bytes at all is a failure.
    return preenchimento <= 2 && !bytes.empty();
}

struct LiberarCms {
    void operator()(CMS_ContentInfo* c) const { CMS_ContentInfo_free(c); }
};
struct LiberarBio {
    void operator()(BIO* b) const { BIO_free(b); }
};

} // namespace

bool LerRecibo(const std::string& xml, TRecibo& recibo, std::string& motivo)
{
    // Cleared so nothing of an earlier receipt survives. After a failure it may still hold the
    // fields read before the failing step.
    recibo = TRecibo{};
    const Documento doc = AnalisarXml(xml, motivo);
    if (!doc)
        return false;
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    // The footer must be a direct child of the document element, not nested deeper.
    const auto rodapes = Filhos(raiz, "footer");
    if (rodapes.size() != 1) {
        motivo = rodapes.empty() ? "o recibo não tem o rodapé (footer)" : "o recibo tem mais de um rodapé (footer)";
        return false;
    }
    // Each field at most once: two content ids would leave it open which file was received.
    auto campo = [&](const char* nome, std::string& valor) {
        const auto n = Filhos(rodapes.front(), nome);
        if (n.size() > 1) {
            motivo = std::string("o rodapé do recibo repete ") + nome;
            return false;
        }
        valor = n.empty() ? std::string() : Texto(n.front());
        return true;
    };
    if (!campo("signature", recibo.Assinatura) || !campo("content_id", recibo.IdentificadorArquivo) ||
        !campo("protocol_id", recibo.Protocolo) || !campo("protocol_date", recibo.DataProtocoloTexto))
        return false;
    // protocol_date is not in this list because it is optional.
    for (const auto& [valor, nome] : {std::pair{&recibo.Assinatura, "signature"},
                                      std::pair{&recibo.IdentificadorArquivo, "content_id"},
                                      std::pair{&recibo.Protocolo, "protocol_id"}})
        if (valor->empty()) {
            motivo = std::string("o rodapé do recibo não traz ") + nome;
            return false;
        }
    // With no date, DataProtocolo stays NullDate.
    if (!recibo.DataProtocoloTexto.empty() && !DataDoRecibo(recibo.DataProtocoloTexto, recibo.DataProtocolo)) {
        motivo = "a data do protocolo do recibo não é uma data (dd/mm/aaaa)";
        return false;
    }
    // Only the first body is used, and only the first info inside it. Without either,
    // CaminhoEnvelope stays empty and nothing fails.
    for (const xmlNode* corpo : Filhos(raiz, "body")) {
        const auto info = Filhos(corpo, "info");
        if (!info.empty())
            recibo.CaminhoEnvelope = Texto(info.front());
        break;
    }
    return true;
}

bool LerArquivoRecibo(const std::filesystem::path& caminho, TRecibo& recibo, std::string& motivo)
{
    std::string xml;
    // The bounded read supplies its own reason on failure, which is passed on unchanged.
    if (!LerArquivoLimitado(caminho, kLimiteRecibo, xml, motivo))
        return false;
    return LerRecibo(xml, recibo, motivo);
}

bool VerificarAssinaturaRecibo(const std::string& assinaturaBase64, std::string& conteudo, std::string& motivo)
{
    conteudo.clear();
    std::vector<unsigned char> der;
    // The size is bounded before decoding, and the length must fit in long because d2i takes a
    // long.
    if (assinaturaBase64.size() > kLimiteRecibo || !DecodificarBase64(assinaturaBase64, der) ||
        der.size() > static_cast<std::size_t>(LONG_MAX)) {
        motivo = "a assinatura do recibo não está em base64";
        return false;
    }
    const unsigned char* p = der.data();
    // d2i advances p; requiring it to reach the end refuses trailing bytes after the DER
    // structure.
    std::unique_ptr<CMS_ContentInfo, LiberarCms> cms(d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der.size())));
    bool ok = false;
    if (!cms || p != der.data() + der.size() || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) {
        motivo = "a assinatura do recibo não é uma mensagem assinada";
    } else if (ASN1_OCTET_STRING** c = CMS_get0_content(cms.get()); !c || !*c) {
        motivo = "a mensagem assinada do recibo não traz o conteúdo";
    } else if (sk_CMS_SignerInfo_num(CMS_get0_SignerInfos(cms.get())) < 1) {
        motivo = "a mensagem assinada do recibo não tem assinante";
    } else {
        // The memory BIO collects the content that CMS_verify outputs after verifying it.
        std::unique_ptr<BIO, LiberarBio> saida(BIO_new(BIO_s_mem()));
        // Signature only: the signer's certificate comes from the message and is not chained to
        // a trusted authority; what counts is that the signature holds over the content.
        if (saida && CMS_verify(cms.get(), nullptr, nullptr, nullptr, saida.get(),
                                CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY) == 1) {
            char* dados = nullptr;
            const long n = BIO_get_mem_data(saida.get(), &dados);
            // An empty content still returns true. ConteudoConfereComRecibo then refuses it,
            // because an empty text parses to no document.
            if (n >= 0 && dados)
                conteudo.assign(dados, static_cast<std::size_t>(n));
            ok = true;
        } else {
            motivo = "a assinatura do recibo não confere com o seu conteúdo";
        }
    }
    // Clears OpenSSL's error queue for this thread, so failures here do not show up in later
    // OpenSSL calls.
    ERR_clear_error();
    return ok;
}

bool ConteudoConfereComRecibo(const std::string& conteudo, const TRecibo& recibo, std::string& motivo)
{
    std::string erro;
    // The signed content is held to the same limits as the receipt itself: no document type and
    // one well-formed document.
    const Documento doc = AnalisarXml(conteudo, erro);
    if (!doc) {
        motivo = "o conteúdo assinado não é o do recibo: " + erro;
        return false;
    }
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    // The name is searched at any depth and must appear exactly once, with trimmed text equal to
    // the footer's. An absent element passes only when it is not required.
    auto unico = [&](const char* nome, const std::string& esperado, bool obrigatorio) {
        std::vector<const xmlNode*> achados;
        Descendentes(raiz, nome, achados);
        if (achados.empty())
            return !obrigatorio;
        return achados.size() == 1 && Texto(achados.front()) == esperado;
    };
    // The date is compared as text. If the footer has no protocol_date but the content names a
    // non-empty one, the expected text is "" and the check fails.
    if (!unico("content_id", recibo.IdentificadorArquivo, true) || !unico("protocol_id", recibo.Protocolo, true) ||
        !unico("protocol_date", recibo.DataProtocoloTexto, false)) {
        motivo = "o conteúdo assinado não é o deste recibo (arquivo, protocolo ou data diferentes)";
        return false;
    }
    return true;
}

} // namespace drav
