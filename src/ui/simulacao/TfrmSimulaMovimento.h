#pragma once
#include "movimento/Simulacao.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace drav {

class TArvore;
class TDBUtils;
class TMensagens;
class TParticipacao;

// The outcome of a simulation: the employers with the amount each collects on the payment date
// ("Empresa"), and the links of the chosen employer ("Trabalhador"), whose collection details open
// from "&Detalhes".
class TfrmSimulaMovimento : public QDialog {
    Q_OBJECT
public:
    TfrmSimulaMovimento(TDBUtils& sessao, TMensagens& mensagens, TResultadoSimulacao resultado,
                        QWidget* parent = nullptr);

    QTabWidget* pgcSimulacao() const { return paginas_; }
    QTreeWidget* grdEmpresa() const { return grdEmpresa_; }
    QTreeWidget* grdTrabalhador() const { return grdTrabalhador_; }
    QLineEdit* edtInscricao() const { return edtInscricao_; }
    QLineEdit* edtRazaoSocial() const { return edtRazaoSocial_; }
    QPushButton* btnDetalhes() const { return btnDetalhes_; }
    QPushButton* btnFechar() const { return btnFechar_; }

    // The links of the worker grid in its order (the table the details window walks).
    std::vector<TVinculoSimulado> VinculosListados() const;
    // The position of the selected worker row in that order, -1 when none.
    int PosicaoSelecionada() const;

    // Columns of the grids.
    enum ColunaEmpresa { ColInscricao, ColRazaoSocial, ColDataPrevista, ColValorRecolher, ColTipo };
    enum ColunaTrabalhador { ColPis, ColNome, ColAdmissao, ColValor, ColLinha };

private:
    void PaginaAlterada(int pagina);
    void MostrarTrabalhadores();
    void Detalhes();

    TDBUtils& sessao_;
    TMensagens& mensagens_;
    TResultadoSimulacao resultado_;
    QTabWidget* paginas_ = nullptr;
    QTreeWidget* grdEmpresa_ = nullptr;
    QTreeWidget* grdTrabalhador_ = nullptr;
    QLineEdit* edtInscricao_ = nullptr;
    QLineEdit* edtRazaoSocial_ = nullptr;
    QPushButton* btnDetalhes_ = nullptr;
    QPushButton* btnFechar_ = nullptr;
};

// The inscription as the simulation windows show it: the CNPJ mask for type 1, the number with 12
// digits otherwise.
QString TextoInscricaoSimulacao(int tipo, int64_t inscricao);

// Runs a simulation with the wait cursor and shows its window when there is something to show.
// `indice` is the register entry of the employer (scope 1) or link (scope 2). True when the window
// was shown.
bool ExecutarSimulacao(QWidget* pai, TArvore& arvore, TParticipacao& participacao, TMensagens& mensagens, int escopo,
                       int indice = -1);

} // namespace drav
