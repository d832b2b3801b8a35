#pragma once
#include "core/Datas.h"
#include "core/Negocio.h"
#include "model/Empregado.h"
#include "model/InformacaoRescisao.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace drav {

class TEmpresa;
class TResultado;
class TVinculo;

// The code an employer's guide carries while the rescission file has not closed the employer yet:
// the digitable line of 44 "9".
const std::string& CodigoProvisorio();

// One guide picked in the guide consultation window, for the prints.
struct TDadoEmpresa {
    std::string CodigoBarras;
    double Total = 0;
    int32_t QuantidadeIndividuais = 0;
};
using TListaDadoEmpresa = std::vector<TDadoEmpresa>;

// The link part of an individual guide's key (the guide's code is the rest).
struct TChaveGuia {
    int64_t Pis = 0;
    TDateTime DataAdmissao = NullDate;
    int Categoria = 0;
};

// Totalizing guide: one per employer and file (SFGTBG08_GUIA_TOTALIZADORA), keyed by CO_BARRAS, the
// 48-digit digitable line. Holds the employer as printed on the guide, the payment data the bank
// returns and the guide's total.
//
// Every statement joins the caller's transaction when one is open, so the rescission run stores its
// guides together with the rest of the file. No operation raises on a database error or shows a
// message: each returns false and leaves the held result set as it was.
class TGuiaEmpresa : public TNegocio {
public:
    explicit TGuiaEmpresa(TDBUtils& sessao);
    ~TGuiaEmpresa() override;

    std::string CodigoBarras;
    std::string IdentificadorArquivo;
    std::string Banco;   // digits; empty when the bank has not paid it yet
    std::string Agencia; // digits
    // NullDate when the column is NULL: a date that is not there is never taken for 30/12/1899.
    TDateTime DataProcessamento = NullDate;
    TDateTime DataQuitacao = NullDate;
    TDateTime DataRecolhimento = NullDate;
    double TotalRecolhido = 0;

    // The employer as printed on the guide: type, inscription, name, DDD, telephone, address, FPAS,
    // Simples, CNAE. Never loaded from the employer register.
    TEmpresa& Empresa();

    // Paid and processed by the bank.
    bool Quitada() const { return DataQuitacao > 0 && DataProcessamento > 0; }

    // Empties the object's own fields (the employer keeps what it holds).
    void Reiniciar() { Inicializar(); }

    // --- queries: each replaces the held result set and loads its first row --------------------
    // The guide of CodigoBarras; true also when there is none (look at Vazio()).
    bool ConsultarPorCodigo();
    // The guides of the list ordered by the column (a bare column name of the table); false for an
    // empty list or a column name that is not one.
    bool ConsultarPorCodigos(const TListaDadoEmpresa& lista, const std::string& colunaOrdem);
    // The guides of IdentificadorArquivo; false when there is none.
    bool ConsultarDoArquivo();
    // The stored lines of a file (DE_LINHA_ARQUIVO, in line order); null for an empty identifier or
    // a database error.
    std::unique_ptr<TResultado> LinhasDoArquivo(const std::string& identificador);

    // --- writes ---------------------------------------------------------------------------------
    // Inserts the guide, or updates every column of an existing one but its code and file
    // identifier. An update never erases the payment data a processed guide already holds (bank,
    // agency, payment and processing dates): those are written only when the object holds them.
    // False for an empty code.
    bool GravarGuia();
    // Stores the payment data of a processed guide (bank, agency, collection, payment and
    // processing dates); a guide not yet known is inserted without total. False for an empty code.
    bool GravarQuitacao();
    // Gives the guide of `antigo` its real code and total. Its individual rows follow the code.
    // False when no guide had the old code.
    bool TrocarCodigo(const std::string& antigo, const std::string& novo, double total);
    bool ExcluirPorCodigo();
    bool ExcluirDoArquivo(const std::string& identificador);

protected:
    void Inicializar() override;
    void CarregarCampos() override;

private:
    bool ExcluirGuias(const std::string& condicao);
    bool Consultar(const std::string& resto);
    bool Existe(const std::string& codigo);
    std::unique_ptr<TEmpresa> empresa_;
};

// Individual guide: one per link within a totalizing guide (SFGTBG09_GUIA_INDIVIDUAL), keyed by the
// guide's code, PIS, admission date and category. Holds the worker's and link's data as written in
// the file and the link's amounts. Same conventions as TGuiaEmpresa.
class TGuiaTrabalhador : public TNegocio {
public:
    explicit TGuiaTrabalhador(TDBUtils& sessao);
    ~TGuiaTrabalhador() override;

    std::string CodigoBarras;

    // PIS, name, work card and series, birth date (and, from the file, sex, schooling, CPF).
    TTrabalhador& Trabalhador();
    // Employer type and inscription (query key only), category, admission, option and movement
    // dates, movement code, notice indicator, taker type and inscription.
    TVinculo& Vinculo();
    // Agreement date and the amounts; VrSaldoRescisorio is the balance for rescission purposes,
    // stored in VR_MULTA_RESCISORIA.
    TRescisao& Rescisao();

    // Sum of the twenty parcel amounts.
    double TotalParcelas();

    // The rows of the link's paid and processed guides; true also when there is none.
    bool ConsultarGuiaQuitada();
    // The rows of CodigoBarras, restricted to the given links when `chaves` is not null (an empty
    // list then gives no row), ordered by the column when one is given (a bare column name of the
    // individual table; any other text makes the query fail).
    bool ConsultarPorGuia(const std::vector<TChaveGuia>* chaves, const std::string& colunaOrdem);
    // Inserts the row of the link, or updates it. False for an empty code.
    bool GravarGuia();

protected:
    void Inicializar() override;
    void CarregarCampos() override;

private:
    bool Consultar(const std::string& sql);
    std::unique_ptr<TTrabalhador> trabalhador_;
};

} // namespace drav
