// The envelope as this system writes it: a ZIP archive holding the sealed files under their own
// names and one manifest entry with the seal fields. The manifest lives under a folder name, so
// no sealed file (always a plain name) can ever take its place.
#include "files/envelope/Selo.h"

#include "core/LeituraSegura.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <system_error>

namespace drav {

namespace {

// The name has a folder part, which NomeSimples forbids for sealed files, and Nomes() leaves it
// out of the file list.
constexpr const char* kManifesto = "selo/campos.txt";
// First line of every manifest; LerManifesto refuses text that does not start with it.
constexpr const char* kAssinaturaManifesto = "DRAV-SELO 1";
// A manifest is a few lines; a huge one is not ours.
constexpr zip_uint64_t kLimiteManifesto = 1u << 20;
// Checking every file of an envelope reads it through; a declared size beyond this is refused
// rather than inflated.
constexpr zip_uint64_t kLimiteArquivo = zip_uint64_t{1} << 31;

// Library error numbers (kept for whoever debugs the library; the wrappers discard them).
enum : int32_t {
    // Only 0 means success; CriaEnvelopadorHandle does not use these numbers and signals failure
    // with handle 0 instead.
    Ok = 0,
    ModoInvalido = 1,
    PastaInexistente = 2,
    HandleDesconhecido = 3,
    ArquivoInexistente = 4,
    NomeInvalido = 5,
    NomeRepetido = 6,
    ChaveInvalida = 7,
    EnvelopeInvalido = 8,
    FalhaGravacao = 9,
    NaoCarregado = 10,
    CampoAusente = 11,
    NaoIniciado = 12,
};

// The index is stored and written to the manifest, but the ZIP library finds a field by its key.
struct Campo {
    std::string chave;
    int32_t indice = 0;
    std::string valor;
};

// Keeps what the next write will contain (inseridos, campos) apart from what was loaded from an
// existing envelope; the list and the seal are loaded by separate calls, so each has its own flag.
struct Estado {
    std::vector<std::pair<std::string, std::string>> inseridos; // name inside, path outside
    std::vector<Campo> campos;                                  // for the envelope written next
    std::string envelopeCarregado;
    bool listaCarregada = false;
    std::vector<std::string> arquivosCarregados;
    bool seloCarregado = false;
    std::vector<Campo> camposCarregados;
};

// A name a sealed file may have: plain, printable, no folder part.
bool NomeSimples(const std::string& nome)
{
    // Also caps the length at 255 bytes, so a 256-byte name is refused even if it holds only
    // letters.
    if (nome.empty() || nome == "." || nome == ".." || nome.size() > 255)
        return false;
    // Both separators are refused on any platform, as are control bytes such as tab and newline;
    // bytes of 0x80 and up pass, so UTF-8 names are accepted.
    return std::none_of(nome.begin(), nome.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || u < 0x20 || u == 0x7f;
    });
}

// Refusing control bytes keeps out the tab and newline that split manifest columns and lines.
bool ChaveValida(const std::string& chave)
{
    if (chave.empty())
        return false;
    return std::none_of(chave.begin(), chave.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\\'; });
}

// Keeps a value on one manifest line: a value with a real tab between a and b is stored as the
// four characters a, backslash, t, b.
std::string Escapar(const std::string& valor)
{
    std::string r;
    for (char c : valor) {
        switch (c) {
        case '\\': r += "\\\\"; break;
        case '\t': r += "\\t"; break;
        case '\n': r += "\\n"; break;
        case '\r': r += "\\r"; break;
        default: r += c;
        }
    }
    return r;
}

// A lone trailing backslash or an unknown escape marks the line as damaged, and valor is then left
// partly filled.
bool Desescapar(const std::string& texto, std::string& valor)
{
    valor.clear();
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] != '\\') {
            valor += texto[i];
            continue;
        }
        if (++i == texto.size())
            return false;
        switch (texto[i]) {
        case '\\': valor += '\\'; break;
        case 't': valor += '\t'; break;
        case 'n': valor += '\n'; break;
        case 'r': valor += '\r'; break;
        default: return false;
        }
    }
    return true;
}

std::string MontarManifesto(const std::vector<Campo>& campos)
{
    // Keys go in unescaped because ChaveValida keeps tab and newline out of them; the index is
    // written in decimal.
    std::string texto = std::string(kAssinaturaManifesto) + "\n";
    for (const Campo& c : campos)
        texto += c.chave + "\t" + std::to_string(c.indice) + "\t" + Escapar(c.valor) + "\n";
    return texto;
}

// After the signature, each line is a key, a tab, an index, a tab and an escaped value; one
// malformed line fails the whole manifest.
bool LerManifesto(const std::string& texto, std::vector<Campo>& campos)
{
    campos.clear();
    std::size_t inicio = 0;
    bool primeira = true;
    while (inicio < texto.size()) {
        const std::size_t fim = texto.find('\n', inicio);
        if (fim == std::string::npos)
            return false; // every line ends; a cut manifest is damaged
        const std::string linha = texto.substr(inicio, fim - inicio);
        inicio = fim + 1;
        if (primeira) {
            if (linha != kAssinaturaManifesto)
                return false;
            primeira = false;
            continue;
        }
        const std::size_t t1 = linha.find('\t');
        // Two tabs are required to split the columns; everything after the second, any further
        // tabs included, is the value.
        const std::size_t t2 = t1 == std::string::npos ? t1 : linha.find('\t', t1 + 1);
        if (t2 == std::string::npos)
            return false;
        Campo c;
        c.chave = linha.substr(0, t1);
        const std::string indice = linha.substr(t1 + 1, t2 - t1 - 1);
        // At most 10 digits, so std::stoll neither throws nor overflows on this text.
        if (!ChaveValida(c.chave) || indice.empty() || indice.size() > 10 ||
            !std::all_of(indice.begin(), indice.end(), [](char d) { return d >= '0' && d <= '9'; }))
            return false;
        c.indice = static_cast<int32_t>(std::stoll(indice));
        if (!Desescapar(linha.substr(t2 + 1), c.valor))
            return false;
        campos.push_back(std::move(c));
    }
    // Empty text has no signature line and is refused; a signature alone is a valid seal with no
    // fields.
    return !primeira;
}

// An open archive, closed without writing when the scope ends.
class Leitura {
public:
    // On any refusal or open failure zip_ stays null, so callers test Zip() before anything else.
    explicit Leitura(const std::string& caminho)
    {
        // A device, a FIFO or a huge file is no envelope; refused before the library opens it.
        if (!ConferirArquivoRegular(caminho, kLimiteArquivoZip).empty())
            return;
        int erro = 0;
        // ZIP_CHECKCONS asks libzip for stricter consistency checks on open; read-only means
        // nothing is written back when the archive is discarded.
        zip_ = zip_open(caminho.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &erro);
    }
    ~Leitura()
    {
        if (zip_)
            zip_discard(zip_);
    }
    Leitura(const Leitura&) = delete;
    Leitura& operator=(const Leitura&) = delete;

    zip_t* Zip() const { return zip_; }

    // Reads one entry through, checking its CRC; the bytes are kept only when asked for.
    bool Ler(zip_uint64_t indice, std::string* conteudo, zip_uint64_t limite) const
    {
        // The declared size is checked before opening, and the bytes read are counted against it,
        // so an entry that inflates past its size stops early instead of filling memory.
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip_, indice, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > limite)
            return false;
        zip_file_t* f = zip_fopen_index(zip_, indice, 0);
        if (!f)
            return false;
        char buffer[65536];
        zip_uint64_t total = 0;
        bool ok = true;
        for (;;) {
            const zip_int64_t n = zip_fread(f, buffer, sizeof buffer);
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            total += static_cast<zip_uint64_t>(n);
            if (total > st.size) {
                ok = false;
                break;
            }
            if (conteudo)
                conteudo->append(buffer, static_cast<std::size_t>(n));
        }
        zip_fclose(f);
        // A read error and a short entry both fail: an entry declaring 100 bytes that yields 99
        // returns false.
        return ok && total == st.size;
    }

    bool Manifesto(std::vector<Campo>& campos) const
    {
        // A missing manifest, one above 1 MiB and one that does not parse all make the archive
        // something other than an envelope.
        const zip_int64_t i = zip_name_locate(zip_, kManifesto, 0);
        std::string texto;
        return i >= 0 && Ler(static_cast<zip_uint64_t>(i), &texto, kLimiteManifesto) && LerManifesto(texto, campos);
    }

    std::vector<std::string> Nomes() const
    {
        std::vector<std::string> nomes;
        const zip_int64_t n = zip_get_num_entries(zip_, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            const char* nome = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0);
            // Folder entries end in '/' and the manifest is the seal, so neither counts as a
            // sealed file.
            if (nome && std::string(nome) != kManifesto && std::string(nome).back() != '/')
                nomes.emplace_back(nome);
        }
        return nomes;
    }

private:
    zip_t* zip_ = nullptr;
};

class TBibliotecaSeloZip : public IBibliotecaSelo {
public:
    // Mode 1 is the only one accepted, and the working folder must exist.
    int32_t IniciaEnvelopador(int32_t modo, const std::string& pastaTrabalho) override
    {
        if (modo != 1)
            return ModoInvalido;
        std::error_code ec;
        if (pastaTrabalho.empty() || !std::filesystem::is_directory(pastaTrabalho, ec))
            return PastaInexistente;
        // Once started the object stays started; a later failed start does not undo it.
        iniciado_ = true;
        return Ok;
    }

    int32_t CriaEnvelopadorHandle() override
    {
        if (!iniciado_)
            return 0;
        // Handles count up from 1, which leaves 0 free to mean failure; states are never removed,
        // so a handle stays valid while this object lives.
        const int32_t h = proximo_++;
        // operator[] creates the empty state for the new handle.
        estados_[h];
        return h;
    }

    int32_t InsereArquivo(int32_t handle, const std::string& arquivo, int32_t modo, const std::string& extra) override
    {
        // Mode 3 queues a file for the next write, mode 5 extracts one from the loaded envelope,
        // and any other mode gives ModoInvalido.
        return ComEstado(handle, [&](Estado& e) -> int32_t {
            if (modo == 3)
                return Inserir(e, arquivo);
            if (modo == 5)
                return Retirar(e, arquivo, extra);
            return ModoInvalido;
        });
    }

    int32_t EscreveSeloDeEnvio(int32_t handle, const std::string& chave, int32_t indice,
                               const std::string& valor) override
    {
        return ComEstado(handle, [&](Estado& e) -> int32_t {
            if (!ChaveValida(chave))
                return ChaveInvalida;
            // Fields are found by key: writing a key again replaces its value.
            for (Campo& c : e.campos)
                if (c.chave == chave) {
                    c.indice = indice;
                    c.valor = valor;
                    return Ok;
                }
            e.campos.push_back(Campo{chave, indice, valor});
            return Ok;
        });
    }

    int32_t AtualizaMudancasEmEnvelope(int32_t handle, const std::string& caminho, int32_t primeira, int32_t segunda,
                                       int32_t terceira) override
    {
        // Only the two flag sets the wrappers use are accepted: 0, 0, 0 validates the path without
        // touching the handle's state, and 0, 1, 1 writes it.
        return ComEstado(handle, [&](Estado& e) -> int32_t {
            if (primeira == 0 && segunda == 0 && terceira == 0)
                return ValidaEnvelope(caminho);
            if (primeira == 0 && segunda == 1 && terceira == 1)
                return Gravar(e, caminho);
            return ModoInvalido;
        });
    }

    // Needs no handle: it parses the manifest and then reads every entry, folders and manifest
    // included, under the 2 GiB limit, so one bad CRC or oversized entry rejects the envelope.
    int32_t ValidaEnvelope(const std::string& caminho) override
    {
        Leitura l(caminho);
        if (!l.Zip())
            return EnvelopeInvalido;
        std::vector<Campo> campos;
        if (!l.Manifesto(campos))
            return EnvelopeInvalido;
        const zip_int64_t n = zip_get_num_entries(l.Zip(), 0);
        for (zip_int64_t i = 0; i < n; ++i)
            if (!l.Ler(static_cast<zip_uint64_t>(i), nullptr, kLimiteArquivo))
                return EnvelopeInvalido;
        return Ok;
    }

    int32_t CarregaListaDeArquivos(int32_t handle, const std::string& caminho) override
    {
        return ComEstado(handle, [&](Estado& e) -> int32_t {
            // Cleared first, so a failed reload leaves no earlier list visible through
            // ArquivosCarregados or Retirar.
            e.listaCarregada = false;
            Leitura l(caminho);
            std::vector<Campo> campos;
            if (!l.Zip() || !l.Manifesto(campos))
                return EnvelopeInvalido;
            e.arquivosCarregados = l.Nomes();
            // Remembers the path so that Retirar reopens the same envelope the list came from.
            e.envelopeCarregado = caminho;
            e.listaCarregada = true;
            return Ok;
        });
    }

    int32_t CarregaDadosSelo(int32_t handle, const std::string& caminho) override
    {
        return ComEstado(handle, [&](Estado& e) -> int32_t {
            // LerManifesto clears camposCarregados before parsing, so a failure can leave it
            // partly filled, but the flag keeps it hidden.
            e.seloCarregado = false;
            Leitura l(caminho);
            if (!l.Zip() || !l.Manifesto(e.camposCarregados))
                return EnvelopeInvalido;
            e.seloCarregado = true;
            return Ok;
        });
    }

    int32_t LeSeloDeEnvio(int32_t handle, const std::string& chave, int32_t /*indice*/, std::string& valor) override
    {
        return ComEstado(handle, [&](Estado& e) -> int32_t {
            // Reads only the loaded seal, never the fields queued for the next write, and answers
            // with the first field whose key matches.
            if (!e.seloCarregado)
                return NaoCarregado;
            for (const Campo& c : e.camposCarregados)
                if (c.chave == chave) {
                    valor = c.valor;
                    return Ok;
                }
            return CampoAusente;
        });
    }

    std::vector<std::string> ArquivosCarregados(int32_t handle) override
    {
        Estado* e = Buscar(handle);
        // An unknown handle and an unloaded list both give an empty list.
        return e && e->listaCarregada ? e->arquivosCarregados : std::vector<std::string>{};
    }

    std::vector<std::pair<std::string, std::string>> CamposCarregados(int32_t handle) override
    {
        std::vector<std::pair<std::string, std::string>> r;
        Estado* e = Buscar(handle);
        if (e && e->seloCarregado)
            for (const Campo& c : e->camposCarregados)
                r.emplace_back(c.chave, c.valor);
        return r;
    }

private:
    // Null for any handle never issued, 0 included.
    Estado* Buscar(int32_t handle)
    {
        const auto it = estados_.find(handle);
        return it == estados_.end() ? nullptr : &it->second;
    }

    // Every call on a handle answers an unknown one alike, before looking at anything else.
    template <class Trabalho>
    int32_t ComEstado(int32_t handle, Trabalho&& trabalho)
    {
        Estado* e = Buscar(handle);
        return e ? trabalho(*e) : int32_t{HandleDesconhecido};
    }

    // Only the path is recorded; the contents are read when the archive is written, and names must
    // be unique, so out/a.txt and in/a.txt clash.
    static int32_t Inserir(Estado& e, const std::string& caminho)
    {
        std::error_code ec;
        // is_regular_file follows links, so a link to a regular file is accepted.
        if (!std::filesystem::is_regular_file(caminho, ec))
            return ArquivoInexistente;
        const std::string nome = std::filesystem::path(caminho).filename().string();
        if (!NomeSimples(nome))
            return NomeInvalido;
        for (const auto& [existente, _] : e.inseridos)
            if (existente == nome)
                return NomeRepetido;
        e.inseridos.emplace_back(nome, caminho);
        return Ok;
    }

    // The file appears in the folder whole or not at all: it is written beside its final name
    // and renamed over it.
    static int32_t Retirar(Estado& e, const std::string& nome, const std::string& pasta)
    {
        // The name must be one the loaded list showed, so neither the manifest nor a folder entry
        // can be extracted.
        if (!e.listaCarregada)
            return NaoCarregado;
        if (!NomeSimples(nome) ||
            std::find(e.arquivosCarregados.begin(), e.arquivosCarregados.end(), nome) == e.arquivosCarregados.end())
            return ArquivoInexistente;
        std::error_code ec;
        if (!std::filesystem::is_directory(pasta, ec))
            return PastaInexistente;
        // The archive is reopened here, so if the file at that path was replaced after the list
        // was loaded, the new file is the one read.
        Leitura l(e.envelopeCarregado);
        if (!l.Zip())
            return EnvelopeInvalido;
        const zip_int64_t i = zip_name_locate(l.Zip(), nome.c_str(), 0);
        std::string conteudo;
        // The whole entry is held in memory, up to the 2 GiB limit, before anything is written.
        if (i < 0 || !l.Ler(static_cast<zip_uint64_t>(i), &conteudo, kLimiteArquivo))
            return EnvelopeInvalido;
        const std::filesystem::path destino = std::filesystem::path(pasta) / nome;
        std::filesystem::path temporario = destino;
        // The random suffix keeps two extractions of the same name into one folder from sharing a
        // temporary file.
        temporario += ".tmp" + std::to_string(std::random_device{}());
        {
            std::ofstream saida(temporario, std::ios::binary | std::ios::trunc);
            saida.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
            saida.close();
            // Checked after close, so a failure while flushing is caught too, and the temporary
            // file is removed.
            if (!saida) {
                std::filesystem::remove(temporario, ec);
                return FalhaGravacao;
            }
        }
        // std::filesystem::rename replaces an existing file at the destination.
        std::filesystem::rename(temporario, destino, ec);
        if (ec) {
            std::filesystem::remove(temporario, ec);
            return FalhaGravacao;
        }
        return Ok;
    }

    // libzip writes the archive beside the target and renames it in place on close, so a failed
    // write never leaves half an envelope at the path.
    static int32_t Gravar(const Estado& e, const std::string& caminho)
    {
        // An envelope with no files or no path is refused before anything is created; seal fields
        // alone are not enough.
        if (e.inseridos.empty() || caminho.empty())
            return FalhaGravacao;
        int erro = 0;
        // Nothing is written at the path until zip_close, which replaces whatever archive was
        // there.
        zip_t* z = zip_open(caminho.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
        if (!z)
            return FalhaGravacao;
        // zip_discard frees the archive without writing, so the path keeps whatever it held
        // before.
        auto falhar = [z] {
            zip_discard(z);
            return FalhaGravacao;
        };
        for (const auto& [nome, origem] : e.inseridos) {
            // Start 0 and length 0 take the whole file, which libzip reads when zip_close runs.
            zip_source_t* fonte = zip_source_file(z, origem.c_str(), 0, 0);
            if (!fonte)
                return falhar();
            const zip_int64_t i = zip_file_add(z, nome.c_str(), fonte, ZIP_FL_ENC_UTF_8);
            if (i < 0) {
                // A source that zip_file_add refused still belongs to the caller, so it is freed
                // here.
                zip_source_free(fonte);
                return falhar();
            }
            zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 9);
        }
        const std::string manifesto = MontarManifesto(e.campos);
        // The buffer must outlive zip_close, which is when libzip reads it: hold a copy.
        auto* copia = static_cast<char*>(std::malloc(manifesto.size()));
        if (!copia)
            return falhar();
        std::copy(manifesto.begin(), manifesto.end(), copia);
        // The final 1 makes libzip free the copy once the source is done with it; if no source is
        // made, the copy is still ours and is freed here.
        zip_source_t* fonte = zip_source_buffer(z, copia, manifesto.size(), 1);
        if (!fonte) {
            std::free(copia);
            return falhar();
        }
        if (zip_file_add(z, kManifesto, fonte, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(fonte);
            return falhar();
        }
        // libzip reads every source file and the manifest copy here and writes the archive; a
        // failure here is handled like the earlier ones.
        if (zip_close(z) != 0)
            return falhar();
        return Ok;
    }

    // Set by a successful IniciaEnvelopador; until then CriaEnvelopadorHandle returns 0.
    bool iniciado_ = false;
    int32_t proximo_ = 1;
    // One state per handle, created in CriaEnvelopadorHandle and kept while this object lives.
    std::map<int32_t, Estado> estados_;
};

} // namespace

// Each call gives a fresh library with its own handles and started flag, so each envelope object
// built without a loader must run its own Iniciar.
std::shared_ptr<IBibliotecaSelo> NovaBibliotecaSeloZip()
{
    return std::make_shared<TBibliotecaSeloZip>();
}

} // namespace drav
