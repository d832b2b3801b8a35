#pragma once
#include "core/Datas.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace drav {

class ITabelasIndices;
class TComplementoSaldo;
class TDBUtils;
class TMensagens;

// The link a complement screen works on.
struct TChaveComplemento {
    int TipoInscricao = 0;
    int64_t Inscricao = 0;
    int64_t Pis = 0;
    int Categoria = 0;
    TDateTime DataAdmissao = NullDate;
};

// The balance complements of one link as both complement screens (the window of the link's
// complements and the "Movimento" frame) handle them: the rules stay in TComplementoSaldo, this
// only shows them with the prefix of the kind ("43", "44", "45" for kinds 1 to 3), so the two
// screens cannot drift apart.
class TEdicaoComplementos {
public:
    TEdicaoComplementos(TDBUtils& sessao, TMensagens& mensagens, const TChaveComplemento& chave);

    const TChaveComplemento& Chave() const { return chave_; }
    static std::string Prefixo(int tipo) { return "4" + std::to_string(tipo + 2); }

    // Fills the grid of each kind (1 to 3) with competence "mm/yyyy", remuneration and deposit;
    // returns the sum of the deposits.
    double Carregar(const std::array<QTableWidget*, 3>& grades) const;

    // Adds a complement of the kind and shows "0078", or shows why it was refused ("0372" with the
    // competence and the payment date). Returns the code of the refusal, empty when it was stored.
    std::string Incluir(int tipo, const std::string& mes, const std::string& ano, double remuneracao,
                        const ITabelasIndices& tabelas, TDateTime edital, TDateTime pagamento) const;
    // Incluir with what the screen's fields hold; a refusal gives the focus to the field it points
    // at. True when it was stored.
    bool IncluirDosCampos(int tipo, QComboBox* mes, QComboBox* ano, QLineEdit* remuneracao,
                          const ITabelasIndices& tabelas, TDateTime edital, TDateTime pagamento) const;

    // Asks "0036" and deletes the competence ("mm/yyyy") of the kind; the link's deposit sum
    // follows. True when it was deleted.
    bool Excluir(int tipo, const std::string& competencia) const;

private:
    std::unique_ptr<TComplementoSaldo> Novo(const ITabelasIndices& tabelas, TDateTime edital) const;

    TDBUtils& sessao_;
    TMensagens& mensagens_;
    TChaveComplemento chave_;
};

} // namespace drav
