#pragma once
// What the windows that edit a link's balance complements are tested with.
#include "core/Mensagens.h"
#include "kit/ApresentadorTeste.h"
#include "kit/ComplementoTeste.h"
#include "ui/complemento/EdicaoComplementos.h"

#include <memory>

namespace drav::teste {

// Fixture: the link of BancoComplemento as `chave`, an index row for January 2020 and the
// messages shown through `roteiro`.
class JanelaComplementoTeste : public BancoComplemento {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BancoComplemento::SetUp());
        tabelas.AdicionarSimplificado(edital, CodificarData(2020, 1, 1), Jam(0.5));
        msg = std::make_unique<TMensagens>(sessao.get(), roteiro);
        chave = {1, kCnpjA, std::stoll(kPis), 1, CodificarData(2015, 3, 2)};
    }
    ApresentadorResposta roteiro;
    std::unique_ptr<TMensagens> msg;
    TChaveComplemento chave;
};

} // namespace drav::teste
