#pragma once
// The printed guides: the totalizing guide of an employer, the collection document the bank
// receives (two copies on the page, the second one the bank's), and the worker's statement of one
// individual guide ("Comprovante" once the guide is paid, "Demonstrativo" before).
#include "reports/MotorRelatorio.h"

#include "files/guias/Guia.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace drav {

class TDBUtils;

// --- what a stored code gives -------------------------------------------------------------------

// The 48-digit digitable line a user typed or pasted: the line itself or the 44-digit bar code,
// with any dots, blanks or dashes. Empty when the digits are neither.
std::string LinhaDigitavelInformada(const std::string& texto);
// The four printed groups of the line: characters 1-12, 13-24, 25-36 and 37-48, as stored.
std::array<std::string, 4> GruposLinhaDigitavel(const std::string& linha);
// The guide's identification: characters 28-44 of the 44-digit bar code, trimmed.
std::string IdentificacaoGuia(const std::string& linha);
// "104/0123-4": the bank zero-filled to 3 digits, the agency with a dash before its last digit and
// zero-filled to 6 characters.
std::string TextoBancoAgencia(const std::string& banco, const std::string& agencia);

// The selection entry of a stored guide as the consultation window would build it: its total and
// its number of individual rows. False when there is no guide of that code.
bool DadoDaGuia(TDBUtils& sessao, const std::string& linha, TDadoEmpresa& dado);

// --- the prints ---------------------------------------------------------------------------------

inline const char* const kTituloComprovante = "Comprovante do Trabalhador de Recolhimento FGTS Rescisório";
inline const char* const kTituloDemonstrativo = "Demonstrativo do Trabalhador de Recolhimento FGTS Rescisório";

// The totalizing guides: one page per guide, two copies on each.
class TRelGuiaEmpresa {
public:
    explicit TRelGuiaEmpresa(TDBUtils& sessao) : sessao_(sessao) {}
    // The fund's logo on every copy when the program's folder holds ZOLT/_img/FGTS.bmp.
    void UsarLogo(const std::filesystem::path& pastaPrograma);
    // The guides of the list ordered by a column of the guide table, with the totals and counts the
    // list gives. False when none of them is stored (or the order is not a bare column name).
    bool Preparar(const TListaDadoEmpresa& lista, const std::string& colunaOrdem = "NO_RAZAO_SOCIAL");
    const DocumentoRelatorio& Documento() const { return documento_; }

private:
    TDBUtils& sessao_;
    DocumentoRelatorio documento_;
    std::string logo_;
};

// The worker statements: one page per individual guide.
class TRelGuiaTrabalhador {
public:
    explicit TRelGuiaTrabalhador(TDBUtils& sessao) : sessao_(sessao) {}
    // The individual rows of the guide, restricted to the given links when `chaves` is not null,
    // in the column's order (a bare column name of the individual table, or empty). False when
    // there is none.
    bool Preparar(const std::string& linha, const std::vector<TChaveGuia>* chaves = nullptr,
                  const std::string& colunaOrdem = "NO_EMPREGADO");
    // The rows an individual guide already holds (the paid guides of a link, from
    // ConsultarGuiaQuitada), each with its own totalizing guide. False when it holds none.
    bool Preparar(TGuiaTrabalhador& guias);
    const DocumentoRelatorio& Documento() const { return documento_; }

private:
    TDBUtils& sessao_;
    DocumentoRelatorio documento_;
};

} // namespace drav
