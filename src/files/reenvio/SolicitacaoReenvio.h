#pragma once
#include "core/Datas.h"
#include "files/Arquivo.h"
#include "files/saldo/SolicitacaoSaldo.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace drav {

class TProtocolo;
class TResponsavel;

// One guide the bank should send again, as the request writes it.
struct TGuiaReenvio {
    int TipoInscricao = 0;
    std::string Inscricao;      // digits, without punctuation
    TDateTime DataPagamento = NullDate;
    std::string LinhaDigitavel; // 48 digits

    // The 44-digit bar code: the four blocks without their check digits.
    std::string CodigoBarras() const;
};

// A guide as the user typed it: combo position + 1 (0 none), inscription (punctuation allowed),
// payment date "dd/mm/yyyy" and the eight boxes of the digitable line (block, check digit, ...).
struct TEntradaReenvio {
    int TipoInscricao = 0;
    std::string Inscricao;
    std::string DataPagamento;
    std::array<std::string, 8> Blocos;
};

// The field a refused entry points at, for the window to focus.
enum class CampoReenvio { Nenhum, TipoInscricao, Inscricao, DataPagamento, CodigoBarras };

// The request that the bank send again guides it already processed: 90-character lines (a header,
// one detail per guide, a trailer), registered as file type 6 with one sending row per guide,
// then sealed into an envelope the user names.
//
// The registration and the seal succeed or fail together: the protocol rows are committed only
// once the envelope exists, so a failed seal leaves neither rows nor files behind.
class TSolicitacaoReenvio : public TArquivo {
public:
    // Loads the responsible.
    explicit TSolicitacaoReenvio(TDBUtils& sessao);
    ~TSolicitacaoReenvio() override;

    static constexpr const char* NomeArquivoInterno = "GuiaDRAV.GR";
    static constexpr const char* NomeEnvelopeProposto = "GuiaDRAV.KVD";
    static constexpr const char* FiltroEnvelope = "Arquivo de Solicitação de Reenvio|*.KVD";
    static constexpr std::size_t TamanhoLinha = 90;

    EscolherArquivoSalvar EscolherArquivo;
    // The data folder; the dialog starts in its "Arquivos/Solicitacao de Reenvio".
    std::filesystem::path PastaDados;

    // The guides of the request, in the order they were added.
    std::vector<TGuiaReenvio> Guias;
    // Where the last refused entry points.
    CampoReenvio CampoErro = CampoReenvio::Nenhum;

    TProtocolo& Protocolo() { return *protocolo_; }
    TResponsavel& Responsavel() { return *responsavel_; }

    // Checks one typed guide and adds it. False with the code in CodigoMensagem ("0239", "0240",
    // "0021"/"0018", "0063", "0241", "0242", "0471", or "0495" for a second guide of an employer
    // already in the request: the register keeps one sending row per employer and file).
    bool IncluirGuia(const TEntradaReenvio& entrada);

    // Asks for the envelope, then builds, registers and seals the request. True when the envelope
    // was written; the guides are then cleared. A cancelled dialog changes nothing. "0088" when
    // there is no guide; a failed seal leaves its code (see DescricaoErroSelo).
    bool GerarSolicitacao();

    // Header, details and trailer for the given server moment; the identifier is the protocol's.
    std::vector<std::string> MontarLinhas(TDateTime agora);

    bool Processar() override { return false; }
    bool Gerar() override { return false; }

private:
    bool RegistrarProtocolo(const std::string& caminhoEnvelope, TDateTime agora);
    bool SelarArquivo(const std::filesystem::path& envelope);

    std::unique_ptr<TProtocolo> protocolo_;
    std::unique_ptr<TResponsavel> responsavel_;
};

} // namespace drav
