/*
 * Reads the receipt file of a sent file and, only after every check passes, stores its protocol on
 * that file's register row. The receipt is read and parsed, its signature is verified, and the
 * signed content must match the footer. Then the file must have guides
 * (TGuiaEmpresa::ConsultarDoArquivo) and a register row (TProtocolo::ConsultarPorIdentificador)
 * before TProtocolo::Alterar writes. Each refusal returns Sucesso false with a message code and
 * reason; only a failed write throws.
 */
#include "files/recibo/ImportacaoRecibo.h"

#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "files/guias/Guia.h"
#include "files/protocolo/Protocolo.h"

namespace drav {

namespace {

// Widths of NU_IDENTIFICADOR_ARQUIVO and CO_PROTOCOLO: a longer text cannot name a stored file
// nor be stored as its protocol.
constexpr std::size_t kTamanhoIdentificador = 30;
constexpr std::size_t kTamanhoProtocolo = 40;

// Takes the result by value and hands it back, so the receipt read so far stays in the refusal for
// the caller's log.
TResultadoRecibo Recusa(TResultadoRecibo r, const char* codigo, std::string motivo)
{
    r.Sucesso = false;
    r.Codigo = codigo;
    r.Motivo = std::move(motivo);
    return r;
}

} // namespace

TResultadoRecibo ImportarRecibo(TDBUtils& sessao, const std::filesystem::path& caminho)
{
    TResultadoRecibo r;
    std::string motivo;
    if (!LerArquivoRecibo(caminho, r.Recibo, motivo))
        return Recusa(std::move(r), "0385", motivo);
    // Checked before the signature, with the same code as an unreadable receipt, since such a
    // protocol could never be stored.
    if (r.Recibo.Protocolo.size() > kTamanhoProtocolo)
        return Recusa(std::move(r), "0385", "o protocolo do recibo é longo demais");

    std::string conteudo;
    if (!VerificarAssinaturaRecibo(r.Recibo.Assinatura, conteudo, motivo) ||
        !ConteudoConfereComRecibo(conteudo, r.Recibo, motivo))
        return Recusa(std::move(r), "0491", motivo);

    const std::string& id = r.Recibo.IdentificadorArquivo;
    TGuiaEmpresa guias(sessao);
    guias.IdentificadorArquivo = id;
    // The length test comes first, so an identifier too long for the column never reaches the
    // query.
    if (id.size() > kTamanhoIdentificador || !guias.ConsultarDoArquivo())
        return Recusa(std::move(r), "0486", "nenhuma guia do arquivo " + id);
    TProtocolo protocolo(sessao);
    protocolo.Identificador = id;
    if (!protocolo.ConsultarPorIdentificador())
        return Recusa(std::move(r), "0487", "o arquivo " + id + " não está registrado");

    // DataProtocolo is still NullDate when the receipt had no protocol_date. Alterar writes every
    // field, and the other fields keep the values just loaded by ConsultarPorIdentificador.
    protocolo.CodigoProtocolo = r.Recibo.Protocolo;
    protocolo.DataEnvio = r.Recibo.DataProtocolo;
    if (!protocolo.Alterar())
        throw ENegocio("O protocolo do arquivo " + id + " não pôde ser gravado.");
    r.Sucesso = true;
    return r;
}

} // namespace drav
