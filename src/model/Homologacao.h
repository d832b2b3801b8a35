#pragma once
#include "core/Datas.h"
#include "core/Negocio.h"

#include <cstdint>
#include <memory>
#include <string>

namespace drav {

class TEmpresaHmlgo;
class TEmpregadoHmlgo;

// The bank's answer to a rescission file as one identification-key occurrence file brought it, in
// three levels: the file with its responsible (SFGTBG19_RESPONSAVEL_HMLGO), its employer lines
// (SFGTBG20_EMPRESA_HMLGO) and their worker lines (SFGTBG21_EMPREGADO_HMLGO). The values are the
// bank's as returned; nothing here is joined with the registration tables.
//
// Deleting a file takes its employer and worker lines with it, and deleting an employer line its
// worker lines (the schema cascades), so no row is ever left without the file that owns it.

// One stored occurrence file.
class TResponsavelHmlgo : public TNegocio {
public:
    explicit TResponsavelHmlgo(TDBUtils& sessao);
    ~TResponsavelHmlgo() override;

    std::string IdentificadorArquivo;
    // The file's own identification (blanks trimmed), as the bank wrote it in the header. When
    // it is not blank it becomes the stored identifier, so a file loaded again replaces its
    // earlier copy instead of being stored twice.
    std::string IdentificacaoRetorno;
    int16_t TipoInscricao = 0;
    int64_t Inscricao = 0;
    std::string RazaoSocial;
    TDateTime DataRetorno = NullDate;
    std::string CodigoRetorno;
    std::string MensagemRetorno;
    std::string EstadoHomologacao;

    // The current file's employer lines, queried on first access (whatever CarregaRelacionados
    // holds) and dropped when another file row is loaded.
    TEmpresaHmlgo& Empresas();
    // Replaces the employer object (nullptr: the next access queries again).
    void AtribuirEmpresas(std::unique_ptr<TEmpresaHmlgo> empresas);

    // Every stored file, in no particular order.
    void ConsultarTodos();
    // Moves to the held file with this identifier (case-insensitive); false for an empty one.
    bool LocalizarArquivo(const std::string& identificador);
    // True when a file with this identifier is stored.
    bool Existe(const std::string& identificador);

    // Stores the file row: IdentificadorArquivo becomes IdentificacaoRetorno when that is not
    // blank, else the next number of the generator. False with "0144" on a database failure.
    bool Incluir();
    // Deletes the file `identificador` (this row's when empty) with its employer and worker lines.
    // A database failure leaves "0144" and is passed on, for the caller to roll back.
    bool Excluir(const std::string& identificador = {});

protected:
    void Inicializar() override;
    void Limpar() override;
    void CarregarCampos() override;

private:
    std::unique_ptr<TEmpresaHmlgo> empresas_;
};

// The employer lines of a stored file.
class TEmpresaHmlgo : public TNegocio {
public:
    explicit TEmpresaHmlgo(TDBUtils& sessao);
    ~TEmpresaHmlgo() override;

    std::string IdentificadorArquivo;
    int32_t LinhaEmpresa = 0;
    int64_t IdentificadorGuia = 0;
    int16_t TipoInscricao = 0;
    int64_t Inscricao = 0;
    std::string RazaoSocial;
    int64_t Estabelecimento = 0;
    std::string CodigoRetorno;
    std::string MensagemRetorno;

    // The current employer line's workers, queried on first access and dropped when another
    // employer row is loaded.
    TEmpregadoHmlgo& Empregados();

    // The file's employer lines in line order.
    void ConsultarPorArquivo(const std::string& identificador);
    // Moves to the held employer line; false when there is none.
    bool LocalizarLinha(const std::string& identificador, int32_t linha);

    // False with "0144" on a database failure.
    bool Incluir();
    // Deletes employer line `linha` of the current row's file with its workers. A database
    // failure leaves "0144" and is passed on.
    bool ExcluirLinha(int32_t linha);

protected:
    void Inicializar() override;
    void Limpar() override;
    void CarregarCampos() override;

private:
    std::unique_ptr<TEmpregadoHmlgo> empregados_;
};

// The worker lines of a stored employer line.
class TEmpregadoHmlgo : public TNegocio {
public:
    explicit TEmpregadoHmlgo(TDBUtils& sessao);
    ~TEmpregadoHmlgo() override;

    std::string IdentificadorArquivo;
    int32_t LinhaEmpresa = 0;
    int32_t LinhaEmpregado = 0;
    int64_t IdentificadorGuia = 0;
    int64_t Estabelecimento = 0;
    int64_t Pis = 0;
    TDateTime DataAdmissao = NullDate;
    int16_t Categoria = 0;
    int64_t NumeroEmpregado = 0;
    std::string Nome;
    std::string CodigoSaque;
    TDateTime DataValidadeGuia = NullDate;
    std::string ChaveIdentificacao;
    std::string BaseDados;
    std::string CodigoRetorno;
    std::string MensagemRetorno;
    TDateTime DataMovimentacao = NullDate;
    std::string CodigoMovimentacao;

    // The bank hands an identification key only to the workers it accepted; a refused worker
    // comes back with the message that says why and no key.
    bool Acatado() const { return !ChaveIdentificacao.empty(); }

    // The employer line's workers in line order.
    void ConsultarPorEmpresa(const std::string& identificador, int32_t linhaEmpresa);
    // Workers of every stored file with this PIS, by file and line; false when none.
    bool ConsultarPorPis(const std::string& pis);
    // Every stored worker line, by file and line.
    void ConsultarTodos();
    // Moves to the held worker line; false for a negative line or when there is none.
    bool LocalizarLinha(int32_t linha);

    // False with "0144" on a database failure.
    bool Incluir();

protected:
    void Inicializar() override;
    void CarregarCampos() override;
};

} // namespace drav
