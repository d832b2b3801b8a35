#pragma once
#include "core/Datas.h"
#include "files/Arquivo.h"
#include "files/Execucao.h"
#include "files/rescisorio/LayoutGuia.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace drav {

class TGuiaEmpresa;
class TGuiaTrabalhador;
class TResponsavel;
class TEmpresa;
class TEndereco;
class TEstabelecimento;

// One finding of the reader, as it was also written to the inconsistency register.
struct TAchadoGuia {
    int Linha = 0; // 1-based
    std::string TipoRegistro;
    std::string Codigo; // four digits
    std::string Conteudo;
};

// Counters and sums of one employer or of the whole file. Amounts in centavos, as the file holds
// them, so that totals compare exactly.
struct TTotaisGuia {
    int32_t Registros40 = 0, Registros42 = 0, Registros44 = 0, Registros45 = 0, Registros46 = 0;
    int64_t Deposito = 0, Jam = 0, Multa = 0, Contribuicao = 0, MultaContribuicao = 0;
    int64_t Remuneracao = 0, SaldoRescisorio = 0;
    void Somar(const TTotaisGuia& o);
};

// Reads files in the record format of the rescission file: the file the system writes and the
// guide files the bank returns (payment data in record 10). Two uses:
//
// - The rescission writer hands over each line it has just written with RegistrarLinha: the line
//   is parsed into the guide objects and, for a 10 and a 42, the guide is stored through them. The
//   statements join the caller's transaction.
// - A load of a returned file sets Linhas and runs Validar: structure, identifications, then every
//   line (keys, order, fields, totals). Every finding goes to the inconsistency register under
//   NumeroArquivo and to Achados; nothing is stored.
class TArqGuia : public TArquivo {
public:
    explicit TArqGuia(TDBUtils& sessao, IProgresso* progresso = nullptr);
    ~TArqGuia() override;

    // A returned guide file of processed guides carries the bank's payment and processing dates in
    // every 10; the file the system writes carries zeros there. Clear this to accept those.
    bool ExigirPagamento = true;

    std::string IdentificadorArquivo; // positions 341-370 of the 00
    std::vector<TAchadoGuia> Achados;
    TTotaisGuia TotaisEmpresa, TotaisArquivo;
    int32_t QuantidadeEmpresas = 0;
    int64_t SomaComplementos = 0; // centavos of the 44-46 occurrences (kept, not compared)
    int64_t TotalVinculo = 0;     // centavos of the twenty amounts of the last 42
    TRegGuia Registro;            // the line parsed last

    TResponsavel& Responsavel();
    TGuiaEmpresa& GuiaEmpresa();
    TGuiaTrabalhador& GuiaTrabalhador();

    // Resets the reader (sums, counters, findings, current employer and link). Always true.
    bool Processar() override;
    bool Gerar() override { return false; }

    // Parses line `indice` (0-based) into Registro. A line that is not 500 bytes after its
    // trailing blanks are removed records 0410 and returns false.
    bool LerRegistro(const std::string& linha, std::size_t indice);

    // The three passes, in this order; each true when it found nothing.
    bool ValidarEstrutura();
    bool ValidarIdentificacao();
    bool ValidarLinhas();
    // All three; a structure failure stops there. True when the file has no finding.
    bool Validar();

    // The writer's step for each line it appended (`indice` 0-based): parse, fill the guide
    // objects and store the guide of a 10 (totalizing) or a 42 (individual). False when the line
    // cannot be parsed or the guide cannot be stored.
    bool RegistrarLinha(const std::string& linha, std::size_t indice);

    void PreencherResponsavel(const TRegGuia& reg);
    void PreencherGuiaEmpresa(const TRegGuia& reg);
    void PreencherGuiaTrabalhador(const TRegGuia& reg);
    void PreencherValoresGuia(const TRegGuia& reg);

    void RegistrarInconsistencia(const std::string& conteudoCampo, const std::string& tipoRegistro, int linha,
                                 int codigoMensagem, const std::string& tipoInscricaoResponsavel = {},
                                 const std::string& inscricaoResponsavel = {},
                                 const std::string& razaoSocialResponsavel = {},
                                 const std::string& tipoInscricaoEmpresa = {},
                                 const std::string& inscricaoEmpresa = {}, const std::string& razaoSocial = {},
                                 const std::string& pis = {}, const std::string& categoria = {},
                                 const std::string& dataAdmissao = {},
                                 const std::string& nomeEmpregado = {}) override;

    bool FoiCancelado() const { return cancelado_; }

protected:
    void Inicializar() override;

private:
    // Identification of each line, filled by the structure pass.
    struct TIdentificacao {
        std::string TipoRegistro;
        std::string TipoInscricao, Inscricao, RazaoSocial;
        std::string Pis, DataAdmissao, Categoria;
        std::string Nome, DataNascimento, Movimentacao;
    };
    // A link's key as numbers, for the order checks.
    struct TChave {
        int Tipo = 0;
        int64_t Inscricao = 0;
        int64_t Pis = 0;
        int Categoria = 0;
        TDateTime Admissao = NullDate;
    };

    // --- recording -----------------------------------------------------------------------------
    void NoArquivo(std::size_t i, const std::string& conteudo, int codigo, const std::string& tipo = "00");
    void NaEmpresa(std::size_t i, const std::string& conteudo, int codigo, const std::string& tipo = "10");
    void NoVinculo(std::size_t i, const std::string& conteudo, int codigo);
    // At the level the line's type calls for.
    void Registrar(std::size_t i, const std::string& conteudo, int codigo);
    void Registrar(std::size_t i, const std::string& conteudo, const std::string& codigo);
    bool Numerico(std::size_t i, const std::string& campo, const char* rotulo);
    // A date field: NullDate when blank or zeros, DataInvalida (recorded with 0212) otherwise.
    TDateTime Data(std::size_t i, const std::string& campo, const char* rotulo, bool anoPrimeiro = false);
    bool Cancelou();

    // Fills the identification table; false when cancelled.
    bool IdentificarLinhas(bool registrarDesconhecidos);

    // --- passes --------------------------------------------------------------------------------
    bool ValidarChaveOrdem(std::size_t i, const TRegGuia& reg);
    void ValidarHeader(std::size_t i, const TRegGuia& reg);
    void ValidarEmpresa(std::size_t i, const TRegGuia& reg);
    void ValidarTrabalhador(std::size_t i, const TRegGuia& reg);
    void ValidarValores(std::size_t i, const TRegGuia& reg);
    void ValidarComplemento(std::size_t i, const TRegGuia& reg);
    void ValidarTotalEmpresa(std::size_t i, const TRegGuia& reg);
    void ValidarTrailer(std::size_t i, const TRegGuia& reg);
    void ValidarIdentificacaoEstabelecimento(std::size_t i, TEstabelecimento& e, const std::string& tipo,
                                             const std::string& inscricao);
    void ValidarEndereco(std::size_t i, TEndereco& end, const std::string& logradouro, const std::string& bairro,
                         const std::string& cep, const std::string& localidade, const std::string& uf);
    void ValidarTomador(std::size_t i, const std::string& tipo, const std::string& inscricao);
    void CompararTotais(std::size_t i, const TRegGuia& reg, const TTotaisGuia& t, bool trailer);

    IProgresso* progresso_;
    bool cancelado_ = false;
    std::unique_ptr<TResponsavel> responsavel_;
    std::unique_ptr<TGuiaEmpresa> guiaEmpresa_;
    std::unique_ptr<TGuiaTrabalhador> guiaTrabalhador_;
    std::unique_ptr<TEmpresa> empresa_; // for the employer checks of the 10
    std::vector<TIdentificacao> identificacao_;
    // Current employer (from the last 10) and link (from the last 40).
    bool temEmpresa_ = false;
    int tipoEmpresa_ = 0;
    int64_t inscricaoEmpresa_ = 0;
    std::string codigoEmpresa_;
    bool temVinculo_ = false;
    TChave vinculo_;
    // Links seen in the current employer.
    std::set<std::tuple<int64_t, double, int>> vinculosEmpresa_;
};

// Runs the whole check of a guide file given as lines (Windows-1252 bytes, line ends removed).
// Findings are registered under `numeroArquivo`. Nothing else is written.
bool ValidarArquivoGuia(TDBUtils& sessao, const std::vector<std::string>& linhas, int numeroArquivo,
                        bool exigirPagamento, std::vector<TAchadoGuia>* achados = nullptr,
                        IProgresso* progresso = nullptr);

} // namespace drav
