// The worker frame's data: showing a link, copying the fields back, the checks, saving and deleting.
#include "ui/cadastro/FrameEmpregado.h"

#include "core/Conversao.h"
#include "core/DBUtils.h"
#include "core/Formatacao.h"
#include "core/Mensagens.h"
#include "model/CadastroTrabalhador.h"
#include "model/Empregado.h"
#include "model/Empresa.h"
#include "model/InformacaoRescisao.h"
#include "model/Vinculo.h"
#include "ui/cadastro/CamposCadastro.h"
#include "ui/cadastro/FrameEmpregadoCampos.h"

#include <QMetaMethod>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

namespace drav {

using namespace trabalhador;

namespace {

// Prepended to every message code this frame shows, such as "40" + "0036".
const char* const kPrefixo = "40";

// The codes are shown as four digits after the window's prefix, also the two-digit ones.
std::string Codigo(const std::string& codigo) { return CompletarZeros(codigo, 4); }

// The field holds something beyond the separators of its mask.
bool Preenchido(const QLineEdit* campo)
{
    // Example: a blank masked date "__/__/____" counts as empty, while a name with any letter
    // counts as filled.
    for (QChar c : campo->text())
        if (c != '/' && c != '.' && c != '-' && c != ' ' && c != '_')
            return true;
    return false;
}

} // namespace

void TfrmFuncionarios::LimparCampos()
{
    // After the base clearing, the CBO combo's typed text and both balance fields are emptied
    // here.
    TFramePadrao::LimparCampos();
    cmbCbo_->setEditText(QString());
    for (QLineEdit* e : {edtSaldoBanco_, edtSaldoEmpresa_})
        e->clear();
}

void TfrmFuncionarios::MostrarEmpresa()
{
    TEmpresa e(sessao_);
    std::string texto = "Empresa: ";
    // The company name is added only when the lookup finds a non-empty record; otherwise the label
    // shows only the number.
    if (e.ConsultarEmpresa(tipoEmpresa_, inscricaoEmpresa_) && !e.Vazio())
        texto += e.RazaoSocial + " - ";
    // Inscription type 1 is formatted with FormatarCNPJ; any other type shows the bare number.
    texto += tipoEmpresa_ == 1 ? FormatarCNPJ(std::to_string(inscricaoEmpresa_)) : std::to_string(inscricaoEmpresa_);
    lblEmpresa_->setText(QString::fromStdString(texto));
}

void TfrmFuncionarios::NovoTrabalhador(int tipoInscricao, qint64 inscricao)
{
    PrepararCombos();
    DefinirModoEdicao(meInclusao);
    // A fresh object, so nothing of a previously shown link is carried into the new record.
    trabalhador_ = std::make_unique<TEmpregado>(sessao_);
    // With no registered link, Excluir refuses and AtualizarBotoes disables Alterar and Excluir.
    carregado_ = false;
    tipoEmpresa_ = tipoInscricao;
    inscricaoEmpresa_ = inscricao;
    LimparCampos();
    MostrarEmpresa();
    cmbPensao_->setCurrentIndex(0); // "Não existe" until told otherwise
    // The key fields (PIS, category, admission) must be typeable for a new record.
    TravarChave(false);
    EntrarEdicao(true);
    AtualizarBotoes();
    abas_->setCurrentIndex(0);
    // Focus on PIS so that leaving it lets edtPisExit fill in an already registered worker.
    edtPis_->setFocus();
}

bool TfrmFuncionarios::CarregarVinculo(int tipoInscricao, qint64 inscricao, const std::string& pis, int categoria,
                                       double admissao)
{
    PrepararCombos();
    DefinirModoEdicao(meConsulta);
    trabalhador_ = std::make_unique<TEmpregado>(sessao_);
    tipoEmpresa_ = tipoInscricao;
    inscricaoEmpresa_ = inscricao;
    // The inscription goes as text and the key in the order admission, category, PIS; the result
    // decides whether the fields are shown or emptied and whether Alterar and Excluir are offered.
    carregado_ = trabalhador_->ConsultarVinculo(tipoInscricao, std::to_string(inscricao), admissao, categoria, pis);
    if (!carregado_)
        LimparCampos();
    else
        MostrarObjeto();
    // The employer label is refreshed whether or not the link was found.
    MostrarEmpresa();
    AtualizarBotoes();
    return carregado_;
}

void TfrmFuncionarios::MostrarObjeto()
{
    TEmpregado& t = *trabalhador_;
    TVinculo& v = t.Vinculo();
    TInformacaoRescisao& r = v.Rescisao();
    Mostrar(edtPis_, t.Pis);
    Mostrar(edtNome_, t.Nome);
    Mostrar(edtCpf_, t.Cpf);
    EscolherNumero(cmbSexo_, t.Sexo);
    EscolherCodigo(cmbGrauInstrucao_, t.GrauInstrucao);
    // The category first: its locks must not undo what is shown after it.
    EscolherNumero(cmbCategoria_, v.Categoria);
    Mostrar(edtCtps_, t.Ctps);
    Mostrar(edtSerieCtps_, t.SerieCtps);
    MostrarData(edtNascimento_, t.DataNascimento);
    MostrarData(edtAdmissao_, v.DataAdmissao);
    MostrarData(edtOpcao_, v.DataOpcao);
    const int cbo = cmbCbo_->findText(QString::fromStdString(v.Cbo));
    cmbCbo_->setCurrentIndex(cbo);
    // A CBO missing from the list is put in the combo's edit text, so it is still shown and is
    // copied back by CopiarParaObjeto through currentText.
    if (cbo < 0)
        cmbCbo_->setEditText(QString::fromStdString(v.Cbo));
    EscolherCodigo(cmbMovimentacao_, v.Movimentacao);
    MostrarData(edtDataMovimentacao_, v.DataMovimentacao);
    EscolherCodigo(cmbSaque_, v.Saque);
    EscolherNumero(cmbAviso_, v.AvisoPrevio);
    MostrarData(edtInicioAviso_, v.DataInicioAviso);
    // Zero weekly hours shows an empty field.
    Mostrar(edtHoras_, v.HorasSemanais ? std::to_string(v.HorasSemanais) : std::string());
    // findData gives -1 for an unknown value, which leaves the combo with no selection.
    cmbReposicao_->setCurrentIndex(cmbReposicao_->findData(QString::fromStdString(v.ReposicaoVagas)));
    cmbTipoTomador_->setCurrentIndex(cmbTipoTomador_->findData(v.TipoInscricaoTomador));
    Mostrar(edtTomador_, v.InscricaoTomador ? std::to_string(v.InscricaoTomador) : std::string());
    Mostrar(edtBanco_, v.Banco);
    Mostrar(edtAgencia_, v.Agencia);
    Mostrar(edtConta_, v.Conta);

    MostrarValor(edtRemuneracaoAnterior_, r.VrRemuneracaoAnteriorRscso);
    MostrarValor(edtRemuneracaoRescisao_, r.VrRemuneracaoRescisao);
    MostrarValor(edtValorAviso_, r.VrAvisoPrevio);
    MostrarData(edtDataDissidio_, r.DtDissidio);
    MostrarValor(edtValorDissidio_, r.VrDissidio);
    // An empty stored pension type selects the item whose data is "N".
    cmbPensao_->setCurrentIndex(cmbPensao_->findData(QString::fromStdString(r.TipoPensao.empty() ? "N" : r.TipoPensao)));
    MostrarValor(edtValorPensao_, r.VrPensaoAlmna);
    // The bank balance is always recomputed from the worker's accounts, never read from the
    // record.
    const TSaldoContas contas = SaldoDasContas(sessao_, v.TipoInscricao, v.Inscricao, v.Pis, v.Categoria, v.DataAdmissao);
    MostrarValor(edtSaldoBanco_, contas.Soma);
    // The stored rescission balance is shown as informed only when its origin is the company; any
    // other origin shows 0.
    MostrarValor(edtSaldoEmpresa_, r.OrigemSaldo == OrigemSaldoEmpresa ? r.VrSaldoRescisorio : 0);
}

void TfrmFuncionarios::CopiarParaObjeto()
{
    TEmpregado& t = *trabalhador_;
    t.Pis = Digitos(edtPis_);
    t.Nome = Texto(edtNome_);
    t.Cpf = Digitos(edtCpf_);
    t.Sexo = NumeroEscolhido(cmbSexo_, 0);
    t.GrauInstrucao = CodigoEscolhido(cmbGrauInstrucao_);
    t.Ctps = Digitos(edtCtps_);
    t.SerieCtps = Digitos(edtSerieCtps_);
    t.DataNascimento = LerData(edtNascimento_);

    TVinculo& v = t.Vinculo();
    // The employer half of the key comes from the frame's state, not from any field.
    v.TipoInscricao = tipoEmpresa_;
    v.Inscricao = inscricaoEmpresa_;
    v.Pis = StrToInteiro64(t.Pis);
    // An unchosen category becomes -1 rather than 0.
    v.Categoria = NumeroEscolhido(cmbCategoria_, -1);
    v.DataAdmissao = LerData(edtAdmissao_);
    v.DataOpcao = LerData(edtOpcao_);
    // Read from the combo's text, so a typed code absent from the list is kept.
    v.Cbo = Aparar(cmbCbo_->currentText().toStdString());
    v.Movimentacao = CodigoEscolhido(cmbMovimentacao_);
    v.DataMovimentacao = LerData(edtDataMovimentacao_);
    v.Saque = CodigoEscolhido(cmbSaque_);
    v.AvisoPrevio = NumeroEscolhido(cmbAviso_, 0);
    v.DataInicioAviso = LerData(edtInicioAviso_);
    v.HorasSemanais = StrToInteiro(Digitos(edtHoras_));
    v.ReposicaoVagas = cmbReposicao_->currentData().toString().toStdString();
    v.TipoInscricaoTomador = NumeroEscolhido(cmbTipoTomador_, 0);
    v.InscricaoTomador = StrToInteiro64(Digitos(edtTomador_));
    v.Banco = Digitos(edtBanco_);
    v.Agencia = Digitos(edtAgencia_);
    v.Conta = Digitos(edtConta_);

    TInformacaoRescisao& r = v.Rescisao();
    r.VrRemuneracaoAnteriorRscso = LerValor(edtRemuneracaoAnterior_);
    r.VrRemuneracaoRescisao = LerValor(edtRemuneracaoRescisao_);
    r.VrAvisoPrevio = LerValor(edtValorAviso_);
    r.DtDissidio = LerData(edtDataDissidio_);
    r.VrDissidio = LerValor(edtValorDissidio_);
    r.TipoPensao = cmbPensao_->currentData().toString().toStdString();
    r.VrPensaoAlmna = LerValor(edtValorPensao_);
    // The balance and its origin as this save will store them, so the dissídio check sees them.
    DefinirSaldoRescisorio(r, SaldoDasContas(sessao_, v.TipoInscricao, v.Inscricao, v.Pis, v.Categoria, v.DataAdmissao),
                           LerValor(edtSaldoEmpresa_));
}

bool TfrmFuncionarios::Validar()
{
    // The fields are copied first, so the checks judge what is on screen.
    CopiarParaObjeto();
    const TFalhaCadastro f = ValidarCadastroTrabalhador(*trabalhador_);
    if (!f.Falhou())
        return true;
    QWidget* campo = Campo(f.Campo);
    // Turns to the page holding the failing field; with no widget for the field, the page stays as
    // it is.
    for (int i = 0; campo && i < paginas_->count(); ++i)
        if (paginas_->widget(i)->isAncestorOf(campo))
            abas_->setCurrentIndex(i);
    // Codigo pads the code to four digits, so "36" is shown as "400036".
    MostrarFalha(kPrefixo, Codigo(f.Codigo), campo);
    return false;
}

bool TfrmFuncionarios::Gravar(bool excluirComplementos)
{
    TEmpregado& t = *trabalhador_;
    TVinculo& v = t.Vinculo();
    const bool novo = ModoEdicao() == meInclusao;
    try {
        if (novo) {
            if (!t.Incluir()) {
                // Only code "0208" focuses a field (admission); other insertion failures focus
                // nothing.
                MostrarFalha(kPrefixo, Codigo(t.CodigoMensagem), t.CodigoMensagem == "0208" ? edtAdmissao_ : nullptr);
                return false;
            }
        } else if (excluirComplementos) {
            // A dissídio excludes the balance complements: they go in the same transaction.
            TTransacao transacao(sessao_);
            ExcluirComplementosDoVinculo(v);
            t.Alterar(false);
            transacao.Confirmar();
        } else {
            t.Alterar(false);
        }
    } catch (const std::exception&) {
        MostrarFalha(kPrefixo, "0144");
        return false;
    }
    // The key is copied before CarregarVinculo, which replaces trabalhador_ and so invalidates t
    // and v.
    const std::string pis = t.Pis;
    const int categoria = v.Categoria;
    const double admissao = v.DataAdmissao;
    // Reloading shows the record as stored, in browse mode, before listeners hear of the save.
    CarregarVinculo(tipoEmpresa_, inscricaoEmpresa_, pis, categoria, admissao);
    emit trabalhadorGravado(tipoEmpresa_, inscricaoEmpresa_, QString::fromStdString(pis), categoria, admissao, novo);
    return true;
}

bool TfrmFuncionarios::Excluir()
{
    // With no registered link there is nothing to delete and no question is asked.
    if (!carregado_)
        return false;
    TEmpregado& t = *trabalhador_;
    TVinculo& v = t.Vinculo();
    // A link whose movement state is at or past EstadoFechado gets the "0445" question, any other
    // "0036"; No is the default for both.
    const std::string codigo = v.EstadoMovimento >= EstadoFechado ? "0445" : "0036";
    if (Mensagens().Mensagem(kPrefixo + codigo, mtConfirmation, Botoes::SimNao, mbNo) != mrYes)
        return false;
    // Copied before deletion, since the object is replaced afterwards and the signal still needs
    // the key.
    const std::string pis = t.Pis;
    const int categoria = v.Categoria;
    const double admissao = v.DataAdmissao;
    try {
        t.ExcluirVinculos(false);
    } catch (const std::exception&) {
        MostrarFalha(kPrefixo, "0144");
        return false;
    }
    carregado_ = false;
    // A new empty object keeps Trabalhador() pointing at a valid worker after the deletion.
    trabalhador_ = std::make_unique<TEmpregado>(sessao_);
    LimparCampos();
    AtualizarBotoes();
    // Operation 2 here, against 0 and 1 after insertion and alteration in btnSalvarClick.
    Mensagens().AvisarOperacao(kPrefixo, 2);
    emit trabalhadorExcluido(tipoEmpresa_, inscricaoEmpresa_, QString::fromStdString(pis), categoria, admissao);
    return true;
}

void TfrmFuncionarios::edtPisExit()
{
    // Only while a new worker is being typed; in alteration the PIS is locked anyway.
    if (ModoEdicao() != meInclusao || !Editando())
        return;
    const std::string pis = Digitos(edtPis_);
    if (pis.empty())
        return;
    TEmpregado existente(sessao_);
    existente.CarregaRelacionados = false;
    if (!existente.ConsultarPorPis(pis))
        return;
    // If any personal field is already typed, "0453" asks before overwriting it; with nothing
    // typed, the registered worker's data fills in without asking.
    const bool digitado = Preenchido(edtNome_) || cmbGrauInstrucao_->currentIndex() >= 0 || Preenchido(edtCtps_) ||
                          Preenchido(edtSerieCtps_) || Preenchido(edtNascimento_) || Preenchido(edtCpf_);
    if (digitado &&
        Mensagens().Mensagem(std::string(kPrefixo) + "0453", mtConfirmation, Botoes::SimNao, mbNo) != mrYes)
        return;
    Mostrar(edtNome_, existente.Nome);
    // The PIS is rewritten as stored for the registered worker.
    Mostrar(edtPis_, existente.Pis);
    EscolherCodigo(cmbGrauInstrucao_, existente.GrauInstrucao);
    Mostrar(edtCtps_, existente.Ctps);
    Mostrar(edtSerieCtps_, existente.SerieCtps);
    EscolherNumero(cmbSexo_, existente.Sexo);
    MostrarData(edtNascimento_, existente.DataNascimento);
    Mostrar(edtCpf_, existente.Cpf);
}

void TfrmFuncionarios::TravarChave(bool travar)
{
    // The key of a registered link never changes.
    for (QWidget* w : {static_cast<QWidget*>(edtPis_), static_cast<QWidget*>(cmbCategoria_),
                       static_cast<QWidget*>(edtAdmissao_)})
        w->setEnabled(!travar);
}

void TfrmFuncionarios::AtualizarBotoes()
{
    const bool fechado = carregado_ && trabalhador_->Vinculo().EstadoMovimento >= EstadoFechado;
    // Enabled only where a listing answers the button: a button that does nothing reads as broken.
    const bool ouvido = isSignalConnected(QMetaMethod::fromSignal(&TfrmFuncionarios::ocorrenciaSaldoSolicitada));
    // The listing button needs a listener, a loaded link that is not closed, and browse mode.
    btnOcorrencia_->setEnabled(ouvido && carregado_ && !fechado && !Editando());
    // While editing, the buttons are left as the base set them.
    if (!Editando()) {
        btnAlterar()->setEnabled(carregado_ && !fechado);
        btnExcluir()->setEnabled(carregado_);
    }
}

void TfrmFuncionarios::btnAlterarClick()
{
    // Alteration needs a loaded link; inclusion goes on without one.
    if (!carregado_ && ModoEdicao() != meInclusao)
        return;
    TFramePadrao::btnAlterarClick();
    // The key is locked in alteration and stays open in inclusion.
    TravarChave(ModoEdicao() != meInclusao);
    AtualizarBotoes();
}

TfrmFuncionarios::RespostaSaldo TfrmFuncionarios::PerguntarSaldoContas(bool excluirComplementos)
{
    // Without the editor, or for a new record, the caller asks its own confirmation.
    if (!EditarSaldos || ModoEdicao() == meInclusao)
        return RespostaSaldo::NaoPerguntada;
    TVinculo& v = trabalhador_->Vinculo();
    const TSaldoContas contas = SaldoDasContas(sessao_, v.TipoInscricao, v.Inscricao, v.Pis, v.Categoria, v.DataAdmissao);
    const double informado = LerValor(edtSaldoEmpresa_);
    // An empty informed balance informs nothing; with no account there is nothing to edit.
    if (!contas.TemContas || informado <= 0 || FormatarValor(informado) == FormatarValor(contas.Soma))
        return RespostaSaldo::NaoPerguntada;
    // Yes is the default here, and Yes opens the balance editor instead of saving.
    if (Mensagens().Mensagem(std::string(kPrefixo) + "0414", mtConfirmation, Botoes::SimNao, mbYes) != mrYes) {
        // The accounts' sum stands; a dissídio still needs its own consent to drop the complements.
        if (excluirComplementos &&
            Mensagens().Mensagem(std::string(kPrefixo) + "0371", mtConfirmation, Botoes::SimNao, mbNo) != mrYes)
            return RespostaSaldo::NaoSalvar;
        return RespostaSaldo::Salvar;
    }
    // The record stays as typed while the accounts are edited; the sum shown follows them.
    if (EditarSaldos(v.TipoInscricao, v.Inscricao, trabalhador_->Pis)) {
        MostrarValor(edtSaldoBanco_,
                     SaldoDasContas(sessao_, v.TipoInscricao, v.Inscricao, v.Pis, v.Categoria, v.DataAdmissao).Soma);
        emit saldosContasAlterados();
    }
    // After the editor, this save never goes on; the user must save again with the new sum in
    // view.
    return RespostaSaldo::NaoSalvar;
}

void TfrmFuncionarios::btnSalvarClick()
{
    if (!Validar())
        return;
    const int modo = ModoEdicao();
    // A dissídio on a link with balance complements asks only whether to save it without them.
    TVinculo& v = trabalhador_->Vinculo();
    const bool excluirComplementos =
        modo != meInclusao && v.Rescisao().DtDissidio > 0 && VinculoTemComplementos(v);
    const RespostaSaldo saldo = PerguntarSaldoContas(excluirComplementos);
    if (saldo == RespostaSaldo::NaoSalvar)
        return;
    // "0146" for insertion, "0371" when complements will be dropped, "0147" for any other
    // alteration; only "0371" defaults to No.
    const std::string pergunta = modo == meInclusao ? "0146" : excluirComplementos ? "0371" : "0147";
    // Skipped when PerguntarSaldoContas already asked and the answer was to save.
    if (saldo == RespostaSaldo::NaoPerguntada &&
        Mensagens().Mensagem(kPrefixo + pergunta, mtConfirmation, Botoes::SimNao, excluirComplementos ? mbNo : mbYes) !=
            mrYes)
        return;
    if (!Gravar(excluirComplementos))
        return;
    Mensagens().AvisarOperacao(kPrefixo, modo == meInclusao ? 0 : 1);
    // The base handler runs only after a successful save, so a failed save keeps the frame
    // editing.
    TFramePadrao::btnSalvarClick();
    AtualizarBotoes();
}

void TfrmFuncionarios::btnCancelarClick()
{
    TFramePadrao::btnCancelarClick();
    // Reloading the stored link discards the edits; with no registered link the fields are simply
    // emptied.
    if (carregado_) {
        // Copies: reloading replaces the object these come from.
        const std::string pis = trabalhador_->Pis;
        const int categoria = trabalhador_->Vinculo().Categoria;
        const double admissao = trabalhador_->Vinculo().DataAdmissao;
        CarregarVinculo(tipoEmpresa_, inscricaoEmpresa_, pis, categoria, admissao);
    } else {
        LimparCampos();
    }
    AtualizarBotoes();
}

// Excluir asks its own confirmation and shows its own failures.
void TfrmFuncionarios::btnExcluirClick() { Excluir(); }

} // namespace drav
