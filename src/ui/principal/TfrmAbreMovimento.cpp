/*
 * Builds the frame for opening a collection: a masked date field with a calendar button, the
 * indices' validity period and a rich-text summary of link counts. Buttons switch between a
 * browsing set and an editing set. Mostrar reads the open payment date and the counts from the
 * shared tree. NovaAbertura saves the current date and enters editing; Salvar opens the collection
 * through AbrirRecolhimento and leaves editing only on success; Cancelar writes the saved date
 * back. Each change of mode is sent through edicaoAlterada, and the closing and simulation buttons
 * are only forwarded as signals.
 */
#include "ui/principal/TfrmAbreMovimento.h"

#include "core/Conversao.h"
#include "core/Formatacao.h"
#include "core/Mensagens.h"
#include "movimento/Arvore.h"
#include "movimento/Participacao.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace drav {

// Built from UTF-8 so the accented letters survive the conversion to QString.
QString TextoVersaoFutura() { return QString::fromUtf8("Disponível em uma próxima versão do DRAV."); }

TfrmAbreMovimento::TfrmAbreMovimento(TArvore& arvore, TMensagens& mensagens, const TDateTime& dataEdital,
                                     QWidget* parent)
    : QFrame(parent), arvore_(arvore), mensagens_(mensagens), dataEdital_(dataEdital)
{
    setObjectName("frmAbreMovimento");
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    auto* titulo = new QLabel("Abertura de Movimento", this);
    titulo->setObjectName("lblTitulo");
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet("QLabel { font-weight: bold; padding: 4px; border: 1px solid #9fb7d0; "
                          "background: #eef4fa; }");
    raiz->addWidget(titulo);

    auto* paginas = new QTabWidget(this);
    auto* pagina = new QWidget(paginas);
    paginas->addTab(pagina, QString::fromUtf8("Informações Gerais"));
    raiz->addWidget(paginas, 1);

    edtData_ = new QLineEdit(pagina);
    edtData_->setObjectName("edtDataRecolhimento");
    // Input is held to the dd/mm/yyyy digit pattern, with '_' shown in empty slots.
    edtData_->setInputMask("99/99/9999;_");
    edtData_->setFixedWidth(110);
    edtData_->setProperty("dravTipoCampo", "data");
    btnCalendario_ = new QToolButton(pagina);
    btnCalendario_->setObjectName("btnCalendario");
    btnCalendario_->setText("...");
    btnCalendario_->setToolTip("Seleciona a data");
    auto* linhaData = new QHBoxLayout;
    linhaData->addWidget(edtData_);
    linhaData->addWidget(btnCalendario_);
    linhaData->addStretch(1);
    lblPeriodo_ = new QLabel(pagina);
    lblPeriodo_->setObjectName("lblPeriodo");
    auto* form = new QFormLayout;
    form->addRow("Data de Recolhimento :", linhaData);
    form->addRow(QString::fromUtf8("Vigência dos índices :"), lblPeriodo_);

    auto* grupo = new QGroupBox(QString::fromUtf8(" Situação do Recolhimento "), pagina);
    lblSituacao_ = new QLabel(grupo);
    lblSituacao_->setObjectName("lblSituacao");
    lblSituacao_->setTextFormat(Qt::RichText);
    (new QVBoxLayout(grupo))->addWidget(lblSituacao_);

    auto* l = new QVBoxLayout(pagina);
    l->addLayout(form);
    l->addWidget(grupo);
    l->addStretch(1);

    btnNova_ = new QPushButton("&Nova Abertura", this);
    btnNova_->setObjectName("btnNovaAbertura");
    btnSimulacao_ = new QPushButton(QString::fromUtf8("&Simulação"), this);
    btnSimulacao_->setObjectName("btnSimulacao");
    btnFechamento_ = new QPushButton("Fec&hamento", this);
    btnFechamento_->setObjectName("btnFechamento");
    btnSalvar_ = new QPushButton("&Salvar", this);
    btnSalvar_->setObjectName("btnSalvar");
    btnCancelar_ = new QPushButton("&Cancelar", this);
    btnCancelar_->setObjectName("btnCancelar");
    // Both start disabled; Mostrar enables them only when the tree has an open payment date.
    btnSimulacao_->setEnabled(false);
    btnFechamento_->setEnabled(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    for (QPushButton* b : {btnNova_, btnSimulacao_, btnFechamento_, btnSalvar_, btnCancelar_})
        botoes->addWidget(b);
    raiz->addLayout(botoes);

    connect(btnNova_, &QPushButton::clicked, this, &TfrmAbreMovimento::NovaAbertura);
    connect(btnSalvar_, &QPushButton::clicked, this, &TfrmAbreMovimento::Salvar);
    connect(btnCancelar_, &QPushButton::clicked, this, &TfrmAbreMovimento::Cancelar);
    // Closing and simulation are not run here; the frame only emits the signal for whoever is
    // connected.
    connect(btnFechamento_, &QPushButton::clicked, this, &TfrmAbreMovimento::fechamentoPedido);
    connect(btnSimulacao_, &QPushButton::clicked, this, &TfrmAbreMovimento::simulacaoPedido);
    connect(btnCalendario_, &QToolButton::clicked, this, &TfrmAbreMovimento::EscolherData);
    // Escape fires only while focus is inside this frame, and the lambda cancels only in editing
    // mode, so in browsing mode it does nothing.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        if (editando_)
            Cancelar();
    });
    // Starts in browsing mode with the date field and calendar locked. The signal sent here has no
    // outside receiver yet, because the constructor has not returned.
    EntrarEdicao(false);
}

void TfrmAbreMovimento::Mostrar()
{
    const TDateTime data = arvore_.DataPagamento();
    // A NullDate shows as an empty field rather than a formatted date.
    edtData_->setText(data == NullDate ? QString() : QString::fromStdString(FormatarData(data)));
    // The simulation and the closing need an open collection.
    btnSimulacao_->setEnabled(data != NullDate);
    btnFechamento_->setEnabled(data != NullDate);
    // An empty period text is taken as no installed index table and is replaced by a fixed
    // message.
    const std::string periodo = TextoPeriodoProrata(dataEdital_, true);
    lblPeriodo_->setText(periodo.empty() ? QString::fromUtf8("sem tabela de índices instalada")
                                         : QString::fromStdString(periodo));
    // Each count covers one state, and the table pairs them: 1 with marked workers, 0 with not
    // marked, 2 with closed, 3 with processed guide.
    const int marcados = arvore_.ContarPorEstado({1}, false);
    const int fechados = arvore_.ContarPorEstado({2}, false);
    const int processados = arvore_.ContarPorEstado({3}, false);
    const int abertos = arvore_.ContarPorEstado({0}, false);
    lblSituacao_->setText(QString::fromUtf8("<table cellspacing='4'>"
                                            "<tr><td>Recolhimento:</td><td><b>%1</b></td></tr>"
                                            "<tr><td>Trabalhadores marcados:</td><td><b>%2</b></td></tr>"
                                            "<tr><td>Não marcados:</td><td>%3</td></tr>"
                                            "<tr><td>Fechados:</td><td>%4</td></tr>"
                                            "<tr><td>Com guia processada:</td><td>%5</td></tr></table>")
                              .arg(data == NullDate ? QString::fromUtf8("não aberto") : QString("aberto"))
                              .arg(marcados)
                              .arg(abertos)
                              .arg(fechados)
                              .arg(processados));
}

void TfrmAbreMovimento::EntrarEdicao(bool editando)
{
    // The two button sets never show together: browsing shows Nova, Simulação and Fechamento;
    // editing shows Salvar and Cancelar. The date and calendar take input only while editing.
    editando_ = editando;
    btnNova_->setVisible(!editando);
    btnSimulacao_->setVisible(!editando);
    btnFechamento_->setVisible(!editando);
    btnSalvar_->setVisible(editando);
    btnCancelar_->setVisible(editando);
    edtData_->setEnabled(editando);
    btnCalendario_->setEnabled(editando);
    if (editando)
        edtData_->setFocus();
    emit edicaoAlterada(editando);
}

void TfrmAbreMovimento::NovaAbertura()
{
    // Saved so Cancelar can restore the tree's date. It stays NullDate when no collection was
    // open.
    dataAnterior_ = arvore_.DataPagamento();
    EntrarEdicao(true);
}

void TfrmAbreMovimento::Salvar()
{
    const TDateTime data = StrToData(edtData_->text().toStdString());
    // AbrirRecolhimento checks the typed date against the edital date. On refusal, the code, type
    // and argument it returns become the message, and editing goes on with focus back on the date.
    const TResultadoAbertura r = AbrirRecolhimento(arvore_, data, dataEdital_);
    if (!r.Aberta) {
        mensagens_.Mensagem(r.Codigo, r.Tipo, Botoes::OK, mbOK, r.Argumento);
        edtData_->setFocus();
        return;
    }
    // Leaving editing unlocks the main window first. Mostrar then refreshes the date, buttons and
    // counts, and only after that is aberturaGravada emitted.
    EntrarEdicao(false);
    Mostrar();
    emit aberturaGravada();
}

void TfrmAbreMovimento::Cancelar()
{
    // Writes back the date saved by NovaAbertura, so the tree keeps the date it had before editing
    // began.
    arvore_.DefinirDataPagamento(dataAnterior_);
    EntrarEdicao(false);
    Mostrar();
}

void TfrmAbreMovimento::EscolherData()
{
    // The dialog lives on the stack; the calendar and button box are its children and are
    // destroyed with it.
    QDialog d(this);
    d.setWindowTitle("Seleciona a data");
    auto* cal = new QCalendarWidget(&d);
    const TDateTime atual = StrToData(edtData_->text().toStdString());
    // Only a date parsed as positive preselects the calendar. An empty or unreadable field leaves
    // the calendar's own default day.
    if (atual > 0) {
        const DataCivil c = DecodificarData(atual);
        cal->setSelectedDate(QDate(c.ano, c.mes, c.dia));
    }
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    auto* l = new QVBoxLayout(&d);
    l->addWidget(cal);
    l->addWidget(botoes);
    connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // A double click or Enter on a day accepts, just like Ok.
    connect(cal, &QCalendarWidget::activated, &d, &QDialog::accept);
    // The date is written back in the same dd/MM/yyyy layout the input mask expects; Cancel leaves
    // the field untouched.
    if (d.exec() == QDialog::Accepted)
        edtData_->setText(cal->selectedDate().toString("dd/MM/yyyy"));
}

} // namespace drav
