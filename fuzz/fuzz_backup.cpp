// Arbitrary bytes as a backup, chosen by the first byte: the bytes as the archive itself; the
// bytes as one table file of an otherwise sound backup of the current format (the second byte
// picks the table), archived and restored; the same for the old comma-separated format; the
// bytes as table lines for the line readers alone. A restore must neither crash nor hang, never
// leave its transaction open, keep the tables as they were when it refuses, and leave nothing in
// the work folder. A line the reader accepts must read back the same once written again.
#include "BancoFuzz.h"
#include "files/backup/Backup.h"
#include "files/backup/BackupLinhas.h"
#include "files/Layout.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

std::unique_ptr<drav::TIbxUtils> sessao;
fs::path modelo; // the table files of the fuzz database as its own backup wrote them

void Linhas(const std::string& bytes)
{
    for (const std::string& bruta : drav::SepararLinhas(bytes)) {
        const std::string l = drav::Cp1252ParaUtf8(bruta);
        drav::TInstrucaoBackup i;
        std::string erro;
        if (drav::LerInstrucaoBackup(l, i, erro)) {
            drav::TInstrucaoBackup de_novo;
            std::string sql = drav::MontarInsercao(i);
            if (!drav::LerInstrucaoBackup(sql, de_novo, erro) || de_novo.tabela != i.tabela ||
                de_novo.colunas != i.colunas || de_novo.valores.size() != i.valores.size())
                std::abort();
            for (std::size_t k = 0; k < i.valores.size(); ++k)
                if (de_novo.valores[k].tipo != i.valores[k].tipo || de_novo.valores[k].texto != i.valores[k].texto)
                    std::abort();
        }
        drav::LerCabecalhoAntigo(l);
        std::vector<drav::TValorBackup> valores;
        drav::LerValoresAntigos(l, valores, erro);
    }
}

// A backup folder whose table `escolha` holds the input; the old format has its version line and
// empty files for the other tables.
bool Montar(const fs::path& pasta, const std::string& bytes, unsigned escolha, bool antigo)
{
    std::error_code ec;
    fs::remove_all(pasta, ec);
    fs::create_directories(pasta);
    drav::TBackup b(*sessao);
    b.ListarTabelas(antigo);
    const std::string alvo = b.Tabelas[escolha % b.Tabelas.size()];
    for (const std::string& t : b.Tabelas) {
        const fs::path destino = pasta / (t + ".txt");
        if (t == alvo)
            drav::fuzz::Gravar(destino, bytes);
        else if (antigo)
            drav::fuzz::Gravar(destino, "");
        else
            fs::copy_file(modelo / (t + ".txt"), destino, ec);
    }
    if (antigo)
        drav::fuzz::Gravar(pasta / "VERSAO.txt", "1.3.3\r\n");
    else
        fs::copy_file(modelo / "VERSAO.txt", pasta / "VERSAO.txt", ec);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    sessao = drav::fuzz::NovoBanco();
    modelo = drav::fuzz::Pasta() / "modelo";
    fs::create_directories(modelo);
    drav::TBackup b(*sessao);
    b.ExportarTabelas(modelo);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    if (tamanho < 2)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(dados) + 2, tamanho - 2);
    const fs::path pasta = drav::fuzz::Pasta();
    const fs::path arquivo = pasta / "DRAV_db.zip";
    const fs::path trabalho = pasta / "TEMP";
    const unsigned modo = dados[0] % 4;
    if (modo == 3) {
        Linhas(bytes);
        return 0;
    }
    if (modo == 0) {
        drav::fuzz::Gravar(arquivo, bytes);
    } else {
        const fs::path tabelas = pasta / "tabelas";
        Montar(tabelas, bytes, dados[1], modo == 2);
        std::string erro;
        if (drav::CompactarBackup(tabelas, arquivo, erro) <= 0)
            std::abort();
    }
    const int64_t antes = drav::fuzz::Linhas(*sessao, "SFGTBT15_DIA_UTIL");
    const auto r = drav::RestaurarArquivoBackup(*sessao, arquivo, trabalho, modo == 2 ? 1 : 0, [] { return false; });
    if (sessao->EmTransacao())
        std::abort();
    if (!r.Restaurado && drav::fuzz::Linhas(*sessao, "SFGTBT15_DIA_UTIL") != antes)
        std::abort();
    if (r.FalhaGravacao)
        std::abort(); // nothing in a backup may make the disk or the database fail
    std::error_code ec;
    for (fs::directory_iterator it(trabalho, ec), fim; !ec && it != fim; it.increment(ec))
        std::abort(); // the work folder keeps nothing of a run
    return 0;
}
