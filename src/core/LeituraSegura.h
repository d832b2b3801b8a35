#pragma once
// Reading what arrives from outside without trusting it: only regular files (a device, a FIFO or
// a folder is refused before anything blocks or grows), a size bound per kind of file, a private
// work folder nobody else can read, a stop request that signals can raise, and text made safe to
// show on a terminal.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <streambuf>
#include <string>

namespace drav {

// Upper bounds per kind of inbound file: each is far above what a real file of its kind holds,
// and far below what would exhaust memory or disk.
inline constexpr std::uintmax_t kLimiteSaldo = std::uintmax_t{256} << 20;
inline constexpr std::uintmax_t kLimiteRetorno = std::uintmax_t{256} << 20;
inline constexpr std::uintmax_t kLimiteArquivoZip = std::uintmax_t{512} << 20;
inline constexpr std::uintmax_t kLimiteConfiguracao = std::uintmax_t{64} << 10;
// Lines of a fixed-width file held in memory at once: a real file has a small part of this.
inline constexpr std::size_t kLimiteLinhasArquivo = std::size_t{4} << 20;
// One line of any text file the system reads.
inline constexpr std::size_t kLimiteLinha = std::size_t{1} << 20;

// Empty when `caminho` names a regular file (links followed) of at most `limite` bytes; otherwise
// the reason, in the user's words. Opening is non-blocking, so a FIFO never hangs the check.
std::string ConferirArquivoRegular(const std::filesystem::path& caminho, std::uintmax_t limite);

// The whole file into `conteudo`, under the same rules; the reason in `motivo` when refused or
// unreadable (the size is checked on the open file, so a file that grows meanwhile is cut off at
// the bound and refused, never read past it).
bool LerArquivoLimitado(const std::filesystem::path& caminho, std::uintmax_t limite, std::string& conteudo,
                        std::string& motivo);

// A folder only this process's user can enter, made under `base` and removed with everything in
// it when the object goes. Its name carries the process id, so a folder left by a process that no
// longer runs (killed outright) is recognised and swept by VarrerPastasPrivadas.
class TPastaPrivada {
public:
    // Throws EDrav when the folder cannot be made.
    explicit TPastaPrivada(const std::filesystem::path& base);
    ~TPastaPrivada();
    TPastaPrivada(const TPastaPrivada&) = delete;
    TPastaPrivada& operator=(const TPastaPrivada&) = delete;
    const std::filesystem::path& Caminho() const { return caminho_; }

private:
    std::filesystem::path caminho_;
};

// Removes the private folders under `base` whose process is gone; answers how many.
int VarrerPastasPrivadas(const std::filesystem::path& base);

// Process-wide stop request: raised by SIGINT/SIGTERM once InstalarParadaPorSinal ran; jobs read
// it between lines and stop as a cancel does. A second signal while the request is pending ends
// the process the ordinary way.
void InstalarParadaPorSinal();
bool ParadaPedida();
void PedirParada();
void LimparParada();

// Control characters (C0, DEL and the C1 range written in UTF-8) as \xNN, so text from a file can
// neither move the cursor nor send escape sequences to the terminal. A backslash stays as it is.
std::string EscaparControles(const std::string& texto);

// A stream buffer that passes text on to another with every control character escaped as
// EscaparControles does, except line ends and tabs, which lay the output out (and, when asked,
// the carriage return a progress bar redraws itself with). Put in front of
// the standard output of a terminal program, it keeps whatever a file brought in (a name, an
// entry of an archive) from reaching the terminal as a command.
class TFiltroControles : public std::streambuf {
public:
    explicit TFiltroControles(std::streambuf* destino, bool deixarRetorno = false)
        : destino_(destino), deixarRetorno_(deixarRetorno)
    {
    }
    ~TFiltroControles() override;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool Escrever(const std::string& s);
    std::streambuf* destino_;
    bool deixarRetorno_;
    bool c2_ = false; // a 0xC2 byte waits: the next one tells whether it starts a C1 control
};

// True when the reason of a failed write is a full disk (or the user's quota).
bool ErroDiscoCheio(int codigoErro);
// The user's text for a write that failed with errno `codigoErro` on `alvo`.
std::string MotivoGravacao(int codigoErro, const std::string& alvo);

} // namespace drav

namespace drav {

// A text file read one line at a time, so a file of millions of empty lines costs no more memory
// than one line. Lines end at LF; a CR before it goes too. A line longer than the bound stops the
// reading with a reason instead of growing without end. Only regular files are opened.
class TLeitorLinhas {
public:
    TLeitorLinhas(const std::filesystem::path& caminho, std::uintmax_t limiteArquivo,
                  std::size_t limiteLinha = kLimiteLinha);
    ~TLeitorLinhas();
    TLeitorLinhas(const TLeitorLinhas&) = delete;
    TLeitorLinhas& operator=(const TLeitorLinhas&) = delete;

    bool Aberto() const { return fd_ >= 0; }
    // The next line, without its end. False at the end of the file or when reading stopped; then
    // Erro() is empty only for a clean end.
    bool Proxima(std::string& linha);
    const std::string& Erro() const { return erro_; }
    // Number of the line Proxima returned last (the first is 1).
    long Numero() const { return numero_; }

private:
    bool Encher();
    int fd_ = -1;
    std::string caminho_;
    std::size_t limiteLinha_;
    std::string buffer_;
    std::size_t pos_ = 0;
    bool fim_ = false;
    long numero_ = 0;
    std::string erro_;
};

} // namespace drav
