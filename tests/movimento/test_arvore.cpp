// Building the navigation tree from the database and keeping its register in step with edits.
#include "movimento/Arvore.h"

#include "core/Excecoes.h"
#include "kit/CadastroPadrao.h"
#include "kit/BancoTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace drav {
namespace {

using namespace teste;

// Fixture over BancoTeste. Each test here builds its own TArvore over `sessao`, so no tree state
// carries from one test to the next.
class Arvore : public BancoTeste {
protected:
    // Each TArvore gets this field at construction. It starts as NullDate, and the first test
    // expects it to equal DataPagamentoTeste() after a load, so the tree writes the payment date
    // back into it.
    TDateTime pagamento = NullDate;

    // Captions of the children of a node in the order the view shows them.
    static std::vector<std::string> Legendas(const TArvore& a, int no)
    {
        std::vector<std::string> r;
        // Walks the ids FilhosOrdenados returns, so the captions come out in the order that call
        // sorts them, not in the order the nodes were added.
        for (int f : a.FilhosOrdenados(no))
            r.push_back(a.No(f).Texto);
        return r;
    }
    // Returns the node id of the first child of `no` whose caption equals `texto` exactly,
    // searching in display order. Returns -1 when no caption matches.
    static int Filho(const TArvore& a, int no, const std::string& texto)
    {
        for (int f : a.FilhosOrdenados(no))
            if (a.No(f).Texto == texto)
                return f;
        return -1;
    }
};

// The standard registration gives the root, three employers and six links. ACME has four links,
// one per state from 0 to 3. BETA has two links and CASA has none. The test checks captions,
// pictures, register fields and the counting helpers against that data.
TEST_F(Arvore, CarregaResponsavelEmpresasVinculosComImagensDosEstados)
{
    const CadastroPadrao c = CriarCadastroPadrao(*sessao);
    AbrirColeta(*sessao);
    TArvore a(*sessao, pagamento);
    // RecarregarArvore returns true on success. After it, `pagamento` must hold the test payment
    // date of the collection opened just above.
    ASSERT_TRUE(a.RecarregarArvore());
    EXPECT_EQ(pagamento, DataPagamentoTeste());

    const int raiz = a.Raiz();
    EXPECT_EQ(a.No(raiz).Texto, "ESCRITORIO CONTABIL");
    EXPECT_EQ(a.No(raiz).Imagem, imgRaiz);
    // Register entry 0 belongs to the root. It is typed "R" for a responsible that is not also an
    // employer; compare the "A" case further down.
    EXPECT_EQ(a.Registro(0).Tipo, "R");
    EXPECT_EQ(Legendas(a, raiz), (std::vector<std::string>{"ACME INDUSTRIA", "BETA COMERCIO", "CASA DAS PECAS"}));

    const int acme = Filho(a, raiz, "ACME INDUSTRIA");
    // ACME gets the marked picture. The loop below expects state e for the e-th link in caption
    // order, so its four links cover states 0 to 3.
    EXPECT_EQ(a.No(acme).Imagem, imgEmpresaMarcada);
    EXPECT_EQ(Legendas(a, acme),
              (std::vector<std::string>{"ANA PAULA SOUZA", "BRUNO LIMA", "CARLA DIAS", "DANIEL ROCHA"}));
    // Expected link pictures indexed by state: 0 open, 1 marked, 2 closed, 3 processed.
    const int esperadas[] = {imgVinculo, imgVinculoMarcado, imgVinculoFechado, imgVinculoProcessado};
    for (int e = 0; e < 4; ++e) {
        const int no = a.FilhosOrdenados(acme)[e];
        EXPECT_EQ(a.No(no).Imagem, esperadas[e]) << e;
        // LocalizarNo maps a node id back to its register index. It is the reverse of
        // Registro(i).No and NoDoRegistro(i).
        const TRecArvore& r = a.Registro(a.LocalizarNo(no));
        EXPECT_EQ(r.Estado, e);
        EXPECT_EQ(r.Pis, c.a[e].pis);
        EXPECT_EQ(r.Tipo, "F");
        // These links have no account rows, and such a link keeps situation -1. The join replay in
        // the third test maps a missing account to -1 the same way.
        EXPECT_EQ(r.SituacaoConta, -1);
    }
    // BETA's participation state below is 2, and it shows the closed picture. CASA has no links,
    // so it keeps the plain employer picture and no children.
    EXPECT_EQ(a.No(Filho(a, raiz, "BETA COMERCIO")).Imagem, imgEmpresaFechada);
    const int casa = Filho(a, raiz, "CASA DAS PECAS");
    EXPECT_EQ(a.No(casa).Imagem, imgEmpresa);
    EXPECT_TRUE(a.No(casa).Filhos.empty());
    // EstadoParticipacaoEmpresa(type, inscription) folds an employer's links into one state. CASA
    // has no links and gives 0, BETA gives 2, and ACME, whose links span states 0 to 3, gives 1.
    EXPECT_EQ(a.EstadoParticipacaoEmpresa(1, kEmpresaC), 0);
    EXPECT_EQ(a.EstadoParticipacaoEmpresa(1, kEmpresaB), 2);
    EXPECT_EQ(a.EstadoParticipacaoEmpresa(1, kEmpresaA), 1);

    // Register order is tree order: each employer is followed by its own links.
    ASSERT_EQ(a.TotalNos(), 1 + 3 + 4 + 2);
    // Starts at 1 to skip the root, which belongs to no employer. EmpresaDoRegistro(i) is the
    // register index of the employer owning entry i. Matching inscriptions shows that each link
    // sits in its employer's group.
    for (int i = 1; i < a.TotalNos(); ++i) {
        if (!a.Registro(i).EhEmpresa()) {
            EXPECT_EQ(a.Registro(i).Inscricao, a.Registro(a.EmpresaDoRegistro(i)).Inscricao);
        }
    }
    EXPECT_EQ(a.ContarParticipantes(), 2); // the marked link and its employer
    // States 2 and 3 cover ACME's last two links plus BETA's two, so the count is 4.
    EXPECT_EQ(a.ContarPorEstado({2, 3}, false), 4);
    // Only ACME's first link is in state 0, so the count is 1.
    EXPECT_EQ(a.ContarPorEstado({0}, true), 1);
    const int iAcme = a.LocalizarEmpresa(kEmpresaA);
    EXPECT_EQ(a.ContarFilhos(iAcme), 4);
    // ACME has one link in state 1 and one in state 2, so the count is 2.
    EXPECT_EQ(a.ContarVinculosPorEstado(iAcme, {1, 2}), 2);
    EXPECT_EQ(a.NomeEmpresa(iAcme), "ACME INDUSTRIA");
}

// Four account rows for two links must collapse to two link nodes. A pending name change becomes a
// child of its own link; a confirmed change adds nothing.
TEST_F(Arvore, ContasDoVinculoDaoUmNoENomesPendentesDaoNosDeAlteracao)
{
    CriarEstabelecimento(*sessao, 1, kResponsavel, "ESCRITORIO CONTABIL", "R");
    CriarEstabelecimento(*sessao, 1, kEmpresaA, "ACME INDUSTRIA", "E");
    // Two links of the same worker (two categories), each with two accounts: their rows share the
    // worker's name and must still give one node per link.
    VinculoTeste v1;
    v1.pis = 12000000001;
    v1.nome = "MARIA DA SILVA";
    // A copy of v1, so both links share PIS, name, employer and admission and differ only in
    // category. That category is the second argument LocalizarVinculo uses below to tell them
    // apart.
    VinculoTeste v2 = v1;
    v2.categoria = 7;
    CriarVinculo(*sessao, v1);
    CriarVinculo(*sessao, v2);
    CriarConta(*sessao, v1, 501, "MARIA DA SILVA", 100, 0);
    CriarConta(*sessao, v1, 502, "MARIA SILVA", 0, 1, 2);
    CriarConta(*sessao, v2, 601, "MARIA DA SILVA", 100, 0);
    CriarConta(*sessao, v2, 602, "MARIA DA SILVA", 0, 2);
    // A pending ('N') change on account 502. It is expected to become an alteration node captioned
    // with that account's name.
    CriarAlteracao(*sessao, v1, 502, "N", "MARIA SILVA");
    CriarAlteracao(*sessao, v2, 602, "S", "MARIA DA SILVA"); // confirmed: no node

    TArvore a(*sessao, pagamento);
    ASSERT_TRUE(a.CarregarArvore());
    // ACME is the only employer, so it is the root's first child.
    const int acme = a.FilhosOrdenados(a.Raiz())[0];
    // Two children, one per link, even though all four account rows join the same worker.
    ASSERT_EQ(a.No(acme).Filhos.size(), 2u);
    const int i1 = a.LocalizarVinculo(1, 1, NoVinculo, v1.admissao, v1.pis, kEmpresaA);
    const int i2 = a.LocalizarVinculo(1, 7, NoVinculo, v2.admissao, v2.pis, kEmpresaA);
    ASSERT_GE(i1, 0);
    ASSERT_GE(i2, 0);
    const TNoArvore& n1 = a.NoDoRegistro(i1);
    ASSERT_EQ(n1.Filhos.size(), 1u);
    // The alteration node's caption is the name on the account, not the worker's name.
    EXPECT_EQ(a.No(n1.Filhos[0]).Texto, "MARIA SILVA");
    EXPECT_EQ(a.No(n1.Filhos[0]).Imagem, imgAlteracaoNome);
    EXPECT_EQ(a.NoDoRegistro(i2).Filhos.size(), 0u);
    const int c = a.LocalizarVinculo(1, 1, NoAlteracao, v1.admissao, v1.pis, kEmpresaA);
    // The alteration entry follows its link directly in the register. It carries the situation of
    // account 502, whose change it shows.
    ASSERT_EQ(c, i1 + 1);
    EXPECT_EQ(a.Registro(c).SituacaoConta, 1);
    EXPECT_EQ(a.Registro(i1).SituacaoConta, 0); // the lowest situation comes first
    // Levels run root 0, employer 1, link 2, alteration 3. These are the same levels the next test
    // derives for each entry type.
    EXPECT_EQ(a.Nivel(c), 3);
    // v2's only change is confirmed, so it has no alteration entry.
    EXPECT_EQ(a.LocalizarVinculo(1, 7, NoAlteracao, v2.admissao, v2.pis, kEmpresaA), -1);
}

// The register is the one the single join of the four tables, ordered by employer name, type,
// inscription, worker name, PIS, category, admission, account situation and account number,
// gives when walked row by row; the load reads the tables apart and must come to the same
// entries in the same order, over the cases where that order is easy to get wrong.
TEST_F(Arvore, RegistroEOQueAJuncaoOrdenadaDasQuatroTabelasDaria)
{
    // The responsible is typed "R" only. It yields the root entry and no employer entry, and the
    // replay below skips its rows at the "E" check.
    CriarEstabelecimento(*sessao, 1, kResponsavel, "ESCRITORIO", "R");
    // Two employers of the same name, one also of the same inscription under the other type.
    CriarEstabelecimento(*sessao, 1, kEmpresaA, "MESMO NOME", "E");
    // Same inscription as the line above but under inscription type 2, so an employer's key needs
    // both type and inscription. The two share one name, so the ORDER BY falls back to the type to
    // order them.
    CriarEstabelecimento(*sessao, 2, kEmpresaA, "MESMO NOME", "E");
    // These two names differ only by an accent. Their relative order is whatever the database's
    // ORDER BY gives, and the load must match it.
    CriarEstabelecimento(*sessao, 1, kEmpresaB, "ÁGUA LTDA", "E");
    CriarEstabelecimento(*sessao, 1, kEmpresaC, "AGUA LTDA", "E");
    // An employer with no links. Its LEFT JOIN row has a null PIS, which COALESCE turns into 0, so
    // the replay adds only its "E" entry.
    CriarEstabelecimento(*sessao, 1, 19131243000197, "SEM VINCULOS", "E");
    // Indexed by n. The repeats and case or accent variants put equal or near-equal worker names
    // under one employer. Ties are then left to PIS, category and admission.
    const char* nomes[] = {"ÉDSON", "EDSON", "zé", "ZE", "MARIA", "MARIA", "Šárka", "ANA"};
    std::vector<VinculoTeste> vs;
    int k = 0;
    // Four employer keys. k counts across all 32 iterations while n restarts for each employer, so
    // the skip and state patterns differ from one employer to the next.
    for (auto [tipo, insc] : {std::pair{1, kEmpresaA}, std::pair{2, kEmpresaA}, std::pair{1, kEmpresaB},
                              std::pair{1, kEmpresaC}}) {
        for (int n = 0; n < 8; ++n, ++k) {
            // Leaves gaps that shift per employer. For the first employer (k equals n) it skips n
            // = 1, 4 and 7. For the second (k = 8 + n) it skips n = 0, 3 and 6.
            if ((k + n) % 3 == 2)
                continue;
            VinculoTeste v;
            v.tipo = tipo;
            v.inscricao = insc;
            // The PIS depends on n only, so the same worker, with the same name, appears under
            // several employers.
            v.pis = 12000000000 + n;
            v.nome = nomes[n];
            // Cycles links through the four movement states. The validation flag alternates, so
            // every other link reads as inconsistent.
            v.estado = k % 4;
            v.validacao = k % 2 ? "S" : "N";
            CriarVinculo(*sessao, v);
            vs.push_back(v);
            // For the first employer, n = 1 and 4 are skipped, so this second-category link first
            // appears under the second employer. It gets no accounts.
            if (n == 1 || n == 4) { // the same worker under a second category
                VinculoTeste c = v;
                c.categoria = 7;
                c.estado = (k + 1) % 4;
                CriarVinculo(*sessao, c);
            }
            // Accounts in every situation, the empty one included, with pending name changes on
            // some of them and a decided one.
            if (k % 3 != 1) {
                // Only links where k % 3 is not 1 get accounts; the others keep situation -1.
                // Account 900 - k runs downward while 100 + k runs upward, which checks that the
                // situation orders accounts before the account number does.
                CriarConta(*sessao, v, 900 - k, "BANCO A " + std::to_string(k), 0, k % 3, 1, CodificarData(2026, 12, 10),
                           k % 4);
                CriarConta(*sessao, v, 100 + k, "BANCO B " + std::to_string(k), 0, (k + 1) % 3, 1,
                           CodificarData(2026, 12, 10), 3);
                // For even k, the second account loses both situation columns. This is the empty
                // case the join maps to -1 through COALESCE.
                if (k % 2 == 0)
                    sessao->ExecutarSQL("UPDATE SFGTBG10_CONTA_EMPREGADO_FGTS SET NU_SITUACAO_CONTA_EMPREGADO = NULL, "
                                        "NU_SITUACAO_CONTA_EMPRESA = NULL WHERE " + ChaveSql(v) +
                                        " AND NU_EMPREGADO_QUELD = " + std::to_string(100 + k));
                // The change on the first account is confirmed when k % 4 is 0 and pending
                // otherwise. Only pending changes yield entries.
                CriarAlteracao(*sessao, v, 900 - k, k % 4 == 0 ? "S" : "N", "BANCO A");
                // When k % 3 is 2, the second account also gets a pending change, giving the link
                // two alteration entries.
                if (k % 3 == 2)
                    CriarAlteracao(*sessao, v, 100 + k, "N", "BANCO B");
            }
        }
    }

    TArvore a(*sessao, pagamento);
    ASSERT_TRUE(a.CarregarArvore());

    // One row of the comparison, holding every attribute checked per register entry. The defaulted
    // == compares all of them.
    struct Entrada {
        std::string tipo, texto;
        int tipoInscricao;
        int64_t inscricao, pis;
        int categoria;
        TDateTime admissao;
        int estado, situacao, nivel;
        bool inconsistente;
        bool operator==(const Entrada&) const = default;
    };
    std::vector<Entrada> esperado;
    // ORDER BY positions count from 1: 3 employer name, 1 type, 2 inscription, 5 worker name, 4
    // PIS, 8 category, 9 admission, 14 the raw employee-side account situation, then the account
    // number. The last select column counts pending changes of type 406 for the row's own account.
    auto r = sessao->AbrirConsulta(
        "SELECT EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO, TRIM(EMP.NO_RAZAO_SOCIAL), COALESCE(VINC.NU_PIS, 0), "
        "TRIM(TRAB.NO_EMPREGADO), COALESCE(VINC.IC_ESTADO_MOVIMENTO, 0), EMP.IC_ESTADO_EMPRESA, VINC.NU_CATEGORIA, "
        "VINC.DT_ADMISSAO_VINCULO, VINC.IC_VALIDACAO_VINCULO, CONEMP.NO_EMPREGADO, "
        "COALESCE(CONEMP.NU_SITUACAO_CONTA_EMPREGADO, CONEMP.NU_SITUACAO_CONTA_EMPRESA, -1), "
        "COALESCE(CONEMP.NU_SITUACAO_CONTA_EMPRESA, -1), CONEMP.NU_SITUACAO_CONTA_EMPREGADO, "
        "(SELECT COUNT(*) FROM SFGTBG05_ALTERACAO_CADASTRAL ALT WHERE ALT.NU_TIPO_INSO_EMPRA = VINC.NU_TIPO_INSO_EMPRA "
        "AND ALT.NU_INSCRICAO = VINC.NU_INSCRICAO AND ALT.NU_PIS = VINC.NU_PIS AND ALT.NU_CATEGORIA = VINC.NU_CATEGORIA "
        "AND ALT.DT_ADMISSAO_VINCULO = VINC.DT_ADMISSAO_VINCULO AND ALT.IC_CONFIRMACAO = 'N' "
        "AND ALT.NU_TIPO_ALTERACAO = 406 AND ALT.NU_EMPREGADO_QUELD_ALT_CDSTL = CONEMP.NU_EMPREGADO_QUELD) "
        "FROM SFGTBG02_EMPRESA EMP "
        "LEFT JOIN SFGTBG04_VINCULO_EMPREGATICIO VINC ON VINC.NU_TIPO_INSO_EMPRA = EMP.NU_TIPO_INSO_EMPRA "
        "AND VINC.NU_INSCRICAO = EMP.NU_INSCRICAO LEFT JOIN SFGTBG03_EMPREGADO TRAB ON VINC.NU_PIS = TRAB.NU_PIS "
        "LEFT JOIN SFGTBG10_CONTA_EMPREGADO_FGTS CONEMP ON CONEMP.NU_TIPO_INSO_EMPRA = VINC.NU_TIPO_INSO_EMPRA "
        "AND CONEMP.NU_INSCRICAO = VINC.NU_INSCRICAO AND CONEMP.NU_PIS = VINC.NU_PIS "
        "AND CONEMP.NU_CATEGORIA = VINC.NU_CATEGORIA AND CONEMP.DT_ADMISSAO_VINCULO = VINC.DT_ADMISSAO_VINCULO "
        "ORDER BY 3, 1, 2, 5, 4, 8, 9, 14, CONEMP.NU_EMPREGADO_QUELD");
    // The walk: the responsible's first row is the root; an "E" row of a new employer starts it,
    // a row of a new link adds the link, and every row with a pending change adds the change.
    for (r->First(); !r->Eof(); r->Next())
        if (r->Field(6).AsString() == "R") {
            // The first pass only finds the responsible's row. The root's keys are fixed (type 1,
            // kResponsavel, no PIS, state 0, level 0); its situation comes from that row's
            // company-side column.
            esperado.push_back({"R", r->Field(2).AsString(), 1, kResponsavel, 0, 0, NullDate, 0, r->Field(12).AsInteger(),
                                0, false});
            break;
        }
    // Sentinels of -1, so the first row always starts an employer.
    int64_t empresa = -1, vinculo = -1;
    int tipoEmpresa = -1;
    Entrada link;
    for (r->First(); !r->Eof(); r->Next()) {
        const int tipo = r->Field(0).AsInteger();
        const int64_t insc = r->Field(1).AsInt64();
        // A new employer key. Rows of a non-"E" establishment (the responsible) are skipped
        // without updating the key, so every one of its rows is skipped.
        if (tipo != tipoEmpresa || insc != empresa) {
            if (r->Field(6).AsString() != "E")
                continue;
            tipoEmpresa = tipo;
            empresa = insc;
            // Reset so that the first link under each employer counts as new. The same PIS,
            // category and admission recur under other employers here, so the previous employer's
            // last key could otherwise match.
            vinculo = -1;
            // The employer's state is not compared; the register side maps it to -99 as well. Its
            // situation is the company-side situation of its first joined row, or -1 when that row
            // has no account.
            esperado.push_back({"E", r->Field(2).AsString(), tipo, insc, 0, 0, NullDate, -99,
                                r->Field(12).AsInteger(), 1, false});
        }
        // A PIS of 0 marks an employer's link-less LEFT JOIN row.
        if (r->Field(3).AsInt64() == 0)
            continue;
        // Packs PIS, category and the admission date truncated to a whole number d into one key.
        // For example, PIS 12000000001 and category 7 give 12000000001000000 + 700000 + d. The
        // ORDER BY keeps a link's rows adjacent, so comparing with the previous key is enough to
        // find a new link.
        const int64_t chave = r->Field(3).AsInt64() * 1000000 + r->Field(7).AsInteger() * 100000 +
                              static_cast<int64_t>(r->Field(8).AsDateTime());
        if (chave != vinculo) {
            vinculo = chave;
            // The link's situation is that of its first row, meaning the account that sorts first,
            // or -1 with no account. The link is inconsistent when its validation flag is "S".
            link = {"F", r->Field(4).AsString(), tipo, insc, r->Field(3).AsInt64(), r->Field(7).AsInteger(),
                    r->Field(8).AsDateTime(), r->Field(5).AsInteger(), r->Field(11).AsInteger(), 2,
                    r->Field(9).AsString() == "S"};
            esperado.push_back(link);
        }
        // Each account row with at least one pending change adds one "C" entry after the link. The
        // entry is captioned with that account's name and carries its situation, with state 0 and
        // level 3.
        if (r->Field(14).AsInteger() > 0) {
            Entrada c = link;
            c.tipo = "C";
            c.texto = r->Field(10).AsString();
            c.estado = 0;
            c.situacao = r->Field(11).AsInteger();
            c.nivel = 3;
            esperado.push_back(c);
        }
    }

    // The same attributes read off the loaded register. Captions and levels come from each entry's
    // node.
    std::vector<Entrada> obtido;
    for (int i = 0; i < a.TotalNos(); ++i) {
        const TRecArvore& e = a.Registro(i);
        const TNoArvore& n = a.NoDoRegistro(i);
        obtido.push_back({e.Tipo, n.Texto, e.TipoInscricao, e.Inscricao, e.Pis, e.Categoria, e.DataAdmissao,
                          e.EhEmpresa() ? -99 : e.Estado, e.SituacaoConta, n.Nivel, e.Inconsistente});
    }
    // Sizes are checked first, so the element loop below cannot index past either vector.
    ASSERT_EQ(obtido.size(), esperado.size());
    for (size_t i = 0; i < obtido.size(); ++i)
        EXPECT_TRUE(obtido[i] == esperado[i]) << "entrada " << i << ": " << obtido[i].tipo << " " << obtido[i].texto
                                              << " / esperada " << esperado[i].tipo << " " << esperado[i].texto;
    // Some of every kind, so the comparison covers them.
    for (const char* t : {"E", "F", "C"})
        EXPECT_GT(std::count_if(obtido.begin(), obtido.end(), [t](const Entrada& e) { return e.tipo == t; }), 2) << t;
}

// Type "A" marks a responsible that is also an employer. It becomes the root and also appears as
// an employer among the root's children.
TEST_F(Arvore, ResponsavelQueTambemEEmpresaDaRaizENoDeEmpresa)
{
    CriarEstabelecimento(*sessao, 1, kResponsavel, "ESCRITORIO CONTABIL", "A");
    CriarEstabelecimento(*sessao, 1, kEmpresaA, "ACME INDUSTRIA", "E");
    TArvore a(*sessao, pagamento);
    ASSERT_TRUE(a.CarregarArvore());
    EXPECT_EQ(a.Registro(0).Tipo, "A");
    // The responsible's caption sorts among the employers like any other caption.
    EXPECT_EQ(Legendas(a, a.Raiz()), (std::vector<std::string>{"ACME INDUSTRIA", "ESCRITORIO CONTABIL"}));
    const int emp = a.LocalizarEmpresa(kResponsavel);
    // Above 0, so this is a register entry separate from the root at index 0, and it is also typed
    // "A".
    ASSERT_GT(emp, 0);
    EXPECT_EQ(a.Registro(emp).Tipo, "A");

    // Renaming either node of the row renames both.
    a.RenomearNo("ESCRITORIO NOVO", "A", a.Registro(emp).No);
    EXPECT_EQ(a.No(a.Raiz()).Texto, "ESCRITORIO NOVO");
    a.RenomearNo("ESCRITORIO", "A", a.Raiz());
    EXPECT_EQ(a.NoDoRegistro(emp).Texto, "ESCRITORIO");
}

// With no responsible, the load returns false and leaves an empty tree. Registro checks its index
// and throws ENegocio.
TEST_F(Arvore, SemResponsavelOuSemDadosNaoHaArvore)
{
    TArvore a(*sessao, pagamento);
    EXPECT_FALSE(a.CarregarArvore());
    EXPECT_EQ(a.TotalNos(), 0);
    EXPECT_EQ(a.Raiz(), -1);
    EXPECT_THROW(a.Registro(0), ENegocio);

    // An employer alone still gives no tree, so the load needs a responsible row.
    CriarEstabelecimento(*sessao, 1, kEmpresaA, "ACME INDUSTRIA", "E");
    EXPECT_FALSE(a.CarregarArvore());
    EXPECT_EQ(a.TotalNos(), 0);
}

// A session that fails one of the tree's queries (the one naming `alvo`), as a broken connection
// would.
class SessaoFalhando : public TDBUtils {
public:
    // Forwards every call to the real session except AbrirConsulta. That call throws EBancoDados
    // while `falhar` is set and the SQL contains `alvo`. Connection setup and close do nothing, so
    // the wrapper never opens or closes the real connection.
    explicit SessaoFalhando(TDBUtils& real) : real_(real) {}
    bool falhar = true;
    // Matched as a plain substring of the SQL text. The failure test replaces it in each round.
    std::string alvo = "SFGTBG02_EMPRESA EMP";
    bool EmTransacao() const override { return real_.EmTransacao(); }
    void ConfigurarConexao() override {}
    void Confirmar() override { real_.Confirmar(); }
    void Desfazer() override { real_.Desfazer(); }
    void IniciarTransacao() override { real_.IniciarTransacao(); }
    std::unique_ptr<TResultado> AbrirConsulta(const std::string& sql) override
    {
        if (falhar && sql.find(alvo) != std::string::npos)
            throw EBancoDados("connection lost");
        return real_.AbrirConsulta(sql);
    }
    int64_t ExecutarSQL(const std::string& sql) override { return real_.ExecutarSQL(sql); }
    int64_t ExecutarSQLIndependente(const std::string& sql) override { return real_.ExecutarSQLIndependente(sql); }

protected:
    void FecharConexao() override {}

private:
    TDBUtils& real_;
};

// A view double that counts the tree's notifications. When given a tree, it also records the node
// count at each reload notification, showing what the tree held when the view was told.
class VisaoContador : public IVisaoArvore {
public:
    explicit VisaoContador(const TArvore* a = nullptr) : arvore(a) {}
    const TArvore* arvore;
    int recargas = 0, estruturas = 0, nosNaUltimaRecarga = -1;
    std::vector<int> alterados;
    void ArvoreRecarregada() override
    {
        ++recargas;
        // Null when constructed without a tree, as in the edits test, which leaves
        // nosNaUltimaRecarga at -1.
        if (arvore)
            nosNaUltimaRecarga = arvore->TotalNos();
    }
    void EstruturaAlterada() override { ++estruturas; }
    void NoAlterado(int no) override { alterados.push_back(no); }
};

// A database error during the load must reach the caller as EBancoDados. It must leave an empty
// tree with the view notified, rather than return false as an empty database does.
TEST_F(Arvore, FalhaDoBancoNaCargaEPassadaAdianteENaoPareceBancoVazio)
{
    CriarCadastroPadrao(*sessao);
    SessaoFalhando falha(*sessao);
    TArvore a(falha, pagamento);
    VisaoContador visao(&a);
    a.DefinirVisao(&visao);
    // A tree loaded before keeps nothing of its old nodes after the failed reload, whichever of
    // the tables could not be read.
    for (const char* alvo : {"SFGTBG02_EMPRESA EMP", "FROM SFGTBG04_VINCULO_EMPREGATICIO",
                             "FROM SFGTBG10_CONTA_EMPREGADO_FGTS", "FROM SFGTBG05_ALTERACAO_CADASTRAL"}) {
        SCOPED_TRACE(alvo);
        // Each round first reloads successfully, so there are old nodes to lose.
        falha.falhar = false;
        ASSERT_TRUE(a.CarregarArvore());
        const int raizAntiga = a.Raiz();
        const int recargas = visao.recargas;
        falha.falhar = true;
        falha.alvo = alvo;
        // Only the query naming the current target throws; the others still run on the real
        // session.
        EXPECT_THROW(a.CarregarArvore(), EBancoDados);
        // The old root id must not survive the failed reload.
        EXPECT_FALSE(a.ExisteNo(raizAntiga));
        EXPECT_EQ(a.Raiz(), -1);
        EXPECT_EQ(a.TotalNos(), 0);
        EXPECT_GT(visao.recargas, recargas); // the view learns that the tree is empty now
        EXPECT_EQ(visao.nosNaUltimaRecarga, 0);
    }
}

TEST_F(Arvore, NovosNosEntramNoGrupoDaEmpresaERenomearTrabalhadorAlcancaTodosOsVinculos)
{
    const CadastroPadrao c = CriarCadastroPadrao(*sessao);
    TArvore a(*sessao, pagamento);
    ASSERT_TRUE(a.CarregarArvore());
    // Attached after the load, so the counters only see the edits below.
    VisaoContador visao;
    a.DefinirVisao(&visao);

    // A new employer goes to the end of the register, its first link right after it.
    CriarEstabelecimento(*sessao, 1, 19131243000197, "ZETA LTDA", "E");
    // The employer row already exists in the database when its node is added.
    TDadosNovoNo e;
    e.Tipo = NoEmpresa;
    e.TipoInscricao = 1;
    e.Inscricao = 19131243000197;
    e.NomeEmpresa = "ZETA LTDA";
    // Added under the root. It has no links yet, so it shows the plain employer picture.
    const int zeta = a.AdicionarNo(e, a.Raiz());
    EXPECT_EQ(a.No(zeta).Imagem, imgEmpresa);

    // A second link of DANIEL ROCHA (processed link of ACME), typed under BETA with a new name.
    TDadosNovoNo v;
    v.Tipo = NoVinculo;
    // Same PIS as ACME's processed link c.a[3], so the new link belongs to an existing worker.
    v.Pis = c.a[3].pis;
    v.Categoria = 1;
    v.DataAdmissao = CodificarData(2020, 1, 6);
    v.NomeTrabalhador = "DANIEL ROCHA NETO";
    const int iBeta = a.LocalizarEmpresa(kEmpresaB);
    // BETA starts with the closed picture, so the change checked below comes from the new link.
    ASSERT_EQ(a.No(a.Registro(iBeta).No).Imagem, imgEmpresaFechada);
    const int novo = a.AdicionarNo(v, a.Registro(iBeta).No);
    const int iNovo = a.LocalizarNo(novo);
    EXPECT_EQ(a.EmpresaDoRegistro(iNovo), iBeta);
    EXPECT_EQ(a.Registro(iNovo).Inscricao, kEmpresaB);
    // BETA's two links sit at iBeta + 1 and iBeta + 2. The new link lands at iBeta + 3, inside
    // BETA's group rather than at the end of the register.
    EXPECT_EQ(iNovo, iBeta + 3);
    // An open link reopens the employer's picture; the worker's other link shows the new name.
    EXPECT_EQ(a.No(a.Registro(iBeta).No).Imagem, imgEmpresa);
    // Found by ACME's key for c.a[3]. Its caption now shows the name typed for the new link,
    // because the worker's name is shared across links.
    const int iDaniel = a.LocalizarVinculo(1, 1, NoVinculo, c.a[3].admissao, c.a[3].pis, kEmpresaA);
    EXPECT_EQ(a.NoDoRegistro(iDaniel).Texto, "DANIEL ROCHA NETO");

    // Renaming through the BETA link also reaches the ACME link with the same PIS.
    a.RenomearNo("DANIEL R NETO", NoVinculo, novo);
    EXPECT_EQ(a.NoDoRegistro(iDaniel).Texto, "DANIEL R NETO");
    EXPECT_GE(visao.estruturas, 3);

    // Removing a link recomputes its employer; removing an employer removes its group.
    a.ExcluirNo(novo);
    // With the new link gone, BETA returns to the closed picture it had before.
    EXPECT_EQ(a.No(a.Registro(a.LocalizarEmpresa(kEmpresaB)).No).Imagem, imgEmpresaFechada);
    const int total = a.TotalNos();
    const int acmeNo = a.Registro(a.LocalizarEmpresa(kEmpresaA)).No;
    a.ExcluirNo(acmeNo);
    // ACME's node plus its four links makes five entries.
    EXPECT_EQ(a.TotalNos(), total - 5);
    EXPECT_FALSE(a.ExisteNo(acmeNo));
    EXPECT_EQ(a.LocalizarEmpresa(kEmpresaA), -1);
    EXPECT_EQ(a.LocalizarVinculo(1, 1, NoVinculo, c.a[3].admissao, c.a[3].pis, kEmpresaA), -1);
    // The root cannot be removed; trying throws ENegocio.
    EXPECT_THROW(a.ExcluirNo(a.Raiz()), ENegocio);
}

// TextoAntes ignores case and accents first. So "JOÃO" comes before "JOAQUIM" because O < Q, and
// "ÇAPATO" before "CASA" because P < S. A prefix comes first. When the folded texts are equal, the
// unaccented "ZE" precedes "ZÉ" and the upper-case "MARIA" precedes "maria".
TEST(ArvoreOrdem, LegendasSemCaixaNemAcento)
{
    struct Caso {
        const char* a;
        const char* b;
        bool antes;
    } casos[] = {
        {"ÁGUA", "BANANA", true},          {"agua", "ABACATE", false},   {"JOÃO", "JOAQUIM", true},
        {"ÇAPATO", "CASA", true},          {"EDUARDO", "ÉDSON", false},  {"ZÉ", "ZE", false},
        {"ZE", "ZÉ", true},                {"ANA", "ANA MARIA", true},   {"MARIA", "maria", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TextoAntes(c.a, c.b), c.antes) << c.a << " / " << c.b;
}

} // namespace
} // namespace drav
