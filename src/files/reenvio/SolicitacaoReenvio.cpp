/*
 * Collects typed guides for a resend request, checks each one before it joins Guias, then turns
 * them into 90-character lines and writes them out. GerarSolicitacao runs the remaining steps in a
 * fixed order. MontarLinhas builds the lines and sets the protocol's Identificador.
 * RegistrarProtocolo records the file and one sending row per guide under that identifier, and
 * SelarArquivo writes and seals the envelope with the same identifier; only then is the
 * transaction confirmed. These steps share Guias, Linhas, CodigoMensagem and the protocol object,
 * and a refusal sets CodigoMensagem and returns false.
 */
#include "files/reenvio/SolicitacaoReenvio.h"

#include "core/CodigoBarras.h"
#include "core/Conversao.h"
#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Utilitarios.h"
#include "core/Verificacoes.h"
#include "files/Layout.h"
#include "files/envelope/Selo.h"
#include "files/protocolo/Protocolo.h"
#include "model/Estabelecimento.h"
#include "model/Responsavel.h"

#include <system_error>

namespace drav {

namespace {

// Six zero-filled digits for a line's position in the file: 1 gives "000001".
std::string Sequencia(std::size_t numero)
{
    return PreencherNumero(static_cast<int64_t>(numero), 6);
}

// Left-aligned, blank-filled and cut at the width, counted in the file's bytes.
std::string TextoArquivo(const std::string& utf8, std::size_t largura)
{
    // The text is converted with Utf8ParaCp1252 first, so the width is counted in the bytes that
    // are written; a name it cannot convert stops the whole request with ENegocio.
    std::string bytes;
    if (!Utf8ParaCp1252(utf8, bytes))
        throw ENegocio("Solicitação de reenvio: o nome '" + utf8 + "' tem caracteres que o arquivo não aceita.");
    // resize both fills and cuts: a 4-byte name at width 21 gains 17 blanks, and a 25-byte name
    // loses its last 4 bytes.
    bytes.resize(largura, ' ');
    return bytes;
}

} // namespace

// The 48 digits are four groups of 11, each followed by one check digit, so the groups start at 0,
// 12, 24 and 36. Any other length gives an empty string, which MontarLinhas widens to 44 blanks.
std::string TGuiaReenvio::CodigoBarras() const
{
    if (LinhaDigitavel.size() != 48)
        return {};
    return LinhaDigitavel.substr(0, 11) + LinhaDigitavel.substr(12, 11) + LinhaDigitavel.substr(24, 11) +
           LinhaDigitavel.substr(36, 11);
}

TSolicitacaoReenvio::TSolicitacaoReenvio(TDBUtils& sessao)
    : TArquivo(sessao),
      protocolo_(std::make_unique<TProtocolo>(sessao)),
      responsavel_(std::make_unique<TResponsavel>(sessao))
{
    NumeroArquivo = ArquivoReenvioGuias;
    // Loaded here so that Responsavel() is filled before any request; GerarSolicitacao loads it
    // again before building the header.
    responsavel_->ConsultarResponsavel();
}

TSolicitacaoReenvio::~TSolicitacaoReenvio() = default;

bool TSolicitacaoReenvio::IncluirGuia(const TEntradaReenvio& e)
{
    // The checks run in a fixed order and the first failure wins, setting both the message code
    // and the field through recusar. Both are cleared first, so a success leaves them empty.
    const auto recusar = [this](const char* codigo, CampoReenvio campo) {
        CodigoMensagem = codigo;
        CampoErro = campo;
        return false;
    };
    CodigoMensagem.clear();
    CampoErro = CampoReenvio::Nenhum;
    if (e.TipoInscricao != 1 && e.TipoInscricao != 2)
        return recusar("0239", CampoReenvio::TipoInscricao);
    // Punctuation is dropped before any check: "12.345.678/0001-90" becomes "12345678000190".
    const std::string inscricao = SoDigitos(e.Inscricao);
    if (inscricao.empty())
        return recusar("0240", CampoReenvio::Inscricao);
    TEstabelecimento estabelecimento(Sessao());
    estabelecimento.TipoInscricao = static_cast<uint8_t>(e.TipoInscricao);
    estabelecimento.Inscricao = inscricao;
    // The check-digit rules belong to TEstabelecimento, and its own message code is passed on,
    // pointing at the inscription field.
    if (!estabelecimento.ValidarInscricao()) {
        CodigoMensagem = estabelecimento.CodigoMensagem;
        CampoErro = CampoReenvio::Inscricao;
        return false;
    }
    const TDateTime pagamento = StrToData(e.DataPagamento, 0);
    // A date is refused when it fails to parse, parses to NullDate or DataInvalida, or gets a
    // nonzero code from DataValida.
    if (pagamento == NullDate || pagamento == DataInvalida || DataValida(pagamento) != 0)
        return recusar("0063", CampoReenvio::DataPagamento);
    for (const std::string& bloco : e.Blocos)
        if (Aparar(bloco).empty())
            return recusar("0241", CampoReenvio::CodigoBarras);
    std::string linha;
    for (const std::string& bloco : e.Blocos)
        linha += Aparar(bloco);
    // Each box must hold its exact count of digits: a short block would shift the others.
    static constexpr std::size_t kLargura[8] = {11, 1, 11, 1, 11, 1, 11, 1};
    // The widths add up to 48, so a line that passes here is the full digitable line that
    // ValidarLinhaDigitavel receives.
    for (std::size_t i = 0; i < 8; ++i)
        if (Aparar(e.Blocos[i]).size() != kLargura[i] || !SoNumeros(Aparar(e.Blocos[i])))
            return recusar("0242", CampoReenvio::CodigoBarras);
    if (!ValidarLinhaDigitavel(linha))
        return recusar("0242", CampoReenvio::CodigoBarras);
    // Inscriptions are compared as numbers, so "00123" and "123" count as the same employer.
    const int64_t numero = StrToInteiro64(inscricao);
    for (const TGuiaReenvio& g : Guias)
        if (g.LinhaDigitavel == linha)
            return recusar("0471", CampoReenvio::CodigoBarras);
    for (const TGuiaReenvio& g : Guias)
        if (g.TipoInscricao == e.TipoInscricao && StrToInteiro64(g.Inscricao) == numero)
            return recusar("0495", CampoReenvio::Inscricao);

    TGuiaReenvio g;
    g.TipoInscricao = e.TipoInscricao;
    g.Inscricao = inscricao;
    g.DataPagamento = pagamento;
    g.LinhaDigitavel = linha;
    Guias.push_back(std::move(g));
    return true;
}

std::vector<std::string> TSolicitacaoReenvio::MontarLinhas(TDateTime agora)
{
    const TResponsavel& r = *responsavel_;
    // The header is "0", the date, "02FGTS", one type digit, a 14-digit inscription, a 21-byte
    // name and "ICP", 54 bytes in all; with the identifier and the 6-digit sequence it must reach
    // 90.
    const std::string cabecalho = "0" + FormatarDataHora("ddmmyyyy", agora) + "02FGTS" +
                                  std::to_string(r.TipoInscricao % 10) +
                                  PreencherNumero(StrToInteiro64(r.InscricaoFormatada()), 14) +
                                  TextoArquivo(r.RazaoSocial, 21) + "ICP";
    const std::string identificador = IdentificadorArquivo(agora, cabecalho);
    // Stored on the protocol so that the registered rows and the seal carry the same identifier as
    // the header.
    protocolo_->Identificador = identificador;

    std::vector<std::string> linhas;
    linhas.push_back(cabecalho + identificador + Sequencia(1));
    for (const TGuiaReenvio& g : Guias) {
        std::string codigo = g.CodigoBarras();
        // A 44-digit code stays as it is, and the empty code from a malformed line becomes 44
        // blanks, which keeps the detail at 1+1+14+8+44+16+6 = 90 bytes.
        codigo.resize(44, ' ');
        // The sequence is computed before the push, so it is the new line's position: with three
        // guides the details are 2, 3 and 4 and the trailer is 5.
        linhas.push_back("1" + std::to_string(g.TipoInscricao % 10) +
                         PreencherNumero(StrToInteiro64(g.Inscricao), 14) +
                         FormatarDataHora("ddmmyyyy", g.DataPagamento) + codigo + std::string(16, ' ') +
                         Sequencia(linhas.size() + 1));
    }
    linhas.push_back("9" + PreencherNumero(static_cast<int64_t>(Guias.size()), 8) + std::string(75, ' ') +
                     Sequencia(linhas.size() + 1));
    // Checked before anything is registered or written, so a wrong width throws and leaves no rows
    // or files behind.
    for (const std::string& linha : linhas)
        if (linha.size() != TamanhoLinha)
            throw ENegocio("Solicitação de reenvio: linha com " + std::to_string(linha.size()) +
                           " caracteres em vez de 90.");
    return linhas;
}

bool TSolicitacaoReenvio::GerarSolicitacao()
{
    if (!EscolherArquivo)
        throw ENegocio("Solicitação de reenvio sem diálogo para escolher o arquivo.");
    CodigoMensagem.clear();
    if (Guias.empty()) {
        CodigoMensagem = "0088";
        return false;
    }
    // Reloaded so that the header and the seal use the responsible as it is now.
    responsavel_->ConsultarResponsavel();
    const std::string pastaInicial = (PastaDados / "Arquivos" / "Solicitacao de Reenvio").string();
    const std::string escolhido = EscolherArquivo(FiltroEnvelope, pastaInicial, NomeEnvelopeProposto);
    if (escolhido.empty())
        return false;
    std::error_code ec;
    // On error the path is kept as the user chose it.
    std::filesystem::path caminho = std::filesystem::absolute(escolhido, ec);
    if (ec)
        caminho = escolhido;
    if (!caminho.has_filename())
        return false;

    // One server moment serves the header date, the identifier and the protocol's generation date.
    const TDateTime agora = DataServidor(Sessao(), true);
    Linhas = MontarLinhas(agora);

    // The rows stay uncommitted until the envelope exists: a seal that fails takes them along.
    TTransacao transacao(Sessao());
    // The lines are dropped along with the failed registration; "0487" is set only when the
    // protocol left no code of its own.
    if (!RegistrarProtocolo(caminho.string(), agora)) {
        Linhas.clear();
        if (CodigoMensagem.empty())
            CodigoMensagem = "0487";
        return false;
    }
    // SelarArquivo has already removed the envelope and set the code.
    if (!SelarArquivo(caminho))
        return false;
    try {
        // If the commit throws, the sealed envelope is removed before the exception goes on, so no
        // envelope stays without its rows.
        transacao.Confirmar();
    } catch (...) {
        std::filesystem::remove(caminho, ec);
        throw;
    }
    // Cleared only after the commit, so after any earlier failure the guides remain for another
    // try.
    Guias.clear();
    return true;
}

bool TSolicitacaoReenvio::RegistrarProtocolo(const std::string& caminhoEnvelope, TDateTime agora)
{
    TProtocolo& p = *protocolo_;
    p.NumeroArquivo = ArquivoReenvioGuias;
    p.NomeArquivo = caminhoEnvelope;
    p.DataGeracao = agora;
    if (!p.Incluir())
        return false;
    for (const TGuiaReenvio& g : Guias)
        if (!p.IncluirEnvioEmpresa(p.Identificador, g.TipoInscricao, g.DataPagamento, g.LinhaDigitavel, 0, {},
                                   g.Inscricao))
            return false;
    return true;
}

bool TSolicitacaoReenvio::SelarArquivo(const std::filesystem::path& envelope)
{
    const TResponsavel& r = *responsavel_;
    const ParesSelo pares = {
        {"tparquivo", std::to_string(ArquivoReenvioGuias)},
        {"tpresponsavel", std::to_string(r.TipoInscricao)},
        {"inscresponsavel", r.InscricaoFormatada()},
        {"nomeresponsavel", r.RazaoSocial},
        {"nra", protocolo_->Identificador},
    };
    // SalvarESelar returns an empty code on success; the lines go inside under NomeArquivoInterno,
    // in the folder and under the file name of the chosen path.
    CodigoMensagem = SalvarESelar(envelope.parent_path(), envelope.filename().string(), pares, Linhas,
                                  NomeArquivoInterno);
    if (CodigoMensagem.empty())
        return true;
    // A half-written envelope is no file to send.
    std::error_code ec;
    // The removal takes an error_code, so a missing file does not throw over the seal's own code.
    std::filesystem::remove(envelope, ec);
    return false;
}

} // namespace drav
