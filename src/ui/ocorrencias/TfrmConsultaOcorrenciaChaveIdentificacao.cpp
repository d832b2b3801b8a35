/*
 * Shows the stored occurrence files on three tabs: responsible rows with one row per file, the
 * employer lines of the current file, and the worker lines of the current employer line. All reads
 * go through one TResponsavelHmlgo cursor. arquivoMostrado_ and linhaMostrada_ record which file
 * and which line the lower tabs hold, so a tab change reloads only when the selection changed, and
 * clearing them forces a reload. Tabs load lazily; when a load fails the user is warned and sent
 * back, and trocandoAba_ blocks the signal that this move sends. Deletions run inside a
 * transaction and then reload the grid they affected. Printing builds its report from the marked
 * rows and from the sort order of the employer and worker grids.
 */
#include "ui/ocorrencias/TfrmConsultaOcorrenciaChaveIdentificacao.h"

#include "core/DBUtils.h"
#include "core/Datas.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "model/Homologacao.h"
#include "reports/RelOcorrencias.h"
#include "ui/relatorios/Relatorios.h"
#include "ui/comum/Grades.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace drav {

namespace {

QString U(const std::string& s) { return QString::fromStdString(s); }

// This item role keeps a raw value next to the display text: DataRetorno on the file grid and the
// numeric inscription on the employer grid.
constexpr int kValor = Qt::UserRole;

// Type 1 is shown as a CNPJ built from 14 digits. Any other type is shown unformatted after
// CompletarZeros with 12 digits.
QString TextoInscricao(int tipo, int64_t numero)
{
    return tipo == 1 ? U(FormatarCNPJ(CompletarZeros(std::to_string(numero), 14)))
                     : U(CompletarZeros(std::to_string(numero), 12));
}

QString TextoPis(int64_t pis) { return U(FormatarPIS(CompletarZeros(std::to_string(pis), 11))); }

// A date that is not after NullDate is shown as an empty cell.
QString TextoData(TDateTime d) { return d > NullDate ? U(DataParaTexto(d)) : QString(); }

// The accepted and refused pictures, with the hint the user reads on them.
void Situacao(QTreeWidgetItem* linha, int coluna, bool acatado, const QStyle* estilo)
{
    linha->setIcon(coluna, estilo->standardIcon(acatado ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton));
    linha->setToolTip(coluna, acatado ? QString::fromUtf8("Acatado") : QString::fromUtf8("Rejeitado"));
}

// Scans only top-level items and reads the check box in the given column. The list keeps the
// grid's current row order.
std::vector<QTreeWidgetItem*> Marcadas(QTreeWidget* g, int coluna)
{
    std::vector<QTreeWidgetItem*> r;
    for (int i = 0; i < g->topLevelItemCount(); ++i)
        if (g->topLevelItem(i)->checkState(coluna) == Qt::Checked)
            r.push_back(g->topLevelItem(i));
    return r;
}

void MarcarTodas(QTreeWidget* g, int coluna, bool marcar)
{
    for (int i = 0; i < g->topLevelItemCount(); ++i)
        g->topLevelItem(i)->setCheckState(coluna, marcar ? Qt::Checked : Qt::Unchecked);
}

} // namespace

TfrmConsultaOcorrenciaChaveIdentificacao::TfrmConsultaOcorrenciaChaveIdentificacao(TDBUtils& sessao,
                                                                                   TMensagens& mensagens,
                                                                                   QWidget* pai)
    : QDialog(pai), sessao_(sessao), mensagens_(mensagens), responsavel_(std::make_unique<TResponsavelHmlgo>(sessao))
{
    setObjectName("frmConsultaOcorrenciaChaveIdentificacao");
    setWindowTitle(QString::fromUtf8("Consulta Ocorrência Chave Identificação"));
    setModal(true);

    pgcAbas_ = new QTabWidget(this);
    pgcAbas_->setObjectName("pgcAbas");

    auto* abaArquivo = new QWidget(pgcAbas_);
    grdArquivos_ = NovaGrade(abaArquivo, "grdArquivos",
                             {"", QString::fromUtf8("Inscrição"), QString::fromUtf8("Razão Social"),
                              "Data Recebimento", "Identificador", "Estado"},
                             caIdentificador, caRazaoSocial);
    chkTodosArquivos_ = new QCheckBox(QString::fromUtf8("&Selecionar Todas"), abaArquivo);
    chkTodosArquivos_->setObjectName("chkTodosArquivos");
    auto* la = new QVBoxLayout(abaArquivo);
    la->addWidget(grdArquivos_);
    la->addWidget(chkTodosArquivos_);

    auto* abaEmpresa = new QWidget(pgcAbas_);
    lblResponsavel_ = new QLabel(abaEmpresa);
    lblResponsavel_->setObjectName("lblResponsavel");
    grdEmpresas_ = NovaGrade(abaEmpresa, "grdEmpresas",
                             {QString::fromUtf8("Inscrição"), QString::fromUtf8("Razão Social"), "Identificador",
                              "Mensagem", "Arquivo", "Linha"},
                             ceArquivo, ceRazaoSocial);
    chkTodasEmpresas_ = new QCheckBox(QString::fromUtf8("&Selecionar Todas"), abaEmpresa);
    chkTodasEmpresas_->setObjectName("chkTodasEmpresas");
    auto* le = new QVBoxLayout(abaEmpresa);
    le->addWidget(lblResponsavel_);
    le->addWidget(grdEmpresas_);
    le->addWidget(chkTodasEmpresas_);

    auto* abaTrabalhador = new QWidget(pgcAbas_);
    lblEmpresa_ = new QLabel(abaTrabalhador);
    lblEmpresa_->setObjectName("lblEmpresa");
    grdTrabalhadores_ = NovaGrade(abaTrabalhador, "grdTrabalhadores",
                                  {"", "PIS/PASEP", "Nome", QString::fromUtf8("Admissão"), "Categoria",
                                   QString::fromUtf8("Chave de Identificação"), "Mensagem", "Linha"},
                                  ctLinha, ctNome);
    auto* lt = new QVBoxLayout(abaTrabalhador);
    lt->addWidget(lblEmpresa_);
    lt->addWidget(grdTrabalhadores_);

    // The tab order must match abaResponsavel, abaEmpresa and abaTrabalhador. AbaAlterada's
    // "indice >= abaEmpresa" relies on the employer tab coming before the worker tab.
    pgcAbas_->addTab(abaArquivo, QString::fromUtf8("Responsável"));
    pgcAbas_->addTab(abaEmpresa, "Empresa");
    pgcAbas_->addTab(abaTrabalhador, "Trabalhador");

    auto botao = [this](const QString& texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        // Because no button is auto-default, focus alone never makes a button such as Excluir the
        // one that Enter presses.
        b->setAutoDefault(false);
        return b;
    };
    btnExcluir_ = botao(QString::fromUtf8("Excl&uir"), "btnExcluir");
    btnLocalizar_ = botao(QString::fromUtf8("&Localizar"), "btnLocalizar");
    btnImprimir_ = botao(QString::fromUtf8("&Imprimir"), "btnImprimir");
    btnFechar_ = botao(QString::fromUtf8("&Fechar"), "btnFechar");
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnExcluir_);
    botoes->addWidget(btnLocalizar_);
    botoes->addWidget(btnImprimir_);
    botoes->addStretch();
    botoes->addWidget(btnFechar_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcAbas_, 1);
    layout->addLayout(botoes);
    resize(820, 440);

    connect(btnExcluir_, &QPushButton::clicked, this, &TfrmConsultaOcorrenciaChaveIdentificacao::btnExcluirClick);
    connect(btnLocalizar_, &QPushButton::clicked, this, &TfrmConsultaOcorrenciaChaveIdentificacao::btnLocalizarClick);
    connect(btnImprimir_, &QPushButton::clicked, this, &TfrmConsultaOcorrenciaChaveIdentificacao::btnImprimirClick);
    // btnImprimirClick hands the finished document to Visualizar, which by default previews it
    // with this window as parent.
    Visualizar = [this](const DocumentoRelatorio& d) { VisualizarRelatorio(this, d); };
    connect(btnFechar_, &QPushButton::clicked, this, &QDialog::accept);
    connect(pgcAbas_, &QTabWidget::currentChanged, this, &TfrmConsultaOcorrenciaChaveIdentificacao::AbaAlterada);
    connect(chkTodosArquivos_, &QCheckBox::toggled, this,
            [this](bool m) { MarcarTodas(grdArquivos_, caInscricao, m); });
    connect(chkTodasEmpresas_, &QCheckBox::toggled, this,
            [this](bool m) { MarcarTodas(grdEmpresas_, ceInscricao, m); });
    // A double-click on a file or an employer line moves to the next tab, and AbaAlterada then
    // loads it.
    for (QTreeWidget* g : {grdArquivos_, grdEmpresas_})
        connect(g, &QTreeWidget::itemDoubleClicked, this, [this] { AbrirProxima(); });

    // The first read happens here, so the caller checks FalhaLeitura() and TemArquivos() before
    // exec().
    CarregarArquivos();
}

TfrmConsultaOcorrenciaChaveIdentificacao::~TfrmConsultaOcorrenciaChaveIdentificacao() = default;

bool TfrmConsultaOcorrenciaChaveIdentificacao::TemArquivos() const { return grdArquivos_->topLevelItemCount() > 0; }

// --- the three tabs -------------------------------------------------------------------------------------

void TfrmConsultaOcorrenciaChaveIdentificacao::CarregarArquivos()
{
    grdArquivos_->clear();
    chkTodosArquivos_->setChecked(false);
    responsavel_->AtribuirEmpresas(nullptr);
    // Only EDrav is caught. It leaves the grid empty and sets falhaLeitura_ instead of letting the
    // constructor throw.
    try {
        responsavel_->ConsultarTodos();
        falhaLeitura_ = false;
    } catch (const EDrav&) {
        falhaLeitura_ = true;
        return;
    }
    if (!responsavel_->Vazio())
        for (responsavel_->Primeiro(); !responsavel_->Eof(); responsavel_->Proximo()) {
            auto* l = new QTreeWidgetItem(grdArquivos_);
            const std::string& estado = responsavel_->EstadoHomologacao;
            // "1" shows the accepted icon and "2" the refused one. Any other state leaves the
            // situation column blank, but the state still appears as text.
            if (estado == "1" || estado == "2")
                Situacao(l, caSituacao, estado == "1", style());
            l->setText(caInscricao, TextoInscricao(responsavel_->TipoInscricao, responsavel_->Inscricao));
            l->setCheckState(caInscricao, Qt::Unchecked);
            l->setText(caRazaoSocial, U(responsavel_->RazaoSocial));
            l->setText(caDataRecebimento, TextoData(responsavel_->DataRetorno));
            l->setData(caDataRecebimento, kValor, responsavel_->DataRetorno);
            l->setText(caIdentificador, U(responsavel_->IdentificadorArquivo));
            l->setText(caEstado, U(estado));
        }
    // Only the columns before Identificador are fitted to their contents; the rest keep their
    // width.
    for (int c = 0; c < caIdentificador; ++c)
        grdArquivos_->resizeColumnToContents(c);
    if (TemArquivos())
        grdArquivos_->setCurrentItem(grdArquivos_->topLevelItem(0));
    // Clearing both markers makes the lower tabs reload, even when the same identifier is current
    // again after the reload.
    arquivoMostrado_.clear();
    linhaMostrada_ = -1;
}

bool TfrmConsultaOcorrenciaChaveIdentificacao::CarregarEmpresas()
{
    const QTreeWidgetItem* arquivo = grdArquivos_->currentItem();
    if (!arquivo)
        return false;
    const std::string id = arquivo->text(caIdentificador).toStdString();
    // When the same file is still current, nothing is reloaded, so the employer grid keeps its
    // marks and sort.
    if (id == arquivoMostrado_)
        return true;
    grdEmpresas_->clear();
    chkTodasEmpresas_->setChecked(false);
    grdTrabalhadores_->clear();
    // A new file invalidates the worker line loaded before.
    linhaMostrada_ = -1;
    responsavel_->AtribuirEmpresas(nullptr);
    // When the file cannot be found, the grids stay cleared and false makes AbaAlterada warn and
    // step back.
    if (!responsavel_->LocalizarArquivo(id))
        return false;
    arquivoMostrado_ = id;
    lblResponsavel_->setText(arquivo->text(caInscricao) + "  " + arquivo->text(caRazaoSocial));
    TEmpresaHmlgo& e = responsavel_->Empresas();
    if (!e.Vazio())
        for (e.Primeiro(); !e.Eof(); e.Proximo()) {
            auto* l = new QTreeWidgetItem(grdEmpresas_);
            l->setText(ceInscricao, TextoInscricao(e.TipoInscricao, e.Inscricao));
            l->setData(ceInscricao, kValor, static_cast<qlonglong>(e.Inscricao));
            l->setCheckState(ceInscricao, Qt::Unchecked);
            l->setText(ceRazaoSocial, U(e.RazaoSocial));
            l->setText(ceIdentificador, QString::number(e.IdentificadorGuia));
            // trimmed() removes the joining space when the code or the message is empty.
            l->setText(ceMensagem, U(e.CodigoRetorno + " " + e.MensagemRetorno).trimmed());
            l->setText(ceArquivo, U(e.IdentificadorArquivo));
            // The file line number is the key for an employer line: CarregarTrabalhadores,
            // printing and deletion all use it.
            l->setText(ceLinha, QString::number(e.LinhaEmpresa));
        }
    for (int c = 0; c < ceMensagem; ++c)
        grdEmpresas_->resizeColumnToContents(c);
    if (grdEmpresas_->topLevelItemCount() > 0)
        grdEmpresas_->setCurrentItem(grdEmpresas_->topLevelItem(0));
    return true;
}

bool TfrmConsultaOcorrenciaChaveIdentificacao::CarregarTrabalhadores()
{
    const QTreeWidgetItem* empresa = grdEmpresas_->currentItem();
    // The worker tab needs a loaded file and a current employer row.
    if (!empresa || arquivoMostrado_.empty())
        return false;
    const int linha = empresa->text(ceLinha).toInt();
    // When the same line is shown, the worker grid is kept as it is.
    if (linha == linhaMostrada_)
        return true;
    grdTrabalhadores_->clear();
    TEmpresaHmlgo& e = responsavel_->Empresas();
    if (!e.LocalizarLinha(arquivoMostrado_, linha))
        return false;
    linhaMostrada_ = linha;
    lblEmpresa_->setText(empresa->text(ceInscricao) + "  " + empresa->text(ceRazaoSocial) +
                         QString::fromUtf8("  —  Identificador ") + empresa->text(ceIdentificador));
    TEmpregadoHmlgo& w = e.Empregados();
    if (!w.Vazio())
        for (w.Primeiro(); !w.Eof(); w.Proximo()) {
            auto* l = new QTreeWidgetItem(grdTrabalhadores_);
            // Every worker row gets an icon, unlike file rows, which get one only for states "1"
            // and "2".
            Situacao(l, ctSituacao, w.Acatado(), style());
            l->setText(ctPis, TextoPis(w.Pis));
            l->setText(ctNome, U(w.Nome));
            l->setText(ctAdmissao, TextoData(w.DataAdmissao));
            l->setText(ctCategoria, U(CompletarZeros(std::to_string(w.Categoria), 2)));
            l->setText(ctChave, U(w.ChaveIdentificacao));
            l->setText(ctMensagem, U(w.CodigoRetorno + " " + w.MensagemRetorno).trimmed());
            l->setText(ctLinha, QString::number(w.LinhaEmpregado));
        }
    for (int c = 0; c < ctMensagem; ++c)
        grdTrabalhadores_->resizeColumnToContents(c);
    if (grdTrabalhadores_->topLevelItemCount() > 0)
        grdTrabalhadores_->setCurrentItem(grdTrabalhadores_->topLevelItem(0));
    return true;
}

void TfrmConsultaOcorrenciaChaveIdentificacao::AbaAlterada(int indice)
{
    if (trocandoAba_)
        return;
    bool ok = true;
    // Opening the worker tab, even straight from the file tab, loads the current file's employers
    // first and then the workers of the current employer line.
    if (indice >= abaEmpresa)
        ok = CarregarEmpresas();
    if (ok && indice == abaTrabalhador)
        ok = CarregarTrabalhadores();
    if (!ok) {
        mensagens_.Mensagem("KO0229", mtWarning, Botoes::OK);
        trocandoAba_ = true;
        // A failed load goes back to the previous tab when it is lower, otherwise to the file tab.
        // For example, a failure from employer (1) to worker (2) returns to 1. The flag keeps this
        // move from running the loads again.
        pgcAbas_->setCurrentIndex(abaAnterior_ < indice ? abaAnterior_ : abaResponsavel);
        trocandoAba_ = false;
        return;
    }
    abaAnterior_ = indice;
    // Deletion is off on the worker tab because btnExcluirClick has no worker branch.
    btnExcluir_->setEnabled(indice != abaTrabalhador);
}

// --- print ----------------------------------------------------------------------------------------------

namespace {

// The column a grid is sorted by, as the listing's order; the file's own line order when the
// user sorted nothing.
std::string OrdemGrade(const QTreeWidget* g, const std::vector<std::pair<int, const char*>>& colunas,
                       const char* natural)
{
    // When the sort section is not in the list, or nothing is sorted, the file's line order is
    // used.
    const int coluna = g->header()->sortIndicatorSection();
    for (const auto& [c, nome] : colunas)
        if (c == coluna)
            return std::string(nome) + (g->header()->sortIndicatorOrder() == Qt::DescendingOrder ? " DESC" : " ASC");
    return natural;
}

} // namespace

void TfrmConsultaOcorrenciaChaveIdentificacao::btnImprimirClick()
{
    const int aba = pgcAbas_->currentIndex();
    std::string arquivo;
    std::vector<int> empresas, trabalhadores;
    // On the file tab only the first marked file is printed. With no mark the identifier stays
    // empty and the report is skipped.
    if (aba == abaResponsavel) {
        const auto marcadas = Marcadas(grdArquivos_, caInscricao);
        if (!marcadas.empty())
            arquivo = marcadas.front()->text(caIdentificador).toStdString();
    } else {
        // The other tabs print the loaded file; on the employer tab, only the lines marked there
        // are passed.
        arquivo = arquivoMostrado_;
        if (aba == abaEmpresa) {
            for (const auto* l : Marcadas(grdEmpresas_, ceInscricao))
                empresas.push_back(l->text(ceLinha).toInt());
        } else if (const auto* t = grdTrabalhadores_->currentItem(); t && linhaMostrada_ >= 0) {
            empresas.push_back(linhaMostrada_);
            trabalhadores.push_back(t->text(ctLinha).toInt());
        }
    }
    // The order always joins both grids, employer first, for example
    // "EMP.NU_LINHA_ARQUIVO_EMPRESA, TRAB.NO_EMPREGADO ASC".
    const std::string ordem =
        OrdemGrade(grdEmpresas_,
                   {{ceInscricao, "EMP.NU_INSCRICAO_EMPRESA"}, {ceRazaoSocial, "EMP.NO_RAZAO_SOCIAL"},
                    {ceIdentificador, "EMP.NU_IDENTIFICADOR_GUIA"}},
                   "EMP.NU_LINHA_ARQUIVO_EMPRESA") +
        ", " +
        OrdemGrade(grdTrabalhadores_,
                   {{ctPis, "TRAB.NU_PIS"}, {ctNome, "TRAB.NO_EMPREGADO"}, {ctAdmissao, "TRAB.DT_ADMISSAO"},
                    {ctCategoria, "TRAB.NU_CATEGORIA"}},
                   "TRAB.NU_LINHA_ARQUIVO_EMPREGADO");
    TRelOcorrenciaChaveIdentificacao rel(sessao_);
    bool tem = false;
    if (!arquivo.empty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            tem = rel.Preparar(arquivo, empresas, trabalhadores, aba == abaResponsavel, ordem);
        } catch (...) {
            // The cursor is restored before the exception is rethrown, so a failure never leaves
            // the wait cursor on.
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
    }
    // No file chosen and an empty report both end in the same message.
    if (!tem) {
        mensagens_.Mensagem("RE0086", mtInformation, Botoes::OK, mbOK);
        return;
    }
    Visualizar(rel.Documento());
}

void TfrmConsultaOcorrenciaChaveIdentificacao::AbrirProxima()
{
    const int atual = pgcAbas_->currentIndex();
    // On the last tab a double-click does nothing.
    if (atual < abaTrabalhador)
        pgcAbas_->setCurrentIndex(atual + 1);
}

// --- locate ---------------------------------------------------------------------------------------------

void TfrmConsultaOcorrenciaChaveIdentificacao::btnLocalizarClick()
{
    bool ok = false;
    // The prompt names what each tab can match; the file tab accepts only a PIS/PASEP.
    const QString rotulo = pgcAbas_->currentIndex() == abaEmpresa
                               ? QString::fromUtf8("Inscrição ou razão social:")
                               : (pgcAbas_->currentIndex() == abaTrabalhador ? QString::fromUtf8("PIS/PASEP ou nome:")
                                                                             : QString::fromUtf8("PIS/PASEP:"));
    const QString texto = QInputDialog::getText(this, QString::fromUtf8("Localizar"), rotulo, QLineEdit::Normal, {}, &ok);
    if (ok && !texto.trimmed().isEmpty())
        Localizar(texto);
}

bool TfrmConsultaOcorrenciaChaveIdentificacao::Localizar(const QString& texto)
{
    // A row matches when its number equals the formatted input, or its digits equal the input's
    // digits, or its name contains the text in any case. Only the first match is selected. For
    // example, "silva" has no digits and is matched by name alone.
    const QString t = texto.trimmed();
    const QString digitos = U(SoDigitos(t.toStdString()));
    auto procurar = [&](QTreeWidget* g, int colunaNumero, int colunaNome, const QString& formatado) {
        for (int i = 0; i < g->topLevelItemCount(); ++i) {
            QTreeWidgetItem* l = g->topLevelItem(i);
            const QString numero = l->text(colunaNumero);
            const bool achou = (!formatado.isEmpty() && numero == formatado) ||
                               (!digitos.isEmpty() && U(SoDigitos(numero.toStdString())) == digitos) ||
                               l->text(colunaNome).contains(t, Qt::CaseInsensitive);
            if (achou) {
                g->setCurrentItem(l);
                g->scrollToItem(l);
                return true;
            }
        }
        return false;
    };
    bool achou = false;
    switch (pgcAbas_->currentIndex()) {
    case abaEmpresa:
        // Exactly 14 digits are formatted as a CNPJ for an exact match. With any other count, only
        // the digit and name tests apply.
        achou = procurar(grdEmpresas_, ceInscricao, ceRazaoSocial,
                         digitos.size() == 14 ? U(FormatarCNPJ(digitos.toStdString())) : QString());
        break;
    case abaTrabalhador:
        achou = procurar(grdTrabalhadores_, ctPis, ctNome,
                         digitos.size() == 11 ? U(FormatarPIS(digitos.toStdString())) : QString());
        break;
    // On the file tab the PIS is looked up in the database, not in the grid, and the path then
    // goes down to the worker tab.
    default: {
        // A PIS on the file tab opens the employer line that holds it.
        TEmpregadoHmlgo w(sessao_);
        if (!digitos.isEmpty() && w.ConsultarPorPis(digitos.toStdString())) {
            for (int i = 0; i < grdArquivos_->topLevelItemCount() && !achou; ++i)
                if (grdArquivos_->topLevelItem(i)->text(caIdentificador) == U(w.IdentificadorArquivo)) {
                    grdArquivos_->setCurrentItem(grdArquivos_->topLevelItem(i));
                    achou = true;
                }
            if (achou) {
                // Changing the tab runs AbaAlterada, which loads the employers of the file just
                // selected.
                pgcAbas_->setCurrentIndex(abaEmpresa);
                for (int i = 0; i < grdEmpresas_->topLevelItemCount(); ++i)
                    if (grdEmpresas_->topLevelItem(i)->text(ceLinha).toInt() == w.LinhaEmpresa)
                        grdEmpresas_->setCurrentItem(grdEmpresas_->topLevelItem(i));
                // This switch loads the workers of the line selected just before, so the PIS
                // search runs on that line's workers.
                pgcAbas_->setCurrentIndex(abaTrabalhador);
                achou = procurar(grdTrabalhadores_, ctPis, ctNome, TextoPis(w.Pis));
            }
        }
        break;
    }
    }
    if (!achou)
        mensagens_.Mensagem("KO0092", mtWarning, Botoes::OK);
    return achou;
}

// --- delete ---------------------------------------------------------------------------------------------

template <typename F>
bool TfrmConsultaOcorrenciaChaveIdentificacao::Excluir(F&& excluir)
{
    try {
        // Nothing the callback writes is kept unless Confirmar() is reached. Exceptions other than
        // EDrav reach the caller.
        TTransacao t(sessao_);
        excluir();
        t.Confirmar();
        return true;
    } catch (const EDrav&) {
        // The guard rolled the whole deletion back: nothing of it stayed.
        mensagens_.Mensagem("KO0144", mtError, Botoes::OK);
        return false;
    }
}

void TfrmConsultaOcorrenciaChaveIdentificacao::btnExcluirClick()
{
    // The worker tab has no branch, so the button does nothing there.
    if (pgcAbas_->currentIndex() == abaResponsavel)
        ExcluirArquivos();
    else if (pgcAbas_->currentIndex() == abaEmpresa)
        ExcluirEmpresas();
}

void TfrmConsultaOcorrenciaChaveIdentificacao::ExcluirArquivos()
{
    const std::vector<QTreeWidgetItem*> marcadas = Marcadas(grdArquivos_, caInscricao);
    if (marcadas.empty()) {
        mensagens_.Mensagem("KO0229", mtWarning, Botoes::OK);
        return;
    }
    if (mensagens_.Mensagem("KO0036", mtConfirmation, Botoes::SimNao, mbNo) != mrYes)
        return;
    // The position of the first marked row is kept so the selection can stay in place after the
    // reload.
    const int posicao = grdArquivos_->indexOfTopLevelItem(marcadas.front());
    std::vector<std::string> ids;
    // The identifiers are copied as strings, so the deletion does not depend on grid items that
    // CarregarArquivos later destroys.
    for (const QTreeWidgetItem* l : marcadas)
        ids.push_back(l->text(caIdentificador).toStdString());
    if (!Excluir([&] {
            for (const std::string& id : ids)
                responsavel_->Excluir(id);
        }))
        return;
    CarregarArquivos();
    mensagens_.MensagemParametros("KO0485", mtInformation, Botoes::OK, {"excluído"},
                                  mbOK);
    // When the last file is deleted, the dialog closes.
    if (!TemArquivos()) {
        accept();
        return;
    }
    // For example, with 6 files and rows 4 and 5 (counting from 0) deleted, 4 rows remain and
    // min(4, 3) selects the last one.
    grdArquivos_->setCurrentItem(grdArquivos_->topLevelItem(std::min(posicao, grdArquivos_->topLevelItemCount() - 1)));
}

void TfrmConsultaOcorrenciaChaveIdentificacao::ExcluirEmpresas()
{
    const std::vector<QTreeWidgetItem*> marcadas = Marcadas(grdEmpresas_, ceInscricao);
    if (marcadas.empty()) {
        mensagens_.Mensagem("KO0229", mtWarning, Botoes::OK);
        return;
    }
    if (mensagens_.Mensagem("KO0036", mtConfirmation, Botoes::SimNao, mbNo) != mrYes)
        return;
    // Every employer line marked is the whole file: it goes with its responsible row.
    const bool arquivoInteiro =
        chkTodasEmpresas_->isChecked() || static_cast<int>(marcadas.size()) == grdEmpresas_->topLevelItemCount();
    const std::string id = arquivoMostrado_;
    std::vector<int> linhas;
    for (const QTreeWidgetItem* l : marcadas)
        linhas.push_back(l->text(ceLinha).toInt());
    const bool ok = Excluir([&] {
        if (arquivoInteiro) {
            responsavel_->AtribuirEmpresas(nullptr);
            responsavel_->Excluir(id);
        } else {
            TEmpresaHmlgo& e = responsavel_->Empresas();
            for (int linha : linhas)
                e.ExcluirLinha(linha);
        }
    });
    if (!ok)
        return;
    if (arquivoInteiro) {
        CarregarArquivos();
        mensagens_.MensagemParametros("KO0485", mtInformation, Botoes::OK, {"excluído"}, mbOK);
        if (!TemArquivos()) {
            accept();
            return;
        }
        // The flag keeps AbaAlterada from running, so the previous tab and the Excluir button are
        // set by hand here.
        trocandoAba_ = true;
        pgcAbas_->setCurrentIndex(abaResponsavel);
        trocandoAba_ = false;
        abaAnterior_ = abaResponsavel;
        btnExcluir_->setEnabled(true);
        return;
    }
    // Clearing the marker makes CarregarEmpresas reload the file without the deleted lines.
    arquivoMostrado_.clear();
    responsavel_->AtribuirEmpresas(nullptr);
    CarregarEmpresas();
    mensagens_.MensagemParametros("KO0068", mtInformation, Botoes::OK, {}, mbOK);
}

void ConsultarOcorrencias(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens)
{
    TfrmConsultaOcorrenciaChaveIdentificacao f(*ctx.sessao, mensagens, pai);
    // A failed first read and an empty register are reported here, and in both cases the dialog
    // never opens.
    if (f.FalhaLeitura()) {
        mensagens.Mensagem("KO0144", mtError, Botoes::OK);
        return;
    }
    if (!f.TemArquivos()) {
        mensagens.Mensagem("KO0092", mtInformation, Botoes::OK);
        return;
    }
    f.exec();
}

} // namespace drav
