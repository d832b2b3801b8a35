// The completion of a balance load, written once below the window and the terminal.
#include "files/saldo/CargaSaldo.h"

namespace drav {

TConclusaoCargaSaldo ConcluirCargaSaldo(TDBUtils& sessao, const TArqCargaSaldo& carga, const TResultadoProcesso& r,
                                        const std::function<DesfechoPendentes(const std::vector<TVinculoPendente>&)>&
                                            decidir)
{
    TConclusaoCargaSaldo c;
    if (r.Cancelado) {
        c.Cancelado = true;
        return c;
    }
    c.Sucesso = r.Sucesso;
    c.Codigo = r.MensagemResultado;
    if (!carga.Pendente || !r.Erro.empty() || c.Codigo == "0396" || !decidir)
        return c;
    c.HouvePendentes = true;
    c.Vinculos = AgruparPendentes(sessao, carga.Pendentes);
    c.Pendentes = decidir(c.Vinculos);
    const bool gravou =
        c.Pendentes == DesfechoPendentes::Gravado || c.Pendentes == DesfechoPendentes::GravadoComPendencia;
    if (!carga.AlgoGravado)
        MarcarSolicitacaoSaldo(sessao, carga.IdentificadorSolicitacao,
                               gravou || c.Pendentes == DesfechoPendentes::Cancelado);
    if (c.Pendentes == DesfechoPendentes::GravadoComPendencia) {
        c.Codigo = "0253";
        c.Sucesso = false;
    }
    // Balances were stored after all: "not loaded" would no longer be true.
    if (gravou && c.Codigo == "0402")
        c.Codigo = "0253";
    return c;
}

} // namespace drav
