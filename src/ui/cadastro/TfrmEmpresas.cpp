/*
 * Builds the employer entry frame on TFramePadrao: the shared key, address and phone fields plus
 * activity, FPAS and Simples lists, all in one grid. The pick lists are filled from lookup tables
 * once, on the first NovaEmpresa or CarregarEmpresa. Data moves between widgets and the TEmpresa
 * object through MostrarObjeto and CopiarParaObjeto; Validar copies first and maps the failing
 * field to its widget. Saving runs SalvarConfirmando with Gravar as the writer, and
 * tipoCarregado_/numeroCarregado_ record the shown employer so cancel and delete know what to
 * reload or remove.
 */
#include "ui/cadastro/TfrmEmpresas.h"

#include "core/Conversao.h"
#include "core/DBUtils.h"
#include "core/Resultado.h"
#include "core/Formatacao.h"
#include "core/Mensagens.h"
#include "model/Empresa.h"
#include "ui/cadastro/CamposCadastro.h"
#include "ui/comum/Combos.h"
#include "ui/comum/Teclado.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QAbstractItemView>
#include <QStyledItemDelegate>

namespace drav {

namespace {

// The activity list shows each code with its description; the field itself keeps the code.
class TDelegadoDescricao : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Only the drawn text gets the description from ToolTipRole; the item's own text, which
    // findText and the edit field use, stays the bare code. An item without a description is drawn
    // as the code alone.
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        const QString descricao = indice.data(Qt::ToolTipRole).toString();
        if (!descricao.isEmpty())
            opcao->text += QStringLiteral(" - ") + descricao;
    }
};
// Placed before every message code of this frame, so code "0207" is shown as message "100207".
const char* const kPrefixo = "10";
} // namespace

TfrmEmpresas::TfrmEmpresas(TDBUtils& sessao, TMensagens& mensagens, QWidget* parent)
    : TFramePadrao("Cadastro de Empresa", mensagens, parent), sessao_(sessao),
      empresa_(std::make_unique<TEmpresa>(sessao))
{
    setObjectName("frmEmpresas");
    QWidget* c = Corpo();
    campos_.CriarChave(c);
    campos_.CriarEndereco(c);
    campos_.CriarTelefone(c);
    // The activity list is long: it is searched by typing the code.
    cmbCnae_ = new QComboBox(c);
    cmbCnae_->setObjectName("cmbCnae");
    // Editable so the list can be searched by typing; NoInsert keeps Enter from adding the typed
    // text as a new item.
    cmbCnae_->setEditable(true);
    cmbCnae_->setInsertPolicy(QComboBox::NoInsert);
    // At most seven digits, the width of the padded codes loaded into the list.
    cmbCnae_->lineEdit()->setMaxLength(7);
    cmbCnae_->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), cmbCnae_));
    // Matching codes appear in a popup while the user types.
    cmbCnae_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    cmbFpas_ = new QComboBox(c);
    cmbFpas_->setObjectName("cmbFpas");
    cmbSimples_ = new QComboBox(c);
    cmbSimples_->setObjectName("cmbSimples");

    auto* g = new QGridLayout(c);
    auto rotulo = [c](const char* texto) { return new QLabel(QString::fromUtf8(texto), c); };
    // Each helper lays out its fields from the starting row given; rows 0, 2 and 5 and the frame's
    // own rows from 6 must not overlap what the helpers fill.
    campos_.DisporChave(g, 0);
    campos_.DisporEndereco(g, 2);
    campos_.DisporTelefone(g, 5);
    g->addWidget(rotulo("CNAE:"), 6, 0);
    g->addWidget(cmbCnae_, 6, 1);
    g->addWidget(rotulo("FPAS:"), 6, 2);
    g->addWidget(cmbFpas_, 6, 3);
    g->addWidget(rotulo("Simples:"), 7, 0);
    g->addWidget(cmbSimples_, 7, 1, 1, 3);
    lblCnae_ = new QLabel(c);
    lblCnae_->setObjectName("lblCnae");
    lblCnae_->setWordWrap(true);
    g->addWidget(rotulo("Atividade:"), 8, 0);
    g->addWidget(lblCnae_, 8, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // Row 9 stays empty and takes the spare height, keeping the fields at the top.
    g->setRowStretch(9, 1);
    TabulacaoPorGrade(g);
    TAvancoFoco::Instalar(c);

    connect(campos_.inscricao, &QLineEdit::editingFinished, this, &TfrmEmpresas::edtInscricaoExit);
    // Only an exact match of the whole code has a description; a partial or unknown code empties
    // the label.
    connect(cmbCnae_, &QComboBox::currentTextChanged, this, [this](const QString& codigo) {
        const int i = cmbCnae_->findText(codigo);
        lblCnae_->setText(i >= 0 ? cmbCnae_->itemData(i, Qt::ToolTipRole).toString() : QString());
    });
}

TfrmEmpresas::~TfrmEmpresas() = default;

void TfrmEmpresas::PrepararCombos()
{
    // The lists are filled once per frame; later loads reuse them.
    if (combosProntos_)
        return;
    PreencherCombo(sessao_, campos_.uf, "SELECT SG_UF FROM SFGTBT08_UNIDADE_FEDERACAO ORDER BY 1");
    // The trailing 7 is the width that the description loop below and MostrarObjeto pad codes to
    // before looking them up.
    PreencherComboZeros(sessao_, cmbCnae_,
                        "SELECT Cast(NU_IBGE AS CHAR(7))  AS NU_IBGE FROM SFGTBT03_ATIVIDADE_CNAE_NIVEL_5 ORDER BY 1", 7);
    PreencherCombo(sessao_, cmbFpas_, "SELECT NU_INSS FROM SFGTBT01_FPAS ORDER BY 1 ");
    PreencherCombo(sessao_, cmbSimples_,
                   "SELECT NU_SIMPLES || ' - ' || DE_SIMPLES AS ITEM, NU_SIMPLES FROM SFGTBT02_TIPO_OPCAO_SIMPLES "
                   "ORDER BY NU_SIMPLES");
    // A code alone says nothing to the clerk: the list and the label below show what it means.
    auto r = sessao_.AbrirConsulta("SELECT Cast(NU_IBGE AS CHAR(7)) AS NU_IBGE, DE_ATIVIDADE FROM "
                                   "SFGTBT03_ATIVIDADE_CNAE_NIVEL_5");
    // Each description row is matched to its list item by the trimmed, padded code; rows whose
    // code is not in the list are skipped.
    for (; !r->Eof(); r->Next()) {
        const int i = cmbCnae_->findText(QString::fromStdString(CompletarZeros(Aparar(r->Field(0).AsString()), 7)));
        if (i >= 0)
            cmbCnae_->setItemData(i, QString::fromStdString(Aparar(r->Field(1).AsString())), Qt::ToolTipRole);
    }
    // Parented to the combo, so it is deleted with it.
    cmbCnae_->setItemDelegate(new TDelegadoDescricao(cmbCnae_));
    cmbCnae_->view()->setMinimumWidth(520);
    // Leaves the search field empty after filling.
    cmbCnae_->setEditText(QString());
    combosProntos_ = true;
}

void TfrmEmpresas::NovaEmpresa()
{
    PrepararCombos();
    // The mode is set before LimparCampos and EntrarEdicao; with the loaded key cleared, a cancel
    // empties the fields instead of reloading.
    DefinirModoEdicao(meInclusao);
    tipoCarregado_ = 0;
    numeroCarregado_ = 0;
    LimparCampos();
    // An earlier alteration may have locked the key fields; a new employer needs them open.
    campos_.tipo->setEnabled(true);
    campos_.inscricao->setEnabled(true);
    EntrarEdicao(true);
    campos_.tipo->setFocus();
}

bool TfrmEmpresas::CarregarEmpresa(int tipo, qint64 numero)
{
    PrepararCombos();
    // The key is cleared before the lookup, so a failed load leaves nothing for cancel to reload
    // or delete to remove.
    DefinirModoEdicao(meConsulta);
    tipoCarregado_ = 0;
    numeroCarregado_ = 0;
    // A failed query and an empty result are both treated as not registered.
    if (!empresa_->ConsultarEmpresa(tipo, numero) || empresa_->Vazio()) {
        LimparCampos();
        return false;
    }
    tipoCarregado_ = tipo;
    numeroCarregado_ = numero;
    MostrarObjeto();
    return true;
}

void TfrmEmpresas::MostrarObjeto()
{
    TEmpresa& e = *empresa_;
    campos_.Mostrar(e);
    // A blank code selects nothing; otherwise it is padded to the 7-character width of the list
    // items before the search.
    Selecionar(cmbCnae_, Aparar(e.Cnae).empty() ? std::string() : CompletarZeros(Aparar(e.Cnae), 7));
    Selecionar(cmbFpas_, e.Fpas);
    // Reset first so nothing stays selected when no item starts with the stored number followed by
    // " - "; for Simples 2 an item "2 - ..." matches, and the last match wins.
    cmbSimples_->setCurrentIndex(-1);
    for (int i = 0; i < cmbSimples_->count(); ++i)
        if (cmbSimples_->itemText(i).startsWith(QString::number(e.Simples) + " - "))
            cmbSimples_->setCurrentIndex(i);
}

void TfrmEmpresas::CopiarParaObjeto()
{
    TEmpresa& e = *empresa_;
    campos_.Copiar(e);
    e.Cnae = Texto(cmbCnae_);
    e.Fpas = Texto(cmbFpas_);
    // The option's code is the first character of the chosen item.
    e.Simples = cmbSimples_->currentIndex() < 0
                    ? 0
                    : static_cast<int16_t>(StrToInteiro(PrimeiroCaractere(Texto(cmbSimples_))));
}

bool TfrmEmpresas::Validar()
{
    CopiarParaObjeto();
    const CampoEmpresa campo = empresa_->ValidarCadastro();
    if (campo == CampoEmpresa::Nenhum)
        return true;
    // Indexed by CampoEmpresa's numeric value: slot 0 stands for Nenhum, which already returned,
    // and every other widget must sit at its enum member's position.
    QWidget* const widgets[] = {nullptr, campos_.tipo,       campos_.inscricao, campos_.razao,   campos_.logradouro,
                                campos_.bairro, campos_.cep,     campos_.localidade, campos_.uf,     campos_.ddd,
                                campos_.telefone, cmbCnae_,  cmbFpas_,      cmbSimples_};
    MostrarFalha(kPrefixo, empresa_->CodigoMensagem, widgets[static_cast<int>(campo)]);
    return false;
}

void TfrmEmpresas::edtInscricaoExit()
{
    // The lookup runs only while a new employer is being typed.
    if (ModoEdicao() != meInclusao || !Editando())
        return;
    const int tipo = TipoEscolhido(campos_.tipo);
    const std::string digitos = Digitos(campos_.inscricao);
    // With no type chosen or no digits typed there is nothing to look up yet.
    if (tipo == 0 || digitos.empty())
        return;
    TEstabelecimento existente(sessao_);
    // A failed query shows its own message and focuses the inscription.
    if (!existente.ConsultarPorInscricao(tipo, StrToInteiro64(digitos))) {
        MostrarFalha(kPrefixo, existente.CodigoMensagem, campos_.inscricao);
        return;
    }
    if (existente.Vazio())
        return;
    // State "R" is the responsible's row: its common fields are copied in and the employer-only
    // lists are cleared.
    if (existente.EstadoEmpresa == "R") {
        // The responsible's own row: saving turns it into an employer that is also the responsible.
        campos_.Mostrar(existente);
        cmbCnae_->setCurrentIndex(-1);
        cmbCnae_->setEditText(QString());
        cmbFpas_->setCurrentIndex(-1);
        cmbSimples_->setCurrentIndex(-1);
    } else {
        // Any other row is an employer already registered: the inscription is emptied and message
        // "100207" shown.
        campos_.inscricao->clear();
        MostrarFalha(kPrefixo, "0207", campos_.inscricao);
    }
}

bool TfrmEmpresas::Gravar()
{
    TEmpresa& e = *empresa_;
    const bool nova = ModoEdicao() == meInclusao;
    // Inclusion mode inserts, any other mode updates.
    if (!(nova ? e.Incluir() : e.Alterar())) {
        // An empty failure code falls back to "0144"; only "0207" focuses the inscription field,
        // other failures focus nothing.
        MostrarFalha(kPrefixo, e.CodigoMensagem.empty() ? "0144" : e.CodigoMensagem,
                     e.CodigoMensagem == "0207" ? campos_.inscricao : nullptr);
        return false;
    }
    const ChaveEstabelecimento chave = e.Chave();
    // Reloading sets browsing and the loaded key; SalvarConfirmando read the mode before this
    // call, so it still reports the right operation.
    CarregarEmpresa(chave.Tipo, chave.Numero);
    emit empresaGravada(chave.Tipo, chave.Numero, nova);
    return true;
}

bool TfrmEmpresas::Excluir()
{
    // Nothing loaded, nothing to delete.
    if (numeroCarregado_ == 0)
        return false;
    TEmpresa& e = *empresa_;
    // ContarVinculos(true) > 0 asks "100446", else ContarVinculos(false) > 0 asks "100002", else
    // "100036"; No is the default button.
    const std::string codigo = e.ContarVinculos(true) > 0 ? "0446" : e.ContarVinculos(false) > 0 ? "0002" : "0036";
    if (Mensagens().Mensagem(kPrefixo + codigo, mtConfirmation, Botoes::SimNao, mbNo) != mrYes)
        return false;
    // One transaction inside: a failure leaves every row in place and reaches the error handler.
    e.Excluir();
    // The key is kept for the signal before the loaded key is cleared.
    const int tipo = tipoCarregado_;
    const qint64 numero = numeroCarregado_;
    tipoCarregado_ = 0;
    numeroCarregado_ = 0;
    LimparCampos();
    // Operation 2 is deletion, next to 0 for insert and 1 for change in SalvarConfirmando.
    Mensagens().AvisarOperacao(kPrefixo, 2);
    emit empresaExcluida(tipo, numero);
    return true;
}

void TfrmEmpresas::btnAlterarClick()
{
    // The base decides the mode, and the key lock below reads it.
    TFramePadrao::btnAlterarClick();
    // The key of a registered employer never changes.
    const bool chaveLivre = ModoEdicao() == meInclusao;
    campos_.tipo->setEnabled(chaveLivre);
    campos_.inscricao->setEnabled(chaveLivre);
}

void TfrmEmpresas::btnSalvarClick() { SalvarConfirmando(kPrefixo, [this] { return Gravar(); }); }

void TfrmEmpresas::btnCancelarClick()
{
    // The base resets the mode and emits cancelado first; then the stored employer is reloaded, or
    // the fields of an abandoned new one are emptied.
    TFramePadrao::btnCancelarClick();
    if (numeroCarregado_ != 0)
        CarregarEmpresa(tipoCarregado_, numeroCarregado_);
    else
        LimparCampos();
}

// Excluir's result is not used here.
void TfrmEmpresas::btnExcluirClick() { Excluir(); }

} // namespace drav
