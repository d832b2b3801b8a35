/*
 * Turns the rows of a returned identification-key file into a paginated listing. Preparar builds a
 * filter from the whole file, the marked employer lines or worker lines, runs one joined query,
 * and reads the file's state from the first row. That state picks the title, whether each employer
 * group starts a page, and what the worker bands show. Cabecalho, GrupoEmpresa and
 * DetalheTrabalhador each draw one band from the current row, all printing messages through
 * Mensagem line by line.
 */
#include "reports/RelOcorrencias.h"

#include "core/DBUtils.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"
#include "reports/RelComum.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace drav {

namespace {

// Example: digits "123" with mask "0-00" give "1-23"; digits "12" give "1-2 ", since a "0" left
// without a character becomes a blank. Characters beyond the mask's zeros are dropped.
std::string SoMascara(const std::string& digitos, const std::string& mascara)
{
    // Each "0" of the mask takes the next character; the rest is copied.
    std::string r;
    std::size_t i = 0;
    for (char m : mascara) {
        if (m == '0')
            r += i < digitos.size() ? digitos[i++] : ' ';
        else
            r += m;
    }
    return r;
}

// Splits on newlines, trims each line and drops blank ones, so "A\n\n  B " yields {"A", "B"}; an
// empty text yields no lines.
std::vector<std::string> Linhas(const std::string& texto)
{
    std::vector<std::string> r;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);)
        if (!Aparar(l).empty())
            r.push_back(Aparar(l));
    return r;
}

// Lines of a message, each one its own text so that long reasons stay readable.
double Mensagem(Banda& b, double x, double y, double largura, const std::string& texto, const Fonte& fonte)
{
    // QuebrarMotivo runs first, so each "MOTIVO:" opens its own printed line; y grows by kPasso
    // per line and is returned for the caller's next element.
    for (const auto& l : Linhas(QuebrarMotivo(texto))) {
        b.Texto(x, y, largura, l, fonte);
        y += kPasso;
    }
    return y;
}

// Called once with the first row, so the responsible and message shown on every page are that
// row's.
Banda Cabecalho(const TResultado& r, double w)
{
    Banda b;
    double y = 0.8;
    y = LinhaResponsavel(b, y, w, r.FieldByName("NU_TIPO_INSCRICAO_RESPONSA").AsString(),
                         r.FieldByName("NU_INSCRICAO_RESPONSAVEL").AsString(),
                         r.FieldByName("NO_RAZAO_SOCIAL_RESP").AsString()) +
        0.6;
    y = Mensagem(b, 0, y, w, r.FieldByName("DE_MENSAGEM").AsString(), kValorCabecalho);
    // The rule lies 0.6 below the last message line and the height adds 1.6, keeping the rule
    // inside the band.
    b.Linha(0, y + 0.6, w);
    b.altura = y + 1.6;
    return b;
}

Banda GrupoEmpresa(const TResultado& r, double w)
{
    Banda b;
    double y = 1.0;
    b.Texto(0, y, 20, "CNPJ/CEI:", kRotulo);
    b.Texto(20, y, 40,
            InscricaoPorTipo(r.FieldByName("NU_TIPO_INSCRICAO_EMPRESA").AsString(),
                             r.FieldByName("NU_INSCRICAO_EMPRESA").AsString()),
            kDado);
    b.Texto(64, y, 20, "CÓD ESTAB:", kRotulo);
    b.Texto(84, y, 20, Aparar(r.FieldByName("NU_ESTABELECIMENTO").AsString()), kDado);
    b.Texto(108, y, 42, "RAZAO SOCIAL EMPRESA:", kRotulo);
    b.Texto(150, y, w - 150, Aparar(r.FieldByName("NO_RAZAO_SOCIAL_EMP").AsString()), kDado);
    y += kPassoRotulo;
    b.Texto(0, y, 40, "IDENTIFICADOR DRAV:", kRotulo);
    b.Texto(40, y, 60, Aparar(r.FieldByName("NU_IDENTIFICADOR_GUIA").AsString()), kDado);
    y += kPassoRotulo;
    const std::string msg = r.FieldByName("DE_MSG_EMP").AsString();
    y = Mensagem(b, 0, y, w, msg, kDado);
    // The separating rule is drawn only under a non-blank employer message; the height is set
    // either way.
    if (!Aparar(msg).empty())
        b.Linha(0, y + 0.4, w, 0x808080);
    b.altura = y + 1.2;
    return b;
}

Banda DetalheTrabalhador(const TResultado& r, const std::string& estado, double w)
{
    Banda b;
    // A blank worker message code, or a state other than "1" or "2", yields an empty band, so such
    // a row prints only its employer group.
    if (Aparar(r.FieldByName("CO_MSG_TRAB").AsString()).empty() || (estado != "1" && estado != "2"))
        return b;
    const auto data = [&](const char* campo) {
        const auto& f = r.FieldByName(campo);
        return f.IsNull() ? std::string() : FormatarDataOuZeros("dd/mm/yyyy", true, f.AsDateTime());
    };
    double y = 0.8;
    b.Texto(4, y, 40, "NOME DO TRABALHADOR: ", kRotulo);
    b.Texto(44, y, 120, Aparar(r.FieldByName("NO_EMPREGADO").AsString()), kDado);
    b.Texto(170, y, 30, "CÓD. CATEGORIA:", kRotulo);
    b.Texto(200, y, 12, CompletarZeros(SoDigitos(r.FieldByName("NU_CATEGORIA").AsString()), 2), kDado);
    b.Texto(216, y, 30, "CÓD. TRABALHADOR:", kRotulo);
    b.Texto(246, y, w - 246, Aparar(r.FieldByName("NU_EMPREGADO").AsString()), kDado);
    y += kPassoRotulo;
    b.Texto(4, y, 30, "PIS /PASEP/NIT:", kRotulo);
    b.Texto(34, y, 30, FormatarPIS(SoDigitos(r.FieldByName("NU_PIS").AsString())), kDado);
    b.Texto(70, y, 28, "DATA ADMISSÃO:", kRotulo);
    b.Texto(98, y, 20, data("DT_ADMISSAO"), kDado);
    b.Texto(122, y, 30, "DATA/COD.MOVIM:", kRotulo);
    const std::string mov = data("DT_MOVIMENTACAO");
    b.Texto(152, y, 30, mov.empty() ? std::string() : mov + " - " + Aparar(r.FieldByName("CO_MOVIMENTACAO").AsString()),
            kDado);
    b.Texto(186, y, 22, "COD. SAQUE:", kRotulo);
    b.Texto(208, y, 10, Aparar(r.FieldByName("CO_SAQUE").AsString()), kDado);
    b.Texto(222, y, 30, "BASE DOMICILIO :", kRotulo);
    b.Texto(252, y, w - 252, Aparar(r.FieldByName("SG_BASE_DADOS").AsString()), kDado);
    y += kPassoRotulo;
    b.Texto(4, y, 40, "CHAVE IDENTIFICAÇÃO:", kRotulo);
    b.Texto(100, y, 32, "DATA PREV. PAGTO:", kRotulo);
    std::string mensagem;
    // State "1" shows the granted key, its payment date and the worker message; state "2" shows
    // the message code and text joined by " / ", under an error heading.
    if (estado == "1") {
        b.Texto(44, y, 54, FormatarChaveIdentificacao(r.FieldByName("CO_HOMOLOGACAO_QUELD").AsString()), kDado);
        b.Texto(132, y, 24, data("DT_VALIDADE_GUIA"), kDado);
        mensagem = r.FieldByName("DE_MSG_TRAB").AsString();
    } else {
        mensagem = Aparar(r.FieldByName("CO_MSG_TRAB").AsString()) + " / " + r.FieldByName("DE_MSG_TRAB").AsString();
    }
    y += kPassoRotulo;
    if (estado != "1") {
        b.Texto(4, y, 60, "CÓDIGO/MENSAGEM DE ERRO:", kRotulo);
        y += kPassoRotulo;
    }
    y = Mensagem(b, 4, y, w - 4, mensagem, kDado);
    b.Linha(4, y + 0.4, w - 4, 0xC8C8C8);
    b.altura = y + 1.0;
    return b;
}

} // namespace

std::string FormatarChaveIdentificacao(const std::string& chave)
{
    const std::string c = Aparar(chave);
    // The key is trimmed before its length is taken. A 22-character key fills the 22-zero mask
    // exactly; the other mask has 23 zeros, so shorter keys are padded with blanks and longer ones
    // cut at 23.
    return SoMascara(c, c.size() == 22 ? "0-00000000000-00000000-00" : "00-00000000000-00000000-00");
}

std::string QuebrarMotivo(const std::string& mensagem)
{
    std::string r;
    const std::string alvo = "MOTIVO:";
    // Compares the next 7 characters, uppercased, with "MOTIVO:". Example: "Erro motivo: X"
    // becomes "Erro \nMOTIVO X", the colon dropped; near the end the slice is shorter than 7 and
    // never matches.
    for (std::size_t i = 0; i < mensagem.size();) {
        std::string trecho = mensagem.substr(i, alvo.size());
        std::transform(trecho.begin(), trecho.end(), trecho.begin(), [](unsigned char c) { return std::toupper(c); });
        if (trecho == alvo) {
            r += "\nMOTIVO";
            i += alvo.size();
        } else {
            r += mensagem[i++];
        }
    }
    return r;
}

bool TRelOcorrenciaChaveIdentificacao::Preparar(const std::string& arquivo, const std::vector<int>& linhasEmpresa,
                                               const std::vector<int>& linhasTrabalhador, bool arquivoInteiro,
                                               const std::string& ordem)
{
    // Cleared first so a false return or a throw leaves no document from an earlier call.
    documento_ = {};
    ConferirOrdemSql(ordem);
    std::string onde;
    // The whole file wins over line lists; worker lines count only with employer lines, and then
    // only the first employer line filters. With neither, nothing is queried and false is
    // returned.
    if (arquivoInteiro) {
        onde = " EMP.NU_IDENTIFICADOR_ARQUIVO = " + SqlTexto(arquivo);
    } else if (!linhasTrabalhador.empty() && !linhasEmpresa.empty()) {
        onde = " TRAB.NU_LINHA_ARQUIVO_EMPREGADO IN (" + ListaInteiros(linhasTrabalhador) +
               ") AND EMP.NU_LINHA_ARQUIVO_EMPRESA = " + std::to_string(linhasEmpresa.front()) +
               " AND RESP.NU_IDENTIFICADOR_ARQUIVO = " + SqlTexto(arquivo);
    } else if (!linhasEmpresa.empty()) {
        onde = " EMP.NU_LINHA_ARQUIVO_EMPRESA IN (" + ListaInteiros(linhasEmpresa) +
               ") AND EMP.NU_IDENTIFICADOR_ARQUIVO = " + SqlTexto(arquivo);
    } else {
        return false;
    }
    // Employers and workers are left-joined, so a responsible with no employer, or an employer
    // with no worker, still yields a row. A blank ordem sorts by employer line then worker line;
    // any other follows the file identifier.
    auto r = sessao_.AbrirConsulta(
        "SELECT RESP.NU_IDENTIFICADOR_ARQUIVO, RESP.NU_TIPO_INSCRICAO_RESPONSA, "
        "CAST(RESP.NU_INSCRICAO_RESPONSAVEL AS VARCHAR(14)) AS NU_INSCRICAO_RESPONSAVEL, RESP.TS_RETORNO_ARQUIVO, "
        "RESP.CO_MENSAGEM, RESP.DE_MENSAGEM, RESP.IC_ESTADO_HMLGO, TRIM(RESP.NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL_RESP, "
        "EMP.NU_IDENTIFICADOR_GUIA, EMP.NU_TIPO_INSCRICAO_EMPRESA, EMP.NU_LINHA_ARQUIVO_EMPRESA, "
        "CAST(EMP.NU_INSCRICAO_EMPRESA AS VARCHAR(14)) AS NU_INSCRICAO_EMPRESA, EMP.NU_ESTABELECIMENTO, "
        "TRIM(EMP.NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL_EMP, EMP.CO_MENSAGEM AS CO_MSG_EMP, "
        "EMP.DE_MENSAGEM AS DE_MSG_EMP, CAST(TRAB.NU_PIS AS VARCHAR(14)) AS NU_PIS, TRAB.DT_ADMISSAO, "
        "TRAB.SG_BASE_DADOS, TRAB.NU_CATEGORIA, TRAB.NO_EMPREGADO, TRAB.NU_EMPREGADO, TRAB.CO_SAQUE, "
        "TRAB.DT_VALIDADE_GUIA, TRAB.CO_HOMOLOGACAO_QUELD, TRAB.CO_MENSAGEM AS CO_MSG_TRAB, "
        "TRAB.DE_MENSAGEM AS DE_MSG_TRAB, TRAB.CO_MOVIMENTACAO, TRAB.DT_MOVIMENTACAO "
        "FROM SFGTBG19_RESPONSAVEL_HMLGO RESP "
        "LEFT JOIN SFGTBG20_EMPRESA_HMLGO EMP ON EMP.NU_IDENTIFICADOR_ARQUIVO = RESP.NU_IDENTIFICADOR_ARQUIVO "
        "LEFT JOIN SFGTBG21_EMPREGADO_HMLGO TRAB ON TRAB.NU_IDENTIFICADOR_ARQUIVO = EMP.NU_IDENTIFICADOR_ARQUIVO "
        "AND TRAB.NU_LINHA_ARQUIVO_EMPRESA = EMP.NU_LINHA_ARQUIVO_EMPRESA WHERE" +
        onde + " ORDER BY " +
        (Aparar(ordem).empty() ? std::string("EMP.NU_LINHA_ARQUIVO_EMPRESA, TRAB.NU_LINHA_ARQUIVO_EMPREGADO")
                               : "RESP.NU_IDENTIFICADOR_ARQUIVO, " + ordem));
    if (r->IsEmpty())
        return false;

    r->First();
    // Read once from the first row and applied to the whole document: "1" gives the accepted
    // title, any other the rejected one; every state but "0" starts each group on a new page.
    const std::string estado = Aparar(r->FieldByName("IC_ESTADO_HMLGO").AsString());
    DefinicaoRelatorio def;
    def.papel = Papel::PaisagemA4;
    def.moldura = MolduraAgora(estado == "1" ? "RELATÓRIO DE MOVIMENTAÇÕES ACATADAS"
                                             : "RELATÓRIO DE MOVIMENTAÇÕES REJEITADAS",
                               "", LinhaVersaoPadrao(sessao_));
    const double w = LarguraUtil(def.papel);
    def.cabecalhoPagina = Cabecalho(*r, w);
    def.grupoNovaPagina = estado != "0";
    for (; !r->Eof(); r->Next()) {
        DetalheRelatorio d;
        // Rows of one employer line carry the same key, so their worker bands share one employer
        // group.
        d.chaveGrupo = r->FieldByName("NU_LINHA_ARQUIVO_EMPRESA").AsString();
        d.grupo = GrupoEmpresa(*r, w);
        d.banda = DetalheTrabalhador(*r, estado, w);
        def.detalhes.push_back(std::move(d));
    }
    documento_ = Paginar(def);
    return true;
}

} // namespace drav
