#pragma once
// Listings of the balances for rescission purposes the bank returned: per employer (the IS), one
// worker's account, and the occurrences the bank reported on those balances.
#include "reports/MotorRelatorio.h"

#include "core/Datas.h"

#include <cstdint>
#include <optional>
#include <string>

namespace drav {

class TDBUtils;

class TRelSaldoEmpresa {
public:
    explicit TRelSaldoEmpresa(TDBUtils& sessao) : sessao_(sessao) {}
    // The worker accounts of the employer in that order (column names only). False when it has
    // none; a failure to read them is thrown (ENegocio), never printed as a shorter listing.
    bool Preparar(int tipoInscricao, int64_t inscricao, const std::string& ordem = {});
    const DocumentoRelatorio& Documento() const { return documento_; }

private:
    TDBUtils& sessao_;
    DocumentoRelatorio documento_;
};

// One worker account as the consultation shows it.
struct DadosSaldoTrabalhador {
    int tipoInscricao = 1;
    std::string inscricao, razaoSocial, numeroEmpresaQueld;
    std::string nome, pis, numeroEmpregadoQueld, admissao, categoria;
    std::string dataSaldo; // dd/mm/yyyy or empty
    double saldo = 0;
};

class TRelSaldoTrabalhador {
public:
    explicit TRelSaldoTrabalhador(TDBUtils& sessao) : sessao_(sessao) {}
    void Preparar(const DadosSaldoTrabalhador& dados);
    const DocumentoRelatorio& Documento() const { return documento_; }

private:
    TDBUtils& sessao_;
    DocumentoRelatorio documento_;
};

// The key of one link.
struct ChaveVinculoRelatorio {
    int tipoInscricao = 0;
    int64_t inscricao = 0;
    int64_t pis = 0;
    int categoria = 0;
    TDateTime admissao = NullDate;
};

class TRelOcorrenciaSaldo {
public:
    explicit TRelOcorrenciaSaldo(TDBUtils& sessao) : sessao_(sessao) {}
    // The occurrences the bank reported on the balances of every open link, or of the one given;
    // one employer a page. False when there is none.
    bool Preparar(const std::optional<ChaveVinculoRelatorio>& vinculo = std::nullopt);
    const DocumentoRelatorio& Documento() const { return documento_; }

private:
    TDBUtils& sessao_;
    DocumentoRelatorio documento_;
};

} // namespace drav
