// Writing a validated payroll file: one transaction for the whole file, committed only after the
// last line and the complement sums; rolled back on any failure or on cancel.
#include "files/folha/Folha.h"

#include "core/Conversao.h"
#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"
#include "files/folha/FolhaComplemento.h"
#include "model/ChaveVinculo.h"
#include "model/Empregado.h"
#include "model/Empresa.h"
#include "model/InformacaoRescisao.h"
#include "model/RegistrosGravados.h"
#include "model/Responsavel.h"
#include "model/SaldoRescisorio.h"
#include "model/Vinculo.h"

namespace drav {

// Fills the responsible from the record without checks. Salvar runs first, and GravarDataPagamento
// is skipped when it fails. On failure the object's code is copied for GravarArquivo's report.
bool TArqFolha::GravarHeader(const TRegFolha& reg)
{
    namespace C = CamposHeader;
    TResponsavel& resp = *responsavel_;
    TEndereco& end = resp.Endereco();
    resp.TipoInscricao = static_cast<uint8_t>(StrToInteiro(reg[C::TipoInscricao]));
    resp.Inscricao = reg[C::Inscricao];
    resp.RazaoSocial = AparaDireita(reg[C::RazaoSocial]);
    resp.NomeContato = AparaDireita(reg[C::NomeContato]);
    resp.Ddd = reg[C::Telefone].substr(0, 4);
    resp.Telefone = reg[C::Telefone].substr(4);
    resp.Email = AparaDireita(reg[C::Email]);
    resp.EstadoEmpresa = "R";
    end.Logradouro = Aparar(reg[C::Logradouro]);
    end.Bairro = Aparar(reg[C::Bairro]);
    end.Cep = reg[C::Cep];
    end.Localidade = Aparar(reg[C::Localidade]);
    end.Uf = Aparar(reg[C::Uf]);
    resp.DataPagamento = StrToData(reg[C::DataPagamento], 0);
    // Asks for an extra progress step only when EntradasArvore is set and returns 0.
    AvancoExtra = EntradasArvore && EntradasArvore() == 0;
    if (!resp.Salvar() || !resp.GravarDataPagamento()) {
        CodigoMensagem = resp.CodigoMensagem;
        return false;
    }
    return true;
}

bool TArqFolha::GravarEmpresa(const TRegFolha& reg)
{
    namespace C = CamposEmpresa;
    TEmpresa& e = *empresa_;
    TEndereco& end = e.Endereco();
    e.TipoInscricao = static_cast<uint8_t>(StrToInteiro(reg[C::TipoInscricao]));
    e.Inscricao = reg[C::Inscricao];
    e.RazaoSocial = AparaDireita(reg[C::RazaoSocial]);
    e.Ddd = reg[C::Telefone].substr(0, 4);
    e.Telefone = reg[C::Telefone].substr(4);
    e.Cnae = reg[C::Cnae];
    e.Simples = static_cast<int16_t>(StrToInteiro(reg[C::Simples]));
    e.Fpas = reg[C::Fpas];
    end.Logradouro = Aparar(reg[C::Logradouro]);
    end.Bairro = Aparar(reg[C::Bairro]);
    end.Cep = reg[C::Cep];
    end.Localidade = Aparar(reg[C::Localidade]);
    end.Uf = Aparar(reg[C::Uf]);
    // The employer is added before writing, so the complement sums at the end of GravarArquivo
    // cover every employer record reached.
    empresasGravadas_.emplace_back(e.TipoInscricao, StrToInteiro64(e.Inscricao));

    auto r = Sessao().AbrirConsultaComValores(
        "SELECT IC_ESTADO_EMPRESA FROM SFGTBG02_EMPRESA WHERE NU_TIPO_INSO_EMPRA = ? AND NU_INSCRICAO = ?",
        {SqlNumero(e.TipoInscricao), e.InscricaoFormatada()});
    const std::string estado = r->IsEmpty() ? std::string() : Aparar(r->FieldByName("IC_ESTADO_EMPRESA").AsString());
    bool ok;
    // States "E" and "A" update the existing row. A missing row or any other state takes the
    // insert path, which also asks for an extra progress step.
    if (estado == "E" || estado == "A") {
        ok = e.Alterar();
        // Registros[0] is compared as the header. When this employer has the header's inscription
        // type and number, the responsible is marked as being the employer.
        const TRegRegistro& h = Registros[0];
        if (ok && h.TipoInscricao == reg[C::TipoInscricao] && h.Inscricao == reg[C::Inscricao])
            e.MarcarResponsavelComoEmpresa();
    } else {
        ok = e.Incluir();
        AvancoExtra = true;
    }
    if (!ok)
        CodigoMensagem = e.CodigoMensagem;
    return ok;
}

bool TArqFolha::GravarTrabalhador(const TRegFolha& reg)
{
    TEmpregado& w = *trabalhador_;
    PreencherTrabalhador(reg, w);
    TVinculo& v = w.Vinculo();
    v.Gravados = gravados_.get();
    TInformacaoRescisao& r = v.Rescisao();
    OpcaoAtual = v.DataOpcao;
    DissidioAtual = r.DtDissidio;

    // The state comes from what CarregarGravados loaded. A link with no state is inserted, and
    // code "0250" is used when Incluir leaves no code.
    const std::optional<int> atual = gravados_->EstadoVinculo(v);
    if (!atual) {
        AvancoExtra = true;
        if (!w.Incluir()) {
            CodigoMensagem = w.CodigoMensagem.empty() ? "0250" : w.CodigoMensagem;
            return false;
        }
        return true;
    }
    // A link already registered takes the file's values; a closed link is opened again, since
    // the file is a new rescission declaration for it.
    const int estado = *atual;
    // Any state other than closed is kept as it was read.
    v.EstadoMovimento = estado == EstadoFechado ? EstadoRegistrado : estado;
    if (!w.Alterar(false)) {
        CodigoMensagem = w.CodigoMensagem;
        return false;
    }
    // What was read up front tells which of these rows exist: a statement that would touch
    // nothing is not sent (over a whole portfolio they were most of a re-import's time).
    const std::string chave = SqlChaveVinculoMarcada();
    const std::vector<std::string> valoresChave = LiteraisChaveDe(v);
    // Each statement is sent only when the loaded data shows rows for this link, and each uses the
    // link's key values.
    if (gravados_->TemAlteracoes(v))
        Sessao().ExecutarComValores("DELETE FROM SFGTBG05_ALTERACAO_CADASTRAL WHERE " + chave, valoresChave);
    if (!gravados_->Competencias(v).empty())
        Sessao().ExecutarComValores("DELETE FROM SFGTBG07_COMPLEMENTO_SALDO WHERE " + chave, valoresChave);
    // When no origin was read, the link's JAM balance is set to 0. The balance is recomputed from
    // accounts only when the link has any.
    if (TInformacaoRescisao::OrigemLida(r.OrigemSaldo) == OrigemSaldoNenhum) {
        Sessao().ExecutarComValores("UPDATE SFGTBG06_INFORMACAO_RESCISAO SET VR_JAM_SALDO_RESCISORIO = 0 WHERE " +
                                        chave,
                                    valoresChave);
        // Without a live account the update leaves a balance of origin "N" as it is.
        if (gravados_->TemContas(v))
            AtualizarSaldoPorContasDoVinculo(Sessao(), v.TipoInscricao, v.Inscricao, v.Pis, v.Categoria,
                                             v.DataAdmissao);
    }
    return true;
}

// Only pairs with a positive competence are written. On failure, conteudoFalha_ holds "MM/YYYY":
// "202305" gives "05/2023", which GravarArquivo reports when the code is "0372".
bool TArqFolha::GravarComplemento(const TRegFolha& reg)
{
    namespace C = CamposComplemento;
    TComplementoFolha& c = *complemento_;
    c.TipoInscricao = StrToInteiro(reg[C::TipoInscricao]);
    c.Inscricao = StrToInteiro64(reg[C::Inscricao]);
    c.Pis = StrToInteiro64(reg[C::Pis]);
    c.Categoria = StrToInteiro(reg[C::Categoria]);
    c.DataAdmissao = StrToData(reg[C::DataAdmissao], 0);
    c.DataOpcao = OpcaoAtual;
    c.NumeroComplemento = reg.Tipo - 42;
    for (int k = 0; k < C::Pares; ++k) {
        const std::string& comp = reg[C::Competencia(k)];
        if (StrToInteiro(comp) <= 0)
            continue;
        c.AnoCompetencia = comp.substr(0, 4);
        c.MesCompetencia = comp.substr(4, 2);
        c.ValorRemuneracao = LerValor15(reg[C::Remuneracao(k)]);
        if (!c.Incluir()) {
            CodigoMensagem = c.CodigoMensagem;
            conteudoFalha_ = c.MesCompetencia + "/" + c.AnoCompetencia;
            return false;
        }
    }
    return true;
}

bool TArqFolha::GravarLinha(std::size_t, const TRegFolha& reg)
{
    // Only header, employer, worker and complement records write anything; the trailer and any
    // other type succeed without effect.
    switch (reg.Tipo) {
    case 0: return GravarHeader(reg);
    case 10: return GravarEmpresa(reg);
    case 40: return GravarTrabalhador(reg);
    case 43:
    case 44:
    case 45: return GravarComplemento(reg);
    default: return true;
    }
}

// Clears the state of any earlier run, then writes every line inside one transaction.
// CarregarGravados runs inside the try, so a failure while loading also rolls back.
bool TArqFolha::GravarArquivo()
{
    Etapa(EtapaIncluindo);
    empresasGravadas_.clear();
    conteudoFalha_.clear();
    ErroGravacao.clear();
    CodigoMensagem.clear();
    std::size_t falhou = Linhas.size();
    std::size_t linha = 0;
    bool ok = true;
    {
        TTransacao transacao(Sessao());
        try {
            CarregarGravados();
            // The loop stops at a cancel, an unreadable line or a failed write. For the last two,
            // falhou keeps the line index.
            for (std::size_t i = 0; i < Linhas.size() && ok; ++i) {
                linha = i;
                if (Cancelou()) {
                    ok = false;
                    break;
                }
                AvancoExtra = false;
                TRegFolha reg;
                if (!LerRegFolha(Linhas[i], reg)) {
                    ok = false;
                    falhou = i;
                    break;
                }
                if (!GravarLinha(i, reg)) {
                    ok = false;
                    falhou = i;
                    break;
                }
                Avancar(AvancoExtra);
            }
            if (ok) {
                // Every link of the file's employers gets the sum of its complements; a link that
                // lost all of them must not keep the sum of complements that are gone.
                for (const auto& [tipo, numero] : empresasGravadas_)
                    Sessao().ExecutarComValores(
                        "UPDATE SFGTBG06_INFORMACAO_RESCISAO INFO SET VR_DEPOSITO_CMPLO_SALDO = (SELECT "
                        "SUM(CMPSAL.VR_DEPOSITO) FROM SFGTBG07_COMPLEMENTO_SALDO CMPSAL WHERE " +
                            SqlMesmaChave("CMPSAL", "INFO") +
                            ") WHERE INFO.NU_TIPO_INSO_EMPRA = ? AND INFO.NU_INSCRICAO = ?",
                        {SqlNumero(tipo), SqlNumero(numero)});
                transacao.Confirmar();
            } else {
                transacao.Desfazer();
            }
        } catch (const EMensagemNaoCadastrada&) {
            transacao.Desfazer();
            throw;
        } catch (const std::exception& e) {
            // A database failure while writing: nothing of the file may stay.
            ErroGravacao = MensagemEmUmaLinha(e);
            transacao.Desfazer();
            ok = false;
            falhou = linha;
        }
    }
    if (ok) {
        Etapa(EtapaIncluindo + EtapaConcluida);
        return true;
    }
    // A cancel records nothing. Otherwise code 372 is reported with the failing competence, or
    // code 250 with empty content.
    if (!Cancelou()) {
        const std::size_t i = falhou < Linhas.size() ? falhou : 0;
        if (CodigoMensagem == "0372")
            Registrar(i, conteudoFalha_, 372);
        else
            Registrar(i, "", 250);
    }
    return false;
}

} // namespace drav
