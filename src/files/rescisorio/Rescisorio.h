#pragma once
#include "core/CodigoBarras.h"
#include "core/Datas.h"
#include "files/Arquivo.h"
#include "files/rescisorio/LayoutRescisorio.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace drav {

class IProgresso;
class TProtocolo;
class TResponsavel;

// The rescission file: every link marked for the collection (state 1), recalculated, written as
// 500-byte records with each employer's guide and bar code, registered with its guides, protocol,
// sending rows and lines, and sealed into the envelope the user chose.
//
// The run is one transaction from the first read to the moment the envelope is in place: the
// guides, protocol, sending and line rows, the links moved to state 2 (exactly those written) and
// the withdrawal of the collection opening are committed together, and only after the envelope was
// sealed at its destination. Any failure, cancellation or crash leaves the database as it was and
// no envelope behind. The destination is asked before the run, on the caller's thread.
class TArqRescisorio : public TArquivo {
public:
    // Loads the responsible.
    explicit TArqRescisorio(TDBUtils& sessao);
    ~TArqRescisorio() override;

    static constexpr const char* NomeArquivoInterno = "GuiaDRAV.GR";
    static constexpr const char* NomeExportacaoGuias = "SFGTBG08_GUIA_TOTALIZADORA.txt";
    static constexpr const char* NomeEnvelopeProposto = "GuiaDRAV.KVD";
    static constexpr const char* FiltroEnvelope = "Arquivo Rescisório|*.KVD";
    // Under the data folder.
    static constexpr const char* PastaEnvelope = "Arquivos/Guia Rescisoria";

    // The envelope to write (a full path chosen before the run).
    std::filesystem::path Destino;
    // Where the run reports; none shows nothing and is never cancelled.
    IProgresso* Progresso = nullptr;
    // The clock of the header and the bar codes, and the wait used only when a bar code just built
    // equals one already issued.
    TRelogioCodigoBarras Relogio = RelogioDoSistema();

    // Writes, registers, seals and commits. True only when everything was done; otherwise nothing
    // stays but the inconsistencies recorded and CodigoMensagem tells why (empty for a cancel).
    bool Gerar() override;
    bool Processar() override { return false; }

    // Writes the lines as GuiaDRAV.GR beside `destino`, with the export of the identifier's
    // totalizing guides when `selarGuias`, and seals them into `destino` (replacing it only once
    // the new envelope is complete). The plain files are deleted whatever the outcome. False with
    // the seal's code in CodigoMensagem.
    bool SalvarArquivo(const std::vector<std::string>& linhas, const std::string& identificador, bool selarGuias,
                       TDateTime dataRecolhimento, const std::filesystem::path& destino);

    // Appends a line of exactly 500 bytes; any other records 0377 and returns false.
    bool AdicionarLinha(const std::string& linha);

    void RegistrarInconsistencia(const std::string& conteudoCampo, const std::string& tipoRegistro, int linha,
                                 int codigoMensagem, const std::string& tipoInscricaoResponsavel = {},
                                 const std::string& inscricaoResponsavel = {},
                                 const std::string& razaoSocialResponsavel = {},
                                 const std::string& tipoInscricaoEmpresa = {}, const std::string& inscricaoEmpresa = {},
                                 const std::string& razaoSocial = {}, const std::string& pis = {},
                                 const std::string& categoria = {}, const std::string& dataAdmissao = {},
                                 const std::string& nomeEmpregado = {}) override;

    // After a run: its identifier, the codes (digitable lines) of its guides, its employers.
    std::string Identificador;
    std::vector<std::string> Codigos;
    int QuantidadeEmpresas = 0;
    // Links written (and closed by the commit).
    int QuantidadeVinculos = 0;
    // Why a run failed outside the message codes (a database error, a broken record order), for
    // the terminal and the error log; empty otherwise.
    std::string Erro;

    // The business fields of the seal, from the lines of the file (the employers are counted from
    // its 10 records, so a re-saved envelope says the same as the first one).
    static std::vector<std::pair<std::string, std::string>>
    ParesSelo(const std::vector<std::string>& linhas, const TResponsavel& responsavel, const std::string& identificador,
              TDateTime dataRecolhimento, const std::string& versao);

    TProtocolo& Protocolo() { return *protocolo_; }

private:
    struct Execucao;
    bool Executar(Execucao& x);
    void RegistrarFalhaVinculo(const Execucao& x, int codigo);
    bool FecharEmpresa(Execucao& x);
    std::string NovoCodigo(Execucao& x, int tipo, int64_t inscricao, double valor);
    // AdicionarLinha, then the guide reader parses the line and stores its guide.
    bool Anexar(Execucao& x, const std::string& linha);

    std::unique_ptr<TProtocolo> protocolo_;
    std::unique_ptr<TResponsavel> responsavel_;
};

// A link a collection leaves out (its calculation failed, its balance is below the category's
// minimum), recorded among the closing inconsistencies as the rescission file records it.
void RegistrarVinculoRecusado(TArquivo& arquivo, const TResponsavel& responsavel, int tipoInscricao,
                              int64_t inscricao, const std::string& razaoSocial, int64_t pis, int categoria,
                              TDateTime admissao, const std::string& nomeEmpregado, int codigo);

} // namespace drav
