#pragma once
#include "core/Datas.h"
#include "files/recibo/Recibo.h"

#include <filesystem>
#include <string>

namespace drav {

class TDBUtils;

// What reading a protocol receipt came to. On success the file's register row holds the
// protocol and its date, and the guides of `Recibo.IdentificadorArquivo` may be consulted.
struct TResultadoRecibo {
    bool Sucesso = false;
    // Four-digit message code of the refusal: "0385" no footer or unreadable, "0491" the
    // signature does not hold (or does not vouch for this receipt), "0486" no guide of the file,
    // "0487" the file is not registered. Empty on success.
    std::string Codigo;
    std::string Motivo; // the technical reason behind a refusal, for the error log and the terminal
    TRecibo Recibo;
};

// The receipt of a sent file: read and checked, then its protocol stored on the file's register
// row. Nothing is written unless every check passed. A database failure while storing throws.
TResultadoRecibo ImportarRecibo(TDBUtils& sessao, const std::filesystem::path& caminho);

} // namespace drav
