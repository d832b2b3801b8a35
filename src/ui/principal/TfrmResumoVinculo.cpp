/*
 * Shows a summary of one employment link in a side frame: name, PIS, company, category, admission
 * date, marking state and the rescission balance figures. Mostrar reads two tables through the
 * session and fills a single rich-text label. It also stores a callback that the "Complementos"
 * button runs. That callback opens the complements dialog through the abrirComplementos hook and
 * then calls Mostrar again for the same link, so the figures shown are reloaded after the dialog.
 */
#include "ui/principal/TfrmResumoVinculo.h"

#include "core/DBUtils.h"
#include "core/Formatacao.h"
#include "movimento/Arvore.h"
#include "model/ChaveVinculo.h"
#include "ui/principal/TfrmAbreMovimento.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace drav {

namespace {

// Every database or formatted text passes through here, because lblDados_ renders rich text and a
// name containing '<' or '&' would otherwise be read as markup.
QString Html(const std::string& t) { return QString::fromStdString(t).toHtmlEscaped(); }

// Maps the link's state code to the text shown in "Situação". Codes 1, 2 and 3 have their own
// text; any other value, including 0 or a negative one, reads as not marked.
const char* DescricaoEstado(int estado)
{
    switch (estado) {
    case 1: return "marcado para o recolhimento";
    case 2: return "fechado (arquivo gerado)";
    case 3: return "guia processada";
    default: return "não marcado";
    }
}

} // namespace

// Builds the frame's fixed layout: a bordered title, a group box holding the data label, and the
// complements button above a stretch that keeps them all at the top.
TfrmResumoVinculo::TfrmResumoVinculo(TDBUtils& sessao, QWidget* parent) : QFrame(parent), sessao_(sessao)
{
    setObjectName("frmDadosComplementares");
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    auto* titulo = new QLabel("Dados Complementares", this);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet("QLabel { font-weight: bold; padding: 4px; border: 1px solid #9fb7d0; "
                          "background: #eef4fa; }");
    raiz->addWidget(titulo);
    auto* grupo = new QGroupBox(" Trabalhador ", this);
    lblDados_ = new QLabel(grupo);
    lblDados_->setObjectName("lblDados");
    lblDados_->setTextFormat(Qt::RichText);
    lblDados_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    (new QVBoxLayout(grupo))->addWidget(lblDados_);
    raiz->addWidget(grupo);
    auto* complementos = new QPushButton(QString::fromUtf8("&Complementos de Saldo..."), this);
    complementos->setObjectName("btnComplementos");
    connect(complementos, &QPushButton::clicked, this, [this] {
        // reabrir_ is empty until the first Mostrar, so a click before any link is shown does
        // nothing.
        if (reabrir_)
            reabrir_();
    });
    raiz->addWidget(complementos, 0, Qt::AlignLeft);
    raiz->addStretch(1);
}

void TfrmResumoVinculo::Mostrar(const TRecArvore& v, const QString& nomeEmpresa)
{
    // The dialog may change the complement sum shown here: show the link again when it closes.
    // Mostrar replaces this function while it runs: it works on copies and touches nothing of
    // its own after that call.
    reabrir_ = [this, v, nomeEmpresa] {
        if (!abrirComplementos)
            return;
        const TRecArvore vinculo = v;
        const QString empresa = nomeEmpresa;
        TfrmResumoVinculo* const frame = this;
        frame->abrirComplementos(vinculo);
        frame->Mostrar(vinculo, empresa);
    };
    // Builds the WHERE condition that selects this link's row from its inscription type,
    // inscription, PIS, category and admission date.
    const std::string chave = SqlChaveVinculo("", v.TipoInscricao, v.Inscricao, v.Pis, v.Categoria, v.DataAdmissao);
    // The name is looked up by PIS alone, so it does not depend on the rest of the link's key.
    auto t = sessao_.AbrirConsulta("SELECT NO_EMPREGADO FROM SFGTBG03_EMPREGADO WHERE NU_PIS = " + std::to_string(v.Pis));
    auto r = sessao_.AbrirConsulta("SELECT VR_SALDO_RESCISORIO, IC_ORIGEM_SALDO_RESCISORIO, VR_DEPOSITO_CMPLO_SALDO "
                                   "FROM SFGTBG06_INFORMACAO_RESCISAO WHERE " + chave);
    // With no employee row the name cell is left blank rather than failing.
    const std::string nome = t->IsEmpty() ? std::string() : Aparar(t->Field(0).AsString());
    // These defaults stand when the link has no rescission row: both amounts show as zero and
    // origin "N" falls through to "nenhum" below.
    double saldo = 0, complementos = 0;
    std::string origem = "N";
    if (!r->IsEmpty()) {
        saldo = r->Field(0).AsFloat();
        origem = Aparar(r->Field(1).AsString());
        complementos = r->Field(2).AsFloat();
    }
    // Only "C" and "E" have a description; any other stored code, trimmed, shows as "nenhum".
    const char* origens = origem == "C" ? "contas do FGTS (arquivo de saldo)"
                          : origem == "E" ? "informado pela empresa"
                                          : "nenhum";
    // The nine placeholders are filled in one arg call. Only the two fixed descriptions skip
    // escaping, since they come from literals here.
    lblDados_->setText(QString::fromUtf8("<table cellspacing='4'>"
                                         "<tr><td>Nome:</td><td><b>%1</b></td></tr>"
                                         "<tr><td>PIS/PASEP:</td><td>%2</td></tr>"
                                         "<tr><td>Empresa:</td><td>%3</td></tr>"
                                         "<tr><td>Categoria:</td><td>%4</td></tr>"
                                         "<tr><td>Admissão:</td><td>%5</td></tr>"
                                         "<tr><td>Situação:</td><td>%6</td></tr>"
                                         "<tr><td>Saldo para fins rescisórios:</td><td>%7</td></tr>"
                                         "<tr><td>Origem do saldo:</td><td>%8</td></tr>"
                                         "<tr><td>Depósitos de complementos:</td><td>%9</td></tr></table>")
                           .arg(Html(nome), Html(FormatarPIS(std::to_string(v.Pis))), nomeEmpresa.toHtmlEscaped(),
                                QString::number(v.Categoria), Html(DataParaTexto(v.DataAdmissao)),
                                QString::fromUtf8(DescricaoEstado(v.Estado)), Html(FormatarValor(saldo)),
                                QString::fromUtf8(origens), Html(FormatarValor(complementos))));
}

} // namespace drav
