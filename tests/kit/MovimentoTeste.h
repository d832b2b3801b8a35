#pragma once
// The standard registration with a collection open, and the tree and participation the movement
// jobs run on.
#include "core/Mensagens.h"
#include "kit/BancoTeste.h"
#include "kit/CadastroPadrao.h"
#include "movimento/Arvore.h"
#include "movimento/Participacao.h"

#include <memory>

namespace drav::teste {

// Fixture: Carregar reads the tree (paid on `pagamento`) and sets the participation over it.
class MovimentoTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        cadastro = CriarCadastroPadrao(*sessao);
        AbrirColeta(*sessao);
    }
    // With `modulos` the participation validates and recalculates through the installed modules
    // of the notice `edital`.
    void Carregar(bool modulos = false)
    {
        arvore = std::make_unique<TArvore>(*sessao, pagamento);
        ASSERT_TRUE(arvore->RecarregarArvore());
        mensagens = std::make_unique<TMensagens>(sessao.get(), apresentador);
        part = std::make_unique<TParticipacao>(*arvore, *mensagens);
        if (modulos)
            part->UsarModulosInstalados(edital);
    }
    int Vinculo(const VinculoTeste& v) const
    {
        return arvore->LocalizarVinculo(v.tipo, v.categoria, NoVinculo, v.admissao, v.pis, v.inscricao);
    }

    CadastroPadrao cadastro;
    TDateTime pagamento = NullDate, edital = NullDate;
    ApresentadorRoteiro apresentador;
    std::unique_ptr<TArvore> arvore;
    std::unique_ptr<TMensagens> mensagens;
    std::unique_ptr<TParticipacao> part;
};

} // namespace drav::teste
