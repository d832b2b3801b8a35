#pragma once
#include "files/guias/Guia.h"
#include "movimento/ConsultaGuias.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace drav {

class TDBUtils;
class TMensagens;

// "Consulta de Guias": the stored totalizing guides of one kind (processed, validated or both,
// optionally of one file) and, per guide, its workers; prints, finds and deletes guides.
class TfrmConsultaGuiasTotal : public QDialog {
    Q_OBJECT
public:
    enum ColunaEmpresa { ceSituacao = 0, ceInscricao, ceRazao, ceVencimento, ceValor, ceCodigo, ceTipo };
    enum ColunaTrabalhador { ctPis = 0, ctNome, ctAdmissao, ctValor, ctCategoria, ctCodigo };

    // `tipo` is "Processadas", "Informativas" or empty (both). Loads the employer tab; the caller
    // shows the window only when TemGuias().
    TfrmConsultaGuiasTotal(TDBUtils& sessao, TMensagens& mensagens, const std::string& tipo,
                           const std::string& identificador = {}, QWidget* pai = nullptr);
    ~TfrmConsultaGuiasTotal() override;

    bool TemGuias() const;
    // True once a deletion moved a paid link back to closed: the caller's tree must show it.
    bool VinculosAlterados() const { return vinculosAlterados_; }

    // "Excl&uir": the marked guides, after the confirmation; true when something was deleted.
    bool Excluir();
    // Positions the grids on a tagged search answer ("INSCRICAO-...", "RAZAO-...", "PIS/PASEP-...").
    bool Localizar(const std::string& pesquisa);
    // "&Imprimir": the marked guides (or the selected one) on the employer tab, the workers'
    // statements of the selected guide on the worker tab. False when there was nothing to print.
    bool Imprimir();

    // The search window; returns its tagged answer ("" when cancelled).
    std::function<std::string()> PedirPesquisa;
    // Several guides carry the searched PIS: returns the index chosen, -1 for none. The default
    // asks in the window "Seleção de Consulta de Guias".
    std::function<int(const std::vector<TLinhaGuiaTrabalhador>&)> EscolherGuia;
    // The guide prints: the totalizing guides of the list, and the statements of some workers of
    // one guide (all of them when the key list is empty), each in the grid's order given as a bare
    // column of the guide tables. The previews of the guide print by default; false when nothing
    // could be printed.
    std::function<bool(const TListaDadoEmpresa&, const std::string& coluna)> ImprimirGuias;
    // The data folder: the printed guide takes the fund's logo from it when it holds one.
    std::filesystem::path PastaDados;
    std::function<bool(const std::string& codigo, const std::vector<TChaveGuia>& chaves, const std::string& coluna)>
        ImprimirTrabalhadores;
    void AtualizarBotoes();

    QTabWidget* pgcGuias() const { return pgcGuias_; }
    QTreeWidget* lstEmpresas() const { return lstEmpresas_; }
    QTreeWidget* lstTrabalhadores() const { return lstTrabalhadores_; }
    QCheckBox* chkSelecionarTodas() const { return chkTodas_; }
    QCheckBox* chkSelecionarTodos() const { return chkTodos_; }
    QLabel* lblEmpresa() const { return lblEmpresa_; }
    QPushButton* btnImprimir() const { return btnImprimir_; }
    QPushButton* btnLocalizar() const { return btnLocalizar_; }
    QPushButton* btnExcluir() const { return btnExcluir_; }
    QPushButton* btnFechar() const { return btnFechar_; }

private:
    void CarregarEmpresas();
    bool CarregarTrabalhadores();
    void AbaMudou(int indice);
    void MarcarTodas(QTreeWidget* grade, bool marcar);
    std::vector<QTreeWidgetItem*> Marcados(QTreeWidget* grade) const;
    QTreeWidgetItem* ItemEmpresa(const std::string& codigo) const;
    void IrPara(int aba);

    TDBUtils& sessao_;
    TMensagens& mensagens_;
    TConsultaGuias consulta_;
    std::string guiaDetalhada_; // code whose workers are loaded
    bool vinculosAlterados_ = false;
    bool trocandoAba_ = false;

    QTabWidget* pgcGuias_ = nullptr;
    QTreeWidget* lstEmpresas_ = nullptr;
    QTreeWidget* lstTrabalhadores_ = nullptr;
    QCheckBox* chkTodas_ = nullptr;
    QCheckBox* chkTodos_ = nullptr;
    QLabel* lblEmpresa_ = nullptr;
    QPushButton* btnImprimir_ = nullptr;
    QPushButton* btnLocalizar_ = nullptr;
    QPushButton* btnExcluir_ = nullptr;
    QPushButton* btnFechar_ = nullptr;
};

// Picks the kind of guides to consult: "Processadas", "Informativas" or "" (both); false when
// the user gave up.
bool EscolherTipoGuias(QWidget* pai, std::string& tipo);

} // namespace drav
