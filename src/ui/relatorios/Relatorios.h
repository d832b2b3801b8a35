#pragma once
// The preview of the checking listings and the entry points the windows call.
#include "core/Datas.h"
#include "ui/comum/CursorEspera.h"

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace drav {

class TDBUtils;
class TMensagens;
struct DocumentoRelatorio;

// Opens the laid-out report in a modal preview, zoomed to fit the page, from which the user
// prints.
void VisualizarRelatorio(QWidget* pai, const DocumentoRelatorio& documento);

// Lays `relatorio` out under the wait cursor and previews it when `preparar` found something to
// show; the answer is what `preparar` said.
template <class Relatorio, class Preparo>
bool PrepararEVisualizar(QWidget* pai, Relatorio& relatorio, Preparo preparar)
{
    {
        CursorEspera espera;
        if (!preparar())
            return false;
    }
    VisualizarRelatorio(pai, relatorio.Documento());
    return true;
}

// Each prepares its listing with the wait cursor and previews it. When there is nothing to list
// the user is told "RE0086" and the answer is false. Database failures are passed on.

// Inconsistencies of a file load (1, 2, 4, 5) or of the closing (3).
bool VisualizarInconsistencias(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens, int numeroArquivo,
                               TDateTime dataEdital);
bool VisualizarEmpresas(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens);
bool VisualizarAlteracaoCadastral(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens);

// The worker listing: opens the employer selection when there is at least one employer ("RE0086"
// and false otherwise); from there the user chooses the worker order and prints.
bool VisualizarTrabalhadores(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens);
// The worker listing of the given employers (every worker, also those without a link, with
// `todas`) in that order.
bool VisualizarListagemTrabalhadores(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens, const std::string& ordem,
                                     bool todas, const std::vector<int64_t>& inscricoes);

// The rescission-file listing of the newest rescission file: the guides to be collected.
bool VisualizarGuiasRecolhimento(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens);

// The occurrences the bank reported on the balances of every open link ("RE0086" when none).
bool VisualizarOcorrenciasSaldo(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens);
// The same for one link; false, with nothing shown, when it has none (the worker frame says so in
// its own words).
bool VisualizarOcorrenciasSaldoVinculo(QWidget* pai, TDBUtils& sessao, int tipoInscricao, int64_t inscricao,
                                       int64_t pis, int categoria, TDateTime admissao);

} // namespace drav
