/*
 * Wraps an envelope library behind three objects and two routines that either seal files into an
 * envelope or take one file out of it. TEnvelopadorNXR gets its library when it is built, from a
 * replaceable loader or else the ZIP library. It then creates, on first use, the file-list and
 * seal objects, which share its library and Handle. Each wrapper call turns the library's number
 * into a wrapper code in its own CodigoErro. Selar and ExtrairDoEnvelope run under one
 * process-wide mutex, call Iniciar then CriarHandle before anything else, and leave a user-level
 * code in a shared string that UltimoErroSelo reads.
 */
#include "files/envelope/Selo.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace drav {

namespace {

// Guards only the loader function, so installing a loader cannot race an envelope object that is
// copying it.
std::mutex& MutexCarregador()
{
    static std::mutex m;
    return m;
}

// Holds the loader given to DefinirCarregadorBibliotecaSelo; it starts empty, which makes the
// constructor fall back to the ZIP library.
CarregadorBibliotecaSelo& Carregador()
{
    static CarregadorBibliotecaSelo c;
    return c;
}

// One seal operation at a time, and the code it leaves is the process's.
std::mutex& MutexSelo()
{
    static std::mutex m;
    return m;
}

// The code left by the last Selar or ExtrairDoEnvelope, read and written only while MutexSelo is
// held.
std::string& ErroSelo()
{
    static std::string codigo;
    return codigo;
}

// Skips the separator when either side is empty: ("out", "") gives "out", ("", "a.txt") gives
// "a.txt", and ("out", "a.txt") gives "out/a.txt" on POSIX.
std::string Juntar(const std::string& pasta, const std::string& nome)
{
    if (nome.empty())
        return pasta;
    if (pasta.empty())
        return nome;
    return (std::filesystem::path(pasta) / nome).string();
}

// Two spellings of the same file ("a/./b" and "a/b", relative and absolute).
bool MesmoArquivo(const std::string& a, const std::string& b)
{
    std::error_code ec;
    const auto na = std::filesystem::absolute(a, ec).lexically_normal();
    const auto nb = std::filesystem::absolute(b, ec).lexically_normal();
    // The lexical match catches spellings of a file that does not exist yet, such as the envelope
    // about to be written; equivalent can only answer true when both paths exist and are one file.
    if (na == nb)
        return true;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

} // namespace

// Only envelope objects built afterwards use the new loader; objects already built keep the
// library they got.
void DefinirCarregadorBibliotecaSelo(CarregadorBibliotecaSelo carregador)
{
    std::lock_guard trava(MutexCarregador());
    Carregador() = std::move(carregador);
}

// --- TEnvelopadorNXR ------------------------------------------------------------------------------

TEnvelopadorNXR::TEnvelopadorNXR()
{
    // The loader is copied under the lock and called outside it, so a slow loader does not block
    // threads that set or copy the loader.
    CarregadorBibliotecaSelo carregador;
    {
        std::lock_guard trava(MutexCarregador());
        carregador = Carregador();
    }
    // A loader that returns null leaves biblioteca_ null, and every later wrapper call then fails
    // early with a wrapper code without touching a library.
    biblioteca_ = carregador ? carregador() : NovaBibliotecaSeloZip();
    if (!biblioteca_)
        CodigoErro = ErroSeloBiblioteca;
}

// The file list and the seal use the library, so they go before it.
TEnvelopadorNXR::~TEnvelopadorNXR()
{
    selo_.reset();
    arquivos_.reset();
    biblioteca_.reset();
}

// Clears the code on 0, so a later success erases an earlier failure; any nonzero number becomes
// the single wrapper code given.
bool TEnvelopadorNXR::Resultado(std::string& codigoErro, int32_t resultado, const char* codigo)
{
    if (resultado == 0)
        codigoErro.clear();
    else
        codigoErro = codigo;
    return resultado == 0;
}

// With an empty NomeEnvelope the result is Envelope alone, which is how ExtrairDoEnvelope passes a
// path it has already joined.
std::string TEnvelopadorNXR::CaminhoEnvelope() const
{
    return Juntar(Envelope, NomeEnvelope);
}

bool TEnvelopadorNXR::Iniciar()
{
    CodigoErro.clear();
    if (!biblioteca_)
        return Resultado(CodigoErro, 1, ErroSeloBiblioteca);
    // Must succeed before CriarHandle, because the ZIP library issues no handle until it has been
    // started.
    return Resultado(CodigoErro, biblioteca_->IniciaEnvelopador(ModoInicio, PastaTrabalho), ErroSeloBiblioteca);
}

bool TEnvelopadorNXR::CriarHandle()
{
    if (!biblioteca_)
        return Resultado(CodigoErro, 1, ErroSeloBiblioteca);
    // A 0 is turned into failure but stays in Handle, and the ZIP library answers every later call
    // on it as an unknown handle.
    Handle = biblioteca_->CriaEnvelopadorHandle();
    return Resultado(CodigoErro, Handle == 0 ? 1 : 0, ErroSeloBiblioteca);
}

bool TEnvelopadorNXR::Validar()
{
    if (!biblioteca_)
        return Resultado(CodigoErro, 1, ErroSeloDados);
    // Validates Envelope itself, not CaminhoEnvelope(), so callers put the full path in Envelope
    // first.
    return Resultado(CodigoErro, biblioteca_->ValidaEnvelope(Envelope), ErroSeloValidacao);
}

bool TEnvelopadorNXR::GravarEnvelope()
{
    if (!biblioteca_)
        return Resultado(CodigoErro, 1, ErroSeloBiblioteca);
    // The three flags choose what the library does with the path: Selar sets 0, 1, 1 to write it,
    // and ExtrairDoEnvelope sets 0, 0, 0 to only recheck it.
    return Resultado(CodigoErro,
                     biblioteca_->AtualizaMudancasEmEnvelope(Handle, CaminhoEnvelope(), PrimeiraAtualizacao,
                                                             SegundaAtualizacao, TerceiraAtualizacao),
                     ErroSeloGravacao);
}

// The sub-object holds a reference back to this object, so neither it nor the returned reference
// may outlive the envelope object.
TArquivosNXR& TEnvelopadorNXR::Arquivos()
{
    if (!arquivos_)
        arquivos_ = std::make_unique<TArquivosNXR>(*this);
    return *arquivos_;
}

TSeloNXR& TEnvelopadorNXR::Selo()
{
    if (!selo_)
        selo_ = std::make_unique<TSeloNXR>(*this);
    return *selo_;
}

// --- TArquivosNXR ---------------------------------------------------------------------------------

bool TArquivosNXR::AdicionarArquivo(const std::string& caminho)
{
    // Uses the owner's library and Handle, so CriarHandle must have run on the owner; failures
    // land in this object's own CodigoErro, not the owner's.
    IBibliotecaSelo* b = dono_.Biblioteca();
    if (!b)
        return TEnvelopadorNXR::Resultado(CodigoErro, 1, ErroSeloBiblioteca);
    // Mode 3 takes a full path; the ZIP library ignores the last argument in this mode.
    return TEnvelopadorNXR::Resultado(CodigoErro, b->InsereArquivo(dono_.Handle, caminho, 3, " "), ErroSeloGravacao);
}

bool TArquivosNXR::RetirarArquivo(const std::string& nome)
{
    IBibliotecaSelo* b = dono_.Biblioteca();
    if (!b)
        return TEnvelopadorNXR::Resultado(CodigoErro, 1, ErroSeloBiblioteca);
    // Mode 5 needs a list loaded by CarregarLista on the same handle, and writes the file into
    // Pasta.
    return TEnvelopadorNXR::Resultado(CodigoErro, b->InsereArquivo(dono_.Handle, nome, 5, Pasta), ErroSeloGravacao);
}

bool TArquivosNXR::CarregarLista()
{
    IBibliotecaSelo* b = dono_.Biblioteca();
    if (!b)
        return TEnvelopadorNXR::Resultado(CodigoErro, 1, ErroSeloBiblioteca);
    return TEnvelopadorNXR::Resultado(CodigoErro, b->CarregaListaDeArquivos(dono_.Handle, dono_.CaminhoEnvelope()),
                                      ErroSeloDados);
}

// Gives empty both when there is no library and when nothing is loaded, just as for an envelope
// with no files.
std::vector<std::string> TArquivosNXR::Lista() const
{
    IBibliotecaSelo* b = dono_.Biblioteca();
    return b ? b->ArquivosCarregados(dono_.Handle) : std::vector<std::string>{};
}

// --- TSeloNXR -------------------------------------------------------------------------------------

bool TSeloNXR::Carregar()
{
    IBibliotecaSelo* b = dono_.Biblioteca();
    if (!b)
        return TEnvelopadorNXR::Resultado(CodigoErro, 1, ErroSeloBiblioteca);
    // Reads from this object's Envelope, not the owner's path, so the caller sets Envelope before
    // calling.
    return TEnvelopadorNXR::Resultado(CodigoErro, b->CarregaDadosSelo(dono_.Handle, Envelope), ErroSeloDados);
}

std::string TSeloNXR::Ler(const std::string& chave, int32_t indice)
{
    IBibliotecaSelo* b = dono_.Biblioteca();
    if (!b) {
        // The boolean is dropped; the caller tells failure by CodigoErro, because an empty string
        // is also a valid field value.
        TEnvelopadorNXR::Resultado(CodigoErro, 1, ErroSeloBiblioteca);
        return {};
    }
    std::string valor;
    if (!TEnvelopadorNXR::Resultado(CodigoErro, b->LeSeloDeEnvio(dono_.Handle, chave, indice, valor), ErroSeloDados))
        return {};
    return valor;
}

bool TSeloNXR::Escrever(const std::string& chave, int32_t indice, const std::string& valor)
{
    IBibliotecaSelo* b = dono_.Biblioteca();
    if (!b)
        return TEnvelopadorNXR::Resultado(CodigoErro, 1, ErroSeloBiblioteca);
    // Goes into the seal kept for the next GravarEnvelope; in the ZIP library a repeated key
    // replaces the earlier value and index.
    return TEnvelopadorNXR::Resultado(CodigoErro, b->EscreveSeloDeEnvio(dono_.Handle, chave, indice, valor),
                                      ErroSeloDados);
}

std::vector<std::pair<std::string, std::string>> TSeloNXR::Campos() const
{
    IBibliotecaSelo* b = dono_.Biblioteca();
    return b ? b->CamposCarregados(dono_.Handle) : std::vector<std::pair<std::string, std::string>>{};
}

// --- routines -------------------------------------------------------------------------------------

std::string UltimoErroSelo()
{
    // Returns a copy taken under the lock, so it waits for a running seal routine rather than
    // seeing a code it is still setting.
    std::lock_guard trava(MutexSelo());
    return ErroSelo();
}

bool Selar(const std::string& pasta, const std::string& nomeEnvelope, const ParesSelo& pares,
           const std::vector<std::string>& arquivos)
{
    // Held for the whole routine, including the deletion of the files, so two seals never
    // interleave their library calls or codes.
    std::lock_guard trava(MutexSelo());
    std::string& erro = ErroSelo();
    erro.clear();
    bool sucesso = false;
    {
        // Scoped so the envelope object and its library are released before the plain files are
        // removed below.
        TEnvelopadorNXR envelope;
        envelope.Envelope = pasta;
        envelope.NomeEnvelope = nomeEnvelope;
        envelope.ModoInicio = 1;
        envelope.PastaTrabalho = pasta;
        envelope.TerceiraAtualizacao = 1;
        envelope.SegundaAtualizacao = 1;
        envelope.PrimeiraAtualizacao = 0;

        // If starting or making the handle fails, arquivosOk starts false, no insertion is tried
        // and the result is "0489".
        const bool pronto = envelope.Iniciar() && envelope.CriarHandle();
        TArquivosNXR& lista = envelope.Arquivos();
        lista.Pasta = pasta;
        // Each insertion clears the list's code when it works, so a failure is remembered here:
        // an envelope missing one of its files must never go out as if it were complete.
        bool arquivosOk = pronto && !arquivos.empty();
        // Stops at the first failed insertion; an empty list of files also fails with "0489".
        for (const std::string& arquivo : arquivos) {
            if (!arquivosOk)
                break;
            // Ends as the last file added, which becomes the content-name field: for files a.txt
            // and b.txt it holds "b.txt".
            lista.NomeArquivoAtual = arquivo;
            arquivosOk = lista.AdicionarArquivo(Juntar(pasta, arquivo));
        }
        // The files are deleted below, so an envelope written over one of them would be lost.
        const std::string caminho = envelope.CaminhoEnvelope();
        // For pasta "out", envelope "x.zip" and a file named "x.zip", the two paths match and the
        // write is refused below.
        bool sobreArquivo = false;
        for (const std::string& arquivo : arquivos)
            sobreArquivo = sobreArquivo || MesmoArquivo(caminho, Juntar(pasta, arquivo));

        if (!arquivosOk) {
            erro = "0489";
        } else {
            TSeloNXR& selo = envelope.Selo();
            selo.Versao = "2";
            selo.Envelope = caminho;
            // The fixed fields come first, then each business pair under the prefixed key with
            // indexes 0, 1, 2 in the order given; the first failed write stops the loop.
            bool camposOk = selo.Escrever(ChaveNivelExigido, 0, "2") &&
                            selo.Escrever(ChaveNomeConteudo, 0, lista.NomeArquivoAtual);
            int32_t indice = 0;
            for (const auto& [chave, valor] : pares) {
                if (!camposOk)
                    break;
                camposOk = selo.Escrever(PrefixoChaveNegocio + chave, indice++, valor);
            }
            // A path that overlaps one of the files skips the write and is reported as "0491",
            // like a failed write.
            if (!camposOk)
                erro = "0490";
            else if (sobreArquivo || !envelope.GravarEnvelope())
                erro = "0491";
            else
                sucesso = true;
        }
    }
    // Neither a failed nor a successful seal leaves the plain files behind.
    for (const std::string& arquivo : arquivos) {
        // Removal errors, including a file already gone, are ignored and do not change the result.
        std::error_code ec;
        std::filesystem::remove(Juntar(pasta, arquivo), ec);
    }
    return sucesso;
}

bool ExtrairDoEnvelope(const std::string& pasta, const std::string& nomeEnvelope,
                       const std::string& identificadorEsperado, const std::string& arquivo)
{
    // The same lock as Selar, so a seal and an extraction never share the library or the code at
    // once.
    std::lock_guard trava(MutexSelo());
    std::string& erro = ErroSelo();
    // A success must not leave an earlier operation's failure code behind.
    erro.clear();
    TEnvelopadorNXR envelope;
    // NomeEnvelope stays empty, so CaminhoEnvelope() returns this joined path for the list, the
    // seal and the final update.
    envelope.Envelope = Juntar(pasta, nomeEnvelope);
    // Flags 0, 0, 0 make the final GravarEnvelope only recheck the envelope instead of writing
    // one.
    envelope.TerceiraAtualizacao = 0;
    envelope.SegundaAtualizacao = 0;
    envelope.PastaTrabalho = pasta;
    envelope.PrimeiraAtualizacao = 0;
    envelope.ModoInicio = 1;

    // With the ZIP library, validation reads every entry through, so a damaged envelope is refused
    // before any file is taken out.
    if (!envelope.Iniciar() || !envelope.CriarHandle() || !envelope.Validar()) {
        erro = "0488";
        return false;
    }
    TArquivosNXR& lista = envelope.Arquivos();
    lista.Pasta = pasta;
    if (!lista.CarregarLista()) {
        erro = "0488";
        return false;
    }
    TSeloNXR& selo = envelope.Selo();
    selo.Envelope = envelope.CaminhoEnvelope();
    if (!selo.Carregar()) {
        erro = "0488";
        return false;
    }
    if (!identificadorEsperado.empty()) {
        const std::string nra = selo.Ler(std::string(PrefixoChaveNegocio) + "nra", 0);
        // An unreadable field, an empty one and a different one all give the same "0488".
        if (!selo.CodigoErro.empty() || nra.empty() || nra != identificadorEsperado) {
            erro = "0488";
            return false;
        }
    }
    // With the ZIP library, an existing file of that name in pasta is replaced.
    if (!lista.RetirarArquivo(arquivo)) {
        erro = "0489";
        return false;
    }
    // Only confirms the envelope is still sound after the extraction; the envelope file is left as
    // it was.
    if (!envelope.GravarEnvelope()) {
        erro = "0490";
        return false;
    }
    return true;
}

// Only Selar's three codes have texts; "0488" from ExtrairDoEnvelope and any other code give an
// empty string.
std::string DescricaoErroSelo(const std::string& codigo)
{
    if (codigo == "0489")
        return "Não foi possível incluir o arquivo no envelope.";
    if (codigo == "0490")
        return "Não foi possível gravar os dados de selo do arquivo.";
    if (codigo == "0491")
        return "Não foi possível gravar o envelope do arquivo.";
    return {};
}

} // namespace drav
