#include "reports/RelSaldo.h"

#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "model/ContaEmpregado.h"
#include "model/Empresa.h"
#include "reports/RelComum.h"

namespace drav {

namespace {

std::string Digitos(int64_t numero, int largura)
{
    return numero > 0 ? CompletarZeros(std::to_string(numero), largura) : std::string();
}

// Employer balance columns.
constexpr double kxPis = 70, kxAdm = 110, kxCat = 140, kxJuros = 170, kxSaldo = 210, kwSaldo = 67;

} // namespace

bool TRelSaldoEmpresa::Preparar(int tipoInscricao, int64_t inscricao, const std::string& ordem)
{
    documento_ = {};
    ConferirOrdemSql(ordem);
    TEmpresa empresa(sessao_);
    empresa.CarregaRelacionados = false;
    empresa.ListarEmpresasComSaldo(tipoInscricao, false, inscricao, 0, "");
    TContaSaldoTrabalhador contas(sessao_);
    contas.CarregaRelacionados = false;
    contas.TipoInscricao = tipoInscricao;
    contas.Inscricao = inscricao;
    if (!contas.ConsultarPorEmpresa(ordem))
        throw ENegocio("Não foi possível ler as contas da empresa " +
                       InscricaoPorTipo(std::to_string(tipoInscricao), std::to_string(inscricao)) + ".");
    if (contas.Vazio())
        return false;

    DefinicaoRelatorio def;
    def.papel = Papel::PaisagemA4;
    def.moldura = MolduraAgora("INFORMAÇÃO DE SALDO PARA FINS RESCISÓRIOS - IS (LEI 8.036/90 - Art. 18)", "QUELD",
                               LinhaVersaoPadrao(sessao_));
    const double w = LarguraUtil(def.papel);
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
    c.Texto(0, y, kxPis, "NOME TRABALHADOR", kRotulo);
    y += kPassoRotulo;
    c.Texto(0, y, kxPis, "CÓDIGO TRABALHADOR QUELD", kRotulo);
    c.Texto(kxPis, y, 38, "PIS/PASEP", kRotulo);
    c.Texto(kxAdm, y, 28, "ADMISSÃO", kRotulo);
    c.Texto(kxCat, y, 28, "CATEGORIA", kRotulo);
    c.Texto(kxJuros, y, 38, "CRED. JUROS", kRotulo);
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
        b.Texto(kxJuros, yl, 38, contas.DataCreditoJuros > 0 ? DataOuVazio(contas.DataCreditoJuros) : std::string(),
                kDado);
        b.Texto(kxSaldo, yl, kwSaldo, FormatarValor(contas.SaldoRescisorio), kDado, Alinhamento::Direita);
        yl += kPasso + 0.8;
        b.Linha(0, yl, w, 0xC8C8C8);
        b.altura = yl + 0.2;
        def.detalhes.push_back(DetalheRelatorio{{}, {}, std::move(b)});
    }
    documento_ = Paginar(def);
    return true;
}

void TRelSaldoTrabalhador::Preparar(const DadosSaldoTrabalhador& d)
{
    DefinicaoRelatorio def;
    def.papel = Papel::RetratoCarta;
    def.moldura =
        MolduraAgora("INFORMAÇÃO DE SALDO RECISÓRIO (LEI 8.036/90 - Art. 18)", "", LinhaVersaoPadrao(sessao_));
    const double w = LarguraUtil(def.papel);
    Banda b;
    double y = 2;
    const double xv = 62;
    const auto par = [&](const std::string& rotulo, const std::string& valor) {
        b.Texto(0, y, xv, rotulo, kCabecalho);
        b.Texto(xv, y, w - xv, valor, kValorCabecalho);
        y += AlturaLinha(8) + 1.2;
    };
    const auto regua = [&] {
        b.Texto(0, y, w, std::string(90, '_'), kValorCabecalho);
        y += AlturaLinha(8) + 2;
    };
    par("EMPRESA", d.razaoSocial);
    par("INSCRIÇÃO", InscricaoPorTipo(std::to_string(d.tipoInscricao), d.inscricao));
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
    b.altura = y;
    def.detalhes.push_back(DetalheRelatorio{{}, {}, std::move(b)});
    documento_ = Paginar(def);
}

} // namespace drav
