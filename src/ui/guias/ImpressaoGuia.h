#pragma once
// Previews of the printed guides, for every window that prints one: the main window's "Imprimir
// Guia Processada" and the guide consultation. The user prints from the preview.
#include "core/Datas.h"
#include "files/guias/Guia.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class QWidget;

namespace drav {

class TDBUtils;
class TMensagens;

// The guide of that code (its digitable line, or the 44-digit bar code, dots and blanks allowed):
// the totalizing guide, or with `trabalhadores` the statement of each of its workers. False, with
// nothing shown, when there is no such guide (or it has no worker); the caller tells the user.
// The totalizing guide carries the fund's logo when the program's folder (the data folder) holds
// ZOLT/_img/FGTS.bmp.
bool VisualizarGuia(QWidget* pai, TDBUtils& sessao, const std::string& codigo, bool trabalhadores,
                    const std::filesystem::path& pastaPrograma = {});

// The totalizing guides of a selection, with the totals and counts it gives, in the column's order
// (a column of SFGTBG08_GUIA_TOTALIZADORA). False, with nothing shown, when none is stored.
bool VisualizarGuias(QWidget* pai, TDBUtils& sessao, const TListaDadoEmpresa& guias,
                     const std::string& colunaOrdem = "NO_RAZAO_SOCIAL",
                     const std::filesystem::path& pastaPrograma = {});

// The statements of the given workers of one guide (all of them when `chaves` is null), in the
// column's order (a column of SFGTBG09_GUIA_INDIVIDUAL). False, with nothing shown, when none.
bool VisualizarDemonstrativos(QWidget* pai, TDBUtils& sessao, const std::string& codigo,
                              const std::vector<TChaveGuia>* chaves, const std::string& colunaOrdem = "NO_EMPREGADO");

// The statement of the paid guide of one link; "FE0434" and false when the link has none.
bool VisualizarGuiaProcessada(QWidget* pai, TDBUtils& sessao, TMensagens& mensagens, int tipoInscricao,
                              int64_t inscricao, int64_t pis, int categoria, TDateTime admissao);

} // namespace drav
