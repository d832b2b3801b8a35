#pragma once
#include <QString>

#include <string>

class QComboBox;
class QFormLayout;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace drav {

class TEstabelecimento;

// Field kinds shared by the entry frames. Each sets the object name, the maximum length and
// what the field lets through, so the frames only lay them out.

// Letters, digits and blanks, shown in upper case as typed (names are stored in upper case and
// searched that way).
QLineEdit* CampoCodigo(QWidget* pai, const char* nome, int tamanho);
// Letters and blanks only, upper case.
QLineEdit* CampoNome(QWidget* pai, const char* nome, int tamanho);
// Digits only.
QLineEdit* CampoDigitos(QWidget* pai, const char* nome, int tamanho);
// Free text.
QLineEdit* CampoLivre(QWidget* pai, const char* nome, int tamanho);
// Postal code with the mask 99999-999; only the digits are kept.
QLineEdit* CampoCep(QWidget* pai, const char* nome);

// Inscription type ("CNPJ", "CEI"; no selection means no type) and its number, whose mask
// follows the type.
QComboBox* ComboTipoInscricao(QWidget* pai, QLineEdit* numero);
// 1 CNPJ, 2 CEI, 0 none chosen.
int TipoEscolhido(const QComboBox* tipo);
void MostrarInscricao(QComboBox* tipo, QLineEdit* numero, int tipoInscricao, const std::string& inscricao);

// The digits of a field (masks and separators dropped) and its plain text.
std::string Digitos(const QLineEdit* campo);
std::string Texto(const QLineEdit* campo);
std::string Texto(const QComboBox* combo);
void Mostrar(QLineEdit* campo, const std::string& texto);
// Selects the item with that text (no selection when there is none).
void Selecionar(QComboBox* combo, const std::string& texto);

// The fields an employer and the responsible share: the key, the company name, the address and
// the phone. Each group is created where its frame wants it in the focus order and laid out on
// the frame's four-column grid.
struct CamposEstabelecimento {
    QComboBox* tipo = nullptr;
    QLineEdit* inscricao = nullptr;
    QLineEdit* razao = nullptr;
    QLineEdit* logradouro = nullptr;
    QLineEdit* bairro = nullptr;
    QLineEdit* cep = nullptr;
    QLineEdit* localidade = nullptr;
    QComboBox* uf = nullptr;
    QLineEdit* ddd = nullptr;
    QLineEdit* telefone = nullptr;

    void CriarChave(QWidget* pai);
    void CriarEndereco(QWidget* pai);
    void CriarTelefone(QWidget* pai);

    // Type and inscription on one row, the company name on the next.
    void DisporChave(QGridLayout* g, int linha) const;
    // Street; district and postal code; town and state: three rows.
    void DisporEndereco(QGridLayout* g, int linha) const;
    void DisporTelefone(QGridLayout* g, int linha) const;

    void Mostrar(TEstabelecimento& e) const;
    void Copiar(TEstabelecimento& e) const;
};

} // namespace drav
