#pragma once
#include "core/Datas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace drav {

// SQL pieces shared by the link, its worker and its rescission data.

// "A.NU_TIPO_INSO_EMPRA = t AND A.NU_INSCRICAO = n AND A.NU_PIS = p AND A.NU_CATEGORIA = c AND
// A.DT_ADMISSAO_VINCULO = d" (A. only with an alias). A part that is 0, or no date, is written as
// Null and so matches nothing: a half-filled key never widens a statement to other links.
std::string SqlChaveVinculo(const std::string& alias, int tipoInscricao, int64_t inscricao, int64_t pis,
                            int categoria, TDateTime admissao);

// The same condition with '?' markers, and its five values as literals in the same order, for
// statements prepared once and run per link (ExecutarComValores).
std::string SqlChaveVinculoMarcada(const std::string& alias = {});
std::vector<std::string> LiteraisChaveVinculo(int tipoInscricao, int64_t inscricao, int64_t pis, int categoria,
                                              TDateTime admissao);

// The columns of the link key of `a` equal to those of `b` (both aliases).
std::string SqlMesmaChave(const std::string& a, const std::string& b);

// A number typed or read as text, for SQL: its digits when it is one, else Null (so nothing typed
// by a user ever reaches a statement unquoted).
std::string SqlNumeroTexto(const std::string& texto);

// A whole number that must be written as itself even when it is 0 (states, types).
inline std::string SqlNumero(int64_t valor) { return std::to_string(valor); }

// Copies the five fields of a link key between the objects that carry one (link, rescission data,
// worker account).
template <class De, class Para>
void CopiarChaveVinculo(const De& de, Para& para)
{
    para.TipoInscricao = de.TipoInscricao;
    para.Inscricao = de.Inscricao;
    para.Pis = de.Pis;
    para.Categoria = de.Categoria;
    para.DataAdmissao = de.DataAdmissao;
}

// The link key of any object that carries one, as SqlChaveVinculo writes it.
template <class T>
std::string SqlChaveDe(const T& objeto, const std::string& alias)
{
    return SqlChaveVinculo(alias, objeto.TipoInscricao, objeto.Inscricao, objeto.Pis, objeto.Categoria,
                           objeto.DataAdmissao);
}

// The literals of the link key of any object that carries one, for SqlChaveVinculoMarcada.
template <class T>
std::vector<std::string> LiteraisChaveDe(const T& objeto)
{
    return LiteraisChaveVinculo(objeto.TipoInscricao, objeto.Inscricao, objeto.Pis, objeto.Categoria,
                                objeto.DataAdmissao);
}

// A related object reached through the owner's link key (its link, its rescission data): created on
// first access with the owner's key, loaded by `carregar` only while the owner loads its relations,
// and kept until the owner drops it.
template <class Relacionado, class Dono, class Carregar>
Relacionado& RelacionadoPelaChave(std::unique_ptr<Relacionado>& guardado, const Dono& dono, Carregar carregar)
{
    if (!guardado) {
        guardado = std::make_unique<Relacionado>(dono.Sessao());
        CopiarChaveVinculo(dono, *guardado);
        if (dono.CarregaRelacionados)
            carregar(*guardado);
    }
    return *guardado;
}

} // namespace drav
