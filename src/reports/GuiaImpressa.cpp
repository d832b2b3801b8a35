/*
 * Builds two kinds of printed pages from stored rescission guides. For each totalizing guide it
 * makes one page with two copies of the collection form, and for each individual worker row it
 * makes one statement page. The free functions at the top turn a typed or stored code into the
 * printed line groups, the identification and the bank/agency text, and `DadoDaGuia` reads a
 * guide's total and its row count. `TRelGuiaEmpresa::Preparar` queries the listed guides, matches
 * each one to its list entry by code and draws `ViaGuia` twice per page.
 * `TRelGuiaTrabalhador::Preparar` queries or receives the individual rows and draws one
 * `Demonstrativo` band per row. Both reset their document first and build pages directly, without
 * `Paginar`.
 */
#include "reports/GuiaImpressa.h"

#include "core/CodigoBarras.h"
#include "core/DBUtils.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"
#include "model/Empresa.h"
#include "model/Endereco.h"
#include "model/Vinculo.h"
#include "reports/RelComum.h"
#include "reports/SimboloBarras.h"

#include <map>
#include <memory>

namespace drav {

// ================================================================================================
// What a stored code gives

std::string LinhaDigitavelInformada(const std::string& texto)
{
    // Only separators a person writes between the groups are forgiven; a letter is a typing error.
    std::string digitos;
    // Each character is kept if it is a digit, skipped if it is a dot, blank, dash or tab, and any
    // other character ends the scan with an empty result; "1234.5 6-7" keeps "1234567".
    for (char c : texto) {
        if (c >= '0' && c <= '9')
            digitos += c;
        else if (c != '.' && c != ' ' && c != '-' && c != '\t')
            return {};
    }
    // Exactly 48 digits are taken as the line itself.
    if (digitos.size() == 48)
        return digitos;
    // Exactly 44 digits are a bar code, which `LinhaDigitavel` turns into the line. Any other
    // count, zero included, gives an empty result.
    if (digitos.size() == 44)
        return LinhaDigitavel(digitos);
    return {};
}

std::array<std::string, 4> GruposLinhaDigitavel(const std::string& linha)
{
    std::array<std::string, 4> g;
    // The groups are fixed 12-character slices with no digit check. A 40-character string gives
    // groups of 12, 12, 12 and 4 characters, and a 36-character one leaves the fourth group empty.
    for (std::size_t i = 0; i < 4; ++i)
        g[i] = i * 12 < linha.size() ? linha.substr(i * 12, 12) : std::string();
    return g;
}

std::string IdentificacaoGuia(const std::string& linha)
{
    const std::string codigo = RemoverDigitosLinha(linha);
    // The identification is offset 27, length 17, so positions 28 to 44. A code that does not come
    // back as 44 characters yields an empty identification rather than a partial one.
    return codigo.size() == 44 ? Aparar(codigo.substr(27, 17)) : std::string();
}

std::string TextoBancoAgencia(const std::string& banco, const std::string& agencia)
{
    const std::string b = Aparar(banco);
    const std::string a = Aparar(agencia);
    std::string ag;
    if (!a.empty())
        ag = CompletarZeros(a.substr(0, a.size() - 1) + "-" + a.substr(a.size() - 1), 6);
    // With bank "104" and agency "1234" this gives "104/0123-4".
    return CompletarZeros(b, 3) + "/" + ag;
}

bool DadoDaGuia(TDBUtils& sessao, const std::string& linha, TDadoEmpresa& dado)
{
    // One query reads the guide's recorded total and, through the subquery, how many individual
    // rows share its bar code.
    const auto r = sessao.AbrirConsulta(
        "SELECT G.VR_TOTAL_RECOLHIDO, (SELECT COUNT(*) FROM SFGTBG09_GUIA_INDIVIDUAL I WHERE I.CO_BARRAS = "
        "G.CO_BARRAS) AS QT_INDIVIDUAIS FROM SFGTBG08_GUIA_TOTALIZADORA G WHERE G.CO_BARRAS = " +
        SqlTexto(linha));
    // When the code has no totalizing row, `dado` is left untouched.
    if (r->IsEmpty())
        return false;
    r->First();
    dado.CodigoBarras = linha;
    // A null total counts as 0 rather than failing the read.
    dado.Total = r->FieldByName("VR_TOTAL_RECOLHIDO").IsNull() ? 0 : r->FieldByName("VR_TOTAL_RECOLHIDO").AsFloat();
    dado.QuantidadeIndividuais = r->FieldByName("QT_INDIVIDUAIS").AsInteger();
    return true;
}

namespace {

// Letter paper, portrait: the guide has to fit the office printer whatever its tray holds.
constexpr Papel kPapel = Papel::RetratoCarta;

const Fonte kTitulo{11, true};
const Fonte kRotuloCampo{6, true};
const Fonte kValorCampo{8.5, false};
const Fonte kValorDestaque{9, true};
const Fonte kPequeno{6.5, false};
const Fonte kRodape{7, false};
const Fonte kSecao{8.5, true};
const Fonte kRotuloLinha{7.5, true};
const Fonte kValorLinha{8, false};

constexpr uint32_t kCinzaBorda = 0x606060;
constexpr uint32_t kFundoSecao = 0xE4E4E4;

// Dates of zero or less are treated as unset and print blank.
std::string DataPositiva(TDateTime d) { return d > 0 ? FormatarData(d) : std::string(); }

std::string InscricaoGuia(const TEmpresa& e)
{
    // Type 1 registrations are reduced to digits and formatted as CNPJ; any other type prints the
    // stored text trimmed.
    return e.TipoInscricao == 1 ? FormatarCNPJ(SoDigitos(e.Inscricao)) : Aparar(e.Inscricao);
}

std::string CepGuia(const std::string& cep)
{
    const std::string d = SoDigitos(cep);
    if (d.empty())
        return {};
    // Digits are left-filled to 8 and split 2-3-3: "1310100" becomes "01310100" and prints
    // "01.310-100".
    const std::string c = CompletarZeros(d, 8);
    return c.substr(0, 2) + "." + c.substr(2, 3) + "-" + c.substr(5);
}

std::string ContatoGuia(const TEmpresa& e)
{
    const std::string ddd = Aparar(e.Ddd), tel = Aparar(e.Telefone);
    // The dash appears whenever either part exists, so a number stored without an area code prints
    // with a leading "-".
    if (ddd.empty() && tel.empty())
        return {};
    return ddd + "-" + tel;
}

std::string Valor(double v) { return FormatarValor(v); }

// Puts a band's items on the page with their tops moved down by `y`.
void Colocar(PaginaRelatorio& pagina, const Banda& banda, double y)
{
    // Items are copied, so one band can be placed several times. The band's own height plays no
    // part here.
    for (auto item : banda.itens) {
        item.y += y;
        pagina.itens.push_back(std::move(item));
    }
}

// ================================================================================================
// Totalizing guide

// One field of the form: its box, its numbered label on top and the value under it.
void CampoGuia(Banda& b, double x, double y, double largura, double altura, const std::string& rotulo,
               const std::string& valor, Alinhamento alinhamento = Alinhamento::Esquerda,
               const Fonte& fonte = kValorCampo)
{
    b.Caixa(x, y, largura, altura, kCinzaBorda, 0xFFFFFFFF);
    b.Texto(x + 1, y + 0.5, largura - 2, rotulo, kRotuloCampo);
    // The value sits at the bottom of the box. With the default 8.5-point font and a 9.5 mm box,
    // its top lands 9.5 - 4.05 - 0.6 ≈ 4.85 mm below the box top, under the label.
    b.Texto(x + 1, y + altura - AlturaLinha(fonte.pontos) - 0.6, largura - 2, valor, fonte, alinhamento);
}

struct DadosVia {
    std::string geradaEm;
    std::string versao;
    std::string logo; // picture file, empty for none
};

// One copy of the guide (about 90 mm tall, two fit a page); the bank's copy says so.
Banda ViaGuia(TGuiaEmpresa& guia, const TDadoEmpresa& dado, const DadosVia& d, bool viaBanco)
{
    const double w = LarguraUtil(kPapel);
    TEmpresa& e = guia.Empresa();
    TEndereco& end = e.Endereco();
    Banda b;
    // The logo takes the first 27 mm, so the title starts at 30 mm and narrows by the same amount,
    // keeping its right edge at 150 mm.
    const double xTitulo = d.logo.empty() ? 0 : 30;
    if (!d.logo.empty())
        b.Imagem(0, 0, 27, 6, d.logo);
    b.Texto(xTitulo, 0, 150 - xTitulo, "DRAV - Guia de Recolhimento Rescisório do FGTS", kTitulo);
    if (viaBanco)
        b.Texto(w - 45, 0.4, 45, "Via Banco", Fonte{10, true}, Alinhamento::Direita);

    // The form: employer fields on the left, the guide's own fields on the right.
    const double esq = 128, dir = w - esq, h = 9.5;
    // Five rows of 9.5 mm starting 7 mm down, so the form ends at 54.5 mm, before the 3 mm gap.
    double y = 7;
    CampoGuia(b, 0, y, esq, h, "01 - Razão social/Nome", Aparar(e.RazaoSocial));
    // The guide's own key figures use the stronger font and are right-aligned.
    CampoGuia(b, esq, y, dir, h, "11- Identificador", IdentificacaoGuia(guia.CodigoBarras), Alinhamento::Direita,
              kValorDestaque);
    y += h;
    CampoGuia(b, 0, y, esq / 2, h, "02 - CNPJ/CEI", InscricaoGuia(e));
    CampoGuia(b, esq / 2, y, esq / 2, h, "04 - Contato/DDD/telefone", ContatoGuia(e));
    CampoGuia(b, esq, y, dir, h, "12- Total a Recolher", Valor(dado.Total), Alinhamento::Direita, kValorDestaque);
    y += h;
    CampoGuia(b, 0, y, esq, h, "03 - Endereço (logradouro, nº, andar, apartamento)", Aparar(end.Logradouro));
    // The validity: label and date on one line, the warning under them.
    b.Caixa(esq, y, dir, h, kCinzaBorda, 0xFFFFFFFF);
    b.Texto(esq + 1, y + 0.9, 40, "13- Data de Validade =", Fonte{7, true});
    // The date is right-aligned in the rest of the box, and the warning sits on the box's bottom
    // line; an unset date prints blank.
    b.Texto(esq + 41, y + 0.5, dir - 42, DataPositiva(guia.DataRecolhimento), kValorDestaque,
            Alinhamento::Direita);
    b.Texto(esq + 1, y + h - AlturaLinha(7) - 0.6, dir - 2, "Atenção: não receber após Validade", Fonte{7, true});
    y += h;
    CampoGuia(b, 0, y, 30, h, "05 - CEP", CepGuia(end.Cep));
    CampoGuia(b, 30, y, esq - 30, h, "06 - Bairro/Distrito", Aparar(end.Bairro));
    CampoGuia(b, esq, y, dir, h, "14 - Qtde Trabalhadores", std::to_string(dado.QuantidadeIndividuais),
              Alinhamento::Direita, kValorDestaque);
    y += h;
    CampoGuia(b, 0, y, 72, h, "07 - Município", Aparar(end.Localidade));
    CampoGuia(b, 72, y, 14, h, "08 - UF", Aparar(end.Uf));
    CampoGuia(b, 86, y, 21, h, "09 - FPAS", Aparar(e.Fpas));
    CampoGuia(b, 107, y, esq - 107, h, "10 - Simples", std::to_string(e.Simples));
    // An empty box keeps the right column's border closed on the last row.
    b.Caixa(esq, y, dir, h, kCinzaBorda, 0xFFFFFFFF);
    y += h + 3;

    // The digitable line over the bars, the bank's mechanical authentication beside them.
    const auto grupos = GruposLinhaDigitavel(guia.CodigoBarras);
    // The four groups are placed at 34 mm steps from x = 6.
    for (std::size_t i = 0; i < grupos.size(); ++i)
        b.Texto(6 + 34.0 * static_cast<double>(i), y, 34, grupos[i], Fonte{10, true});
    const double xAut = 148;
    // The box starts half a millimetre above the digit line and is 25 mm tall, so it runs down
    // beside the bar code.
    b.Caixa(xAut, y - 0.5, w - xAut, 25, kCinzaBorda, 0xFFFFFFFF);
    b.Texto(xAut + 1, y, w - xAut - 2, "Autenticação mecânica", kRotuloCampo);
    y += AlturaLinha(10) + 1;
    b.Texto(0, y, 40, "Código de Barras", kRotuloCampo);
    y += AlturaLinha(6) + 0.5;
    MedidasCodigoBarras m;
    m.zonaSilencio = 12;
    // The bars are drawn from the code that `RemoverDigitosLinha` derives from the stored line.
    // `m.altura` is read after the call to step below the bars.
    DesenharCodigoBarras(b, 0, y, RemoverDigitosLinha(guia.CodigoBarras), m);
    y += m.altura + 2;

    b.Texto(0, y, 80, "Gerada em " + d.geradaEm, kRodape);
    b.Texto(80, y, w - 80, d.versao, kRodape, Alinhamento::Direita);
    // The height is set explicitly to the bottom of the footer line.
    b.altura = y + AlturaLinha(7);
    return b;
}

} // namespace

void TRelGuiaEmpresa::UsarLogo(const std::filesystem::path& pastaPrograma)
{
    std::error_code ec;
    const std::filesystem::path logo = pastaPrograma / "ZOLT" / "_img" / "FGTS.bmp";
    // The `error_code` overload keeps a missing folder from throwing. An empty folder path or a
    // missing file leaves `logo_` empty, and the copies then print without a picture.
    logo_ = !pastaPrograma.empty() && std::filesystem::is_regular_file(logo, ec) ? logo.string() : std::string();
}

bool TRelGuiaEmpresa::Preparar(const TListaDadoEmpresa& lista, const std::string& colunaOrdem)
{
    // The document is cleared first, so a false return leaves no pages from an earlier call.
    documento_ = {};
    TGuiaEmpresa guia(sessao_);
    if (!guia.ConsultarPorCodigos(lista, colunaOrdem) || guia.Vazio())
        return false;
    std::map<std::string, TDadoEmpresa> dados;
    // Keys are trimmed codes; when the list repeats a code, `emplace` keeps the first entry.
    for (const TDadoEmpresa& d : lista)
        dados.emplace(Aparar(d.CodigoBarras), d);
    // The generation time is read once, so every copy on every page shows the same moment.
    const DadosVia via{FormatarDataHora("dd/mm/yyyy hh:nn:ss", Agora()), LinhaVersaoPadrao(sessao_), logo_};

    documento_.papel = kPapel;
    documento_.titulo = "DRAV - Guia de Recolhimento Rescisório do FGTS";
    // Half the usable height: the cut line goes 2 mm above the middle and the bank's copy starts 2
    // mm below it.
    const double metade = AlturaUtil(kPapel) / 2;
    for (guia.Primeiro(); !guia.Eof(); guia.Proximo()) {
        const auto it = dados.find(guia.CodigoBarras);
        // The lookup uses the guide's code untrimmed. A guide with no matching list entry prints
        // with total 0 and 0 workers.
        const TDadoEmpresa dado = it == dados.end() ? TDadoEmpresa{guia.CodigoBarras, 0, 0} : it->second;
        PaginaRelatorio pagina;
        // The first copy goes at the top of the page, without the bank label.
        Colocar(pagina, ViaGuia(guia, dado, via, false), 0);
        // Where the two copies are cut apart.
        Banda corte;
        corte.Linha(0, 0, LarguraUtil(kPapel), 0xA0A0A0);
        Colocar(pagina, corte, metade - 2);
        Colocar(pagina, ViaGuia(guia, dado, via, true), metade + 2);
        documento_.paginas.push_back(std::move(pagina));
    }
    return true;
}

// ================================================================================================
// Worker statement

namespace {

// A section title across the page on a grey strip; the y under it.
double Secao(Banda& b, double y, const std::string& titulo)
{
    const double w = LarguraUtil(kPapel);
    // The strip is 5.2 mm tall and the next line starts 6.5 mm below its top, leaving 1.3 mm
    // clear.
    b.Caixa(0, y, w, 5.2, kFundoSecao, kFundoSecao);
    b.Texto(1.5, y + 0.6, w - 3, titulo, kSecao);
    return y + 6.5;
}

// A label and its value on one line; the label box is as wide as the longest label of its column.
void Par(Banda& b, double x, double y, double rotulo, double largura, const std::string& r, const std::string& v)
{
    // The label gets a fixed width and the value the rest of `largura`, so a value is bounded by
    // the width the caller passes, not by the next column.
    b.Texto(x, y, rotulo, r, kRotuloLinha);
    b.Texto(x + rotulo, y, largura - rotulo, v, kValorLinha);
}

constexpr double kPassoLinha = 5.0;

struct LinhaParcela {
    const char* nome;
    double deposito, jam, multa, contribuicao;
};

Banda Demonstrativo(TGuiaTrabalhador& t, TGuiaEmpresa& g, const std::string& versao)
{
    const double w = LarguraUtil(kPapel);
    // A settlement date decides both the title and whether the payment section is added at the
    // end.
    const bool paga = g.DataQuitacao > 0;
    TEmpresa& e = g.Empresa();
    TEndereco& end = e.Endereco();
    TTrabalhador& trab = t.Trabalhador();
    TVinculo& v = t.Vinculo();
    TRescisao& r = t.Rescisao();

    Banda b;
    b.Texto(0, 0, w, paga ? kTituloComprovante : kTituloDemonstrativo, kTitulo, Alinhamento::Centro);
    double y = 7;
    Par(b, 0, y, 22, 80, "Identificador:  ", IdentificacaoGuia(t.CodigoBarras));
    b.Texto(80, y, w - 80, versao, kRodape, Alinhamento::Direita);
    y += kPassoLinha;
    b.Linha(0, y - 1, w);
    y += 1;

    // Three columns; a value may run over the next column when the line has no field there.
    const double c1 = 0, c2 = 66, c3 = 132, col = 63.9;
    // Label widths of each column, wide enough for its longest label in a wide bold face.
    const double kRotulo1 = 23, kRotulo2 = 32, kRotulo3 = 26;

    y = Secao(b, y, "Dados do Empregador");
    Par(b, c1, y, kRotulo1, c3 - c1, "Razão Social:", Aparar(e.RazaoSocial));
    Par(b, c3, y, kRotulo3, col, "CNPJ/CEI:", InscricaoGuia(e));
    y += kPassoLinha;
    Par(b, c1, y, kRotulo1, c3 - c1, "Logradouro:", Aparar(end.Logradouro));
    Par(b, c3, y, kRotulo3, col, "Bairro:", Aparar(end.Bairro));
    y += kPassoLinha;
    Par(b, c1, y, kRotulo1, col, "CEP: ", CepGuia(end.Cep));
    Par(b, c2, y, kRotulo2, col, "Cidade:", Aparar(end.Localidade));
    Par(b, c3, y, kRotulo3, col, "UF:", Aparar(end.Uf));
    y += kPassoLinha;
    Par(b, c1, y, kRotulo1, col, "FPAS: ", Aparar(e.Fpas));
    Par(b, c2, y, kRotulo2, col, "Simples: ", std::to_string(e.Simples));
    Par(b, c3, y, kRotulo3, col, "CNAE:", Aparar(e.Cnae));
    y += kPassoLinha;
    std::string tomador;
    // A service-taker number of 0 leaves the field blank. Type 1 is formatted as CNPJ; other types
    // print the bare number.
    if (v.InscricaoTomador != 0)
        tomador = v.TipoInscricaoTomador == 1 ? FormatarCNPJ(std::to_string(v.InscricaoTomador))
                                              : std::to_string(v.InscricaoTomador);
    Par(b, c1, y, 56, c3 - c1, "CNPJ/CEI Tomador de serviço: ", tomador);
    y += kPassoLinha + 1;

    y = Secao(b, y, "Dados do Trabalhador");
    Par(b, c1, y, kRotulo1, c3 - c1, "Nome:", Aparar(trab.Nome));
    Par(b, c3, y, kRotulo3, col, "PIS/PASEP:", FormatarPIS(std::to_string(v.Pis)));
    y += kPassoLinha;
    Par(b, c1, y, kRotulo1, col, "Admissão:", DataOuVazio(v.DataAdmissao));
    Par(b, c2, y, kRotulo2, col, "Data Nascimento:", DataOuVazio(trab.DataNascimento));
    Par(b, c3, y, kRotulo3, col, "Data Opcão:", DataOuVazio(v.DataOpcao));
    y += kPassoLinha;
    const std::string ctps = SoDigitos(trab.Ctps);
    // A CTPS with no digits, or only zeros, counts as absent and prints blank. Otherwise the
    // number is padded to 7 and the series to 5, so "12345" and "12" give "0012345/00012".
    const bool temCtps = !ctps.empty() && ctps.find_first_not_of('0') != std::string::npos;
    Par(b, c1, y, kRotulo1, col, "Categoria:", CompletarZeros(std::to_string(v.Categoria), 2));
    Par(b, c2, y, kRotulo2, col, "CTPS:",
        temCtps ? CompletarZeros(ctps, 7) + "/" + CompletarZeros(SoDigitos(trab.SerieCtps), 5) : std::string());
    const std::string movimentacao = DataOuVazio(v.DataMovimentacao) + " - " + Aparar(v.Movimentacao);
    // With neither date nor code, the joined text is just " - " and prints blank. With only one of
    // them, the dash still shows.
    Par(b, c3, y, kRotulo3, col, "Movimentação:", movimentacao == " - " ? std::string() : movimentacao);
    y += kPassoLinha;
    // Zero or negative days print blank.
    Par(b, c1, y, kRotulo1, col, "Aviso Prévio: ", v.AvisoPrevio > 0 ? std::to_string(v.AvisoPrevio) : std::string());
    Par(b, c2, y, kRotulo2, col, "Dissídio/Acordo:", DataPositiva(r.DtDissidio));
    y += kPassoLinha + 1;

    y = Secao(b, y, "Informações Financeiras");
    const double metade = w / 2 + 2;
    // The lambda captures `y` by reference, so each call draws on the current line.
    const auto valorLinha = [&](double x, const std::string& rotulo, double valor) {
        b.Texto(x, y, 52, rotulo, kRotuloLinha);
        b.Texto(x + 52, y, 40, Valor(valor), kValorLinha, Alinhamento::Direita);
    };
    valorLinha(0, "24 - Mes anterior a rescisao", r.VrRemuneracaoAnteriorRscso);
    valorLinha(metade, "25 - Mes de rescisao", r.VrRemuneracaoRescisao);
    y += kPassoLinha;
    valorLinha(0, "26 - Aviso previo indenizado", r.VrAvisoPrevio);
    valorLinha(metade, "27 - Saldo para fins rescisorios", r.VrSaldoRescisorio);
    y += kPassoLinha + 1.5;

    // The twenty parcels: one row per rescission parcel, one column per kind of amount; each cell
    // carries the number the bank's form gives it.
    const LinhaParcela parcelas[4] = {
        {"Mes anterior a rescisao", r.VrDepositoAnteriorRescisao, r.VrJamAnteriorRescisao,
         r.VrMultaAnteriorRescisao + r.VrMultaCntroAnteriorRscso, r.VrCntroAnteriorRescisao},
        {"Mes de rescisao", r.VrDepositoRescisao, r.VrJamRescisao, r.VrMultaRescisao + r.VrMultaCntroRescisao,
         r.VrCntroRescisao},
        {"Aviso previo indenizado", r.VrDepositoAvisoPrevio, r.VrJamAvisoPrevio,
         r.VrMultaAvisoPrevio + r.VrMultaCntroAvisoPrevio, r.VrCntroAvisoPrevio},
        {"Multa rescisoria", r.VrDepositoMultaRescisoria, r.VrJamMultaRescisoria,
         r.VrMultaMultaRescisoria + r.VrMultaCntroMultaRescisoria, r.VrCntroMultaRescisoria},
    };
    // The table starts at 44 mm, and the remaining width splits into four equal cells.
    const double xTab = 44, larguraCelula = (w - xTab) / 4;
    const char* const colunas[4] = {"Deposito", "JAM", "Multa", "Contribuicao Social"};
    for (int c = 0; c < 4; ++c)
        b.Texto(xTab + c * larguraCelula, y, larguraCelula - 2, colunas[c], kRotuloLinha, Alinhamento::Direita);
    y += kPassoLinha - 0.5;
    b.Linha(0, y - 0.8, w, 0xA0A0A0);
    for (int p = 0; p < 4; ++p) {
        const LinhaParcela& l = parcelas[p];
        // The Multa column already holds each parcel's two fine amounts added together.
        const double valores[4] = {l.deposito, l.jam, l.multa, l.contribuicao};
        b.Texto(0, y, xTab - 1, l.nome, kRotuloLinha);
        for (int c = 0; c < 4; ++c) {
            const double x = xTab + c * larguraCelula;
            // Each cell's form number is 28 + 4 × column + row. Deposito runs 28-31 down the rows,
            // JAM 32-35, Multa 36-39 and Contribuição 40-43; the third row's Multa cell is 28 + 8
            // + 2 = 38.
            b.Texto(x + 2, y, 7, std::to_string(28 + c * 4 + p), kPequeno);
            b.Texto(x + 9, y, larguraCelula - 11, Valor(valores[c]), kValorLinha, Alinhamento::Direita);
        }
        y += kPassoLinha;
    }
    b.Linha(0, y - 0.8, w, 0xA0A0A0);
    y += 1;
    double trabalhador = 0;
    // The worker's share is Deposito plus JAM over the four rows. The employer's figure on the
    // next line comes from `TotalParcelas` instead.
    for (const LinhaParcela& l : parcelas)
        trabalhador += l.deposito + l.jam;
    b.Texto(0, y, 50, "Valor Trabalhador: ", kRotuloLinha);
    b.Texto(50, y, 30, Valor(trabalhador), Fonte{8, true}, Alinhamento::Direita);
    b.Texto(86, y, w - 86, "Cabe ao trabalhador os valores de Depósito e JAM", kValorLinha);
    y += kPassoLinha;
    b.Texto(0, y, 50, "Valor Devido pela Empresa: ", kRotuloLinha);
    b.Texto(50, y, 30, Valor(t.TotalParcelas()), Fonte{8, true}, Alinhamento::Direita);
    y += kPassoLinha + 1;

    if (paga) {
        y = Secao(b, y, "Informações de Pagamento da Guia");
        Par(b, c1, y, 28, col, "Banco/Agência:", TextoBancoAgencia(g.Banco, g.Agencia));
        Par(b, c2, y, 33, col, "Data de Quitação:", DataPositiva(g.DataQuitacao));
        y += kPassoLinha;
    }
    // The band height is the running `y`, so the trailing gap counts.
    b.altura = y;
    return b;
}

// One page per row the worker guide holds, each with the totalizing guide of its own code.
DocumentoRelatorio Demonstrativos(TDBUtils& sessao, TGuiaTrabalhador& t)
{
    DocumentoRelatorio doc;
    doc.papel = kPapel;
    const std::string versao = LinhaVersaoPadrao(sessao);
    // There is one totalizing guide per distinct code. `operator[]` inserts an empty pointer the
    // first time a code appears; it is filled and queried at once, then reused for later rows.
    std::map<std::string, std::unique_ptr<TGuiaEmpresa>> guias;
    for (t.Primeiro(); !t.Eof(); t.Proximo()) {
        auto& g = guias[t.CodigoBarras];
        if (!g) {
            g = std::make_unique<TGuiaEmpresa>(sessao);
            g->CodigoBarras = t.CodigoBarras;
            g->ConsultarPorCodigo();
        }
        // The document title follows the first row's guide only.
        if (doc.paginas.empty())
            doc.titulo = g->DataQuitacao > 0 ? kTituloComprovante : kTituloDemonstrativo;
        PaginaRelatorio pagina;
        // Each row's band is placed at the top of its own page, outside `Paginar`.
        Colocar(pagina, Demonstrativo(t, *g, versao), 0);
        doc.paginas.push_back(std::move(pagina));
    }
    return doc;
}

} // namespace

bool TRelGuiaTrabalhador::Preparar(const std::string& linha, const std::vector<TChaveGuia>* chaves,
                                   const std::string& colunaOrdem)
{
    documento_ = {};
    TGuiaTrabalhador t(sessao_);
    // The code must be set before the query, which reads it from `t`.
    t.CodigoBarras = linha;
    if (!t.ConsultarPorGuia(chaves, colunaOrdem) || t.Vazio())
        return false;
    documento_ = Demonstrativos(sessao_, t);
    return !documento_.paginas.empty();
}

bool TRelGuiaTrabalhador::Preparar(TGuiaTrabalhador& guias)
{
    documento_ = {};
    // A guide with no dataset or no rows yields false and an empty document.
    if (!guias.TemDataSet() || guias.Vazio())
        return false;
    documento_ = Demonstrativos(sessao_, guias);
    return !documento_.paginas.empty();
}

} // namespace drav
