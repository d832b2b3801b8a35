/*
 * Builds the rescission file (file number 3) from every link whose movement state is 1, and seals
 * it into an envelope at Destino. Executar reads the links in employer order, evaluates each one
 * with TCalculo, and appends fixed-width lines to Linhas: a header, a 10 record per employer, 40
 * and 42 records per link, 44 to 46 records for complements, and employer and file totals. Every
 * appended line also goes to a TArqGuia reader, which builds the guides. When an employer closes,
 * its barcode is written into its 10 line, its guide and the protocol. Gerar runs everything in
 * one transaction; after the lines are stored and checked, the written links move to state 2 and
 * SalvarArquivo seals the lines and the guide export.
 */
#include "files/rescisorio/Rescisorio.h"

#include "calc/AvaliacaoVinculo.h"
#include "calc/Calculo.h"
#include "calc/CalculoBanco.h"
#include "calc/DiaUtil.h"
#include "calc/Inconsistencia.h"
#include "calc/Indices.h"
#include "core/Conversao.h"
#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"
#include "core/Utilitarios.h"
#include "files/Execucao.h"
#include "files/Layout.h"
#include "files/backup/Backup.h"
#include "files/envelope/Selo.h"
#include "files/guias/Guia.h"
#include "files/protocolo/Protocolo.h"
#include "files/rescisorio/LeitorGuias.h"
#include "files/saldo/SolicitacaoSaldo.h"
#include "model/Endereco.h"
#include "model/Responsavel.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace drav {

namespace fs = std::filesystem;

namespace {

// Set as NumeroArquivo on this object, on the guide reader and on the calculation's inconsistency
// register, and sent as tparquivo among the seal pairs.
constexpr int kNumeroArquivoRescisorio = 3;

// The links of the run with everything their records need, read in one statement.
const char* const kSqlVinculos =
    "SELECT V.NU_TIPO_INSO_EMPRA, V.NU_INSCRICAO, V.NU_PIS, V.NU_CATEGORIA, V.DT_ADMISSAO_VINCULO, "
    "V.CO_MOVIMENTACAO, V.DT_MOVIMENTACAO_VINCULO, V.CO_CBO, V.CO_SAQUE, V.DT_OPCAO, V.NU_TIPO_INSO_TMDR, "
    "V.NU_INSCRICAO_TMDR, V.IC_AVISO_PREVIO, V.DT_INICIO_AVISO_PRVO, V.IC_REPOSICAO_VAGAS, V.QT_HORAS_TRBS_SMNA, "
    "E.NO_RAZAO_SOCIAL, E.DE_LOGRADOURO, E.NO_BAIRRO, E.NU_CEP, E.NO_LOCALIDADE, E.SG_UF, E.NU_DDD, E.NU_TELEFONE, "
    "E.NU_SIMPLES, E.NU_INSS, E.NU_IBGE, "
    "T.NO_EMPREGADO, T.NU_CTPS, T.NU_SERIE_CTPS, T.IC_SEXO, T.DT_NASCIMENTO, T.NU_GRAU_INSTRUCAO, T.NU_INSCRICAO_CPF, "
    "R.DT_DISSIDIO, R.VR_DISSIDIO, R.IC_TIPO_PNSO_ALMNA, R.VR_PENSAO_ALMNA, R.VR_REMUNERACAO_ANTERIOR_RSCSO, "
    "R.VR_REMUNERACAO_RESCISAO, R.VR_AVISO_PREVIO "
    "FROM SFGTBG04_VINCULO_EMPREGATICIO V "
    "JOIN SFGTBG02_EMPRESA E ON E.NU_TIPO_INSO_EMPRA = V.NU_TIPO_INSO_EMPRA AND E.NU_INSCRICAO = V.NU_INSCRICAO "
    "JOIN SFGTBG03_EMPREGADO T ON T.NU_PIS = V.NU_PIS "
    "LEFT JOIN SFGTBG06_INFORMACAO_RESCISAO R ON R.NU_TIPO_INSO_EMPRA = V.NU_TIPO_INSO_EMPRA "
    "AND R.NU_INSCRICAO = V.NU_INSCRICAO AND R.NU_PIS = V.NU_PIS AND R.NU_CATEGORIA = V.NU_CATEGORIA "
    "AND R.DT_ADMISSAO_VINCULO = V.DT_ADMISSAO_VINCULO "
    "WHERE V.IC_ESTADO_MOVIMENTO = 1 "
    "ORDER BY V.NU_TIPO_INSO_EMPRA, V.NU_INSCRICAO, V.NU_PIS, V.DT_ADMISSAO_VINCULO, V.NU_CATEGORIA";

// Joins five fields with colons so the link being written can be matched to its complement and
// name-change rows. The admission date is floored so any time part is dropped: tipo 1, inscricao
// 123, pis 456, categoria 1, admissao 45000.75 gives "1:123:456:1:45000".
std::string ChaveTexto(int tipo, int64_t inscricao, int64_t pis, int categoria, TDateTime admissao)
{
    return std::to_string(tipo) + ":" + std::to_string(inscricao) + ":" + std::to_string(pis) + ":" +
           std::to_string(categoria) + ":" + std::to_string(static_cast<int64_t>(std::floor(admissao)));
}

std::string LerTexto(const TResultado& r, const char* coluna)
{
    // Trimmed, so padding stored in a column does not carry into the fixed-width records.
    return Aparar(r.FieldByName(coluna).AsString());
}

int64_t LerInteiro(const TResultado& r, const char* coluna)
{
    return r.FieldByName(coluna).AsInt64();
}

double LerValor(const TResultado& r, const char* coluna)
{
    return r.FieldByName(coluna).AsFloat();
}

TDateTime LerData(const TResultado& r, const char* coluna)
{
    return r.FieldByName(coluna).AsDateTime();
}

// The file as bytes, CR LF after every line.
bool GravarLinhas(const fs::path& caminho, const std::vector<std::string>& linhas)
{
    // Binary mode keeps CR LF exactly as written on every platform, and trunc drops any earlier
    // content at the same path.
    std::ofstream saida(caminho, std::ios::binary | std::ios::trunc);
    for (const std::string& linha : linhas)
        saida << linha << "\r\n";
    saida.close();
    // Checked after close, so a failed open, write or flush all give false.
    return static_cast<bool>(saida);
}

void Apagar(const fs::path& caminho)
{
    std::error_code ec;
    // Uses the error_code overload, so a missing file or a failed removal is ignored instead of
    // thrown.
    fs::remove(caminho, ec);
}

// The twenty amounts of the calculation, in the order of record 42.
ValoresParcelas Valores(const TCalculo& c)
{
    // Zero-initialised. Each of the four parcels fills five consecutive slots, at its index times
    // 5 plus the Valor* offset. For example, the rescission parcel (i = 1) stores its deposit at 5
    // + ValorDeposito.
    ValoresParcelas v{};
    const TParcela* parcelas[] = {&c.ParcelaAnterior(), &c.ParcelaRescisao(), &c.ParcelaAvisoPrevio(),
                                  &c.ParcelaMulta()};
    for (int i = 0; i < 4; ++i) {
        const TParcela& p = *parcelas[i];
        v[i * 5 + ValorDeposito] = p.ValorDeposito;
        v[i * 5 + ValorJam] = p.ValorJAM;
        v[i * 5 + ValorMulta] = p.ValorMulta;
        v[i * 5 + ValorContribuicao] = p.ValorContribuicao;
        v[i * 5 + ValorMultaContribuicao] = p.ValorMultaContribuicao;
    }
    return v;
}

} // namespace

// Everything one run holds while it writes.
struct TArqRescisorio::Execucao {
    // Stays NullDate until Executar reads the payment date; a run without that date stops before
    // any line is written.
    TDateTime recolhimento = NullDate;
    // Digitable line of a code of 44 nines. The guides carry it until FecharEmpresa replaces it
    // with the employer's real code.
    std::string placeholder;

    // complements per link key and kind (1 to 3), in competence order
    std::unordered_map<std::string, std::array<std::vector<TComplementoRescisorio>, 3>> complementos;
    // Keys (ChaveTexto) of links that have an alteration row of type 406; these set AlteracaoNome
    // on the link record.
    std::unordered_set<std::string> alteracoesNome;

    // the current employer
    bool empresaAberta = false;
    int tipoEmpresa = 0;
    int64_t inscricaoEmpresa = 0;
    std::string nomeEmpresa;
    // Index in Linhas of the open employer's 10 line. FecharEmpresa writes the barcode into that
    // line once the employer's totals are known.
    std::size_t indiceLinha10 = 0;
    // empresa accumulates the open employer and is added to arquivo and reset when it closes.
    // arquivo feeds the file total line.
    TTotaisRescisorio empresa, arquivo;
    // Sum of all twenty amounts of every link written for the open employer; passed to the guide
    // together with its code.
    double totalGuia = 0;

    // the current link, for its inconsistencies
    TVinculoRescisorio vinculo;

    // Digitable lines issued in this run, so two employers never receive the same code even before
    // either is stored.
    std::set<std::string> codigosEmitidos;
    // Parses every line written and stores the guides of its 10 and 42 records.
    std::unique_ptr<TArqGuia> leitor;
};

TArqRescisorio::TArqRescisorio(TDBUtils& sessao)
    : TArquivo(sessao),
      protocolo_(std::make_unique<TProtocolo>(sessao)),
      responsavel_(std::make_unique<TResponsavel>(sessao))
{
    NumeroArquivo = kNumeroArquivoRescisorio;
    protocolo_->NumeroArquivo = ArquivoRescisorio;
    // Consulted once; the header and every inconsistency message take the responsible's data from
    // here.
    responsavel_->ConsultarResponsavel();
}

TArqRescisorio::~TArqRescisorio() = default;

void TArqRescisorio::RegistrarInconsistencia(const std::string& conteudoCampo, const std::string& tipoRegistro,
                                             int linha, int codigoMensagem, const std::string& tipoInscricaoResponsavel,
                                             const std::string& inscricaoResponsavel,
                                             const std::string& razaoSocialResponsavel,
                                             const std::string& tipoInscricaoEmpresa,
                                             const std::string& inscricaoEmpresa, const std::string& razaoSocial,
                                             const std::string& pis, const std::string& categoria,
                                             const std::string& dataAdmissao, const std::string& nomeEmpregado)
{
    // Forced back to 3 before each registration, so every inconsistency recorded through this
    // class carries this file's number.
    NumeroArquivo = kNumeroArquivoRescisorio;
    TArquivo::RegistrarInconsistencia(conteudoCampo, tipoRegistro, linha, codigoMensagem, tipoInscricaoResponsavel,
                                      inscricaoResponsavel, razaoSocialResponsavel, tipoInscricaoEmpresa,
                                      inscricaoEmpresa, razaoSocial, pis, categoria, dataAdmissao, nomeEmpregado);
}

bool TArqRescisorio::AdicionarLinha(const std::string& linha)
{
    // Only lines of exactly kTamanhoLinhaRescisorio characters are kept. Any other line is
    // reported with message 377, its first two characters (converted from CP1252) and the line
    // number it would have had, then refused.
    if (linha.size() == kTamanhoLinhaRescisorio) {
        Linhas.push_back(linha);
        return true;
    }
    const TResponsavel& r = *responsavel_;
    RegistrarInconsistencia(Cp1252ParaUtf8(linha.substr(0, 2)), "00", static_cast<int>(Linhas.size()) + 1, 377,
                            std::to_string(r.TipoInscricao), r.InscricaoFormatada(), r.RazaoSocial);
    return false;
}

void RegistrarVinculoRecusado(TArquivo& arquivo, const TResponsavel& r, int tipoInscricao, int64_t inscricao,
                              const std::string& razaoSocial, int64_t pis, int categoria, TDateTime admissao,
                              const std::string& nomeEmpregado, int codigo)
{
    arquivo.NumeroArquivo = kNumeroArquivoRescisorio;
    arquivo.RegistrarInconsistencia("0", "40", 0, codigo, std::to_string(r.TipoInscricao), r.InscricaoFormatada(),
                                    r.RazaoSocial, std::to_string(tipoInscricao), std::to_string(inscricao),
                                    razaoSocial, CompletarZeros(std::to_string(pis), 11), std::to_string(categoria),
                                    FormatarDataHora("ddmmyyyy", admissao), nomeEmpregado);
}

// Reads x.vinculo and x.nomeEmpresa, so it must be called only after the current link and its
// employer are loaded.
void TArqRescisorio::RegistrarFalhaVinculo(const Execucao& x, int codigo)
{
    const TVinculoRescisorio& v = x.vinculo;
    RegistrarVinculoRecusado(*this, *responsavel_, v.Chave.TipoInscricao, v.Chave.Inscricao, x.nomeEmpresa,
                             v.Chave.Pis, v.Chave.Categoria, v.Chave.Admissao, v.Nome, codigo);
}

std::vector<std::pair<std::string, std::string>>
TArqRescisorio::ParesSelo(const std::vector<std::string>& linhas, const TResponsavel& r,
                          const std::string& identificador, TDateTime dataRecolhimento, const std::string& versao)
{
    // Counts the 10 lines of at least 17 characters; the type and inscription of the last one are
    // kept. They are sent only when exactly one employer was found.
    int empresas = 0;
    std::string tipoUnica, inscricaoUnica;
    for (const std::string& l : linhas) {
        if (l.compare(0, 2, "10") != 0 || l.size() < 17)
            continue;
        ++empresas;
        tipoUnica = l.substr(2, 1);
        // A CNPJ as 14 digits, a CEI as 12, as the responsible's own inscription is given.
        inscricaoUnica = tipoUnica == "1" ? l.substr(3, 14) : l.substr(5, 12);
    }
    std::vector<std::pair<std::string, std::string>> pares = {
        {"tparquivo", std::to_string(kNumeroArquivoRescisorio)},
        {"tpresponsavel", std::to_string(r.TipoInscricao)},
        {"inscresponsavel", r.InscricaoFormatada()},
        {"nomeresponsavel", r.RazaoSocial},
        {"datarecolhimento", dataRecolhimento > 0 ? FormatarData(dataRecolhimento) : std::string()},
        {"nra", identificador},
        {"versaodrav", versao},
        {"qtdempresas", std::to_string(empresas)},
    };
    if (empresas == 1) {
        pares.emplace_back("tpinscempresa", tipoUnica);
        pares.emplace_back("inscempresa", inscricaoUnica);
    }
    return pares;
}

bool TArqRescisorio::SalvarArquivo(const std::vector<std::string>& linhas, const std::string& identificador,
                                   bool selarGuias, TDateTime dataRecolhimento, const fs::path& destino)
{
    // Returns false with no message when the destination is empty or has no file name.
    CodigoMensagem.clear();
    if (destino.empty() || !destino.has_filename())
        return false;
    // A bare file name is saved in the current folder.
    const fs::path pasta = destino.parent_path().empty() ? fs::path(".") : destino.parent_path();
    // Sealed under a name of its own first: an envelope already at the destination is replaced only
    // by a complete one.
    const std::string nomeTemporario = "." + destino.filename().string() + ".novo";
    // Built from the destination's name with a leading dot, so a second run against the same
    // destination reuses the same working names.
    const fs::path temporario = pasta / nomeTemporario;
    const fs::path texto = pasta / NomeArquivoInterno;
    const fs::path exportacao = pasta / NomeExportacaoGuias;

    std::vector<std::string> arquivos;
    if (selarGuias) {
        // The export writes its version file beside the table: it is made in a folder of its own so
        // that nothing of the user's folder is touched.
        const fs::path temporaria = pasta / ("." + destino.filename().string() + ".guias");
        std::error_code ec;
        bool exportou = false;
        try {
            fs::create_directories(temporaria);
            // Exports only the guide rows of this file's identifier.
            TBackup backup(Sessao(), "SFGTBG08_GUIA_TOTALIZADORA",
                           " WHERE NU_IDENTIFICADOR_ARQUIVO = " + SqlTexto(identificador));
            exportou = backup.ExportarTabelas(temporaria);
            if (exportou)
                fs::rename(temporaria / NomeExportacaoGuias, exportacao);
        } catch (const std::exception&) {
            exportou = false;
        }
        // The working folder is removed whether or not the export succeeded.
        fs::remove_all(temporaria, ec);
        if (!exportou) {
            Apagar(exportacao);
            CodigoMensagem = "0489";
            return false;
        }
        arquivos.push_back(NomeExportacaoGuias);
    }
    // A failed write removes both the text file and the export already made, and reports 0489.
    if (!GravarLinhas(texto, linhas)) {
        Apagar(texto);
        Apagar(exportacao);
        CodigoMensagem = "0489";
        return false;
    }
    arquivos.push_back(NomeArquivoInterno);

    // The guide export, when present, is listed before the text file.
    const bool selou = Selar(pasta.string(), nomeTemporario,
                             ParesSelo(linhas, *responsavel_, identificador, dataRecolhimento,
                                       VersaoSistema(Sessao(), false)),
                             arquivos);
    // The seal's own error code is kept when it has one; 0491 is used only when the seal fails
    // without a code.
    CodigoMensagem = UltimoErroSelo();
    // The loose text and export files are removed whether or not the seal succeeded; only the
    // envelope remains.
    Apagar(texto);
    Apagar(exportacao);
    if (!selou) {
        Apagar(temporario);
        if (CodigoMensagem.empty())
            CodigoMensagem = "0491";
        return false;
    }
    std::error_code ec;
    // Replaces any envelope already at the destination only after sealing succeeded. If the rename
    // fails, the sealed copy is dropped and 0491 is reported.
    fs::rename(temporario, destino, ec);
    if (ec) {
        Apagar(temporario);
        CodigoMensagem = "0491";
        return false;
    }
    return true;
}

std::string TArqRescisorio::NovoCodigo(Execucao& x, int tipo, int64_t inscricao, double valor)
{
    // The clock's second is part of the code; only a code equal to one already issued (in this run
    // or stored) waits for the next second.
    TRelogioCodigoBarras semEspera{Relogio.Agora, [] {}};
    for (int tentativa = 0;; ++tentativa) {
        const std::string codigo = MontarCodigoBarras(tipo, inscricao, x.recolhimento, valor, semEspera);
        const std::string linha = LinhaDigitavel(codigo);
        // A code counts as repeated if its digitable line was issued earlier in this run or is
        // already stored in the guide table.
        const bool repetido =
            x.codigosEmitidos.count(linha) > 0 ||
            !Sessao().AbrirConsulta("SELECT CO_BARRAS FROM SFGTBG08_GUIA_TOTALIZADORA WHERE CO_BARRAS = " +
                                    SqlTexto(linha))->IsEmpty();
        if (!repetido) {
            x.codigosEmitidos.insert(linha);
            return codigo;
        }
        // Six codes are tried (tentativa 0 to 5); a sixth repeat throws and abandons the run.
        if (tentativa >= 5)
            throw ENegocio("Não foi possível gerar um código de barras único para a guia.");
        // When no wait is configured, the next attempt follows at once.
        if (Relogio.AguardarUmSegundo)
            Relogio.AguardarUmSegundo();
    }
}

bool TArqRescisorio::FecharEmpresa(Execucao& x)
{
    // The total line takes the next line number, after every record already written for this
    // employer.
    Anexar(x, LinhaTotalEmpresa(x.tipoEmpresa, x.inscricaoEmpresa, x.empresa, static_cast<int>(Linhas.size()) + 1));

    // The code is built from the employer's TotalGuia, so every link of the employer must already
    // be summed into x.empresa.
    const std::string codigo = NovoCodigo(x, x.tipoEmpresa, x.inscricaoEmpresa, x.empresa.TotalGuia());
    const std::string linhaDigitavel = LinhaDigitavel(codigo);
    std::string& linha10 = Linhas[x.indiceLinha10];
    // Writes the code and its block digits into the stored 10 line. If they do not fit, message
    // 377 is recorded with the 10 line's number and the run stops.
    if (!GravarCodigoNaLinhaEmpresa(linha10, codigo, DigitosBlocos(codigo))) {
        const TResponsavel& r = *responsavel_;
        RegistrarInconsistencia("10", "00", static_cast<int>(x.indiceLinha10) + 1, 377,
                                std::to_string(r.TipoInscricao), r.InscricaoFormatada(), r.RazaoSocial);
        return false;
    }
    // The individual guides follow the code in the same step.
    if (!x.leitor->GuiaEmpresa().TrocarCodigo(x.placeholder, linhaDigitavel, x.totalGuia))
        throw ENegocio("A guia do empregador " + std::to_string(x.inscricaoEmpresa) + " não recebeu o seu código.");
    if (!protocolo_->AlterarEnvioEmpresa(Identificador, x.tipoEmpresa, x.recolhimento, linhaDigitavel, 0, {},
                                         std::to_string(x.inscricaoEmpresa)))
        throw ENegocio("O envio do empregador " + std::to_string(x.inscricaoEmpresa) + " não pôde ser alterado.");
    // Totals move to the file and the employer state is reset, so the next 10 line starts from
    // zero.
    Codigos.push_back(linhaDigitavel);
    x.arquivo.Somar(x.empresa);
    ++QuantidadeEmpresas;
    x.empresa = {};
    x.totalGuia = 0;
    x.empresaAberta = false;
    return true;
}

bool TArqRescisorio::Anexar(Execucao& x, const std::string& linha)
{
    // A refused line never reaches the guide reader.
    if (!AdicionarLinha(linha))
        return false;
    // The reader receives the stored line and its zero-based index. If the reader refuses, the run
    // is abandoned with an exception, and nothing is confirmed.
    if (!x.leitor->RegistrarLinha(Linhas.back(), Linhas.size() - 1))
        throw ENegocio("A linha " + std::to_string(Linhas.size()) + " do arquivo não pôde ser registrada nas guias.");
    return true;
}

bool TArqRescisorio::Gerar()
{
    // Every output of an earlier run is cleared first, so a failure never leaves stale codes or
    // counts behind.
    CodigoMensagem.clear();
    Identificador.clear();
    Erro.clear();
    Codigos.clear();
    QuantidadeEmpresas = 0;
    QuantidadeVinculos = 0;
    Linhas.clear();
    NumeroArquivo = kNumeroArquivoRescisorio;
    LimparInconsistencias();

    Execucao x;
    bool ok = false;
    try {
        TTransacao transacao(Sessao());
        // Only a successful Executar is confirmed; a false result or an exception leaves the
        // transaction unconfirmed.
        ok = Executar(x);
        if (ok) {
            try {
                transacao.Confirmar();
            } catch (...) {
                // The envelope was sealed for rows that are not there: it must not be sent.
                Apagar(Destino);
                throw;
            }
        }
    } catch (const EMensagemNaoCadastrada&) {
        // An unregistered message is reported as 0396, whatever code was set before.
        CodigoMensagem = "0396";
        ok = false;
    } catch (const std::exception& e) {
        // A code already set during the run is kept; 0000 is used only when none was set. The
        // exception text goes to Erro.
        if (CodigoMensagem.empty())
            CodigoMensagem = "0000";
        Erro = e.what();
        ok = false;
    }
    // A failed run reports no codes, employers or links, even if some were written before the
    // failure.
    if (!ok) {
        Codigos.clear();
        QuantidadeEmpresas = 0;
        QuantidadeVinculos = 0;
    }
    // Linhas is emptied in every case; the lines survive only in the protocol and the envelope.
    Linhas.clear();
    return ok;
}

bool TArqRescisorio::Executar(Execucao& x)
{
    TDBUtils& s = Sessao();
    x.placeholder = LinhaDigitavel(std::string(44, '9'));
    x.recolhimento = LerDataPagamento(s);
    if (x.recolhimento == NullDate) {
        CodigoMensagem = "0062";
        return false;
    }
    // Returns false with an empty code when there is no destination.
    if (Destino.empty()) {
        CodigoMensagem.clear();
        return false;
    }

    // What the records need besides the links, each in one statement.
    {
        // Ordered by competence, so each vector in complementos holds its complements in
        // competence order. NU_COMPLEMENTO 1 to 3 is stored at index 0 to 2.
        auto c = s.AbrirConsulta(
            "SELECT C.NU_TIPO_INSO_EMPRA, C.NU_INSCRICAO, C.NU_PIS, C.NU_CATEGORIA, C.DT_ADMISSAO_VINCULO, "
            "C.NU_COMPLEMENTO, C.AA_COMPETENCIA, C.MM_COMPETENCIA, C.VR_DEPOSITO FROM SFGTBG07_COMPLEMENTO_SALDO C "
            "JOIN SFGTBG04_VINCULO_EMPREGATICIO V ON V.NU_TIPO_INSO_EMPRA = C.NU_TIPO_INSO_EMPRA "
            "AND V.NU_INSCRICAO = C.NU_INSCRICAO AND V.NU_PIS = C.NU_PIS AND V.NU_CATEGORIA = C.NU_CATEGORIA "
            "AND V.DT_ADMISSAO_VINCULO = C.DT_ADMISSAO_VINCULO WHERE V.IC_ESTADO_MOVIMENTO = 1 "
            "AND C.NU_COMPLEMENTO BETWEEN 1 AND 3 ORDER BY C.AA_COMPETENCIA, C.MM_COMPETENCIA");
        for (c->First(); !c->Eof(); c->Next()) {
            const std::string chave =
                ChaveTexto(c->Field(0).AsInteger(), c->Field(1).AsInt64(), c->Field(2).AsInt64(),
                           c->Field(3).AsInteger(), c->Field(4).AsDateTime());
            x.complementos[chave][c->Field(5).AsInteger() - 1].push_back(
                {c->Field(6).AsInteger(), c->Field(7).AsInteger(), c->Field(8).AsFloat()});
        }
        auto a = s.AbrirConsulta("SELECT DISTINCT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
                                 "DT_ADMISSAO_VINCULO FROM SFGTBG05_ALTERACAO_CADASTRAL WHERE NU_TIPO_ALTERACAO = 406");
        for (a->First(); !a->Eof(); a->Next())
            x.alteracoesNome.insert(ChaveTexto(a->Field(0).AsInteger(), a->Field(1).AsInt64(), a->Field(2).AsInt64(),
                                               a->Field(3).AsInteger(), a->Field(4).AsDateTime()));
    }

    // The reader is prepared before the first line, so it can take each line as Anexar appends it.
    // Payment is not required for these guides.
    x.leitor = std::make_unique<TArqGuia>(s);
    x.leitor->NumeroArquivo = kNumeroArquivoRescisorio;
    x.leitor->ExigirPagamento = false;
    x.leitor->Processar();

    auto vinculos = s.AbrirConsulta(kSqlVinculos);
    // A counting pass over the links. The progress maximum adds 2 for the header step and the
    // final save step.
    long total = 0;
    for (vinculos->First(); !vinculos->Eof(); vinculos->Next())
        ++total;
    if (Progresso) {
        Progresso->DefinirMaximo(total + 2);
        Progresso->MarcarEtapa(1);
    }

    // Header and identifier.
    const TResponsavel& r = *responsavel_;
    TCabecalhoRescisorio cab;
    cab.TipoInscricao = r.TipoInscricao;
    cab.Inscricao = StrToInteiro64(r.Inscricao);
    cab.Nome = r.RazaoSocial;
    cab.Contato = r.NomeContato;
    TResponsavel& rm = *responsavel_;
    cab.Logradouro = rm.Endereco().Logradouro;
    cab.Bairro = rm.Endereco().Bairro;
    cab.Cep = StrToInteiro64(SoDigitos(rm.Endereco().Cep));
    cab.Localidade = rm.Endereco().Localidade;
    cab.Uf = rm.Endereco().Uf;
    cab.Ddd = StrToInteiro64(SoDigitos(r.Ddd));
    cab.Telefone = StrToInteiro64(SoDigitos(r.Telefone));
    cab.Email = r.Email;
    cab.Versao = Aparar(VersaoSistema(s, false));
    cab.Recolhimento = x.recolhimento;
    cab.Gravacao = Relogio.Agora ? Relogio.Agora() : Agora();
    const std::string inicio = InicioCabecalho(cab);
    const TDateTime servidor = DataServidor(s, true);
    // The identifier is derived from the server date and the first 340 characters of the header
    // start. The header line is then completed with it.
    Identificador = IdentificadorArquivo(servidor, inicio.substr(0, 340));
    if (!Anexar(x, LinhaCabecalho(inicio, Identificador, 1)))
        return false;

    TProtocolo& p = *protocolo_;
    p.Identificador = Identificador;
    p.NumeroArquivo = ArquivoRescisorio;
    p.NomeArquivo = fs::absolute(Destino).string();
    p.DataGeracao = SomenteData(servidor);
    // The file is registered in the protocol before any link, because each employer and employee
    // send is recorded under this identifier.
    if (!p.Incluir())
        throw ENegocio("O arquivo não pôde ser registrado no protocolo.");
    if (Progresso)
        Progresso->AvancarProgresso(false);

    // The calendar, index tables, calculation and minimum balances are built once and reused for
    // every link.
    const TDiaUtil calendario(s);
    const TTabelasIndicesBanco tabelas(s);
    TInconsistencia registroCalculo(s);
    registroCalculo.NumeroArquivo = kNumeroArquivoRescisorio;
    TCalculo calculo(calendario, tabelas, &registroCalculo);
    const TSaldosMinimos minimos(s);

    const TResultado& v = *vinculos;
    for (vinculos->First(); !vinculos->Eof(); vinculos->Next()) {
        // Cancellation is checked before each link and returns false with no message.
        if (Progresso && Progresso->Cancelado()) {
            CodigoMensagem.clear();
            return false;
        }
        const int tipo = static_cast<int>(LerInteiro(v, "NU_TIPO_INSO_EMPRA"));
        const int64_t inscricao = LerInteiro(v, "NU_INSCRICAO");
        // The query is ordered by employer, so a change of type or inscription closes the previous
        // employer and opens a new 10 line. Each employer appears exactly once.
        if (!x.empresaAberta || tipo != x.tipoEmpresa || inscricao != x.inscricaoEmpresa) {
            if (x.empresaAberta && !FecharEmpresa(x))
                return false;
            TEmpresaRescisorio e;
            e.TipoInscricao = tipo;
            e.Inscricao = inscricao;
            e.RazaoSocial = LerTexto(v, "NO_RAZAO_SOCIAL");
            e.Logradouro = LerTexto(v, "DE_LOGRADOURO");
            e.Bairro = LerTexto(v, "NO_BAIRRO");
            e.Cep = LerInteiro(v, "NU_CEP");
            e.Localidade = LerTexto(v, "NO_LOCALIDADE");
            e.Uf = LerTexto(v, "SG_UF");
            e.Ddd = LerInteiro(v, "NU_DDD");
            e.Telefone = LerInteiro(v, "NU_TELEFONE");
            e.Simples = LerTexto(v, "NU_SIMPLES");
            e.Fpas = LerInteiro(v, "NU_INSS");
            e.Cnae = LerInteiro(v, "NU_IBGE");
            x.empresaAberta = true;
            x.tipoEmpresa = tipo;
            x.inscricaoEmpresa = inscricao;
            x.nomeEmpresa = e.RazaoSocial;
            const std::string linha10 = LinhaEmpresa(e, static_cast<int>(Linhas.size()) + 1);
            if (!Anexar(x, linha10))
                return false;
            x.indiceLinha10 = Linhas.size() - 1;
            // The employer send is recorded with an empty code and zero value; FecharEmpresa fills
            // them in later.
            if (!p.IncluirEnvioEmpresa(Identificador, tipo, x.recolhimento, {}, 0, e.RazaoSocial,
                                       std::to_string(inscricao)))
                throw ENegocio("O envio do empregador " + std::to_string(inscricao) + " não pôde ser registrado.");
        }

        TVinculoRescisorio& l = x.vinculo;
        // Reset for each link, so no field leaks from the previous one.
        l = {};
        l.Chave.TipoInscricao = tipo;
        l.Chave.Inscricao = inscricao;
        l.Chave.TipoTomador = static_cast<int>(LerInteiro(v, "NU_TIPO_INSO_TMDR"));
        l.Chave.InscricaoTomador = LerInteiro(v, "NU_INSCRICAO_TMDR");
        l.Chave.Pis = LerInteiro(v, "NU_PIS");
        l.Chave.Admissao = LerData(v, "DT_ADMISSAO_VINCULO");
        l.Chave.Categoria = static_cast<int>(LerInteiro(v, "NU_CATEGORIA"));
        l.Nome = LerTexto(v, "NO_EMPREGADO");
        const std::string chave =
            ChaveTexto(tipo, inscricao, l.Chave.Pis, l.Chave.Categoria, l.Chave.Admissao);
        l.AlteracaoNome = x.alteracoesNome.count(chave) > 0;
        l.Ctps = LerInteiro(v, "NU_CTPS");
        l.SerieCtps = LerInteiro(v, "NU_SERIE_CTPS");
        l.Opcao = LerData(v, "DT_OPCAO");
        l.Nascimento = LerData(v, "DT_NASCIMENTO");
        l.Movimentacao = LerData(v, "DT_MOVIMENTACAO_VINCULO");
        l.CodigoMovimentacao = LerTexto(v, "CO_MOVIMENTACAO");
        l.Dissidio = LerData(v, "DT_DISSIDIO");
        l.AvisoPrevio = LerTexto(v, "IC_AVISO_PREVIO");
        l.Cbo = LerTexto(v, "CO_CBO");
        l.Sexo = LerTexto(v, "IC_SEXO");
        l.GrauInstrucao = LerInteiro(v, "NU_GRAU_INSTRUCAO");
        l.HorasSemanais = LerInteiro(v, "QT_HORAS_TRBS_SMNA");
        l.Saque = LerTexto(v, "CO_SAQUE");
        l.InicioAviso = LerData(v, "DT_INICIO_AVISO_PRVO");
        l.ReposicaoVagas = LerTexto(v, "IC_REPOSICAO_VAGAS");
        l.ValorDissidio = LerValor(v, "VR_DISSIDIO");
        l.TipoPensao = LerTexto(v, "IC_TIPO_PNSO_ALMNA");
        l.ValorPensao = LerValor(v, "VR_PENSAO_ALMNA");
        l.Cpf = LerInteiro(v, "NU_INSCRICAO_CPF");
        l.Remuneracoes = {LerValor(v, "VR_REMUNERACAO_ANTERIOR_RSCSO"), LerValor(v, "VR_REMUNERACAO_RESCISAO"),
                          LerValor(v, "VR_AVISO_PREVIO")};

        // Counted also when the record then fails.
        ++x.empresa.Registros40;
        TEntradaCalculo entrada;
        entrada.TipoInscricao = tipo;
        entrada.Inscricao = inscricao;
        entrada.Pis = l.Chave.Pis;
        entrada.Categoria = l.Chave.Categoria;
        entrada.DataAdmissao = l.Chave.Admissao;
        entrada.DataPagamento = x.recolhimento;
        const TAvaliacaoVinculo avaliacao = AvaliarVinculo(calculo, s, entrada, minimos, true);
        const double totalVinculo = avaliacao.Total;
        bool valido = avaliacao.Valido();
        // The fine balance is kept both for valid links and for a link refused only for the
        // minimum balance.
        if (avaliacao.Falha == FalhaSaldoMinimoVinculo || valido)
            l.SaldoMulta = calculo.SaldoMulta();
        if (!valido)
            RegistrarFalhaVinculo(x, avaliacao.Falha);
        if (valido) {
            // Due dates of the four parcels, in the same order as the values of record 42.
            l.Vencimentos = {calculo.ParcelaAnterior().DataDevida, calculo.ParcelaRescisao().DataDevida,
                             calculo.ParcelaAvisoPrevio().DataDevida, calculo.ParcelaMulta().DataDevida};
            const std::string linha40 = LinhaVinculo(l, static_cast<int>(Linhas.size()) + 1);
            valido = Anexar(x, linha40);
            // The employee send is recorded as soon as the 40 line is accepted, before its 42
            // line.
            if (valido) {
                if (!p.IncluirEnvioEmpregado(Identificador, tipo, totalVinculo, l.CodigoMovimentacao, l.Movimentacao,
                                             l.Nome, std::to_string(l.Chave.Pis), std::to_string(inscricao),
                                             l.Chave.Categoria, l.Chave.Admissao))
                    throw ENegocio("O envio do trabalhador " + std::to_string(l.Chave.Pis) +
                                   " não pôde ser registrado.");
                const ValoresParcelas valores = Valores(calculo);
                const std::string linha42 = LinhaValores(l.Chave, valores, static_cast<int>(Linhas.size()) + 1);
                // Counts and sums are taken only when the 42 line is accepted. A link whose 42
                // line is refused still has its 40 line and its send in the protocol.
                if (Anexar(x, linha42)) {
                    ++x.empresa.Registros42;
                    ++QuantidadeVinculos;
                    double somaVinculo = 0;
                    for (int parcela = 0; parcela < 4; ++parcela) {
                        x.empresa.Deposito += valores[parcela * 5 + ValorDeposito];
                        x.empresa.Jam += valores[parcela * 5 + ValorJam];
                        x.empresa.Multa += valores[parcela * 5 + ValorMulta];
                        x.empresa.Contribuicao += valores[parcela * 5 + ValorContribuicao];
                        x.empresa.MultaContribuicao += valores[parcela * 5 + ValorMultaContribuicao];
                    }
                    // somaVinculo adds all twenty amounts; it feeds the guide total, separately
                    // from the per-kind sums above.
                    for (double valor : valores)
                        somaVinculo += valor;
                    x.totalGuia += somaVinculo;
                    x.empresa.Remuneracao += l.Remuneracoes[0] + l.Remuneracoes[1] + l.Remuneracoes[2];
                    x.empresa.Saldo += l.SaldoMulta;

                    // Each kind on its own: a link may have complements of kinds 2 or 3 without any of 1.
                    const auto c = x.complementos.find(chave);
                    if (c != x.complementos.end()) {
                        static const char* const tipos[] = {"44", "45", "46"};
                        int* contadores[] = {&x.empresa.Registros44, &x.empresa.Registros45,
                                             &x.empresa.Registros46};
                        // Complement lines are numbered from the next line, and each kind counts
                        // only the lines actually appended.
                        for (int k = 0; k < 3; ++k)
                            for (const std::string& linha : LinhasComplementos(tipos[k], l.Chave, c->second[k],
                                                                               static_cast<int>(Linhas.size()) + 1))
                                if (Anexar(x, linha))
                                    ++*contadores[k];
                    }
                }
            }
        }
        if (Progresso)
            Progresso->AvancarProgresso(false);
    }
    // The last employer has no following employer to close it, so it is closed here.
    if (x.empresaAberta && !FecharEmpresa(x))
        return false;
    Anexar(x, LinhaTotalArquivo(x.arquivo, static_cast<int>(Linhas.size()) + 1));
    // A non-empty message at this point, such as one set while closing an employer, ends the run
    // without storing lines or saving.
    if (!CodigoMensagem.empty())
        return false;

    // Lines, totals and the order check.
    if (QuantidadeEmpresas > 0)
        p.TotalizarEnvioEmpresas();
    // Lines are stored in UTF-8 and numbered from 1, matching the line numbers written inside the
    // records.
    for (std::size_t i = 0; i < Linhas.size(); ++i)
        if (!p.GravarLinha(Identificador, static_cast<int>(i) + 1, Cp1252ParaUtf8(Linhas[i])))
            throw ENegocio("A linha " + std::to_string(i + 1) + " do arquivo não pôde ser gravada.");
    if (Progresso && Progresso->Cancelado()) {
        CodigoMensagem.clear();
        return false;
    }
    if (!p.ValidarOrdemRegistros(Identificador)) {
        Erro = "A ordem dos registros do arquivo é inválida.";
        return false;
    }

    // The links written, and only those, are closed; the collection is withdrawn with them.
    const int64_t fechados = s.ExecutarSQL(
        "UPDATE SFGTBG04_VINCULO_EMPREGATICIO V SET V.IC_ESTADO_MOVIMENTO = 2 WHERE V.IC_ESTADO_MOVIMENTO = 1 "
        "AND EXISTS (SELECT 1 FROM SFGTBG16_ENVIO_EMPREGADO E WHERE E.NU_IDENTIFICADOR_ARQUIVO = " +
        SqlTexto(Identificador) +
        " AND E.NU_TIPO_INSCRICAO_ENVIO = V.NU_TIPO_INSO_EMPRA AND E.NU_INSCRICAO_ENVIO = V.NU_INSCRICAO "
        "AND E.NU_PIS_ENVIO = V.NU_PIS AND E.NU_CATEGORIA_ENVIO = V.NU_CATEGORIA "
        "AND E.DT_ADMISSAO_ENVIO = V.DT_ADMISSAO_VINCULO)");
    // The count must equal the links whose 42 line was written. Otherwise the run throws, and the
    // transaction is not confirmed.
    if (fechados != QuantidadeVinculos)
        throw ENegocio("Os vínculos gravados no arquivo não puderam ser fechados.");
    s.ExecutarSQL("DELETE FROM SFGTBG01_ABERTURA_RECOLHIMENTO");
    if (Progresso)
        Progresso->AvancarProgresso(false);

    if (Progresso && Progresso->Cancelado()) {
        CodigoMensagem.clear();
        return false;
    }
    // SalvarArquivo receives a copy of the lines; Gerar clears Linhas after the run.
    const std::vector<std::string> linhas = Linhas;
    if (!SalvarArquivo(linhas, Identificador, true, x.recolhimento, Destino))
        return false;
    if (Progresso) {
        Progresso->AvancarProgresso(false);
        // Marks the run as finished, after the envelope is saved.
        Progresso->MarcarEtapa(1 + EtapaConcluida);
    }
    return true;
}

} // namespace drav
