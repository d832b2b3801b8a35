/*
 * Dialog that builds a resubmission request guide by guide. Incluir reads the inscription type,
 * inscription, payment date and the eight code boxes into an entry and hands it to the request
 * object. If the request rejects it, its message code is shown and the focus goes to the field it
 * names; if it accepts, the grid is redrawn from the request's guide list. Salvar locks the
 * buttons, shows a wait cursor and asks the request to generate its file through a save-dialog
 * hook, then reports the outcome. The boxes also move the focus forward as each one fills.
 */
#include "ui/reenvio/TfrmReenvioArqProcessado.h"

#include "core/Formatacao.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "files/envelope/Selo.h"
#include "files/protocolo/Protocolo.h"
#include "files/reenvio/SolicitacaoReenvio.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace drav {

namespace {

// In these masks '9' is a required digit and the part after ';' makes '_' the blank shown in empty
// positions.
const char* const kMascaraCnpj = "99.999.999/9999-99;_";
const char* const kMascaraCei = "999999999999;_";

// Turns "Texto|*.ext" into the Qt filter "Texto (*.ext)"; a filter without '|' is used as it
// stands.
QString FiltroDialogo(const std::string& filtro)
{
    const auto barra = filtro.find('|');
    if (barra == std::string::npos)
        return QString::fromStdString(filtro);
    return QString::fromStdString(filtro.substr(0, barra) + " (" + filtro.substr(barra + 1) + ")");
}

// The digitable line as the grid shows it: the eight boxes joined by single spaces.
std::string LinhaEspacada(const std::string& linha)
{
    // Each of the four groups takes 12 characters as 11 plus 1, so a 48-character line gives "11 1
    // 11 1 11 1 11 1" in groups of digits. The split matches the widths of the eight boxes.
    std::string r;
    for (int k = 0; k < 4; ++k) {
        if (k)
            r += ' ';
        r += linha.substr(12 * static_cast<std::size_t>(k), 11) + ' ' + linha.substr(12 * static_cast<std::size_t>(k) + 11, 1);
    }
    return r;
}

} // namespace

TfrmReenvioArqProcessado::TfrmReenvioArqProcessado(ContextoAplicacao& ctx, TMensagens& mensagens, QWidget* pai)
    : QDialog(pai), ctx_(ctx), mensagens_(mensagens), solicitacao_(std::make_unique<TSolicitacaoReenvio>(*ctx.sessao))
{
    setWindowTitle(QString::fromUtf8("Geração de Reenvio de Guias Processadas na QUELD"));
    setModal(true);
    solicitacao_->PastaDados = ctx.pasta;

    cboTipo_ = new QComboBox(this);
    cboTipo_->setObjectName("cboTipoInscricao");
    cboTipo_->addItems({"1 - CNPJ", "2 - CEI"});
    cboTipo_->setCurrentIndex(-1);
    edtInscricao_ = new QLineEdit(this);
    edtInscricao_->setObjectName("edtInscricao");
    edtData_ = new QLineEdit(this);
    edtData_->setObjectName("edtDataPagamento");
    edtData_->setInputMask("99/99/9999;_");

    auto* linhaCodigo = new QHBoxLayout;
    // Only digits can be typed in the code boxes, though a box may stay empty.
    const QRegularExpression digitos("[0-9]*");
    for (std::size_t i = 0; i < blocos_.size(); ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString("edtBloco%1").arg(i + 1));
        // Even boxes take 11 digits and odd boxes take 1, which is the same layout LinhaEspacada
        // rebuilds for the grid.
        const int largura = i % 2 == 0 ? 11 : 1;
        e->setMaxLength(largura);
        e->setValidator(new QRegularExpressionValidator(digitos, e));
        e->setMaximumWidth(i % 2 == 0 ? 110 : 24);
        // A full box hands the focus on, as the user types the line in one go.
        connect(e, &QLineEdit::textEdited, this, [this, e, largura, i](const QString& t) {
            // The focus moves only when an edit fills the box exactly. The last box hands it to
            // Incluir instead.
            if (t.size() == largura && i + 1 < blocos_.size())
                blocos_[i + 1]->setFocus();
            else if (t.size() == largura)
                btnIncluir_->setFocus();
            (void)e;
        });
        blocos_[i] = e;
        linhaCodigo->addWidget(e);
    }
    connect(cboTipo_, &QComboBox::currentIndexChanged, this, [this](int i) { TipoInscricaoMudou(i); });
    connect(edtInscricao_, &QLineEdit::textEdited, this, [this] {
        // CNPJ expects 14 digits; CEI, and no type chosen at all, expect 12.
        const std::size_t n = cboTipo_->currentIndex() == 0 ? 14 : 12;
        if (SoDigitos(edtInscricao_->text().toStdString()).size() == n)
            edtData_->setFocus();
    });
    connect(edtData_, &QLineEdit::textEdited, this, [this] {
        // The date mask is acceptable only once all eight digits are typed, and then the focus
        // goes to the first code box.
        if (edtData_->hasAcceptableInput())
            blocos_[0]->setFocus();
    });

    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("Tipo Inscrição"), cboTipo_);
    form->addRow(QString::fromUtf8("Inscrição"), edtInscricao_);
    form->addRow("Data de Pagamento", edtData_);
    form->addRow(QString::fromUtf8("Código de Barras"), linhaCodigo);

    // The grid starts with one blank row. Columns 3 and 4 stay hidden and carry the inscription
    // type and the bar code text alongside each guide.
    stgReenvio_ = new QTableWidget(1, 5, this);
    stgReenvio_->setObjectName("stgReenvio");
    stgReenvio_->setHorizontalHeaderLabels({QString::fromUtf8("Inscrição"), "Data de Pagamento",
                                            QString::fromUtf8("Código de Barras"), QString::fromUtf8("Tipo Inscrição"),
                                            QString()});
    stgReenvio_->setColumnHidden(3, true);
    stgReenvio_->setColumnHidden(4, true);
    stgReenvio_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stgReenvio_->setSelectionBehavior(QAbstractItemView::SelectRows);
    stgReenvio_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    stgReenvio_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    stgReenvio_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    stgReenvio_->verticalHeader()->hide();

    btnIncluir_ = new QPushButton("&Incluir", this);
    btnIncluir_->setObjectName("btnIncluir");
    btnSolicitar_ = new QPushButton("&Salvar", this);
    btnSolicitar_->setObjectName("btnSolicitar");
    btnFechar_ = new QPushButton("&Fechar", this);
    btnFechar_->setObjectName("btnFechar");
    // With autoDefault off, pressing Enter in a box presses none of the three buttons.
    btnIncluir_->setAutoDefault(false);
    btnSolicitar_->setAutoDefault(false);
    btnFechar_->setAutoDefault(false);
    connect(btnIncluir_, &QPushButton::clicked, this, [this] { BtnIncluirClick(); });
    connect(btnSolicitar_, &QPushButton::clicked, this, [this] { BtnSolicitarClick(); });
    connect(btnFechar_, &QPushButton::clicked, this, &QDialog::reject);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnIncluir_);
    botoes->addWidget(btnSolicitar_);
    botoes->addWidget(btnFechar_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(stgReenvio_, 1);
    layout->addLayout(botoes);
    resize(760, 420);

    // The default chooser uses Qt's own save dialog starting in the given folder. A cancel, or no
    // file selected, gives an empty path.
    EscolherArquivo = [this](const std::string& filtro, const std::string& pasta, const std::string& nome) {
        QFileDialog dlg(this, QString::fromUtf8("Salvar Arquivo de Solicitação de Reenvio"),
                        QString::fromStdString(pasta), FiltroDialogo(filtro));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.selectFile(QString::fromStdString(nome));
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return std::string();
        return dlg.selectedFiles().first().toStdString();
    };
}

TfrmReenvioArqProcessado::~TfrmReenvioArqProcessado() = default;

void TfrmReenvioArqProcessado::Mensagem(const std::string& codigo, int tipo, const std::string& argumento)
{
    // Request messages live under codes prefixed with "SP", so "0088" is shown as message
    // "SP0088".
    mensagens_.Mensagem("SP" + codigo, static_cast<TipoMensagem>(tipo), Botoes::OK, mbOK, argumento);
}

void TfrmReenvioArqProcessado::TipoInscricaoMudou(int indice)
{
    // Index -1, meaning no type, removes the mask. The text is cleared only when the mask really
    // changes, so picking the same type again keeps what was typed.
    const QString mascara = indice == 0 ? kMascaraCnpj : indice == 1 ? kMascaraCei : QString();
    if (edtInscricao_->inputMask() != mascara) {
        edtInscricao_->clear();
        edtInscricao_->setInputMask(mascara);
    }
}

void TfrmReenvioArqProcessado::limparCampos()
{
    // Setting index -1 also fires TipoInscricaoMudou, which clears the inscription and drops its
    // mask.
    cboTipo_->setCurrentIndex(-1);
    edtInscricao_->clear();
    edtData_->clear();
    for (QLineEdit* e : blocos_)
        e->clear();
}

void TfrmReenvioArqProcessado::MostrarGrade()
{
    const auto& guias = solicitacao_->Guias;
    // An empty request keeps one empty row, so the next one starts with no stale data.
    stgReenvio_->setRowCount(std::max<int>(1, static_cast<int>(guias.size())));
    // Row 0 is reset first, so when the list is empty the single remaining row shows nothing from
    // the previous one.
    for (int c = 0; c < 5; ++c)
        stgReenvio_->setItem(0, c, new QTableWidgetItem());
    for (std::size_t i = 0; i < guias.size(); ++i) {
        const TGuiaReenvio& g = guias[i];
        // Type 1 is shown formatted as a CNPJ; any other type is shown zero-padded to 12 digits.
        const std::string inscricao =
            g.TipoInscricao == 1 ? FormatarCNPJ(g.Inscricao) : CompletarZeros(g.Inscricao, 12);
        const QStringList colunas = {QString::fromStdString(inscricao),
                                     QString::fromStdString(FormatarData(g.DataPagamento)),
                                     QString::fromStdString(LinhaEspacada(g.LinhaDigitavel)),
                                     QString::number(g.TipoInscricao), QString::fromStdString(g.CodigoBarras())};
        for (int c = 0; c < 5; ++c)
            stgReenvio_->setItem(static_cast<int>(i), c, new QTableWidgetItem(colunas[c]));
    }
}

void TfrmReenvioArqProcessado::BtnIncluirClick()
{
    TEntradaReenvio e;
    // With no type chosen the index is -1, so type 0 is passed on; the window itself checks
    // nothing.
    e.TipoInscricao = cboTipo_->currentIndex() + 1;
    e.Inscricao = SoDigitos(edtInscricao_->text().toStdString());
    e.DataPagamento = edtData_->text().toStdString();
    for (std::size_t i = 0; i < blocos_.size(); ++i)
        e.Blocos[i] = blocos_[i]->text().toStdString();
    if (!solicitacao_->IncluirGuia(e)) {
        Mensagem(solicitacao_->CodigoMensagem, mtError);
        // The request names the failing field. Any field it does not name, such as the code, sends
        // the focus to the first box.
        switch (solicitacao_->CampoErro) {
        case CampoReenvio::TipoInscricao: cboTipo_->setFocus(); break;
        case CampoReenvio::Inscricao: edtInscricao_->setFocus(); break;
        case CampoReenvio::DataPagamento: edtData_->setFocus(); break;
        default: blocos_[0]->setFocus(); break;
        }
        return;
    }
    // The grid is redrawn before the boxes are cleared, and the focus returns to the type for the
    // next guide.
    MostrarGrade();
    limparCampos();
    cboTipo_->setFocus();
}

void TfrmReenvioArqProcessado::BtnSolicitarClick()
{
    // All three buttons are locked while the request is generated. Reativar's destructor unlocks
    // them and restores the cursor on every return path.
    btnSolicitar_->setEnabled(false);
    btnIncluir_->setEnabled(false);
    btnFechar_->setEnabled(false);
    struct Reativar {
        TfrmReenvioArqProcessado* f;
        ~Reativar()
        {
            QApplication::restoreOverrideCursor();
            f->btnSolicitar_->setEnabled(true);
            f->btnIncluir_->setEnabled(true);
            f->btnFechar_->setEnabled(true);
            f->cboTipo_->setFocus();
        }
    } reativar{this};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor is dropped while the message shows and set again afterwards, so the destructor's
    // restore still pairs with a set.
    if (solicitacao_->Guias.empty()) {
        QApplication::restoreOverrideCursor();
        Mensagem("0088", mtError);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    bool escolheu = false;
    // Wraps the chooser so the wait cursor is off while the save dialog is open. escolheu records
    // whether a path was picked, so a cancelled save ends with no error shown.
    solicitacao_->EscolherArquivo = [this, &escolheu](const std::string& f, const std::string& p,
                                                      const std::string& n) {
        QApplication::restoreOverrideCursor();
        const std::string r = EscolherArquivo(f, p, n);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        escolheu = !r.empty();
        return r;
    };
    const bool gerou = solicitacao_->GerarSolicitacao();
    QApplication::restoreOverrideCursor();
    // On success the grid is redrawn from the guides as the request now holds them, and the boxes
    // are cleared.
    if (gerou) {
        Mensagem("0243", mtInformation);
        MostrarGrade();
        limparCampos();
        Mensagem("0485", mtInformation, "de Reenvio gerado");
    } else if (escolheu) {
        // Nothing was kept: say why, with the seal's own words when the seal failed.
        const std::string& codigo = solicitacao_->CodigoMensagem;
        // The seal's own description is preferred. The generic text is used otherwise, and the
        // code is appended as "(SPxxxx)" when there is one.
        std::string texto = DescricaoErroSelo(codigo);
        if (texto.empty())
            texto = "A solicitação de reenvio não foi registrada; nenhum arquivo foi gravado.";
        DialogoMensagem d;
        d.tipo = mtError;
        d.titulo = TituloTipo(mtError);
        d.texto = texto + (codigo.empty() ? std::string() : " (SP" + codigo + ")");
        mensagens_.Apresentador().Mostrar(d);
    }
    // Pairs with the restore in Reativar's destructor, which runs right after this line.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

// Runs the dialog modally on the stack, so each call starts with a new, empty request.
void AbrirSolicitacaoReenvio(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens)
{
    TfrmReenvioArqProcessado janela(ctx, mensagens, pai);
    janela.exec();
}

} // namespace drav
