#pragma once
#include "files/Arquivo.h"
#include "files/Layout.h"

#include <string>
#include <vector>

namespace drav {

class IProgresso;

// Record layouts of the bank's answer to a resubmission request: 500-character lines, a header
// "0", one detail "1" per guide asked for and a trailer "9".
const TLayoutRegistro& LayoutReenvioCabecalho();
const TLayoutRegistro& LayoutReenvioDetalhe();
const TLayoutRegistro& LayoutReenvioTrailer();
inline constexpr std::size_t TamanhoLinhaReenvio = 500;

// The message recorded for a rejection code: "01" to "16" have their own; any other code that is
// not "00" gives the message of a reason this system does not know ("0498"), so a new code of the
// bank is still reported, with the code as the row's content.
std::string MensagemRejeicao(const std::string& codigo);

// Identification of one line of the answer.
struct TRegRegistroReenv {
    std::string TipoRegistro;
    std::string TipoInscricao;
    std::string Inscricao;
    std::string Nome;
};
using TArrRegRegistroReenv = std::vector<TRegRegistroReenv>;

// The bank's refusal of a resubmission request. Checks the answer in passes (structure,
// identifiers, content) and records every rejected guide as a row of the inconsistency register
// under file number 5, its message chosen by the bank's rejection code. Stores nothing else; the
// caller marks the request named by IdentificadorArquivo.
//
// The lines are the caller's (the answer arrives through the processed-guide load, which read the
// file already).
class TArqReeenvioRejeitado : public TArquivo {
public:
    explicit TArqReeenvioRejeitado(TDBUtils& sessao, IProgresso* progresso = nullptr);
    ~TArqReeenvioRejeitado() override;

    TArrRegRegistroReenv Registros;
    std::string IdentificadorArquivo; // the request answered, after a successful run
    int QuantidadeDetalhes = 0;
    int QuantidadeRejeitadas = 0;     // guides recorded as rejected
    bool FoiCancelado = false;

    bool Processar() override;
    bool Gerar() override { return false; }

    bool ValidarEstrutura();
    bool ValidarIdentificacao();
    bool ValidarConteudo();
    bool GravarRejeicoes();

protected:
    void Inicializar() override;

private:
    void Registrar(const std::string& tipoRegistro, int linha, int codigo, const std::string& conteudo = {});
    bool Cancelou();
    void Avancar();
    void Etapa(int etapa);

    IProgresso* progresso_;
};

} // namespace drav
