/*
 * First-run entry dialog that explains the first run and lets the user import a payroll file,
 * register the responsible person in an embedded frame, or restore a backup, with "&Avançar"
 * dispatching to the checked option. Each option runs through a callback in ServicosEntrada, and
 * an empty callback shows the "not available" message instead. The dialog accepts only after the
 * import reports success, the responsible person is saved, or an employer exists after a restore;
 * otherwise it stays open for another try. Registering takes two clicks: the first swaps the texts
 * and options for the frame and enlarges the window, and a later one validates, confirms and
 * saves, while "&Voltar" swaps back.
 */
#include "ui/entrada/TfrmEntrada.h"

#include "ui/cadastro/TFramePadrao.h"

#include "core/Mensagens.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace drav {

namespace {

constexpr int kLargura = 600;
constexpr int kAlturaInicial = 324;
// Height used while the responsible frame is shown instead of the texts and options.
constexpr int kAlturaComFrame = 430;

QLabel* Logo(QWidget* pai)
{
    auto* l = new QLabel(pai);
    l->setObjectName("imgLogo");
    l->setText("<div style='font-size:22pt;font-weight:bold;color:#0b5394'>DRAV</div>"
               "<div style='font-size:8pt;color:#555'>Eletrônica</div>");
    l->setAlignment(Qt::AlignCenter);
    l->setFixedWidth(96);
    l->setStyleSheet("QLabel { border: 1px solid #9fb7d0; background: #eef4fa; }");
    return l;
}

} // namespace

// A customized frame with only the title hint shows no close, minimize or maximize buttons, so
// leaving goes through "&Cancelar" or Escape, both ending in reject().
TfrmEntrada::TfrmEntrada(TMensagens& mensagens, ServicosEntrada servicos, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), mensagens_(mensagens),
      servicos_(std::move(servicos))
{
    setObjectName("frmEntrada");
    setWindowTitle(QString::fromUtf8(kTituloAplicacao));
    // The size stays fixed; only Cadastrar and btnVoltarClick change it, between the two heights
    // above.
    setFixedSize(kLargura, kAlturaInicial);

    auto* raiz = new QVBoxLayout(this);
    painelTexto_ = new QWidget(this);
    auto* topo = new QHBoxLayout(painelTexto_);
    topo->setContentsMargins(0, 0, 0, 0);
    topo->addWidget(Logo(painelTexto_));
    auto* textos = new QVBoxLayout;
    auto* t1 = new QLabel("Esta é a primeira vez que o sistema está sendo executado. Para continuar\n"
                          "é necessário que os dados do responsável sejam cadastrados.",
                          painelTexto_);
    auto* t2 = new QLabel("Você pode optar por importar os dados de uma folha de pagamento ou\n"
                          "cadastrá-los através de formulário, ou restaurar Backup da base.",
                          painelTexto_);
    textos->addWidget(t1);
    textos->addWidget(t2);
    topo->addLayout(textos, 1);
    raiz->addWidget(painelTexto_);

    grupo_ = new QGroupBox("Escolha uma das Opções", this);
    auto* opcoes = new QVBoxLayout(grupo_);
    rbImportar_ = new QRadioButton("Importar Folha de Pagamento", grupo_);
    rbCadastrar_ = new QRadioButton("Cadastrar Responsável", grupo_);
    rbRestaurar_ = new QRadioButton("Restaurar Backup", grupo_);
    rbRestaurarAntigo_ = new QRadioButton("Restaurar Backup versão 1.3.3", grupo_);
    rbImportar_->setObjectName("rbImportar");
    rbCadastrar_->setObjectName("rbCadastrar");
    rbRestaurar_->setObjectName("rbRestaurar");
    rbRestaurarAntigo_->setObjectName("rbRestaurarAntigo");
    rbRestaurarAntigo_->setEnabled(false);
    rbRestaurarAntigo_->setVisible(false);
    // The radio buttons share one group box and are auto-exclusive, so with one preselected
    // btnAvancarClick always finds a checked option.
    rbImportar_->setChecked(true);
    for (auto* rb : {rbImportar_, rbCadastrar_, rbRestaurar_, rbRestaurarAntigo_})
        opcoes->addWidget(rb);
    raiz->addWidget(grupo_);
    raiz->addStretch(1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnVoltar_ = new QPushButton("&Voltar", this);
    btnAvancar_ = new QPushButton("&Avançar", this);
    btnCancelar_ = new QPushButton("&Cancelar", this);
    btnVoltar_->setObjectName("btnVoltar");
    btnAvancar_->setObjectName("btnAvancar");
    btnCancelar_->setObjectName("btnCancelar");
    btnVoltar_->setVisible(false);
    btnAvancar_->setDefault(true);
    botoes->addWidget(btnVoltar_);
    botoes->addWidget(btnAvancar_);
    botoes->addWidget(btnCancelar_);
    raiz->addLayout(botoes);

    connect(btnAvancar_, &QPushButton::clicked, this, &TfrmEntrada::btnAvancarClick);
    connect(btnVoltar_, &QPushButton::clicked, this, &TfrmEntrada::btnVoltarClick);
    connect(btnCancelar_, &QPushButton::clicked, this, &QDialog::reject);

    // Default picker, kept in a member so it can be replaced; the folder is captured by value.
    escolherArquivo = [pasta = servicos_.pastaArquivos](QWidget* pai) {
        QFileDialog dlg(pai, "Selecione o arquivo de folha de pagamento para importação", pasta);
        dlg.setNameFilter("Arquivo de importação de folha de pagamento (DRAV.re)");
        dlg.selectFile("DRAV.re");
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        // The name filter ignores case, so drav.re shows too; the name check below decides.
        while (dlg.exec() == QDialog::Accepted) {
            const QString f = dlg.selectedFiles().value(0);
            if (ArquivoFolhaAceito(f))
                return f;
        }
        return QString();
    };
    btnAvancar_->setFocus();
    Centralizar();
}

bool TfrmEntrada::ArquivoFolhaAceito(const QString& caminho)
{
    const QFileInfo fi(caminho);
    // The name is compared upper-cased, so "C:/dados/drav.re" passes while "DRAV.re.bak" does not;
    // the file must also exist and be a regular file.
    return fi.fileName().toUpper() == "DRAV.RE" && fi.exists() && fi.isFile();
}

void TfrmEntrada::Centralizar()
{
    if (const QScreen* s = screen()) {
        const QRect r = s->geometry();
        // Moves the window so its centre matches the screen's; it is called again after every size
        // change because the fixed size shifts the centre.
        move(r.center() - rect().center());
    }
}

void TfrmEntrada::HabilitarPaineis(bool habilitar)
{
    painelTexto_->setEnabled(habilitar);
    grupo_->setEnabled(habilitar);
}

void TfrmEntrada::Indisponivel()
{
    mensagens_.MensagemParametros("0000", mtInformation, Botoes::OK, {}, mbOK,
                                  "Esta função ainda não está disponível nesta versão do programa.");
}

void TfrmEntrada::btnAvancarClick()
{
    if (rbImportar_->isChecked())
        Importar();
    else if (rbCadastrar_->isChecked())
        Cadastrar();
    else if (rbRestaurar_->isChecked() || rbRestaurarAntigo_->isChecked())
        Restaurar();
}

void TfrmEntrada::Importar()
{
    if (!servicos_.importarFolha) {
        Indisponivel();
        return;
    }
    // The texts and options are disabled while the picker and import run, so the choice cannot
    // change mid-import.
    HabilitarPaineis(false);
    const QString arquivo = escolherArquivo ? escolherArquivo(this) : QString();
    bool sucesso = false;
    // A cancelled picker leaves the path empty, skips the import and keeps the dialog open.
    if (!arquivo.isEmpty())
        sucesso = servicos_.importarFolha(arquivo);
    HabilitarPaineis(true);
    if (sucesso)
        accept();
}

void TfrmEntrada::Cadastrar()
{
    if (!servicos_.criarFrameResponsavel) {
        Indisponivel();
        return;
    }
    // First click, or the first after "&Voltar": the frame is created only once and reused later,
    // so data typed earlier survives.
    if (!frameResponsavel_ || !frameResponsavel_->isVisible()) {
        if (!frameResponsavel_) {
            frameResponsavel_ = servicos_.criarFrameResponsavel(this);
            // Index 2 places the frame after the text panel (0) and the option group (1), ahead of
            // the stretch and the buttons.
            static_cast<QVBoxLayout*>(layout())->insertWidget(2, frameResponsavel_);
        }
        setFixedSize(kLargura, kAlturaComFrame);
        painelTexto_->setVisible(false);
        grupo_->setVisible(false);
        frameResponsavel_->setVisible(true);
        btnVoltar_->setVisible(true);
        Centralizar();
        return;
    }
    // Without a validation callback the data is taken as it stands.
    if (servicos_.validarResponsavel && !servicos_.validarResponsavel())
        return;
    // Any answer but Yes keeps the frame open with its data.
    if (mensagens_.Mensagem("000035", mtConfirmation, Botoes::SimNao, mbYes) != mrYes)
        return;
    servicos_.salvarResponsavel();
    accept();
}

void TfrmEntrada::reject()
{
    // A frame that is not a TFramePadrao casts to null, and the dialog then closes without asking
    // about discarding.
    auto* frame = qobject_cast<TFramePadrao*>(frameResponsavel_);
    if (frame && frame->isVisible() && !frame->ConfirmarDescarte())
        return;
    QDialog::reject();
}

void TfrmEntrada::btnVoltarClick()
{
    // The frame is only hidden, not destroyed, so Cadastrar can show it again as it was.
    if (frameResponsavel_)
        frameResponsavel_->setVisible(false);
    painelTexto_->setVisible(true);
    grupo_->setVisible(true);
    btnVoltar_->setVisible(false);
    setFixedSize(kLargura, kAlturaInicial);
    Centralizar();
}

void TfrmEntrada::Restaurar()
{
    if (!servicos_.restaurarBackup) {
        Indisponivel();
        return;
    }
    // A failed restore is reported by the caller's handler (log and message), never swallowed.
    servicos_.restaurarBackup(rbRestaurarAntigo_->isChecked());
    // After the restore the dialog closes only when the employer check exists and finds one;
    // otherwise it stays open.
    if (servicos_.existeEmpresa && servicos_.existeEmpresa())
        accept();
}

} // namespace drav
