#pragma once
// What the fuzz targets share: one private folder per run (owner-only, removed when the run ends;
// a folder left by a run that crashed is swept by the next one), the database made in it, and
// helpers to write an input as a file or as an archive of entries.
#include "core/IbxUtils.h"
#include "core/LeituraSegura.h"
#include "core/Resultado.h"
#include "store/CriacaoBanco.h"

#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace drav::fuzz {

inline std::unique_ptr<TIbxUtils>& Sessao()
{
    static std::unique_ptr<TIbxUtils> sessao;
    return sessao;
}

inline std::unique_ptr<TPastaPrivada>& PastaRun()
{
    static std::unique_ptr<TPastaPrivada> pasta;
    return pasta;
}

// The run's folder, made on first use under the system's temporary folder.
inline const std::filesystem::path& Pasta()
{
    auto& p = PastaRun();
    if (!p) {
        VarrerPastasPrivadas(std::filesystem::temp_directory_path());
        p = std::make_unique<TPastaPrivada>(std::filesystem::temp_directory_path());
        // libFuzzer ends a timed run with exit(): the session closes and the folder goes then.
        std::atexit([] {
            Sessao().reset();
            PastaRun().reset();
        });
    }
    return p->Caminho();
}

// A complete database in the run's folder, connected.
inline std::unique_ptr<TIbxUtils> NovoBanco(const std::string& nome = "DRAV.FDB")
{
    const std::filesystem::path banco = Pasta() / nome;
    CriarBancoCompleto(banco);
    auto s = std::make_unique<TIbxUtils>();
    s->DatabaseName = banco.string();
    s->User = kUsuarioBanco;
    s->Password = kSenhaBanco;
    s->Conectar();
    return s;
}

// The shared session on a new database of the run's folder (the prefix names nothing any more:
// every run's folder is private and swept).
inline void AbrirBanco(const std::string& /*prefixo*/) { Sessao() = NovoBanco(); }

inline int64_t Linhas(TDBUtils& s, const std::string& tabela)
{
    return s.AbrirConsulta("SELECT COUNT(*) AS N FROM " + tabela)->FieldByName("N").AsInt64();
}

inline int64_t Linhas(const char* tabela) { return Linhas(*Sessao(), tabela); }

inline void Gravar(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The input cut at every `separador` byte into `maximo` parts (the last takes the rest).
inline std::vector<std::string> Partes(const std::string& bytes, char separador, std::size_t maximo)
{
    std::vector<std::string> partes(1);
    for (char c : bytes) {
        if (c == separador && partes.size() < maximo)
            partes.emplace_back();
        else
            partes.back() += c;
    }
    partes.resize(maximo);
    return partes;
}

struct EntradaZip {
    std::string nome, conteudo;
};

// An archive of the entries, each with `hora` as its modification time; encrypted with the
// traditional password when one is given. False when libzip refused to write it.
inline bool GravarZip(const std::filesystem::path& arquivo, const std::vector<EntradaZip>& entradas, std::time_t hora,
                      const char* senha = nullptr)
{
    std::error_code ec;
    std::filesystem::remove(arquivo, ec);
    int erro = 0;
    zip_t* z = zip_open(arquivo.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        return false;
    for (const EntradaZip& e : entradas) {
        zip_source_t* src = zip_source_buffer(z, e.conteudo.data(), e.conteudo.size(), 0);
        const zip_int64_t i = src ? zip_file_add(z, e.nome.c_str(), src, ZIP_FL_OVERWRITE) : -1;
        if (i < 0) {
            if (src)
                zip_source_free(src);
            zip_discard(z);
            return false;
        }
        zip_file_set_mtime(z, static_cast<zip_uint64_t>(i), hora, 0);
        if (senha)
            zip_file_set_encryption(z, static_cast<zip_uint64_t>(i), ZIP_EM_TRAD_PKWARE, senha);
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return true;
}

} // namespace drav::fuzz
