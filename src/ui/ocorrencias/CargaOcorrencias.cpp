/*
 * Loads an occurrence file under the progress window and turns the outcome into exactly one path
 * of messages. The work lambda runs CarregarOcorrencias with today's date and keeps the whole
 * outcome in d, so it can still be read after the window closes. A cancelled run ends silently and
 * a stored file is reported with true. Every failure returns false, and its message depends on
 * which result field is filled: a result code, then Erro, then Motivo, and only when none of these
 * applies the offer to preview the inconsistency listing.
 */
#include "ui/ocorrencias/CargaOcorrencias.h"

#include "calc/Inconsistencia.h"
#include "core/Datas.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "files/Execucao.h"
#include "files/ocorrencias/ChaveIdentificacao.h"
#include "ui/comum/Grades.h"
#include "ui/progresso/TfrmProgImporta.h"
#include "ui/relatorios/Relatorios.h"


namespace drav {

bool ExecutarCargaOcorrencias(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens, const QString& arquivo)
{
    const std::string caminho = arquivo.toStdString();
    TDesfechoOcorrencias d;
    {
        TfrmProgImporta janela(pai);
        janela.PrepararProgresso(ProcessoOcorrencias);
        // The path is captured as a string copy, while d is captured by reference so the outcome
        // outlives the window.
        janela.DefinirTrabalho([&ctx, &d, caminho](IProgresso& p) {
            d = CarregarOcorrencias(*ctx.sessao, caminho, Hoje(), p);
            return d.Processo;
        });
        janela.exec();
    }
    const TResultadoProcesso& r = d.Processo;
    // A cancelled run shows no message at all.
    if (r.Cancelado)
        return false;
    if (r.Sucesso) {
        mensagens.Mensagem("990074", mtInformation, Botoes::OK, mbOK);
        return true;
    }
    // This specific result code is tested first, so it wins even when Erro or Motivo is also
    // filled.
    if (r.MensagemResultado == "0396") {
        mensagens.Mensagem("990396", mtError, Botoes::OK, mbOK);
    } else if (!r.Erro.empty()) {
        mensagens.Mensagem("990250", mtError, Botoes::OK, mbOK);
    } else if (!r.Motivo.empty()) {
        // The file could not even be read: the listing would only repeat its name.
        mensagens.MensagemParametros("990385", mtError, Botoes::OK, {}, mbOK,
                                     mensagens.Texto("990385") + "\n" + r.Motivo);
    } else {
        // With no error and no reason, the failure comes from the findings: after the error
        // message, the user may preview them or gets an informative message.
        mensagens.Mensagem("990385", mtError, Botoes::OK, mbOK);
        if (mensagens.Mensagem("990209", mtConfirmation, Botoes::SimNao, mbYes) == mrYes)
            VisualizarInconsistencias(pai, *ctx.sessao, mensagens, InconsistenciaGuias, ctx.DataEdital);
        else
            mensagens.Mensagem("990476", mtInformation, Botoes::OK, mbOK);
    }
    return false;
}

bool CarregarArquivoOcorrencias(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens)
{
    const QString arquivo = EscolherArquivoCarga(
        pai, QString::fromUtf8("Selecione o arquivo de ocorrência chave identificação para importação"),
        QString::fromStdString((ctx.pasta / "Arquivos" / "Arquivo de Ocorrencia").string()),
        QString::fromUtf8("Arquivo de Ocorrência Chave Identificação (*.GR *.gr)"));
    if (arquivo.isEmpty())
        return false;
    return ExecutarCargaOcorrencias(pai, ctx, mensagens, arquivo);
}

} // namespace drav
