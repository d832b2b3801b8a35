#pragma once
// The main window over the standard registration with a collection open.
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "core/TratadorErros.h"
#include "kit/BancoTeste.h"
#include "kit/CadastroPadrao.h"
#include "movimento/Arvore.h"
#include "ui/principal/TfrmPrincipal.h"

#include <QTest>

#include <memory>

namespace drav::teste {

// Fixture: the data folder's context over `pasta`, the messages answered by `ap`; the window
// itself opens with Abrir.
class JanelaPrincipalTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        cadastro = CriarCadastroPadrao(*sessao);
        AbrirColeta(*sessao);
        ctx.pasta = pasta;
        ctx.sessao = std::move(sessao);
        CarregarDataEdital(ctx);
        CarregarDataPagamento(ctx);
        mensagens = std::make_unique<TMensagens>(ctx.sessao.get(), ap);
        tratador = std::make_unique<TTratadorExcecao>(pasta, ap, ctx.sessao.get());
    }
    void TearDown() override
    {
        janela.reset();
        arvore.reset();
        sessao = std::move(ctx.sessao);
        BancoTeste::TearDown();
    }
    // The window shown, its tree read through `sessaoArvore` when given.
    void Abrir(TDBUtils* sessaoArvore = nullptr)
    {
        arvore = std::make_unique<TArvore>(sessaoArvore ? *sessaoArvore : *ctx.sessao, ctx.DataPagamentoRecolhimento);
        janela = std::make_unique<TfrmPrincipal>(ctx, *mensagens, *arvore, tratador.get());
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    }

    CadastroPadrao cadastro;
    ContextoAplicacao ctx;
    ApresentadorRoteiro ap;
    std::unique_ptr<TMensagens> mensagens;
    std::unique_ptr<TTratadorExcecao> tratador;
    std::unique_ptr<TArvore> arvore;
    std::unique_ptr<TfrmPrincipal> janela;
};

} // namespace drav::teste
