// Closing the collection end to end, from the revalidation of every marked link to the sealed
// envelope: a generated payroll of 500 employers with 10 links each (every link marked, a
// collection open). Links per second are reported as items per second.
//
// The floor is the rows the closing stores (guides, protocol, sending rows and lines), inserted by
// isql-fb from a plain script in one transaction into the same database: benchmark
// PisoIsqlFechamento writes that script from a real closing and times isql-fb on it. The ratio of
// the two times is what the closing costs over the bare inserts.
#include "BancoBench.h"
#include "core/IbxUtils.h"
#include "core/Mensagens.h"
#include "files/Execucao.h"
#include "files/backup/Backup.h"
#include "files/folha/Folha.h"
#include "movimento/Arvore.h"
#include "movimento/Fechamento.h"
#include "movimento/Participacao.h"
#include "store/CriacaoBanco.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path& Pasta()
{
    static const fs::path p = fs::temp_directory_path() / "drav-bench-fechamento";
    return p;
}

class SempreSim : public drav::IApresentador {
public:
    int Mostrar(const drav::DialogoMensagem&) override { return drav::mrYes; }
    void MostrarErroSistema(const std::string&, const std::string&) override {}
};

using bench::Conectar;

// A database with the payroll imported, every link marked and the collection open, made once.
fs::path Preparado(long empresas, long vinculos)
{
    const fs::path banco = Pasta() / ("PRONTO-" + std::to_string(empresas) + "x" + std::to_string(vinculos) + ".FDB");
    if (fs::exists(banco))
        return banco;
    fs::create_directories(Pasta());
    const fs::path arquivo = Pasta() / "DRAV.re";
    const std::string cmd = bench::Gerador("gerador_folha", "gerar_folha.py") + " --empresas " +
                            std::to_string(empresas) +
                            " --vinculos " + std::to_string(vinculos) + " --saida '" + arquivo.string() + "'";
    if (std::system(cmd.c_str()) != 0)
        throw std::runtime_error("gerador falhou: " + cmd);
    const fs::path temporario = Pasta() / "montando.FDB";
    fs::remove(temporario);
    drav::CriarBancoCompleto(temporario);
    {
        auto s = Conectar(temporario);
        drav::TProgressoNulo p;
        const drav::TResultadoProcesso r = drav::ImportarFolha(*s, arquivo.string(), p);
        if (!r.Sucesso)
            throw std::runtime_error("importação falhou: " + r.MensagemResultado + " " + r.Erro);
        s->ExecutarSQL("UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1");
        s->ExecutarSQL("DELETE FROM SFGTBG01_ABERTURA_RECOLHIMENTO");
        s->ExecutarSQL("INSERT INTO SFGTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, DT_PAGAMENTO) "
                       "SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, '2026-12-14' FROM SFGTBG02_EMPRESA "
                       "WHERE IC_ESTADO_EMPRESA IN ('R', 'A')");
        s->Desconectar();
    }
    fs::rename(temporario, banco);
    return banco;
}

fs::path Copia(const fs::path& banco)
{
    const fs::path copia = Pasta() / "FECHANDO.FDB";
    fs::copy_file(banco, copia, fs::copy_options::overwrite_existing);
    return copia;
}

// The whole closing on one database: tree, revalidation, job, tree read back.
drav::TResultadoFechamento Fechar(drav::TIbxUtils& s, const fs::path& envelope)
{
    SempreSim sim;
    drav::TMensagens mensagens(&s, sim);
    drav::TDateTime pagamento = drav::NullDate, edital = drav::NullDate;
    drav::TArvore arvore(s, pagamento);
    arvore.RecarregarArvore();
    drav::TParticipacao participacao(arvore, mensagens);
    participacao.UsarModulosInstalados(edital);
    drav::TProgressoNulo progresso;
    bool interrompido = false;
    return drav::Fechar(arvore, participacao, mensagens, envelope, progresso, interrompido);
}

void FechamentoCompleto(benchmark::State& state)
{
    const fs::path banco = Preparado(state.range(0), state.range(1));
    const fs::path envelope = Pasta() / "GuiaDRAV.KVD";
    for (auto _ : state) {
        state.PauseTiming();
        auto s = Conectar(Copia(banco));
        fs::remove(envelope);
        state.ResumeTiming();
        const drav::TResultadoFechamento r = Fechar(*s, envelope);
        if (!r.Sucesso) {
            state.SkipWithError(("fechamento falhou: " + r.Codigo + " " + r.Erro).c_str());
            break;
        }
        state.PauseTiming();
        s->Desconectar();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(FechamentoCompleto)->Args({500, 10})->Unit(benchmark::kSecond)->Iterations(1);

// The rows of one closing as INSERT statements, then isql-fb storing them into a fresh copy.
void PisoIsqlFechamento(benchmark::State& state)
{
    const fs::path banco = Preparado(state.range(0), state.range(1));
    const fs::path script = Pasta() / "piso.sql";
    {
        auto s = Conectar(Copia(banco));
        const drav::TResultadoFechamento r = Fechar(*s, Pasta() / "GuiaDRAV.KVD");
        if (!r.Sucesso) {
            state.SkipWithError("fechamento falhou");
            return;
        }
        const fs::path exportacao = Pasta() / "exportacao";
        fs::remove_all(exportacao);
        fs::create_directories(exportacao);
        const char* tabelas[] = {"SFGTBG13_ARQUIVO", "SFGTBG08_GUIA_TOTALIZADORA", "SFGTBG09_GUIA_INDIVIDUAL",
                                 "SFGTBG14_OCORRENCIA_GUIA", "SFGTBG15_ENVIO_EMPRESA", "SFGTBG16_ENVIO_EMPREGADO"};
        std::ofstream saida(script, std::ios::binary | std::ios::trunc);
        saida << "SET NAMES WIN1252;\nSET AUTODDL OFF;\n";
        for (const char* t : tabelas) {
            drav::TBackup b(*s, t, "");
            b.ExportarTabelas(exportacao);
            std::ifstream entrada(exportacao / (std::string(t) + ".txt"), std::ios::binary);
            std::string linha;
            while (std::getline(entrada, linha)) {
                if (!linha.empty() && linha.back() == '\r')
                    linha.pop_back();
                if (linha.rfind("INSERT", 0) == 0)
                    saida << linha << (linha.back() == ';' ? "\n" : ";\n");
            }
        }
        saida << "COMMIT;\n";
        s->Desconectar();
    }
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path copia = Copia(banco);
        const std::string cmd = "isql-fb -q -user SYSDBA -password " + std::string(drav::kSenhaBanco) + " -i '" +
                                script.string() + "' '" + copia.string() + "' > /dev/null";
        state.ResumeTiming();
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("isql-fb falhou");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(PisoIsqlFechamento)->Args({500, 10})->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
