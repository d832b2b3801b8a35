/*
 * A modal search dialog that finds employers or workers by name, CNPJ, CEI or PIS/PASEP and lists
 * the hits in a grid. The radio group picks the key and, for numeric keys, fixes the subject in
 * the combo. ChaveAlterada and ProcurarPorAlterado reset the input rules and call PrepararGrade
 * for the matching columns. Localizar queries through TEmpresa or TEmpregado and appends each hit
 * with AdicionarLinha, so grid rows and chaves_ stay index-aligned. After the dialog closes,
 * TemResultado and Resultado return the key stored for the current row.
 */
#include "ui/principal/TfrmLocalizar.h"

#include "core/Conversao.h"
#include "core/DBUtils.h"
#include "core/Resultado.h"
#include "core/Formatacao.h"
#include "core/Mensagens.h"
#include "model/Empregado.h"
#include "model/Empresa.h"
#include "model/Vinculo.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <map>
#include <utility>

namespace drav {

namespace {

// The values equal both the radio buttons' ids, set by loop position in the constructor, and the
// combo's item indices, so checkedId and currentIndex compare against them directly.
enum Chave { ChaveNome = 0, ChaveCnpj, ChaveCei, ChavePis };
enum Assunto { AssuntoEmpresa = 0, AssuntoTrabalhador };

} // namespace

TfrmLocalizar::TfrmLocalizar(TDBUtils& sessao, TMensagens& mensagens, QWidget* parent)
    : QDialog(parent), sessao_(sessao), mensagens_(mensagens)
{
    setObjectName("frmLocalizar");
    setWindowTitle("Localizar Empresa/Trabalhador");
    setModal(true);

    auto* paginas = new QTabWidget(this);
    auto* pagina = new QWidget(paginas);
    paginas->addTab(pagina, "Localizar");

    auto* grupoChave = new QGroupBox(" Chave de Pesquisa ", pagina);
    auto* chaves = new QHBoxLayout(grupoChave);
    chave_ = new QButtonGroup(this);
    const char* rotulos[] = {"Nome", "CNPJ", "CEI", "PIS/PASEP"};
    const char* nomes[] = {"rbNome", "rbCnpj", "rbCei", "rbPis"};
    // Index i pairs each label with its object name and gives the button id i, in enum order.
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(rotulos[i]), grupoChave);
        r->setObjectName(nomes[i]);
        chave_->addButton(r, i);
        chaves->addWidget(r);
    }
    // Checking a button from code does not emit idClicked; the constructor calls ChaveAlterada
    // itself further down.
    chave_->button(ChaveNome)->setChecked(true);

    auto* grupoDados = new QGroupBox(" Dados p/ Busca ", pagina);
    auto* dados = new QFormLayout(grupoDados);
    cmbProcurar_ = new QComboBox(grupoDados);
    cmbProcurar_->setObjectName("cmbProcurarPor");
    cmbProcurar_->addItems({"Empresa", "Trabalhador"});
    edtConteudo_ = new QLineEdit(grupoDados);
    edtConteudo_->setObjectName("edtConteudo");
    dados->addRow("Procurar Por:", cmbProcurar_);
    dados->addRow(QString::fromUtf8("Conteúdo:"), edtConteudo_);

    grade_ = new QTableWidget(pagina);
    grade_->setObjectName("grdResultado");
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->verticalHeader()->setVisible(false);
    grade_->horizontalHeader()->setStretchLastSection(true);

    auto* l = new QVBoxLayout(pagina);
    l->addWidget(grupoChave);
    l->addWidget(grupoDados);
    l->addWidget(grade_, 1);

    btnLocalizar_ = new QPushButton("&Localizar", this);
    btnLocalizar_->setObjectName("btnLocalizar");
    btnFechar_ = new QPushButton("&Fechar", this);
    btnFechar_->setObjectName("btnFechar");
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnLocalizar_);
    botoes->addWidget(btnFechar_);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(paginas, 1);
    raiz->addLayout(botoes);

    connect(chave_, &QButtonGroup::idClicked, this, &TfrmLocalizar::ChaveAlterada);
    // A new subject needs other grid columns, and with the Nome key a different length.
    connect(cmbProcurar_, &QComboBox::currentIndexChanged, this, [this] { ProcurarPorAlterado(); });
    // Localizar is enabled and made the default button only while the field holds text, so Enter
    // starts a search.
    connect(edtConteudo_, &QLineEdit::textChanged, this, [this](const QString& t) {
        btnLocalizar_->setEnabled(!t.isEmpty());
        btnLocalizar_->setDefault(!t.isEmpty());
    });
    connect(btnLocalizar_, &QPushButton::clicked, this, &TfrmLocalizar::Localizar);
    connect(btnFechar_, &QPushButton::clicked, this, &QDialog::accept);
    // A double click closes the dialog with that row current, which Resultado then reads.
    connect(grade_, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });

    // Applies the Nome key's rules at start: free text, combo enabled, and a length set by the
    // subject.
    ChaveAlterada(ChaveNome);
    resize(860, 600);
}

void TfrmLocalizar::DefinirChave(int chave)
{
    // setChecked emits no idClicked, so the key's rules are applied by the direct call below.
    if (auto* b = chave_->button(chave))
        b->setChecked(true);
    ChaveAlterada(chave);
}

void TfrmLocalizar::ChaveAlterada(int chave)
{
    // Each change of key drops the typed text, so text valid for the old key never stays under new
    // rules.
    edtConteudo_->clear();
    const bool nome = chave == ChaveNome;
    cmbProcurar_->setEnabled(nome);
    // Numeric keys fix the subject: PIS/PASEP searches workers, CNPJ and CEI search employers. The
    // combo is locked so the pair cannot diverge, and changing its index here also runs
    // ProcurarPorAlterado.
    if (!nome)
        cmbProcurar_->setCurrentIndex(chave == ChavePis ? AssuntoTrabalhador : AssuntoEmpresa);
    // The old validator is removed first, so the Nome key accepts any text; numeric keys accept
    // digits only.
    edtConteudo_->setValidator(nullptr);
    if (!nome)
        edtConteudo_->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtConteudo_));
    // The length is chosen after the subject is set. For example, CEI gives 12, Nome with
    // Trabalhador gives 70, and Nome with Empresa gives 115.
    edtConteudo_->setMaxLength(chave == ChaveCnpj  ? 14
                              : chave == ChaveCei  ? 12
                              : chave == ChavePis  ? 11
                              : cmbProcurar_->currentIndex() == AssuntoTrabalhador ? 70
                                                                                   : 115);
    // Disabled because the field was just cleared; typing enables it again through textChanged.
    btnLocalizar_->setEnabled(false);
    PrepararGrade();
}

void TfrmLocalizar::ProcurarPorAlterado()
{
    // Only the Nome key takes its length from the subject; numeric keys keep the length
    // ChaveAlterada gave them.
    if (chave_->checkedId() == ChaveNome)
        edtConteudo_->setMaxLength(cmbProcurar_->currentIndex() == AssuntoTrabalhador ? 70 : 115);
    PrepararGrade();
}

void TfrmLocalizar::PrepararGrade()
{
    // Keys and grid are emptied together, so Resultado cannot return a key from an earlier search.
    chaves_.clear();
    grade_->clear();
    const bool trabalhador = cmbProcurar_->currentIndex() == AssuntoTrabalhador;
    if (trabalhador) {
        // The employer tells namesakes (and one worker's several links) apart.
        grade_->setColumnCount(4);
        grade_->setHorizontalHeaderLabels(
            {"Nome", "PIS/PASEP", QString::fromUtf8("Data Admissão"), QStringLiteral("Empresa")});
        grade_->setColumnWidth(0, 290);
        grade_->setColumnWidth(1, 120);
        grade_->setColumnWidth(2, 100);
    } else {
        grade_->setColumnCount(2);
        grade_->setHorizontalHeaderLabels({QString::fromUtf8("Razão Social"), QString::fromUtf8("Inscrição")});
        grade_->setColumnWidth(0, 390);
        grade_->setColumnWidth(1, 125);
    }
    grade_->setRowCount(1); // the header and one blank line
    btnFechar_->setDefault(false);
}

void TfrmLocalizar::AdicionarLinha(const QStringList& textos, const TChaveLocalizada& chave)
{
    // The new row number is the count of stored keys, which keeps grid row n and chaves_[n]
    // describing the same hit.
    const int linha = static_cast<int>(chaves_.size());
    grade_->setRowCount(linha + 1);
    for (int c = 0; c < textos.size(); ++c)
        grade_->setItem(linha, c, new QTableWidgetItem(textos[c]));
    chaves_.push_back(chave);
}

void TfrmLocalizar::Localizar()
{
    // Surrounding blanks are dropped, so blank-only input counts as empty and only shows the
    // message.
    const QString conteudo = edtConteudo_->text().trimmed();
    if (conteudo.isEmpty()) {
        mensagens_.Mensagem("990405", mtInformation, Botoes::OK, mbOK);
        return;
    }
    PrepararGrade();
    // PrepararGrade leaves one blank row; zero rows here makes the first hit row 0.
    grade_->setRowCount(0);
    const int chave = chave_->checkedId();
    const std::string texto = conteudo.toStdString();
    if (cmbProcurar_->currentIndex() == AssuntoEmpresa) {
        TEmpresa e(sessao_);
        e.CarregaRelacionados = false;
        // Names are searched in upper case. Inscriptions are reduced to digits and searched as
        // type 1 for CNPJ, 2 for CEI; for example "12.345" becomes 12345.
        if (chave == ChaveNome)
            e.ListarPorRazaoSocial(conteudo.toUpper().toStdString());
        else
            e.ConsultarPorInscricao(chave == ChaveCnpj ? 1 : 2, StrToInteiro64(SoDigitos(texto)));
        if (e.TemDataSet())
            for (e.Primeiro(); !e.Vazio() && !e.Eof(); e.Proximo()) {
                // The responsible alone is no employer of the tree.
                if (e.EstadoEmpresa != "E" && e.EstadoEmpresa != "A")
                    continue;
                TChaveLocalizada k;
                k.TipoInscricao = e.TipoInscricao;
                k.Inscricao = StrToInteiro64(e.Inscricao);
                // Type 1 is shown in CNPJ layout; every other type uses the entity's own
                // formatting.
                const std::string insc = e.TipoInscricao == 1 ? FormatarCNPJ(e.Inscricao) : e.InscricaoFormatada();
                AdicionarLinha({QString::fromStdString(e.RazaoSocial), QString::fromStdString(insc)}, k);
            }
    } else {
        // All employer names are loaded once into a map keyed by inscription type and number, so
        // each worker row gets its employer without a query per row. A missing key yields an empty
        // name through operator[].
        std::map<std::pair<int, int64_t>, std::string> empresas;
        auto r = sessao_.AbrirConsulta("SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL FROM SFGTBG02_EMPRESA");
        for (; !r->Eof(); r->Next())
            empresas[{r->Field(0).AsInteger(), r->Field(1).AsInt64()}] = Aparar(r->Field(2).AsString());
        TEmpregado t(sessao_);
        t.CarregaRelacionados = false;
        if (chave == ChaveNome)
            t.ListarPorNome(conteudo.toUpper().toStdString());
        else
            t.ConsultarPorPis(SoDigitos(texto));
        if (t.TemDataSet())
            for (t.Primeiro(); !t.Vazio() && !t.Eof(); t.Proximo()) {
                const TVinculo& v = t.Vinculo();
                // Rows whose link has PIS 0 are left out of the grid and of chaves_.
                if (v.Pis == 0)
                    continue;
                TChaveLocalizada k;
                k.Vinculo = true;
                k.TipoInscricao = v.TipoInscricao;
                k.Inscricao = v.Inscricao;
                k.Pis = v.Pis;
                k.Categoria = v.Categoria;
                k.DataAdmissao = v.DataAdmissao;
                AdicionarLinha({QString::fromStdString(t.Nome), QString::fromStdString(FormatarPIS(t.Pis)),
                                QString::fromStdString(DataParaTexto(v.DataAdmissao)),
                                QString::fromStdString(empresas[{v.TipoInscricao, v.Inscricao}])},
                               k);
            }
    }
    // With no hits the single blank row returns and Localizar stays the default button.
    if (chaves_.empty()) {
        grade_->setRowCount(1);
        mensagens_.Mensagem("990092", mtInformation, Botoes::OK, mbOK);
        return;
    }
    // The first hit is selected and Fechar becomes the default, so Enter accepts the dialog with
    // that row current.
    grade_->selectRow(0);
    grade_->setFocus();
    btnLocalizar_->setDefault(false);
    btnFechar_->setDefault(true);
}

bool TfrmLocalizar::TemResultado() const { return !chaves_.empty(); }

TChaveLocalizada TfrmLocalizar::Resultado() const
{
    // No results give an empty key. A current row outside the list, such as -1 when nothing is
    // current, falls back to row 0.
    if (chaves_.empty())
        return {};
    const int linha = grade_->currentRow();
    return chaves_[static_cast<size_t>(linha >= 0 && linha < static_cast<int>(chaves_.size()) ? linha : 0)];
}

} // namespace drav
