// The participation states of the tree's links and employers, kept in step with the database.
#include "movimento/Arvore.h"

#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"

#include <map>
#include <tuple>

namespace drav {

// --- states ---------------------------------------------------------------------------------------

void TArvore::GravarEstadoVinculo(int tipo, int estado, TDateTime admissao, int categoria, int64_t pis,
                                  int64_t inscricao)
{
    // Writes the state of exactly the one row matched by the five link keys and touches neither
    // register nor pictures. DesmarcarVinculo and FecharVinculo follow it with
    // DefinirEstadoRegistro.
    Sessao().ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = " + std::to_string(estado) +
                         " WHERE NU_TIPO_INSO_EMPRA = " + std::to_string(tipo) + " AND NU_INSCRICAO = " +
                         std::to_string(inscricao) + " AND NU_PIS = " + std::to_string(pis) +
                         " AND NU_CATEGORIA = " + std::to_string(categoria) +
                         " AND DT_ADMISSAO_VINCULO = " + SqlData(admissao));
}

void TArvore::GravarEstadoEmpresa(int tipo, int estado, TConjuntoEstados estados, int64_t inscricao)
{
    // Only the employer's rows whose current state is in `estados` change. For example, estado 0
    // with estados {1} unmarks the marked links and leaves closed (2) and processed (3) ones as
    // they are.
    Sessao().ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = " + std::to_string(estado) +
                         " WHERE NU_TIPO_INSO_EMPRA = " + std::to_string(tipo) + " AND NU_INSCRICAO = " +
                         std::to_string(inscricao) + " AND IC_ESTADO_MOVIMENTO IN (" + estados.Lista() + ")");
}

void TArvore::AlterarImagem(int indice, int imagem)
{
    // Node ids start at base_, so the id minus base_ is the node's position in nos_.
    TNoArvore& n = nos_[registro_[indice].No - base_];
    // An unchanged picture sends no notice, so views redraw only the nodes whose picture really
    // moved.
    if (n.Imagem == imagem)
        return;
    n.Imagem = imagem;
    if (visao_)
        visao_->NoAlterado(registro_[indice].No);
}

void TArvore::DefinirEstadoRegistro(int indiceVinculo, int estado)
{
    // at() rejects an index outside the register before anything is changed.
    TRecArvore& e = registro_.at(static_cast<size_t>(indiceVinculo));
    if (!e.EhVinculo())
        throw ENegocio("O item da árvore não é um vínculo.");
    e.Estado = static_cast<int16_t>(estado);
    AlterarImagem(indiceVinculo, ImagemVinculo(estado));
    // The employer's derived state depends on its links, so it is recomputed after every link
    // change: marking one link turns its employer to 1.
    const int empresa = EmpresaDoRegistro(indiceVinculo);
    if (empresa >= 0)
        AtualizarImagemEmpresa(empresa);
}

void TArvore::MarcarRegistro(int indiceVinculo) { DefinirEstadoRegistro(indiceVinculo, 1); }

void TArvore::DesmarcarVinculo(int indiceVinculo)
{
    const TRecArvore& e = Registro(indiceVinculo);
    // The database is written first. If the write throws, the register keeps the old state and
    // still agrees with the database.
    GravarEstadoVinculo(e.TipoInscricao, 0, e.DataAdmissao, e.Categoria, e.Pis, e.Inscricao);
    DefinirEstadoRegistro(indiceVinculo, 0);
}

void TArvore::FecharVinculo(int indiceVinculo)
{
    const TRecArvore& e = Registro(indiceVinculo);
    // The same order as DesmarcarVinculo: database, then register and pictures.
    GravarEstadoVinculo(e.TipoInscricao, 2, e.DataAdmissao, e.Categoria, e.Pis, e.Inscricao);
    DefinirEstadoRegistro(indiceVinculo, 2);
}

void TArvore::DesmarcarEmpresa(int indiceEmpresa, TConjuntoEstados estados)
{
    const TRecArvore& emp = Registro(indiceEmpresa);
    // The statement covers every row of the employer in those states. The loop then mirrors it in
    // the register for the entries that follow the employer.
    GravarEstadoEmpresa(emp.TipoInscricao, 0, estados, emp.Inscricao);
    // An employer's entries come right after it in tree order, so the walk stops at the next
    // employer entry. Name-change entries are passed over by the EhVinculo test.
    for (int i = indiceEmpresa + 1; i < TotalNos() && !registro_[i].EhEmpresa(); ++i) {
        if (registro_[i].EhVinculo() && estados.Contem(registro_[i].Estado)) {
            registro_[i].Estado = 0;
            AlterarImagem(i, imgVinculo);
        }
    }
    AtualizarImagemEmpresa(indiceEmpresa);
}

void TArvore::DesmarcarTodos(TConjuntoEstados estados)
{
    // One statement for the whole register instead of one per link: the outcome is the same.
    Sessao().ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0 "
                         "WHERE IC_ESTADO_MOVIMENTO IN (" + estados.Lista() + ")");
    // empresa is the employer whose group is being walked, and mudou tells whether any of its
    // links changed. An employer whose links kept their states is not recomputed.
    int empresa = -1;
    bool mudou = false;
    auto fecharEmpresa = [&] {
        if (empresa >= 0 && mudou)
            AtualizarImagemEmpresa(empresa);
    };
    // Entry 0 is the root, so the walk starts at 1. Links met before any employer leave empresa at
    // -1, and fecharEmpresa ignores them.
    for (int i = 1; i < TotalNos(); ++i) {
        TRecArvore& e = registro_[i];
        if (e.EhEmpresa()) {
            fecharEmpresa();
            empresa = i;
            mudou = false;
        } else if (e.EhVinculo() && estados.Contem(e.Estado)) {
            e.Estado = 0;
            AlterarImagem(i, imgVinculo);
            mudou = true;
        }
    }
    // The last group has no following employer entry to close it, so it is closed here.
    fecharEmpresa();
}

void TArvore::AtualizarImagemEmpresa(int indiceEmpresa)
{
    TRecArvore& emp = registro_.at(static_cast<size_t>(indiceEmpresa));
    bool algum = false, aberto = false, marcado = false;
    for (int i = indiceEmpresa + 1; i < TotalNos() && !registro_[i].EhEmpresa(); ++i) {
        if (!registro_[i].EhVinculo())
            continue;
        algum = true;
        marcado = marcado || registro_[i].Estado == 1;
        aberto = aberto || registro_[i].Estado == 0;
    }
    // Links in states 2 and 3 give 2. Links in 0 and 2 give 0. Any link in state 1 gives 1. An
    // employer with no links gives 0. A link in state 3 counts as neither open nor marked.
    const int estado = marcado ? 1 : (algum && !aberto) ? 2 : 0;
    emp.Estado = static_cast<int16_t>(estado);
    AlterarImagem(indiceEmpresa, ImagemEmpresa(estado));
}

void TArvore::RetirarAbertura()
{
    // Deletes every row of the table. dataPagamento_ is a reference, so the emptied date is seen
    // by every holder of that variable.
    Sessao().ExecutarSQL("DELETE FROM SFGTBG01_ABERTURA_RECOLHIMENTO");
    dataPagamento_ = NullDate;
}

void TArvore::RelerEstados()
{
    // COALESCE reads a null state as 0.
    auto r = Sessao().AbrirConsulta("SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
                                    "DT_ADMISSAO_VINCULO, COALESCE(IC_ESTADO_MOVIMENTO, 0) AS ESTADO "
                                    "FROM SFGTBG04_VINCULO_EMPREGATICIO");
    using Chave = std::tuple<int, int64_t, int64_t, int, double>;
    // The map is keyed on type, inscription, PIS, category and the admission day. SomenteData
    // keeps a time part on either side from spoiling the match.
    std::map<Chave, int> estados;
    for (r->First(); !r->Eof(); r->Next())
        estados[Chave(r->Field(0).AsInteger(), r->Field(1).AsInt64(), r->Field(2).AsInt64(), r->Field(3).AsInteger(),
                      SomenteData(r->Field(4).AsDateTime()))] = r->Field(5).AsInteger();
    int empresa = -1;
    for (int i = 1; i < TotalNos(); ++i) {
        TRecArvore& e = registro_[i];
        if (e.EhEmpresa()) {
            // An employer is recomputed once its whole group of links has been read.
            if (empresa >= 0)
                AtualizarImagemEmpresa(empresa);
            empresa = i;
        } else if (e.EhVinculo()) {
            const auto it =
                estados.find(Chave(e.TipoInscricao, e.Inscricao, e.Pis, e.Categoria, SomenteData(e.DataAdmissao)));
            // A link entry with no matching database row is taken as state 0.
            const int estado = it == estados.end() ? 0 : it->second;
            e.Estado = static_cast<int16_t>(estado);
            AlterarImagem(i, ImagemVinculo(estado));
        }
    }
    if (empresa >= 0)
        AtualizarImagemEmpresa(empresa);
}

void TArvore::EstadoResponsavelAlterado(const std::string& estado)
{
    // Before a load there is no root entry to update.
    if (registro_.empty())
        return;
    TRecArvore& raiz = registro_[0];
    raiz.Tipo = estado;
    if (estado == NoResponsavelEmpresa) {
        // When the responsible becomes "A", the employer entry with the root's keys takes type "A"
        // too. A change back to "R" leaves that employer entry's type as it was.
        const int e = LocalizarEmpresa(raiz.TipoInscricao, raiz.Inscricao);
        if (e >= 0)
            registro_[e].Tipo = NoResponsavelEmpresa;
    }
}

} // namespace drav
