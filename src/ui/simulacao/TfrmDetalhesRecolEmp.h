#pragma once
#include "movimento/Simulacao.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;

namespace drav {

class TDBUtils;
class TMensagens;

// The collection details of the simulated links, one at a time: the four parcels with their due
// dates and amounts, calculated afresh for the payment date; "&Anterior" and "&Próximo" walk the
// links in the order the simulation window lists them.
class TfrmDetalhesRecolEmp : public QDialog {
    Q_OBJECT
public:
    TfrmDetalhesRecolEmp(TDBUtils& sessao, TMensagens& mensagens, TDateTime pagamento,
                         std::vector<TVinculoSimulado> vinculos, QWidget* parent = nullptr);

    // Calculates and shows the link at `posicao`. A failed calculation is told and the window
    // keeps what it showed: false.
    bool Mostrar(int posicao);
    int Posicao() const { return posicao_; }

    QPushButton* btnAnterior() const { return btnAnterior_; }
    QPushButton* btnProximo() const { return btnProximo_; }
    QPushButton* btnFechar() const { return btnFechar_; }
    // The label of a value by its object name ("lblDeposito400", "lblTotalRecolher"...).
    QString Texto(const QString& nome) const;

private:
    QLabel* Valor(const QString& nome);

    TDBUtils& sessao_;
    TMensagens& mensagens_;
    TDateTime pagamento_;
    std::vector<TVinculoSimulado> vinculos_;
    int posicao_ = -1;
    QPushButton* btnAnterior_ = nullptr;
    QPushButton* btnProximo_ = nullptr;
    QPushButton* btnFechar_ = nullptr;
};

} // namespace drav
