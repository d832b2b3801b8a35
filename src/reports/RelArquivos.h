#pragma once
// Listings of the files generated for the bank, as the protocol register keeps them: the
// rescission files (sent or still to be sent), the resubmission requests and the balance requests.
#include "reports/MotorRelatorio.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace drav {

class TDBUtils;

// What to list: the files of a type, optionally one protocol ("." ignored), one file and some
// employers' inscriptions; `ordem` is the grids' sort (column names with ASC/DESC only).
struct FiltroArquivos {
    int tipoArquivo = 3;
    std::string protocolo;
    std::string identificador;
    std::string ordem;
    std::vector<int64_t> inscricoes;
};

// "AAAAAAAA.AAAAAAAA.AAAAAAAA.AAAAAAAA": the protocol in blocks of eight.
std::string FormatarProtocolo(const std::string& protocolo);

// The newest rescission file generated (the guides now to be collected), as the filter of its
// listing: its identifier and protocol. Nothing when no rescission file was generated.
std::optional<FiltroArquivos> UltimoArquivoRescisorio(TDBUtils& sessao);

class TRelArquivosEnviados {
public:
    explicit TRelArquivosEnviados(TDBUtils& sessao) : sessao_(sessao) {}
    // Workers of each employer of the file, grouped by protocol and employer. False when none.
    bool Preparar(const FiltroArquivos& filtro);
    const DocumentoRelatorio& Documento() const { return documento_; }

private:
    TDBUtils& sessao_;
    DocumentoRelatorio documento_;
};

class TRelArqSolicitaReenvio {
public:
    explicit TRelArqSolicitaReenvio(TDBUtils& sessao) : sessao_(sessao) {}
    // One line per employer guide asked again. False when none.
    bool Preparar(const FiltroArquivos& filtro);
    const DocumentoRelatorio& Documento() const { return documento_; }

private:
    TDBUtils& sessao_;
    DocumentoRelatorio documento_;
};

class TRelArqSolicitaSaldo {
public:
    explicit TRelArqSolicitaSaldo(TDBUtils& sessao) : sessao_(sessao) {}
    // Workers whose balance was asked, grouped by protocol and employer; each group shows its own
    // protocol. False when none.
    bool Preparar(const FiltroArquivos& filtro);
    const DocumentoRelatorio& Documento() const { return documento_; }

private:
    TDBUtils& sessao_;
    DocumentoRelatorio documento_;
};

} // namespace drav
