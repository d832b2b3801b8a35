#pragma once
// Listing of an identification-key occurrence file as the bank returned it: the responsible and
// its verdict, each employer line and, under it, the workers with the key granted or the reason
// of the refusal.
#include "reports/MotorRelatorio.h"

#include <string>
#include <vector>

namespace drav {

class TDBUtils;

class TRelOcorrenciaChaveIdentificacao {
public:
    explicit TRelOcorrenciaChaveIdentificacao(TDBUtils& sessao) : sessao_(sessao) {}

    // What to list of the file `arquivo`: the whole file; or the marked employer lines; or, with
    // worker lines, those workers of the one employer line `linhasEmpresa[0]`. `ordem` is the
    // grids' sort (column names with ASC/DESC); anything else in it is refused with
    // std::invalid_argument. False when nothing was found.
    bool Preparar(const std::string& arquivo, const std::vector<int>& linhasEmpresa,
                  const std::vector<int>& linhasTrabalhador, bool arquivoInteiro, const std::string& ordem = {});
    const DocumentoRelatorio& Documento() const { return documento_; }

private:
    TDBUtils& sessao_;
    DocumentoRelatorio documento_;
};

// "0-00000000000-00000000-00" for a key of 22 characters, "00-00000000000-00000000-00" otherwise.
std::string FormatarChaveIdentificacao(const std::string& chave);
// Every "MOTIVO:" (any case) starts a new line as "MOTIVO".
std::string QuebrarMotivo(const std::string& mensagem);

} // namespace drav
