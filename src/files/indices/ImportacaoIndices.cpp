/*
 * Imports an edital of index tables from a ZIP archive. The eight entries are matched by bare
 * name, ignoring case, and extracted into a private folder for this run, each keeping the time the
 * archive records for it. Each data file is then checked against its check file, whose first line
 * must carry the value derived from the data file's local last-write time. Only when all four
 * pairs agree does Instalar, in one transaction, reload the four tables, withdraw the open
 * collection and recompute the open complements, undoing everything on failure. The process-wide
 * dates are read again after every run, whatever its outcome.
 */
#include "files/indices/ImportacaoIndices.h"

#include "calc/ComplementoSaldo.h"
#include "calc/Indices.h"
#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Inicializacao.h"
#include "core/LeituraSegura.h"
#include "files/EntradaZip.h"
#include "files/Layout.h"
#include "files/backup/Backup.h"
#include "files/backup/BackupLinhas.h"

#include <zip.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <set>
#include <system_error>

namespace drav {

namespace fs = std::filesystem;

namespace {

// An edital's largest table is a few megabytes; an entry that inflates beyond this is not an
// edital and is refused rather than inflated onto the disk, whatever size it declares.
constexpr zip_uint64_t kLimiteEntrada = zip_uint64_t{64} << 20;
// A check file carries one number; only its first line is read.
constexpr std::size_t kLimiteLinhaConferencia = 4096;

// Keeps what follows the last slash or backslash, so "x/y\DIAUTIL" gives "DIAUTIL", and a name
// with no separator comes back whole.
std::string NomeSemPasta(const std::string& nome)
{
    const auto p = nome.find_last_of("/\\");
    return p == std::string::npos ? nome : nome.substr(p + 1);
}

// Compares the name as given, so the caller upper-cases it first; -1 when it is none of the eight
// names, which the extraction reports as an unexpected entry.
int IndiceDoNome(const std::string& nomeMaiusculo)
{
    const auto& nomes = NomesArquivosIndice();
    for (int i = 0; i < kArquivosIndice; ++i)
        if (nomes[static_cast<size_t>(i)] == nomeMaiusculo)
            return i;
    return -1;
}

// Gives libzip's text for an error code, such as the one zip_open leaves when it cannot open the
// archive; the error structure is set up and released around the lookup.
std::string ErroZip(int codigo)
{
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    std::string texto = zip_error_strerror(&e);
    zip_error_fini(&e);
    return texto;
}

// A first line of a check file as a 64-bit integer; -1 when it is not one.
int64_t LerValorConferencia(std::string linha)
{
    // A leading UTF-8 byte-order mark is dropped before trimming, so a check file saved with one
    // still compares.
    if (linha.size() >= 3 && linha.compare(0, 3, "\xEF\xBB\xBF") == 0)
        linha.erase(0, 3);
    linha = Aparar(linha);
    size_t i = 0;
    bool negativo = false;
    // Accepts one optional sign; a sign with no digit after it, like an empty line, gives -1.
    if (i < linha.size() && (linha[i] == '+' || linha[i] == '-'))
        negativo = linha[i++] == '-';
    if (i == linha.size())
        return -1;
    uint64_t v = 0;
    for (; i < linha.size(); ++i) {
        const char c = linha[i];
        if (c < '0' || c > '9')
            return -1;
        const unsigned d = static_cast<unsigned>(c - '0');
        // Rejects a digit that would pass the 64-bit range before it is added. The bound allows
        // one more for a negative value, so "-9223372036854775808" is read while
        // "9223372036854775808" gives -1.
        if (v > (static_cast<uint64_t>(INT64_MAX) + (negativo ? 1u : 0u) - d) / 10)
            return -1;
        v = v * 10 + d;
    }
    // The magnitude is negated as unsigned, which reaches INT64_MIN without signed overflow.
    return negativo ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
}

// The file-clock time is moved to the system clock and broken down with localtime_r, so the same
// instant gives different fields in different time zones. False when the time cannot be read or
// broken down.
bool HoraLocal(const fs::path& p, std::tm& t)
{
    std::error_code ec;
    const auto quando = fs::last_write_time(p, ec);
    if (ec)
        return false;
    const std::time_t tt = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(quando)));
    return localtime_r(&tt, &t) != nullptr;
}

// Removes one file whatever its permission bits say.
bool RemoverArquivo(const fs::path& p)
{
    std::error_code ec;
    // symlink_status does not follow a link, so a dangling link counts as present and is removed;
    // a name with nothing behind it is already gone, which counts as success.
    if (!fs::exists(fs::symlink_status(p, ec)))
        return true;
    // Owner read and write are added first so a read-only file can still be removed; a failure
    // here is ignored and left to the removal.
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    return fs::remove(p, ec) && !ec;
}

} // namespace

const std::array<std::string, kArquivosIndice>& NomesArquivosIndice()
{
    // Built once, on the first call. The order matters: entry i + 4 checks entry i, and entries 0
    // to 3 line up with TabelasIndice.
    static const std::array<std::string, kArquivosIndice> nomes = {
        "DIAUTIL",     "GUIARESCISORIA",     "SIMPLIFICADO",     "PRORATA",
        "DIAUTIL.001", "GUIARESCISORIA.001", "SIMPLIFICADO.001", "PRORATA.001"};
    return nomes;
}

const std::array<std::string, 4>& TabelasIndice()
{
    static const std::array<std::string, 4> tabelas = {"SFGTBT15_DIA_UTIL", "SFGTBT16_INDICE_GUIA_RESCISORIA",
                                                       "SFGTBT17_INDICE_SIMPLIFICADO", "SFGTBT18_INDICE_PRORATA"};
    return tabelas;
}

bool NomeArquivoIndicesAceito(const fs::path& arquivo)
{
    const std::string nome = arquivo.filename().string();
    // The first form must match exactly, while the second is compared after ASCII upper-casing, so
    // "ind_drav.zip" passes and "indicesdrav.zip" does not.
    if (nome != "IndicesDRAV.zip" && MaiusculasAscii(nome) != "IND_DRAV.ZIP")
        return false;
    std::error_code ec;
    return fs::is_regular_file(arquivo, ec);
}

fs::path PastaTrabalhoIndices(const fs::path& pastaDados)
{
    return PastaConfigurada(pastaDados) / "TEMP";
}

int32_t ValorConferenciaIndice(int dia, int mes, int ano, int hora, int minuto)
{
    // Integer division splits each field into digits before anything becomes double; only the
    // hour's units digit and the year's last two digits count. For 05/03/2024 14:37: d1 0, d2 5,
    // m1 0, m2 3, y1 2, y2 4, h2 4, n1 3, n2 7, so v = 0 + 25·8·1024 + 64·2187 + 7 = 344775.
    const double d1 = dia / 10, d2 = dia % 10, m1 = mes / 10, m2 = mes % 10;
    const double y1 = (ano % 100) / 10, y2 = ano % 10, h2 = hora % 10, n1 = minuto / 10, n2 = minuto % 10;
    const double v = d1 * m1 * m2 + d2 * d2 * std::pow(y1, 3) * std::pow(y2, 5) + std::pow(h2, 3) * std::pow(n1, 7) + n2;
    // The value is written as 13 digits and read back as a 64-bit integer, then kept in 32 bits.
    const auto inteiro = static_cast<int64_t>(std::llround(v));
    // Only the low 32 bits are kept and read as signed, so a value above 2147483647 comes back
    // negative. For example, day 9 with year 99 gives 81·729·59049 from the second term alone.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(inteiro) & 0xFFFFFFFFu));
}

bool ConferirArquivoIndice(const fs::path& dados, const fs::path& conferencia)
{
    std::error_code ec;
    // Both files must be regular files; a slot left empty because two archive entries shared a
    // name fails here.
    if (!fs::is_regular_file(dados, ec) || !fs::is_regular_file(conferencia, ec))
        return false;
    // The reader is bounded in file size and in line length, and only the first line is taken.
    TLeitorLinhas leitor(conferencia, kLimiteEntrada, kLimiteLinhaConferencia);
    std::string primeira;
    if (!leitor.Proxima(primeira))
        return false;
    std::tm t{};
    if (!HoraLocal(dados, t))
        return false;
    // The tm fields are turned back into calendar values: months count from 0 and years from 1900.
    const int32_t esperado = ValorConferenciaIndice(t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min);
    return LerValorConferencia(primeira) == esperado;
}

// --- the import ------------------------------------------------------------------------------------

TImportacaoIndices::TImportacaoIndices(TDBUtils& sessao, fs::path pastaTrabalho)
    : sessao_(sessao), pasta_(std::move(pastaTrabalho))
{
}

TResultadoImportacaoIndices TImportacaoIndices::Importar(const fs::path& arquivo)
{
    TResultadoImportacaoIndices r;
    std::error_code ec;
    // A missing work folder is created; if it still does not exist afterwards, the run ends before
    // the archive is opened.
    if (!fs::is_directory(pasta_, ec)) {
        fs::create_directories(pasta_, ec);
        if (!fs::is_directory(pasta_, ec)) {
            r.ResultadoImportacao = "0227";
            r.Detalhe = "Pasta de trabalho " + pasta_.string() + " não pôde ser criada.";
            return r;
        }
    }
    // The entries go to a folder of this run alone, owner-only, removed on every way out; a run
    // killed outright leaves it for the sweep at the next start.
    std::unique_ptr<TPastaPrivada> privada;
    try {
        privada = std::make_unique<TPastaPrivada>(pasta_);
    } catch (const std::exception& e) {
        r.ResultadoImportacao = "0227";
        r.Detalhe = e.what();
        return r;
    }
    // Extraction, checks and loading all work on this private path, not on pasta_ itself.
    extraidos_ = privada->Caminho();
    if (Extrair(arquivo, r)) {
        if (Progresso)
            Progresso();
        const auto& nomes = NomesArquivosIndice();
        // Data file i is checked against entry i + 4. The loop stops at the first pair that does
        // not agree, and that pair is named in the outcome.
        for (size_t i = 0; i < 4 && r.Sucesso(); ++i)
            if (!ConferirArquivoIndice(extraidos_ / nomes[i], extraidos_ / nomes[i + 4])) {
                r.ResultadoImportacao = "0192";
                r.Detalhe = "O arquivo " + nomes[i] + " não confere com " + nomes[i + 4] + ".";
            }
        // The database is touched only when every pair agrees, so a failed check leaves the tables
        // as they were.
        if (r.Sucesso())
            Instalar(r);
        if (Progresso)
            Progresso();
    }
    // The private folder is released first, then any entry-named files lying directly in pasta_.
    // The dates are reread whatever the outcome, so a rolled-back install leaves them as the
    // database holds them.
    privada.reset();
    RemoverExtraidos(&r);
    RelerDatas();
    return r;
}

bool TImportacaoIndices::Extrair(const fs::path& arquivo, TResultadoImportacaoIndices& r)
{
    auto falhar = [&r](std::string detalhe) {
        r.ResultadoImportacao = "0192";
        r.Detalhe = std::move(detalhe);
        return false;
    };
    // A file left by a run that never reached its clean-up must not stand in for one this archive
    // lacks.
    RemoverExtraidos(nullptr);

    // Any reason ConferirArquivoRegular gives, with kLimiteArquivoZip as the limit, refuses the
    // archive before it is opened.
    if (const std::string motivo = ConferirArquivoRegular(arquivo, kLimiteArquivoZip); !motivo.empty())
        return falhar(motivo);
    int erro = 0;
    // ZIP_CHECKCONS makes libzip check the archive's consistency on opening. On every return below
    // the handle is discarded, never written back.
    zip_t* za = zip_open(arquivo.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &erro);
    if (!za)
        return falhar("Arquivo " + arquivo.string() + " ilegível: " + ErroZip(erro));
    struct Fechar {
        zip_t* z;
        ~Fechar() { zip_discard(z); }
    } fechar{za};

    const zip_int64_t n = zip_get_num_entries(za, 0);
    // Exactly eight entries are required: fewer means a pair is missing, more means an entry that
    // belongs to no edital.
    if (n != kArquivosIndice)
        return falhar("O arquivo contém " + std::to_string(n) + " entradas; são esperadas 8.");
    std::vector<int> destino(kArquivosIndice);
    for (zip_uint64_t i = 0; i < kArquivosIndice; ++i) {
        const char* nome = zip_get_name(za, i, 0);
        // Entries match by their bare name in upper case, so "indices/diautil" takes the DIAUTIL
        // slot; destino maps each archive index to its slot.
        const std::string simples = MaiusculasAscii(NomeSemPasta(nome ? nome : ""));
        destino[i] = IndiceDoNome(simples);
        if (destino[i] < 0)
            return falhar("Entrada inesperada no arquivo: " + EscaparControles(nome ? nome : "?") + ".");
        // A folder in the name is normal; one that climbs out or starts at the root is worth telling.
        const std::string caminho = nome;
        // The name is not empty here, since an empty one matched no slot. The entry is written
        // only under its bare name in the private folder, so these cases are warnings, not
        // failures.
        if (caminho.find("..") != std::string::npos || caminho[0] == '/' || caminho[0] == '\\' ||
            caminho.find(':') != std::string::npos)
            r.Avisos.push_back("Entrada " + EscaparControles(caminho) + " extraída na pasta de trabalho como " +
                               simples + ".");
    }

    const auto& nomes = NomesArquivosIndice();
    for (zip_uint64_t i = 0; i < kArquivosIndice; ++i) {
        const std::string& nome = nomes[static_cast<size_t>(destino[i])];
        const fs::path alvo = extraidos_ / nome;
        zip_stat_t st;
        zip_stat_init(&st);
        // The entry must carry a modification time, since the check value is derived from it.
        if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_MTIME))
            return falhar("Entrada " + nome + " ilegível: " + zip_strerror(za));
        // A second entry of the same name replaces the first, as extracting over a file does.
        RemoverArquivo(alvo);
        std::uint64_t total = 0;
        std::string motivo;
        bool falhaGravacao = false;
        // Every entry gets the same size limit; falhaGravacao separates a failure writing to the
        // disk from a fault of the entry itself.
        if (!ExtrairEntradaZip(za, i, alvo, kLimiteEntrada, total, motivo, falhaGravacao)) {
            if (falhaGravacao) {
                // A full disk is no fault of the archive.
                r.ResultadoImportacao = "0227";
                r.Detalhe = motivo;
                return false;
            }
            return falhar("Entrada " + nome + " não pôde ser extraída: " + motivo);
        }
        // The check ties the data file to the time the archive records for it.
        std::error_code ec;
        // The extracted file takes the entry's recorded time as system time, which HoraLocal later
        // breaks down in local time.
        fs::last_write_time(alvo,
                            std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(st.mtime)), ec);
        if (ec)
            return falhar("Data da entrada " + nome + " não pôde ser mantida: " + ec.message());
    }
    return true;
}

bool TImportacaoIndices::CarregarTabelasIndice(const fs::path& pasta, std::string& erro)
{
    const auto& nomes = NomesArquivosIndice();
    const auto& tabelas = TabelasIndice();
    size_t arquivo = 0;
    long numero = 0, linhasGravadas = 0;
    try {
        // All four tables are emptied before any file is read; inside the caller's transaction, a
        // later failure undoes this too.
        for (const std::string& tabela : tabelas)
            sessao_.ExecutarSQL("DELETE FROM " + tabela);
        for (arquivo = 0; arquivo < 4; ++arquivo) {
            numero = 0;
            std::set<std::string> conhecidas;
            // Columns are checked against what the database reports for the table, so a line
            // cannot name a column the table lacks.
            for (const TColunaBanco& c : ColunasBanco(sessao_, tabelas[arquivo]))
                conhecidas.insert(c.nome);
            TLeitorLinhas leitor(pasta / nomes[arquivo], kLimiteEntrada);
            if (!leitor.Aberto()) {
                erro = "O arquivo " + nomes[arquivo] + " não pôde ser lido.";
                return false;
            }
            std::string bruta;
            while (leitor.Proxima(bruta)) {
                numero = leitor.Numero();
                // A stop request is checked before each line and ends the load as a failure.
                if (ParadaPedida()) {
                    erro = "Importação interrompida.";
                    return false;
                }
                if (Aparar(bruta).empty())
                    continue;
                // A line is data, never code: read into a table, columns and literal values, and
                // written again by this program, so neither a second statement, nor a function
                // call, nor a commit can ride along with it.
                const std::string onde = nomes[arquivo] + ", linha " + std::to_string(numero) + ": ";
                TInstrucaoBackup instrucao;
                std::string motivo;
                // Lines are read as CP1252 and converted to UTF-8 before parsing; the parser
                // accepts only an insert of values and gives its reason otherwise.
                if (!LerInstrucaoBackup(Cp1252ParaUtf8(bruta), instrucao, motivo)) {
                    erro = onde + "comando recusado (só inclusões de valores em " + tabelas[arquivo] + "): " +
                           EscaparControles(motivo) + ".";
                    return false;
                }
                // The table named in the line is upper-cased before comparing, so the file's own
                // table is accepted in any case, and no other table is.
                if (MaiusculasAscii(instrucao.tabela) != tabelas[arquivo]) {
                    erro = onde + "comando recusado (só inclusões em " + tabelas[arquivo] + ").";
                    return false;
                }
                std::set<std::string> vistas;
                // Each named column must exist in the table and appear once; vistas catches a
                // repeated one.
                for (const std::string& c : instrucao.colunas)
                    if (!conhecidas.count(c) || !vistas.insert(c).second) {
                        erro = onde + "coluna " + EscaparControles(c) + " desconhecida ou repetida.";
                        return false;
                    }
                // The lines of a table share their columns: one statement prepared once binds them all.
                sessao_.ExecutarComValores(InsercaoComMarcadores(instrucao), LiteraisLigados(instrucao));
                ++linhasGravadas;
            }
            // An error of the reader itself, such as an exceeded limit, ends the load even after
            // the last line it delivered.
            if (!leitor.Erro().empty()) {
                erro = leitor.Erro();
                return false;
            }
        }
        // Four empty tables would leave no calendar and no index at all: that is no edital.
        if (linhasGravadas == 0) {
            erro = "O arquivo não traz nenhuma linha de índices; as tabelas atuais foram mantidas.";
            return false;
        }
        // linhasGravadas counts across all four files, so one empty table among filled ones still
        // passes.
        return true;
    } catch (const std::exception& e) {
        // After the loop, arquivo is 4, so an exception there carries only its message; inside the
        // loop the message names the file and the last line read.
        erro = arquivo < 4 ? nomes[arquivo] + ", linha " + std::to_string(numero) + ": " + e.what() : e.what();
        // A database exception that is not a fault of the data sets falhaBanco_, which Instalar
        // turns into "0250" instead of an archive fault.
        if (const auto* b = dynamic_cast<const EBancoDados*>(&e); b && !ErroDosDados(*b))
            falhaBanco_ = true;
        return false;
    }
}

bool TImportacaoIndices::Instalar(TResultadoImportacaoIndices& r)
{
    auto falhar = [&r](std::string detalhe) {
        r.ResultadoImportacao = "0192";
        r.Detalhe = std::move(detalhe);
        return false;
    };
    // The flag is reset for each install so one left by an earlier run cannot mark this one.
    falhaBanco_ = false;
    try {
        // A transaction that cannot begin fails as an archive fault, carrying the database's
        // message.
        sessao_.IniciarTransacao();
    } catch (const std::exception& e) {
        return falhar(e.what());
    }
    try {
        std::string erro;
        // A refused load is thrown so it goes through the same rollback as a database error.
        if (!CarregarTabelasIndice(extraidos_, erro))
            throw std::runtime_error(erro);

        // The open collection is deleted inside the same transaction. The in-memory payment date
        // is cleared now and reread at the end, so a rollback restores it.
        sessao_.ExecutarSQL("DELETE FROM SFGTBG01_ABERTURA_RECOLHIMENTO");
        if (DataPagamento)
            *DataPagamento = NullDate;

        TDateTime edital = NullDate;
        // DISTINCT gives one row per edital date in the pro-rata table. With several, the first
        // row returned is used and a warning names it; an empty table leaves edital as NullDate.
        auto e = sessao_.AbrirConsulta("SELECT DISTINCT DT_EDITAL_PRORATA AS DATA_EDITAL FROM SFGTBT18_INDICE_PRORATA");
        if (!e->IsEmpty())
            edital = e->FieldByName("DATA_EDITAL").AsDateTime();
        if (e->RecordCount() > 1)
            r.Avisos.push_back("A tabela pró-rata traz mais de um edital; vale o primeiro, " + DataParaTexto(edital) +
                               ".");

        const TTabelasIndicesBanco tabelas(sessao_);
        TComplementoSaldo complemento(sessao_, tabelas, edital);
        // Code "0372" is the one failure kept as a warning, with the earlier deposits left in
        // place; any other code aborts the whole install.
        if (!complemento.RecalcularComplementosAbertos(-1, -1, -1)) {
            if (complemento.CodigoMensagem != "0372")
                throw std::runtime_error("Os complementos de saldo não puderam ser recalculados (" +
                                         complemento.CodigoMensagem + ").");
            r.Avisos.push_back("Há complementos de saldo sem índice no novo edital: mantiveram o depósito anterior.");
        }
        if (!complemento.AtualizarDepositosRescisao(-1, -1, NullDate, -1, -1))
            throw std::runtime_error("Os depósitos dos complementos não puderam ser atualizados.");

        sessao_.Confirmar();
        return true;
    } catch (const std::exception& ex) {
        try {
            // A failing rollback is swallowed so the original error still reaches the outcome.
            sessao_.Desfazer();
        } catch (...) {
            // The connection is gone; nothing was confirmed.
        }
        const auto* banco = dynamic_cast<const EBancoDados*>(&ex);
        // falhar sets "0192" first. The test below replaces it with "0250" when the database, not
        // the archive, gave way, whether that was caught during the load or here.
        falhar(ex.what());
        // The database gave way (a full disk): the archive is not at fault, and must not be called
        // invalid.
        if (falhaBanco_ || (banco && !ErroDosDados(*banco)))
            r.ResultadoImportacao = "0250";
        return false;
    }
}

void TImportacaoIndices::RemoverExtraidos(TResultadoImportacaoIndices* r)
{
    // These are entry names directly in pasta_, not in the private folder. A file that cannot be
    // removed is reported only when r is given, so the sweep at the start of Extrair stays silent.
    for (const std::string& nome : NomesArquivosIndice())
        if (!RemoverArquivo(pasta_ / nome) && r)
            r->Avisos.push_back("O arquivo " + (pasta_ / nome).string() + " não pôde ser apagado.");
}

void TImportacaoIndices::RelerDatas()
{
    // Each date is emptied before its query, so an empty table leaves NullDate rather than a stale
    // value.
    try {
        if (DataEdital) {
            *DataEdital = NullDate;
            auto e = sessao_.AbrirConsulta(
                "SELECT DISTINCT DT_EDITAL_PRORATA AS DATA_EDITAL FROM SFGTBT18_INDICE_PRORATA");
            if (!e->IsEmpty())
                *DataEdital = e->FieldByName("DATA_EDITAL").AsDateTime();
        }
        if (DataPagamento) {
            *DataPagamento = NullDate;
            auto p = sessao_.AbrirConsulta("SELECT DT_PAGAMENTO FROM SFGTBG01_ABERTURA_RECOLHIMENTO");
            if (!p->IsEmpty())
                *DataPagamento = p->FieldByName("DT_PAGAMENTO").AsDateTime();
        }
    } catch (const std::exception&) {
        // The dates stay as the import left them; the caller reads them again from the database.
    }
}

} // namespace drav
