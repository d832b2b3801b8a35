/*
 * Builds the fixed-size "Sobre" dialog. It shows the application title, the system version read
 * through the session, and the validity period of the installed index table for the given edital
 * date. A picture sits on the left, a grid of texts on the right and an OK button below; OK
 * accepts the dialog.
 */
#include "ui/principal/TfrmSobre.h"

#include "core/Formatacao.h"
#include "core/Mensagens.h"
#include "core/Utilitarios.h"
#include "movimento/Arvore.h"
#include "ui/principal/ModeloArvore.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace drav {

TfrmSobre::TfrmSobre(TDBUtils& sessao, TDateTime dataEdital, QWidget* parent) : QDialog(parent)
{
    setObjectName("frmSobre");
    setWindowTitle("Sobre o DRAV");
    auto* figura = new QLabel(this);
    figura->setPixmap(FiguraArvore(imgRaiz, 64));
    figura->setAlignment(Qt::AlignTop);
    auto* titulo = new QLabel(QString::fromUtf8("<span style='font-size:14pt; font-weight:bold'>%1</span><br>"
                                                "Guia de Recolhimento Rescisório do FGTS")
                                  .arg(QString::fromUtf8(kTituloAplicacao)),
                              this);
    // The version text comes from the database session, so it is read each time the dialog is
    // built.
    versao_ = new QLabel(QString::fromUtf8("Versão ") + QString::fromStdString(VersaoSistema(sessao, true)), this);
    versao_->setObjectName("lblVersao");
    const std::string periodo = TextoPeriodoProrata(dataEdital, true);
    // An empty period text means no index table is installed, and that is said instead of leaving
    // the cell blank.
    vigencia_ = new QLabel(QString::fromStdString(periodo.empty() ? "sem tabela instalada" : periodo), this);
    vigencia_->setObjectName("lblVigencia");
    auto* ok = new QPushButton("&OK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* texto = new QGridLayout;
    texto->addWidget(titulo, 0, 0, 1, 2);
    texto->addWidget(versao_, 1, 0, 1, 2);
    texto->addWidget(new QLabel(QString::fromUtf8("Tabela de Índices do FGTS - Vigência:"), this), 2, 0);
    texto->addWidget(vigencia_, 2, 1);
    auto* corpo = new QHBoxLayout;
    corpo->addWidget(figura);
    corpo->addSpacing(12);
    corpo->addLayout(texto, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(ok);
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(corpo);
    raiz->addSpacing(8);
    raiz->addLayout(botoes);
    // This must follow the layout setup: the size hint is computed from it, and fixing the size to
    // it stops the user from resizing.
    setFixedSize(sizeHint());
}

} // namespace drav
