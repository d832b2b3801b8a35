#include "core/Excecoes.h"

#include <new>

namespace drav {

const char* NomeClasseExcecao(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const EDrav*>(&e))
        return d->NomeClasse();
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return "EOutOfMemory";
    return "Exception";
}

bool ErroDosDados(const EBancoDados& e)
{
    switch (e.CodigoSql) {
    case -803: // duplicate key
    case -530: // foreign key
    case -297: // check constraint
    case -625: // null into a required column
    case -413: // conversion
    case -802: // arithmetic overflow, string truncation
    case -303: // literal of the wrong kind
        return true;
    default: return false;
    }
}

void RelancarFalhaDoBanco()
{
    try {
        throw;
    } catch (const EBancoDados& e) {
        if (!ErroDosDados(e))
            throw;
    } catch (...) {
    }
}

std::string MensagemEmUmaLinha(const std::exception& e)
{
    std::string r;
    for (const char* p = e.what(); *p; ++p) {
        if (*p == '\r')
            continue;
        if (*p == '\n')
            r += " - ";
        else
            r += *p;
    }
    return r;
}

} // namespace drav
