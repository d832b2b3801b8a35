/*
 * Builds the details dialog as labels named after their field and fills them for one simulated
 * link at a time. The constructor creates every value label through Valor, which names it and
 * right-aligns the money fields. The four parcel groups use the same field names, told apart by
 * the suffix in kGrupos. Mostrar recalculates the chosen link with DetalharVinculo for the payment
 * date. Only when that succeeds does it move posicao_, rewrite each label by name and enable the
 * navigation buttons. Texto reads a label back by the same name.
 */
#include "ui/simulacao/TfrmDetalhesRecolEmp.h"

#include "core/Formatacao.h"
#include "core/Mensagens.h"
#include "ui/simulacao/TfrmSimulaMovimento.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace drav {

namespace {

QString U(const std::string& s) { return QString::fromStdString(s); }

// One parcel group: the box title, the suffix appended to each label and box name, and the caption
// of its base row.
struct Grupo {
    const char* titulo;
    const char* sufixo;
    const char* base; // the remuneration, or the balance of the fine
};
// The order matters: index g here matches `d.Parcelas[g]` and `bases[g]` in Mostrar. The suffix
// builds names such as "lblDeposito406" or "lblMulta400".
const Grupo kGrupos[] = {{"Mês Anterior à Rescisão", "406", "Remuneração:"},
                         {"Mês de Rescisão", "407", "Remuneração:"},
                         {" Aviso Prévio Indenizado ", "408", "Remuneração:"},
                         {"Multa Rescisória", "400", "Saldo Rescisório:"}};

QString TextoValor(double v) { return U(FormatarValor(v)); }

} // namespace

TfrmDetalhesRecolEmp::TfrmDetalhesRecolEmp(TDBUtils& sessao, TMensagens& mensagens, TDateTime pagamento,
                                           std::vector<TVinculoSimulado> vinculos, QWidget* parent)
    : QDialog(parent), sessao_(sessao), mensagens_(mensagens), pagamento_(pagamento), vinculos_(std::move(vinculos))
{
    setObjectName("frmDetalhesRecolEmp");
    setWindowTitle(QString::fromUtf8("Detalhes do Recolhimento por Empregado"));

    auto* cabecalho = new QFormLayout;
    cabecalho->addRow("Empresa:", Valor("lblEmpresa"));
    cabecalho->addRow("Data Prevista Pagto:", Valor("lblDataPrevista"));
    auto* trabalhador = new QHBoxLayout;
    trabalhador->addWidget(Valor("lblPis"));
    trabalhador->addSpacing(12);
    trabalhador->addWidget(Valor("lblTrabalhador"), 1);
    cabecalho->addRow("PIS/PASEP:", trabalhador);
    cabecalho->addRow(QString::fromUtf8("Movimentação:"), Valor("lblMovimentacao"));
    cabecalho->addRow(QString::fromUtf8("Tipo de Aviso Prévio:"), Valor("lblAvisoPrevio"));

    auto* grade = new QGridLayout;
    // The groups fill a two-by-two grid, row g / 2 and column g % 2. For example, g = 3 ("Multa
    // Rescisória") lands in row 1, column 1.
    for (int g = 0; g < 4; ++g) {
        const Grupo& d = kGrupos[g];
        auto* caixa = new QGroupBox(QString::fromUtf8(d.titulo), this);
        caixa->setObjectName(QString("grp") + d.sufixo);
        auto* f = new QFormLayout(caixa);
        // Every group gets the same seven label names, differing only by this suffix.
        const QString s = d.sufixo;
        f->addRow("Data Devida:", Valor("lblDataDevida" + s));
        f->addRow(QString::fromUtf8(d.base), Valor("lblBase" + s));
        f->addRow(QString::fromUtf8("Depósito:"), Valor("lblDeposito" + s));
        f->addRow("Jam:", Valor("lblJam" + s));
        f->addRow("Contrib. Social:", Valor("lblContribuicao" + s));
        f->addRow("Multa:", Valor("lblMulta" + s));
        f->addRow("Multa Contrib. Social:", Valor("lblMultaContribuicao" + s));
        grade->addWidget(caixa, g / 2, g % 2);
    }

    auto* totais = new QFormLayout;
    totais->addRow(" Total do Trabalhador", Valor("lblTotalTrabalhador"));
    totais->addRow(" Total a Recolher", Valor("lblTotalRecolher"));

    btnAnterior_ = new QPushButton("&Anterior", this);
    btnAnterior_->setObjectName("btnAnterior");
    btnProximo_ = new QPushButton(QString::fromUtf8("&Próximo"), this);
    btnProximo_->setObjectName("btnProximo");
    btnFechar_ = new QPushButton("&Fechar", this);
    btnFechar_->setObjectName("btnFechar");
    auto* botoes = new QHBoxLayout;
    botoes->addLayout(totais);
    botoes->addStretch(1);
    botoes->addWidget(btnAnterior_);
    botoes->addWidget(btnProximo_);
    botoes->addWidget(btnFechar_);

    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(cabecalho);
    raiz->addLayout(grade);
    raiz->addLayout(botoes);

    // Navigation just asks Mostrar for the neighbouring index. Mostrar refuses indices out of
    // range, and the buttons are disabled at the ends anyway.
    connect(btnAnterior_, &QPushButton::clicked, this, [this] { Mostrar(posicao_ - 1); });
    connect(btnProximo_, &QPushButton::clicked, this, [this] { Mostrar(posicao_ + 1); });
    connect(btnFechar_, &QPushButton::clicked, this, &QDialog::accept);
}

QLabel* TfrmDetalhesRecolEmp::Valor(const QString& nome)
{
    auto* l = new QLabel(this);
    l->setObjectName(nome);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // This is a prefix test, so "lblMultaContribuicao400" matches through "lblMulta" and
    // "lblTotalRecolher" through "lblTotal". Dates and texts such as "lblDataDevida406" keep the
    // default left alignment.
    if (nome.startsWith("lblDeposito") || nome.startsWith("lblJam") || nome.startsWith("lblContribuicao") ||
        nome.startsWith("lblMulta") || nome.startsWith("lblBase") || nome.startsWith("lblTotal")) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(110);
    }
    return l;
}

QString TfrmDetalhesRecolEmp::Texto(const QString& nome) const
{
    const QLabel* l = findChild<QLabel*>(nome);
    // An unknown name yields an empty string rather than failing.
    return l ? l->text() : QString();
}

bool TfrmDetalhesRecolEmp::Mostrar(int posicao)
{
    // An out-of-range position returns false with no message and changes nothing on screen.
    if (posicao < 0 || posicao >= static_cast<int>(vinculos_.size()))
        return false;
    const TVinculoSimulado& v = vinculos_[static_cast<std::size_t>(posicao)];
    const TDetalheVinculo d =
        DetalharVinculo(sessao_, pagamento_, v.TipoInscricao, v.Inscricao, v.Pis, v.Categoria, v.Admissao);
    // On a failed calculation, the error code is mapped by CodigoErroDetalhe and shown with its
    // arguments. posicao_ and every label keep the previous link's values.
    if (!d.Calculado) {
        mensagens_.MensagemParametros(CodigoErroDetalhe(d.CodigoErro), mtError, Botoes::OK, d.Argumentos, mbOK);
        return false;
    }
    posicao_ = posicao;
    // The label is dereferenced without a check, so every name written here must match a name
    // created in the constructor.
    auto texto = [this](const char* nome, const QString& t) { findChild<QLabel*>(nome)->setText(t); };
    texto("lblEmpresa", TextoInscricaoSimulacao(v.TipoInscricao, v.Inscricao) + " - " + U(d.RazaoSocial));
    texto("lblDataPrevista", U(FormatarData(pagamento_)));
    // The PIS is zero-padded to 11 digits before the mask is applied. For example, 1234567890
    // becomes "01234567890".
    texto("lblPis", U(FormatarPIS(CompletarZeros(std::to_string(v.Pis), 11))));
    texto("lblTrabalhador", U(d.NomeTrabalhador));
    // When the movement date is zero or less it is left blank, so the label starts with " - "
    // followed by the movement code.
    texto("lblMovimentacao",
          (d.Movimentacao > 0 ? U(FormatarData(d.Movimentacao)) : QString()) + " - " + U(d.CodigoMovimentacao));
    texto("lblAvisoPrevio", U(d.AvisoPrevio));
    // Same order as kGrupos: the three remunerations by suffix 406, 407 and 408, then the fine
    // balance for 400.
    const double bases[] = {d.Remuneracao406, d.Remuneracao407, d.Remuneracao408, d.SaldoMulta};
    for (int g = 0; g < 4; ++g) {
        const TParcela& p = d.Parcelas[static_cast<std::size_t>(g)];
        const QString s = kGrupos[g].sufixo;
        auto valor = [&](const QString& nome, const QString& t) { findChild<QLabel*>(nome + s)->setText(t); };
        // A due date of zero or less is shown blank, not as a date.
        valor("lblDataDevida", p.DataDevida > 0 ? U(FormatarData(p.DataDevida)) : QString());
        valor("lblBase", TextoValor(bases[g]));
        valor("lblDeposito", TextoValor(p.ValorDeposito));
        valor("lblJam", TextoValor(p.ValorJAM));
        valor("lblContribuicao", TextoValor(p.ValorContribuicao));
        valor("lblMulta", TextoValor(p.ValorMulta));
        valor("lblMultaContribuicao", TextoValor(p.ValorMultaContribuicao));
    }
    texto("lblTotalTrabalhador", TextoValor(d.TotalTrabalhador()));
    texto("lblTotalRecolher", TextoValor(d.ValorTotal));
    // Previous is enabled only past the first link, and next only before the last. With one link,
    // both stay disabled.
    btnAnterior_->setEnabled(posicao_ > 0);
    btnProximo_->setEnabled(posicao_ + 1 < static_cast<int>(vinculos_.size()));
    return true;
}

} // namespace drav
