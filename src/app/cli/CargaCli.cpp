/*
 * Glue for terminal commands that load a file. A scoped object turns SIGINT and SIGTERM into a
 * shared stop flag, and a mutex-guarded progress sink draws a bar and reports that flag as the
 * run's cancel. The inconsistency register's rows for one file number are read into Achado values,
 * which are then printed as tab-separated lines or as one JSON array. InterrupcaoCancela must be
 * alive for a signal to set the flag that ProgressoTerminal::Cancelado reads.
 */
#include "CargaCli.h"

#include "Apoio.h"
#include "calc/Inconsistencia.h"
#include "core/Formatacao.h"
#include "core/LeituraSegura.h"
#include "core/Resultado.h"
#include "reports/RelInconsistencia.h"

#include <ostream>

namespace drav::cli {

// The current handlers are read first, with a null new action, so they can be put back; saving
// after installing would save this class's own handler. The flag is cleared before installing, so
// a stop from an earlier run does not cancel this one.
InterrupcaoCancela::InterrupcaoCancela()
{
    ::sigaction(SIGINT, nullptr, &anteriorInt_);
    ::sigaction(SIGTERM, nullptr, &anteriorTerm_);
    LimparParada();
    InstalarParadaPorSinal();
}

InterrupcaoCancela::~InterrupcaoCancela()
{
    ::sigaction(SIGINT, &anteriorInt_, nullptr);
    ::sigaction(SIGTERM, &anteriorTerm_, nullptr);
}

// Static and backed by a process-wide flag, so any sink or worker sees the same request.
bool InterrupcaoCancela::Pedida() { return ParadaPedida(); }

ProgressoTerminal::ProgressoTerminal(const TDescricaoProcesso& d, bool mostrar)
    : descricao_(d), barra_(d.Titulo), mostrar_(mostrar)
{
}

void ProgressoTerminal::DefinirMaximo(long maximo)
{
    // The lock serialises the sink's calls into barra_, so they never draw at the same time.
    std::lock_guard<std::mutex> t(m_);
    if (mostrar_)
        barra_.DefinirMaximo(maximo);
}

void ProgressoTerminal::AvancarProgresso(bool)
{
    std::lock_guard<std::mutex> t(m_);
    if (mostrar_)
        barra_.Avancar();
}

void ProgressoTerminal::MarcarEtapa(int etapa)
{
    std::lock_guard<std::mutex> t(m_);
    // Stages are 1-based, so MarcarEtapa(2) shows Etapas[1]. Values outside 1..4 and stages with
    // an empty name draw nothing.
    if (mostrar_ && etapa >= 1 && etapa <= 4 && !descricao_.Etapas[etapa - 1].empty())
        barra_.Etapa(descricao_.Etapas[etapa - 1]);
}

bool ProgressoTerminal::Cancelado() const { return InterrupcaoCancela::Pedida(); }

std::vector<Achado> Achados(TDBUtils& sessao, int numeroArquivo, TDateTime dataEdital)
{
    std::vector<Achado> r;
    TInconsistencia inc(sessao);
    inc.FiltroArquivo = std::to_string(numeroArquivo);
    inc.ConsultarPorArquivo();
    for (inc.Primeiro(); !inc.Eof(); inc.Proximo()) {
        const int mensagem = inc.Campo("NU_MENSAGEM").AsInteger();
        const std::string conteudo = AparaDireita(inc.Campo("DE_CONTEUDO_CAMPO").AsString());
        // The listing's description starts with the code, which has its own column here.
        std::string texto = DescricaoInconsistenciaCarga(mensagem, inc.Campo("DE_MENSAGEM").AsString(), conteudo,
                                                         dataEdital);
        // The code and " - " are cut from the front. For example, "0062 - Texto" has " - " at 4,
        // so 7 characters go, leaving "Texto". Text without the separator stays as it is.
        texto.erase(0, texto.find(" - ") == std::string::npos ? 0 : texto.find(" - ") + 3);
        // The code goes through CompletarZeros with width 4, the same form the listing uses.
        r.push_back({inc.Campo("NU_LINHA_ERRO").AsInteger(), Aparar(inc.Campo("CO_REGISTRO").AsString()), conteudo,
                     CompletarZeros(std::to_string(mensagem), 4), texto});
    }
    return r;
}

void ImprimirAchados(std::ostream& saida, const std::vector<Achado>& achados)
{
    // An empty record prints as "-", and empty content drops the whole bracketed column. For
    // example, {12, "", "", "0062", "X"} prints "linha 12\tregistro -\t0062\tX".
    for (const Achado& x : achados)
        saida << "linha " << x.linha << "\tregistro " << (x.registro.empty() ? "-" : x.registro) << "\t" << x.codigo
              << "\t" << x.texto << (x.conteudo.empty() ? "" : "\t[" + x.conteudo + "]") << "\n";
}

std::string AchadosJson(const std::vector<Achado>& achados)
{
    std::string s = "[";
    // A comma goes before every element but the first, so an empty vector yields "[]". The line
    // number is written as a bare number, and the strings go through Json.
    for (std::size_t i = 0; i < achados.size(); ++i) {
        const Achado& x = achados[i];
        s += (i ? "," : "") + std::string("{\"linha\":") + std::to_string(x.linha) + ",\"registro\":" +
             Json(x.registro) + ",\"conteudo\":" + Json(x.conteudo) + ",\"codigo\":" + Json(x.codigo) +
             ",\"texto\":" + Json(x.texto) + "}";
    }
    return s + "]";
}

} // namespace drav::cli
