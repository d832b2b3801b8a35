#pragma once
#include "core/Datas.h"
#include "files/Arquivo.h"
#include "files/Execucao.h"
#include "files/ocorrencias/LayoutOcorrencia.h"
#include "model/RegRegistro.h"

#include <cstddef>
#include <memory>
#include <string>

namespace drav {

class TEmpregado;
class TEstabelecimento;
class TEmpregadoHmlgo;
class TEmpresaHmlgo;
class TResponsavelHmlgo;

// The bank's identification-key occurrence file: per responsible, employer and worker of a
// rescission file, the bank's verdict and, per accepted worker, the key to withdraw the fund.
//
// The load reads the whole file, checks its structure (one leading "00", every "40" after a
// "10"), its identifiers and its contents; findings go to the inconsistency register under file
// number 4 and nothing is stored unless every check passed. The file is then stored whole in one
// transaction as one homologation file; a file already stored under the same identification is
// replaced in that same transaction, so a repeated load never duplicates it and a failed one
// leaves the earlier copy. A cancel or a failure leaves the homologation tables as they were.
class TArqChaveIdentificacao : public TArquivo {
public:
    explicit TArqChaveIdentificacao(TDBUtils& sessao, IProgresso* progresso = nullptr);
    ~TArqChaveIdentificacao() override;

    // Set by the caller: the day the file is loaded, stored as the file's return date.
    TDateTime DataRetorno = NullDate;
    TArrRegRegistro Registros; // identification of each line, filled by the structure pass

    // What the last run stored.
    std::string IdentificadorGravado;
    bool Substituiu = false; // an earlier copy of the same file was replaced
    int EmpresasGravadas = 0;
    int TrabalhadoresGravados = 0;

    void DefinirProgresso(IProgresso* progresso) { progresso_ = progresso; }
    bool FoiCancelado() const { return cancelado_; }

    // The run: true when the file was stored. Every finding leaves its code in CodigoMensagem.
    bool Processar() override;
    bool Gerar() override { return false; }

    bool ValidarEstrutura();
    bool ValidarIdentificadores();
    bool ValidarConteudo();
    bool GravarArquivo();

    void RegistrarInconsistencia(const std::string& conteudoCampo, const std::string& tipoRegistro, int linha,
                                 int codigoMensagem, const std::string& tipoInscricaoResponsavel = {},
                                 const std::string& inscricaoResponsavel = {},
                                 const std::string& razaoSocialResponsavel = {},
                                 const std::string& tipoInscricaoEmpresa = {}, const std::string& inscricaoEmpresa = {},
                                 const std::string& razaoSocial = {}, const std::string& pis = {},
                                 const std::string& categoria = {}, const std::string& dataAdmissao = {},
                                 const std::string& nomeEmpregado = {}) override;

protected:
    void Inicializar() override;

private:
    // One row for line `i` (0-based) with the identification its record type calls for.
    void Registrar(std::size_t i, const std::string& conteudo, int codigo);
    // Digits only (and not empty), else 0011 with the label and the text.
    bool Digitos(std::size_t i, const std::string& campo, const std::string& rotulo);
    bool Sequencia(std::size_t i, const std::string& campo);
    // A year-first date field: NullDate when blank or zeros; DataInvalida, with 0212 recorded,
    // when it is anything else but a real date; 0043 when it lies before 02/01/1900.
    TDateTime Data(std::size_t i, const std::string& campo, const std::string& rotulo);
    void IdentificarLinha(std::size_t i);
    bool Cancelou();
    void Avancar();
    void Etapa(int etapa);

    IProgresso* progresso_;
    bool cancelado_ = false;
    std::unique_ptr<TEstabelecimento> estabelecimento_;
    std::unique_ptr<TEmpregado> trabalhador_;
    std::unique_ptr<TResponsavelHmlgo> responsavelHmlgo_;
    std::unique_ptr<TEmpresaHmlgo> empresaHmlgo_;
    std::unique_ptr<TEmpregadoHmlgo> empregadoHmlgo_;
};

// How a load ended, as both faces render it.
struct TDesfechoOcorrencias {
    TResultadoProcesso Processo; // MensagemResultado: "0396", "0209" (see the register) or empty
    std::string Identificador;   // the stored file's identifier
    bool Substituiu = false;
    int Empresas = 0;
    int Trabalhadores = 0;
};

// The kind-3 job of the runner on the file `caminho`, returned on `dataRetorno`.
TDesfechoOcorrencias CarregarOcorrencias(TDBUtils& sessao, const std::string& caminho, TDateTime dataRetorno,
                                         IProgresso& progresso);

} // namespace drav
