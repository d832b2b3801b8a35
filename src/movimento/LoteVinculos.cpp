#include "movimento/LoteVinculos.h"

#include "core/DBUtils.h"
#include "core/Resultado.h"
#include "model/ChaveVinculo.h"
#include "model/InformacaoRescisao.h"
#include "model/Vinculo.h"

namespace drav {

namespace {

constexpr const char* kMarcados = "SELECT 1 FROM SFGTBG04_VINCULO_EMPREGATICIO M WHERE M.IC_ESTADO_MOVIMENTO = 1 AND ";

// One row of a result set as a result set of its own, for an object that loads its fields from
// its current row. Without a row: the columns alone, as a query that found nothing.
std::unique_ptr<TResultado> Linha(const TResultado& r, int linha)
{
    auto um = std::make_unique<TResultado>(r.Colunas());
    if (linha >= 0) {
        std::vector<Valor> valores;
        valores.reserve(r.Colunas().size());
        for (int c = 0; c < r.FieldCount(); ++c)
            valores.push_back(r.Celula(linha, c));
        um->AdicionarLinha(std::move(valores));
    }
    return um;
}

} // namespace

TLoteVinculos::TLoteVinculos(TDBUtils& sessao) : sessao_(sessao) {}

TLoteVinculos::~TLoteVinculos() = default;

TLoteVinculos::Chave TLoteVinculos::ChaveDe(int tipoInscricao, int64_t inscricao, int64_t pis, int categoria,
                                            TDateTime admissao)
{
    return Chave(tipoInscricao, inscricao, pis, categoria, SomenteData(admissao));
}

// The key in the first five columns of the current row.
TLoteVinculos::Chave TLoteVinculos::ChaveAtual(const TResultado& r)
{
    return ChaveDe(r.Field(0).AsInteger(), r.Field(1).AsInt64(), r.Field(2).AsInt64(), r.Field(3).AsInteger(),
                   r.Field(4).AsDateTime());
}

void TLoteVinculos::CarregarMarcados()
{
    linhaVinculo_.clear();
    linhaRescisao_.clear();
    primeiraConta_.clear();

    // The very columns and join a link's own load uses, so a link read here is the link it reads.
    const TVinculo modelo(sessao_);
    vinculos_ = sessao_.AbrirConsulta(modelo.SqlSelect + modelo.SqlFrom + "WHERE VINC.IC_ESTADO_MOVIMENTO = 1");
    for (vinculos_->First(); !vinculos_->IsEmpty() && !vinculos_->Eof(); vinculos_->Next())
        linhaVinculo_.emplace(ChaveAtual(*vinculos_), vinculos_->RecNo());

    const TInformacaoRescisao rescisao(sessao_);
    rescisoes_ = sessao_.AbrirConsulta(rescisao.SqlSelect + rescisao.SqlFrom + "WHERE EXISTS (" + kMarcados +
                                       SqlMesmaChave("M", "SFGTBG06_INFORMACAO_RESCISAO") + ")");
    for (rescisoes_->First(); !rescisoes_->IsEmpty() && !rescisoes_->Eof(); rescisoes_->Next())
        linhaRescisao_.emplace(ChaveAtual(*rescisoes_), rescisoes_->RecNo());

    // Per link, its accounts in the bank's order: the first one is the one the check reads.
    auto c = sessao_.AbrirConsulta(
        "SELECT C.NU_TIPO_INSO_EMPRA, C.NU_INSCRICAO, C.NU_PIS, C.NU_CATEGORIA, C.DT_ADMISSAO_VINCULO, "
        "C.DT_GRAVACAO_ARQUIVO FROM SFGTBG10_CONTA_EMPREGADO_FGTS C WHERE C.NU_SITUACAO_CONTA_EMPREGADO IN (0, 1, 2, 3) "
        "AND EXISTS (" + std::string(kMarcados) + SqlMesmaChave("M", "C") +
        ") ORDER BY C.NU_TIPO_INSO_EMPRA, C.NU_INSCRICAO, C.NU_PIS, C.NU_CATEGORIA, C.DT_ADMISSAO_VINCULO, "
        "C.NU_EMPREGADO_QUELD");
    for (c->First(); !c->IsEmpty() && !c->Eof(); c->Next())
        primeiraConta_.emplace(ChaveAtual(*c), c->Field(5).AsDateTime());
}

bool TLoteVinculos::Contem(int tipoInscricao, int64_t inscricao, int64_t pis, int categoria, TDateTime admissao) const
{
    // A key with a blank part matches no row in a link's own statements: the batch must not
    // answer for it either.
    if (tipoInscricao == 0 || inscricao == 0 || pis == 0 || categoria == 0 || !(admissao > 0))
        return false;
    return linhaVinculo_.count(ChaveDe(tipoInscricao, inscricao, pis, categoria, admissao)) > 0;
}

std::unique_ptr<TVinculo> TLoteVinculos::Vinculo(int tipoInscricao, int64_t inscricao, int64_t pis, int categoria,
                                                 TDateTime admissao) const
{
    if (!Contem(tipoInscricao, inscricao, pis, categoria, admissao))
        return nullptr;
    const Chave chave = ChaveDe(tipoInscricao, inscricao, pis, categoria, admissao);
    const auto l = linhaVinculo_.find(chave);
    auto v = std::make_unique<TVinculo>(sessao_);
    v->AtribuirDataSet(Linha(*vinculos_, l->second));
    v->Primeiro();
    // The rescission object is made without a query and filled from the batch's row.
    v->CarregaRelacionados = false;
    TInformacaoRescisao& r = v->Rescisao();
    v->CarregaRelacionados = true;
    const auto lr = linhaRescisao_.find(chave);
    r.AtribuirDataSet(Linha(*rescisoes_, lr == linhaRescisao_.end() ? -1 : lr->second));
    r.Primeiro();
    return v;
}

bool TLoteVinculos::PrimeiraConta(int tipoInscricao, int64_t inscricao, int64_t pis, int categoria,
                                  TDateTime admissao, TDateTime& gravacao) const
{
    const auto it = primeiraConta_.find(ChaveDe(tipoInscricao, inscricao, pis, categoria, admissao));
    if (it == primeiraConta_.end())
        return false;
    gravacao = it->second;
    return true;
}

} // namespace drav
