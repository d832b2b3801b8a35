/*
 * Streams one ZIP entry through libzip into a newly created file using POSIX calls. The entry is
 * read in 64 KiB blocks, each block is counted against the caller's limit, a stop request is
 * checked, and the block is then written out in full. The file descriptor is closed before the
 * entry is released, and a close error counts as a write failure only when nothing failed earlier.
 */
#include "files/EntradaZip.h"

#include "core/LeituraSegura.h"

#include <zip.h>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace drav {

namespace fs = std::filesystem;

bool ExtrairEntradaZip(zip_t* za, std::uint64_t indice, const fs::path& destino, std::uint64_t limite,
                       std::uint64_t& total, std::string& erro, bool& falhaGravacao)
{
    zip_file_t* f = zip_fopen_index(za, indice, 0);
    if (!f) {
        erro = zip_strerror(za);
        return false;
    }
    // O_NOFOLLOW refuses a symbolic link as the last path part, O_TRUNC empties an existing file,
    // and mode 0600 limits access to the owner.
    const int fd = ::open(destino.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        erro = MotivoGravacao(errno, destino.string());
        falhaGravacao = true;
        zip_fclose(f);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(f, buffer, sizeof buffer);
        if (n < 0) {
            erro = zip_file_strerror(f);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // total is the caller's running count, so when it is reused across entries the limit
        // applies to the running sum.
        total += static_cast<zip_uint64_t>(n);
        if (total > limite) {
            // Whole megabytes, rounded down; 104857600 >> 20 gives "100".
            erro = "a entrada passa de " + std::to_string(limite >> 20) + " MB";
            ok = false;
            break;
        }
        if (ParadaPedida()) {
            erro = "extração interrompida";
            ok = false;
            break;
        }
        // write may take fewer bytes than asked, so the loop resumes at escrito; EINTR retries the
        // same call.
        for (zip_int64_t escrito = 0; escrito < n;) {
            const ssize_t w = ::write(fd, buffer + escrito, static_cast<std::size_t>(n - escrito));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0) {
                erro = MotivoGravacao(errno, destino.string());
                falhaGravacao = true;
                ok = false;
                break;
            }
            escrito += w;
        }
        if (!ok)
            break;
    }
    // Some filesystems report a full disk only at close, but an earlier reason in erro is kept.
    if (::close(fd) != 0 && ok) {
        erro = MotivoGravacao(errno, destino.string());
        falhaGravacao = true;
        ok = false;
    }
    zip_fclose(f);
    return ok;
}

} // namespace drav
