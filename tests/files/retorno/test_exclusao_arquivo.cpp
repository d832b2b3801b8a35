/*
 * Tests that deleting a sent rescission file by its identifier removes its rows from the file,
 * occurrence, sending, total-guide and individual-guide tables. It also checks that a link whose
 * only paid guide came from that file moves back to state 2. SetUp builds two files over one
 * database, so each test can see both what went and what the other file kept. The helpers write
 * rows straight with SQL, and ExcluirArquivoEnviado is the only call under test.
 */
#include "files/retorno/ExclusaoArquivo.h"

#include "kit/BancoTeste.h"
#include "kit/CadastroPadrao.h"

#include <gtest/gtest.h>

#include <string>

namespace drav {
namespace {

using namespace teste;

class ExclusaoArquivoTeste : public BancoTeste {
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        CriarEscritorioAcmeBeta(*sessao);
        // Four links, all under the default employer except deOutraEmpresa. aindaEnviado is stored
        // in state 2 and the other three in state 3, so the test can see which states the deletion
        // moves.
        for (VinculoTeste* v : {&pagoSoNoArquivo, &pagoNosDois, &deOutraEmpresa, &aindaEnviado}) {
            // The state is set before CriarVinculo so that the stored link carries it.
            v->estado = v == &aindaEnviado ? 2 : 3;
            CriarVinculo(*sessao, *v);
        }
        // Every guide of kArquivo uses seed "1", so its three links share one total guide, while
        // kOutro gets two total guides with seeds "2" and "3". That makes 3 total and 5 individual
        // guides in all, the counts the unknown-identifier test expects to stay.
        Arquivo(kArquivo, {{"1", pagoSoNoArquivo}, {"1", pagoNosDois}, {"1", aindaEnviado}});
        Arquivo(kOutro, {{"2", pagoNosDois}, {"3", deOutraEmpresa}});
    }

    // A rescission file with its register rows and one paid guide per employer code given.
    void Arquivo(const std::string& id, const std::vector<std::pair<std::string, VinculoTeste>>& guias)
    {
        // Each call adds one file row flagged valid and answered and one occurrence row, so the
        // deletion has rows to remove in every table.
        sessao->ExecutarSQL("INSERT INTO SFGTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, NU_ARQUIVO, NM_ARQUIVO, "
                            "IC_ARQUIVO_VALIDO, IC_ARQUIVO_ATENDIDO) VALUES ('" + id + "', 3, 'x.KVD', 'S', 'S')");
        sessao->ExecutarSQL("INSERT INTO SFGTBG14_OCORRENCIA_GUIA VALUES ('" + id + "', 1, 'linha')");
        for (const auto& [semente, v] : guias) {
            // The bar code is the identifier's first 20 characters, 27 zeros and the seed. Its
            // prefix therefore tells the files apart: kArquivo's codes start with 20270110 and
            // kOutro's with 20270111. The test counts individual guides that way because their
            // table has no identifier column.
            const std::string codigo = id.substr(0, 20) + std::string(27, '0') + semente;
            // A guide whose bar code is already stored shares the total guide and sending row made
            // for the first link with that seed; only the individual row is added again.
            if (ContarLinhas(*sessao, "SFGTBG08_GUIA_TOTALIZADORA", "CO_BARRAS = '" + codigo + "'") == 0) {
                sessao->ExecutarSQL("INSERT INTO SFGTBG08_GUIA_TOTALIZADORA (CO_BARRAS, NU_IDENTIFICADOR_ARQUIVO, "
                                    "NU_TIPO_INSCRICAO_GUIA, NU_INSCRICAO_GUIA, DT_QUITACAO, DT_PROCESSAMENTO) "
                                    "VALUES ('" + codigo + "', '" + id + "', 1, " + std::to_string(v.inscricao) +
                                    ", '2027-01-15', '2027-01-16')");
                sessao->ExecutarSQL("INSERT INTO SFGTBG15_ENVIO_EMPRESA (NU_IDENTIFICADOR_ARQUIVO, "
                                    "NU_TIPO_INSCRICAO_ENVIO, NU_INSCRICAO_ENVIO) VALUES ('" + id + "', 1, " +
                                    std::to_string(v.inscricao) + ")");
            }
            sessao->ExecutarSQL("INSERT INTO SFGTBG09_GUIA_INDIVIDUAL (CO_BARRAS, NU_PIS_GUIA, DT_ADMISSAO_GUIA, "
                                "NU_CATEGORIA_GUIA) VALUES ('" + codigo + "', " + std::to_string(v.pis) + ", '" +
                                DataIso(v.admissao) + "', " + std::to_string(v.categoria) + ")");
        }
    }

    // Counts the rows of a table whose NU_IDENTIFICADOR_ARQUIVO equals id. This works for the
    // file, occurrence, sending and total-guide tables.
    int64_t Do(const std::string& tabela, const std::string& id)
    {
        return ContarLinhas(*sessao, tabela, "NU_IDENTIFICADOR_ARQUIVO = '" + id + "'");
    }

    const std::string kArquivo = "202701100900000000000000000111";
    const std::string kOutro = "202701110900000000000000000222";
    VinculoTeste pagoSoNoArquivo{.pis = 12345678919, .nome = "ANA"};
    VinculoTeste pagoNosDois{.pis = 10000000016, .nome = "BRUNO"};
    VinculoTeste deOutraEmpresa{.inscricao = kEmpresaB, .pis = 10000000083, .nome = "CARLA"};
    VinculoTeste aindaEnviado{.pis = 10000000156, .nome = "DANIEL"};
};

TEST_F(ExclusaoArquivoTeste, ApagaTudoDoIdentificadorEDesfazOPagamentoQueSoEleDava)
{
    ASSERT_TRUE(ExcluirArquivoEnviado(*sessao, kArquivo));
    // Each table that carries the identifier must be empty for kArquivo yet still hold kOutro's
    // rows, so the deletion has to filter by identifier.
    for (const char* tabela : {"SFGTBG13_ARQUIVO", "SFGTBG14_OCORRENCIA_GUIA", "SFGTBG15_ENVIO_EMPRESA",
                               "SFGTBG08_GUIA_TOTALIZADORA"}) {
        EXPECT_EQ(Do(tabela, kArquivo), 0) << tabela;
        EXPECT_GT(Do(tabela, kOutro), 0) << tabela << ": the other file keeps its rows";
    }
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG09_GUIA_INDIVIDUAL", "CO_BARRAS STARTING WITH '20270110'"), 0);
    // kOutro's two individual guides, seeds "2" and "3", remain.
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG09_GUIA_INDIVIDUAL", "CO_BARRAS STARTING WITH '20270111'"), 2);

    EXPECT_EQ(EstadoGravado(*sessao, pagoSoNoArquivo), 2) << "its only paid guide is gone";
    EXPECT_EQ(EstadoGravado(*sessao, pagoNosDois), 3) << "still paid by the other file";
    EXPECT_EQ(EstadoGravado(*sessao, deOutraEmpresa), 3);
    // aindaEnviado was already in state 2 and the deletion leaves it there.
    EXPECT_EQ(EstadoGravado(*sessao, aindaEnviado), 2);
}

TEST_F(ExclusaoArquivoTeste, IdentificadorDesconhecidoNaoMudaNada)
{
    // No file has this identifier: the call returns false, and the totals SetUp built (3 and 5)
    // and a paid link's state stay unchanged.
    EXPECT_FALSE(ExcluirArquivoEnviado(*sessao, "202701120900000000000000000333"));
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG08_GUIA_TOTALIZADORA"), 3);
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG09_GUIA_INDIVIDUAL"), 5);
    EXPECT_EQ(EstadoGravado(*sessao, pagoSoNoArquivo), 3);
}

} // namespace
} // namespace drav
