/*
 * Tests reading of the bank's answer that rejects a resubmission: the fixed-width layouts of its
 * three record kinds, the map from rejection codes to message numbers, the rows written to the
 * inconsistency register, and refusal of malformed answers. The fixture's Processar runs
 * TArqReeenvioRejeitado over given lines and keeps its identifier and rejection count. Achados
 * reads back the register rows of file number 5 in the order they were written. Each mutation case
 * empties the register first, so the first finding read belongs to that case.
 */
#include "files/retorno/ReenvioRejeitado.h"

#include "calc/Inconsistencia.h"
#include "core/DBUtils.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "files/Execucao.h"
#include "files/Layout.h"
#include "kit/ArquivosTeste.h"
#include "kit/BancoTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace drav {
namespace {

// The rejected-resubmission answer: header, details with codes "00", "03" and "10", trailer.
std::vector<std::string> Fixture()
{
    return SepararLinhas(teste::LerArquivo(std::string(DRAV_FIXTURES) + "/retorno/reenvio_rejeitado.txt"));
}

// One register row as the tests compare it: 1-based line, message number, and record code and
// field content trimmed on the right.
struct Achado {
    int linha;
    int mensagem;
    std::string registro;
    std::string conteudo;
    bool operator==(const Achado&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Achado& a)
{
    return o << "{linha " << a.linha << ", " << a.mensagem << ", '" << a.registro << "', '" << a.conteudo << "'}";
}

class ReenvioRejeitadoTeste : public teste::BancoTeste {
protected:
    // The reader takes lines already split. identificador and rejeitadas are copied even when
    // processing fails, which lets the mutation test check that a refused answer names no request.
    bool Processar(std::vector<std::string> linhas, IProgresso* progresso = nullptr)
    {
        TArqReeenvioRejeitado r(*sessao, progresso);
        r.Linhas = std::move(linhas);
        const bool ok = r.Processar();
        identificador = r.IdentificadorArquivo;
        rejeitadas = r.QuantidadeRejeitadas;
        return ok;
    }

    // Ordering by NU_INCONSISTENCIA returns the rows in insertion order, so front() is the first
    // finding.
    std::vector<Achado> Achados()
    {
        std::vector<Achado> r;
        auto q = sessao->AbrirConsulta("SELECT NU_LINHA_ERRO, NU_MENSAGEM, CO_REGISTRO, DE_CONTEUDO_CAMPO, "
                                       "NU_INSCRICAO_RSPNL_INCNA FROM SFGTBG18_INCONSISTENCIA_ARQUIVO WHERE "
                                       "NU_ARQUIVO = 5 ORDER BY NU_INCONSISTENCIA");
        for (q->First(); !q->Eof(); q->Next())
            r.push_back({q->FieldByName("NU_LINHA_ERRO").AsInteger(), q->FieldByName("NU_MENSAGEM").AsInteger(),
                         AparaDireita(q->FieldByName("CO_REGISTRO").AsString()),
                         AparaDireita(q->FieldByName("DE_CONTEUDO_CAMPO").AsString())});
        return r;
    }

    std::string identificador;
    int rejeitadas = 0;
};

TEST(LayoutReenvioTeste, CamposDoDetalhePorPosicao)
{
    // Index 2 is the second detail, the one with rejection code "03"; field 4 is the 44-character
    // bar code.
    const std::string linha = Fixture()[2];
    const auto campos = CortarLinha(linha, LayoutReenvioDetalhe());
    ASSERT_EQ(campos.size(), 8u);
    EXPECT_EQ(campos[1], "2");
    EXPECT_EQ(campos[2], "00123456789010");
    EXPECT_EQ(campos[3], "16012027");
    EXPECT_EQ(campos[4].size(), 44u);
    EXPECT_EQ(campos[6], "03");
    // For every layout, each field must start where the previous one ended: a field at position 1
    // with width 1 puts the next field at 2. The last end must equal the record size, so a gap or
    // an overlap fails.
    for (const TLayoutRegistro* l : {&LayoutReenvioCabecalho(), &LayoutReenvioDetalhe(), &LayoutReenvioTrailer()}) {
        int fim = 1;
        for (const TCampoLayout& c : l->Campos) {
            EXPECT_EQ(c.Inicio, fim) << l->Tipo << " " << c.Nome << ": fields follow each other";
            fim = c.Inicio + c.Largura;
        }
        EXPECT_EQ(fim - 1, l->Tamanho) << l->Tipo;
    }
}

TEST(LayoutReenvioTeste, CodigoDeRejeicaoParaMensagem)
{
    // "00" maps to no message because it is not a rejection; 17 and 99 both give 0498.
    const std::pair<const char*, const char*> casos[] = {
        {"00", ""}, {"01", "0456"}, {"03", "0458"}, {"09", "0464"}, {"10", "0296"},
        {"11", "0465"}, {"16", "0470"}, {"17", "0498"}, {"99", "0498"},
    };
    for (const auto& [codigo, mensagem] : casos)
        EXPECT_EQ(MensagemRejeicao(codigo), mensagem) << codigo;
}

TEST_F(ReenvioRejeitadoTeste, CadaGuiaRejeitadaViraUmaLinhaDoRegistro)
{
    ASSERT_TRUE(Processar(Fixture()));
    EXPECT_EQ(identificador, "202701151030000000000000012345");
    EXPECT_EQ(rejeitadas, 2);
    const std::vector<Achado> esperados = {{3, 458, "1", ""}, {4, 296, "1", ""}};
    EXPECT_EQ(Achados(), esperados);
    // With no ordering this reads the first stored row; the responsible party comes from the
    // header.
    auto q = sessao->AbrirConsulta("SELECT NU_INSCRICAO_RSPNL_INCNA, NO_RAZAO_SOCIAL_RSPNL_INCNA FROM "
                                   "SFGTBG18_INCONSISTENCIA_ARQUIVO WHERE NU_ARQUIVO = 5");
    EXPECT_EQ(q->FieldByName("NU_INSCRICAO_RSPNL_INCNA").AsString(), "11222333000181");
    EXPECT_EQ(q->FieldByName("NO_RAZAO_SOCIAL_RSPNL_INCNA").AsString(), "ESCRITORIO MODELO LTDA");
}

// One change of the fixture per row; the answer is refused with the code at the line given and no
// rejection is recorded.
struct Mutacao {
    const char* nome;
    std::function<void(std::vector<std::string>&)> mudar;
    int linha;
    int mensagem;
};

// Overwrites in place at a 1-based line and position; the line keeps its length while texto fits.
void Trocar(std::vector<std::string>& l, std::size_t linha, std::size_t posicao, const std::string& texto)
{
    l[linha - 1].replace(posicao - 1, texto.size(), texto);
}

TEST_F(ReenvioRejeitadoTeste, MutacoesRecusadasComCodigoELinha)
{
    const Mutacao casos[] = {
        {"duas linhas", [](auto& l) { l.erase(l.begin() + 1, l.end() - 1); }, 0, 385},
        {"primeira linha não é cabeçalho", [](auto& l) { Trocar(l, 1, 1, "1"); }, 0, 385},
        {"última linha não é trailer", [](auto& l) { l.pop_back(); }, 0, 385},
        {"tipo de registro 7", [](auto& l) { Trocar(l, 3, 1, "7"); }, 3, 113},
        {"segundo cabeçalho depois de detalhe", [](auto& l) { Trocar(l, 3, 1, "0"); }, 3, 135},
        {"trailer antes do fim", [](auto& l) { Trocar(l, 3, 1, "9"); }, 3, 135},
        {"tipo de inscrição 3", [](auto& l) { Trocar(l, 2, 2, "3"); }, 2, 385},
        {"CNPJ do empregador com dígito errado", [](auto& l) { Trocar(l, 2, 16, "8"); }, 2, 385},
        {"inscrição do responsável com letra", [](auto& l) { Trocar(l, 1, 20, "X"); }, 1, 385},
        {"detalhe de 499 caracteres", [](auto& l) { l[2].pop_back(); }, 3, 385},
        {"detalhe de 501 caracteres", [](auto& l) { l[3] += " "; }, 4, 385},
        {"identificador com 30 zeros", [](auto& l) { Trocar(l, 1, 55, std::string(30, '0')); }, 1, 385},
        {"identificador em branco", [](auto& l) { Trocar(l, 1, 55, std::string(30, ' ')); }, 1, 385},
        {"data do cabeçalho 31/02", [](auto& l) { Trocar(l, 1, 2, "31022027"); }, 1, 385},
        {"nome do responsável em branco", [](auto& l) { Trocar(l, 1, 31, std::string(24, ' ')); }, 1, 385},
        {"data de pagamento zerada", [](auto& l) { Trocar(l, 3, 17, "00000000"); }, 3, 385},
        {"código de barras com letra", [](auto& l) { Trocar(l, 4, 40, "A"); }, 4, 385},
        {"código de rejeição com letra", [](auto& l) { Trocar(l, 3, 91, "0A"); }, 3, 385},
        {"trailer conta 4 para 3 detalhes", [](auto& l) { Trocar(l, 5, 2, "00000004"); }, 5, 385},
        {"trailer com contagem não numérica", [](auto& l) { Trocar(l, 5, 2, "0000000X"); }, 5, 385},
    };
    for (const Mutacao& c : casos) {
        // The register is emptied on every pass so that front() is this case's first finding.
        sessao->ExecutarSQL("DELETE FROM SFGTBG18_INCONSISTENCIA_ARQUIVO");
        auto linhas = Fixture();
        c.mudar(linhas);
        EXPECT_FALSE(Processar(linhas)) << c.nome;
        EXPECT_TRUE(identificador.empty()) << c.nome << ": no request is named by a refused answer";
        const auto achados = Achados();
        ASSERT_FALSE(achados.empty()) << c.nome;
        EXPECT_EQ(achados.front().linha, c.linha) << c.nome;
        EXPECT_EQ(achados.front().mensagem, c.mensagem) << c.nome;
        // Messages 456 to 470 are the ones the map gives for rejection codes 01 to 16, and none
        // may be written when the answer is refused.
        for (const Achado& a : achados)
            EXPECT_TRUE(a.mensagem < 456 || a.mensagem > 470) << c.nome << ": no rejection recorded " << a;
    }
}

TEST_F(ReenvioRejeitadoTeste, CodigoDesconhecidoDoBancoAindaERegistrado)
{
    auto linhas = Fixture();
    Trocar(linhas, 2, 91, "17");
    ASSERT_TRUE(Processar(linhas));
    const std::vector<Achado> esperados = {{2, 498, "1", "17"}, {3, 458, "1", ""}, {4, 296, "1", ""}};
    EXPECT_EQ(Achados(), esperados);
}

TEST_F(ReenvioRejeitadoTeste, CancelamentoNaoDeixaRejeicoes)
{
    // Cancelled as the recording starts: the structure and field passes read their lines first.
    struct CancelaNaGravacao : TProgressoNulo {
        // Cancelling as soon as the store stage is announced means the earlier passes reported
        // nothing, so an empty register shows that no rejection was left behind.
        void MarcarEtapa(int etapa) override
        {
            if (etapa == EtapaIncluindo)
                cancelado = true;
        }
    } progresso;
    EXPECT_FALSE(Processar(Fixture(), &progresso));
    EXPECT_TRUE(Achados().empty());
}

} // namespace
} // namespace drav
