#pragma once
// A small tmpfs that fills up at once, for the full-disk cases. Mounting needs root (the CI runs
// as root); elsewhere the test skips with the reason.
#include <filesystem>
#include <string>

#include <sys/mount.h>
#include <unistd.h>

namespace drav::teste {

class DiscoPequeno {
public:
    DiscoPequeno(const std::filesystem::path& pasta, int megabytes) : pasta_(pasta)
    {
        std::filesystem::create_directories(pasta_);
        if (::geteuid() != 0) {
            motivo_ = "disco cheio simulado precisa de root para montar um tmpfs";
            return;
        }
        const std::string opcoes = "size=" + std::to_string(megabytes) + "m";
        if (::mount("tmpfs", pasta_.c_str(), "tmpfs", 0, opcoes.c_str()) != 0) {
            motivo_ = "não foi possível montar um tmpfs em " + pasta_.string();
            return;
        }
        montado_ = true;
    }
    ~DiscoPequeno()
    {
        if (montado_)
            ::umount2(pasta_.c_str(), MNT_DETACH);
    }
    DiscoPequeno(const DiscoPequeno&) = delete;
    DiscoPequeno& operator=(const DiscoPequeno&) = delete;

    bool Montado() const { return montado_; }
    const std::string& Motivo() const { return motivo_; }
    const std::filesystem::path& Pasta() const { return pasta_; }

private:
    std::filesystem::path pasta_;
    bool montado_ = false;
    std::string motivo_;
};

} // namespace drav::teste
