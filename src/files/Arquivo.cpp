/*
 * Opens, loads and closes an interchange file, and records the findings about it. AbrirLeitura
 * checks the path, reads the whole file (up to LimiteTamanho) into conteudo_, marks it open for
 * reading, and has CarregarLinhas split it into Linhas and release the raw buffer. Any failure
 * closes the file and leaves the reason in MotivoLeitura. Findings go through the owned
 * TInconsistencia, which is given NumeroArquivo before each call.
 */
#include "files/Arquivo.h"

#include "core/Excecoes.h"
#include "files/Layout.h"

#include <filesystem>

namespace drav {

TArquivo::TArquivo(TDBUtils& sessao)
    : TNegocio(sessao), Inconsistencia(std::make_unique<TInconsistencia>(sessao))
{
}

TArquivo::~TArquivo()
{
    // Fechar leaves Linhas alone, so they are cleared here.
    Fechar();
    Linhas.clear();
}

bool TArquivo::ValidarCaminho(bool verificarAberto) const
{
    if (Caminho.empty())
        return false;
    std::error_code ec;
    const std::filesystem::path p(Caminho);
    // A bare name such as "a.txt" is checked against the current directory.
    const std::filesystem::path pasta = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    if (!std::filesystem::is_directory(pasta, ec))
        return false;
    // Only the folder is checked, and the file itself need not exist, so the same check serves a
    // file about to be written.
    return !(verificarAberto && Aberto);
}

bool TArquivo::AbrirLeitura()
{
    MotivoLeitura.clear();
    if (!ValidarCaminho(true)) {
        MotivoLeitura = "Caminho inválido: " + Caminho;
        return false;
    }
    try {
        // MotivoLeitura is passed in so the reader can say why it refused.
        if (!LerArquivoLimitado(Caminho, LimiteTamanho, conteudo_, MotivoLeitura))
            return false;
        // Set before CarregarLinhas, which raises unless the file is open in mode 'L'.
        Modo = 'L';
        Aberto = true;
        Linhas.clear();
        if (!CarregarLinhas()) {
            Fechar();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        MotivoLeitura = e.what();
        Fechar();
        return false;
    }
}

bool TArquivo::CarregarLinhas()
{
    if (!Aberto)
        throw ENegocio("Arquivo não aberto para Leitura.");
    if (Modo != 'L')
        throw ENegocio("Execução não permitida pois o Arquivo não está aberto para Leitura.");
    // Each line costs its own allocation: a file of nothing but line ends would take many times
    // its size in memory, so the count is bounded before a single line is made.
    std::size_t finais = 0;
    for (char c : conteudo_)
        finais += c == '\n';
    // Counts '\n' only, so a last line without a line end is not counted; a file at exactly the
    // limit passes.
    if (finais > kLimiteLinhasArquivo) {
        MotivoLeitura = "O arquivo " + Caminho + " tem linhas demais (mais de " +
                        std::to_string(kLimiteLinhasArquivo) + ").";
        return false;
    }
    Linhas = SepararLinhas(conteudo_);
    // Linhas now holds its own copy, so the raw buffer is freed at once rather than at Fechar.
    conteudo_.clear();
    conteudo_.shrink_to_fit();
    return true;
}

void TArquivo::Fechar()
{
    // Closing twice, or closing a file never opened, does nothing.
    if (!Aberto)
        return;
    conteudo_.clear();
    Aberto = false;
    Modo = ' ';
}

bool TArquivo::ExcluirArquivo()
{
    std::error_code ec;
    // False both when the file is absent and when removal fails; ec keeps any filesystem error
    // from raising.
    return std::filesystem::remove(Caminho, ec);
}

bool TArquivo::LimparInconsistencias()
{
    // Copied on every call, because NumeroArquivo may change between runs of the same object.
    Inconsistencia->NumeroArquivo = NumeroArquivo;
    return Inconsistencia->ExcluirPorArquivo();
}

void TArquivo::RegistrarInconsistencia(const std::string& conteudoCampo, const std::string& tipoRegistro, int linha,
                                       int codigoMensagem, const std::string& tipoInscricaoResponsavel,
                                       const std::string& inscricaoResponsavel,
                                       const std::string& razaoSocialResponsavel,
                                       const std::string& tipoInscricaoEmpresa, const std::string& inscricaoEmpresa,
                                       const std::string& razaoSocial, const std::string& pis,
                                       const std::string& categoria, const std::string& dataAdmissao,
                                       const std::string& nomeEmpregado)
{
    // Cleared before recording, so a recording that raises still leaves the line and the file
    // marked invalid.
    LinhaValida = false;
    ArquivoValido = false;
    Inconsistencia->NumeroArquivo = NumeroArquivo;
    try {
        Inconsistencia->RegistrarInconsistencia(conteudoCampo, tipoRegistro, linha, codigoMensagem,
                                                tipoInscricaoResponsavel, inscricaoResponsavel, razaoSocialResponsavel,
                                                tipoInscricaoEmpresa, inscricaoEmpresa, razaoSocial, pis, categoria,
                                                dataAdmissao, nomeEmpregado);
        CodigoMensagem = Inconsistencia->CodigoMensagem;
    } catch (const EMensagemNaoCadastrada&) {
        // Left before rethrowing so the object still names the missing message;
        // TMyThread::Executar turns this exception into the same "0396" result. Other exceptions
        // pass through with CodigoMensagem unchanged.
        CodigoMensagem = "0396";
        throw;
    }
}

} // namespace drav
