/*
 * Holds the base of the business objects. Every cursor operation goes through Exigir, which raises
 * while no result set is held. Each move of the cursor drops the related objects and reloads the
 * current row through the virtual hooks. The query openers prepend SqlSelect and SqlFrom, replace
 * the held result set, and leave it on its first row.
 */
#include "core/Negocio.h"

#include "core/DBUtils.h"
#include "core/Excecoes.h"

namespace drav {

TNegocio::TNegocio(TDBUtils& sessao) : sessao_(sessao) {}

TNegocio::~TNegocio() = default;

TResultado& TNegocio::Exigir() const
{
    if (!dataSet_)
        throw ENegocio("DataSet não inicializado");
    return *dataSet_;
}

TResultado& TNegocio::DataSet() const { return Exigir(); }

void TNegocio::AtribuirDataSet(std::unique_ptr<TResultado> novo)
{
    // Limpar runs before the old set is released, so nothing built from its rows outlives it.
    if (dataSet_)
        Limpar();
    dataSet_ = std::move(novo);
}

bool TNegocio::Eof() const { return Exigir().Eof(); }

TCampo TNegocio::Campo(const std::string& coluna) const { return Exigir().FieldByName(coluna); }

void TNegocio::Primeiro()
{
    TResultado& r = Exigir();
    r.First();
    // Limpar runs even on an empty set, so objects from the previous row never remain after the
    // move.
    Limpar();
    if (!r.IsEmpty())
        CarregarCampos();
}

void TNegocio::Proximo()
{
    TResultado& r = Exigir();
    r.Next();
    Limpar();
    if (!r.IsEmpty())
        CarregarCampos();
}

bool TNegocio::Vazio() const { return Exigir().IsEmpty(); }

int TNegocio::TotalRegistros() const { return Exigir().RecordCount(); }

bool TNegocio::Localizar(const std::string& coluna, const std::string& valor)
{
    TResultado& r = Exigir();
    if (r.IsEmpty())
        return false;
    // Fields are reloaded only on a hit; after a miss, where the cursor stands is up to
    // TResultado.
    if (r.Locate(coluna, valor)) {
        CarregarCampos();
        return true;
    }
    return false;
}

bool TNegocio::ExisteCampo(const std::string& coluna) const { return Exigir().ExisteColuna(coluna); }

void TNegocio::AbrirConsulta(const std::string& restoSql)
{
    AtribuirDataSet(sessao_.AbrirConsulta(SqlSelect + SqlFrom + restoSql));
    Primeiro();
}

void TNegocio::AbrirConsultaComValores(const std::string& restoSql, const std::vector<std::string>& literais)
{
    AtribuirDataSet(sessao_.AbrirConsultaComValores(SqlSelect + SqlFrom + restoSql, literais));
    Primeiro();
}

} // namespace drav
