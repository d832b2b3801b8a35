/*
 * Checks the bank's answer to a resubmission request and records its rejected guides. Processar
 * chains four passes with &&, so each runs only when the one before succeeded: the structure pass
 * fills Registros, one entry per line, and the identification, content and rejection passes read
 * those entries by index. Each pass looks at Cancelou on every line, and that flag latches. Every
 * row written through Registrar carries the responsible taken from the header line.
 */
#include "files/retorno/ReenvioRejeitado.h"

#include "calc/Inconsistencia.h"
#include "core/Conversao.h"
#include "core/DBUtils.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "core/Verificacoes.h"
#include "files/Execucao.h"
#include "model/Estabelecimento.h"

#include <utility>

namespace drav {

namespace {

// Field positions, 1-based, as the layouts below give them.
constexpr int kTipoInscricaoCab = 16, kInscricaoCab = 17, kNomeCab = 31, kIdentificador = 55, kDataCab = 2;
// Detail positions: the 44-digit bar code starting at 25 ends at 68, so the first reserved field
// starts at 69, and the two-digit code at 91 ends at 92.
constexpr int kTipoInscricaoDet = 2, kInscricaoDet = 3, kPagamento = 17, kCodigo = 25, kRejeicao = 91;
// The trailer's detail count takes positions 2 to 9.
constexpr int kQuantidade = 2;

std::string CampoTexto(const std::string& linha, int inicio, int largura)
{
    return Cp1252ParaUtf8(CortarCampo(linha, inicio, largura));
}

// A date counts only when the field has exactly 8 characters, all digits, and StrToData gives
// neither NullDate nor DataInvalida; a 7-digit field fails the size check whatever StrToData
// returns.
bool DataReal(const std::string& campo)
{
    const TDateTime d = StrToData(campo, 0);
    return campo.size() == 8 && SoNumeros(campo) && d != NullDate && d != DataInvalida;
}

// Bank rejection codes paired with the message codes recorded for them; MensagemRejeicao searches
// it in order.
const std::pair<const char*, const char*> kRejeicoes[] = {
    {"01", "0456"}, {"02", "0457"}, {"03", "0458"}, {"04", "0459"}, {"05", "0460"}, {"06", "0461"},
    {"07", "0462"}, {"08", "0463"}, {"09", "0464"}, {"10", "0296"}, {"11", "0465"}, {"12", "0466"},
    {"13", "0467"}, {"14", "0468"}, {"15", "0469"}, {"16", "0470"},
};

} // namespace

// Each layout is a function-local static built on the first call, so the returned reference stays
// valid for the whole run.
const TLayoutRegistro& LayoutReenvioCabecalho()
{
    // The fields follow one another without gaps: 16 plus 14 reaches 30, the name covers 31 to 54,
    // the identifier 55 to 84, and 85 plus 416 ends at 500.
    static const TLayoutRegistro l{"0", 500,
                                   {{"TipoRegistro", 1, 1, TipoCampo::Fixo},
                                    {"DataGravacao", kDataCab, 8, TipoCampo::Data},
                                    {"Servico", 10, 6, TipoCampo::Texto},
                                    {"TipoInscricao", kTipoInscricaoCab, 1, TipoCampo::Numero},
                                    {"Inscricao", kInscricaoCab, 14, TipoCampo::Numero},
                                    {"RazaoSocial", kNomeCab, 24, TipoCampo::Texto},
                                    {"Identificador", kIdentificador, 30, TipoCampo::Texto},
                                    {"Reservado", 85, 416, TipoCampo::Texto}}};
    return l;
}

const TLayoutRegistro& LayoutReenvioDetalhe()
{
    // 3 plus 14 gives 17, 17 plus 8 gives 25, 25 plus 44 gives 69, 91 plus 2 gives 93, and 93 plus
    // 408 ends at 500.
    static const TLayoutRegistro l{"1", 500,
                                   {{"TipoRegistro", 1, 1, TipoCampo::Fixo},
                                    {"TipoInscricao", kTipoInscricaoDet, 1, TipoCampo::Numero},
                                    {"Inscricao", kInscricaoDet, 14, TipoCampo::Numero},
                                    {"DataPagamento", kPagamento, 8, TipoCampo::Data},
                                    {"CodigoBarras", kCodigo, 44, TipoCampo::Numero},
                                    {"Reservado1", 69, 22, TipoCampo::Texto},
                                    {"CodigoRejeicao", kRejeicao, 2, TipoCampo::Numero},
                                    {"Reservado2", 93, 408, TipoCampo::Texto}}};
    return l;
}

const TLayoutRegistro& LayoutReenvioTrailer()
{
    // 10 plus 491 ends the trailer at 500.
    static const TLayoutRegistro l{"9", 500,
                                   {{"TipoRegistro", 1, 1, TipoCampo::Fixo},
                                    {"QuantidadeDetalhes", kQuantidade, 8, TipoCampo::Numero},
                                    {"Reservado", 10, 491, TipoCampo::Texto}}};
    return l;
}

// A known code returns its message, "00" returns empty (no rejection), and any other code, "17"
// for example, returns "0498".
std::string MensagemRejeicao(const std::string& codigo)
{
    for (const auto& [c, mensagem] : kRejeicoes)
        if (codigo == c)
            return mensagem;
    return codigo == "00" ? std::string() : std::string("0498");
}

// Rows go under InconsistenciaGuiasProcessadas unless the caller sets NumeroArquivo again, as
// ProcessarReenvio does with its own file number.
TArqReeenvioRejeitado::TArqReeenvioRejeitado(TDBUtils& sessao, IProgresso* progresso)
    : TArquivo(sessao), progresso_(progresso)
{
    NumeroArquivo = InconsistenciaGuiasProcessadas;
}

TArqReeenvioRejeitado::~TArqReeenvioRejeitado() = default;

void TArqReeenvioRejeitado::Inicializar()
{
    IdentificadorArquivo.clear();
    QuantidadeDetalhes = 0;
    QuantidadeRejeitadas = 0;
}

// With no progress sink the run is never cancelled, and once FoiCancelado is set it stays set for
// the rest of the run.
bool TArqReeenvioRejeitado::Cancelou()
{
    if (progresso_ && progresso_->Cancelado())
        FoiCancelado = true;
    return FoiCancelado;
}

void TArqReeenvioRejeitado::Avancar()
{
    if (progresso_)
        progresso_->AvancarProgresso(false);
}

void TArqReeenvioRejeitado::Etapa(int etapa)
{
    if (progresso_)
        progresso_->MarcarEtapa(etapa);
}

void TArqReeenvioRejeitado::Registrar(const std::string& tipoRegistro, int linha, int codigo,
                                      const std::string& conteudo)
{
    // Every row names the responsible of the header, the only identification the answer has.
    TRegRegistroReenv r;
    // The responsible is taken only when the first line is a header; otherwise the row's three
    // identification fields stay empty.
    if (!Linhas.empty() && CortarCampo(Linhas[0], 1, 1) == "0") {
        r.TipoInscricao = CampoTexto(Linhas[0], kTipoInscricaoCab, 1);
        r.Inscricao = CampoTexto(Linhas[0], kInscricaoCab, 14);
        r.Nome = AparaDireita(CampoTexto(Linhas[0], kNomeCab, 24));
    }
    RegistrarInconsistencia(conteudo, tipoRegistro, linha, codigo, r.TipoInscricao, r.Inscricao, r.Nome);
}

bool TArqReeenvioRejeitado::Processar()
{
    // ValidarConteudo returns ArquivoValido, so the flag must start the run as true.
    ArquivoValido = true;
    FoiCancelado = false;
    Inicializar();
    LimparInconsistencias();
    Etapa(EtapaValidandoArquivo);
    // One entry per line, so entry i describes line i+1; a line with an unknown type keeps an
    // empty entry.
    Registros.assign(Linhas.size(), {});
    // About five progress steps per line: two in the structure pass, then one in each later pass.
    if (progresso_)
        progresso_->DefinirMaximo(static_cast<long>(Linhas.size()) * 5);
    return ValidarEstrutura() && ValidarIdentificacao() && ValidarConteudo() && GravarRejeicoes();
}

bool TArqReeenvioRejeitado::ValidarEstrutura()
{
    CodigoMensagem.clear();
    // The record type is the first character of the line.
    const auto tipo = [this](std::size_t i) { return std::string(CortarCampo(Linhas[i], 1, 1)); };
    if (Linhas.size() <= 2 || tipo(0) != "0" || tipo(1) != "1" || tipo(Linhas.size() - 1) != "9") {
        Registrar({}, 0, 385);
        return false;
    }
    bool valido = true;
    // Every line with an unknown type is recorded before the pass fails, so a single run reports
    // all of them.
    for (std::size_t i = 0; i < Linhas.size(); ++i) {
        if (Cancelou())
            return false;
        const std::string t = tipo(i);
        if (t != "0" && t != "1" && t != "9") {
            Registrar({}, static_cast<int>(i + 1), 113, Cp1252ParaUtf8(t));
            valido = false;
            continue;
        }
        // Only headers and details carry identification; a trailer keeps its type alone.
        TRegRegistroReenv& r = Registros[i];
        r.TipoRegistro = t;
        if (t == "0") {
            r.TipoInscricao = CampoTexto(Linhas[i], kTipoInscricaoCab, 1);
            r.Inscricao = CampoTexto(Linhas[i], kInscricaoCab, 14);
            r.Nome = AparaDireita(CampoTexto(Linhas[i], kNomeCab, 24));
        } else if (t == "1") {
            r.TipoInscricao = CampoTexto(Linhas[i], kTipoInscricaoDet, 1);
            r.Inscricao = CampoTexto(Linhas[i], kInscricaoDet, 14);
        }
        Avancar();
    }
    if (!valido)
        return false;
    // The second loop checks the order only once every type is known.
    int cabecalhos = 0, trailers = 0;
    for (std::size_t i = 0; i < Registros.size(); ++i) {
        if (Cancelou())
            return false;
        const std::string& t = Registros[i].TipoRegistro;
        const int linha = static_cast<int>(i + 1);
        // The last line is already known to be a trailer, so any trailer found earlier fails here.
        if (t == "9" && i + 1 != Registros.size()) {
            Registrar(t, linha, 135);
            return false;
        }
        // A counter grows only for its own record type, so the second header or the second trailer
        // is reported at its own line.
        if ((t == "0" && ++cabecalhos > 1) || (t == "9" && ++trailers > 1)) {
            Registrar(t, linha, 135);
            return false;
        }
        // After a detail only another detail or the trailer may come; the row names the following
        // line and its type.
        if (t == "1" && i + 1 < Registros.size()) {
            const std::string& seguinte = Registros[i + 1].TipoRegistro;
            if (seguinte != "1" && seguinte != "9") {
                Registrar(seguinte, linha + 1, 135);
                return false;
            }
        }
        Avancar();
    }
    Etapa(EtapaValidandoArquivo + EtapaConcluida);
    return CodigoMensagem.empty();
}

bool TArqReeenvioRejeitado::ValidarIdentificacao()
{
    CodigoMensagem.clear();
    Etapa(EtapaValidandoInformacoes);
    bool valido = true;
    // A single TEstabelecimento is reused for every line, its type and inscription replaced each
    // time before they are checked.
    TEstabelecimento e(Sessao());
    for (std::size_t i = 0; i < Registros.size(); ++i) {
        if (Cancelou())
            return false;
        const TRegRegistroReenv& r = Registros[i];
        if (r.TipoRegistro != "0" && r.TipoRegistro != "1")
            continue;
        const int linha = static_cast<int>(i + 1);
        // An empty type would pass SoNumeros alone, so it is also required to be non-empty; a
        // non-numeric type is checked as 0.
        const bool tipoNumerico = SoNumeros(r.TipoInscricao) && !r.TipoInscricao.empty();
        e.TipoInscricao = tipoNumerico ? static_cast<uint8_t>(StrToInteiro(r.TipoInscricao)) : 0;
        if (!tipoNumerico || !e.ValidarTipoInscricao()) {
            Registrar(r.TipoRegistro, linha, 385, r.TipoInscricao);
            valido = false;
        }
        const bool inscricaoNumerica = SoNumeros(r.Inscricao) && !r.Inscricao.empty();
        e.Inscricao = r.Inscricao;
        // The inscription is checked against the type only when the type is numeric; otherwise
        // only its digits are required, since the type was already reported.
        if (!inscricaoNumerica || (tipoNumerico && !e.ValidarInscricao())) {
            Registrar(r.TipoRegistro, linha, 385, r.Inscricao);
            valido = false;
        }
        Avancar();
    }
    return valido;
}

bool TArqReeenvioRejeitado::ValidarConteudo()
{
    CodigoMensagem.clear();
    TEstabelecimento responsavel(Sessao());
    for (std::size_t i = 0; i < Linhas.size(); ++i) {
        if (Cancelou())
            return false;
        const std::string& l = Linhas[i];
        const std::string t = Registros[i].TipoRegistro;
        const int linha = static_cast<int>(i + 1);
        // Every line must have exactly 500 characters. The first line that does not stops the
        // pass, with its real length (for example "499") as the row's content.
        if (l.size() != TamanhoLinhaReenvio) {
            Registrar(t, linha, 385, std::to_string(l.size()));
            IdentificadorArquivo.clear();
            return false;
        }
        if (t == "0") {
            IdentificadorArquivo = CampoTexto(l, kIdentificador, 30);
            // A blank identifier, or one of 30 zeros, is recorded, but the pass goes on to check
            // the other fields.
            if (drav::Vazio(IdentificadorArquivo) || TodosZeros(IdentificadorArquivo, 30))
                Registrar(t, linha, 385, IdentificadorArquivo);
            responsavel.RazaoSocial = AparaDireita(CampoTexto(l, kNomeCab, 24));
            if (!responsavel.ValidarRazaoSocial())
                Registrar(t, linha, 385, responsavel.RazaoSocial);
            if (!DataReal(CampoTexto(l, kDataCab, 8)))
                Registrar(t, linha, 385, CampoTexto(l, kDataCab, 8));
        } else if (t == "1") {
            // Details are counted as they are met, so the trailer (always the last line) is
            // compared with the complete count: three details need a trailer count of 3.
            ++QuantidadeDetalhes;
            if (!DataReal(CampoTexto(l, kPagamento, 8)))
                Registrar(t, linha, 385, CampoTexto(l, kPagamento, 8));
            if (!SoNumeros(CampoTexto(l, kCodigo, 44)))
                Registrar(t, linha, 385, CampoTexto(l, kCodigo, 44));
            if (!SoNumeros(CampoTexto(l, kRejeicao, 2)))
                Registrar(t, linha, 385, CampoTexto(l, kRejeicao, 2));
        } else if (t == "9") {
            const std::string quantidade = CampoTexto(l, kQuantidade, 8);
            if (!SoNumeros(quantidade) || StrToInteiro(quantidade) != QuantidadeDetalhes)
                Registrar(t, linha, 385, quantidade);
        }
        Avancar();
    }
    Etapa(EtapaValidandoInformacoes + EtapaConcluida);
    // The identifier is cleared whenever the content fails, so the caller never marks a request
    // from an answer that was refused.
    if (!ArquivoValido)
        IdentificadorArquivo.clear();
    return ArquivoValido;
}

bool TArqReeenvioRejeitado::GravarRejeicoes()
{
    CodigoMensagem.clear();
    Etapa(EtapaIncluindo);
    // Rejections are counted again from zero, so a second call does not add to the first.
    QuantidadeRejeitadas = 0;
    for (std::size_t i = 0; i < Linhas.size(); ++i) {
        if (Cancelou()) {
            // The rows of this run go with the cancel: the register keeps only what was judged.
            LimparInconsistencias();
            QuantidadeRejeitadas = 0;
            return false;
        }
        if (Registros[i].TipoRegistro != "1")
            continue;
        const std::string codigo = CampoTexto(Linhas[i], kRejeicao, 2);
        const std::string mensagem = MensagemRejeicao(codigo);
        // Code "00" means the guide was not rejected: no row is written and nothing is counted.
        if (mensagem.empty())
            continue;
        // The message code, read as a number, becomes the row's code; only an unknown bank code is
        // kept as the row's content.
        Registrar("1", static_cast<int>(i + 1), StrToInteiro(mensagem), mensagem == "0498" ? codigo : std::string());
        ++QuantidadeRejeitadas;
        Avancar();
    }
    // Recording a rejection is not a finding about the file.
    ArquivoValido = true;
    CodigoMensagem.clear();
    Etapa(EtapaIncluindo + EtapaConcluida);
    return true;
}

} // namespace drav
