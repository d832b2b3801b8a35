/*
 * Guards input that comes from outside, along with the process's work folders and its terminal
 * output. AbrirRegular is the single gate that ConferirArquivoRegular, LerArquivoLimitado and
 * TLeitorLinhas all open files through: it accepts only regular files within a byte bound. Private
 * work folders carry the process id in their names, so a later run can sweep those whose process
 * is gone. A process-wide flag, set by signals or by PedirParada, is polled by jobs.
 * EscaparControles and TFiltroControles turn control bytes into \xNN before they reach a terminal.
 */
#include "core/LeituraSegura.h"

#include "core/Excecoes.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <signal.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drav {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefixoPrivada = "drav-privada-";

std::string Megabytes(std::uintmax_t bytes)
{
    // Whole units, rounded down: 65536 bytes gives "64 KB", and 256 << 20 gives "256 MB".
    return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes >> 10) + " KB";
}

// The open descriptor of a regular file within the bound, or -1 with the reason.
int AbrirRegular(const fs::path& caminho, std::uintmax_t limite, std::string& motivo)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer. The type and size are then
    // taken from this descriptor with fstat, so the checks apply to the very file that was opened,
    // not to whatever the path names later.
    const int fd = ::open(caminho.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        motivo = "O arquivo " + caminho.string() + " não pôde ser aberto: " + std::strerror(errno) + ".";
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        motivo = "O caminho " + caminho.string() + " não é um arquivo comum.";
        return -1;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > limite) {
        ::close(fd);
        motivo = "O arquivo " + caminho.string() + " é grande demais (mais de " + Megabytes(limite) + ").";
        return -1;
    }
    // Reads of a regular file never block; the flag only mattered for the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Shared between the signal handler and the jobs that poll it; only atomic loads, stores and
// exchanges touch it.
std::atomic<bool> parada{false};

// The first signal asks the job to stop and undo its work; a second one, when the job does not
// stop, ends the process as the signal would have (nothing uncommitted survives that either).
extern "C" void AoSinalParada(int sinal)
{
    // exchange returns the earlier value, so the first signal only sets the flag. A second one
    // finds it already set, restores the default action and raises the signal again.
    if (parada.exchange(true)) {
        ::signal(sinal, SIG_DFL);
        ::raise(sinal);
    }
}

bool ProcessoVivo(long pid)
{
    if (pid <= 0)
        return false;
    // Signal 0 only tests whether the process exists; EPERM means it exists but belongs to another
    // user. A pid of 0 or less is refused first, since kill would then address a process group.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

} // namespace

// Opens the file only to run the checks, then closes it at once; the reason string is the whole
// answer.
std::string ConferirArquivoRegular(const fs::path& caminho, std::uintmax_t limite)
{
    std::string motivo;
    const int fd = AbrirRegular(caminho, limite, motivo);
    if (fd >= 0)
        ::close(fd);
    return motivo;
}

bool LerArquivoLimitado(const fs::path& caminho, std::uintmax_t limite, std::string& conteudo, std::string& motivo)
{
    conteudo.clear();
    motivo.clear();
    const int fd = AbrirRegular(caminho, limite, motivo);
    if (fd < 0)
        return false;
    struct stat st {};
    ::fstat(fd, &st);
    // Reserves the size seen at open, so a file that does not grow is read with a single
    // allocation.
    conteudo.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            motivo = "O arquivo " + caminho.string() + " não pôde ser lido: " + std::strerror(errno) + ".";
            break;
        }
        if (n == 0)
            break;
        // The bound is checked again on the bytes actually read, which catches a file that grew
        // after fstat.
        if (conteudo.size() + static_cast<std::size_t>(n) > limite) {
            motivo = "O arquivo " + caminho.string() + " é grande demais (mais de " + Megabytes(limite) + ").";
            break;
        }
        conteudo.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // On any failure the partial content is dropped and its memory released, so a caller never
    // works on a truncated file.
    if (!motivo.empty()) {
        conteudo.clear();
        conteudo.shrink_to_fit();
        return false;
    }
    return true;
}

// --- private work folder ---------------------------------------------------------------------------

TPastaPrivada::TPastaPrivada(const fs::path& base)
{
    std::error_code ec;
    fs::create_directories(base, ec);
    // The template is drav-privada-<pid>-XXXXXX, and mkdtemp replaces the X's. An error from
    // create_directories is ignored here; mkdtemp then fails and errno gives the reason.
    std::string modelo = (base / (kPrefixoPrivada + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkdtemp makes the folder 0700 whatever the umask.
    if (!::mkdtemp(modelo.data()))
        throw EDrav("A pasta de trabalho não pôde ser criada em " + base.string() + ": " + std::strerror(errno) +
                    ".");
    caminho_ = modelo;
}

TPastaPrivada::~TPastaPrivada()
{
    std::error_code ec;
    // Errors are ignored, so a destructor never throws.
    fs::remove_all(caminho_, ec);
}

int VarrerPastasPrivadas(const fs::path& base)
{
    int removidas = 0;
    std::error_code ec;
    // With a missing or unreadable base the iterator starts with an error, nothing is visited and
    // 0 is returned.
    for (fs::directory_iterator it(base, ec), fim; !ec && it != fim; it.increment(ec)) {
        const std::string nome = it->path().filename().string();
        if (nome.rfind(kPrefixoPrivada, 0) != 0)
            continue;
        std::error_code ec2;
        // Only real folders are removed, never a link that points to a folder.
        if (!it->is_directory(ec2) || it->is_symlink(ec2))
            continue;
        const std::string resto = nome.substr(std::strlen(kPrefixoPrivada));
        // strtol stops at the first non-digit: "drav-privada-1234-ab12Cd" leaves "1234-ab12Cd",
        // which gives 1234. A name without digits gives 0, which ProcessoVivo treats as gone.
        const long pid = std::strtol(resto.c_str(), nullptr, 10);
        // This process's own folders are in use, so they are never swept.
        if (pid == static_cast<long>(::getpid()) || ProcessoVivo(pid))
            continue;
        // A folder counts only when something was removed and no error occurred.
        if (fs::remove_all(it->path(), ec2) > 0 && !ec2)
            ++removidas;
    }
    return removidas;
}

// --- stop on a signal ------------------------------------------------------------------------------

void InstalarParadaPorSinal()
{
    struct sigaction sa {};
    sa.sa_handler = AoSinalParada;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no SA_RESTART: a blocked read returns and the job sees the request
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
}

bool ParadaPedida() { return parada.load(); }
void PedirParada() { parada.store(true); }
// Clears the request so the next job starts without a pending stop.
void LimparParada() { parada.store(false); }

// --- terminal ----------------------------------------------------------------------------------------

std::string EscaparControles(const std::string& texto)
{
    static const char* hex = "0123456789abcdef";
    std::string s;
    s.reserve(texto.size());
    auto escapar = [&](unsigned char c) {
        s += "\\x";
        s += hex[c >> 4];
        s += hex[c & 15];
    };
    // Bytes from 0x80 up, other than the C1 pair, pass through untouched, so accented UTF-8 text
    // stays readable. For example, 0x1B becomes "\x1b", and the pair 0xC2 0x9B becomes "\x9b",
    // with the lead byte dropped.
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const auto c = static_cast<unsigned char>(texto[i]);
        if (c < 0x20 || c == 0x7F) {
            escapar(c);
        } else if (c == 0xC2 && i + 1 < texto.size() && static_cast<unsigned char>(texto[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(texto[i + 1]) <= 0x9F) {
            // U+0080..U+009F: CSI (U+009B) alone starts an escape sequence on many terminals.
            escapar(static_cast<unsigned char>(texto[++i]));
        } else {
            s += static_cast<char>(c);
        }
    }
    return s;
}

TFiltroControles::~TFiltroControles()
{
    // A 0xC2 still waiting when the stream ends is written as it is, because no following byte can
    // make it a C1 control.
    if (c2_)
        destino_->sputc('\xC2');
    destino_->pubsync();
}

bool TFiltroControles::Escrever(const std::string& s)
{
    // True only when the destination accepted every byte.
    return destino_->sputn(s.data(), static_cast<std::streamsize>(s.size())) == static_cast<std::streamsize>(s.size());
}

TFiltroControles::int_type TFiltroControles::overflow(int_type c)
{
    // An EOF request is answered with not_eof, as the streambuf contract requires, and nothing is
    // written.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    // No put area is ever set, so every character reaches overflow one at a time.
    const auto b = static_cast<unsigned char>(traits_type::to_char_type(c));
    // Ordinary text goes straight through: this sits in front of every listing.
    if (!c2_ && b >= 0x20 && b != 0x7F && b != 0xC2)
        return traits_type::eq_int_type(destino_->sputc(static_cast<char>(b)), traits_type::eof())
                   ? traits_type::eof()
                   : c;
    std::string saida;
    // For example, with "\xC2\xA9" the first byte is held back and nothing is written. The second
    // byte is outside 0x80..0x9F, so the held 0xC2 is put back in front of it and the pair goes
    // out unchanged.
    if (c2_) {
        c2_ = false;
        if (b >= 0x80 && b <= 0x9F)
            return Escrever(EscaparControles(std::string("\xC2") + static_cast<char>(b))) ? c : traits_type::eof();
        saida = "\xC2";
    }
    // A 0xC2 is held back rather than written, and any 0xC2 still held from before is flushed now.
    if (b == 0xC2) {
        c2_ = true;
        return Escrever(saida) ? c : traits_type::eof();
    }
    // Line feed and tab always pass; carriage return passes only when the constructor was asked to
    // keep it.
    if (b == '\n' || b == '\t' || (b == '\r' && deixarRetorno_))
        saida += static_cast<char>(b);
    else
        saida += EscaparControles(std::string(1, static_cast<char>(b)));
    return Escrever(saida) ? c : traits_type::eof();
}

int TFiltroControles::sync() { return destino_->pubsync(); }

// ENOSPC is a full device, and EDQUOT an exhausted user quota.
bool ErroDiscoCheio(int codigoErro) { return codigoErro == ENOSPC || codigoErro == EDQUOT; }

std::string MotivoGravacao(int codigoErro, const std::string& alvo)
{
    if (ErroDiscoCheio(codigoErro))
        return "Disco cheio: não foi possível gravar " + alvo + ".";
    return "Não foi possível gravar " + alvo + ": " + std::strerror(codigoErro) + ".";
}

} // namespace drav

namespace drav {

TLeitorLinhas::TLeitorLinhas(const fs::path& caminho, std::uintmax_t limiteArquivo, std::size_t limiteLinha)
    : caminho_(caminho.string()), limiteLinha_(limiteLinha)
{
    // Nothing is thrown here: when the open fails, fd_ stays -1 and the reason is kept in erro_.
    fd_ = AbrirRegular(caminho, limiteArquivo, erro_);
}

TLeitorLinhas::~TLeitorLinhas()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool TLeitorLinhas::Encher()
{
    // The part already consumed is discarded before reading, so the buffer holds only the unread
    // tail plus at most one block.
    if (pos_ > 0) {
        buffer_.erase(0, pos_);
        pos_ = 0;
    }
    char bloco[65536];
    for (;;) {
        const ssize_t n = ::read(fd_, bloco, sizeof bloco);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            erro_ = "O arquivo " + caminho_ + " não pôde ser lido: " + std::strerror(errno) + ".";
            return false;
        }
        // One read per call; reaching end of file sets fim_ and still counts as success.
        if (n == 0)
            fim_ = true;
        else
            buffer_.append(bloco, static_cast<std::size_t>(n));
        return true;
    }
}

bool TLeitorLinhas::Proxima(std::string& linha)
{
    // Once a reason has been set, every later call returns false at once.
    if (fd_ < 0 || !erro_.empty())
        return false;
    for (;;) {
        const std::size_t lf = buffer_.find('\n', pos_);
        if (lf != std::string::npos) {
            // The extra 1 leaves room for a CR before the LF. With a limit of 1048576, a line of
            // 1048576 characters followed by CR LF still passes.
            if (lf - pos_ > limiteLinha_ + 1)
                break;
            linha.assign(buffer_, pos_, lf - pos_);
            pos_ = lf + 1;
            if (!linha.empty() && linha.back() == '\r')
                linha.pop_back();
            ++numero_;
            return true;
        }
        // No LF has arrived yet and the unread part is already over the bound, so reading stops
        // before more memory is taken.
        if (buffer_.size() - pos_ > limiteLinha_ + 1)
            break;
        // The last line may lack a final LF; it is returned once, and the next call finds nothing
        // left.
        if (fim_) {
            if (pos_ >= buffer_.size())
                return false;
            linha.assign(buffer_, pos_, std::string::npos);
            pos_ = buffer_.size();
            if (!linha.empty() && linha.back() == '\r')
                linha.pop_back();
            ++numero_;
            return true;
        }
        if (!Encher())
            return false;
    }
    // numero_ + 1 is the number of the line that was being read when the bound was passed.
    erro_ = "O arquivo " + caminho_ + ", linha " + std::to_string(numero_ + 1) + ", passa de " +
            std::to_string(limiteLinha_) + " caracteres.";
    return false;
}

} // namespace drav
