#pragma once
#include "core/Mensagens.h"

#include <deque>
#include <string>
#include <vector>

namespace drav::teste {

// The code each message started with ("KO0092 - Registro..." -> "KO0092").
inline std::vector<std::string> CodigosDasMensagens(const std::vector<std::string>& textos)
{
    std::vector<std::string> c;
    for (const std::string& t : textos)
        c.push_back(t.substr(0, t.find(" - ")));
    return c;
}

// Records every message shown and answers it: with the scripted answers in order while there are
// any, then No where No is offered, else OK.
class ApresentadorGravado : public drav::IApresentador {
public:
    std::vector<std::string> textos;
    std::deque<int> respostas;

    int Mostrar(const drav::DialogoMensagem& d) override
    {
        textos.push_back(d.texto);
        if (!respostas.empty()) {
            const int r = respostas.front();
            respostas.pop_front();
            return r;
        }
        return (d.botoes & drav::Botoes::Nao) ? drav::mrNo : drav::mrOk;
    }
    void MostrarErroSistema(const std::string& texto, const std::string&) override { textos.push_back(texto); }
    std::vector<std::string> Codigos() const { return CodigosDasMensagens(textos); }
};

// Records every message and answers every question with `resposta`.
class ApresentadorResposta : public drav::IApresentador {
public:
    std::vector<std::string> textos;
    int resposta = drav::mrYes;

    int Mostrar(const drav::DialogoMensagem& d) override
    {
        textos.push_back(d.texto);
        return (d.botoes & drav::Botoes::Sim) ? resposta : drav::mrOk;
    }
    void MostrarErroSistema(const std::string& texto, const std::string&) override { textos.push_back(texto); }
    std::vector<std::string> Codigos() const { return CodigosDasMensagens(textos); }
    // The first six characters of the last message: its code.
    std::string UltimoCodigo() const { return textos.empty() ? "" : textos.back().substr(0, 6); }
};

} // namespace drav::teste
