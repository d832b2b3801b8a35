#pragma once
// A database on a Firebird server, shared by the desks of an office.
#include "core/Excecoes.h"

#include <string>

namespace drav {

// True for a database reached through a server ("host:/path", "host/port:/path"); a path of this
// machine begins with "/".
bool BancoEmServidor(const std::string& banco);

inline constexpr const char* kTextoConflito =
    "Outra estação alterou os mesmos dados ao mesmo tempo; nada desta operação foi gravado. "
    "Atualize a tela e tente de novo.";

// Statements of this process refused because another desk held the same rows. Business objects
// turn failures into message codes, so a command that failed compares this count to learn
// whether a conflict was the cause and say so.
unsigned long ConflitosRecusados();

// Another desk changed or locked the same rows while this operation ran. The message says so in the
// user's words; the engine's own text stays in TextoMotor for whoever diagnoses. Nothing of the
// operation was kept: its transaction was undone.
class EConflitoBanco : public EBancoDados {
public:
    EConflitoBanco(std::string textoMotor, long codigoSql);
    std::string TextoMotor;
};

// Whether a database answers at that path: false only when there is no file there (on the server
// or on this machine); any other failure (server down, wrong password) is thrown.
bool BancoExiste(const std::string& caminho, const std::string& usuario, const std::string& senha);
// Removes a database, also one on a server (no other attachment may be open).
void ApagarBanco(const std::string& caminho, const std::string& usuario, const std::string& senha);

} // namespace drav
