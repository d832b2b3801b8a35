/*
 * Builds the listings of files sent to the bank from the protocol register. Each Preparar empties
 * documento_, runs one query joining the employer sends to the file table, and turns every row
 * into one DetalheRelatorio. The WHERE clause comes from Condicoes and the ORDER BY from Ordem.
 * Paginar prints a row's group band whenever its key differs from the previous row's. The fixed
 * part of the ORDER BY keeps rows of one group together, so each group appears once. A false
 * return leaves Documento() empty.
 */
#include "reports/RelArquivos.h"

#include "core/DBUtils.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"
#include "model/Responsavel.h"
#include "reports/RelComum.h"

namespace drav {

namespace {

// The conditions every file listing shares. The protocol and the file reach the statement quoted,
// the inscriptions as numbers, the order only as checked column names.
std::string Condicoes(const FiltroArquivos& f)
{
    // Validates the grid order that Ordem appends to the statement later.
    ConferirOrdemSql(f.ordem);
    // The file type is always present, so every later condition can begin with AND.
    std::string s = " WHERE ARQ.NU_ARQUIVO = " + std::to_string(f.tipoArquivo);
    if (!f.identificador.empty())
        s += " AND ARQ.NU_IDENTIFICADOR_ARQUIVO = " + SqlTexto(f.identificador);
    // Dots are removed so a protocol typed in its printed form ("AAAAAAAA.AAAAAAAA") still matches
    // the stored one. A value left blank adds no condition.
    const std::string protocolo = RemoverPontos(Aparar(f.protocolo));
    if (!protocolo.empty())
        s += " AND ARQ.CO_PROTOCOLO = " + SqlTexto(protocolo);
    // An empty list lists every employer of the file.
    if (!f.inscricoes.empty())
        s += " AND EMP.NU_INSCRICAO_ENVIO IN (" + ListaInteiros(f.inscricoes) + ")";
    return s;
}

// The fixed columns come first, so the caller's sort only orders rows inside a group. Example:
// fixa "A, B" with chamador " NOME DESC " gives " ORDER BY A, B, NOME DESC"; both empty give "".
std::string Ordem(const std::string& fixa, const std::string& chamador)
{
    const std::string c = Aparar(chamador);
    if (fixa.empty())
        return c.empty() ? std::string() : " ORDER BY " + c;
    return " ORDER BY " + fixa + (c.empty() ? std::string() : ", " + c);
}

std::string DataEnvio(const TResultado& r)
{
    // A file not yet sent has no send date and prints nothing.
    const auto f = r.FieldByName("DT_ENVIO_PROTOCOLO");
    return f.IsNull() ? std::string() : DataOuVazio(f.AsDateTime());
}

std::string Inscricao(const TResultado& r)
{
    return InscricaoPorTipo(r.FieldByName("NU_TIPO_INSCRICAO_ENVIO").AsString(),
                            r.FieldByName("NU_INSCRICAO_ENVIO").AsString());
}

std::string Pis(const TResultado& r)
{
    const std::string d = SoDigitos(r.FieldByName("NU_PIS_ENVIO").AsString());
    // A value with fewer than two digits prints as empty instead of being formatted.
    return d.size() > 1 ? FormatarPIS(d) : std::string();
}

std::string Categoria(const TResultado& r)
{
    const std::string d = SoDigitos(r.FieldByName("NU_CATEGORIA_ENVIO").AsString());
    // Example: "5" prints as "05".
    return d.empty() ? std::string() : CompletarZeros(d, 2);
}

std::string Data(const TResultado& r, const char* campo)
{
    const auto f = r.FieldByName(campo);
    return f.IsNull() ? std::string() : DataOuVazio(f.AsDateTime());
}

// "DATA ENVIO:" and "PROTOCOLO:" of the row's own protocol.
double LinhaProtocolo(Banda& b, const TResultado& r, double y, double w)
{
    b.Texto(0, y, 24, "DATA ENVIO:", kCabecalho);
    b.Texto(24, y, 30, DataEnvio(r), kValorCabecalho);
    b.Texto(70, y, 24, "PROTOCOLO:", kCabecalho);
    b.Texto(94, y, w - 94, FormatarProtocolo(r.FieldByName("CO_PROTOCOLO").AsString()), kValorCabecalho);
    // Returns the y of the next line: one 8-point line plus 0.6 mm.
    return y + AlturaLinha(8) + 0.6;
}

// Worker columns of the rescission-file and balance-request listings.
constexpr double kxPis = 110, kxAdm = 140, kxCat = 164, kxMov = 176, kxTotal = 215, kwTotal = 62;

// One worker of an employer of a file, under the group of that protocol, file and employer: the
// group shows the row's own protocol, the employer and the worker column titles. With `totais`
// (the rescission file) the employer's total, the movement and the worker's total come along.
DetalheRelatorio EmpresaDoArquivo(const TResultado& r, double w, bool totais)
{
    DetalheRelatorio d;
    // The key changes when the protocol, the file or the employer (type and inscription) changes.
    // Consecutive workers of one employer share it, so their group band is printed once.
    d.chaveGrupo = r.FieldByName("CO_PROTOCOLO").AsString() + "|" + r.FieldByName("NU_IDENTIFICADOR_ARQUIVO").AsString() +
                   "|" + r.FieldByName("NU_TIPO_INSCRICAO_ENVIO").AsString() + ":" +
                   r.FieldByName("NU_INSCRICAO_ENVIO").AsString();
    Banda& g = d.grupo;
    double y = LinhaProtocolo(g, r, 1.0, w);
    // With totals the employer text stops at the total column. Without them it runs to the right
    // edge of the page.
    const double wEmpresa = (totais ? kxTotal : w) - 20;
    g.Texto(0, y, 20, "EMPRESA:", kCabecalho);
    g.Texto(20, y, wEmpresa, Inscricao(r) + " - " + Aparar(r.FieldByName("NO_RAZAO_SOCIAL").AsString()),
            kValorCabecalho);
    if (totais)
        g.Texto(kxTotal, y, kwTotal, FormatarValor(r.FieldByName("VR_TOTAL_RECOLHIDO").AsFloat()), kCabecalho,
                Alinhamento::Direita);
    y += AlturaLinha(8) + 1.2;
    g.Texto(0, y, kxPis, "TRABALHADOR", kRotulo);
    g.Texto(kxPis, y, 30, "PIS/PASEP", kRotulo);
    g.Texto(kxAdm, y, 24, "ADMISSÃO", kRotulo);
    g.Texto(kxCat, y, 12, "CAT", kRotulo);
    if (totais) {
        g.Texto(kxMov, y, 38, "MOVIMENTAÇÃO", kRotulo);
        g.Texto(kxTotal, y, kwTotal, "TOTAL RECOLHIDO", kRotulo, Alinhamento::Direita);
    }
    y += kPassoRotulo + 0.6;
    g.Linha(0, y, w);
    // The group ends 1 mm below its rule.
    g.altura = y + 1.0;

    // An employer without workers has its group and no line.
    if (r.FieldByName("NU_PIS_ENVIO").IsNull())
        return d;
    Banda& b = d.banda;
    const double yl = 0.6;
    // The name column stops 2 mm short of the PIS column, and PintarPagina cuts a longer name with
    // an ellipsis.
    b.Texto(0, yl, kxPis - 2, Aparar(r.FieldByName("NO_EMPREGADO").AsString()), kDado);
    b.Texto(kxPis, yl, 30, Pis(r), kDado);
    b.Texto(kxAdm, yl, 24, Data(r, "DT_ADMISSAO_ENVIO"), kDado);
    b.Texto(kxCat, yl, 12, Categoria(r), kDado);
    if (totais) {
        const std::string mov = Data(r, "DT_MOVIMENTACAO");
        const std::string codigo = Aparar(r.FieldByName("CO_MOVIMENTACAO").AsString());
        // Shows nothing without a movement date, the date alone when there is no code, and "date -
        // code" otherwise.
        b.Texto(kxMov, yl, 38, mov.empty() ? std::string() : codigo.empty() ? mov : mov + " - " + codigo, kDado);
        b.Texto(kxTotal, yl, kwTotal, FormatarValor(r.FieldByName("VR_RECOLHIDO").AsFloat()), kDado,
                Alinhamento::Direita);
    }
    // The band is one data line plus 0.4 mm.
    b.altura = yl + kPasso + 0.4;
    return d;
}

} // namespace

std::string FormatarProtocolo(const std::string& protocolo)
{
    const std::string p = Aparar(protocolo);
    std::string r;
    // At most 32 characters are kept, with a dot before every eighth. Example: "ABCDEFGHIJ"
    // becomes "ABCDEFGH.IJ".
    for (std::size_t i = 0; i < p.size() && i < 32; ++i) {
        if (i > 0 && i % 8 == 0)
            r += '.';
        r += p[i];
    }
    return r;
}

std::optional<FiltroArquivos> UltimoArquivoRescisorio(TDBUtils& sessao)
{
    // The identifier begins with the time of generation: it orders files generated in the same
    // second.
    auto r = sessao.AbrirConsulta("SELECT FIRST 1 NU_IDENTIFICADOR_ARQUIVO, CO_PROTOCOLO FROM SFGTBG13_ARQUIVO "
                                  "WHERE NU_ARQUIVO = 3 ORDER BY DT_GERACAO_ARQUIVO DESC, "
                                  "NU_IDENTIFICADOR_ARQUIVO DESC");
    // With no file of type 3 there is no filter to return.
    if (r->IsEmpty())
        return std::nullopt;
    FiltroArquivos f;
    f.tipoArquivo = 3;
    f.identificador = r->FieldByName("NU_IDENTIFICADOR_ARQUIVO").AsString();
    // A file without a protocol gets an empty one. With that filter, TRelArquivosEnviados titles
    // the listing as files still to be sent.
    f.protocolo = r->FieldByName("CO_PROTOCOLO").IsNull() ? std::string() : Aparar(r->FieldByName("CO_PROTOCOLO").AsString());
    return f;
}

bool TRelArquivosEnviados::Preparar(const FiltroArquivos& filtro)
{
    documento_ = {};
    // The inscription and PIS are cast to text so the formatting helpers read them as strings. The
    // LEFT JOIN keeps employers that have no workers.
    auto r = sessao_.AbrirConsulta(
        "SELECT ARQ.CO_PROTOCOLO, ARQ.NU_IDENTIFICADOR_ARQUIVO, EMP.NU_TIPO_INSCRICAO_ENVIO, ARQ.DT_ENVIO_PROTOCOLO, "
        "CAST(EMP.NU_INSCRICAO_ENVIO AS VARCHAR(14)) AS NU_INSCRICAO_ENVIO, EMP.NO_RAZAO_SOCIAL, "
        "EMP.VR_TOTAL_RECOLHIDO, TRAB.CO_MOVIMENTACAO, TRAB.NO_EMPREGADO, "
        "CAST(TRAB.NU_PIS_ENVIO AS VARCHAR(14)) AS NU_PIS_ENVIO, TRAB.DT_ADMISSAO_ENVIO, TRAB.NU_CATEGORIA_ENVIO, "
        "TRAB.DT_MOVIMENTACAO, TRAB.VR_TOTAL_RECOLHIDO AS VR_RECOLHIDO "
        "FROM SFGTBG15_ENVIO_EMPRESA EMP JOIN SFGTBG13_ARQUIVO ARQ ON "
        "ARQ.NU_IDENTIFICADOR_ARQUIVO = EMP.NU_IDENTIFICADOR_ARQUIVO "
        "LEFT JOIN SFGTBG16_ENVIO_EMPREGADO TRAB ON TRAB.NU_IDENTIFICADOR_ARQUIVO = EMP.NU_IDENTIFICADOR_ARQUIVO "
        "AND TRAB.NU_TIPO_INSCRICAO_ENVIO = EMP.NU_TIPO_INSCRICAO_ENVIO "
        "AND TRAB.NU_INSCRICAO_ENVIO = EMP.NU_INSCRICAO_ENVIO" +
        Condicoes(filtro) + Ordem("ARQ.DT_ENVIO_PROTOCOLO, ARQ.CO_PROTOCOLO, EMP.NU_INSCRICAO_ENVIO", filtro.ordem));
    // No rows means nothing to list. The document was already emptied above.
    if (r->IsEmpty())
        return false;

    DefinicaoRelatorio def;
    def.papel = Papel::PaisagemA4;
    // The title checks the same trimmed protocol, without dots, that Condicoes filters on. A blank
    // one means the file has not been sent.
    def.moldura = MolduraAgora(Aparar(RemoverPontos(filtro.protocolo)).empty()
                                   ? "RELAÇÃO DOS ARQUIVOS RESCISÓRIOS A SEREM ENVIADOS "
                                   : "RELAÇÃO DOS ARQUIVOS RESCISÓRIOS ENVIADOS ",
                               "", LinhaVersaoPadrao(sessao_));
    const double w = LarguraUtil(def.papel);
    for (r->First(); !r->Eof(); r->Next())
        def.detalhes.push_back(EmpresaDoArquivo(*r, w, true));
    documento_ = Paginar(def);
    return true;
}

bool TRelArqSolicitaReenvio::Preparar(const FiltroArquivos& filtro)
{
    documento_ = {};
    auto r = sessao_.AbrirConsulta(
        "SELECT ARQ.CO_PROTOCOLO, ARQ.DT_ENVIO_PROTOCOLO, EMP.NU_TIPO_INSCRICAO_ENVIO, EMP.CO_BARRAS_ENVIO_EMPRESA, "
        "CAST(EMP.NU_INSCRICAO_ENVIO AS VARCHAR(14)) AS NU_INSCRICAO_ENVIO, EMP.DT_RECOLHIMENTO_ENVIO_EMPRESA "
        "FROM SFGTBG15_ENVIO_EMPRESA EMP JOIN SFGTBG13_ARQUIVO ARQ ON "
        "ARQ.NU_IDENTIFICADOR_ARQUIVO = EMP.NU_IDENTIFICADOR_ARQUIVO" +
        Condicoes(filtro) + Ordem("ARQ.DT_ENVIO_PROTOCOLO, ARQ.CO_PROTOCOLO", filtro.ordem));
    if (r->IsEmpty())
        return false;
    // The responsible person is read once and repeated in the header of every page.
    TResponsavel responsavel(sessao_);
    responsavel.ConsultarResponsavel();

    DefinicaoRelatorio def;
    def.papel = Papel::PaisagemA4;
    def.moldura = MolduraAgora("RELATÓRIO PARA CONFERÊNCIA", "", LinhaVersaoPadrao(sessao_));
    const double w = LarguraUtil(def.papel);
    Banda& c = def.cabecalhoPagina;
    // The header's height is where the responsible line ends plus 0.8 mm.
    c.altura = LinhaResponsavel(c, 0.8, w, responsavel) + 0.8;
    constexpr double kxData = 60, kxBarras = 100;
    for (r->First(); !r->Eof(); r->Next()) {
        DetalheRelatorio d;
        // One group per protocol and send date. Each row is one employer guide under it.
        d.chaveGrupo = r->FieldByName("CO_PROTOCOLO").AsString() + "|" + DataEnvio(*r);
        Banda& g = d.grupo;
        // An extra 0.6 mm separates the protocol line from the column titles.
        double y = LinhaProtocolo(g, *r, 1.0, w) + 0.6;
        g.Texto(0, y, kxData, "INSCRIÇÃO", kRotulo);
        g.Texto(kxData, y, 36, "DATA PAGAMENTO", kRotulo);
        g.Texto(kxBarras, y, w - kxBarras, "CÓDIGO DE BARRAS", kRotulo);
        y += kPassoRotulo + 0.6;
        g.Linha(0, y, w);
        g.altura = y + 1.0;
        Banda& b = d.banda;
        b.Texto(0, 0.6, kxData, Inscricao(*r), kDado);
        b.Texto(kxData, 0.6, 36, Data(*r, "DT_RECOLHIMENTO_ENVIO_EMPRESA"), kDado);
        const std::string barras = SoDigitos(r->FieldByName("CO_BARRAS_ENVIO_EMPRESA").AsString());
        std::string linha;
        // A space goes before each index that is 11 mod 12 and before each later multiple of 12.
        // Example: 24 digits d0…d23 print as "d0–d10 d11 d12–d22 d23".
        for (std::size_t i = 0; i < barras.size(); ++i) {
            // The four blocks of the digitable line, each with its check digit apart.
            if (i > 0 && i % 12 == 0)
                linha += ' ';
            if (i % 12 == 11)
                linha += ' ';
            linha += barras[i];
        }
        b.Texto(kxBarras, 0.6, w - kxBarras, linha, kDado);
        // One data line plus 0.4 mm, with no rule between guides.
        b.altura = 0.6 + kPasso + 0.4;
        def.detalhes.push_back(std::move(d));
    }
    documento_ = Paginar(def);
    return true;
}

bool TRelArqSolicitaSaldo::Preparar(const FiltroArquivos& filtro)
{
    documento_ = {};
    auto r = sessao_.AbrirConsulta(
        "SELECT ARQ.CO_PROTOCOLO, ARQ.NU_IDENTIFICADOR_ARQUIVO, EMP.NU_TIPO_INSCRICAO_ENVIO, ARQ.DT_ENVIO_PROTOCOLO, "
        "CAST(EMP.NU_INSCRICAO_ENVIO AS VARCHAR(14)) AS NU_INSCRICAO_ENVIO, EMP.NO_RAZAO_SOCIAL, TRAB.NO_EMPREGADO, "
        "CAST(TRAB.NU_PIS_ENVIO AS VARCHAR(14)) AS NU_PIS_ENVIO, TRAB.DT_ADMISSAO_ENVIO, TRAB.NU_CATEGORIA_ENVIO "
        "FROM SFGTBG15_ENVIO_EMPRESA EMP JOIN SFGTBG13_ARQUIVO ARQ ON "
        "ARQ.NU_IDENTIFICADOR_ARQUIVO = EMP.NU_IDENTIFICADOR_ARQUIVO "
        "LEFT JOIN SFGTBG16_ENVIO_EMPREGADO TRAB ON TRAB.NU_IDENTIFICADOR_ARQUIVO = EMP.NU_IDENTIFICADOR_ARQUIVO "
        "AND TRAB.NU_TIPO_INSCRICAO_ENVIO = EMP.NU_TIPO_INSCRICAO_ENVIO "
        "AND TRAB.NU_INSCRICAO_ENVIO = EMP.NU_INSCRICAO_ENVIO" +
        Condicoes(filtro) + Ordem("ARQ.DT_ENVIO_PROTOCOLO, ARQ.CO_PROTOCOLO, EMP.NU_INSCRICAO_ENVIO", filtro.ordem));
    if (r->IsEmpty())
        return false;

    DefinicaoRelatorio def;
    def.papel = Papel::PaisagemA4;
    // Unlike the rescission listing, the title does not depend on the protocol.
    def.moldura = MolduraAgora("RELAÇÃO DOS ARQUIVOS DE SOLICITAÇÃO DE SALDO RESCISÓRIO ENVIADOS", "",
                               LinhaVersaoPadrao(sessao_));
    const double w = LarguraUtil(def.papel);
    // Passing false leaves out the employer's total, the movement and the worker's total.
    for (r->First(); !r->Eof(); r->Next())
        def.detalhes.push_back(EmpresaDoArquivo(*r, w, false));
    documento_ = Paginar(def);
    return true;
}

} // namespace drav
