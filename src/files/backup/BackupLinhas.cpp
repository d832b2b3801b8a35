/*
 * Writes the literals of backup table lines and reads such lines back into a table name, column
 * names and typed values. A small cursor class, Leitor, walks one line and skips blanks before
 * each token. LerInstrucaoBackup drives it through INSERT INTO name (columns) VALUES (values), and
 * the old-format row reader runs it on each comma-separated piece. The TValorBackup values read
 * are turned back into statements by MontarInsercao, or into a marker statement plus the strings
 * to bind. Writing and reading share one text form: inner quotes doubled, control characters as
 * ASCII_CHAR(n) pieces joined with ||.
 */
#include "files/backup/BackupLinhas.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace drav {

namespace {

bool Digito(char c) { return c >= '0' && c <= '9'; }
// '_' counts as a letter, so a plain name may begin with an underscore.
bool Letra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
char Maiuscula(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string EmMaiusculas(std::string s)
{
    for (char& c : s)
        c = Maiuscula(c);
    return s;
}

// Spaces and tabs are trimmed at both ends, but '\r' only at the end, where a CRLF line ending
// leaves it.
std::string Aparado(const std::string& s)
{
    std::size_t i = 0, f = s.size();
    while (i < f && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    while (f > i && (s[f - 1] == ' ' || s[f - 1] == '\t' || s[f - 1] == '\r'))
        --f;
    return s.substr(i, f - i);
}

// Sign, digits with at most one point, an optional exponent; at least one digit before the
// exponent. Nothing else may reach the statement as a number.
bool NumeroValido(const std::string& s)
{
    // Traced: "-.5" passes (sign, point, one digit); "." fails with no digit; "1e" fails with no
    // exponent digit; "1e5x" fails because the scan stops before the end.
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    int digitos = 0;
    while (i < s.size() && Digito(s[i]))
        ++i, ++digitos;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && Digito(s[i]))
            ++i, ++digitos;
    }
    if (digitos == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+'))
            ++i;
        int exp = 0;
        while (i < s.size() && Digito(s[i]))
            ++i, ++exp;
        if (exp == 0)
            return false;
    }
    return i == s.size();
}

// Pads to at least two digits: 7 becomes "07", 12 stays "12".
std::string DoisDigitos(int n)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// Keeps a reference to the line, so the string must outlive the reader. The position i_ only moves
// forward, except when Palavra backs out of a word that did not match.
class Leitor {
public:
    explicit Leitor(const std::string& s) : s_(s) {}

    void Espacos()
    {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r'))
            ++i_;
    }
    bool Fim()
    {
        Espacos();
        return i_ >= s_.size();
    }
    bool Simbolo(char c)
    {
        Espacos();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool Concatenacao()
    {
        Espacos();
        // With i_ at the end of the line, compare sees an empty substring and fails, so no bounds
        // check is needed first.
        if (s_.compare(i_, 2, "||") == 0) {
            i_ += 2;
            return true;
        }
        return false;
    }
    // A plain name (upper-cased) or a name in double quotes (kept as written).
    bool Nome(std::string& nome)
    {
        Espacos();
        nome.clear();
        // A quoted name keeps its case but must hold the same characters as a plain one; an empty
        // "" is refused. The position moves past the closing quote even when the contents are then
        // rejected.
        if (i_ < s_.size() && s_[i_] == '"') {
            const std::size_t fim = s_.find('"', i_ + 1);
            if (fim == std::string::npos || fim == i_ + 1)
                return false;
            nome = s_.substr(i_ + 1, fim - i_ - 1);
            i_ = fim + 1;
            for (char c : nome)
                if (!(Letra(c) || Digito(c) || c == '$'))
                    return false;
            return true;
        }
        if (i_ >= s_.size() || !Letra(s_[i_]))
            return false;
        while (i_ < s_.size() && (Letra(s_[i_]) || Digito(s_[i_]) || s_[i_] == '$'))
            nome += Maiuscula(s_[i_++]);
        return true;
    }
    // The word is compared with the upper-cased name, so "insert" and "Insert" match. On a
    // mismatch the position is restored, which lets a caller try another reading.
    bool Palavra(const char* esperada)
    {
        const std::size_t antes = i_;
        std::string w;
        if (Nome(w) && w == esperada)
            return true;
        i_ = antes;
        return false;
    }

    bool Valor(TValorBackup& v, std::string& erro)
    {
        Espacos();
        v = {};
        if (i_ >= s_.size()) {
            erro = "valor ausente";
            return false;
        }
        const char c = s_[i_];
        // A value that starts with a letter is either NULL or an ASCII_CHAR piece; any other word
        // fails in PedacoTexto. Pieces joined by || build one value: 'a' || ASCII_CHAR(10) || 'b'
        // gives "a", a line feed, then "b".
        if (c == '\'' || Letra(c)) {
            if (Letra(c) && Palavra("NULL")) {
                v.tipo = TValorBackup::Tipo::Nulo;
                return true;
            }
            v.tipo = TValorBackup::Tipo::Texto;
            do {
                if (!PedacoTexto(v.texto, erro))
                    return false;
            } while (Concatenacao());
            return true;
        }
        // Collects every character a number may contain and lets NumeroValido judge the whole run.
        // For example, "1-2" is collected and refused, and the error names the position where the
        // run starts.
        std::size_t f = i_;
        while (f < s_.size() && (Digito(s_[f]) || s_[f] == '.' || s_[f] == '-' || s_[f] == '+' || s_[f] == 'e' ||
                                 s_[f] == 'E'))
            ++f;
        const std::string numero = s_.substr(i_, f - i_);
        if (!NumeroValido(numero)) {
            erro = "valor inválido na posição " + std::to_string(i_ + 1);
            return false;
        }
        i_ = f;
        v.tipo = TValorBackup::Tipo::Numero;
        v.texto = numero;
        return true;
    }

    std::size_t Posicao() const { return i_; }

private:
    bool PedacoTexto(std::string& texto, std::string& erro)
    {
        Espacos();
        if (i_ < s_.size() && s_[i_] == '\'') {
            ++i_;
            for (;;) {
                if (i_ >= s_.size()) {
                    erro = "texto sem aspa final";
                    return false;
                }
                if (s_[i_] == '\'') {
                    // A doubled quote inside a text stands for one quote: 'it''s' reads as it's.
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == '\'') {
                        texto += '\'';
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    return true;
                }
                texto += s_[i_++];
            }
        }
        if (Palavra("ASCII_CHAR") && Simbolo('(')) {
            Espacos();
            std::size_t f = i_;
            while (f < s_.size() && Digito(s_[f]))
                ++f;
            // At most three digits are parsed, so n cannot overflow. "0010" has four digits, so n
            // stays -1 and the piece is refused; only 0 to 127 pass.
            int n = -1;
            if (f > i_ && f - i_ <= 3)
                std::from_chars(s_.data() + i_, s_.data() + f, n);
            i_ = f;
            if (n < 0 || n > 127 || !Simbolo(')')) {
                erro = "ASCII_CHAR inválido";
                return false;
            }
            texto += static_cast<char>(n);
            return true;
        }
        erro = "valor inválido na posição " + std::to_string(i_ + 1);
        return false;
    }

    const std::string& s_;
    std::size_t i_ = 0;
};

} // namespace

// aberto tracks whether a quoted piece is open. For example, "a\nb" becomes 'a' || ASCII_CHAR(10)
// || 'b', and an empty text becomes ''. Bytes from 0x80 up, such as UTF-8, stay inside the quotes.
std::string LiteralTextoBackup(const std::string& texto)
{
    std::string r;
    bool aberto = false;
    for (char c : texto) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            if (aberto)
                r += "'";
            if (!r.empty())
                r += " || ";
            r += "ASCII_CHAR(" + std::to_string(u) + ")";
            aberto = false;
            continue;
        }
        if (!aberto) {
            if (!r.empty())
                r += " || ";
            r += "'";
            aberto = true;
        }
        r += c;
        if (c == '\'')
            r += '\'';
    }
    if (aberto)
        r += "'";
    return r.empty() ? "''" : r;
}

std::string LiteralDecimalBackup(int64_t escalado, int escala)
{
    const bool negativo = escalado < 0;
    // Magnitude through unsigned arithmetic: the most negative value has no positive twin.
    uint64_t m = negativo ? ~static_cast<uint64_t>(escalado) + 1 : static_cast<uint64_t>(escalado);
    std::string digitos = std::to_string(m);
    if (escala <= 0)
        return (negativo ? "-" : "") + digitos;
    // Pads so that at least one integer digit remains. Example: -1 at scale 2 gives "1", then
    // "001", then "0" and "01", so "-0.01". Example: 123450 at scale 2 gives "1234" and "50", the
    // trailing zero drops, so "1234.5".
    if (digitos.size() <= static_cast<std::size_t>(escala))
        digitos.insert(0, static_cast<std::size_t>(escala) + 1 - digitos.size(), '0');
    std::string inteira = digitos.substr(0, digitos.size() - static_cast<std::size_t>(escala));
    std::string fracao = digitos.substr(digitos.size() - static_cast<std::size_t>(escala));
    while (!fracao.empty() && fracao.back() == '0')
        fracao.pop_back();
    std::string r = negativo ? "-" : "";
    r += inteira;
    if (!fracao.empty())
        r += "." + fracao;
    return r;
}

std::string LiteralFlutuanteBackup(double valor)
{
    char b[64];
    // std::to_chars with no format writes the shortest form that reads back to the same double;
    // 1e20 comes out as "1e+20" before the fix-up below.
    const auto res = std::to_chars(b, b + sizeof b, valor);
    std::string r(b, res.ptr);
    // The engine reads "1e20" but not "1e+20".
    if (const auto p = r.find("e+"); p != std::string::npos)
        r.erase(p + 1, 1);
    return r;
}

std::string LiteralDataBackup(TDateTime data, bool comHora)
{
    const DataCivil c = DecodificarData(data);
    char b[16];
    std::snprintf(b, sizeof b, "%04d", c.ano);
    // Month first, then day, then the year in four digits.
    std::string r = "'" + DoisDigitos(c.mes) + "/" + DoisDigitos(c.dia) + "/" + b;
    // The time is added only when some part of it is nonzero, so a date at midnight is written as
    // the date alone, even with comHora.
    if (comHora && (c.hora || c.minuto || c.segundo || c.milissegundo)) {
        r += " " + DoisDigitos(c.hora) + ":" + DoisDigitos(c.minuto) + ":" + DoisDigitos(c.segundo);
        if (c.milissegundo) {
            std::snprintf(b, sizeof b, ".%03d", c.milissegundo);
            r += b;
        }
    }
    return r + "'";
}

std::string LiteralHoraBackup(TDateTime hora)
{
    // Only the fraction matters; a whole day added keeps the civil helpers on safe ground.
    const DataCivil c = DecodificarData(1.0 + (hora - std::floor(hora)));
    std::string r = "'" + DoisDigitos(c.hora) + ":" + DoisDigitos(c.minuto) + ":" + DoisDigitos(c.segundo);
    if (c.milissegundo) {
        char b[8];
        std::snprintf(b, sizeof b, ".%03d", c.milissegundo);
        r += b;
    }
    return r + "'";
}

// Names and literals are joined as given, with no quoting. The two lists are not checked against
// each other here.
std::string LinhaInsercao(const std::string& tabela, const std::vector<std::string>& colunas,
                          const std::vector<std::string>& literais)
{
    std::string r = "INSERT INTO " + tabela + " (";
    for (std::size_t i = 0; i < colunas.size(); ++i)
        r += (i ? ", " : "") + colunas[i];
    r += ") VALUES (";
    for (std::size_t i = 0; i < literais.size(); ++i)
        r += (i ? ", " : "") + literais[i];
    return r + ");";
}

bool LerInstrucaoBackup(const std::string& linha, TInstrucaoBackup& saida, std::string& erro)
{
    // Starts from empty, so a reused TInstrucaoBackup carries nothing over from an earlier line.
    saida = {};
    Leitor l(linha);
    if (!l.Palavra("INSERT") || !l.Palavra("INTO") || !l.Nome(saida.tabela)) {
        erro = "a linha não é uma inclusão";
        return false;
    }
    if (!l.Simbolo('(')) {
        erro = "lista de colunas ausente";
        return false;
    }
    do {
        std::string c;
        if (!l.Nome(c)) {
            erro = "nome de coluna inválido";
            return false;
        }
        saida.colunas.push_back(c);
    } while (l.Simbolo(','));
    if (!l.Simbolo(')') || !l.Palavra("VALUES") || !l.Simbolo('(')) {
        erro = "lista de valores ausente";
        return false;
    }
    do {
        TValorBackup v;
        if (!l.Valor(v, erro))
            return false;
        saida.valores.push_back(std::move(v));
    } while (l.Simbolo(','));
    if (!l.Simbolo(')')) {
        erro = "lista de valores sem fim";
        return false;
    }
    // The closing semicolon is optional; anything else left on the line is an error.
    l.Simbolo(';');
    if (!l.Fim()) {
        erro = "texto após a inclusão na posição " + std::to_string(l.Posicao() + 1);
        return false;
    }
    // The counts are compared only after the whole line has parsed, so syntax errors are reported
    // first.
    if (saida.colunas.size() != saida.valores.size()) {
        erro = std::to_string(saida.colunas.size()) + " colunas e " + std::to_string(saida.valores.size()) +
               " valores";
        return false;
    }
    return true;
}

std::string LiteralValor(const TValorBackup& valor)
{
    switch (valor.tipo) {
    case TValorBackup::Tipo::Nulo: return "NULL";
    case TValorBackup::Tipo::Numero:
    case TValorBackup::Tipo::Sql: return valor.texto;
    case TValorBackup::Tipo::Texto: return LiteralTextoBackup(valor.texto);
    }
    // Reached only for a tipo outside the four listed.
    return "NULL";
}

std::string MontarInsercao(const TInstrucaoBackup& instrucao)
{
    std::vector<std::string> literais;
    literais.reserve(instrucao.valores.size());
    for (const auto& v : instrucao.valores)
        literais.push_back(LiteralValor(v));
    std::string r = LinhaInsercao(instrucao.tabela, instrucao.colunas, literais);
    r.pop_back(); // the statement is run alone; the separator belongs to the file
    return r;
}

std::string InsercaoComMarcadores(const TInstrucaoBackup& instrucao)
{
    std::string r = LinhaInsercao(instrucao.tabela, instrucao.colunas,
                                  std::vector<std::string>(instrucao.valores.size(), "?"));
    // Drops the ';' for the same reason as in MontarInsercao.
    r.pop_back();
    return r;
}

std::string LiteralLigado(const TValorBackup& valor)
{
    switch (valor.tipo) {
    case TValorBackup::Tipo::Nulo: return "NULL";
    case TValorBackup::Tipo::Numero: {
        // The engine reads ".5" written in a statement; a bound number needs its leading digit.
        const std::size_t sinal = !valor.texto.empty() && (valor.texto[0] == '-' || valor.texto[0] == '+') ? 1 : 0;
        // Example: ".5" becomes "0.5" and "-.5" becomes "-0.5"; the sign stays in front.
        if (sinal < valor.texto.size() && valor.texto[sinal] == '.')
            return valor.texto.substr(0, sinal) + "0" + valor.texto.substr(sinal);
        return valor.texto;
    }
    case TValorBackup::Tipo::Sql: return valor.texto;
    case TValorBackup::Tipo::Texto: {
        // Only quotes are doubled here. Control characters stay inside the quotes, because a bound
        // value is not part of the statement text.
        std::string r = "'";
        for (char c : valor.texto) {
            r += c;
            if (c == '\'')
                r += '\'';
        }
        return r + "'";
    }
    }
    return "NULL";
}

std::vector<std::string> LiteraisLigados(const TInstrucaoBackup& instrucao)
{
    std::vector<std::string> literais;
    literais.reserve(instrucao.valores.size());
    for (const auto& v : instrucao.valores)
        literais.push_back(LiteralLigado(v));
    return literais;
}

// Quotes are dropped wherever they appear: "'a', 'b'" gives A and B. An empty line still yields
// one empty name.
std::vector<std::string> LerCabecalhoAntigo(const std::string& linha)
{
    std::vector<std::string> nomes;
    std::string atual;
    for (char c : linha) {
        if (c == '\'')
            continue;
        if (c == ',') {
            nomes.push_back(EmMaiusculas(Aparado(atual)));
            atual.clear();
        } else {
            atual += c;
        }
    }
    nomes.push_back(EmMaiusculas(Aparado(atual)));
    return nomes;
}

bool LerValoresAntigos(const std::string& linha, std::vector<TValorBackup>& valores, std::string& erro)
{
    valores.clear();
    // Split at the commas outside quotes; each piece is one literal or nothing.
    std::vector<std::string> pecas;
    std::string atual;
    bool emTexto = false;
    for (char c : linha) {
        if (c == '\'')
            emTexto = !emTexto; // a doubled quote toggles twice and stays inside
        if (c == ',' && !emTexto) {
            pecas.push_back(atual);
            atual.clear();
        } else {
            atual += c;
        }
    }
    if (emTexto) {
        erro = "texto sem aspa final";
        return false;
    }
    pecas.push_back(atual);
    for (const std::string& bruta : pecas) {
        const std::string peca = Aparado(bruta);
        TValorBackup v;
        // An empty piece becomes a Nulo value: "1,,'x'" gives Numero, Nulo, Texto.
        if (peca.empty()) {
            valores.push_back(v);
            continue;
        }
        // Each piece is read on its own, and the Fim check refuses leftovers such as "1 2".
        Leitor l(peca);
        if (!l.Valor(v, erro))
            return false;
        if (!l.Fim()) {
            erro = "valor inválido: " + peca;
            return false;
        }
        valores.push_back(std::move(v));
    }
    return true;
}

} // namespace drav
