#pragma once
// Protocol receipts made for the tests the way the bank's channel makes them: the statement of the
// receipt signed with `openssl cms -sign` (content attached) by a throwaway key and self-signed
// certificate, the signed message in base64 under the receipt's footer.
#include "kit/ArquivosTeste.h"
#include "kit/BancoTeste.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace drav::teste {

class AssinadorRecibo {
public:
    AssinadorRecibo() : pasta_(PastaTemporaria("drav-recibo"))
    {
        Executar("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=canal-teste -keyout " +
                 Arq("chave.pem") + " -out " + Arq("cert.pem"));
    }
    ~AssinadorRecibo()
    {
        std::error_code ec;
        std::filesystem::remove_all(pasta_, ec);
    }
    AssinadorRecibo(const AssinadorRecibo&) = delete;
    AssinadorRecibo& operator=(const AssinadorRecibo&) = delete;

    // The channel's statement of a receipt: what it signs.
    static std::string Declaracao(const std::string& identificador, const std::string& protocolo,
                                  const std::string& data)
    {
        return "<recibo><content_id>" + identificador + "</content_id><protocol_id>" + protocolo +
               "</protocol_id><protocol_date>" + data + "</protocol_date></recibo>";
    }

    // `conteudo` signed with its content attached, as one line of base64.
    std::string Assinar(const std::string& conteudo, bool anexado = true)
    {
        GravarArquivo(pasta_ / "conteudo.xml", conteudo);
        Executar("openssl cms -sign -binary " + std::string(anexado ? "-nodetach" : "") + " -in " +
                 Arq("conteudo.xml") + " -signer " + Arq("cert.pem") + " -inkey " + Arq("chave.pem") +
                 " -outform DER -out " + Arq("assinado.der"));
        Executar("openssl base64 -A -in " + Arq("assinado.der") + " -out " + Arq("assinado.b64"));
        return LerArquivo(pasta_ / "assinado.b64");
    }

    // A whole receipt: its footer signed over the channel's statement of the same values.
    std::string Recibo(const std::string& identificador, const std::string& protocolo, const std::string& data)
    {
        return Montar(Assinar(Declaracao(identificador, protocolo, data)), identificador, protocolo, data);
    }

    static std::string Montar(const std::string& assinatura, const std::string& identificador,
                              const std::string& protocolo, const std::string& data)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<receipt><body><info>/tmp/GuiaDRAV.KVD</info></body>"
               "<footer><signature>" + assinatura + "</signature><content_id>" + identificador +
               "</content_id><protocol_id>" + protocolo + "</protocol_id><protocol_date>" + data +
               "</protocol_date></footer></receipt>\n";
    }

    const std::filesystem::path& Pasta() const { return pasta_; }

private:
    std::string Arq(const char* nome) const { return "'" + (pasta_ / nome).string() + "'"; }
    static void Executar(const std::string& comando)
    {
        if (std::system((comando + " 2>/dev/null").c_str()) != 0)
            ADD_FAILURE() << "falhou: " << comando;
    }
    std::filesystem::path pasta_;
};

} // namespace drav::teste
