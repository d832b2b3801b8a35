#pragma once
// One entry of a ZIP archive taken out to a file without trusting what the archive declares.
#include <cstdint>
#include <filesystem>
#include <string>

struct zip;

namespace drav {

// Inflates entry `indice` into `destino` (created owner-only, never through a link) a block at a
// time, never past `limite` bytes whatever the entry declares, and lets the library check the CRC
// (and so the password) at its end. `total` grows by the bytes inflated. A write that fails sets
// `falhaGravacao` and says why in `erro` (a full disk in its own words); a stop request ends it.
bool ExtrairEntradaZip(struct zip* za, std::uint64_t indice, const std::filesystem::path& destino,
                       std::uint64_t limite, std::uint64_t& total, std::string& erro, bool& falhaGravacao);

} // namespace drav
