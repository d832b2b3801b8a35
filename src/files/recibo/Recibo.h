#pragma once
// The signed receipt the bank's channel returns for a sent file: an XML document whose "footer"
// names the file (content_id), the protocol the channel gave it (protocol_id) and the day
// (protocol_date), with "signature": a CMS signed message, in base64, carrying its content.
//
// The receipt comes from outside, so it is read without trust: a regular file of a few MB at
// most, no document type declaration at all (so no entity can expand or reach the disk or the
// network), exactly one document element and one footer.
#include "core/Datas.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace drav {

// Far above any receipt (a few kB), far below what would hurt.
inline constexpr std::uintmax_t kLimiteRecibo = std::uintmax_t{4} << 20;

struct TRecibo {
    std::string Assinatura;          // base64 text of the signed message
    std::string IdentificadorArquivo; // content_id: NU_IDENTIFICADOR_ARQUIVO of the file sent
    std::string Protocolo;           // protocol_id
    std::string DataProtocoloTexto;  // protocol_date as written ("dd/mm/yyyy"); may be absent
    TDateTime DataProtocolo = NullDate;
    std::string CaminhoEnvelope;     // body/info when present
};

// Reads the receipt from XML text. False with the reason when the text is not one well-formed
// document, declares a document type, has no single footer, lacks the signature, content id or
// protocol id, or has a protocol date that is not a date.
bool LerRecibo(const std::string& xml, TRecibo& recibo, std::string& motivo);
// The same from a file, under the size bound.
bool LerArquivoRecibo(const std::filesystem::path& caminho, TRecibo& recibo, std::string& motivo);

// Checks the signed message of the receipt for itself only: that its signature is valid over the
// content it carries, with the signer's certificate taken from the message and no chain to a
// trusted authority. The content comes back in `conteudo`. False with the reason otherwise
// (not base64, not a signed message, content not attached, signature not valid).
bool VerificarAssinaturaRecibo(const std::string& assinaturaBase64, std::string& conteudo, std::string& motivo);

// A valid signature only vouches for what it signed: the signed content must be the channel's
// statement of this very receipt, an XML document naming the same content_id and protocol_id
// (each exactly once) and, when it names one, the same protocol_date. Otherwise any signed
// message could be pasted under any footer.
bool ConteudoConfereComRecibo(const std::string& conteudo, const TRecibo& recibo, std::string& motivo);

} // namespace drav
