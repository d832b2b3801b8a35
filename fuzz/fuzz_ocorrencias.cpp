// Arbitrary bytes as an identification-key occurrence file: the reader must neither crash nor hang,
// a file it refuses must store nothing and say why, and one it takes is stored whole.
#include "BancoFuzz.h"
#include "core/Datas.h"
#include "files/Execucao.h"
#include "files/ocorrencias/ChaveIdentificacao.h"
#include "files/ocorrencias/LayoutOcorrencia.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

using drav::fuzz::Linhas;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    drav::fuzz::AbrirBanco("drav-fuzz-ocorrencias-");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const std::string bytes(reinterpret_cast<const char*>(dados), tamanho);
    for (const std::string& l : drav::SepararLinhas(bytes)) {
        drav::TRegOcorrencia reg;
        if (drav::LerRegOcorrencia(l, reg) && reg.Campos.size() != drav::LayoutOcorrencia(reg.Tipo)->Campos.size())
            std::abort();
    }
    const auto arquivo = drav::fuzz::Pasta() / "OCORRENCIA.GR";
    {
        std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    drav::TDBUtils& sessao = *drav::fuzz::Sessao();
    drav::TProgressoNulo p;
    const drav::TDesfechoOcorrencias d = drav::CarregarOcorrencias(sessao, arquivo.string(), drav::Hoje(), p);
    if (sessao.EmTransacao())
        std::abort(); // a run must never leave its transaction open
    const int64_t arquivos = Linhas("SFGTBG19_RESPONSAVEL_HMLGO");
    if (!d.Processo.Sucesso) {
        if (arquivos != 0 || Linhas("SFGTBG21_EMPREGADO_HMLGO") != 0)
            std::abort();
        if (d.Processo.MensagemResultado.empty() && d.Processo.Erro.empty())
            std::abort(); // a refusal always says why
    } else {
        if (arquivos != 1 || Linhas("SFGTBG21_EMPREGADO_HMLGO") != d.Trabalhadores ||
            Linhas("SFGTBG20_EMPRESA_HMLGO") != d.Empresas)
            std::abort();
        sessao.ExecutarSQL("DELETE FROM SFGTBG19_RESPONSAVEL_HMLGO");
    }
    return 0;
}
