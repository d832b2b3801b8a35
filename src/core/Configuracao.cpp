/*
 * Reads the settings file into lines and turns those lines into a Configuracao. LerLinhas splits
 * the text, read under the kLimiteConfiguracao cap, at each newline. LerConfiguracao scans every
 * line for the LOGSQL and GRAVA_ARQUIVO keys, so any line may switch a setting on.
 */
#include "core/Configuracao.h"

#include "core/Excecoes.h"
#include "core/LeituraSegura.h"


namespace drav {

namespace {

std::string MaiusculasAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return s;
}

} // namespace

std::vector<std::string> LerLinhas(const std::filesystem::path& arquivo)
{
    // A settings file is a few lines: a link to a device or a huge file is refused before it is read.
    std::string conteudo, motivo;
    if (!LerArquivoLimitado(arquivo, kLimiteConfiguracao, conteudo, motivo))
        throw EDrav("Não foi possível ler o arquivo " + arquivo.string() + ". " + motivo);
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    // A final newline ends the loop without adding an empty last line, while blank lines in
    // between are kept as empty strings: "a\n\nb" gives three lines.
    while (inicio < conteudo.size()) {
        std::size_t fim = conteudo.find('\n', inicio);
        if (fim == std::string::npos)
            fim = conteudo.size();
        std::string linha = conteudo.substr(inicio, fim - inicio);
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        linhas.push_back(std::move(linha));
        inicio = fim + 1;
    }
    return linhas;
}

Configuracao LerConfiguracao(const std::vector<std::string>& linhas)
{
    Configuracao c;
    for (const auto& linha : linhas) {
        const size_t igual = linha.find('=');
        const std::string valor = igual == std::string::npos ? linha : linha.substr(igual + 1);
        const std::string valorMaiusculo = MaiusculasAscii(valor);
        // The value must be exactly "s" or "S" after upper-casing, so a value with spaces around
        // it, such as " S", does not count.
        if (linha.find("LOGSQL") != std::string::npos && valorMaiusculo == "S")
            c.LogSQL = true;
        // GravaArquivo takes the value exactly as written, so this assignment only ever stores "S"
        // or "s".
        if (linha.find("GRAVA_ARQUIVO") != std::string::npos && valorMaiusculo == "S")
            c.GravaArquivo = valor;
    }
    return c;
}

} // namespace drav
