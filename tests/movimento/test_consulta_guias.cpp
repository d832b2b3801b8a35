/*
 * Tests the guide query against a small database built in SetUp: two files (one with a protocol,
 * one without) and four guides. The fixture inserts files, guides and per-worker rows with raw
 * SQL. Each test then builds a TConsultaGuias over the session, or over a TSessaoFalha wrapped
 * around it, and compares bar-code lists or row counts read back from the tables. The tests cover
 * listing by guide type and by file, ordering, per-worker amounts, finding a PIS, and deleting
 * guides. The deletion tests also check which links get their state reset and that a failure
 * partway through leaves every table untouched.
 */
#include "movimento/ConsultaGuias.h"

#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "kit/GuiasTeste.h"
#include "kit/SessaoFalha.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drav {
namespace {

using namespace teste;

// Files: kEnviado has a protocol, kSemProtocolo was never sent. Guides:
//   g1 of kEnviado, ACME, validated (not processed) - ANA
//   g2 of kEnviado, BETA, paid and processed       - CARLA
//   g3 of kSemProtocolo, ACME, paid and processed   - ANA, BRUNO
//   g4 of kSemProtocolo, ACME, not processed       - (none)
class ConsultaGuiasTeste : public BancoGuiasTeste {
protected:
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE stops the test here if the base setup failed, rather than
        // inserting rows into a database that was only half prepared.
        ASSERT_NO_FATAL_FAILURE(BancoGuiasTeste::SetUp());
        // The protocol is passed as an SQL literal with its quotes, so the unsent file stores an
        // empty string rather than NULL.
        Arquivo(kEnviado, "'PRT-1'");
        Arquivo(kSemProtocolo, "''");
        // The fifth argument marks the guide as processed. g4 is neither processed nor in a file
        // with a protocol, so no guide type lists it.
        Guia(g1, kEnviado, kEmpresaA, "ACME", false, 100.10);
        Guia(g2, kEnviado, kEmpresaB, "BETA", true, 2000);
        Guia(g3, kSemProtocolo, kEmpresaA, "ACME", true, 30.5);
        Guia(g4, kSemProtocolo, kEmpresaA, "ACME", false, 0);
        // Amounts are passed as an SQL SET fragment. The two given for g1 add up to 10.25 + 1.5 =
        // 11.75, which a later test checks.
        Individual(g1, ana, "VR_DEPOSITO_RESCISAO = 10.25, VR_MULTA_MULTA_RESCISORIA = 1.5");
        Individual(g2, carla, "VR_JAM_AVISO_PREVIO = 7");
        Individual(g3, ana, "VR_DEPOSITO_ANTERIOR_RESCISAO = 3, VR_MULTA_CNTRO_MULTA_RESCISORIA = 4");
        Individual(g3, bruno, "VR_CNTRO_RESCISAO = 0.01");
    }

    void Arquivo(const std::string& id, const std::string& protocolo)
    {
        // Both files share file number 3.
        sessao->ExecutarSQL("INSERT INTO SFGTBG13_ARQUIVO (NU_IDENTIFICADOR_ARQUIVO, CO_PROTOCOLO, NU_ARQUIVO) VALUES ('" +
                            id + "', " + protocolo + ", 3)");
    }
    void Guia(const std::string& codigo, const std::string& id, int64_t inscricao, const std::string& razao,
              bool processada, double total)
    {
        // Every guide in this fixture gets the same date.
        GuiaTotalizadora(codigo, id, inscricao, razao, "2026-12-14", processada, total);
    }
    // The row of a link under a guide: every amount empty except the ones given.
    void Individual(const std::string& codigo, const VinculoTeste& v, const std::string& valores)
    {
        // The first insert fills only the key columns and the name, so all amount columns start
        // out NULL. The UPDATE then sets just the listed ones, which is what lets the tests check
        // that empty parcels count as zero.
        sessao->ExecutarSQL("INSERT INTO SFGTBG09_GUIA_INDIVIDUAL (CO_BARRAS, NU_PIS_GUIA, DT_ADMISSAO_GUIA, "
                            "NU_CATEGORIA_GUIA, NO_EMPREGADO) VALUES ('" + codigo + "', " + std::to_string(v.pis) +
                            ", '" + DataIso(v.admissao) + "', " + std::to_string(v.categoria) + ", '" + v.nome + "')");
        // Bar code plus PIS picks out the single row just inserted for this link.
        sessao->ExecutarSQL("UPDATE SFGTBG09_GUIA_INDIVIDUAL SET " + valores + " WHERE CO_BARRAS = '" + codigo +
                            "' AND NU_PIS_GUIA = " + std::to_string(v.pis));
    }
    // Reduces query rows to bar codes, so one EXPECT_EQ checks both which guides came back and
    // their order.
    static std::vector<std::string> Codigos(const std::vector<TLinhaGuiaEmpresa>& linhas)
    {
        std::vector<std::string> r;
        for (const auto& l : linhas)
            r.push_back(l.CodigoBarras);
        return r;
    }
    // An empty id means no file filter, as the two Todas checks below show (three guides without
    // one, only g3 with kSemProtocolo).
    std::vector<std::string> Listar(TTipoGuias tipo, const std::string& id = {})
    {
        return Codigos(TConsultaGuias(*sessao, tipo, id).ListarEmpresas());
    }

    const std::string kEnviado = "202612130900000000000000000111";
    const std::string kSemProtocolo = "202612130900000000000000000222";
    // The 48-character bar codes repeat one digit each, so they sort g1 < g2 < g3 < g4. That makes
    // the tie-break by code predictable.
    const std::string g1 = std::string(47, '1') + "1", g2 = std::string(47, '2') + "2",
                      g3 = std::string(47, '3') + "3", g4 = std::string(47, '4') + "4";
};

TEST_F(ConsultaGuiasTeste, CadaTipoListaSuasGuias)
{
    // ACME's inscription sorts before BETA's.
    EXPECT_EQ(Listar(TTipoGuias::Processadas), (std::vector<std::string>{g3, g2}));
    // Informativas keeps only guides that sit in a file with a protocol and have no payment.
    EXPECT_EQ(Listar(TTipoGuias::Informativas), (std::vector<std::string>{g1})) << "validated: protocol, not paid";
    // ACME's two guides come first, ordered by code (g1 then g3), then BETA's g2. g4 is missing
    // because it is neither processed nor in a sent file.
    EXPECT_EQ(Listar(TTipoGuias::Todas), (std::vector<std::string>{g1, g3, g2}));
    EXPECT_EQ(Listar(TTipoGuias::Todas, kSemProtocolo), (std::vector<std::string>{g3}));
    // The file without a protocol has no validated guide, so the result is empty rather than an
    // error.
    EXPECT_EQ(Listar(TTipoGuias::Informativas, kSemProtocolo), std::vector<std::string>{});

    // With the flag set, BETA sorts ahead of ACME. The two ACME guides still come g1 then g3.
    const auto porNome = TConsultaGuias(*sessao, TTipoGuias::Todas).ListarEmpresas(
        TConsultaGuias::Ordem::RazaoSocial, true);
    ASSERT_EQ(porNome.size(), 3u);
    EXPECT_EQ(porNome.front().RazaoSocial, "BETA");
    EXPECT_EQ(porNome.front().Valor, 2000);
    EXPECT_TRUE(porNome.front().Processada());
    EXPECT_EQ(porNome[1].CodigoBarras, g1) << "same name and inscription: by code";
    EXPECT_FALSE(porNome[1].Processada()) << "g1 has no payment date";

    // An empty type name maps to Todas, and an unknown name throws ENegocio.
    EXPECT_EQ(TipoGuias(""), TTipoGuias::Todas);
    EXPECT_EQ(TipoGuias("Informativas"), TTipoGuias::Informativas);
    EXPECT_THROW(TipoGuias("Validadas"), ENegocio);
}

TEST_F(ConsultaGuiasTeste, ValorDoTrabalhadorSomaAsVinteParcelasComVaziasComoZero)
{
    const TConsultaGuias c(*sessao, TTipoGuias::Todas);
    const auto g3Trab = c.ListarTrabalhadores(g3);
    ASSERT_EQ(g3Trab.size(), 2u);
    EXPECT_EQ(g3Trab[0].Nome, "ANA");
    // ANA's row on g3 sets 3 and 4, so 3 + 4 = 7. BRUNO's single parcel gives 0.01. All other
    // parcels are NULL and count as zero.
    EXPECT_DOUBLE_EQ(g3Trab[0].Valor, 7);
    EXPECT_DOUBLE_EQ(g3Trab[1].Valor, 0.01);
    EXPECT_DOUBLE_EQ(c.ListarTrabalhadores(g1).at(0).Valor, 11.75);
    // g4 has no individual rows, so its worker list is empty.
    EXPECT_TRUE(c.ListarTrabalhadores(g4).empty());
    EXPECT_EQ(c.ContarIndividuais(g3), 2);
}

TEST_F(ConsultaGuiasTeste, LocalizaOPisNasGuiasDoTipo)
{
    // Collects the bar codes of the guides that hold ANA's PIS under the given type.
    auto guias = [&](TTipoGuias tipo) {
        std::vector<std::string> r;
        for (const auto& l : TConsultaGuias(*sessao, tipo).LocalizarPorPis(ana.pis))
            r.push_back(l.CodigoBarras);
        return r;
    };
    // ANA is on g1 and g3. The type filter splits them the same way the employer listing does.
    EXPECT_EQ(guias(TTipoGuias::Todas), (std::vector<std::string>{g1, g3}));
    EXPECT_EQ(guias(TTipoGuias::Processadas), (std::vector<std::string>{g3}));
    EXPECT_EQ(guias(TTipoGuias::Informativas), (std::vector<std::string>{g1}));
    // An unknown PIS yields an empty list.
    EXPECT_TRUE(TConsultaGuias(*sessao, TTipoGuias::Todas).LocalizarPorPis(99999999999).empty());
}

TEST_F(ConsultaGuiasTeste, ExcluirLevaAsLinhasIndividuaisEReabreSoQuemFicouSemGuiaPaga)
{
    // ANA is paid by g3 and also has g1 (not paid): deleting g3 leaves her without a paid guide.
    // CARLA keeps g2. BRUNO had only g3.
    sessao->ExecutarSQL("UPDATE SFGTBG08_GUIA_TOTALIZADORA SET DT_QUITACAO = '2027-01-20', DT_PROCESSAMENTO = "
                        "'2027-01-21' WHERE CO_BARRAS = '" + g1 + "'");
    // The UPDATE above gives g1 a payment date, so ANA is paid by both g1 and g3 before the
    // deletion.
    const TConsultaGuias c(*sessao, TTipoGuias::Todas);
    // The unknown code is skipped without error, so only g3 counts as deleted.
    TResultadoExclusaoGuias r = c.ExcluirGuias({g3, "naoexiste"});
    EXPECT_EQ(r.Guias, 1);
    // g3 held two individual rows, ANA's and BRUNO's, and both go with it.
    EXPECT_EQ(r.Individuais, 2);
    // Only BRUNO is reopened. ANA still has the paid g1, and CARLA was never on g3.
    ASSERT_EQ(r.VinculosReabertos.size(), 1u);
    EXPECT_EQ(r.VinculosReabertos[0].Pis, bruno.pis);
    EXPECT_EQ(EstadoGravado(*sessao, ana), 3) << "still paid by g1";
    // A reopened link goes from state 3 to 2. Links still covered by a paid guide keep 3.
    EXPECT_EQ(EstadoGravado(*sessao, bruno), 2);
    EXPECT_EQ(EstadoGravado(*sessao, carla), 3);
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG09_GUIA_INDIVIDUAL", "CO_BARRAS = '" + g3 + "'"), 0);

    // Deleting g1 removes ANA's last paid guide, so her link drops to 2 as well.
    r = c.ExcluirGuias({g1});
    EXPECT_EQ(EstadoGravado(*sessao, ana), 2) << "its last paid guide is gone";
    // g2 and g4 are the two guides left.
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG08_GUIA_TOTALIZADORA"), 2);
}

TEST_F(ConsultaGuiasTeste, FalhaNoMeioDesfazTudo)
{
    // The failing wrapper runs over the same session, so its statements and the checks below see
    // the same data.
    TSessaoFalha falha(*sessao);
    // The second guide's deletion fails: the first one, its rows and the links stay as they were.
    falha.FalharEm("DELETE FROM SFGTBG08", 2);
    const TConsultaGuias c(falha, TTipoGuias::Todas);
    EXPECT_ANY_THROW(c.ExcluirGuias({g3, g2}));
    // After the throw, no transaction is left open on the session.
    EXPECT_FALSE(sessao->EmTransacao());
    // All four guides, the four individual rows and BRUNO's state 3 survive: g3's deletion was
    // undone together with g2's.
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG08_GUIA_TOTALIZADORA"), 4);
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG09_GUIA_INDIVIDUAL"), 4);
    EXPECT_EQ(EstadoGravado(*sessao, bruno), 3);

    // The state roll-back itself failing also undoes the deletions.
    TSessaoFalha falhaEstado(*sessao);
    // The guide deletes succeed, and the first link-state UPDATE fails instead.
    falhaEstado.FalharEm("UPDATE SFGTBG04", 1);
    const TConsultaGuias c2(falhaEstado, TTipoGuias::Todas);
    EXPECT_ANY_THROW(c2.ExcluirGuias({g3}));
    // Failing the state update also undoes the guide and row deletions that ran before it.
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG08_GUIA_TOTALIZADORA"), 4);
    EXPECT_EQ(ContarLinhas(*sessao, "SFGTBG09_GUIA_INDIVIDUAL"), 4);
}

} // namespace
} // namespace drav
