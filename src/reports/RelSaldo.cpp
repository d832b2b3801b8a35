/*
 * Builds three paginated listings of rescission balances. TRelSaldoEmpresa::Preparar reads an
 * employer's worker accounts through the model classes, puts the employer and column titles in the
 * page header and gives each account an ungrouped detail band. TRelSaldoTrabalhador::Preparar lays
 * out already formatted fields of one account as label/value pairs in one band.
 * TRelOcorrenciaSaldo::Preparar runs one joined query, derives each row's occurrence codes with
 * CodigosOcorrencia, looks up their texts once per code and groups rows by employer. Each Preparar
 * ends by passing its DefinicaoRelatorio to Paginar and keeping the result in documento_.
 */
#include "reports/RelSaldo.h"

#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "model/ChaveVinculo.h"
#include "model/ContaEmpregado.h"
#include "model/Responsavel.h"
#include "model/Empresa.h"
#include "reports/RelComum.h"

#include <QString>

#include <map>

namespace drav {

namespace {

// Zero or a negative number prints as nothing; a positive one is padded by CompletarZeros to
// largura.
std::string Digitos(int64_t numero, int largura)
{
    return numero > 0 ? CompletarZeros(std::to_string(numero), largura) : std::string();
}

// Employer balance columns.
constexpr double kxPis = 70, kxAdm = 110, kxCat = 140, kxJuros = 170, kxSaldo = 210, kwSaldo = 67;

} // namespace

bool TRelSaldoEmpresa::Preparar(int tipoInscricao, int64_t inscricao, const std::string& ordem)
{
    // Cleared first, so a false return or a throw leaves no document from an earlier call; the
    // order is checked before it reaches the account query.
    documento_ = {};
    ConferirOrdemSql(ordem);
    // The employer is read only for the header's name; when none is found the name is left blank.
    TEmpresa empresa(sessao_);
    empresa.CarregaRelacionados = false;
    empresa.ListarEmpresasComSaldo(tipoInscricao, false, inscricao, 0, "");
    TContaSaldoTrabalhador contas(sessao_);
    contas.CarregaRelacionados = false;
    contas.TipoInscricao = tipoInscricao;
    contas.Inscricao = inscricao;
    // The query answers false for an employer without accounts too; only its message tells a
    // failed read, which must not pass for an employer with nothing to list.
    if (!contas.ConsultarPorEmpresa(ordem)) {
        // Any message code means the read failed; the exception names the employer by its
        // formatted inscription and that code.
        if (!contas.CodigoMensagem.empty())
            throw ENegocio("Não foi possível ler as contas da empresa " +
                           InscricaoPorTipo(std::to_string(tipoInscricao), std::to_string(inscricao)) +
                           " (mensagem " + contas.CodigoMensagem + ").");
        return false;
    }
    // A successful read with no accounts is false too, so the caller never gets an empty listing.
    if (contas.Vazio())
        return false;

    DefinicaoRelatorio def;
    def.papel = Papel::PaisagemA4;
    def.moldura = MolduraAgora("INFORMAÇÃO DE SALDO PARA FINS RESCISÓRIOS - IS (LEI 8.036/90 - Art. 18)", "QUELD",
                               LinhaVersaoPadrao(sessao_));
    const double w = LarguraUtil(def.papel);
    // Moved to the first account before the header is drawn, because the header takes the employer
    // code from the current account record.
    contas.Primeiro();
    Banda& c = def.cabecalhoPagina;
    double y = 0.8;
    c.Texto(0, y, 22, "EMPRESA: ", kCabecalho);
    c.Texto(22, y, w - 22,
            InscricaoPorTipo(std::to_string(tipoInscricao), std::to_string(inscricao)) + " - " +
                (empresa.Vazio() ? std::string() : Aparar(empresa.Campo("NO_RAZAO_SOCIAL").AsString())),
            kValorCabecalho);
    y += AlturaLinha(8) + 0.3;
    c.Texto(0, y, 50, "CÓDIGO EMPRESA QUELD:", kCabecalho);
    c.Texto(50, y, 60, Digitos(contas.NumeroEmpresaQueld, 14), kValorCabecalho);
    y += AlturaLinha(8) + 1.5;
    // Two title rows: the name on the first, the other columns on the second, matching the two
    // lines of each detail band.
    c.Texto(0, y, kxPis, "NOME TRABALHADOR", kRotulo);
    y += kPassoRotulo;
    c.Texto(0, y, kxPis, "CÓDIGO TRABALHADOR QUELD", kRotulo);
    c.Texto(kxPis, y, 38, "PIS/PASEP", kRotulo);
    c.Texto(kxAdm, y, 28, "ADMISSÃO", kRotulo);
    c.Texto(kxCat, y, 28, "CATEGORIA", kRotulo);
    c.Texto(kxJuros, y, 38, "CRED. JUROS", kRotulo);
    // The balance column runs from 210 to 277 (kxSaldo plus kwSaldo); title and values are both
    // right-aligned to that edge.
    c.Texto(kxSaldo, y, kwSaldo, "SALDO PARA FINS RESCISÓRIOS", kRotulo, Alinhamento::Direita);
    y += kPassoRotulo + 0.6;
    c.Linha(0, y, w);
    c.altura = y + 1.0;

    for (; !contas.Eof(); contas.Proximo()) {
        Banda b;
        double yl = 0.6;
        b.Texto(0, yl, w, Aparar(contas.Campo("NO_EMPREGADO").AsString()), kDado);
        yl += kPasso;
        b.Texto(0, yl, kxPis, Digitos(contas.NumeroEmpregadoQueld, 11), kDado);
        b.Texto(kxPis, yl, 38, FormatarPIS(std::to_string(contas.Pis)), kDado);
        b.Texto(kxAdm, yl, 28, DataOuVazio(contas.DataAdmissao), kDado);
        b.Texto(kxCat, yl, 28, CompletarZeros(std::to_string(contas.Categoria), 2), kDado);
        // A credit date of zero or less prints as nothing instead of being formatted.
        b.Texto(kxJuros, yl, 38, contas.DataCreditoJuros > 0 ? DataOuVazio(contas.DataCreditoJuros) : std::string(),
                kDado);
        b.Texto(kxSaldo, yl, kwSaldo, FormatarValor(contas.SaldoRescisorio), kDado, Alinhamento::Direita);
        yl += kPasso + 0.8;
        b.Linha(0, yl, w, 0xC8C8C8);
        b.altura = yl + 0.2;
        // No group key and no group band: accounts are not grouped, each is one detail under the
        // page header.
        def.detalhes.push_back(DetalheRelatorio{{}, {}, std::move(b)});
    }
    documento_ = Paginar(def);
    return true;
}

// Only lays out strings the caller already formatted; the whole account fits in one band, given as
// a single ungrouped detail.
void TRelSaldoTrabalhador::Preparar(const DadosSaldoTrabalhador& d)
{
    DefinicaoRelatorio def;
    def.papel = Papel::RetratoCarta;
    def.moldura =
        MolduraAgora("INFORMAÇÃO DE SALDO RECISÓRIO (LEI 8.036/90 - Art. 18)", "", LinhaVersaoPadrao(sessao_));
    const double w = LarguraUtil(def.papel);
    Banda b;
    double y = 2;
    // Labels take the first 62 units; values start at 62 and use the rest of the width.
    const double xv = 62;
    // Each pair prints label and value on the same y, then moves down one 8-point line plus 1.2.
    const auto par = [&](const std::string& rotulo, const std::string& valor) {
        b.Texto(0, y, xv, rotulo, kCabecalho);
        b.Texto(xv, y, w - xv, valor, kValorCabecalho);
        y += AlturaLinha(8) + 1.2;
    };
    // A text line of 90 underscores separates the employer block, the worker block and the
    // balance.
    const auto regua = [&] {
        b.Texto(0, y, w, std::string(90, '_'), kValorCabecalho);
        y += AlturaLinha(8) + 2;
    };
    par("EMPRESA", d.razaoSocial);
    par("INSCRIÇÃO", InscricaoPorTipo(std::to_string(d.tipoInscricao), d.inscricao));
    // Codes keep only their digits and are padded to 14 (employer) or 11 (worker); with no digits
    // they print as nothing.
    par("CÓDIGO EMPRESA QUELD", SoDigitos(d.numeroEmpresaQueld).empty()
                                    ? std::string()
                                    : CompletarZeros(SoDigitos(d.numeroEmpresaQueld), 14));
    regua();
    par("NOME TRABALHADOR ", d.nome);
    par("CÓDIGO TRABALHADOR QUELD ", SoDigitos(d.numeroEmpregadoQueld).empty()
                                         ? std::string()
                                         : CompletarZeros(SoDigitos(d.numeroEmpregadoQueld), 11));
    par("PIS/PASEP", FormatarPIS(SoDigitos(d.pis)));
    par("ADMISSÃO", d.admissao);
    par("CATEGORIA", CompletarZeros(SoDigitos(d.categoria), 2));
    regua();
    par("SALDO EM  ", d.dataSaldo);
    par("SALDO PARA FINS RESCISÓRIOS ", "R$ " + FormatarValor(d.saldo));
    // The band ends where the next pair would have started.
    b.altura = y;
    def.detalhes.push_back(DetalheRelatorio{{}, {}, std::move(b)});
    documento_ = Paginar(def);
}

namespace {

// Trims and uppercases through QString, so accented letters compare alike in either case.
std::string Maiusculas(const std::string& t) { return QString::fromStdString(t).trimmed().toUpper().toStdString(); }

// The worker occurrences of a row, as their message codes, in the order they are printed.
std::vector<int> CodigosOcorrencia(const TResultado& r)
{
    // Example: PIS situation 2 with equal names and account situation 3 give {234, 237}; PIS
    // situation 1 with equal names and account situation 0 give none.
    std::vector<int> c;
    const int pis = r.FieldByName("NU_SITUACAO_PIS").AsInteger();
    const bool mesmoNome =
        Maiusculas(r.FieldByName("NOMESALDO").AsString()) == Maiusculas(r.FieldByName("NOMECAD").AsString());
    if (pis == 1 && !mesmoNome)
        c.push_back(233);
    else if (pis == 2 && mesmoNome)
        c.push_back(234);
    const int conta = r.FieldByName("NU_SITUACAO_CONTA_EMPREGADO").AsInteger();
    // Account situations 1 to 3 map to codes 235 to 237; any other adds nothing.
    if (conta >= 1 && conta <= 3)
        c.push_back(234 + conta);
    return c;
}

constexpr double kxNome = 40, kxConta = 160, kxOcorr = 200;

} // namespace

bool TRelOcorrenciaSaldo::Preparar(const std::optional<ChaveVinculoRelatorio>& vinculo)
{
    documento_ = {};
    // Rows of links whose movement state is not 2 or 3 (a null state counts as 0) and whose
    // balance has an employer-account situation or a worker condition like those CodigosOcorrencia
    // tests.
    std::string sql =
        "SELECT SaldoTrab.NU_TIPO_INSO_EMPRA, CAST(SaldoTrab.NU_INSCRICAO AS VARCHAR(14)) AS NU_INSCRICAO, "
        "CAST(SaldoTrab.NU_EMPRESA_QUELD AS VARCHAR(14)) AS NU_EMPRESA_QUELD, SaldoTrab.NU_SITUACAO_CONTA_EMPRESA, "
        "Emp.NO_RAZAO_SOCIAL, SitEmp.DE_SITUACAO_CONTA_EMPRESA, SaldoTrab.NO_EMPREGADO AS NomeSaldo, "
        "CAST(SaldoTrab.NU_PIS AS VARCHAR(14)) AS NU_PIS, SaldoTrab.NU_EMPREGADO_QUELD, SaldoTrab.NU_SITUACAO_PIS, "
        "SaldoTrab.NU_SITUACAO_CONTA_EMPREGADO, Trab.NO_EMPREGADO AS NomeCad "
        "FROM SFGTBG02_EMPRESA Emp "
        "JOIN SFGTBG10_CONTA_EMPREGADO_FGTS SaldoTrab ON SaldoTrab.NU_TIPO_INSO_EMPRA = Emp.NU_TIPO_INSO_EMPRA "
        "AND SaldoTrab.NU_INSCRICAO = Emp.NU_INSCRICAO "
        "LEFT JOIN SFGTBT19_TPO_STCO_CONTA_EMPRESA SitEmp ON SitEmp.NU_SITUACAO_CONTA_EMPRESA = "
        "SaldoTrab.NU_SITUACAO_CONTA_EMPRESA "
        "LEFT JOIN SFGTBG03_EMPREGADO Trab ON Trab.NU_PIS = SaldoTrab.NU_PIS "
        "JOIN SFGTBG04_VINCULO_EMPREGATICIO VINC ON " + SqlMesmaChave("VINC", "SaldoTrab") +
        " WHERE COALESCE(VINC.IC_ESTADO_MOVIMENTO, 0) NOT IN (2, 3) AND ("
        "(COALESCE(SaldoTrab.NU_SITUACAO_CONTA_EMPRESA, 0) = 0 AND SaldoTrab.NU_SITUACAO_PIS = 1 AND "
        "UPPER(SaldoTrab.NO_EMPREGADO) <> UPPER(Trab.NO_EMPREGADO)) "
        "OR (SaldoTrab.NU_SITUACAO_PIS = 2 AND UPPER(SaldoTrab.NO_EMPREGADO) = UPPER(Trab.NO_EMPREGADO)) "
        "OR SaldoTrab.NU_SITUACAO_CONTA_EMPREGADO IN (1, 2, 3) OR SaldoTrab.NU_SITUACAO_CONTA_EMPRESA > 0) ";
    // With a link given, SqlChaveVinculo narrows the rows to that one link's key.
    if (vinculo)
        sql += "AND " + SqlChaveVinculo("SaldoTrab", vinculo->tipoInscricao, vinculo->inscricao, vinculo->pis,
                                        vinculo->categoria, vinculo->admissao) + " ";
    // Sorting by inscription type and number keeps each employer's rows together, as the group key
    // below needs.
    sql += "ORDER BY SaldoTrab.NU_TIPO_INSO_EMPRA, SaldoTrab.NU_INSCRICAO, SaldoTrab.NO_EMPREGADO";
    auto r = sessao_.AbrirConsulta(sql);
    if (r->IsEmpty())
        return false;

    std::map<int, std::string> textos;
    // Each text is queried once per code and cached; a code with no message is cached as empty
    // text.
    const auto texto = [&](int codigo) {
        auto it = textos.find(codigo);
        if (it == textos.end()) {
            auto m = sessao_.AbrirConsulta("SELECT DE_MENSAGEM FROM SFGTBT13_MENSAGEM_SISTEMA WHERE NU_MENSAGEM = " +
                                           std::to_string(codigo));
            it = textos.emplace(codigo, m->IsEmpty() ? std::string() : Aparar(m->Field(0).AsString())).first;
        }
        return it->second;
    };

    TResponsavel responsavel(sessao_);
    responsavel.ConsultarResponsavel();
    DefinicaoRelatorio def;
    // Landscape: the title and the worker columns do not fit across a portrait page.
    def.papel = Papel::PaisagemA4;
    def.moldura = MolduraAgora("RELATÓRIO OCORRÊNCIAS ARQUIVO SALDO RESCISÓRIO", "", LinhaVersaoPadrao(sessao_));
    def.grupoNovaPagina = true;
    const double w = LarguraUtil(def.papel);
    Banda& c = def.cabecalhoPagina;
    // The header's height is the y after the responsible line plus 0.8.
    c.altura = LinhaResponsavel(c, 0.8, w, responsavel) + 0.8;

    // Whether each employer has a worker occurrence decides its column titles.
    std::map<std::string, bool> comTrabalhador;
    // First pass over all rows: an employer gets worker column titles if any row has a worker
    // occurrence; |= keeps a true once set. Keyed by the inscription text alone.
    for (r->First(); !r->Eof(); r->Next())
        comTrabalhador[r->FieldByName("NU_INSCRICAO").AsString()] |= !CodigosOcorrencia(*r).empty();

    for (r->First(); !r->Eof(); r->Next()) {
        const std::string inscricao = r->FieldByName("NU_INSCRICAO").AsString();
        DetalheRelatorio d;
        // Type and inscription joined by ":", so one employer's rows share a group, and each group
        // starts a page.
        d.chaveGrupo = r->FieldByName("NU_TIPO_INSO_EMPRA").AsString() + ":" + inscricao;
        Banda& g = d.grupo;
        double y = 1.0;
        g.Texto(0, y, 20, "EMPRESA: ", kCabecalho);
        g.Texto(20, y, w - 20,
                InscricaoPorTipo(r->FieldByName("NU_TIPO_INSO_EMPRA").AsString(), inscricao) + " - " +
                    Aparar(r->FieldByName("NO_RAZAO_SOCIAL").AsString()),
                kValorCabecalho);
        y += AlturaLinha(8) + 0.3;
        g.Texto(0, y, 60, "CÓDIGO DA EMPRESA NA QUELD:", kCabecalho);
        const std::string empresaQueld = SoDigitos(r->FieldByName("NU_EMPRESA_QUELD").AsString());
        g.Texto(60, y, 60, empresaQueld.empty() ? std::string() : CompletarZeros(empresaQueld, 14), kValorCabecalho);
        y += AlturaLinha(8) + 0.3;
        // A nonzero employer-account situation adds one more line with its description.
        if (r->FieldByName("NU_SITUACAO_CONTA_EMPRESA").AsInteger() != 0) {
            g.Texto(0, y, w, "OCORRENCIA: " + Aparar(r->FieldByName("DE_SITUACAO_CONTA_EMPRESA").AsString()),
                    kCabecalho);
            y += AlturaLinha(8) + 0.3;
        }
        if (comTrabalhador[inscricao]) {
            y += 1.2;
            g.Texto(0, y, kxNome, "PIS/PASEP", kRotulo);
            g.Texto(kxNome, y, kxConta - kxNome, "NOME", kRotulo);
            g.Texto(kxConta, y, w - kxConta, "CÓDIGO DO TRABALHADOR NA QUELD", kRotulo);
            y += kPassoRotulo;
            g.Texto(0, y, w, "OCORRÊNCIA", kRotulo);
            y += kPassoRotulo + 0.6;
            g.Linha(0, y, w);
        }
        g.altura = y + 1.0;

        // A row with only an employer occurrence leaves the detail band empty and contributes just
        // its group.
        const auto codigos = CodigosOcorrencia(*r);
        if (!codigos.empty()) {
            Banda& b = d.banda;
            double yl = 0.6;
            b.Texto(0, yl, kxNome, FormatarPIS(SoDigitos(r->FieldByName("NU_PIS").AsString())), kDado);
            b.Texto(kxNome, yl, kxConta - kxNome, Aparar(r->FieldByName("NOMESALDO").AsString()), kDado);
            const int64_t conta = r->FieldByName("NU_EMPREGADO_QUELD").AsInt64();
            b.Texto(kxConta, yl, w - kxConta, conta > 0 ? CompletarZeros(std::to_string(conta), 11) : std::string(),
                    kDado);
            // Each code gets its own line, indented 8: the code padded to 4 digits, " - " and its
            // cached message text.
            for (int codigo : codigos) {
                yl += kPasso;
                b.Texto(8, yl, w - 8, CompletarZeros(std::to_string(codigo), 4) + " - " + texto(codigo), kDado);
            }
            yl += kPasso + 0.6;
            b.Linha(0, yl, w, 0xC8C8C8);
            b.altura = yl + 0.2;
        }
        def.detalhes.push_back(std::move(d));
    }
    documento_ = Paginar(def);
    return true;
}

} // namespace drav
