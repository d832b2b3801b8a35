#include "ui/guias/ImpressaoGuia.h"

#include "core/Mensagens.h"
#include "model/Vinculo.h"
#include "reports/GuiaImpressa.h"
#include "ui/relatorios/Relatorios.h"

#include <QApplication>

namespace drav {

namespace {

// Wait cursor while the guide is read and laid out.
class CursorEspera {
public:
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

} // namespace

bool VisualizarGuias(QWidget* pai, TDBUtils& sessao, const TListaDadoEmpresa& guias, const std::string& colunaOrdem,
                     const std::filesystem::path& pastaPrograma)
{
    TRelGuiaEmpresa r(sessao);
    r.UsarLogo(pastaPrograma);
    {
        CursorEspera espera;
        if (!r.Preparar(guias, colunaOrdem))
            return false;
    }
    VisualizarRelatorio(pai, r.Documento());
    return true;
}

bool VisualizarDemonstrativos(QWidget* pai, TDBUtils& sessao, const std::string& codigo,
                              const std::vector<TChaveGuia>* chaves, const std::string& colunaOrdem)
{
    TRelGuiaTrabalhador r(sessao);
    {
        CursorEspera espera;
        const std::string linha = LinhaDigitavelInformada(codigo);
        if (linha.empty() || !r.Preparar(linha, chaves, colunaOrdem))
            return false;
    }
    VisualizarRelatorio(pai, r.Documento());
    return true;
}

bool VisualizarGuia(QWidget* pai, TDBUtils& sessao, const std::string& codigo, bool trabalhadores,
                    const std::filesystem::path& pastaPrograma)
{
    const std::string linha = LinhaDigitavelInformada(codigo);
    if (linha.empty())
        return false;
    if (trabalhadores)
        return VisualizarDemonstrativos(pai, sessao, linha, nullptr);
    TDadoEmpresa dado;
    if (!DadoDaGuia(sessao, linha, dado))
        return false;
    return VisualizarGuias(pai, sessao, {dado}, "NO_RAZAO_SOCIAL", pastaPrograma);
}

bool VisualizarGuiaProcessada(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens, int tipoInscricao,
                              int64_t inscricao, int64_t pis, int categoria, TDateTime admissao)
{
    TRelGuiaTrabalhador r(sessao);
    bool tem = false;
    {
        CursorEspera espera;
        TGuiaTrabalhador guia(sessao);
        TVinculo& v = guia.Vinculo();
        v.TipoInscricao = tipoInscricao;
        v.Inscricao = inscricao;
        v.Pis = pis;
        v.Categoria = categoria;
        v.DataAdmissao = admissao;
        tem = guia.ConsultarGuiaQuitada() && r.Preparar(guia);
    }
    if (!tem) {
        mensagens.Mensagem("FE0434", mtInformation, Botoes::OK, mbOK);
        return false;
    }
    VisualizarRelatorio(pai, r.Documento());
    return true;
}

} // namespace drav
