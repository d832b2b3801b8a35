/*
 * Shows the files generated for sending, of four file types read from the protocol register, in a
 * sortable list, with a details page that lists the chosen file's employers and, for the chosen
 * employer, its workers. CarregarArquivos fills the list, and hidden columns keep the raw register
 * values that Detalhes, Imprimir, Excluir, Localizar and SalvarArquivo read back from the current
 * row. Detalhes and CarregarTrabalhadores cache what they loaded in arquivoDetalhado_ and
 * empresaDetalhada_, so they only query again when the file or employer changes. Tab switches made
 * by the code set trocandoPagina_ so that PaginaMudou and AbaDetalhesMudou do not start a load of
 * their own. The function members EscolherArquivo, PedirPesquisa, Visualizar and EscolherEnvelope
 * hold the dialogs the searches, printing and saving call, so each one can be replaced.
 */
#include "ui/enviados/TfrmArquivosEnviadosQueld.h"

#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Inicializacao.h"
#include "core/Mensagens.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"
#include "files/Layout.h"
#include "files/envelope/Selo.h"
#include "files/protocolo/Protocolo.h"
#include "files/rescisorio/Rescisorio.h"
#include "files/retorno/ExclusaoArquivo.h"
#include "reports/RelArquivos.h"
#include "ui/comum/Grades.h"
#include "ui/comum/Pesquisas.h"
#include "ui/principal/ExecucaoFechamento.h"
#include "ui/relatorios/Relatorios.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cctype>
#include <string>

namespace drav {

namespace {

// Every std::string shown here passes through QString::fromStdString, which reads it as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// File type of the payment files; it has no name of its own in the register yet.
constexpr int ArquivoPagamento = 9;
// Where a cell keeps the value it sorts by when its text does not sort (dates, amounts).
constexpr int kPapelOrdem = Qt::UserRole;

// Sorts by the kept value when the column has one, else by the text.
class TItemOrdenavel : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // QTreeWidget sorting calls this for each pair of rows. Kept values compare as numbers, so the
    // dates 45000.5 and 45001.0 sort by time, while their texts "dd/mm/yyyy" would sort by day
    // first. If either cell has no kept value, the texts are compared in locale order.
    bool operator<(const QTreeWidgetItem& outro) const override
    {
        // An item not yet in a tree has no sort column, so column 0 is used.
        const int coluna = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant a = data(coluna, kPapelOrdem), b = outro.data(coluna, kPapelOrdem);
        if (a.isValid() && b.isValid())
            return a.toDouble() < b.toDouble();
        return text(coluna).localeAwareCompare(outro.text(coluna)) < 0;
    }
};

// Builds each of the three grids. Single selection is used because every action reads only
// currentItem().
QTreeWidget* NovaGrade(QWidget* pai, const QString& nome, const QStringList& titulos)
{
    auto* g = new QTreeWidget(pai);
    g->setObjectName(nome);
    g->setColumnCount(static_cast<int>(titulos.size()));
    g->setHeaderLabels(titulos);
    g->setRootIsDecorated(false);
    g->setUniformRowHeights(true);
    g->setAllColumnsShowFocus(true);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows stay in the order they were read until a column title is clicked.
    g->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // The indicator was cleared just before, so turning sorting on here does not reorder the rows.
    g->setSortingEnabled(true);
    g->header()->setSectionResizeMode(QHeaderView::Interactive);
    return g;
}

// A date of zero or less shows as empty text and gets a kept value of 0, so blank dates come
// before every real date in ascending order.
void Data(QTreeWidgetItem* item, int coluna, TDateTime data)
{
    const bool tem = data > 0;
    item->setText(coluna, tem ? Q(FormatarData(data)) : QString());
    item->setData(coluna, kPapelOrdem, tem ? data : 0.0);
}

// The answered and rejected pictures: a green tick and a red cross.
QIcon Figura(bool atendido)
{
    // A transparent 16x16 pixmap, so only the disc and its mark show in the status column.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(atendido ? QColor(0x2e, 0x8b, 0x3a) : QColor(0xc6, 0x28, 0x28));
    // The disc leaves a one-pixel margin on each side; the white tick or cross is drawn on top of
    // it.
    pintor.drawEllipse(1, 1, 14, 14);
    pintor.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (atendido) {
        pintor.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}));
    } else {
        pintor.drawLine(QPointF(5, 5), QPointF(11, 11));
        pintor.drawLine(QPointF(11, 5), QPointF(5, 11));
    }
    return QIcon(p);
}

// Only inscription type 1 gets FormatarCNPJ; any other type is shown as stored.
std::string Inscricao(int tipo, const std::string& numero)
{
    return tipo == 1 ? FormatarCNPJ(numero) : numero;
}

// Text of the answer after the tag, up to the first blank.
std::string ValorPesquisa(const std::string& resto)
{
    // The rest is trimmed first, so "  123 ABC" gives "123". With no blank, find returns npos and
    // substr keeps the whole trimmed text.
    const std::string aparado = Aparar(resto);
    return aparado.substr(0, aparado.find(' '));
}

bool SoNumeros(const std::string& s)
{
    // At most 18 digits, so std::stoll on any text accepted here fits in a long long and cannot
    // throw for range.
    if (s.empty() || s.size() > 18)
        return false;
    // Each byte goes through unsigned char, so bytes above 127 reach isdigit as non-negative
    // values.
    for (unsigned char c : s)
        if (!std::isdigit(c))
            return false;
    return true;
}

bool ComecaCom(const QString& texto, const std::string& inicio)
{
    // An empty prefix matches nothing; without this check it would match the first row.
    return !inicio.empty() && texto.startsWith(Q(inicio), Qt::CaseInsensitive);
}

} // namespace

// Builds the list page (index 0) and the details page (index 1), wires the signals, loads the list
// and selects its first row. The TProtocolo it owns works on the same session the other queries
// use.
TfrmArquivosEnviadosQueld::TfrmArquivosEnviadosQueld(TDBUtils& sessao, TMensagens& mensagens, QWidget* pai)
    : QDialog(pai), sessao_(sessao), mensagens_(mensagens), protocolo_(std::make_unique<TProtocolo>(sessao))
{
    setObjectName(QStringLiteral("frmArquivosEnviadosQueld"));
    setWindowTitle(QString::fromUtf8("Consulta de Arquivos Gerados para Envio à QUELD"));
    setModal(true);
    resize(900, 480);

    pgcPaginas_ = new QTabWidget(this);

    // --- file list ---
    auto* paginaLista = new QWidget(pgcPaginas_);
    // The title order must follow the c* column constants. Every column from cTipo on is hidden
    // and holds a raw register value that the other methods read back.
    lstArquivos_ = NovaGrade(paginaLista, QStringLiteral("lstArquivos"),
                             {QString(), QStringLiteral("Arquivo"), QString::fromUtf8("Data de Geração"),
                              QStringLiteral("Nome do Arquivo"), QStringLiteral("NU_ARQUIVO"),
                              QStringLiteral("CO_PROTOCOLO"), QStringLiteral("NU_IDENTIFICADOR_ARQUIVO"),
                              QStringLiteral("IC_ARQUIVO_VALIDO"), QStringLiteral("IC_ARQUIVO_ATENDIDO"),
                              QStringLiteral("DT_GERACAO")});
    for (int c = cTipo; c < cTotalColunasArquivo; ++c)
        lstArquivos_->setColumnHidden(c, true);
    // Gives fixed widths to the picture column, the type name and the generation time.
    lstArquivos_->header()->resizeSection(cSituacao, 28);
    lstArquivos_->header()->resizeSection(cArquivo, 220);
    lstArquivos_->header()->resizeSection(cGeracao, 140);
    // The last section is a hidden column, so the name column takes the spare width instead.
    lstArquivos_->header()->setStretchLastSection(false);
    lstArquivos_->header()->setSectionResizeMode(cNome, QHeaderView::Stretch);
    (new QVBoxLayout(paginaLista))->addWidget(lstArquivos_);
    pgcPaginas_->addTab(paginaLista, QStringLiteral("Controle de Arquivos"));

    // --- details ---
    auto* paginaDetalhes = new QWidget(pgcPaginas_);
    auto* vDet = new QVBoxLayout(paginaDetalhes);
    auto* cabecalho = new QHBoxLayout;
    lblArquivo_ = new QLabel(paginaDetalhes);
    // The path can be selected with the mouse, so it can be copied.
    lblArquivo_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblGeracao_ = new QLabel(paginaDetalhes);
    lblProtocolo_ = new QLabel(paginaDetalhes);
    lblRecolhimento_ = new QLabel(paginaDetalhes);
    // The path gets a line of its own: it is usually longer than the window.
    vDet->addWidget(lblArquivo_);
    cabecalho->addWidget(lblGeracao_);
    cabecalho->addSpacing(24);
    cabecalho->addWidget(lblProtocolo_);
    cabecalho->addSpacing(24);
    cabecalho->addWidget(lblRecolhimento_);
    cabecalho->addStretch(1);
    vDet->addLayout(cabecalho);

    pgcDetalhes_ = new QTabWidget(paginaDetalhes);
    auto* abaEmpresa = new QWidget(pgcDetalhes_);
    // The hidden ceNumero column keeps the raw inscription number as text and the inscription type
    // as its kept value.
    lstEmpresas_ = NovaGrade(abaEmpresa, QStringLiteral("lstEmpresas"),
                             {QString::fromUtf8("Inscrição"), QString::fromUtf8("Razão Social"),
                              QStringLiteral("Data de Processamento"), QStringLiteral("Valor Total"),
                              QString::fromUtf8("Código de Barras"), QStringLiteral("Data Recolhimento"),
                              QStringLiteral("NU_INSCRICAO_ENVIO")});
    lstEmpresas_->setColumnHidden(ceNumero, true);
    lstEmpresas_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Columns fit their contents but never drop below 90 pixels.
    lstEmpresas_->header()->setMinimumSectionSize(90);
    (new QVBoxLayout(abaEmpresa))->addWidget(lstEmpresas_);
    pgcDetalhes_->addTab(abaEmpresa, QStringLiteral("Empresa"));

    auto* abaTrabalhador = new QWidget(pgcDetalhes_);
    auto* vTrab = new QVBoxLayout(abaTrabalhador);
    lblEmpresa_ = new QLabel(abaTrabalhador);
    vTrab->addWidget(lblEmpresa_);
    // The hidden ctNumero column keeps the PIS as stored, which SelecionarTrabalhador compares
    // against.
    lstTrabalhadores_ = NovaGrade(abaTrabalhador, QStringLiteral("lstTrabalhadores"),
                                  {QStringLiteral("PIS/PASEP"), QStringLiteral("Nome"), QString::fromUtf8("Admissão"),
                                   QStringLiteral("Valor"), QStringLiteral("NU_PIS_ENVIO")});
    lstTrabalhadores_->setColumnHidden(ctNumero, true);
    lstTrabalhadores_->header()->resizeSection(ctPis, 120);
    lstTrabalhadores_->header()->resizeSection(ctNome, 260);
    vTrab->addWidget(lstTrabalhadores_);
    pgcDetalhes_->addTab(abaTrabalhador, QStringLiteral("Trabalhador"));
    vDet->addWidget(pgcDetalhes_);
    pgcPaginas_->addTab(paginaDetalhes, QStringLiteral("Detalhes"));

    // --- buttons ---
    auto* botoes = new QHBoxLayout;
    // Each button goes into the bottom row in the order it is made; the stretch added before
    // Fechar pushes that button to the far end.
    auto botao = [this, botoes](const QString& texto, const QString& nome) {
        return NovoBotaoLinha(this, botoes, texto, nome);
    };
    btnDetalhes_ = botao(QStringLiteral("&Detalhes"), QStringLiteral("btnDetalhes"));
    btnExcluir_ = botao(QStringLiteral("Excl&uir"), QStringLiteral("btnExcluir"));
    btnSalvar_ = botao(QStringLiteral("&Salvar Arquivo"), QStringLiteral("btnSalvarArquivo"));
    btnLocalizar_ = botao(QStringLiteral("&Localizar"), QStringLiteral("btnLocalizar"));
    btnImprimir_ = botao(QStringLiteral("&Imprimir"), QStringLiteral("btnImprimir"));
    botoes->addStretch(1);
    btnFechar_ = botao(QStringLiteral("&Fechar"), QStringLiteral("btnFechar"));
    // SalvarArquivo asks for its destination through this function.
    EscolherEnvelope = DialogoSalvarEnvelope(this);

    auto* v = new QVBoxLayout(this);
    v->addWidget(pgcPaginas_);
    v->addLayout(botoes);

    // Returns the position of the chosen text in the list, or -1 when the dialog is cancelled;
    // ArquivoDaPesquisa maps that position back to a file identifier.
    EscolherArquivo = [this](const std::vector<std::string>& opcoes) {
        QStringList itens;
        for (const std::string& o : opcoes)
            itens << Q(o);
        bool ok = false;
        const QString escolhido = QInputDialog::getItem(this, QString::fromUtf8("Seleção de Arquivo"),
                                                        QStringLiteral("Arquivo:"), itens, 0, false, &ok);
        return ok ? static_cast<int>(itens.indexOf(escolhido)) : -1;
    };
    // Picks the search dialog for the grid in view. Localizar splits the answer at its first dash
    // into a tag and a value.
    PedirPesquisa = [this](int contexto) {
        if (contexto == pqTrabalhadores)
            return PesquisarTrabalhador(this);
        if (contexto == pqEmpresas)
            return PesquisarEmpresa(2, this);
        return PesquisarProtocolo({}, 2, this);
    };

    // Double-clicking a file opens its details, just as the Detalhes button does.
    connect(lstArquivos_, &QTreeWidget::itemDoubleClicked, this, [this] { Detalhes(); });
    connect(lstArquivos_, &QTreeWidget::currentItemChanged, this, [this] { AtualizarBotoes(); });
    connect(btnDetalhes_, &QPushButton::clicked, this, [this] { Detalhes(); });
    connect(btnExcluir_, &QPushButton::clicked, this, [this] { Excluir(); });
    connect(btnSalvar_, &QPushButton::clicked, this, [this] { SalvarArquivo(); });
    connect(btnLocalizar_, &QPushButton::clicked, this, &TfrmArquivosEnviadosQueld::btnLocalizarClick);
    connect(btnImprimir_, &QPushButton::clicked, this, [this] { Imprimir(); });
    Visualizar = [this](const DocumentoRelatorio& d) { VisualizarRelatorio(this, d); };
    connect(btnFechar_, &QPushButton::clicked, this, &QDialog::accept);
    // A click on the Detalhes page tab loads that page through PaginaMudou; a click on the
    // Trabalhador tab loads its workers through AbaDetalhesMudou.
    connect(pgcPaginas_, &QTabWidget::currentChanged, this, &TfrmArquivosEnviadosQueld::PaginaMudou);
    connect(pgcDetalhes_, &QTabWidget::currentChanged, this, &TfrmArquivosEnviadosQueld::AbaDetalhesMudou);

    // The buttons depend on the current row, so they are set after the list is loaded.
    CarregarArquivos();
    AtualizarBotoes();
    if (lstArquivos_->topLevelItemCount() == 0)
        mensagens_.Mensagem("AE0310", mtInformation, Botoes::OK, mbOK);
}

TfrmArquivosEnviadosQueld::~TfrmArquivosEnviadosQueld() = default;

// Reloads the whole list from the register, so any rows and icons from an earlier load are dropped
// first.
void TfrmArquivosEnviadosQueld::CarregarArquivos()
{
    lstArquivos_->clear();
    // Only these four types are listed. ItemArquivo finds nothing for other types, which lets
    // ArquivoDaPesquisa skip them.
    protocolo_->ListarPorTipo({ArquivoRescisorio, ArquivoReenvioGuias, ArquivoSolicitacaoSaldo, ArquivoPagamento});
    TResultado& r = protocolo_->DataSet();
    // The two icons are drawn once for each load, not once for each row.
    const QIcon atendido = Figura(true), rejeitado = Figura(false);
    for (r.First(); !r.Eof(); r.Next()) {
        auto* item = new TItemOrdenavel(lstArquivos_);
        const std::string valido = Aparar(r.FieldByName("IC_ARQUIVO_VALIDO").AsString());
        const std::string respondido = Aparar(r.FieldByName("IC_ARQUIVO_ATENDIDO").AsString());
        // A picture is shown only when the file was answered and its valid flag is S or N. The
        // kept values 0 (no answer), 1 (answered) and 2 (rejected) give that order on an ascending
        // sort.
        if (respondido == "S" && (valido == "S" || valido == "N")) {
            item->setIcon(cSituacao, valido == "S" ? atendido : rejeitado);
            item->setToolTip(cSituacao, valido == "S" ? QStringLiteral("Atendido") : QStringLiteral("Rejeitado"));
            item->setData(cSituacao, kPapelOrdem, valido == "S" ? 1 : 2);
        } else {
            item->setData(cSituacao, kPapelOrdem, 0);
        }
        item->setText(cArquivo, Q(Aparar(r.FieldByName("DE_ARQUIVO").AsString())));
        const TDateTime geracao = r.FieldByName("DT_GERACAO_ARQUIVO").AsDateTime();
        const bool temGeracao = geracao > 0;
        // The visible column shows seconds; the hidden cGeracaoCompleta column keeps milliseconds
        // as well, and both sort by the same date value.
        item->setText(cGeracao, temGeracao ? Q(FormatarDataHora("dd/mm/yyyy hh:nn:ss", geracao)) : QString());
        item->setData(cGeracao, kPapelOrdem, temGeracao ? geracao : 0.0);
        item->setText(cGeracaoCompleta,
                      temGeracao ? Q(FormatarDataHora("dd/mm/yyyy hh:nn:ss,zzz", geracao)) : QString());
        item->setData(cGeracaoCompleta, kPapelOrdem, temGeracao ? geracao : 0.0);
        const QString nome = Q(r.FieldByName("NM_ARQUIVO").AsString());
        item->setText(cNome, nome);
        item->setToolTip(cNome, nome);
        // The type number kept here drives TipoSelecionado, Imprimir and Detalhes.
        item->setText(cTipo, QString::number(r.FieldByName("NU_ARQUIVO").AsInteger()));
        item->setText(cProtocolo, Q(Aparar(r.FieldByName("CO_PROTOCOLO").AsString())));
        item->setText(cIdentificador, Q(Aparar(r.FieldByName("NU_IDENTIFICADOR_ARQUIVO").AsString())));
        item->setText(cValido, Q(valido));
        item->setText(cAtendido, Q(respondido));
    }
    // Selecting the first row gives the buttons and Detalhes a current item straight away.
    if (lstArquivos_->topLevelItemCount() > 0)
        lstArquivos_->setCurrentItem(lstArquivos_->topLevelItem(0));
}

namespace {

// The column a grid is sorted by, as the listing's order; nothing when it is not sorted.
std::string OrdemGrade(const QTreeWidget* g, const std::vector<std::pair<int, const char*>>& colunas)
{
    // After the constructor cleared the indicator, this section is -1 until a title is clicked, so
    // no pair matches and the result is empty.
    const int coluna = g->header()->sortIndicatorSection();
    for (const auto& [c, nome] : colunas)
        if (c == coluna) {
            const char* direcao = g->header()->sortIndicatorOrder() == Qt::DescendingOrder ? " DESC" : " ASC";
            std::string r;
            std::string resto = nome;
            // Each comma-separated column gets the direction. A descending sort on the inscription
            // column gives "EMP.NU_TIPO_INSCRICAO_ENVIO DESC, EMP.NU_INSCRICAO_ENVIO DESC".
            for (std::size_t p; (p = resto.find(',')) != std::string::npos; resto = resto.substr(p + 1))
                r += resto.substr(0, p) + direcao + ", ";
            return r + resto + direcao;
        }
    return {};
}

} // namespace

// Builds the report filter from the current file row's hidden columns and orders the report as the
// grids are sorted. Returns false when there is no row or no data.
bool TfrmArquivosEnviadosQueld::Imprimir()
{
    const QTreeWidgetItem* item = lstArquivos_->currentItem();
    if (!item)
        return false;
    FiltroArquivos f;
    f.tipoArquivo = item->text(cTipo).toInt();
    f.protocolo = item->text(cProtocolo).toStdString();
    f.identificador = item->text(cIdentificador).toStdString();
    // On the details page, the report is limited to the current employer. SoNumeros screens the
    // number first, so std::stoll gets only digits.
    if (pgcPaginas_->currentIndex() == 1) {
        const QTreeWidgetItem* empresa = lstEmpresas_->currentItem();
        if (empresa && SoNumeros(empresa->text(ceNumero).toStdString()))
            f.inscricoes.push_back(std::stoll(empresa->text(ceNumero).toStdString()));
    }
    // The employer grid's order comes first, and the worker grid's order is added after it with a
    // comma.
    std::string ordem = OrdemGrade(lstEmpresas_, {{ceInscricao, "EMP.NU_TIPO_INSCRICAO_ENVIO,EMP.NU_INSCRICAO_ENVIO"},
                                                  {ceRazao, "EMP.NO_RAZAO_SOCIAL"},
                                                  {ceValor, "EMP.VR_TOTAL_RECOLHIDO"},
                                                  {ceBarras, "EMP.CO_BARRAS_ENVIO_EMPRESA"}});
    // For type 6 the worker grid's order is left out of the report order.
    if (f.tipoArquivo != 6) {
        const std::string trabalhadores =
            OrdemGrade(lstTrabalhadores_, {{ctPis, "TRAB.NU_PIS_ENVIO"}, {ctNome, "TRAB.NO_EMPREGADO"},
                                           {ctAdmissao, "TRAB.DT_ADMISSAO_ENVIO"}, {ctValor, "TRAB.VR_TOTAL_RECOLHIDO"}});
        if (!trabalhadores.empty())
            ordem += (ordem.empty() ? "" : ", ") + trabalhadores;
    }
    f.ordem = ordem;

    DocumentoRelatorio doc;
    bool tem = false;
    // Type 6, type 7 and every other type each have their own report; tem records whether Preparar
    // found anything.
    if (f.tipoArquivo == 6) {
        TRelArqSolicitaReenvio r(sessao_);
        if ((tem = r.Preparar(f)))
            doc = r.Documento();
    } else if (f.tipoArquivo == 7) {
        TRelArqSolicitaSaldo r(sessao_);
        if ((tem = r.Preparar(f)))
            doc = r.Documento();
    } else {
        TRelArquivosEnviados r(sessao_);
        if ((tem = r.Preparar(f)))
            doc = r.Documento();
    }
    if (!tem) {
        // Types 6 and 7 get a plain information box; the other types get message RE0086 as an
        // error.
        if (f.tipoArquivo == 6 || f.tipoArquivo == 7)
            mensagens_.Apresentador().Mostrar(
                DialogoMensagem{mtInformation, Botoes::OK, mbOK, "DRAV Eletrônica", "Não há dados para gerar o relatório"});
        else
            mensagens_.Mensagem("RE0086", mtError, Botoes::OK, mbOK);
        return false;
    }
    // Goes through the replaceable Visualizar, which the constructor points at
    // VisualizarRelatorio.
    Visualizar(doc);
    return true;
}

// Returns 0 when no row is current. That matches none of the listed types, so the save button
// stays hidden.
int TfrmArquivosEnviadosQueld::TipoSelecionado() const
{
    const QTreeWidgetItem* item = lstArquivos_->currentItem();
    return item ? item->text(cTipo).toInt() : 0;
}

void TfrmArquivosEnviadosQueld::AtualizarBotoes()
{
    // Detalhes and Excluir show only on the list page. Salvar shows only there, and only for a
    // current row of type ArquivoRescisorio.
    const bool lista = pgcPaginas_->currentIndex() == 0;
    btnDetalhes_->setVisible(lista);
    btnExcluir_->setVisible(lista);
    btnSalvar_->setVisible(lista && TipoSelecionado() == ArquivoRescisorio);
}

// Loads the employers of the current file unless that file is already loaded, fills the header
// labels, and shows the Empresa tab of the details page. On failure it shows a message, goes back
// to the list and returns false.
bool TfrmArquivosEnviadosQueld::Detalhes()
{
    // Switches pages with trocandoPagina_ set, so PaginaMudou does not call Detalhes again.
    auto voltar = [this] {
        trocandoPagina_ = true;
        pgcPaginas_->setCurrentIndex(0);
        trocandoPagina_ = false;
        AtualizarBotoes();
        return false;
    };
    QTreeWidgetItem* item = lstArquivos_->currentItem();
    if (!item) {
        mensagens_.Mensagem("AE0299", mtWarning, Botoes::OK, mbOK);
        return voltar();
    }
    const std::string identificador = item->text(cIdentificador).toStdString();
    const int tipo = item->text(cTipo).toInt();
    // When the same file is opened again, its employer selection and worker grid are kept and
    // nothing is queried.
    if (identificador != arquivoDetalhado_) {
        lstEmpresas_->clear();
        lstTrabalhadores_->clear();
        // The cache keys are cleared before loading, so a load that finds no employers leaves no
        // stale key and the next attempt queries again.
        arquivoDetalhado_.clear();
        empresaDetalhada_.clear();
        auto r = protocolo_->ListarEnvioEmpresas(identificador);
        TDateTime recolhimento = 0;
        for (r->First(); !r->Eof(); r->Next()) {
            auto* e = new TItemOrdenavel(lstEmpresas_);
            const int tipoInscricao = r->FieldByName("NU_TIPO_INSCRICAO_ENVIO").AsInteger();
            const std::string numero = r->FieldByName("NU_INSCRICAO_ENVIO").AsString();
            e->setText(ceInscricao, Q(Inscricao(tipoInscricao, numero)));
            // The sort key puts the inscription type above a 15-digit span. Type 1 with number
            // 12345678000199 gives 1012345678000199, so rows group by type and then by number. A
            // non-numeric number counts as 0.
            e->setData(ceInscricao, kPapelOrdem, tipoInscricao * 1e15 + static_cast<double>(SoNumeros(numero) ? std::stoll(numero) : 0));
            e->setText(ceRazao, Q(Aparar(r->FieldByName("NO_RAZAO_SOCIAL").AsString())));
            Data(e, ceProcessamento, r->FieldByName("DT_PROCESSAMENTO").AsDateTime());
            // A null total shows as empty text, but it still sorts by whatever AsFloat returns.
            const bool temValor = !r->FieldByName("VR_TOTAL_RECOLHIDO").IsNull();
            const double valor = r->FieldByName("VR_TOTAL_RECOLHIDO").AsFloat();
            e->setText(ceValor, temValor ? Q(FormatarValor(valor)) : QString());
            e->setData(ceValor, kPapelOrdem, valor);
            e->setTextAlignment(ceValor, Qt::AlignRight | Qt::AlignVCenter);
            e->setText(ceBarras, Q(Aparar(r->FieldByName("CO_BARRAS_ENVIO_EMPRESA").AsString())));
            // Each row overwrites this date, so the header shows the recolhimento date of the last
            // employer read.
            recolhimento = r->FieldByName("DT_RECOLHIMENTO_ENVIO_EMPRESA").AsDateTime();
            Data(e, ceRecolhimento, recolhimento);
            e->setText(ceNumero, Q(numero));
            // The inscription type kept here is read by CarregarTrabalhadores to filter workers
            // and to build its cache key.
            e->setData(ceNumero, kPapelOrdem, tipoInscricao);
        }
        // No employers means the file cannot be detailed. arquivoDetalhado_ stays empty, so the
        // next try queries again.
        if (lstEmpresas_->topLevelItemCount() == 0) {
            mensagens_.Mensagem("AE0297", mtWarning, Botoes::OK, mbOK);
            return voltar();
        }
        arquivoDetalhado_ = identificador;
        lstEmpresas_->setCurrentItem(lstEmpresas_->topLevelItem(0));

        // The same column holds the payment date for ArquivoPagamento files and the processing
        // date for the other types.
        lstEmpresas_->headerItem()->setText(ceProcessamento, tipo == ArquivoPagamento
                                                                 ? QStringLiteral("Data de Pagamento")
                                                                 : QStringLiteral("Data de Processamento"));
        // Worker values are shown only for ArquivoRescisorio files.
        lstTrabalhadores_->setColumnHidden(ctValor, tipo != ArquivoRescisorio);
        lblArquivo_->setText(QStringLiteral("Arquivo: ") + item->text(cNome));
        lblArquivo_->setToolTip(item->text(cNome));
        lblGeracao_->setText(QString::fromUtf8("Data de Geração: ") + item->text(cGeracao));
        lblProtocolo_->setText(QStringLiteral("Protocolo: ") + item->text(cProtocolo));
        // No protocol label for guide-resend and balance-request files; the recolhimento date
        // shows only for ArquivoRescisorio and ArquivoPagamento files.
        lblProtocolo_->setVisible(tipo != ArquivoReenvioGuias && tipo != ArquivoSolicitacaoSaldo);
        lblRecolhimento_->setText(QStringLiteral("Data de Recolhimento: ") +
                                  (recolhimento > 0 ? Q(FormatarData(recolhimento)) : QString()));
        lblRecolhimento_->setVisible(tipo == ArquivoRescisorio || tipo == ArquivoPagamento);
        // Guide-resend files have no Trabalhador tab.
        pgcDetalhes_->setTabVisible(1, tipo != ArquivoReenvioGuias);
    }
    // Each successful call ends on the Empresa tab, whether or not the data was reloaded.
    trocandoPagina_ = true;
    pgcDetalhes_->setCurrentIndex(0);
    pgcPaginas_->setCurrentIndex(1);
    trocandoPagina_ = false;
    AtualizarBotoes();
    return true;
}

// Handles a user switching pages. Going to page 1 runs Detalhes, which goes back to page 0 if it
// fails.
void TfrmArquivosEnviadosQueld::PaginaMudou(int indice)
{
    if (!trocandoPagina_ && indice == 1)
        Detalhes();
    AtualizarBotoes();
}

// The Trabalhador tab needs a current employer. Without one it warns and goes back to the Empresa
// tab, with the flag set so this handler does not run again.
void TfrmArquivosEnviadosQueld::AbaDetalhesMudou(int indice)
{
    if (trocandoPagina_ || indice != 1)
        return;
    if (!lstEmpresas_->currentItem()) {
        mensagens_.Mensagem("AE0229", mtWarning, Botoes::OK, mbOK);
        trocandoPagina_ = true;
        pgcDetalhes_->setCurrentIndex(0);
        trocandoPagina_ = false;
        return;
    }
    CarregarTrabalhadores();
}

// Loads the workers of the current employer. The cache key joins the file identifier, the
// inscription type and the number: file X, type 1, number 123 gives "X|1|123". An unchanged key
// skips the query.
void TfrmArquivosEnviadosQueld::CarregarTrabalhadores()
{
    const QTreeWidgetItem* empresa = lstEmpresas_->currentItem();
    if (!empresa)
        return;
    const std::string numero = empresa->text(ceNumero).toStdString();
    const std::string chave = arquivoDetalhado_ + "|" + empresa->data(ceNumero, kPapelOrdem).toString().toStdString() +
                              "|" + numero;
    if (chave == empresaDetalhada_)
        return;
    lstTrabalhadores_->clear();
    lblEmpresa_->setText(QStringLiteral("Empresa: ") + empresa->text(ceInscricao) + QStringLiteral(" - ") +
                         empresa->text(ceRazao));
    // The query selects by file and number only, so the loop below also filters by inscription
    // type.
    auto r = protocolo_->ListarEnvioEmpregados(arquivoDetalhado_, numero);
    const int tipoInscricao = empresa->data(ceNumero, kPapelOrdem).toInt();
    for (r->First(); !r->Eof(); r->Next()) {
        // The same number may belong to a CNPJ and a CEI; the grid shows the selected employer's.
        if (r->FieldByName("NU_TIPO_INSCRICAO_ENVIO").AsInteger() != tipoInscricao)
            continue;
        auto* t = new TItemOrdenavel(lstTrabalhadores_);
        const std::string pis = r->FieldByName("NU_PIS_ENVIO").AsString();
        t->setText(ctPis, Q(FormatarPIS(pis)));
        t->setText(ctNome, Q(Aparar(r->FieldByName("NO_EMPREGADO").AsString())));
        Data(t, ctAdmissao, r->FieldByName("DT_ADMISSAO_ENVIO").AsDateTime());
        const double valor = r->FieldByName("VR_TOTAL_RECOLHIDO").AsFloat();
        t->setText(ctValor, r->FieldByName("VR_TOTAL_RECOLHIDO").IsNull() ? QString() : Q(FormatarValor(valor)));
        t->setData(ctValor, kPapelOrdem, valor);
        t->setTextAlignment(ctValor, Qt::AlignRight | Qt::AlignVCenter);
        t->setText(ctNumero, Q(pis));
    }
    if (lstTrabalhadores_->topLevelItemCount() > 0)
        lstTrabalhadores_->setCurrentItem(lstTrabalhadores_->topLevelItem(0));
    // The key is stored even when no worker matched, so an empty grid is not queried again for the
    // same employer.
    empresaDetalhada_ = chave;
}

// Deletes the current file after a confirmation whose default answer is No. It works only on the
// list page.
bool TfrmArquivosEnviadosQueld::Excluir()
{
    if (pgcPaginas_->currentIndex() != 0)
        return false;
    QTreeWidgetItem* item = lstArquivos_->currentItem();
    if (!item) {
        mensagens_.Mensagem("AE0299", mtWarning, Botoes::OK, mbOK);
        return false;
    }
    if (mensagens_.Mensagem("AE0036", mtConfirmation, Botoes::SimNao, mbNo) != mrYes)
        return false;

    const std::string identificador = item->text(cIdentificador).toStdString();
    bool excluido = false;
    try {
        // The guides the file produced go with it, and links paid only by them are unpaid again.
        excluido = ExcluirArquivoEnviado(sessao_, identificador);
    } catch (const EBancoDados&) {
        excluido = false; // the guard has rolled back
    }
    if (!excluido) {
        mensagens_.Mensagem("AE0258", mtError, Botoes::OK, mbOK);
        return false;
    }
    // Deleting the item also removes its row from the grid.
    delete item;
    // If the deleted file was the one in the details page, the cache and both detail grids are
    // cleared, so that page cannot show a removed file.
    if (identificador == arquivoDetalhado_) {
        arquivoDetalhado_.clear();
        empresaDetalhada_.clear();
        lstEmpresas_->clear();
        lstTrabalhadores_->clear();
    }
    AtualizarBotoes();
    mensagens_.Mensagem("AE0068", mtInformation, Botoes::OK, mbOK);
    return true;
}

// The search dialog depends on the view: files on the list page, and employers or workers on the
// details page, as chosen by its tab.
void TfrmArquivosEnviadosQueld::btnLocalizarClick()
{
    int contexto = pqArquivos;
    if (pgcPaginas_->currentIndex() == 1)
        contexto = pgcDetalhes_->currentIndex() == 1 ? pqTrabalhadores : pqEmpresas;
    const std::string resposta = PedirPesquisa ? PedirPesquisa(contexto) : std::string();
    if (!resposta.empty())
        Localizar(resposta);
}

// A linear scan that compares the whole text of one column; the first matching row wins, or
// nullptr when none matches.
QTreeWidgetItem* TfrmArquivosEnviadosQueld::ItemArquivo(const std::string& valor, int coluna) const
{
    for (int i = 0; i < lstArquivos_->topLevelItemCount(); ++i)
        if (lstArquivos_->topLevelItem(i)->text(coluna).toStdString() == valor)
            return lstArquivos_->topLevelItem(i);
    return nullptr;
}

// With an inscription, a row matches on the CNPJ-formatted form, the raw number or the text as
// shown. With an empty inscription, it matches a case-insensitive name prefix. The first match
// becomes current.
bool TfrmArquivosEnviadosQueld::SelecionarEmpresa(const std::string& inscricao, const std::string& nome)
{
    for (int i = 0; i < lstEmpresas_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* e = lstEmpresas_->topLevelItem(i);
        const bool achou = inscricao.empty()
                               ? ComecaCom(e->text(ceRazao), nome)
                               : (e->text(ceInscricao).toStdString() == FormatarCNPJ(inscricao) ||
                                  e->text(ceNumero).toStdString() == inscricao ||
                                  e->text(ceInscricao).toStdString() == inscricao);
        if (achou) {
            lstEmpresas_->setCurrentItem(e);
            return true;
        }
    }
    return false;
}

// With a PIS, a row matches on the formatted or the raw PIS; with an empty PIS, on a
// case-insensitive name prefix. The first match becomes current.
bool TfrmArquivosEnviadosQueld::SelecionarTrabalhador(const std::string& pis, const std::string& nome)
{
    for (int i = 0; i < lstTrabalhadores_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* t = lstTrabalhadores_->topLevelItem(i);
        const bool achou = pis.empty() ? ComecaCom(t->text(ctNome), nome)
                                       : (t->text(ctPis).toStdString() == FormatarPIS(pis) ||
                                          t->text(ctNumero).toStdString() == pis);
        if (achou) {
            lstTrabalhadores_->setCurrentItem(t);
            return true;
        }
    }
    return false;
}

// Finds which listed file holds the given employer or worker. One match is returned directly;
// several are offered through EscolherArquivo; none, a cancel or an out-of-range choice give an
// empty string.
std::string TfrmArquivosEnviadosQueld::ArquivoDaPesquisa(bool trabalhador, bool porNome, const std::string& valor)
{
    // Only digits reach a numeric column; a name goes in as a quoted text.
    if (!porNome && !SoNumeros(valor))
        return {};
    const std::string tabela = trabalhador ? "SFGTBG16_ENVIO_EMPREGADO" : "SFGTBG15_ENVIO_EMPRESA";
    const std::string coluna = trabalhador ? (porNome ? "NO_EMPREGADO" : "NU_PIS_ENVIO")
                                           : (porNome ? "NO_RAZAO_SOCIAL" : "NU_INSCRICAO_ENVIO");
    // A name is matched as a case-insensitive prefix; a number must equal the column exactly.
    const std::string condicao = porNome ? "UPPER(ENV." + coluna + ") STARTING WITH UPPER(" + SqlTexto(valor) + ")"
                                         : "ENV." + coluna + " = " + valor;
    // Files that were never sent all have an empty protocol code, so the file is told by its
    // identifier.
    auto r = sessao_.AbrirConsulta(
        "SELECT DISTINCT TIPARQ.DE_ARQUIVO, ARQ.CO_PROTOCOLO, ARQ.NU_IDENTIFICADOR_ARQUIVO, ARQ.DT_GERACAO_ARQUIVO "
        "FROM " + tabela + " ENV JOIN SFGTBG13_ARQUIVO ARQ ON ENV.NU_IDENTIFICADOR_ARQUIVO = "
        "ARQ.NU_IDENTIFICADOR_ARQUIVO JOIN SFGTBT12_TIPO_ARQUIVO TIPARQ ON ARQ.NU_ARQUIVO = TIPARQ.NU_ARQUIVO "
        "WHERE " + condicao + " ORDER BY TIPARQ.DE_ARQUIVO, ARQ.CO_PROTOCOLO, ARQ.DT_GERACAO_ARQUIVO");
    std::vector<std::string> identificadores, opcoes;
    for (r->First(); !r->Eof(); r->Next()) {
        const std::string id = Aparar(r->FieldByName("NU_IDENTIFICADOR_ARQUIVO").AsString());
        if (!ItemArquivo(id, cIdentificador))
            continue; // a file type this window does not list
        identificadores.push_back(id);
        const std::string protocolo = Aparar(r->FieldByName("CO_PROTOCOLO").AsString());
        const TDateTime geracao = r->FieldByName("DT_GERACAO_ARQUIVO").AsDateTime();
        opcoes.push_back(Aparar(r->FieldByName("DE_ARQUIVO").AsString()) + " - " +
                         (protocolo.empty() ? FormatarDataHora("dd/mm/yyyy hh:nn:ss", geracao) : protocolo));
    }
    // Exactly one file needs no question.
    if (identificadores.size() == 1)
        return identificadores.front();
    if (identificadores.empty() || !EscolherArquivo)
        return {};
    const int escolha = EscolherArquivo(opcoes);
    return escolha >= 0 && escolha < static_cast<int>(identificadores.size())
               ? identificadores[static_cast<std::size_t>(escolha)]
               : std::string();
}

// Parses the search answer at its first dash into a tag (PROTOCOLO, INSCRICAO, RAZAO, PIS/PASEP or
// NOME) and a value cut at its first blank. It then selects the match, going from the file down to
// the employer and the worker when needed. Returns false after a message when nothing is found.
bool TfrmArquivosEnviadosQueld::Localizar(const std::string& pesquisa)
{
    const std::size_t traco = pesquisa.find('-');
    if (traco == std::string::npos)
        return false;
    const std::string etiqueta = pesquisa.substr(0, traco);
    const std::string valor = ValorPesquisa(pesquisa.substr(traco + 1));
    const bool naLista = pgcPaginas_->currentIndex() == 0;
    const bool naAbaTrabalhador = !naLista && pgcDetalhes_->currentIndex() == 1;
    const bool porNome = etiqueta == "RAZAO" || etiqueta == "NOME";
    const bool trabalhador = etiqueta == "PIS/PASEP" || etiqueta == "NOME";
    auto naoEncontrado = [this] {
        mensagens_.Mensagem("AE0092", mtInformation, Botoes::OK, mbOK);
        return false;
    };

    // A protocol search looks only at the list and goes back to the list page.
    if (etiqueta == "PROTOCOLO") {
        QTreeWidgetItem* item = valor.empty() ? nullptr : ItemArquivo(valor, cProtocolo);
        if (!item) {
            mensagens_.Mensagem("AE0348", mtInformation, Botoes::OK, mbOK);
            return false;
        }
        trocandoPagina_ = true;
        pgcPaginas_->setCurrentIndex(0);
        trocandoPagina_ = false;
        lstArquivos_->setCurrentItem(item);
        AtualizarBotoes();
        return true;
    }
    // An empty value or an unknown tag ends here as not found.
    if (valor.empty() || !(etiqueta == "INSCRICAO" || etiqueta == "RAZAO" || trabalhador))
        return naoEncontrado();

    const std::string inscricao = etiqueta == "INSCRICAO" ? SoDigitos(valor) : std::string();
    const std::string pis = etiqueta == "PIS/PASEP" ? SoDigitos(valor) : std::string();
    const std::string nome = porNome ? valor : std::string();

    // An employer search made from the details page stays within the employers already loaded.
    if (!trabalhador && !naLista)
        return SelecionarEmpresa(inscricao, nome) || naoEncontrado();
    // A worker search made from the Trabalhador tab stays within that tab's grid.
    if (trabalhador && naAbaTrabalhador)
        return SelecionarTrabalhador(pis, nome) || naoEncontrado();

    // Find the file first, then open it and go down to the employer (and the worker).
    const std::string identificador =
        ArquivoDaPesquisa(trabalhador, porNome, trabalhador ? (porNome ? nome : pis) : (porNome ? nome : inscricao));
    QTreeWidgetItem* item = identificador.empty() ? nullptr : ItemArquivo(identificador, cIdentificador);
    if (!item)
        return naoEncontrado();
    lstArquivos_->setCurrentItem(item);
    // Detalhes has already shown its own message on failure, so no second message follows.
    if (!Detalhes())
        return false;
    if (!trabalhador)
        return SelecionarEmpresa(inscricao, nome) || naoEncontrado();

    // The worker's employer: the first employer row whose workers include the worker.
    for (int i = 0; i < lstEmpresas_->topLevelItemCount(); ++i) {
        // Each employer in turn is made current and its workers are loaded. Because the cache key
        // changes, each employer is queried until the worker is found.
        lstEmpresas_->setCurrentItem(lstEmpresas_->topLevelItem(i));
        CarregarTrabalhadores();
        if (SelecionarTrabalhador(pis, nome)) {
            // The tab is switched with the flag set, so AbaDetalhesMudou does not load the workers
            // again.
            trocandoPagina_ = true;
            pgcDetalhes_->setCurrentIndex(1);
            trocandoPagina_ = false;
            return true;
        }
    }
    return naoEncontrado();
}

// Writes the stored lines of an ArquivoRescisorio file to a new envelope chosen by the user. It
// then records the new path in the register, inside one transaction.
bool TfrmArquivosEnviadosQueld::SalvarArquivo()
{
    QTreeWidgetItem* item = lstArquivos_->currentItem();
    if (!item) {
        mensagens_.Mensagem("AE0299", mtWarning, Botoes::OK, mbOK);
        return false;
    }
    const std::string identificador = item->text(cIdentificador).toStdString();
    std::vector<std::string> linhas;
    {
        const auto r = sessao_.AbrirConsulta("SELECT DE_LINHA_ARQUIVO FROM SFGTBG14_OCORRENCIA_GUIA WHERE "
                                             "NU_IDENTIFICADOR_ARQUIVO = " + SqlTexto(identificador) +
                                             " ORDER BY NU_LINHA");
        for (r->First(); !r->Eof(); r->Next()) {
            std::string bytes;
            // A line that Utf8ParaCp1252 cannot convert throws, so no partial file is written.
            if (!Utf8ParaCp1252(r->Field(0).AsString(), bytes))
                throw ENegocio("Linha gravada do arquivo " + identificador + " ilegível.");
            linhas.push_back(bytes);
        }
    }
    // A file with no stored lines cannot be saved.
    if (linhas.empty()) {
        mensagens_.Mensagem("AE0306", mtWarning, Botoes::OK, mbOK);
        return false;
    }
    // The dialog opens in the envelope folder under PastaDados, with the proposed name.
    const std::filesystem::path pasta = PastaDados / TArqRescisorio::PastaEnvelope;
    const QString escolhido =
        EscolherEnvelope(QString::fromUtf8("Salvar Arquivo Rescisório"), FiltroDialogo(TArqRescisorio::FiltroEnvelope),
                         Q(pasta.string()), Q(TArqRescisorio::NomeEnvelopeProposto));
    // An empty answer means the user cancelled, and nothing is written.
    if (escolhido.isEmpty())
        return false;
    const std::filesystem::path destino = escolhido.toStdString();

    // Confirmar is the last step; a return or an exception before it does not reach it.
    TTransacao transacao(sessao_);
    TProtocolo& p = *protocolo_;
    p.Identificador = identificador;
    if (!p.ConsultarPorIdentificador())
        throw ENegocio("O arquivo " + identificador + " não está mais no registro.");
    const auto guia = sessao_.AbrirConsulta("SELECT FIRST 1 DT_RECOLHIMENTO FROM SFGTBG08_GUIA_TOTALIZADORA WHERE "
                                            "NU_IDENTIFICADOR_ARQUIVO = " + SqlTexto(identificador));
    // The recolhimento date comes from the file's first totalising guide, or NullDate when it has
    // none.
    const TDateTime recolhimento = guia->IsEmpty() ? NullDate : guia->Field(0).AsDateTime();
    TArqRescisorio arquivo(sessao_);
    // When saving fails, the text from DescricaoErroSelo for the code is shown only if it is not
    // empty.
    if (!arquivo.SalvarArquivo(linhas, identificador, true, recolhimento, destino)) {
        std::string texto = DescricaoErroSelo(arquivo.CodigoMensagem);
        if (!texto.empty()) {
            DialogoMensagem d;
            d.tipo = mtError;
            d.titulo = TituloTipo(mtError);
            d.texto = texto;
            mensagens_.Apresentador().Mostrar(d);
        }
        return false;
    }
    // The register keeps the absolute path, whatever form the dialog returned.
    p.NomeArquivo = std::filesystem::absolute(destino).string();
    // If the register cannot be updated, the file just written is removed, with any removal error
    // ignored, so that no file on disk lacks its register entry.
    if (!p.Alterar()) {
        std::error_code ec;
        std::filesystem::remove(destino, ec);
        throw ENegocio("O registro do arquivo " + identificador + " não pôde ser atualizado.");
    }
    transacao.Confirmar();
    // The grid shows the new path only after the commit.
    item->setText(cNome, Q(p.NomeArquivo));
    item->setToolTip(cNome, Q(p.NomeArquivo));
    mensagens_.MensagemParametros("AE0485", mtInformation, Botoes::OK, {"salvo"}, mbOK);
    return true;
}

// Opens the window as a modal dialog. PastaDados is set after construction because only
// SalvarArquivo reads it, and that runs later.
void ConsultarArquivosEnviados(QWidget* pai, ContextoAplicacao& ctx, TMensagens& mensagens)
{
    TfrmArquivosEnviadosQueld janela(*ctx.sessao, mensagens, pai);
    janela.PastaDados = ctx.pasta;
    janela.exec();
}

} // namespace drav
