#pragma once
// The stored guides as the guide consultation shows them: the totalizing guides of one kind
// (processed by the bank, validated by a protocol, or both), the workers of one guide, the guides
// of a PIS, and the deletion of guides with what it undoes on the links they paid.
#include "core/Datas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace drav {

class TDBUtils;

enum class TTipoGuias {
    Todas,        // processed ones and those of files registered with a protocol
    Processadas,  // the bank processed them (DT_PROCESSAMENTO)
    Informativas, // of files registered with a protocol, not processed yet
};
// "Processadas", "Informativas" or empty (any other text is refused with ENegocio).
TTipoGuias TipoGuias(const std::string& texto);
const char* TextoTipoGuias(TTipoGuias tipo);

struct TLinhaGuiaEmpresa {
    std::string CodigoBarras;
    int TipoInscricao = 0;
    int64_t Inscricao = 0;
    std::string RazaoSocial;
    TDateTime DataQuitacao = NullDate;
    TDateTime DataRecolhimento = NullDate;
    double Valor = 0;           // 0 also when the guide has no total yet
    bool Processada() const { return DataQuitacao > 0; } // paid: the "Guia Processada" picture
};

struct TLinhaGuiaTrabalhador {
    int64_t Pis = 0;
    std::string Nome;
    TDateTime DataAdmissao = NullDate;
    int Categoria = 0;
    std::string CodigoBarras;
    double Valor = 0; // the twenty parcel amounts of the worker's rows, an empty one counted as 0
};

// A link whose state went back from 3 (paid) to 2 (sent) when the guides were deleted.
struct TVinculoReaberto {
    int TipoInscricao = 0;
    int64_t Inscricao = 0;
    int64_t Pis = 0;
    int Categoria = 0;
    TDateTime DataAdmissao = NullDate;
};

struct TResultadoExclusaoGuias {
    int Guias = 0;       // totalizing guides deleted
    int Individuais = 0; // their individual rows
    std::vector<TVinculoReaberto> VinculosReabertos;
};

class TConsultaGuias {
public:
    // `identificador`, when given, limits everything to the guides of that file.
    TConsultaGuias(TDBUtils& sessao, TTipoGuias tipo, std::string identificador = {});

    enum class Ordem { Inscricao, RazaoSocial };
    // The totalizing guides of the kind (guides of files without protocol are validated guides
    // only once the protocol is stored, so they are left out unless processed).
    std::vector<TLinhaGuiaEmpresa> ListarEmpresas(Ordem ordem = Ordem::Inscricao, bool decrescente = false) const;
    // The workers of one guide, by name.
    std::vector<TLinhaGuiaTrabalhador> ListarTrabalhadores(const std::string& codigoBarras) const;
    // Number of individual rows of a guide (the guide prints need it).
    int ContarIndividuais(const std::string& codigoBarras) const;
    // The guides of the kind (and file) that carry the PIS, one row per guide and link.
    std::vector<TLinhaGuiaTrabalhador> LocalizarPorPis(int64_t pis) const;

    // Deletes the guides with these codes and their individual rows; then every link of their
    // employers that was paid (state 3) and no longer has a paid and processed guide goes back to
    // sent (state 2). One transaction: all of it or nothing (a database failure rolls back and is
    // passed on). Codes that name no guide are skipped.
    TResultadoExclusaoGuias ExcluirGuias(const std::vector<std::string>& codigos) const;

    TTipoGuias Tipo() const { return tipo_; }
    const std::string& Identificador() const { return identificador_; }

private:
    TDBUtils& sessao_;
    TTipoGuias tipo_;
    std::string identificador_;
};

} // namespace drav
