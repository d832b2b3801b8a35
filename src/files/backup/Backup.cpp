/*
 * Writes each listed table as a text file of INSERT lines, one per row, in CP1252 with CRLF
 * endings, next to a VERSAO.txt line, and reads such folders back. Export goes from
 * ExportarTabelas to GravarVersao, then to Exportar for each table, which gets the columns from
 * the catalogue through ColunasBanco and turns every cell into a literal. Both restore forms pass
 * through RestaurarDaPasta and Transacao: the tables are emptied in reverse list order, each file
 * is loaded, the generators are moved past the restored keys, and any exception rolls the whole
 * transaction back and is recorded in MotivoFalha. RestaurarTabelas reads MesmaVersao, which only
 * ConferirVersao sets, to decide whether links are revalidated.
 */
#include "files/backup/Backup.h"

#include "calc/ValidacaoVinculo.h"
#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/LeituraSegura.h"
#include "core/SqlLiterais.h"
#include "core/Utilitarios.h"
#include "files/backup/BackupLinhas.h"
#include "files/Layout.h"
#include "model/Vinculo.h"
#include "store/Tabelas.h"
#include "store/VersaoSchema.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <system_error>

namespace drav {

namespace fs = std::filesystem;

namespace {

// Name of the version file; its first word is the version, and what follows the first space is
// left out of VersaoBackup.
constexpr const char* kArquivoVersao = "VERSAO.txt";
// A version line starting with this text marks the comma-separated format, tested before any
// numeric comparison.
constexpr const char* kVersaoAntiga = "1.3.3";
constexpr const char* kInconsistencias = "SFGTBG18_INCONSISTENCIA_ARQUIVO";

// Field type numbers of the engine's catalogue.
// A table file inflated from an archive is bounded there; this bound is for folders filled by hand.
constexpr std::uintmax_t kLimiteTabelaBackup = std::uintmax_t{256} << 20;
// Compared with TColunaBanco::tipo, which holds RDB$FIELDS.RDB$FIELD_TYPE: the old-format loader
// uses the two date kinds, ColunasBanco the blob kind.
constexpr int kTipoData = 12;
constexpr int kTipoTimestamp = 35;
constexpr int kTipoBlob = 261;

// One column rename for the old format: in a header of file `tabela`, the name `antiga` becomes
// `nova` before the names are matched against the database.
struct Renomeacao {
    const char* tabela;
    const char* antiga;
    const char* nova;
};

// Searched in full for every header name; the same old name is renamed in several tables, so the
// table is part of the match.
const Renomeacao kRenomeacoes[] = {
    {"SFGTBG04_VINCULO_EMPREGATICIO", "DT_INCO_AVISO_PRVO", "DT_INICIO_AVISO_PRVO"},
    {"SFGTBG06_INFORMACAO_RESCISAO", "VR_REMUNERACAO_ANTERIOR_RESCISAO", "VR_REMUNERACAO_ANTERIOR_RSCSO"},
    {"SFGTBG09_GUIA_INDIVIDUAL", "VR_REMUNERACAO_ANTERIOR_RESCISAO", "VR_REMUNERACAO_ANTERIOR_RSCSO"},
    {"SFGTBG06_INFORMACAO_RESCISAO", "VR_MULTA_CNTRO_ANTERIOR_RESCISAO", "VR_MULTA_CNTRO_ANTERIOR_RSCSO"},
    {"SFGTBG09_GUIA_INDIVIDUAL", "VR_MULTA_CNTRO_ANTERIOR_RESCISAO", "VR_MULTA_CNTRO_ANTERIOR_RSCSO"},
    {kInconsistencias, "CO_TIPO_INSCRICAO_RSPNL_INCONSISTENCIA", "NU_TIPO_INSCRICAO_RSPNL_INCNA"},
    {kInconsistencias, "CO_INSCRICAO_RSPNL_INCONSISTENCIA", "NU_INSCRICAO_RSPNL_INCNA"},
    {kInconsistencias, "NO_RAZAO_SOCIAL_RSPNL_INCONSISTENCIA", "NO_RAZAO_SOCIAL_RSPNL_INCNA"},
    {kInconsistencias, "CO_TIPO_INSCRICAO_EMPRESA_INCONSISTENCIA", "NU_TIPO_INSCRICAO_EMPRESA"},
    {kInconsistencias, "CO_INSCRICAO_INCONSISTENCIA", "NU_INSCRICAO_EMPRESA"},
    {"SFGTBT16_INDICE_GUIA_RESCISORIA", "DT_RECOLHIMENTO_INDICE_RESCISORIA", "DT_RCLTO_INDICE_RESCISORIA"},
    {"SFGTBT17_INDICE_SIMPLIFICADO", "IN_SIMPLIFICADO_1_OPCAO_ATE_0971", "IN_SMPLO_1_OPCAO_ATE_0971"},
    {"SFGTBT17_INDICE_SIMPLIFICADO", "IN_SIMPLIFICADO_2_OPCAO_ATE_0971", "IN_SMPLO_2_OPCAO_ATE_0971"},
    {"SFGTBT17_INDICE_SIMPLIFICADO", "IN_SIMPLIFICADO_1_OPCAO_MAIOR_0971", "IN_SMPLO_1_OPCAO_MAIOR_0971"},
    {"SFGTBT17_INDICE_SIMPLIFICADO", "IN_SIMPLIFICADO_2_OPCAO_MAIOR_0971", "IN_SMPLO_2_OPCAO_MAIOR_0971"},
};

// Removes every single quote, so a quoted table name can be used for file names, catalogue lookups
// and SQL; "'T1'" becomes "T1".
std::string SemAspas(std::string s)
{
    s.erase(std::remove(s.begin(), s.end(), '\''), s.end());
    return s;
}

fs::path ArquivoTabela(const fs::path& pasta, const std::string& tabela)
{
    return pasta / (SemAspas(tabela) + ".txt");
}

// Reads only the first line, converted from CP1252 to UTF-8 and trimmed; `existe` tells whether
// the file opened, so an empty file (existe true, empty text) can be told apart from a missing
// one.
std::string PrimeiraLinha(const fs::path& arquivo, bool& existe)
{
    TLeitorLinhas leitor(arquivo, kLimiteTabelaBackup);
    existe = leitor.Aberto();
    std::string linha;
    if (!existe || !leitor.Proxima(linha))
        return {};
    return Aparar(Cp1252ParaUtf8(linha));
}

// Lines of a table file, one at a time; a signal or an overlong line ends the restore.
bool ProximaLinha(TLeitorLinhas& leitor, std::string& linha, const fs::path& arquivo)
{
    // Checked before every line, so a stop request ends a long table quickly; the exception rolls
    // back the restore's transaction.
    if (ParadaPedida())
        throw ENegocio("Restauração interrompida.");
    // A file that could not be opened is reported as a failure instead of being read as an empty
    // table.
    if (!leitor.Aberto())
        throw ENegocio("Não foi possível ler o arquivo " + arquivo.filename().string() + ": " + leitor.Erro());
    if (leitor.Proxima(linha))
        return true;
    // Proxima returns false both at the end of the file and on a reader error; only the error text
    // tells the two apart.
    if (!leitor.Erro().empty())
        throw ENegocio(leitor.Erro());
    return false;
}

// Both loaders skip lines made only of spaces, tabs or carriage returns; an empty line counts as
// blank too.
bool EmBranco(const std::string& linha)
{
    return std::all_of(linha.begin(), linha.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

// "1.0.0" as its numbers; empty when the text is not a dotted version.
std::vector<long> PartesVersao(const std::string& v)
{
    std::vector<long> partes;
    std::size_t i = 0;
    while (i < v.size()) {
        long n = 0;
        const auto r = std::from_chars(v.data() + i, v.data() + v.size(), n);
        if (r.ec != std::errc() || r.ptr == v.data() + i)
            return {};
        partes.push_back(n);
        i = static_cast<std::size_t>(r.ptr - v.data());
        if (i == v.size())
            break;
        // Any separator other than a dot, or a trailing dot, makes the whole text unreadable:
        // "2.10.1" gives {2, 10, 1}, while "2." and "2a" give empty.
        if (v[i] != '.' || i + 1 == v.size())
            return {};
        ++i;
    }
    return partes;
}

// Truncates and writes in binary so the CRLF endings and CP1252 bytes reach the disk unchanged;
// the stream is checked after close, so a failed flush throws too.
void GravarArquivo(const fs::path& arquivo, const std::string& bytes)
{
    std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f)
        throw ENegocio("Não foi possível gravar o arquivo " + arquivo.string());
}

} // namespace

// Starts with the full list, homologation tables included; the single-table constructor sets
// Tabelas to that one table only.
TBackup::TBackup(TDBUtils& sessao) : sessao_(sessao)
{
    ListarTabelas(false);
}

TBackup::TBackup(TDBUtils& sessao, const std::string& tabela, const std::string& condicao)
    : Tabelas{tabela}, Condicao(condicao), sessao_(sessao)
{
}

void TBackup::ListarTabelas(bool formatoAntigo)
{
    const auto& todas = TabelasBackup();
    // The old list is the first kTabelasBackupAntigo entries of the full one.
    const std::size_t n = formatoAntigo ? kTabelasBackupAntigo : todas.size();
    Tabelas.assign(todas.begin(), todas.begin() + static_cast<std::ptrdiff_t>(n));
}

// The version is converted to CP1252 like the table files; an empty version, a text CP1252 cannot
// hold, or any EDrav thrown on the way gives false instead of an exception.
bool TBackup::GravarVersao(const fs::path& pasta)
{
    try {
        const std::string versao = VersaoSistema(sessao_, true);
        std::string bytes;
        if (versao.empty() || !Utf8ParaCp1252(versao, bytes))
            return false;
        GravarArquivo(pasta / kArquivoVersao, bytes + "\r\n");
        return true;
    } catch (const EDrav&) {
        return false;
    }
}

SituacaoVersaoBackup TBackup::SituacaoVersao(const fs::path& pasta)
{
    bool existe = false;
    const std::string linha = PrimeiraLinha(pasta / kArquivoVersao, existe);
    VersaoBackup.clear();
    if (!existe)
        return SituacaoVersaoBackup::Ausente;
    // Keeps the first word only: "1.4.0 extra" gives "1.4.0", and a line without a space is kept
    // whole.
    VersaoBackup = linha.substr(0, linha.find(' '));
    // Tested on the whole line before parsing, so "1.3.3" counts as the old format even though it
    // would parse as a version.
    if (linha.rfind(kVersaoAntiga, 0) == 0)
        return SituacaoVersaoBackup::FormatoAntigo;
    const auto backup = PartesVersao(VersaoBackup);
    const auto atual = PartesVersao(kVersaoSchema);
    if (backup.empty())
        return SituacaoVersaoBackup::Ilegivel;
    if (backup == atual)
        return SituacaoVersaoBackup::Mesma;
    // Compared number by number: {1, 9} is Anterior to {1, 10}, and {1, 4} is Anterior to {1, 4,
    // 0} because a shorter prefix sorts first.
    return std::lexicographical_compare(backup.begin(), backup.end(), atual.begin(), atual.end())
               ? SituacaoVersaoBackup::Anterior
               : SituacaoVersaoBackup::Posterior;
}

bool TBackup::ConferirVersao(const fs::path& pasta, int modo)
{
    // Reset first, so every early return leaves MesmaVersao false.
    MesmaVersao = false;
    const SituacaoVersaoBackup s = SituacaoVersao(pasta);
    if (s == SituacaoVersaoBackup::Ausente)
        return false;
    // Mode 1 does not look at version numbers; only the old-format marker matters.
    if (modo == 1)
        return s == SituacaoVersaoBackup::FormatoAntigo;
    if (s != SituacaoVersaoBackup::Mesma)
        return false;
    bool existe = false;
    // Compares whole trimmed lines, not only the first word, so the same version followed by other
    // text gives false.
    MesmaVersao = Aparar(VersaoSistema(sessao_, true)) == PrimeiraLinha(pasta / kArquivoVersao, existe);
    return MesmaVersao;
}

bool TBackup::ApagarArquivosBackup(const fs::path& pasta)
{
    bool resultado = true;
    for (const auto& t : Tabelas) {
        std::error_code ec;
        fs::remove(ArquivoTabela(pasta, t), ec);
        // A missing file gives no error code from fs::remove; fs::exists afterwards catches a file
        // that is still there.
        resultado = !ec && !fs::exists(ArquivoTabela(pasta, t), ec);
    }
    std::error_code ec;
    // Removing the version file never changes the result.
    fs::remove(pasta / kArquivoVersao, ec);
    return resultado;
}

// Only the table files are required here; VERSAO.txt is judged separately by SituacaoVersao.
bool TBackup::ArquivosCompletos(const fs::path& pasta)
{
    return std::all_of(Tabelas.begin(), Tabelas.end(), [&](const std::string& t) {
        std::error_code ec;
        return fs::is_regular_file(ArquivoTabela(pasta, t), ec);
    });
}

std::vector<TBackup::ColunaBanco> TBackup::ColunasBanco(const std::string& tabela)
{
    return drav::ColunasBanco(sessao_, tabela);
}

std::vector<TColunaBanco> ColunasBanco(TDBUtils& sessao, const std::string& tabela)
{
    // Queried by the unquoted name and ordered by field position, so the exported column list
    // follows the table's definition.
    auto r = sessao.AbrirConsulta(
        "SELECT RF.RDB$FIELD_NAME AS NOME, F.RDB$FIELD_TYPE AS TIPO, F.RDB$DIMENSIONS AS DIMENSOES "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE RF.RDB$RELATION_NAME = " +
        SqlTexto(SemAspas(tabela)) + " ORDER BY RF.RDB$FIELD_POSITION");
    std::vector<TColunaBanco> colunas;
    for (r->First(); !r->Eof(); r->Next()) {
        const int tipo = r->FieldByName("TIPO").AsInteger();
        // Binary objects and arrays have no literal form; they are not part of a backup.
        if (tipo == kTipoBlob || r->FieldByName("DIMENSOES").AsInteger() > 0)
            continue;
        // Catalogue names come padded with spaces, hence the trim before they are compared with
        // names read from files.
        colunas.push_back({Aparar(r->FieldByName("NOME").AsString()), tipo});
    }
    // An unknown table and a table with only blob or array columns both end in this error.
    if (colunas.empty())
        throw ENegocio("A tabela " + tabela + " não existe no banco de dados.");
    return colunas;
}

// Builds one INSERT line per row; `literais` is reused across rows, and every slot is written
// again for each row because the SELECT lists exactly the catalogue columns, in the same order.
std::string TBackup::Exportar(const std::string& tabela)
{
    const auto colunas = ColunasBanco(tabela);
    std::vector<std::string> nomes;
    std::string lista;
    for (const auto& c : colunas) {
        nomes.push_back(c.nome);
        lista += (lista.empty() ? "" : ", ") + c.nome;
    }
    // Condicao is appended as written, so the single-table form exports only the rows it selects.
    std::string sql = "SELECT " + lista + " FROM " + SemAspas(tabela);
    if (!Condicao.empty())
        sql += " " + Condicao;
    const auto r = sessao_.AbrirConsulta(sql);
    std::string bytes;
    std::vector<std::string> literais(colunas.size());
    for (int linha = 0; linha < r->RecordCount(); ++linha) {
        for (int i = 0; i < r->FieldCount(); ++i) {
            const Valor& v = r->Celula(linha, i);
            const Coluna& c = r->Colunas()[static_cast<std::size_t>(i)];
            std::string& lit = literais[static_cast<std::size_t>(i)];
            // A null cell becomes the bare literal NULL, whatever the column type.
            if (std::holds_alternative<std::monostate>(v)) {
                lit = "NULL";
                continue;
            }
            switch (c.tipo) {
            case TipoColuna::Texto: {
                std::string t = std::get<std::string>(v);
                // Only trailing spaces are removed, leading ones are kept.
                while (!t.empty() && t.back() == ' ')
                    t.pop_back();
                lit = LiteralTextoBackup(t);
                break;
            }
            case TipoColuna::Inteiro: lit = std::to_string(std::get<int64_t>(v)); break;
            // Decimal values arrive as an int64 and are formatted using the column's escala.
            case TipoColuna::Decimal: lit = LiteralDecimalBackup(std::get<int64_t>(v), c.escala); break;
            case TipoColuna::Flutuante: lit = LiteralFlutuanteBackup(std::get<double>(v)); break;
            // DATE and TIMESTAMP both arrive as a double; only the flag passed with them differs
            // between the two cases.
            case TipoColuna::Data: lit = LiteralDataBackup(std::get<double>(v), false); break;
            case TipoColuna::DataHora: lit = LiteralDataBackup(std::get<double>(v), true); break;
            case TipoColuna::Hora: lit = LiteralHoraBackup(std::get<double>(v)); break;
            }
        }
        std::string cp;
        const std::string texto = LinhaInsercao(SemAspas(tabela), nomes, literais);
        // A row whose text has characters outside CP1252 stops the export with its 1-based row
        // number, so no table file is written with a lossy line.
        if (!Utf8ParaCp1252(texto, cp))
            throw ENegocio("A tabela " + tabela + " tem um texto que o arquivo de backup não pode guardar (linha " +
                           std::to_string(linha + 1) + ").");
        bytes += cp + "\r\n";
    }
    return bytes;
}

bool TBackup::ExportarTabelas(const fs::path& pasta)
{
    std::error_code ec;
    if (!fs::is_directory(pasta, ec))
        throw ENegocio("Diretório não exite.");
    if (!GravarVersao(pasta))
        throw ENegocio("Erro ao criar arquivo de versão");
    for (const auto& t : Tabelas) {
        if (ParadaPedida())
            throw ENegocio("Backup interrompido.");
        // Exportar builds each file completely in memory before it is written; a failed write
        // throws from GravarArquivo and ends the backup.
        GravarArquivo(ArquivoTabela(pasta, t), Exportar(t));
    }
    return true;
}

void TBackup::LimparTabelas()
{
    // Walks the list backwards, while both loaders walk it forwards.
    for (auto t = Tabelas.rbegin(); t != Tabelas.rend(); ++t)
        sessao_.ExecutarSQL("DELETE FROM " + SemAspas(*t) + (Condicao.empty() ? "" : " " + Condicao));
}

bool TBackup::ConferirEstrutura(const std::string& tabela, const std::string& primeiraLinha)
{
    TInstrucaoBackup instrucao;
    std::string erro;
    // A first line that cannot be parsed counts as a changed structure.
    if (!LerInstrucaoBackup(primeiraLinha, instrucao, erro))
        return true;
    // Only database columns missing from the file count here; extra file columns have already been
    // refused by CarregarTabela's check against the known columns.
    for (const auto& c : ColunasBanco(tabela))
        if (std::find(instrucao.colunas.begin(), instrucao.colunas.end(), c.nome) == instrucao.colunas.end())
            return true;
    return false;
}

void TBackup::CarregarTabela(const std::string& tabela, const fs::path& arquivo)
{
    TLeitorLinhas leitor(arquivo, kLimiteTabelaBackup);
    const std::string nome = SemAspas(tabela);
    // Any file column the table lacks is refused before its line is inserted.
    std::set<std::string> conhecidas;
    for (const auto& c : ColunasBanco(tabela))
        conhecidas.insert(c.nome);
    bool primeira = true;
    int numero = 0;
    std::string bruta;
    while (ProximaLinha(leitor, bruta, arquivo)) {
        // Counts every physical line, blank ones included, so error messages name the file's real
        // line.
        ++numero;
        if (EmBranco(bruta))
            continue;
        const std::string linha = Cp1252ParaUtf8(bruta);
        const std::string onde = arquivo.filename().string() + ", linha " + std::to_string(numero) + ": ";
        TInstrucaoBackup instrucao;
        std::string erro;
        if (!LerInstrucaoBackup(linha, instrucao, erro))
            throw ENegocio(onde + erro);
        // Every statement must target this file's own table; a line for another table stops the
        // restore.
        if (instrucao.tabela != nome)
            throw ENegocio(onde + "inclusão na tabela " + instrucao.tabela);
        std::set<std::string> vistas;
        for (const auto& c : instrucao.colunas)
            if (!conhecidas.count(c) || !vistas.insert(c).second)
                throw ENegocio(onde + "coluna " + c + " desconhecida ou repetida");
        // An empty table has nothing to compare; a table that gained a column is refused as a
        // whole, since its rows would come back without it.
        if (primeira) {
            primeira = false;
            // Only the first non-blank line is compared; returning here leaves RestaurarTabelas to
            // throw, which rolls back the deletions already made.
            EstruturaAlterada = ConferirEstrutura(tabela, linha);
            if (EstruturaAlterada)
                return;
        }
        // Every line of a table has the same columns: one statement, prepared once, takes them all.
        sessao_.ExecutarComValores(InsercaoComMarcadores(instrucao), LiteraisLigados(instrucao));
    }
}

void TBackup::AvancarGeradores()
{
    // Keys of restored rows come from generators; a generator behind them would hand out a key
    // that already exists. Generators are outside transactions, so they are only ever moved on.
    const auto avancar = [this](const std::string& gerador, int64_t maior) {
        // GEN_ID(g, 0) reads a generator without moving it and GEN_ID(g, n) adds n: current 40 and
        // highest key 55 add 15, leaving the generator at 55.
        const auto r = sessao_.AbrirConsulta("SELECT GEN_ID(" + gerador + ", 0) AS V FROM RDB$DATABASE");
        const int64_t atual = r->FieldByName("V").AsInt64();
        if (maior > atual)
            sessao_.AbrirConsulta("SELECT GEN_ID(" + gerador + ", " + std::to_string(maior - atual) +
                                  ") AS V FROM RDB$DATABASE");
    };
    // Only tables in this object's list are looked at, so the single-table form moves only its own
    // generator.
    const auto contem = [this](const char* t) { return std::find(Tabelas.begin(), Tabelas.end(), t) != Tabelas.end(); };
    if (contem(kInconsistencias)) {
        const auto r = sessao_.AbrirConsulta("SELECT MAX(NU_INCONSISTENCIA) AS M FROM " + std::string(kInconsistencias));
        avancar("GEN_SFGTBG18_ARQUIVO_ID", r->FieldByName("M").AsInt64());
    }
    if (contem("SFGTBG19_RESPONSAVEL_HMLGO")) {
        // The identifiers are text, so the highest is found in code: after trimming, "0012" counts
        // as 12, while "12A" and an empty value are skipped.
        const auto r = sessao_.AbrirConsulta("SELECT NU_IDENTIFICADOR_ARQUIVO AS I FROM SFGTBG19_RESPONSAVEL_HMLGO");
        int64_t maior = 0;
        for (r->First(); !r->Eof(); r->Next()) {
            const std::string id = Aparar(r->FieldByName("I").AsString());
            int64_t n = 0;
            const auto res = std::from_chars(id.data(), id.data() + id.size(), n);
            if (res.ec == std::errc() && res.ptr == id.data() + id.size())
                maior = std::max(maior, n);
        }
        avancar("S_SFGTBG19_RESPONSAVEL_HMLGO", maior);
    }
}

void TBackup::AposRestaurar()
{
    if (ValidarAposRestaurar) {
        // Inside the restore's transaction: the register's own short transactions could not
        // delete rows this transaction has just replaced.
        sessao_.ExecutarSQL("DELETE FROM " + std::string(kInconsistencias) + " WHERE NU_ARQUIVO = 3");
        TValidacaoVinculo validacao(sessao_);
        validacao.Registrar = true;
        // Only the Gravado flag of the validation result is kept, for the caller to report.
        InconsistenciasGravadas = validacao.ValidarTodos().Gravado;
    } else {
        // Without validation every link is flagged instead; a false return throws and rolls back
        // the whole restore.
        TVinculo vinculo(sessao_);
        if (!vinculo.GravarValidacao(true, true))
            throw ENegocio("Não foi possível marcar os vínculos para nova validação.");
    }
}

// The rollback happens in the inner catch and the exception is thrown again, so the outer handlers
// only record the reason and turn it into false.
bool TBackup::Transacao(const std::function<void()>& trabalho)
{
    MotivoFalha.clear();
    FalhaBanco = false;
    try {
        TTransacao t(sessao_);
        try {
            trabalho();
            t.Confirmar();
            return true;
        } catch (...) {
            t.Desfazer();
            throw;
        }
    } catch (const EBancoDados& e) {
        MotivoFalha = e.what();
        // ErroDosDados decides whether a database error came from the backup's contents; only the
        // other kind sets FalhaBanco.
        FalhaBanco = !ErroDosDados(e);
        return false;
    } catch (const std::exception& e) {
        // Any other std::exception leaves FalhaBanco false and only records its text.
        MotivoFalha = e.what();
        return false;
    }
}

bool TBackup::RestaurarDaPasta(const fs::path& pasta, const std::function<void()>& carga)
{
    // Both flags are reset outside the transaction, so a failure before loading reports neither of
    // them.
    InconsistenciasGravadas = false;
    EstruturaAlterada = false;
    return Transacao([&] {
        std::error_code ec;
        if (!fs::is_directory(pasta, ec))
            throw ENegocio("Diretório não exite.");
        // Every listed table file must be present before any row is deleted.
        if (!ArquivosCompletos(pasta))
            throw ENegocio("Arquivo de Backup inválido.");
        carga();
    });
}

bool TBackup::RestaurarTabelas(const fs::path& pasta)
{
    return RestaurarDaPasta(pasta, [&] {
        // Also refreshes VersaoBackup for the refusal text; a missing, unreadable, older or equal
        // version is let through.
        const SituacaoVersaoBackup s = SituacaoVersao(pasta);
        if (s == SituacaoVersaoBackup::Posterior)
            throw ENegocio(TextoVersaoPosterior(VersaoBackup));
        if (s == SituacaoVersaoBackup::FormatoAntigo)
            throw ENegocio("O backup é do formato da versão 1.3.3; restaure-o como backup da versão 1.3.3.");
        LimparTabelas();
        for (const auto& t : Tabelas) {
            // The throw that follows rolls back the deletion of every table, not only the table
            // that failed.
            CarregarTabela(t, ArquivoTabela(pasta, t));
            if (EstruturaAlterada)
                throw ENegocio("Estrutura da tabela alterada.");
        }
        // Runs after every table is loaded, because the highest keys are read from the restored
        // rows.
        AvancarGeradores();
        // The single-table form replaces rows no link depends on; the links stay as they were.
        if (!MesmaVersao && Condicao.empty())
            AposRestaurar();
    });
}

// Splits the header with LerCabecalhoAntigo, renames by kRenomeacoes and joins with plain commas,
// so the result can be split by LerCabecalhoAntigo again.
std::string TBackup::AjustarColunasAntigas(const std::string& tabela, const std::string& cabecalho)
{
    std::vector<std::string> nomes = LerCabecalhoAntigo(cabecalho);
    std::string r;
    for (auto& n : nomes) {
        for (const auto& ren : kRenomeacoes)
            if (tabela == ren.tabela && n == ren.antiga)
                n = ren.nova;
        r += (r.empty() ? "" : ",") + n;
    }
    return r;
}

void TBackup::CarregarTabelaAntiga(const std::string& tabela, const fs::path& arquivo)
{
    TLeitorLinhas leitor(arquivo, kLimiteTabelaBackup);
    std::string primeiraLinha;
    // A file with no lines at all, not even a header, leaves its table empty.
    if (!ProximaLinha(leitor, primeiraLinha, arquivo))
        return;
    const std::string nome = SemAspas(tabela);
    std::vector<std::string> cabecalho =
        LerCabecalhoAntigo(AjustarColunasAntigas(nome, Cp1252ParaUtf8(primeiraLinha)));
    const auto colunas = ColunasBanco(tabela);
    std::vector<int> tipos;
    // `tipos` follows `cabecalho` index by index; the date conversion below reads both at the same
    // position.
    for (const auto& c : cabecalho) {
        const auto it = std::find_if(colunas.begin(), colunas.end(), [&](const ColunaBanco& b) { return b.nome == c; });
        if (it == colunas.end())
            throw ENegocio(arquivo.filename().string() + ": coluna " + c + " desconhecida");
        tipos.push_back(it->tipo);
    }
    // The register's key came from its generator then as now.
    const bool gerarChave = nome == kInconsistencias &&
                            std::find(cabecalho.begin(), cabecalho.end(), "NU_INCONSISTENCIA") == cabecalho.end();
    std::vector<std::string> colunasInsercao = cabecalho;
    std::vector<std::string> marcadores(cabecalho.size(), "?");
    if (gerarChave) {
        colunasInsercao.insert(colunasInsercao.begin(), "NU_INCONSISTENCIA");
        marcadores.insert(marcadores.begin(), "GEN_ID(GEN_SFGTBG18_ARQUIVO_ID, 1)");
    }
    // One statement for the whole file, prepared once; each row only binds its values.
    std::string insercao = LinhaInsercao(nome, colunasInsercao, marcadores);
    insercao.pop_back();

    std::string bruta;
    while (ProximaLinha(leitor, bruta, arquivo)) {
        // Called before blank lines are skipped, so it runs for every line after the header.
        if (AoLerLinha)
            AoLerLinha();
        if (EmBranco(bruta))
            continue;
        const std::string onde = arquivo.filename().string() + ", linha " + std::to_string(leitor.Numero()) + ": ";
        std::vector<TValorBackup> valores;
        std::string erro;
        if (!LerValoresAntigos(Cp1252ParaUtf8(bruta), valores, erro))
            throw ENegocio(onde + erro);
        // A row with more or fewer values than header names stops the restore.
        if (valores.size() != cabecalho.size())
            throw ENegocio(onde + std::to_string(valores.size()) + " valores para " +
                           std::to_string(cabecalho.size()) + " colunas");
        for (std::size_t i = 0; i < valores.size(); ++i) {
            TValorBackup& v = valores[i];
            const bool data = tipos[i] == kTipoData || tipos[i] == kTipoTimestamp;
            // Only columns of a date type whose name starts with DT_ and whose value is a bare
            // number are converted; every other value is bound as read.
            if (!data || cabecalho[i].rfind("DT_", 0) != 0 || v.tipo != TValorBackup::Tipo::Numero)
                continue;
            double dia = 0;
            const auto res = std::from_chars(v.texto.data(), v.texto.data() + v.texto.size(), dia);
            // A day count that does not parse or is infinite is refused, quoting the raw text.
            if (res.ec != std::errc() || !std::isfinite(dia))
                throw ENegocio(onde + "data inválida: " + v.texto);
            const TDateTime d = DataFormatoAntigo(dia);
            // A DATE column takes the day only; the time of day is kept where the column has one.
            v.texto = tipos[i] == kTipoData ? SqlData(SomenteData(d), true) : SqlData(d, false, true);
            v.tipo = TValorBackup::Tipo::Sql;
        }
        std::vector<std::string> literais;
        literais.reserve(valores.size());
        for (const auto& v : valores)
            literais.push_back(LiteralLigado(v));
        // Each row binds its literals to the single insert built before the loop.
        sessao_.ExecutarComValores(insercao, literais);
    }
}

bool TBackup::RestaurarFormatoAntigo(const fs::path& pasta)
{
    // Tabelas stays shortened to the old list afterwards, so a later restore or export on this
    // object covers only those tables.
    ListarTabelas(true);
    return RestaurarDaPasta(pasta, [&] {
        // Any version other than the 1.3.3 marker is refused, a missing VERSAO.txt included.
        if (SituacaoVersao(pasta) != SituacaoVersaoBackup::FormatoAntigo)
            throw ENegocio("O arquivo não é um backup da versão 1.3.3.");
        LimparTabelas();
        for (const auto& t : Tabelas)
            CarregarTabelaAntiga(t, ArquivoTabela(pasta, t));
        // Neither MesmaVersao nor AposRestaurar is used here, so links are not validated or
        // flagged after an old-format restore.
        AvancarGeradores();
    });
}

std::string TextoVersaoPosterior(const std::string& versaoBackup)
{
    // Names both versions: the backup's first word and kVersaoSchema, this program's layout.
    return "O backup foi gerado por uma versão mais nova do DRAV (" + versaoBackup +
           ") e não pode ser restaurado por esta versão (" + std::string(kVersaoSchema) +
           "). Atualize o programa antes de restaurar este backup. Nenhum dado foi alterado.";
}

} // namespace drav
