#pragma once
// What the participation checks read of many links at once. Checking a portfolio link by link
// costs three statements per link (the link, its rescission row, its first account); a closing of
// thousands of links spends most of its time there. The batch reads the same rows for every link
// concerned in three statements and answers the checks from memory.
#include "core/Datas.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

namespace drav {

class TDBUtils;
class TResultado;
class TVinculo;

class TLoteVinculos {
public:
    explicit TLoteVinculos(TDBUtils& sessao);
    ~TLoteVinculos();
    TLoteVinculos(const TLoteVinculos&) = delete;
    TLoteVinculos& operator=(const TLoteVinculos&) = delete;

    // Reads the links in state 1, their rescission rows and their accounts.
    void CarregarMarcados();

    // True when the link was read by the batch; only then the answers below stand for it.
    bool Contem(int tipoInscricao, int64_t inscricao, int64_t pis, int categoria, TDateTime admissao) const;

    // The link as BuscarVinculo loads it, with its rescission data in place (as the link's own
    // accessor would load it; blank with the key when the link has no rescission row). Its employer
    // and worker are still loaded on first use. Null when the batch did not read the link.
    std::unique_ptr<TVinculo> Vinculo(int tipoInscricao, int64_t inscricao, int64_t pis, int categoria,
                                      TDateTime admissao) const;

    // The recording date of the link's first worker account (situations 0 to 3, in the bank's
    // order); false when it has none. Only for a link the batch contains.
    bool PrimeiraConta(int tipoInscricao, int64_t inscricao, int64_t pis, int categoria, TDateTime admissao,
                       TDateTime& gravacao) const;

private:
    using Chave = std::tuple<int, int64_t, int64_t, int, TDateTime>;
    static Chave ChaveDe(int tipoInscricao, int64_t inscricao, int64_t pis, int categoria, TDateTime admissao);
    static Chave ChaveAtual(const TResultado& r);

    TDBUtils& sessao_;
    std::unique_ptr<TResultado> vinculos_;
    std::unique_ptr<TResultado> rescisoes_;
    std::map<Chave, int> linhaVinculo_;
    std::map<Chave, int> linhaRescisao_;
    std::map<Chave, TDateTime> primeiraConta_;
};

} // namespace drav
