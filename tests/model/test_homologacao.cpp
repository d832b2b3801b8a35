/*
 * Tests the homologation return records against a test database. The fixture's Arquivo stores a
 * responsible row, its employers and two workers per employer, then returns the file identifier
 * that Incluir assigned. Employers and workers are numbered from one shared line counter. The
 * tests cover how that identifier is chosen and looked up, related objects following the loaded
 * line, deletion taking dependent rows, and finding a PIS in any file.
 */
#include "model/Homologacao.h"

#include "core/DBUtils.h"
#include "core/Resultado.h"
#include "kit/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>

using namespace drav;

namespace {

class Homologacao : public teste::BancoTeste {
protected:
    // A file with `empresas` employer lines (2, 4, ...) of two workers each, as the load stores it.
    std::string Arquivo(const std::string& identificacao, int empresas, int64_t pisBase = 10000000016)
    {
        TResponsavelHmlgo r(*sessao);
        r.IdentificacaoRetorno = identificacao;
        r.TipoInscricao = 1;
        r.Inscricao = 11222333000181;
        r.RazaoSocial = "ESCRITORIO D'AVILA";
        // 0.75 adds a time of day; the test expects only the day to be kept.
        r.DataRetorno = CodificarData(2026, 12, 10) + 0.75;
        r.EstadoHomologacao = "1";
        EXPECT_TRUE(r.Incluir()) << r.CodigoMensagem;
        // One counter numbers every line, starting at 2. With two employers: employer 2, workers 3
        // and 4, employer 5, workers 6 and 7.
        int linha = 1;
        for (int e = 0; e < empresas; ++e) {
            TEmpresaHmlgo emp(*sessao);
            emp.IdentificadorArquivo = r.IdentificadorArquivo;
            emp.LinhaEmpresa = ++linha;
            emp.TipoInscricao = 1;
            emp.Inscricao = 11444777000161 + e;
            emp.RazaoSocial = "EMPRESA " + std::to_string(e);
            emp.IdentificadorGuia = 100 + e;
            EXPECT_TRUE(emp.Incluir()) << emp.CodigoMensagem;
            for (int t = 0; t < 2; ++t) {
                TEmpregadoHmlgo w(*sessao);
                w.IdentificadorArquivo = r.IdentificadorArquivo;
                w.LinhaEmpresa = emp.LinhaEmpresa;
                w.LinhaEmpregado = ++linha;
                // The same two PIS values repeat under every employer and in every file built with
                // the same base.
                w.Pis = pisBase + t;
                w.Nome = "TRABALHADOR " + std::to_string(linha);
                w.ChaveIdentificacao = t == 0 ? "CHAVE" + std::to_string(linha) : "";
                EXPECT_TRUE(w.Incluir()) << w.CodigoMensagem;
            }
        }
        return r.IdentificadorArquivo;
    }

    int64_t Contar(const std::string& tabela)
    {
        return sessao->AbrirConsulta("SELECT COUNT(*) AS N FROM " + tabela)->FieldByName("N").AsInt64();
    }
};

TEST_F(Homologacao, IdentificadorDaIdentificacaoOuDoGerador)
{
    // Without an identification of its own: "0" into the empty table, then numbers never reused.
    EXPECT_EQ(Arquivo("", 0), "0");
    const std::string segundo = Arquivo("", 0);
    EXPECT_NE(segundo, "0");
    EXPECT_NE(Arquivo("", 0), segundo);
    // Surrounding spaces are dropped from the identification.
    EXPECT_EQ(Arquivo("  RET0001  ", 0), "RET0001");

    TResponsavelHmlgo r(*sessao);
    r.ConsultarTodos();
    // Four files: the three without an identification and RET0001.
    EXPECT_EQ(r.TotalRegistros(), 4);
    // The lookup finds "RET0001" from a lowercase identifier.
    ASSERT_TRUE(r.LocalizarArquivo("ret0001"));
    EXPECT_EQ(r.RazaoSocial, "ESCRITORIO D'AVILA");
    EXPECT_EQ(r.DataRetorno, CodificarData(2026, 12, 10)); // the day only
    EXPECT_FALSE(r.LocalizarArquivo(""));
    EXPECT_FALSE(r.LocalizarArquivo("RET0002"));

    // The same identification twice is a failure the caller sees, not an exception.
    TResponsavelHmlgo dup(*sessao);
    dup.IdentificacaoRetorno = "RET0001";
    EXPECT_FALSE(dup.Incluir());
    EXPECT_EQ(dup.CodigoMensagem, "0144");
}

TEST_F(Homologacao, ObjetosRelacionadosSeguemALinhaCarregada)
{
    const std::string id = Arquivo("RET1", 2);
    TResponsavelHmlgo r(*sessao);
    r.ConsultarTodos();
    TEmpresaHmlgo& e = r.Empresas();
    ASSERT_EQ(e.TotalRegistros(), 2);
    ASSERT_TRUE(e.LocalizarLinha(id, 2));
    EXPECT_EQ(e.Empregados().TotalRegistros(), 2);
    EXPECT_EQ(e.Empregados().LinhaEmpregado, 3);
    ASSERT_TRUE(e.LocalizarLinha(id, 5));
    EXPECT_EQ(e.Empregados().LinhaEmpregado, 6); // the new employer's workers, not the cached ones
    EXPECT_FALSE(e.LocalizarLinha(id, 3));
    EXPECT_FALSE(e.LocalizarLinha("RET2", 2));

    TEmpregadoHmlgo& w = e.Empregados();
    EXPECT_FALSE(w.LocalizarLinha(-1));
    EXPECT_EQ(w.LinhaEmpregado, 6);
    ASSERT_TRUE(w.LocalizarLinha(7));
    EXPECT_FALSE(w.Acatado());
    ASSERT_TRUE(w.LocalizarLinha(6));
    EXPECT_TRUE(w.Acatado());
}

TEST_F(Homologacao, ExclusaoLevaAsLinhasDependentes)
{
    const std::string a = Arquivo("RET1", 2);
    Arquivo("RET2", 1);
    TResponsavelHmlgo r(*sessao);
    r.ConsultarTodos();
    ASSERT_TRUE(r.LocalizarArquivo(a));
    TEmpresaHmlgo& e = r.Empresas();
    ASSERT_TRUE(e.ExcluirLinha(2));
    EXPECT_EQ(Contar("SFGTBG20_EMPRESA_HMLGO"), 2);
    EXPECT_EQ(Contar("SFGTBG21_EMPREGADO_HMLGO"), 4);

    // Deleting RET1 leaves only RET2's responsible, its employer and its two workers.
    ASSERT_TRUE(r.Excluir(a));
    EXPECT_EQ(Contar("SFGTBG19_RESPONSAVEL_HMLGO"), 1);
    EXPECT_EQ(Contar("SFGTBG20_EMPRESA_HMLGO"), 1);
    EXPECT_EQ(Contar("SFGTBG21_EMPREGADO_HMLGO"), 2);
    r.AtribuirEmpresas(nullptr);
    r.ConsultarTodos();
    ASSERT_TRUE(r.LocalizarArquivo("RET2"));
    EXPECT_EQ(r.Empresas().TotalRegistros(), 1);

    // An identifier is a value, never SQL.
    EXPECT_TRUE(r.Excluir("x' OR '1'='1"));
    EXPECT_EQ(Contar("SFGTBG19_RESPONSAVEL_HMLGO"), 1);
}

TEST_F(Homologacao, PisEmQualquerArquivo)
{
    Arquivo("RET1", 1, 10000000016);
    Arquivo("RET2", 1, 10000000016);
    TEmpregadoHmlgo w(*sessao);
    // A formatted PIS is accepted and matches 10000000016 in both files; the first row loaded
    // belongs to RET1.
    ASSERT_TRUE(w.ConsultarPorPis("100.00000.01-6"));
    EXPECT_EQ(w.TotalRegistros(), 2);
    EXPECT_EQ(w.IdentificadorArquivo, "RET1");
    EXPECT_FALSE(w.ConsultarPorPis("12034567899"));
    EXPECT_FALSE(w.ConsultarPorPis(""));
}

} // namespace
