/*
 * Builds the request for rescission balances as 67-character lines, registers it in the protocol
 * tables and seals it into an envelope the user names. GerarSolicitacao fixes the order: the save
 * dialog, one reading of the server's clock, MontarLinhas (which refuses a bad entry before
 * anything is stored), RegistrarSolicitacao, then SelarSolicitacao through SalvarESelar. Only
 * entries whose record type is "40" take part, both when building and when registering. The
 * identifier made from the header goes into the protocol row and the seal pairs, and Linhas
 * carries the text from building to sealing.
 */
#include "files/saldo/SolicitacaoSaldo.h"

#include "core/Conversao.h"
#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Utilitarios.h"
#include "files/protocolo/Protocolo.h"
#include "files/envelope/Selo.h"
#include "model/Responsavel.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <utility>

namespace drav {

namespace {

// Width of every record; each of the four layouts below adds up to it, e.g. the trailer is 1 + 6 +
// 54 + 6.
constexpr std::size_t kTamanhoLinha = 67;
constexpr const char* kTipoVinculo = "40";

// Format A: left-aligned, blank-filled, cut at the width (every text here is ASCII).
std::string Texto(const std::string& texto, std::size_t largura)
{
    // Cuts first, then pads: "AB" at width 4 gives "AB  ", and "ABCDEF" gives "ABCD".
    std::string r = texto.substr(0, largura);
    r.resize(largura, ' ');
    return r;
}

std::string Brancos(std::size_t largura)
{
    return std::string(largura, ' ');
}

// Format N from a numeric text read the Brazilian way (dots ignored, comma as decimal separator,
// 0 when it is not a number). A value that does not fit would shift every field after it, so it
// is refused instead.
std::string Numero(const std::string& texto, int largura, const char* campo)
{
    // Rounded before the range test, so "12,6" for a two-digit field becomes 13, while "100" (not
    // below 10^2) or any negative value is refused.
    const double valor = std::round(StrToValor(texto));
    if (valor < 0 || valor >= std::pow(10.0, largura))
        throw ENegocio(std::string("Solicitação de saldo: ") + campo + " '" + texto + "' não cabe em " +
                       std::to_string(largura) + " dígitos.");
    return PreencherNumero(static_cast<int64_t>(valor), largura);
}

std::string Sequencia(int numero)
{
    return PreencherNumero(numero, 6);
}

std::string Digitos(const std::string& texto)
{
    // Integer text for the sending rows, without leading zeros: "00123" gives "123".
    return std::to_string(static_cast<int64_t>(std::round(StrToValor(texto))));
}

bool SalvarLinhas(const std::filesystem::path& caminho, const std::vector<std::string>& linhas)
{
    // A file that cannot be opened leaves the stream failed, which the final test reports.
    std::ofstream saida(caminho, std::ios::binary | std::ios::trunc);
    for (const std::string& linha : linhas)
        saida << linha << "\r\n";
    saida.close();
    // Tested after close so that a failed flush of the last lines also counts as failure.
    return static_cast<bool>(saida);
}

} // namespace

std::string IdentificadorArquivo(TDateTime momentoServidor, const std::string& cabecalho)
{
    const DataCivil c = DecodificarData(momentoServidor);
    unsigned long soma = 0;
    for (char ch : cabecalho)
        soma += static_cast<unsigned char>(ch);
    char texto[40];
    // The date parts take 4+2+2+2+2+2+3 = 17 characters and the checksum 13, 30 in all; the modulo
    // keeps the sum below 65536, e.g. 70000 is written 0000000004464.
    std::snprintf(texto, sizeof texto, "%04d%02d%02d%02d%02d%02d%03d%013lu", c.ano, c.mes, c.dia, c.hora, c.minuto,
                  c.segundo, c.milissegundo, soma % 65536);
    return texto;
}

TSolicitacaoSaldoRecisorio::TSolicitacaoSaldoRecisorio(TDBUtils& sessao)
    : TArquivo(sessao),
      protocolo_(std::make_unique<TProtocolo>(sessao)),
      responsavel_(std::make_unique<TResponsavel>(sessao))
{
    NumeroArquivo = ArquivoSolicitacaoSaldo;
    // Loaded once; the header and the seal pairs of every request made with this instance use it.
    responsavel_->ConsultarResponsavel();
}

TSolicitacaoSaldoRecisorio::~TSolicitacaoSaldoRecisorio() = default;

std::string TSolicitacaoSaldoRecisorio::MontarLinhas(const TArrRegRegistro& registros, TDateTime agora)
{
    // Built apart and kept only whole: a refused entry leaves no half-built file behind.
    std::vector<std::string> linhas;
    const TResponsavel& r = *responsavel_;
    // 1 + 1 + 14 + 8 + 3 + 3 + 1 = 31 characters, and the checksum is taken over exactly these;
    // the 30-character identifier and the 6-digit sequence bring the line to 67.
    const std::string cabecalho = "0" + Texto(std::to_string(r.TipoInscricao), 1) +
                                  Texto(r.InscricaoFormatada(), 14) + FormatarDataHora("ddmmyyyy", agora) + "ICP" +
                                  Brancos(3) + "1";
    const std::string identificador = IdentificadorArquivo(agora, cabecalho);
    protocolo_->Identificador = identificador;
    // The header is always sequence 1; each later line takes the count of lines before it plus
    // one.
    linhas.push_back(cabecalho + identificador + Sequencia(1));

    int empregadores = 0;
    bool primeiro = true;
    std::string inscricaoAnterior;
    for (const TRegRegistro& e : registros) {
        if (e.TipoRegistro != kTipoVinculo)
            continue;
        const std::string tipo = Texto(e.TipoInscricao, 1);
        const std::string inscricao = Numero(e.Inscricao, 14, "inscrição");
        // Grouping holds only while entries are consecutive and compares raw text: an employer
        // that reappears after another, or whose inscription is written with other zeros, gets a
        // new employer record and is counted again.
        if (primeiro || e.Inscricao != inscricaoAnterior) {
            ++empregadores;
            linhas.push_back("1" + tipo + inscricao + Brancos(10) + "1" + Brancos(34) +
                             Sequencia(static_cast<int>(linhas.size()) + 1));
        }
        // Only a real day is written: the bank keys the balance on it, and the sending row needs it.
        const TDateTime admissao = StrToData(e.DataAdmissao, 0);
        // Eight characters are demanded because the raw text, not the parsed date, is what goes
        // into the record.
        if (e.DataAdmissao.size() != 8 || admissao == NullDate || admissao == DataInvalida)
            throw ENegocio("Solicitação de saldo: data de admissão inválida '" + e.DataAdmissao + "'.");
        // 1 + 1 + 14 + 11 + 2 + 8 + 24 + 6 = 67.
        linhas.push_back("2" + tipo + inscricao + Numero(e.Pis, 11, "PIS") + Numero(e.Categoria, 2, "categoria") +
                         e.DataAdmissao + Brancos(24) + Sequencia(static_cast<int>(linhas.size()) + 1));
        inscricaoAnterior = e.Inscricao;
        primeiro = false;
    }
    // Counts employer records: with two employers and five links it reads 000002 and is sequence 9
    // (header, 2, 5, then itself).
    linhas.push_back("9" + PreencherNumero(empregadores, 6) + Brancos(54) +
                     Sequencia(static_cast<int>(linhas.size()) + 1));

    // Linhas is replaced only when every line measures 67, so a throw leaves the previous content
    // untouched.
    for (const std::string& linha : linhas)
        if (linha.size() != kTamanhoLinha)
            throw ENegocio("Solicitação de saldo: linha com " + std::to_string(linha.size()) +
                           " caracteres em vez de 67.");
    Linhas = std::move(linhas);
    return identificador;
}

bool TSolicitacaoSaldoRecisorio::GerarSolicitacao(const TArrRegRegistro& registros)
{
    // Without the callback there is no path to ask for, so the call is refused before any work.
    if (!EscolherArquivo)
        throw ENegocio("Solicitação de saldo sem diálogo para escolher o arquivo.");
    CodigoMensagem.clear();
    const std::string pastaInicial = (PastaDados / "Arquivos" / "Solicitacao de Saldo").string();
    const std::string escolhido = EscolherArquivo(FiltroEnvelope, pastaInicial, NomeEnvelopeProposto);
    if (escolhido.empty())
        return false;
    std::error_code ec;
    std::filesystem::path caminho = std::filesystem::absolute(escolhido, ec);
    if (ec)
        caminho = escolhido;
    // A path ending in a separator names no envelope file, so nothing is built or registered.
    if (!caminho.has_filename())
        return false;

    // One reading of the server's clock dates the file and makes its identifier.
    const TDateTime agora = DataServidor(Sessao(), true);
    // Building precedes registering: an ENegocio thrown here leaves no protocol row behind.
    const std::string identificador = MontarLinhas(registros, agora);
    // With its time: two requests of one day must be told apart in the sent-files window.
    protocolo_->DataGeracao = agora;

    if (!RegistrarSolicitacao(identificador, caminho.string(), registros)) {
        // The built lines are dropped so nothing of a refused registration stays in Linhas.
        Linhas.clear();
        return false;
    }
    // The text file goes beside the envelope under NomeArquivoInterno; Linhas is passed by
    // reference and emptied by SalvarESelar.
    return SelarSolicitacao(caminho.parent_path().string(), caminho.filename().string(), identificador, Linhas,
                            NomeArquivoInterno);
}

bool TSolicitacaoSaldoRecisorio::RegistrarSolicitacao(const std::string& identificador,
                                                      const std::string& caminhoEnvelope,
                                                      const TArrRegRegistro& registros)
{
    // Confirmar is reached only after every insertion succeeded; each early return leaves without
    // it.
    TTransacao transacao(Sessao());
    TProtocolo& p = *protocolo_;
    p.Identificador = identificador;
    p.NumeroArquivo = ArquivoSolicitacaoSaldo;
    p.NomeArquivo = caminhoEnvelope;
    // The server's clock is read only when no generation moment was set beforehand, as
    // GerarSolicitacao does.
    if (p.DataGeracao == NullDate)
        p.DataGeracao = DataServidor(Sessao(), false);
    if (!p.Incluir())
        return false;

    bool primeiro = true;
    std::string inscricaoAnterior;
    for (const TRegRegistro& e : registros) {
        if (e.TipoRegistro != kTipoVinculo)
            continue;
        const int tipo = StrToInteiro(e.TipoInscricao);
        const std::string inscricao = Digitos(e.Inscricao);
        // Same grouping rule as MontarLinhas, on the raw inscription text, so the employer rows
        // follow the file's employer records.
        if (primeiro || e.Inscricao != inscricaoAnterior) {
            if (!p.IncluirEnvioEmpresa(identificador, tipo, NullDate, {}, 0, e.NomeEmpresa, inscricao))
                return false;
        }
        const TDateTime admissao = StrToData(e.DataAdmissao, 0);
        if (admissao == NullDate || admissao == DataInvalida)
            return false;
        // Category is rounded as in the file, e.g. "1,4" is stored as 1.
        if (!p.IncluirEnvioEmpregado(identificador, tipo, 0, {}, NullDate, e.NomeTrabalhador, Digitos(e.Pis),
                                     inscricao, static_cast<int>(std::round(StrToValor(e.Categoria))), admissao))
            return false;
        inscricaoAnterior = e.Inscricao;
        primeiro = false;
    }
    transacao.Confirmar();
    return true;
}

bool TSolicitacaoSaldoRecisorio::SelarSolicitacao(const std::string& pasta, const std::string& nomeEnvelope,
                                                  const std::string& identificador, std::vector<std::string>& linhas,
                                                  const std::string& nomeArquivo)
{
    const TResponsavel& r = *responsavel_;
    // The seal's business fields in the order they are given; "nra" carries the identifier written
    // in the header.
    const ParesSelo pares = {
        {"tparquivo", std::to_string(ArquivoSolicitacaoSaldo)},
        {"tpresponsavel", std::to_string(r.TipoInscricao)},
        {"inscresponsavel", r.InscricaoFormatada()},
        {"nomeresponsavel", r.RazaoSocial},
        {"nra", identificador},
    };
    CodigoMensagem = SalvarESelar(pasta, nomeEnvelope, pares, linhas, nomeArquivo);
    return CodigoMensagem.empty();
}

std::string SalvarESelar(const std::filesystem::path& pasta, const std::string& nomeEnvelope,
                         const std::vector<std::pair<std::string, std::string>>& pares,
                         std::vector<std::string>& linhas, const std::string& nomeArquivo)
{
    const std::filesystem::path texto = pasta / nomeArquivo;
    const bool gravou = SalvarLinhas(texto, linhas);
    // Cleared whether or not the writing worked.
    linhas.clear();
    if (!gravou) {
        // Without its text file there is nothing to seal: the same outcome as a failed insertion.
        std::error_code ec;
        std::filesystem::remove(texto, ec);
        return "0489";
    }
    if (Selar(pasta.string(), nomeEnvelope, pares, {nomeArquivo}))
        return {};
    const std::string codigo = UltimoErroSelo();
    // A failed seal that leaves no code of its own still reports failure, as "0491".
    return codigo.empty() ? std::string("0491") : codigo;
}

} // namespace drav
