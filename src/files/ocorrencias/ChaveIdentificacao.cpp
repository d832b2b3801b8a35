/*
 * Loads a returned occurrence file of identification keys into the homologation tables. Processar
 * reads the lines, drops trailing blank ones and fills Registros alongside Linhas with the
 * identification of each line. Four passes then run in turn (structure, identifiers, contents,
 * writing); each advances the progress once per line, and later passes are skipped once one fails
 * or the user cancels. Every finding goes through Registrar, which names the line's header,
 * employer or worker. The writing stores the file in one transaction, replacing an earlier load
 * with the same identification.
 */
#include "files/ocorrencias/ChaveIdentificacao.h"

#include "calc/Inconsistencia.h"
#include "core/Conversao.h"
#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Verificacoes.h"
#include "model/Empregado.h"
#include "model/Estabelecimento.h"
#include "model/Homologacao.h"

namespace drav {

namespace {

namespace R = CamposResponsavelOcorrencia;
namespace E = CamposEmpresaOcorrencia;
namespace W = CamposTrabalhadorOcorrencia;

// Cuts the field with CortarCampo and converts it from CP1252 to UTF-8; nothing is trimmed here.
std::string Trecho(const std::string& linha, int inicio, int largura)
{
    return Cp1252ParaUtf8(CortarCampo(linha, inicio, largura));
}

// Gives the record type as the two-character text compared elsewhere ("00", "10", "40"); a
// negative type gives empty text.
std::string TipoTexto(int tipo) { return tipo < 0 ? std::string() : CompletarZeros(std::to_string(tipo), 2); }

// Blanks, carriage returns and the old end-of-file mark: what an editor or a transfer leaves after
// the last record, never a record of its own.
bool LinhaEmBranco(const std::string& linha)
{
    // Even one other character makes the line a record to be checked, so a stray letter at the end
    // fails the structure check instead of being dropped.
    for (char c : linha)
        if (c != ' ' && c != '\r' && c != '\t' && c != '\x1A')
            return false;
    return true;
}

// The two halves are joined before trimming, so blanks padding the first half stay between the
// parts while those at both ends go.
std::string Mensagem(const std::string& parte1, const std::string& parte2) { return Aparar(parte1 + parte2); }

} // namespace

TArqChaveIdentificacao::TArqChaveIdentificacao(TDBUtils& sessao, IProgresso* progresso)
    : TArquivo(sessao), progresso_(progresso)
{
    // Processar sets this again before each run.
    NumeroArquivo = InconsistenciaGuias;
}

TArqChaveIdentificacao::~TArqChaveIdentificacao() = default;

void TArqChaveIdentificacao::Inicializar()
{
    // Resets every per-run field, cancellation included, so the same object can process another
    // file; the callers clear CodigoMensagem, not this method.
    LinhaValida = true;
    ArquivoValido = true;
    Registros.clear();
    IdentificadorGravado.clear();
    Substituiu = false;
    EmpresasGravadas = TrabalhadoresGravados = 0;
    cancelado_ = false;
}

// --- recording --------------------------------------------------------------------------------------

void TArqChaveIdentificacao::RegistrarInconsistencia(
    const std::string& conteudoCampo, const std::string& tipoRegistro, int linha, int codigoMensagem,
    const std::string& tipoInscricaoResponsavel, const std::string& inscricaoResponsavel,
    const std::string& razaoSocialResponsavel, const std::string& tipoInscricaoEmpresa,
    const std::string& inscricaoEmpresa, const std::string& razaoSocial, const std::string& pis,
    const std::string& categoria, const std::string& dataAdmissao, const std::string& nomeEmpregado)
{
    // Any finding marks both the line and the whole file invalid. The passes return ArquivoValido,
    // so one finding is enough to stop the load before writing. The code is kept with four digits,
    // so 212 becomes "0212".
    ArquivoValido = false;
    LinhaValida = false;
    CodigoMensagem = CompletarZeros(std::to_string(codigoMensagem), 4);
    TArquivo::RegistrarInconsistencia(conteudoCampo, tipoRegistro, linha, codigoMensagem, tipoInscricaoResponsavel,
                                      inscricaoResponsavel, razaoSocialResponsavel, tipoInscricaoEmpresa,
                                      inscricaoEmpresa, razaoSocial, pis, categoria, dataAdmissao, nomeEmpregado);
}

void TArqChaveIdentificacao::Registrar(std::size_t i, const std::string& conteudo, int codigo)
{
    // Stands in for a header that is not an identified "00" record and for an index past
    // Registros, so a finding can always be recorded.
    static const TRegRegistro vazio;
    const TRegRegistro& h = !Registros.empty() && Registros[0].TipoRegistro == "00" ? Registros[0] : vazio;
    const TRegRegistro& r = i < Registros.size() ? Registros[i] : vazio;
    const int linha = static_cast<int>(i + 1);
    const std::string tipo = i < Linhas.size() ? TipoTexto(TipoRegistroOcorrencia(Linhas[i])) : std::string();
    // Employer lines carry their own inscription and name; worker lines carry the line's
    // inscription, no employer name and the worker's identity. Header and unknown lines carry only
    // the header's identification.
    if (r.TipoRegistro == "10")
        RegistrarInconsistencia(conteudo, tipo, linha, codigo, h.TipoInscricao, h.Inscricao, h.NomeEmpresa,
                                r.TipoInscricao, r.Inscricao, r.NomeEmpresa);
    else if (r.TipoRegistro == "40")
        RegistrarInconsistencia(conteudo, tipo, linha, codigo, h.TipoInscricao, h.Inscricao, h.NomeEmpresa,
                                r.TipoInscricao, r.Inscricao, "", r.Pis, r.Categoria, r.DataAdmissao,
                                r.NomeTrabalhador);
    else
        RegistrarInconsistencia(conteudo, tipo, linha, codigo, h.TipoInscricao, h.Inscricao, h.NomeEmpresa);
}

bool TArqChaveIdentificacao::Digitos(std::size_t i, const std::string& campo, const std::string& rotulo)
{
    // An empty field fails just like one with a non-digit. The finding carries the label followed
    // by the field under code 11, and the result tells the caller whether to validate the value
    // further.
    if (!campo.empty() && SoNumeros(campo))
        return true;
    Registrar(i, rotulo + campo, 11);
    return false;
}

bool TArqChaveIdentificacao::Sequencia(std::size_t i, const std::string& campo)
{
    // The employer's and the worker's sequence numbers key their rows and tie a worker to its
    // employer: zero would be stored as no line at all and leave the workers orphaned.
    const std::string rotulo = "Número Sequêncial: ";
    if (!Digitos(i, campo, rotulo))
        return false;
    // A field that passed the digit check but holds only zeros, such as "000000", is refused with
    // the same code.
    if (campo.find_first_not_of('0') != std::string::npos)
        return true;
    Registrar(i, rotulo + campo, 11);
    return false;
}

TDateTime TArqChaveIdentificacao::Data(std::size_t i, const std::string& campo, const std::string& rotulo)
{
    // A blank or all-zero field is neither a date nor a fault: NullDate is returned without a
    // finding, so optional dates may stay empty.
    if (Aparar(campo).empty() || campo.find_first_not_of('0') == std::string::npos)
        return NullDate;
    // Only eight digits that form a real day are a date: anything else would be stored as some
    // other day (or refused by the database halfway through the writing).
    const TDateTime d = SoNumeros(campo) && campo.size() == 8 ? StrToData(campo, 1) : DataInvalida;
    if (d == DataInvalida) {
        Registrar(i, rotulo + campo, 212);
        return DataInvalida;
    }
    // A date that parses but that DataValida rates as 2 is recorded and still returned, unlike an
    // unreadable one.
    if (DataValida(d) == 2)
        Registrar(i, rotulo + campo, 43);
    return d;
}

// --- run ------------------------------------------------------------------------------------------------

bool TArqChaveIdentificacao::Cancelou()
{
    // Once the progress reports a cancel, the flag stays set for the rest of the run; only
    // Inicializar clears it.
    if (!cancelado_ && progresso_ && progresso_->Cancelado())
        cancelado_ = true;
    return cancelado_;
}

void TArqChaveIdentificacao::Avancar()
{
    if (progresso_)
        progresso_->AvancarProgresso(false);
}

void TArqChaveIdentificacao::Etapa(int etapa)
{
    if (progresso_)
        progresso_->MarcarEtapa(etapa);
}

bool TArqChaveIdentificacao::Processar()
{
    // Destroyed on every way out, exceptions included, so the helpers are released and the file
    // closed even when a pass throws.
    struct Limpeza {
        TArqChaveIdentificacao& f;
        ~Limpeza()
        {
            f.estabelecimento_.reset();
            f.trabalhador_.reset();
            f.responsavelHmlgo_.reset();
            f.empresaHmlgo_.reset();
            f.empregadoHmlgo_.reset();
            f.Fechar();
        }
    } limpeza{*this};
    NumeroArquivo = InconsistenciaGuias;
    Inicializar();
    CodigoMensagem.clear();
    // The helpers validate fields and write rows; they share the file's session and live only for
    // this run.
    estabelecimento_ = std::make_unique<TEstabelecimento>(Sessao());
    trabalhador_ = std::make_unique<TEmpregado>(Sessao());
    responsavelHmlgo_ = std::make_unique<TResponsavelHmlgo>(Sessao());
    empresaHmlgo_ = std::make_unique<TEmpresaHmlgo>(Sessao());
    empregadoHmlgo_ = std::make_unique<TEmpregadoHmlgo>(Sessao());
    // The worker helper is used here only to validate PIS and name, with CarregaRelacionados
    // turned off.
    trabalhador_->CarregaRelacionados = false;
    LimparInconsistencias();
    Etapa(EtapaValidandoArquivo);

    if (!AbrirLeitura()) {
        RegistrarInconsistencia(Caminho, "", 0, 151);
        return false;
    }
    // Trailing blank lines are dropped before Registros is sized, so they are not validated,
    // counted in the progress or written.
    while (!Linhas.empty() && LinhaEmBranco(Linhas.back()))
        Linhas.pop_back();
    Registros.assign(Linhas.size(), TRegRegistro{});
    // Four units per line, since each of the four passes advances once per line it finishes.
    if (progresso_)
        progresso_->DefinirMaximo(static_cast<long>(Linhas.size()) * 4);

    // The passes run in order and stop at the first that fails, so rows are written only after all
    // three checks have passed over every line.
    const bool ok = ValidarEstrutura() && ValidarIdentificadores() && ValidarConteudo() && GravarArquivo();
    return ok && !cancelado_;
}

// --- structure ------------------------------------------------------------------------------------------

void TArqChaveIdentificacao::IdentificarLinha(std::size_t i)
{
    const std::string& l = Linhas[i];
    TRegRegistro& r = Registros[i];
    // The record is reset before it is filled, so a line identified again keeps nothing from a
    // previous type.
    r = TRegRegistro{};
    const int tipo = TipoRegistroOcorrencia(l);
    r.TipoRegistro = TipoTexto(tipo);
    // Fields sit at fixed positions for each type: the header's inscription type and inscription
    // at 3 and 4, the others' at 18 and 19. An unknown type clears the type text, so Registrar
    // treats the line as having only the header.
    switch (tipo) {
    case 0:
        r.TipoInscricao = Trecho(l, 3, 1);
        r.Inscricao = Trecho(l, 4, 14);
        r.NomeEmpresa = AparaDireita(Trecho(l, 18, 30));
        break;
    case 10:
        r.TipoInscricao = Trecho(l, 18, 1);
        r.Inscricao = Trecho(l, 19, 14);
        r.NomeEmpresa = AparaDireita(Trecho(l, 33, 40));
        break;
    case 40:
        r.TipoInscricao = Trecho(l, 18, 1);
        r.Inscricao = Trecho(l, 19, 14);
        r.Pis = Trecho(l, 33, 11);
        r.DataAdmissao = Trecho(l, 44, 8);
        r.Categoria = Trecho(l, 52, 2);
        r.NomeTrabalhador = AparaDireita(Trecho(l, 54, 40));
        r.CodigoMovimentacao = Trecho(l, 105, 2);
        break;
    default: r.TipoRegistro.clear(); break;
    }
}

bool TArqChaveIdentificacao::ValidarEstrutura()
{
    CodigoMensagem.clear();
    const std::size_t n = Linhas.size();
    // The header's identification names every finding, even those about the file as a whole.
    if (n > 0 && TipoRegistroOcorrencia(Linhas[0]) == 0)
        IdentificarLinha(0);
    if (n == 0) {
        // Nothing to answer for: an empty file is no occurrence file, never a stored success.
        RegistrarInconsistencia("", "", 0, 385);
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (Cancelou())
            return false;
        const int tipo = TipoRegistroOcorrencia(Linhas[i]);
        if (tipo != 0 && tipo != 10 && tipo != 40) {
            const TRegRegistro& h = Registros[0];
            RegistrarInconsistencia(Trecho(Linhas[i], 1, 2), "", static_cast<int>(i + 1), 113, h.TipoInscricao,
                                    h.Inscricao, h.NomeEmpresa);
            return false;
        }
        IdentificarLinha(i);
        Avancar();
    }
    // Exactly one header, first; every worker belongs to the employer line before it. Anything
    // else would store workers under no employer or mix two files in one.
    bool temEmpresa = false;
    for (std::size_t i = 0; i < n; ++i) {
        const int tipo = TipoRegistroOcorrencia(Linhas[i]);
        // A line is wrong when it is first but not a header, a header anywhere else, or a worker
        // before any employer; for types 0, 40, 10 the second line fails. temEmpresa is updated
        // after the test, so a worker right after its employer passes.
        const bool erro = (i == 0) != (tipo == 0) || (tipo == 40 && !temEmpresa);
        temEmpresa = temEmpresa || tipo == 10;
        if (erro) {
            Registrar(i, TipoTexto(tipo), 135);
            return false;
        }
    }
    return ArquivoValido;
}

// --- identifiers ----------------------------------------------------------------------------------------

bool TArqChaveIdentificacao::ValidarIdentificadores()
{
    for (std::size_t i = 0; i < Linhas.size(); ++i) {
        if (Cancelou())
            return false;
        const std::string& l = Linhas[i];
        // The length is measured without trailing blanks and must equal TamanhoLinhaOcorrencia.
        // The first line that differs stops the pass and is recorded with its measured length.
        const std::size_t tamanho = TamanhoSemBrancosFinais(l);
        if (tamanho != static_cast<std::size_t>(TamanhoLinhaOcorrencia)) {
            Registrar(i, std::to_string(tamanho), 410);
            return false;
        }
        const int tipo = TipoRegistroOcorrencia(l);
        // The header has its inscription type and inscription at 3 and 4; employer and worker
        // lines have them at 18 and 19.
        const int posTipo = tipo == 0 ? 3 : 18;
        const int posInscricao = tipo == 0 ? 4 : 19;
        const std::string tipoInscricao = Trecho(l, posTipo, 1);
        const std::string inscricao = Trecho(l, posInscricao, 14);

        bool tipoOk = true;
        // Only employer lines must have a digit type; the header's and workers' types go straight
        // to the establishment's validation through StrToInteiro.
        if (tipo == 10)
            tipoOk = Digitos(i, tipoInscricao, "Tipo de Inscrição: ");
        estabelecimento_->TipoInscricao = static_cast<uint8_t>(StrToInteiro(tipoInscricao));
        // The finding uses the validation's own message code, converted from its text.
        if (tipoOk && !estabelecimento_->ValidarTipoInscricao()) {
            Registrar(i, tipoInscricao, StrToInteiro(estabelecimento_->CodigoMensagem));
            tipoOk = false;
        }
        // The inscription is validated only when it is all digits and its type passed, since the
        // inscription check uses the type just set.
        if (Digitos(i, inscricao, "Inscrição: ") && tipoOk) {
            estabelecimento_->Inscricao = inscricao;
            if (!estabelecimento_->ValidarInscricao())
                Registrar(i, inscricao, StrToInteiro(estabelecimento_->CodigoMensagem));
        }
        if (tipo == 40) {
            const std::string pis = Trecho(l, 33, 11);
            // The PIS is checked for digits first, then by the worker's validation; a failure
            // there is recorded under 109.
            if (Digitos(i, pis, "PIS/PASEP: ")) {
                trabalhador_->Pis = pis;
                if (!trabalhador_->ValidarPis())
                    Registrar(i, pis, 109);
            }
            const std::string admissao = Trecho(l, 44, 8);
            // The admission date has an empty label, so a finding carries the bare field; the
            // returned date is not kept here.
            Data(i, admissao, "");
            Digitos(i, Trecho(l, 52, 2), "Categoria: ");
        }
        // Findings do not stop this pass: every line is checked, and the pass fails afterwards if
        // any finding was recorded.
        Avancar();
    }
    return ArquivoValido;
}

// --- contents -------------------------------------------------------------------------------------------

bool TArqChaveIdentificacao::ValidarConteudo()
{
    CodigoMensagem.clear();
    Etapa(EtapaValidandoArquivo + EtapaConcluida);
    Etapa(EtapaValidandoInformacoes);
    for (std::size_t i = 0; i < Linhas.size(); ++i) {
        if (Cancelou())
            return false;
        TRegOcorrencia reg;
        // A line LerRegOcorrencia cannot read ends the pass at once and marks the file invalid; no
        // finding is recorded here.
        if (!LerRegOcorrencia(Linhas[i], reg)) {
            ArquivoValido = false;
            return false;
        }
        switch (reg.Tipo) {
        case 0:
            estabelecimento_->RazaoSocial = AparaDireita(reg[R::RazaoSocial]);
            if (!estabelecimento_->ValidarRazaoSocial())
                Registrar(i, reg[R::RazaoSocial], 177);
            Digitos(i, reg[R::CodigoAplicativo], "Código do Aplicativo: ");
            Digitos(i, reg[R::CodigoMensagem], "Código da Mensagem: ");
            // The header's sequence only needs digits, while the employer's and the worker's must
            // also be non-zero (Sequencia).
            Digitos(i, reg[R::Sequencia], "Número Sequêncial: ");
            break;
        case 10:
            estabelecimento_->RazaoSocial = AparaDireita(reg[E::RazaoSocial]);
            if (!estabelecimento_->ValidarRazaoSocial())
                Registrar(i, reg[E::RazaoSocial], 177);
            Digitos(i, reg[E::Estabelecimento], "Código do Estabelecimento: ");
            Digitos(i, reg[E::IdentificadorGuia], "Identificador DRAV: ");
            Digitos(i, reg[E::CodigoMensagem], "Código da Mensagem: ");
            Sequencia(i, reg[E::Sequencia]);
            break;
        case 40:
            trabalhador_->Pis = reg[W::Pis];
            trabalhador_->Nome = AparaDireita(reg[W::Nome]);
            if (!trabalhador_->ValidarNome())
                Registrar(i, reg[W::Nome], 93);
            Data(i, reg[W::DataMovimentacao], "Data de Movimentação: ");
            Data(i, reg[W::DataValidadeGuia], "Data de Validade da Guia: ");
            Digitos(i, reg[W::CodigoMensagem], "Código da Mensagem: ");
            Sequencia(i, reg[W::Sequencia]);
            break;
        default: break;
        }
        Avancar();
    }
    Etapa(EtapaValidandoInformacoes + EtapaConcluida);
    return ArquivoValido;
}

// --- writing --------------------------------------------------------------------------------------------

bool TArqChaveIdentificacao::GravarArquivo()
{
    Etapa(EtapaIncluindo);
    // Every row of the file goes through this one transaction: on cancel or failure, nothing is
    // kept, not even the deletion of the earlier copy.
    TTransacao t(Sessao());
    TRegOcorrencia reg;
    // The header is read again for its identification, which decides the replacement before any
    // row is written.
    if (!LerRegOcorrencia(Linhas[0], reg))
        return false;
    // The same file loaded again replaces its earlier copy, inside this transaction: a load that
    // fails or is cancelled leaves the earlier copy as it was.
    const std::string identificacao = Aparar(reg[R::IdentificacaoArquivo]);
    // An empty identification never replaces anything.
    if (!identificacao.empty() && responsavelHmlgo_->Existe(identificacao)) {
        responsavelHmlgo_->Excluir(identificacao);
        Substituiu = true;
    }
    int empresas = 0, trabalhadores = 0;
    for (std::size_t i = 0; i < Linhas.size(); ++i) {
        if (Cancelou()) {
            t.Desfazer();
            // Each rollback sets Substituiu back to false, so the outcome never reports a
            // replacement that was undone.
            Substituiu = false;
            return false;
        }
        if (!LerRegOcorrencia(Linhas[i], reg)) {
            t.Desfazer();
            Substituiu = false;
            ArquivoValido = false;
            return false;
        }
        bool ok = true;
        if (reg.Tipo == 0) {
            TResponsavelHmlgo& h = *responsavelHmlgo_;
            h.IdentificacaoRetorno = identificacao;
            h.TipoInscricao = static_cast<int16_t>(StrToInteiro(reg[R::TipoInscricao]));
            h.Inscricao = StrToInteiro64(reg[R::Inscricao]);
            h.RazaoSocial = AparaDireita(reg[R::RazaoSocial]);
            h.DataRetorno = DataRetorno;
            h.EstadoHomologacao = reg[R::EstadoHomologacao];
            h.CodigoRetorno = reg[R::CodigoMensagem];
            h.MensagemRetorno = Mensagem(reg[R::Mensagem1], reg[R::Mensagem2]);
            ok = h.Incluir();
        } else if (reg.Tipo == 10) {
            TEmpresaHmlgo& e = *empresaHmlgo_;
            // The employer row takes the file identifier the header's helper holds after its
            // insertion, so the header must be written first, which the structure check ensures.
            e.IdentificadorArquivo = responsavelHmlgo_->IdentificadorArquivo;
            e.LinhaEmpresa = StrToInteiro(reg[E::Sequencia]);
            e.IdentificadorGuia = StrToInteiro64(reg[E::IdentificadorGuia]);
            e.TipoInscricao = static_cast<int16_t>(StrToInteiro(reg[E::TipoInscricao]));
            e.Inscricao = StrToInteiro64(reg[E::Inscricao]);
            e.RazaoSocial = AparaDireita(reg[E::RazaoSocial]);
            e.Estabelecimento = StrToInteiro64(reg[E::Estabelecimento]);
            e.CodigoRetorno = reg[E::CodigoMensagem];
            e.MensagemRetorno = Mensagem(reg[E::Mensagem1], reg[E::Mensagem2]);
            ok = e.Incluir();
            // The bool counts as 0 or 1, so only inserted rows are counted.
            empresas += ok;
        } else {
            // A worker takes the file, guide, establishment and employer line of the last employer
            // written, which the structure check makes the employer line before it.
            const TEmpresaHmlgo& e = *empresaHmlgo_;
            TEmpregadoHmlgo& w = *empregadoHmlgo_;
            w.IdentificadorArquivo = e.IdentificadorArquivo;
            w.IdentificadorGuia = e.IdentificadorGuia;
            w.Estabelecimento = e.Estabelecimento;
            w.LinhaEmpresa = e.LinhaEmpresa;
            w.LinhaEmpregado = StrToInteiro(reg[W::Sequencia]);
            w.Pis = StrToInteiro64(reg[W::Pis]);
            w.DataAdmissao = StrToData(reg[W::DataAdmissao], 1);
            w.Categoria = static_cast<int16_t>(StrToInteiro(reg[W::Categoria]));
            w.NumeroEmpregado = StrToInteiro64(reg[W::NumeroEmpregado]);
            w.Nome = AparaDireita(reg[W::Nome]);
            w.CodigoSaque = Aparar(reg[W::CodigoSaque]);
            w.DataValidadeGuia = StrToData(reg[W::DataValidadeGuia], 1);
            w.ChaveIdentificacao = Aparar(reg[W::ChaveIdentificacao]);
            w.BaseDados = Aparar(reg[W::BaseDados]);
            w.CodigoRetorno = reg[W::CodigoMensagem];
            w.MensagemRetorno = Mensagem(reg[W::Mensagem1], reg[W::Mensagem2]);
            w.DataMovimentacao = StrToData(reg[W::DataMovimentacao], 1);
            w.CodigoMovimentacao = Aparar(reg[W::CodigoMovimentacao]);
            ok = w.Incluir();
            trabalhadores += ok;
        }
        if (!ok) {
            // The register says why nothing of the file was stored (a repeated line number, a
            // database that refused the row); the rollback alone would leave no trace of it.
            t.Desfazer();
            Substituiu = false;
            Registrar(i, reg.Campos.back(), 144); // the sequence number ends every record
            CodigoMensagem = "0144";
            return false;
        }
        Avancar();
    }
    t.Confirmar();
    // The identifier and counts are set only after the commit, so a failed run leaves them as
    // Inicializar set them.
    IdentificadorGravado = responsavelHmlgo_->IdentificadorArquivo;
    EmpresasGravadas = empresas;
    TrabalhadoresGravados = trabalhadores;
    Etapa(EtapaIncluindo + EtapaConcluida);
    return true;
}

// --- the job --------------------------------------------------------------------------------------------

TDesfechoOcorrencias CarregarOcorrencias(TDBUtils& sessao, const std::string& caminho, TDateTime dataRetorno,
                                         IProgresso& progresso)
{
    TDesfechoOcorrencias d;
    TResultadoProcesso& r = d.Processo;
    TArqChaveIdentificacao carga(sessao, &progresso);
    carga.Caminho = caminho;
    carga.DataRetorno = dataRetorno;
    try {
        // An unregistered message ends with "0396" and nothing else is reported; other exceptions
        // give "0250" with the error in one line.
        r.Sucesso = carga.Processar();
    } catch (const EMensagemNaoCadastrada&) {
        r.MensagemResultado = "0396";
        return d;
    } catch (const std::exception& e) {
        // The writing's transaction was rolled back on the way out: nothing of the file stayed.
        r.MensagemResultado = "0250";
        r.Erro = MensagemEmUmaLinha(e);
        return d;
    }
    // A cancel overrides success and sets no message code. A failed run reports "0396" when the
    // load ended on that code and "0209" otherwise, along with the reading's reason.
    r.Cancelado = carga.FoiCancelado();
    if (r.Cancelado)
        r.Sucesso = false;
    else if (!r.Sucesso) {
        r.MensagemResultado = carga.CodigoMensagem == "0396" ? "0396" : "0209";
        r.Motivo = carga.MotivoLeitura;
    }
    // The identifier, the replacement flag and the counts are copied only for a successful run.
    if (r.Sucesso) {
        d.Identificador = carga.IdentificadorGravado;
        d.Substituiu = carga.Substituiu;
        d.Empresas = carga.EmpresasGravadas;
        d.Trabalhadores = carga.TrabalhadoresGravados;
    }
    return d;
}

} // namespace drav
