#pragma once
#include "core/Inicializacao.h"
#include "movimento/Arvore.h"
#include "movimento/Participacao.h"

#include <stdexcept>

namespace drav::cli {

// What the jobs on the marked links start from: the open folder's tree, loaded, and the
// participation over it with the installed modules. A database without responsible is an error.
struct MovimentoCli {
    MovimentoCli(ContextoAplicacao& a, TMensagens& mensagens)
        : arvore(*a.sessao, a.DataPagamentoRecolhimento), participacao(arvore, mensagens)
    {
        if (!arvore.RecarregarArvore())
            throw std::runtime_error("Não há responsável cadastrado: a árvore está vazia.");
        participacao.UsarModulosInstalados(a.DataEdital);
    }
    TArvore arvore;
    TParticipacao participacao;
};

} // namespace drav::cli
