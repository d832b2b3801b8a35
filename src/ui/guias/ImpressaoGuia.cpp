/*
 * Each preview builds a report object and hands PrepararEVisualizar a lambda that fills it; the
 * lambda's boolean is what the function returns. VisualizarGuia turns the code into its digitable
 * line and routes either to the totalizing guide (its data looked up by DadoDaGuia) or to the
 * worker statements. VisualizarGuiaProcessada sets a link's key on a worker guide, looks up that
 * link's paid guide, and tells the user itself when there is none.
 */
#include "ui/guias/ImpressaoGuia.h"

#include "core/Mensagens.h"
#include "model/Vinculo.h"
#include "reports/GuiaImpressa.h"
#include "ui/relatorios/Relatorios.h"

namespace drav {

bool VisualizarGuias(QWidget* pai, TDBUtils& sessao, const TListaDadoEmpresa& guias, const std::string& colunaOrdem,
                     const std::filesystem::path& pastaPrograma)
{
    TRelGuiaEmpresa r(sessao);
    r.UsarLogo(pastaPrograma);
    // The report is filled only inside PrepararEVisualizar, through this lambda.
    return PrepararEVisualizar(pai, r, [&] { return r.Preparar(guias, colunaOrdem); });
}

bool VisualizarDemonstrativos(QWidget* pai, TDBUtils& sessao, const std::string& codigo,
                              const std::vector<TChaveGuia>* chaves, const std::string& colunaOrdem)
{
    TRelGuiaTrabalhador r(sessao);
    return PrepararEVisualizar(pai, r, [&] {
        // An unrecognised code gives an empty line, which stops before the report is prepared.
        const std::string linha = LinhaDigitavelInformada(codigo);
        return !linha.empty() && r.Preparar(linha, chaves, colunaOrdem);
    });
}

bool VisualizarGuia(QWidget* pai, TDBUtils& sessao, const std::string& codigo, bool trabalhadores,
                    const std::filesystem::path& pastaPrograma)
{
    const std::string linha = LinhaDigitavelInformada(codigo);
    if (linha.empty())
        return false;
    // The already-converted line is passed on and converted once more. nullptr asks for every
    // worker of the guide.
    if (trabalhadores)
        return VisualizarDemonstrativos(pai, sessao, linha, nullptr);
    TDadoEmpresa dado;
    if (!DadoDaGuia(sessao, linha, dado))
        return false;
    // A one-guide list, ordered by company name.
    return VisualizarGuias(pai, sessao, {dado}, "NO_RAZAO_SOCIAL", pastaPrograma);
}

bool VisualizarGuiaProcessada(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens, int tipoInscricao,
                              int64_t inscricao, int64_t pis, int categoria, TDateTime admissao)
{
    TRelGuiaTrabalhador r(sessao);
    const bool tem = PrepararEVisualizar(pai, r, [&] {
        TGuiaTrabalhador guia(sessao);
        TVinculo& v = guia.Vinculo();
        v.TipoInscricao = tipoInscricao;
        v.Inscricao = inscricao;
        v.Pis = pis;
        v.Categoria = categoria;
        v.DataAdmissao = admissao;
        // The link's key (inscription type and number, PIS, category, admission) must be on the
        // Vinculo before ConsultarGuiaQuitada. Preparation runs only when a paid guide is found.
        return guia.ConsultarGuiaQuitada() && r.Preparar(guia);
    });
    // Unlike the other previews here, this one shows its own message when there is nothing.
    if (!tem)
        mensagens.Mensagem("FE0434", mtInformation, Botoes::OK, mbOK);
    return tem;
}

} // namespace drav
