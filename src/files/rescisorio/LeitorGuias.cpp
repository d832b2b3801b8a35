/*
 * Reads a guide file already split into lines and either checks it or loads it into the guide
 * models. Validar runs three passes in order: ValidarEstrutura checks the file's shape and record
 * sequence and builds identificacao_ through IdentificarLinhas. ValidarIdentificacao checks
 * inscriptions and worker keys. ValidarLinhas parses each line into Registro and checks employer
 * and link order through ValidarChaveOrdem. Every finding goes through Registrar, which attaches
 * the header, employer or worker identification taken from identificacao_. RegistrarLinha instead
 * fills the responsible, employer-guide and worker-guide objects line by line, saving a guide on
 * each 10 and each 42; Inicializar clears all carried state between runs.
 */
#include "files/rescisorio/LeitorGuias.h"

#include "core/CodigoBarras.h"
#include "core/Conversao.h"
#include "core/Formatacao.h"
#include "core/Verificacoes.h"
#include "files/guias/Guia.h"
#include "model/Empregado.h"
#include "model/Empresa.h"
#include "model/Endereco.h"
#include "model/InformacaoRescisao.h"
#include "model/Responsavel.h"
#include "model/Vinculo.h"

#include <algorithm>

namespace drav {

namespace {

// The record types keyed by a worker link; Registrar uses this to attach the worker's PIS,
// category, admission and name to a finding.
bool TipoVinculo(const std::string& t) { return t == "40" || t == "42" || t == "44" || t == "45" || t == "46"; }

// Types with a place in the file. IdentificarLinhas reports any other type as 113 when asked to,
// and keeps only its type.
bool TipoConhecido(int t)
{
    switch (t) {
    case 0: case 10: case 40: case 42: case 44: case 45: case 46: case 80: case 90:
        return true;
    default:
        return false;
    }
}

// Gives the type as two digits, so 0 becomes "00". A negative type becomes "-1", which Registrar
// reports as "00".
std::string DoisDigitos(int t) { return t < 0 ? std::string("-1") : CompletarZeros(std::to_string(t), 2); }

// The field starts at a position of the layout (the type is read at 1, width 2) and is converted
// from Windows-1252 to UTF-8, so names and messages keep the file's accents.
std::string CampoLinha(std::string_view linha, int inicio, int largura)
{
    return Cp1252ParaUtf8(CortarCampo(linha, inicio, largura));
}

// The digits of an amount field as centavos; 0 when it is not all digits (reported elsewhere).
int64_t Centavos(const std::string& campo)
{
    // More than 18 digits could overflow int64, so such a field also reads as 0. For example,
    // "0000012345" gives 12345 centavos.
    if (campo.empty() || !SoNumeros(campo) || campo.size() > 18)
        return 0;
    return StrToInteiro64(campo);
}

// "0000012345" gives 12345 centavos, which is 123.45.
double Reais(const std::string& campo) { return static_cast<double>(Centavos(campo)) / 100.0; }

// A date of the file that is not one reads as no date: the checks report it, the guide keeps none.
TDateTime DataOuNula(const std::string& campo, bool anoPrimeiro)
{
    // Empty, non-digit and all-zero fields give NullDate, as does a value StrToData rejects.
    // anoPrimeiro selects the year-first order, which the employer's payment and processing dates
    // use.
    if (campo.empty() || !SoNumeros(campo) || TodosZeros(campo, static_cast<int>(campo.size())))
        return NullDate;
    const TDateTime d = StrToData(campo, anoPrimeiro ? 1 : 0);
    return d == DataInvalida ? NullDate : d;
}

std::string SemZeros(const std::string& s)
{
    // "000" becomes "", while "0012" and "" are returned unchanged.
    return !s.empty() && s.find_first_not_of('0') == std::string::npos ? std::string() : s;
}

} // namespace

// Adds every counter and sum of `o` into this one, field by field.
void TTotaisGuia::Somar(const TTotaisGuia& o)
{
    Registros40 += o.Registros40;
    Registros42 += o.Registros42;
    Registros44 += o.Registros44;
    Registros45 += o.Registros45;
    Registros46 += o.Registros46;
    Deposito += o.Deposito;
    Jam += o.Jam;
    Multa += o.Multa;
    Contribuicao += o.Contribuicao;
    MultaContribuicao += o.MultaContribuicao;
    Remuneracao += o.Remuneracao;
    SaldoRescisorio += o.SaldoRescisorio;
}

TArqGuia::TArqGuia(TDBUtils& sessao, IProgresso* progresso)
    : TArquivo(sessao), progresso_(progresso), responsavel_(std::make_unique<TResponsavel>(sessao)),
      guiaEmpresa_(std::make_unique<TGuiaEmpresa>(sessao)), guiaTrabalhador_(std::make_unique<TGuiaTrabalhador>(sessao)),
      empresa_(std::make_unique<TEmpresa>(sessao))
{
    // Related-data loading is switched off on the responsible and employer objects before any use.
    responsavel_->CarregaRelacionados = false;
    empresa_->CarregaRelacionados = false;
    // Guide files are registered as rescission files unless the caller says otherwise.
    NumeroArquivo = 3;
    // Runs so that the reader's state is defined before either Processar or Validar.
    Inicializar();
}

TArqGuia::~TArqGuia() = default;

// These references point into objects the reader owns for its whole life.
TResponsavel& TArqGuia::Responsavel() { return *responsavel_; }
TGuiaEmpresa& TArqGuia::GuiaEmpresa() { return *guiaEmpresa_; }
TGuiaTrabalhador& TArqGuia::GuiaTrabalhador() { return *guiaTrabalhador_; }

// Clears findings, totals, the parsed record and the carried employer and link keys, so one reader
// can take another set of lines.
void TArqGuia::Inicializar()
{
    LinhaValida = true;
    ArquivoValido = true;
    cancelado_ = false;
    IdentificadorArquivo.clear();
    Achados.clear();
    TotaisEmpresa = {};
    TotaisArquivo = {};
    QuantidadeEmpresas = 0;
    SomaComplementos = 0;
    TotalVinculo = 0;
    Registro = {};
    identificacao_.clear();
    temEmpresa_ = false;
    tipoEmpresa_ = 0;
    inscricaoEmpresa_ = 0;
    codigoEmpresa_.clear();
    temVinculo_ = false;
    vinculo_ = {};
    vinculosEmpresa_.clear();
}

bool TArqGuia::Processar()
{
    // Only resets the reader; it always succeeds.
    Inicializar();
    return true;
}

// --- recording -----------------------------------------------------------------------------------

void TArqGuia::RegistrarInconsistencia(const std::string& conteudoCampo, const std::string& tipoRegistro, int linha,
                                       int codigoMensagem, const std::string& tipoInscricaoResponsavel,
                                       const std::string& inscricaoResponsavel,
                                       const std::string& razaoSocialResponsavel,
                                       const std::string& tipoInscricaoEmpresa, const std::string& inscricaoEmpresa,
                                       const std::string& razaoSocial, const std::string& pis,
                                       const std::string& categoria, const std::string& dataAdmissao,
                                       const std::string& nomeEmpregado)
{
    // Each finding is also kept locally with its code zero-filled to four digits (135 becomes
    // "0135"), so ValidarArquivoGuia can return it. The full identification is then passed on to
    // the base class.
    Achados.push_back({linha, tipoRegistro, CompletarZeros(std::to_string(codigoMensagem), 4), conteudoCampo});
    TArquivo::RegistrarInconsistencia(conteudoCampo, tipoRegistro, linha, codigoMensagem, tipoInscricaoResponsavel,
                                      inscricaoResponsavel, razaoSocialResponsavel, tipoInscricaoEmpresa,
                                      inscricaoEmpresa, razaoSocial, pis, categoria, dataAdmissao, nomeEmpregado);
}

void TArqGuia::NoArquivo(std::size_t i, const std::string& conteudo, int codigo, const std::string& tipo)
{
    static const TIdentificacao vazia;
    const TIdentificacao& h =
        !identificacao_.empty() && identificacao_[0].TipoRegistro == "00" ? identificacao_[0] : vazia;
    RegistrarInconsistencia(conteudo, tipo, static_cast<int>(i + 1), codigo, h.TipoInscricao, h.Inscricao,
                            h.RazaoSocial);
}

void TArqGuia::NaEmpresa(std::size_t i, const std::string& conteudo, int codigo, const std::string& tipo)
{
    // Adds the identification recorded for line i, which carries the employer name taken from its
    // 10.
    static const TIdentificacao vazia;
    const TIdentificacao& h =
        !identificacao_.empty() && identificacao_[0].TipoRegistro == "00" ? identificacao_[0] : vazia;
    const TIdentificacao& r = i < identificacao_.size() ? identificacao_[i] : vazia;
    RegistrarInconsistencia(conteudo, tipo, static_cast<int>(i + 1), codigo, h.TipoInscricao, h.Inscricao,
                            h.RazaoSocial, r.TipoInscricao, r.Inscricao, r.RazaoSocial);
}

void TArqGuia::NoVinculo(std::size_t i, const std::string& conteudo, int codigo)
{
    // Uses the line's own type together with the worker fields IdentificarLinhas copied from the
    // link's 40.
    static const TIdentificacao vazia;
    const TIdentificacao& h =
        !identificacao_.empty() && identificacao_[0].TipoRegistro == "00" ? identificacao_[0] : vazia;
    const TIdentificacao& r = i < identificacao_.size() ? identificacao_[i] : vazia;
    RegistrarInconsistencia(conteudo, r.TipoRegistro, static_cast<int>(i + 1), codigo, h.TipoInscricao, h.Inscricao,
                            h.RazaoSocial, r.TipoInscricao, r.Inscricao, r.RazaoSocial, r.Pis, r.Categoria,
                            r.DataAdmissao, r.Nome);
}

void TArqGuia::Registrar(std::size_t i, const std::string& conteudo, int codigo)
{
    // Routes the finding by the type recorded for line i: 10 and 80 go to the employer, link types
    // to the worker, and everything else goes to file level. An index past the end gives an empty
    // type, which is reported as "00", as is "-1".
    const std::string tipo = i < identificacao_.size() ? identificacao_[i].TipoRegistro : std::string();
    if (tipo == "10" || tipo == "80")
        NaEmpresa(i, conteudo, codigo, tipo);
    else if (TipoVinculo(tipo))
        NoVinculo(i, conteudo, codigo);
    else
        NoArquivo(i, conteudo, codigo, tipo.empty() || tipo == "-1" ? "00" : tipo);
}

void TArqGuia::Registrar(std::size_t i, const std::string& conteudo, const std::string& codigo)
{
    // Takes a model's CodigoMensagem, which is held as text.
    Registrar(i, conteudo, StrToInteiro(codigo));
}

bool TArqGuia::Numerico(std::size_t i, const std::string& campo, const char* rotulo)
{
    // An empty or non-digit field is reported as 11 with its label, for example "Categoria: A1".
    if (!campo.empty() && SoNumeros(campo))
        return true;
    Registrar(i, rotulo + campo, 11);
    return false;
}

TDateTime TArqGuia::Data(std::size_t i, const std::string& campo, const char* rotulo, bool anoPrimeiro)
{
    // A blank or all-zero date is optional here and gives NullDate without a finding. Anything
    // else must be 8 digits forming a date; if not, 212 is reported and DataInvalida returned, so
    // callers can tell an absent date from a bad one.
    if (Aparar(campo).empty() || TodosZeros(campo, static_cast<int>(campo.size())))
        return NullDate;
    const TDateTime d = SoNumeros(campo) && campo.size() == 8 ? StrToData(campo, anoPrimeiro ? 1 : 0) : DataInvalida;
    if (d == DataInvalida || d == NullDate) {
        Registrar(i, rotulo + campo, 212);
        return DataInvalida;
    }
    return d;
}

bool TArqGuia::Cancelou()
{
    // Sticky: once the progress object reports a cancel, every later call returns true without
    // polling again.
    if (!cancelado_ && progresso_ && progresso_->Cancelado())
        cancelado_ = true;
    return cancelado_;
}

// --- parsing and filling ------------------------------------------------------------------------------

bool TArqGuia::LerRegistro(const std::string& linha, std::size_t indice)
{
    // The length counts up to the last non-blank byte and must equal TamanhoLinhaGuia; an
    // all-blank line counts 0. On failure Registro is cleared, so no stale record is used
    // afterwards.
    std::size_t fim = linha.find_last_not_of(' ');
    fim = fim == std::string::npos ? 0 : fim + 1;
    if (fim != static_cast<std::size_t>(TamanhoLinhaGuia)) {
        Registro = {};
        NoArquivo(indice, CampoLinha(linha, 1, 2), 410, "00");
        return false;
    }
    // Parses only the trimmed view. A 00 record captures the file identifier, and a 10 record
    // starts a new employer, so the set of that employer's links is emptied.
    LerRegGuia(std::string_view(linha).substr(0, fim), Registro);
    if (Registro.Tipo == 0) {
        IdentificadorArquivo = Registro[CamposGuiaHeader::Identificador];
    } else if (Registro.Tipo == 10) {
        vinculosEmpresa_.clear();
    }
    return true;
}

void TArqGuia::PreencherResponsavel(const TRegGuia& reg)
{
    namespace C = CamposGuiaHeader;
    TResponsavel& r = *responsavel_;
    TEndereco& end = r.Endereco();
    // A non-numeric inscription type becomes 0. The telephone field holds the DDD in its first
    // four characters and the number in the rest.
    r.TipoInscricao = static_cast<uint8_t>(SoNumeros(reg[C::TipoInscricao]) ? StrToInteiro(reg[C::TipoInscricao]) : 0);
    r.Inscricao = reg[C::Inscricao];
    r.RazaoSocial = AparaDireita(reg[C::RazaoSocial]);
    r.Ddd = reg[C::Telefone].substr(0, 4);
    r.Telefone = reg[C::Telefone].substr(4);
    r.Email = AparaDireita(reg[C::Email]);
    end.Logradouro = AparaDireita(reg[C::Logradouro]);
    end.Bairro = AparaDireita(reg[C::Bairro]);
    end.Localidade = AparaDireita(reg[C::Localidade]);
    end.Cep = reg[C::Cep];
    end.Uf = AparaDireita(reg[C::Uf]);
    r.NomeContato = AparaDireita(reg[C::NomeContato]);
    r.DataPagamento = DataOuNula(reg[C::DataRecolhimento], false);
    r.EstadoEmpresa = "R";
    // The identifier is also handed to the employer guide, so the guides filled for later 10 lines
    // carry it.
    IdentificadorArquivo = reg[C::Identificador];
    guiaEmpresa_->IdentificadorArquivo = IdentificadorArquivo;
}

void TArqGuia::PreencherGuiaEmpresa(const TRegGuia& reg)
{
    namespace C = CamposGuiaEmpresa;
    TGuiaEmpresa& g = *guiaEmpresa_;
    TEmpresa& e = g.Empresa();
    TEndereco& end = e.Endereco();
    // The bar code is stored in the form LinhaDigitavel gives.
    g.CodigoBarras = LinhaDigitavel(reg[C::CodigoBarras]);
    g.IdentificadorArquivo = IdentificadorArquivo;
    e.TipoInscricao = static_cast<uint8_t>(SoNumeros(reg[C::TipoInscricao]) ? StrToInteiro(reg[C::TipoInscricao]) : 0);
    e.Inscricao = reg[C::Inscricao];
    e.RazaoSocial = AparaDireita(reg[C::RazaoSocial]);
    e.Fpas = reg[C::Fpas];
    e.Simples = static_cast<int16_t>(SoNumeros(reg[C::Simples]) ? StrToInteiro(reg[C::Simples]) : 0);
    e.Cnae = reg[C::Cnae];
    e.Ddd = reg[C::Telefone].substr(0, 4);
    e.Telefone = reg[C::Telefone].substr(4);
    end.Logradouro = AparaDireita(reg[C::Logradouro]);
    end.Bairro = AparaDireita(reg[C::Bairro]);
    end.Localidade = AparaDireita(reg[C::Localidade]);
    end.Cep = reg[C::Cep];
    end.Uf = AparaDireita(reg[C::Uf]);
    // Zeros in bank and agency are the file's "not paid yet", not bank 000.
    g.Banco = SemZeros(reg[C::Banco]);
    g.Agencia = SemZeros(reg[C::Agencia]);
    // The collection date comes from the header, so a 00 record must be filled before its 10.
    // Settlement and processing dates are read year-first, and the collected total starts at 0.
    g.DataRecolhimento = responsavel_->DataPagamento;
    g.DataQuitacao = DataOuNula(reg[C::DataPagamento], true);
    g.DataProcessamento = DataOuNula(reg[C::DataProcessamento], true);
    g.TotalRecolhido = 0;
}

void TArqGuia::PreencherGuiaTrabalhador(const TRegGuia& reg)
{
    namespace C = CamposGuiaTrabalhador;
    TGuiaTrabalhador& g = *guiaTrabalhador_;
    TTrabalhador& w = g.Trabalhador();
    TVinculo& v = g.Vinculo();
    TRescisao& r = g.Rescisao();
    // Blanks a field that is not all digits, so that a non-numeric value never reaches
    // StrToInteiro or SemZeros.
    auto digitos = [&](int c) { return SoNumeros(reg[c]) ? reg[c] : std::string(); };
    // Every worker guide takes the bar code of the employer guide last filled.
    g.CodigoBarras = guiaEmpresa_->CodigoBarras;
    w.Pis = reg[C::Pis];
    w.GrauInstrucao = SoNumeros(reg[C::GrauInstrucao]) ? std::to_string(StrToInteiro(reg[C::GrauInstrucao])) : "";
    w.Nome = AparaDireita(reg[C::Nome]);
    w.Ctps = SemZeros(digitos(C::NumeroCtps));
    w.SerieCtps = SemZeros(digitos(C::SerieCtps));
    w.Sexo = SoNumeros(reg[C::Sexo]) ? StrToInteiro(reg[C::Sexo]) : 0;
    w.DataNascimento = DataOuNula(reg[C::DataNascimento], false);
    w.Cpf = SemZeros(digitos(C::Cpf));
    v.TipoInscricao = StrToInteiro(digitos(C::TipoInscricao));
    v.Inscricao = StrToInteiro64(digitos(C::Inscricao));
    v.TipoInscricaoTomador = StrToInteiro(digitos(C::TipoInscricaoTomador));
    v.InscricaoTomador = StrToInteiro64(digitos(C::InscricaoTomador));
    v.Pis = StrToInteiro64(digitos(C::Pis));
    v.HorasSemanais = StrToInteiro(digitos(C::HorasSemanais));
    v.AvisoPrevio = StrToInteiro(digitos(C::AvisoPrevio));
    v.ReposicaoVagas = AparaDireita(reg[C::ReposicaoVagas]);
    v.Cbo = AparaDireita(reg[C::Cbo]);
    v.Movimentacao = AparaDireita(reg[C::CodigoMovimentacao]);
    v.Saque = AparaDireita(reg[C::CodigoSaque]);
    v.Categoria = StrToInteiro(digitos(C::Categoria));
    v.DataAdmissao = DataOuNula(reg[C::DataAdmissao], false);
    v.DataOpcao = DataOuNula(reg[C::DataOpcao], false);
    v.DataMovimentacao = DataOuNula(reg[C::DataMovimentacao], false);
    v.DataInicioAviso = DataOuNula(reg[C::DataAviso], false);
    v.Banco = SemZeros(digitos(C::Banco));
    v.Agencia = SemZeros(digitos(C::Agencia));
    v.Conta = SemZeros(digitos(C::Conta));
    v.EstadoMovimento = EstadoRegistrado;
    // The rescission's key repeats the link's key, so both identify the same worker link.
    r.TipoInscricao = v.TipoInscricao;
    r.Inscricao = v.Inscricao;
    r.Pis = v.Pis;
    r.Categoria = v.Categoria;
    r.DataAdmissao = v.DataAdmissao;
    r.TipoPensao = MaiusculasAscii(AparaDireita(reg[C::TipoPensao]));
    r.VrSaldoRescisorio = Reais(reg[C::SaldoRescisorio]);
    r.VrDissidio = Reais(reg[C::ValorDissidio]);
    r.DtDissidio = DataOuNula(reg[C::DataDissidio], false);
    r.VrRemuneracaoAnteriorRscso = Reais(reg[C::RemuneracaoAnterior]);
    r.VrRemuneracaoRescisao = Reais(reg[C::RemuneracaoRescisao]);
    r.VrAvisoPrevio = Reais(reg[C::ValorAvisoPrevio]);
    // Type "P" reads the percentage field and type "V" the amount field, both as centavos; for
    // example, "V" with "0000150000" gives 1500.00. Any other type gives 0.
    r.VrPensaoAlmna = r.TipoPensao == "P"   ? Reais(reg[C::PercentualPensao])
                      : r.TipoPensao == "V" ? Reais(reg[C::ValorPensao])
                                            : 0;
    r.DtDevidaAnteriorRescisao = DataOuNula(reg[C::DataDevidaAnterior], false);
    r.DtDevidaRescisao = DataOuNula(reg[C::DataDevidaRescisao], false);
    r.DtDevidaAvisoPrevio = DataOuNula(reg[C::DataDevidaAviso], false);
    r.DtDevidaMultaRescisoria = DataOuNula(reg[C::DataDevidaMulta], false);
}

void TArqGuia::PreencherValoresGuia(const TRegGuia& reg)
{
    TRescisao& r = guiaTrabalhador_->Rescisao();
    // The twenty amounts of a 42 in field order, parcel by parcel (month before, rescission month,
    // notice pay, fine). Within each parcel come deposit, JAM, fine, contribution and fine on the
    // contribution.
    double* const campos[CamposGuiaValores::Quantidade] = {
        &r.VrDepositoAnteriorRescisao, &r.VrJamAnteriorRescisao,  &r.VrMultaAnteriorRescisao,
        &r.VrCntroAnteriorRescisao,    &r.VrMultaCntroAnteriorRscso, &r.VrDepositoRescisao,
        &r.VrJamRescisao,              &r.VrMultaRescisao,        &r.VrCntroRescisao,
        &r.VrMultaCntroRescisao,       &r.VrDepositoAvisoPrevio,  &r.VrJamAvisoPrevio,
        &r.VrMultaAvisoPrevio,         &r.VrCntroAvisoPrevio,     &r.VrMultaCntroAvisoPrevio,
        &r.VrDepositoMultaRescisoria,  &r.VrJamMultaRescisoria,   &r.VrMultaMultaRescisoria,
        &r.VrCntroMultaRescisoria,     &r.VrMultaCntroMultaRescisoria};
    // TotalVinculo is summed in whole centavos rather than reais, so no rounding drift builds up;
    // for example, fields 100 and 250 total 350.
    TotalVinculo = 0;
    for (int k = 0; k < CamposGuiaValores::Quantidade; ++k) {
        const int64_t c = Centavos(reg[CamposGuiaValores::Primeiro + k]);
        *campos[k] = static_cast<double>(c) / 100.0;
        TotalVinculo += c;
    }
}

bool TArqGuia::RegistrarLinha(const std::string& linha, std::size_t indice)
{
    // A line of the wrong length is reported and nothing is filled.
    if (!LerRegistro(linha, indice))
        return false;
    // Saves happen only on a 10, which saves the employer guide, and on a 42, which saves the
    // worker guide once its values are in. Types 00 and 40 only fill, and other types are ignored.
    // This relies on the order 00, 10, 40, 42 that ValidarEstrutura enforces.
    switch (Registro.Tipo) {
    case 0:
        PreencherResponsavel(Registro);
        return true;
    case 10:
        PreencherGuiaEmpresa(Registro);
        return guiaEmpresa_->GravarGuia();
    case 40:
        PreencherGuiaTrabalhador(Registro);
        return true;
    case 42:
        PreencherValoresGuia(Registro);
        return guiaTrabalhador_->GravarGuia();
    default:
        return true;
    }
}

// --- structure ----------------------------------------------------------------------------------------

bool TArqGuia::ValidarEstrutura()
{
    // Success is judged by whether this pass added findings, not by whether Achados is empty.
    const std::size_t antes = Achados.size();
    const std::size_t n = Linhas.size();
    identificacao_.assign(n, TIdentificacao{});
    auto tipo = [&](std::size_t i) { return TipoRegistroGuia(Linhas[i]); };
    // The header is identified before the shape check, so a 385 finding can carry its inscription.
    if (n >= 1 && tipo(0) == 0) {
        identificacao_[0].TipoRegistro = "00";
        identificacao_[0].TipoInscricao = CampoLinha(Linhas[0], 61, 1);
        identificacao_[0].Inscricao = CampoLinha(Linhas[0], 62, 14);
        identificacao_[0].RazaoSocial = AparaDireita(CampoLinha(Linhas[0], 76, 30));
    }
    if (n <= 3 || tipo(0) != 0 || tipo(1) != 10 || tipo(2) != 40 || tipo(n - 1) != 90) {
        NoArquivo(0, "", 385);
        CodigoMensagem = "0385";
        return false;
    }

    // Rebuilds identificacao_ for every line and reports unknown types as 113.
    if (!IdentificarLinhas(true))
        return false;

    int cabecalhos = 0, trailers = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (Cancelou())
            return false;
        const int t = tipo(i);
        // A second header anywhere is reported as 135, and so is a 90 that is either a second one
        // or not the last line.
        if (t == 0 && ++cabecalhos > 1) {
            CodigoMensagem = "0385";
            Registrar(i, CampoLinha(Linhas[i], 1, 2), 135);
        }
        if (t == 90 && (++trailers > 1 || i + 1 != n)) {
            CodigoMensagem = "0385";
            Registrar(i, CampoLinha(Linhas[i], 1, 2), 135);
        }
        // The last line has no successor to check.
        if (i + 1 >= n)
            break;
        const int s = tipo(i + 1);
        bool permitido = true;
        // The allowed successors are: 00 then 10, 10 then 40, 40 then 42, and 42 to 46 then
        // another 40, a complement or 80; after 80 comes 10 or 90. A finding is put on the
        // following line: a 40 followed by 44 reports the 44.
        switch (t) {
        case 0:
            permitido = s == 10;
            break;
        case 10:
            permitido = s == 40;
            break;
        case 40:
            permitido = s == 42;
            break;
        case 42: case 44: case 45: case 46:
            // An employer always ends with its 80: the totals of the next employer cannot begin
            // before this one's were given and checked.
            permitido = s == 40 || s == 44 || s == 45 || s == 46 || s == 80;
            break;
        case 80:
            permitido = s == 10 || s == 90;
            break;
        default:
            // A 90 and any unknown type have no successor rule.
            continue; // an unknown type was reported above
        }
        if (!permitido)
            Registrar(i + 1, CampoLinha(Linhas[i + 1], 1, 2), 135);
    }
    return Achados.size() == antes;
}

bool TArqGuia::IdentificarLinhas(bool registrarDesconhecidos)
{
    const std::size_t n = Linhas.size();
    identificacao_.assign(n, TIdentificacao{});
    auto tipo = [&](std::size_t i) { return TipoRegistroGuia(Linhas[i]); };
    std::string nomeEmpresa;
    TIdentificacao atual40;
    for (std::size_t i = 0; i < n; ++i) {
        if (Cancelou())
            return false;
        const std::string& l = Linhas[i];
        const int t = tipo(i);
        TIdentificacao& id = identificacao_[i];
        id.TipoRegistro = DoisDigitos(t);
        if (!TipoConhecido(t)) {
            if (registrarDesconhecidos)
                NoArquivo(i, CampoLinha(l, 1, 2), 113, id.TipoRegistro);
            continue;
        }
        if (t == 0) {
            id.TipoInscricao = CampoLinha(l, 61, 1);
            id.Inscricao = CampoLinha(l, 62, 14);
            id.RazaoSocial = AparaDireita(CampoLinha(l, 76, 30));
        } else if (t == 10 || t == 80) {
            id.TipoInscricao = CampoLinha(l, 3, 1);
            id.Inscricao = CampoLinha(l, 4, 14);
            if (t == 10)
                nomeEmpresa = AparaDireita(CampoLinha(l, 54, 40));
            id.RazaoSocial = nomeEmpresa;
        } else if (t >= 40 && t <= 46) {
            id.TipoInscricao = CampoLinha(l, 3, 1);
            id.Inscricao = CampoLinha(l, 4, 14);
            id.RazaoSocial = nomeEmpresa;
            id.Pis = CampoLinha(l, 33, 11);
            id.DataAdmissao = CampoLinha(l, 44, 8);
            id.Categoria = CampoLinha(l, 52, 2);
            if (t == 40) {
                atual40.Nome = AparaDireita(CampoLinha(l, 54, 70));
                atual40.DataNascimento = CampoLinha(l, 145, 8);
                atual40.Movimentacao = CampoLinha(l, 161, 2);
            }
            id.Nome = atual40.Nome;
            id.DataNascimento = atual40.DataNascimento;
            id.Movimentacao = atual40.Movimentacao;
        }
    }

    return true;
}

// --- identification -------------------------------------------------------------------------------

bool TArqGuia::ValidarIdentificacao()
{
    const std::size_t antes = Achados.size();
    // A scratch worker is used only to run the PIS check for each link line.
    TEmpregado trabalhador(Sessao());
    trabalhador.CarregaRelacionados = false;
    for (std::size_t i = 0; i < Linhas.size(); ++i) {
        if (Cancelou())
            return false;
        const std::string& l = Linhas[i];
        const int t = TipoRegistroGuia(l);
        // Only 00, 10 and the known link types are checked here; 80, 90, 41 and 43 are skipped.
        if (t != 0 && t != 10 && !(t >= 40 && t <= 46 && TipoConhecido(t)))
            continue;
        // The header keeps its inscription at positions 61 and 62, while employer and link lines
        // keep it at 3 and 4.
        const std::string tipoInsc = t == 0 ? CampoLinha(l, 61, 1) : CampoLinha(l, 3, 1);
        const std::string insc = t == 0 ? CampoLinha(l, 62, 14) : CampoLinha(l, 4, 14);
        ValidarIdentificacaoEstabelecimento(i, *empresa_, tipoInsc, insc);
        if (t < 40)
            continue;
        const std::string pis = CampoLinha(l, 33, 11);
        if (Numerico(i, pis, "PIS/PASEP: ")) {
            trabalhador.Pis = pis;
            if (!trabalhador.ValidarPis())
                Registrar(i, pis, trabalhador.CodigoMensagem);
        }
        const std::string admissao = CampoLinha(l, 44, 8);
        // Unlike Data, an admission is required here, so a blank or all-zero one is reported as
        // 212.
        const TDateTime d = SoNumeros(admissao) && admissao.size() == 8 ? StrToData(admissao, 0) : DataInvalida;
        if (d == DataInvalida || d == NullDate)
            Registrar(i, "Data de Admissão: " + admissao, 212);
        else if (DataValida(d) == 2)
            Registrar(i, admissao, 43);
        Numerico(i, CampoLinha(l, 52, 2), "Categoria: ");
    }
    return Achados.size() == antes;
}

void TArqGuia::ValidarIdentificacaoEstabelecimento(std::size_t i, TEstabelecimento& e, const std::string& tipo,
                                                   const std::string& inscricao)
{
    // A non-numeric type sets the shared employer object's type to 0, so no type from an earlier
    // line is checked with this one.
    if (Numerico(i, tipo, "Tipo de Inscrição: ")) {
        e.TipoInscricao = static_cast<uint8_t>(StrToInteiro(tipo));
        if (!e.ValidarTipoInscricao())
            Registrar(i, tipo, e.CodigoMensagem);
    } else {
        e.TipoInscricao = 0;
    }
    if (Numerico(i, inscricao, "Inscrição: ")) {
        e.Inscricao = inscricao;
        if (!e.ValidarInscricao())
            Registrar(i, inscricao, e.CodigoMensagem);
    }
}

// --- lines ----------------------------------------------------------------------------------------------

bool TArqGuia::Validar()
{
    // A structure failure stops everything. Identification findings do not stop the line pass, but
    // they do make the result false.
    if (!ValidarEstrutura())
        return false;
    ValidarIdentificacao();
    if (cancelado_)
        return false;
    ValidarLinhas();
    return ArquivoValido && Achados.empty() && !cancelado_;
}

bool TArqGuia::ValidarChaveOrdem(std::size_t i, const TRegGuia& reg)
{
    namespace K = CamposGuiaChave;
    const int t = reg.Tipo;
    // Employers must come in ascending (type, inscription) order; for example, (1, 200) after (1,
    // 300) gives 232. Two consecutive employers with the same bar code give 386.
    if (t == 10) {
        namespace C = CamposGuiaEmpresa;
        const int tipo = StrToInteiro(reg[C::TipoInscricao]);
        const int64_t insc = StrToInteiro64(reg[C::Inscricao]);
        if (temEmpresa_ && std::make_pair(tipo, insc) < std::make_pair(tipoEmpresa_, inscricaoEmpresa_)) {
            Registrar(i, reg[C::TipoInscricao] + reg[C::Inscricao], 232);
            return false;
        }
        if (temEmpresa_ && reg[C::CodigoBarras] == codigoEmpresa_) {
            Registrar(i, reg[C::CodigoBarras], 386);
            return false;
        }
        temEmpresa_ = true;
        tipoEmpresa_ = tipo;
        inscricaoEmpresa_ = insc;
        codigoEmpresa_ = reg[C::CodigoBarras];
        temVinculo_ = false;
        return true;
    }
    if (t == 80) {
        namespace C = CamposGuiaTotalEmpresa;
        // The totals belong to the employer they close.
        if (StrToInteiro(reg[C::TipoInscricao]) != tipoEmpresa_ ||
            StrToInteiro64(reg[C::Inscricao]) != inscricaoEmpresa_) {
            Registrar(i, reg[C::TipoInscricao] + reg[C::Inscricao], 349);
            return false;
        }
        return true;
    }
    // The 00 and 90 records carry no key to check.
    if (t < 40 || t > 46)
        return true;
    TChave k;
    k.Tipo = StrToInteiro(reg[K::TipoInscricao]);
    k.Inscricao = StrToInteiro64(reg[K::Inscricao]);
    k.Pis = StrToInteiro64(reg[K::Pis]);
    k.Categoria = StrToInteiro(reg[K::Categoria]);
    k.Admissao = DataOuNula(reg[K::DataAdmissao], false);
    // The raw key fields are joined only to show in a message.
    const std::string conteudo = reg[K::TipoInscricao] + reg[K::Inscricao] + reg[K::Pis] + reg[K::DataAdmissao] +
                                 reg[K::Categoria];
    // A 40 must belong to the open employer. A 42 to 46 line needs a 40 before it in the same
    // employer, with exactly that link's key.
    if (t == 40) {
        if (k.Tipo != tipoEmpresa_ || k.Inscricao != inscricaoEmpresa_) {
            Registrar(i, conteudo, 349);
            return false;
        }
    } else if (!temVinculo_ || k.Tipo != vinculo_.Tipo || k.Inscricao != vinculo_.Inscricao || k.Pis != vinculo_.Pis ||
               k.Categoria != vinculo_.Categoria || k.Admissao != vinculo_.Admissao) {
        Registrar(i, conteudo, 349);
        return false;
    }
    // Within one worker, a new link may not have an earlier admission than the previous link, nor
    // a lower category when the admission is the same; either case gives 232. A 42 to 46 line that
    // passed the key check above never trips this.
    if (temVinculo_ && k.Inscricao == inscricaoEmpresa_ && k.Pis == vinculo_.Pis &&
        (k.Admissao < vinculo_.Admissao || (k.Admissao == vinculo_.Admissao && k.Categoria < vinculo_.Categoria))) {
        Registrar(i, conteudo, 232);
        return false;
    }
    // The set is per employer, because LerRegistro empties it on each 10.
    if (t == 40) {
        // One worker may hold several links with the employer (another admission or category);
        // only the same link twice is a repetition.
        if (!vinculosEmpresa_.insert({k.Pis, k.Admissao, k.Categoria}).second) {
            Registrar(i, conteudo, 359);
            return false;
        }
        vinculo_ = k;
        temVinculo_ = true;
    }
    return true;
}

bool TArqGuia::ValidarLinhas()
{
    // Rebuilds the identification when the structure pass did not, so findings still carry names.
    if (identificacao_.size() != Linhas.size())
        IdentificarLinhas(false);
    temEmpresa_ = false;
    temVinculo_ = false;
    vinculosEmpresa_.clear();
    TotaisEmpresa = {};
    TotaisArquivo = {};
    QuantidadeEmpresas = 0;
    SomaComplementos = 0;
    // Stops at the first line of the wrong length, and at the first key or order failure, because
    // every later key would be judged against a wrong reference.
    for (std::size_t i = 0; i < Linhas.size(); ++i) {
        if (Cancelou())
            break;
        LinhaValida = true;
        if (!LerRegistro(Linhas[i], i)) {
            ArquivoValido = false;
            break;
        }
        // A line without a layout is skipped.
        if (!Registro.Lido())
            continue; // a type without a layout was reported by the structure pass
        if (!ValidarChaveOrdem(i, Registro))
            break;
        switch (Registro.Tipo) {
        case 0:
            ValidarHeader(i, Registro);
            break;
        case 10:
            ValidarEmpresa(i, Registro);
            break;
        case 40:
            ValidarTrabalhador(i, Registro);
            break;
        case 42:
            ValidarValores(i, Registro);
            break;
        case 44: case 45: case 46:
            ValidarComplemento(i, Registro);
            break;
        case 80:
            ValidarTotalEmpresa(i, Registro);
            break;
        case 90:
            ValidarTrailer(i, Registro);
            break;
        default:
            break;
        }
    }
    return ArquivoValido;
}

bool ValidarArquivoGuia(TDBUtils& sessao, const std::vector<std::string>& linhas, int numeroArquivo,
                        bool exigirPagamento, std::vector<TAchadoGuia>* achados, IProgresso* progresso)
{
    // A fresh reader per call; the findings are copied out only when a destination is given.
    TArqGuia leitor(sessao, progresso);
    leitor.NumeroArquivo = numeroArquivo;
    leitor.ExigirPagamento = exigirPagamento;
    leitor.Linhas = linhas;
    const bool ok = leitor.Validar();
    if (achados)
        *achados = leitor.Achados;
    return ok;
}

} // namespace drav
