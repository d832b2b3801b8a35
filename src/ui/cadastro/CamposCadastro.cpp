/*
 * Factory functions build line edits and combos whose object name, length limit, validator or mask
 * and upper-casing are set in one place. The inscription combo keeps its number field's mask in
 * step with the chosen type. Small helpers move text and digits between widgets and strings.
 * CamposEstabelecimento creates the shared company fields in groups, lays each group out on a
 * four-column grid, and copies values between the widgets and a TEstabelecimento.
 */
#include "ui/cadastro/CamposCadastro.h"

#include "core/Formatacao.h"
#include "model/Estabelecimento.h"
#include "ui/comum/Teclado.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace drav {

namespace {

QLineEdit* Novo(QWidget* pai, const char* nome, int tamanho)
{
    // The field is parented to pai, so Qt deletes it together with its parent.
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaxLength(tamanho);
    return e;
}

void Permitir(QLineEdit* e, const char* padrao)
{
    // The validator is parented to the field and accepts only text that matches the whole pattern;
    // the trailing * lets an empty field through.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(padrao)), e));
}

void Maiusculas(QLineEdit* e)
{
    // textEdited fires only for user edits, never for setText, so the setText inside cannot loop.
    // The cursor is restored because setText moves it to the end.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString m = t.toUpper();
        if (m != t) {
            const int pos = e->cursorPosition();
            e->setText(m);
            e->setCursorPosition(pos);
        }
    });
}

// In these masks, 9 requires a digit and ";_" makes the underscore the blank. The CNPJ mask holds
// 14 digits and the CEI mask holds 12.
const char* MascaraCnpj = "99.999.999/9999-99;_";
const char* MascaraCei = "99.999.99999/99;_";

} // namespace

QLineEdit* CampoCodigo(QWidget* pai, const char* nome, int tamanho)
{
    auto* e = Novo(pai, nome, tamanho);
    Permitir(e, "[A-Za-z0-9 ]*");
    Maiusculas(e);
    return e;
}

QLineEdit* CampoNome(QWidget* pai, const char* nome, int tamanho)
{
    auto* e = Novo(pai, nome, tamanho);
    Permitir(e, "[A-Za-z ]*");
    Maiusculas(e);
    return e;
}

QLineEdit* CampoDigitos(QWidget* pai, const char* nome, int tamanho)
{
    auto* e = Novo(pai, nome, tamanho);
    CampoNumerico(e, tamanho);
    return e;
}

QLineEdit* CampoLivre(QWidget* pai, const char* nome, int tamanho) { return Novo(pai, nome, tamanho); }

QLineEdit* CampoCep(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setInputMask("99999-999;_");
    return e;
}

QComboBox* ComboTipoInscricao(QWidget* pai, QLineEdit* numero)
{
    auto* c = new QComboBox(pai);
    c->setObjectName("cmbTipoInscricao");
    c->addItems({"CNPJ", "CEI"});
    // No type is selected at first, yet the number starts with the CNPJ mask.
    c->setCurrentIndex(-1);
    numero->setInputMask(MascaraCnpj);
    QObject::connect(c, &QComboBox::currentIndexChanged, numero, [numero](int i) {
        // The digits are read before the mask changes and written back afterwards, so a number
        // survives a change of type. For example, 12 digits typed under the CEI mask fill the
        // first 12 places of the CNPJ mask.
        const std::string digitos = Digitos(numero);
        numero->setInputMask(i == 1 ? MascaraCei : MascaraCnpj);
        numero->setText(QString::fromStdString(digitos));
    });
    return c;
}

// Combo index 0 (CNPJ) maps to 1, index 1 (CEI) to 2, and no selection (-1) to 0.
int TipoEscolhido(const QComboBox* tipo) { return tipo->currentIndex() < 0 ? 0 : tipo->currentIndex() + 1; }

void MostrarInscricao(QComboBox* tipo, QLineEdit* numero, int tipoInscricao, const std::string& inscricao)
{
    // Any type other than 1 or 2 clears the selection.
    tipo->setCurrentIndex(tipoInscricao == 1 || tipoInscricao == 2 ? tipoInscricao - 1 : -1);
    const std::string d = SoDigitos(inscricao);
    if (d.empty()) {
        numero->clear();
        return;
    }
    // The stored number has 14 digits; a CEI fills its mask with 12.
    const std::string n = std::to_string(std::stoll(d.substr(d.size() > 18 ? d.size() - 18 : 0)));
    numero->setText(QString::fromStdString(CompletarZeros(n, tipoInscricao == 2 ? 12 : 14)));
}

std::string Digitos(const QLineEdit* campo) { return SoDigitos(campo->text().toStdString()); }

std::string Texto(const QLineEdit* campo) { return campo->text().toStdString(); }

std::string Texto(const QComboBox* combo) { return combo->currentText().toStdString(); }

void Mostrar(QLineEdit* campo, const std::string& texto) { campo->setText(QString::fromStdString(texto)); }

void Selecionar(QComboBox* combo, const std::string& texto)
{
    // findText matches exactly by default. No match sets index -1, which clears the selection; an
    // editable combo still shows the text.
    const int i = combo->findText(QString::fromStdString(texto));
    combo->setCurrentIndex(i);
    if (i < 0 && combo->isEditable())
        combo->setEditText(QString::fromStdString(texto));
}

namespace {

QLabel* Rotulo(QGridLayout* g, const char* texto)
{
    // The label is parented to the grid's widget so it is owned with the fields it names.
    return new QLabel(QString::fromUtf8(texto), g->parentWidget());
}

} // namespace

void CamposEstabelecimento::CriarChave(QWidget* pai)
{
    // The number field is created before the combo because ComboTipoInscricao sets its mask and
    // connects to it. Creation order is also Qt's default tab order.
    inscricao = new QLineEdit(pai);
    inscricao->setObjectName("edtInscricao");
    tipo = ComboTipoInscricao(pai, inscricao);
    razao = CampoCodigo(pai, "edtRazaoSocial", 40);
}

void CamposEstabelecimento::CriarEndereco(QWidget* pai)
{
    logradouro = CampoCodigo(pai, "edtLogradouro", 50);
    bairro = CampoCodigo(pai, "edtBairro", 20);
    cep = CampoCep(pai, "edtCep");
    localidade = CampoCodigo(pai, "edtLocalidade", 20);
    uf = new QComboBox(pai);
    uf->setObjectName("cmbUf");
}

void CamposEstabelecimento::CriarTelefone(QWidget* pai)
{
    ddd = CampoDigitos(pai, "edtDdd", 4);
    telefone = CampoDigitos(pai, "edtTelefone", 8);
}

void CamposEstabelecimento::DisporChave(QGridLayout* g, int linha) const
{
    // Labels go in columns 0 and 2 and fields in columns 1 and 3; a wide field spans columns 1 to
    // 3.
    g->addWidget(Rotulo(g, "Tipo de Inscrição:"), linha, 0);
    g->addWidget(tipo, linha, 1);
    g->addWidget(Rotulo(g, "Inscrição:"), linha, 2);
    g->addWidget(inscricao, linha, 3);
    g->addWidget(Rotulo(g, "Razão Social:"), linha + 1, 0);
    g->addWidget(razao, linha + 1, 1, 1, 3);
}

void CamposEstabelecimento::DisporEndereco(QGridLayout* g, int linha) const
{
    g->addWidget(Rotulo(g, "Logradouro:"), linha, 0);
    g->addWidget(logradouro, linha, 1, 1, 3);
    g->addWidget(Rotulo(g, "Bairro:"), linha + 1, 0);
    g->addWidget(bairro, linha + 1, 1);
    g->addWidget(Rotulo(g, "CEP:"), linha + 1, 2);
    g->addWidget(cep, linha + 1, 3);
    g->addWidget(Rotulo(g, "Município:"), linha + 2, 0);
    g->addWidget(localidade, linha + 2, 1);
    g->addWidget(Rotulo(g, "UF:"), linha + 2, 2);
    g->addWidget(uf, linha + 2, 3);
}

void CamposEstabelecimento::DisporTelefone(QGridLayout* g, int linha) const
{
    g->addWidget(Rotulo(g, "DDD:"), linha, 0);
    g->addWidget(ddd, linha, 1);
    g->addWidget(Rotulo(g, "Telefone:"), linha, 2);
    g->addWidget(telefone, linha, 3);
}

void CamposEstabelecimento::Mostrar(TEstabelecimento& e) const
{
    MostrarInscricao(tipo, inscricao, e.TipoInscricao, e.Inscricao);
    // drav:: is needed because the member Mostrar hides the free function of the same name.
    drav::Mostrar(razao, e.RazaoSocial);
    drav::Mostrar(logradouro, e.Endereco().Logradouro);
    drav::Mostrar(bairro, e.Endereco().Bairro);
    drav::Mostrar(cep, e.Endereco().Cep);
    drav::Mostrar(localidade, e.Endereco().Localidade);
    Selecionar(uf, e.Endereco().Uf);
    drav::Mostrar(ddd, e.Ddd);
    drav::Mostrar(telefone, e.Telefone);
}

void CamposEstabelecimento::Copiar(TEstabelecimento& e) const
{
    // TipoEscolhido returns 0, 1 or 2, which fits in uint8_t.
    e.TipoInscricao = static_cast<uint8_t>(TipoEscolhido(tipo));
    // Only the digits are stored, so mask separators and blanks never reach the record; the CEP is
    // stored the same way.
    e.Inscricao = Digitos(inscricao);
    e.RazaoSocial = Texto(razao);
    TEndereco& end = e.Endereco();
    end.Logradouro = Texto(logradouro);
    end.Bairro = Texto(bairro);
    end.Cep = Digitos(cep);
    end.Localidade = Texto(localidade);
    end.Uf = Texto(uf);
    e.Ddd = Digitos(ddd);
    e.Telefone = Digitos(telefone);
}

} // namespace drav
