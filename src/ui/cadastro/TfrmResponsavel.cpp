/*
 * Builds the responsible's entry frame on TFramePadrao: the shared key, phone and address fields
 * plus contact name and e-mail in one grid. The state list is filled once, on first use. Data
 * moves between widgets and the TResponsavel object through MostrarObjeto and CopiarParaObjeto;
 * Validar copies first and maps the failing field to its widget. Saving runs SalvarConfirmando
 * with Gravar as the writer, and cancelling reloads the stored responsible.
 */
#include "ui/cadastro/TfrmResponsavel.h"

#include "core/Mensagens.h"
#include "model/Responsavel.h"
#include "ui/cadastro/CamposCadastro.h"
#include "ui/comum/Combos.h"
#include "ui/comum/Teclado.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace drav {

namespace {
const char* const kPrefixo = "00";
} // namespace

TfrmResponsavel::TfrmResponsavel(TDBUtils& sessao, TMensagens& mensagens, QWidget* parent)
    : TFramePadrao("Cadastro de Responsável", mensagens, parent), sessao_(sessao),
      responsavel_(std::make_unique<TResponsavel>(sessao))
{
    setObjectName("frmResponsavel");
    responsavel_->CarregaRelacionados = false;
    QWidget* c = Corpo();
    campos_.CriarChave(c);
    edtContato_ = CampoNome(c, "edtNomeContato", 40);
    campos_.CriarTelefone(c);
    edtEmail_ = CampoLivre(c, "edtEmail", 60);
    campos_.CriarEndereco(c);

    auto* g = new QGridLayout(c);
    auto rotulo = [c](const char* texto) { return new QLabel(QString::fromUtf8(texto), c); };
    // Rows 0, 2, 3, 4 and 5 are starting rows; the helpers' rows and the frame's own rows must not
    // overlap.
    campos_.DisporChave(g, 0);
    g->addWidget(rotulo("Nome do Contato:"), 2, 0);
    g->addWidget(edtContato_, 2, 1, 1, 3);
    campos_.DisporTelefone(g, 3);
    g->addWidget(rotulo("E-mail:"), 4, 0);
    g->addWidget(edtEmail_, 4, 1, 1, 3);
    campos_.DisporEndereco(g, 5);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // Row 8 stays empty and takes the spare height, keeping the fields at the top.
    g->setRowStretch(8, 1);
    TabulacaoPorGrade(g);
    TAvancoFoco::Instalar(c);
}

TfrmResponsavel::~TfrmResponsavel() = default;

void TfrmResponsavel::PrepararCombos()
{
    if (combosProntos_)
        return;
    PreencherCombo(sessao_, campos_.uf, "SELECT SG_UF FROM SFGTBT08_UNIDADE_FEDERACAO ORDER BY 1");
    combosProntos_ = true;
}

void TfrmResponsavel::NovoCadastro()
{
    PrepararCombos();
    DefinirModoEdicao(meInclusao);
    // No key is remembered here: a cancel reloads whatever responsible is stored.
    LimparCampos();
    EntrarEdicao(true);
    campos_.tipo->setFocus();
}

void TfrmResponsavel::Carregar()
{
    PrepararCombos();
    // The query's result is not tested; the object's current contents are shown either way.
    responsavel_->ConsultarResponsavel();
    MostrarObjeto();
}

void TfrmResponsavel::MostrarObjeto()
{
    TResponsavel& r = *responsavel_;
    campos_.Mostrar(r);
    Mostrar(edtContato_, r.NomeContato);
    Mostrar(edtEmail_, r.Email);
}

void TfrmResponsavel::CopiarParaObjeto()
{
    TResponsavel& r = *responsavel_;
    campos_.Copiar(r);
    r.NomeContato = Texto(edtContato_);
    r.Email = Texto(edtEmail_);
}

bool TfrmResponsavel::Validar()
{
    CopiarParaObjeto();
    using C = CampoResponsavel;
    const C campo = responsavel_->ValidarCadastro();
    if (campo == C::Nenhum)
        return true;
    // Indexed by CampoResponsavel's numeric value, slot 0 standing for Nenhum; its order differs
    // from the employer frame's table.
    QWidget* const widgets[] = {nullptr,        campos_.tipo,       campos_.inscricao, campos_.razao, edtContato_,
                                campos_.ddd,        campos_.telefone,   edtEmail_,     campos_.logradouro, campos_.bairro,
                                campos_.cep,        campos_.localidade, campos_.uf};
    MostrarFalha(kPrefixo, responsavel_->CodigoMensagem, widgets[static_cast<int>(campo)]);
    return false;
}

bool TfrmResponsavel::Gravar()
{
    TResponsavel& r = *responsavel_;
    if (ModoEdicao() == meInclusao) {
        // The insert's outcome is not tested here, so once it returns this branch reports success.
        r.Incluir();
    } else {
        if (!r.Salvar()) {
            MostrarFalha(kPrefixo, r.CodigoMensagem.empty() ? "0144" : r.CodigoMensagem);
            return false;
        }
        // Reloaded after the save, so the fields show what was stored.
        r.ConsultarResponsavel();
        MostrarObjeto();
    }
    // Emitted after an insert and after a save alike.
    emit responsavelGravado();
    return true;
}

void TfrmResponsavel::btnSalvarClick() { SalvarConfirmando(kPrefixo, [this] { return Gravar(); }); }

void TfrmResponsavel::btnCancelarClick()
{
    TFramePadrao::btnCancelarClick();
    // The base first resets the mode and emits cancelado; the reload then replaces whatever was
    // typed.
    Carregar();
}

} // namespace drav
