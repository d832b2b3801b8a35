#pragma once
#include <filesystem>
#include <string>

namespace drav {

// Makes a data folder ready to use: the folder, an empty ZOLT.ini, a complete database and the
// exchange folders. What already exists is kept; false when there was nothing left to create.
// `banco` is the database the folder will use (empty: its own BD/DRAV.FDB); one on a server is
// created there when the server has none at that path, so the first desk of an office makes it
// and the others only find it.
bool CriarPastaDados(const std::filesystem::path& pasta, const std::string& banco = {});

} // namespace drav
