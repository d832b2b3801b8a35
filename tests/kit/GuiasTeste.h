#pragma once
// Stored guides of the standard employers ACME and BETA for three processed links, written
// straight to the tables.
#include "kit/BancoTeste.h"
#include "kit/CadastroPadrao.h"

#include <string>

namespace drav::teste {

// Fixture: the responsible, ACME (ANA, BRUNO) and BETA (CARLA), every link processed; the guides
// are each test's own.
class BancoGuiasTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        CriarEscritorioAcmeBeta(*sessao);
        for (VinculoTeste* v : {&ana, &bruno, &carla}) {
            v->estado = 3;
            CriarVinculo(*sessao, *v);
        }
    }
    // An employer's guide of the file `id`; a processed one was paid on 15/01/2027 and processed
    // the day after. A zero total is stored empty.
    void GuiaTotalizadora(const std::string& codigo, const std::string& id, int64_t inscricao, const std::string& razao,
                          const std::string& vencimento, bool processada, double total)
    {
        const std::string datas = processada ? "'2027-01-15', '2027-01-16'" : "NULL, NULL";
        sessao->ExecutarSQL("INSERT INTO SFGTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, "
                            "NU_TIPO_INSCRICAO_GUIA, NU_INSCRICAO_GUIA, NO_RAZAO_SOCIAL, DT_RECOLHIMENTO, DT_QUITACAO, "
                            "DT_PROCESSAMENTO, VR_TOTAL_RECOLHIDO) VALUES ('" + codigo + "', '" + id + "', 1, " +
                            std::to_string(inscricao) + ", '" + razao + "', '" + vencimento + "', " + datas + ", " +
                            (total == 0 ? std::string("NULL") : FormatarValorPonto(total)) + ")");
    }

    VinculoTeste ana{.pis = 12345678919, .nome = "ANA"};
    VinculoTeste bruno{.pis = 10000000016, .nome = "BRUNO"};
    VinculoTeste carla{.inscricao = kEmpresaB, .pis = 10000000083, .nome = "CARLA"};
};

} // namespace drav::teste
