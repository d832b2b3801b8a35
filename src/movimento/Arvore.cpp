/*
 * Loads a tree with a responsible at the root, employers under it, their employment links under
 * them and pending name changes under the links, then answers look-ups, counts and edits on it.
 * The data comes from four whole-table queries, matched in memory by sorted keys. Two structures
 * are kept in step: nos_ holds nodes whose id is base_ plus their position, with parent, children,
 * caption and icon, and registro_ holds one record per node in register order. That order puts the
 * root first, each employer followed by its links, and each link followed by its pending changes;
 * many look-ups and counts rely on it, walking forward or back to the nearest employer. The
 * node-to-record index and the sorted-children caches are rebuilt lazily once an edit flags them
 * invalid, and edits that change the tree notify the attached view through AvisarEstrutura.
 */
#include "movimento/Arvore.h"

#include "core/DBUtils.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Resultado.h"
#include "core/SqlLiterais.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <tuple>

namespace drav {

namespace {

// The tree is read in one pass over each table, with no look-up per row: per-row index probes
// and the engine's per-row work dominated the load of a large portfolio. The employers come in
// caption order, the links with their worker's name in the order the register lists the links
// of one employer; accounts and pending name changes are matched to their links in memory.
//
// The register is the one a single join of the four tables ordered by employer name, type,
// inscription, worker name, PIS, category, admission, account situation and account number
// would give (a link's rows stay together even when two links share the worker's name).

// The alias is kept: it names the tree's first query in the session's log.
const char* const kSqlEmpresas =
    "SELECT EMP.NU_TIPO_INSO_EMPRA, EMP.NU_INSCRICAO, TRIM(EMP.NO_RAZAO_SOCIAL) AS NO_RAZAO_SOCIAL, "
    "EMP.IC_ESTADO_EMPRESA FROM SFGTBG02_EMPRESA EMP ORDER BY 3, 1, 2";

// Every link has its worker (foreign key), so an inner join loses nothing; joined on computed
// keys, the engine hashes the two tables instead of probing the worker's index once per link.
const char* const kSqlVinculos =
    "SELECT VINC.NU_TIPO_INSO_EMPRA, VINC.NU_INSCRICAO, VINC.NU_PIS, VINC.NU_CATEGORIA, VINC.DT_ADMISSAO_VINCULO, "
    "COALESCE(VINC.IC_ESTADO_MOVIMENTO, 0) AS IC_ESTADO_MOVIMENTO, VINC.IC_VALIDACAO_VINCULO, "
    "TRIM(TRAB.NO_EMPREGADO) AS NO_EMPREGADO "
    "FROM SFGTBG04_VINCULO_EMPREGATICIO VINC "
    "JOIN SFGTBG03_EMPREGADO TRAB ON TRAB.NU_PIS + 0 = VINC.NU_PIS + 0 "
    "ORDER BY 8, 3, 4, 5";

// No ORDER BY: accounts are grouped per link and ordered in memory. Column 5 is the caption of a
// pending change's node, 6 and 7 are the company and employee situations, and 8 is the account
// number matched against pending changes.
const char* const kSqlContas =
    "SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, NO_EMPREGADO, "
    "NU_SITUACAO_CONTA_EMPRESA, NU_SITUACAO_CONTA_EMPREGADO, NU_EMPREGADO_QUELD "
    "FROM SFGTBG10_CONTA_EMPREGADO_FGTS";

// Name changes reported by the bank and not decided yet, one per account.
const char* const kSqlAlteracoes =
    "SELECT NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_EMPREGADO_QUELD_ALT_CDSTL "
    "FROM SFGTBG05_ALTERACAO_CADASTRAL WHERE IC_CONFIRMACAO = 'N' AND NU_TIPO_ALTERACAO = 406";

// Key of a link, or of an account or pending change when conta is set; an employer key fills only
// tipo and inscricao and leaves the rest 0.
struct ChaveVinculo {
    int16_t tipo = 0;
    int64_t inscricao = 0;
    int64_t pis = 0;
    int16_t categoria = 0;
    int32_t admissao = 0;
    int64_t conta = 0; // the account number where an account is meant; 0 otherwise
    // std::tie gives a tuple of references, so comparison is lexicographic in field order: type
    // first, account number last.
    auto Campos() const { return std::tie(tipo, inscricao, pis, categoria, admissao, conta); }
    bool operator<(const ChaveVinculo& o) const { return Campos() < o.Campos(); }
    bool operator==(const ChaveVinculo& o) const { return Campos() == o.Campos(); }
};

// Sorted keys with the row each came from: a look-up is a binary search, with no allocation per
// entry as a hash table would make.
class TIndiceChaves {
public:
    // Look-ups are valid only after Ordenar; adding after sorting needs another Ordenar.
    void Adicionar(const ChaveVinculo& k, int linha) { itens_.emplace_back(k, linha); }
    void Ordenar()
    {
        // Not stable: when two rows share a key, which row Linha returns is not fixed.
        std::sort(itens_.begin(), itens_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // -1 when absent.
    int Linha(const ChaveVinculo& k) const
    {
        // lower_bound lands on the first entry not below k; only an exact match counts as found.
        const auto it = std::lower_bound(itens_.begin(), itens_.end(), k,
                                         [](const auto& a, const ChaveVinculo& c) { return a.first < c; });
        return it != itens_.end() && it->first == k ? it->second : -1;
    }
    bool Vazio() const { return itens_.empty(); }
    void Reservar(size_t n) { itens_.reserve(n); }

private:
    // Key with the register row (RecNo) it was read from.
    std::vector<std::pair<ChaveVinculo, int>> itens_;
};

// The five key columns, first in every query of the link tables.
ChaveVinculo LerChave(const TResultado& r)
{
    ChaveVinculo k;
    k.tipo = static_cast<int16_t>(r.Field(0).AsInteger());
    k.inscricao = r.Field(1).AsInt64();
    k.pis = r.Field(2).AsInt64();
    k.categoria = static_cast<int16_t>(r.Field(3).AsInteger());
    // Dates are held as day numbers with a fraction; rounding to a whole number lets the same
    // admission date read from different tables compare equal.
    k.admissao = static_cast<int32_t>(std::llround(r.Field(4).AsDateTime()));
    return k;
}

// CHAR(1) flags: 'S', 'N', 'E'... trailing blanks ignored.
bool Sinal(const TCampo& c, const char* valor) { return Aparar(c.AsString()) == valor; }

// Base letter of the Latin-1 letters U+00C0 to U+00FF, upper-cased; 0 where there is none.
const char kBaseLatin1[64 + 1] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTSAAAAAAACEEEEIIIIDNOOOOO/OUUUUYTY";

// The caption as the order compares it: letters upper-cased and stripped of accents.
std::string ChaveOrdem(const std::string& t)
{
    // Only used for comparison, never shown: the result is compared byte by byte.
    std::string k;
    k.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        // ASCII lower case is shifted by 32, so 'a' (0x61) becomes 'A' (0x41); other ASCII bytes
        // pass unchanged.
        if (c < 0x80) {
            k += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : static_cast<char>(c);
        } else if ((c == 0xC3) && i + 1 < t.size()) {
            const unsigned char d = static_cast<unsigned char>(t[i + 1]);
            const int cp = 0xC0 + (d & 0x3F);
            const char base = (d >= 0x80 && d <= 0xBF) ? kBaseLatin1[cp - 0xC0] : 0;
            // Table entries 'x' and '/' mean no base letter. On a match the continuation byte is
            // consumed; otherwise the lead byte is copied and the next pass copies the
            // continuation byte through the last branch.
            if (base && base != 'x' && base != '/') {
                k += base;
                ++i;
            } else {
                k += static_cast<char>(c);
            }
        } else {
            // Bytes of other multi-byte sequences are copied unchanged, one per pass.
            k += static_cast<char>(c);
        }
    }
    return k;
}

} // namespace

// Icon for a link's state; any state other than 1, 2 or 3, including 0 and negatives, gets the
// plain link icon.
int ImagemVinculo(int estado)
{
    switch (estado) {
    case 1: return imgVinculoMarcado;
    case 2: return imgVinculoFechado;
    case 3: return imgVinculoProcessado;
    default: return imgVinculo;
    }
}

// Icon for an employer's state; only 1 and 2 have icons of their own.
int ImagemEmpresa(int estado)
{
    switch (estado) {
    case 1: return imgEmpresaMarcada;
    case 2: return imgEmpresaFechada;
    default: return imgEmpresa;
    }
}

// Accent- and case-insensitive order with ties broken on the raw bytes, the same rule
// FilhosOrdenados uses, so two different captions never compare equal.
bool TextoAntes(const std::string& a, const std::string& b)
{
    const std::string ka = ChaveOrdem(a), kb = ChaveOrdem(b);
    if (ka != kb)
        return ka < kb;
    return a < b;
}

TConjuntoEstados::TConjuntoEstados(std::initializer_list<int> estados)
{
    // States outside 0 to 7 are dropped without notice: one bit per state in bits_.
    for (int e : estados)
        if (e >= 0 && e < 8)
            bits_ |= 1u << e;
}

// Ascending and comma-separated: a set built from {3, 1} gives "1,3", and an empty set gives "".
std::string TConjuntoEstados::Lista() const
{
    std::string s;
    for (int e = 0; e < 8; ++e)
        if (Contem(e))
            s += (s.empty() ? "" : ",") + std::to_string(e);
    return s;
}

// --- construction and load ----------------------------------------------------------------------

TArvore::TArvore(TDBUtils& sessao, TDateTime& dataPagamento) : TNegocio(sessao), dataPagamento_(dataPagamento) {}

TArvore::~TArvore() = default;

// base_ moves past every id handed out so far, so a reload never reuses an old id: with base 0 and
// 10 nodes, the next load starts at 10, and ids kept from before fail ExisteNo.
void TArvore::Esvaziar()
{
    base_ += static_cast<int>(nos_.size());
    nos_.clear();
    registro_.clear();
    raiz_ = -1;
    indiceValido_ = false;
    InvalidarOrdem();
}

// Only creates the node; the caller must push the matching TRecArvore into registro_. A parent id
// that does not exist makes NoMutavel throw after the node is already appended.
int TArvore::NovoNo(int pai, int nivel, const std::string& texto, int imagem)
{
    const int id = base_ + static_cast<int>(nos_.size());
    TNoArvore n;
    n.Pai = pai;
    n.Nivel = nivel;
    n.Texto = texto;
    n.Imagem = imagem;
    nos_.push_back(std::move(n));
    if (pai >= 0)
        NoMutavel(pai).Filhos.push_back(id);
    return id;
}

// Returns false, leaving the tree empty, when there are no employers or no row flagged as root.
// Aviso's destructor notifies the view on every exit, including false returns and exceptions.
bool TArvore::CarregarArvore(const std::function<void(long, long)>& progresso)
{
    // The view lets go of the old nodes first: a progress report may repaint it during the load.
    Esvaziar();
    if (visao_)
        visao_->ArvoreRecarregada();
    // Guard object: its destructor runs when the function leaves by any path.
    struct Aviso {
        TArvore& a;
        ~Aviso()
        {
            // Orders and indices a repaint computed from a half-built tree are dropped.
            a.indiceValido_ = false;
            a.InvalidarOrdem();
            if (a.visao_)
                a.visao_->ArvoreRecarregada();
        }
    } aviso{*this};

    std::unique_ptr<TResultado> emp = Sessao().AbrirConsulta(kSqlEmpresas);
    // No employers: nothing is built.
    if (emp->IsEmpty())
        return false;
    // The root: the responsible only ("R"), else the employer that is also the responsible.
    int linhaRaiz = -1;
    for (const char* papel : {NoResponsavel, NoResponsavelEmpresa}) {
        // RecNo is used below as a zero-based row index into vectors sized by RecordCount and as
        // the bookmark for GotoBookmark.
        for (emp->First(); !emp->Eof() && linhaRaiz < 0; emp->Next())
            if (Sinal(emp->Field(3), papel))
                linhaRaiz = emp->RecNo();
        if (linhaRaiz >= 0)
            break;
    }
    // No row carries either root flag.
    if (linhaRaiz < 0)
        return false;

    // Each employer row's links, in register order.
    const int nEmpresas = emp->RecordCount();
    // Indexed by employer row; filled in the link query's order, so each list comes out in
    // worker-name order.
    std::vector<std::vector<int>> vinculosDaEmpresa(static_cast<size_t>(nEmpresas));
    // Employer rows keyed by type and inscription only, to attach each link to its employer row.
    TIndiceChaves empresaDaChave;
    empresaDaChave.Reservar(static_cast<size_t>(nEmpresas));
    for (emp->First(); !emp->Eof(); emp->Next()) {
        ChaveVinculo k;
        k.tipo = static_cast<int16_t>(emp->Field(0).AsInteger());
        k.inscricao = emp->Field(1).AsInt64();
        empresaDaChave.Adicionar(k, emp->RecNo());
    }
    empresaDaChave.Ordenar();

    // Links arrive ordered by worker name, PIS, category and admission.
    std::unique_ptr<TResultado> vinc = Sessao().AbrirConsulta(kSqlVinculos);
    const int nVinculos = vinc->RecordCount();
    // Link keys indexed by link row, reused to match accounts and pending changes.
    std::vector<ChaveVinculo> chaves(static_cast<size_t>(nVinculos));
    for (vinc->First(); !vinc->Eof(); vinc->Next()) {
        const int v = vinc->RecNo();
        chaves[v] = LerChave(*vinc);
        // Only the employer part of the link's key, to find its employer row.
        ChaveVinculo ke;
        ke.tipo = chaves[v].tipo;
        ke.inscricao = chaves[v].inscricao;
        // A link whose employer row is not there (written meanwhile by another desk) waits for
        // the next load.
        const int e = empresaDaChave.Linha(ke);
        if (e >= 0)
            vinculosDaEmpresa[e].push_back(v);
    }

    // The accounts of each link, lowest situation first (no situation before any), then by
    // account number.
    std::unique_ptr<TResultado> contas = Sessao().AbrirConsulta(kSqlContas);
    // One matched account: its link row, its own row in the account query, and the two sort
    // fields.
    struct Conta {
        int vinculo;
        int linha;
        int situacao; // NU_SITUACAO_CONTA_EMPREGADO; INT_MIN when empty, so it sorts first
        int64_t numero;
    };
    std::vector<Conta> ordemContas;
    ordemContas.reserve(static_cast<size_t>(contas->RecordCount()));
    TIndiceChaves vinculoDaChave;
    // The index of link keys is built only when there are accounts to match.
    if (!contas->IsEmpty()) {
        vinculoDaChave.Reservar(chaves.size());
        for (int v = 0; v < nVinculos; ++v)
            vinculoDaChave.Adicionar(chaves[v], v);
        vinculoDaChave.Ordenar();
    }
    for (contas->First(); !contas->Eof(); contas->Next()) {
        // Accounts whose key matches no loaded link are dropped.
        const int v = vinculoDaChave.Linha(LerChave(*contas));
        if (v < 0)
            continue;
        // Employee situation (column 7); a null becomes INT_MIN so it sorts before any value.
        const TCampo sit = contas->Field(7);
        ordemContas.push_back(
            {v, contas->RecNo(), sit.IsNull() ? INT_MIN : sit.AsInteger(), contas->Field(8).AsInt64()});
    }
    // Groups accounts by link, then by situation, then by number: situations null, 2 and 1 sort as
    // INT_MIN, 1, 2.
    std::sort(ordemContas.begin(), ordemContas.end(), [](const Conta& a, const Conta& b) {
        return std::tie(a.vinculo, a.situacao, a.numero) < std::tie(b.vinculo, b.situacao, b.numero);
    });
    // Accounts of link v: ordemContas[primeiraConta[v]] up to ordemContas[primeiraConta[v + 1]].
    std::vector<int> primeiraConta(static_cast<size_t>(nVinculos) + 1, 0);
    // Counting pass followed by prefix sums. With links 0 to 2 holding 2, 0 and 1 accounts, counts
    // [0,2,0,1] become [0,2,2,3], and link 1's range [2,2) is empty.
    for (const Conta& c : ordemContas)
        ++primeiraConta[c.vinculo + 1];
    for (int v = 0; v < nVinculos; ++v)
        primeiraConta[v + 1] += primeiraConta[v];

    // Pending changes are keyed by the link's key plus the account number they name (column 5),
    // matched against each account's column 8.
    std::unique_ptr<TResultado> alts = Sessao().AbrirConsulta(kSqlAlteracoes);
    TIndiceChaves pendentes;
    for (alts->First(); !alts->Eof(); alts->Next()) {
        ChaveVinculo k = LerChave(*alts);
        k.conta = alts->Field(5).AsInt64();
        pendentes.Adicionar(k, alts->RecNo());
    }
    pendentes.Ordenar();

    // Account situations as the register keeps them: -1 without an account row.
    auto situacaoEmpresa = [&](int conta) -> int16_t {
        // conta is a position in ordemContas; -1 means the link has no account.
        if (conta < 0)
            return -1;
        // The comma operator moves the account cursor to that row before reading column 6, so the
        // cursor is left on that row.
        const TCampo c = (contas->GotoBookmark(ordemContas[conta].linha), contas->Field(6));
        return c.IsNull() ? int16_t(-1) : static_cast<int16_t>(c.AsInteger());
    };
    // The employee situation when present, else the company situation of the same account row.
    auto situacaoVinculo = [&](int conta) -> int16_t {
        if (conta >= 0 && ordemContas[conta].situacao != INT_MIN)
            return static_cast<int16_t>(ordemContas[conta].situacao);
        return situacaoEmpresa(conta);
    };
    // The link's first account in sort order (the lowest situation), or -1 when it has none.
    auto primeiraContaDe = [&](int v) { return primeiraConta[v] < primeiraConta[v + 1] ? primeiraConta[v] : -1; };
    // An employer's row is its first link's first account row.
    auto situacaoDoGrupo = [&](int linhaEmpresa) -> int16_t {
        // An employer without links has no account row: -1.
        const auto& vs = vinculosDaEmpresa[linhaEmpresa];
        return vs.empty() ? int16_t(-1) : situacaoEmpresa(primeiraContaDe(vs.front()));
    };

    // Progress counts every employer and link row, including skipped ones, so the final report
    // reaches total.
    const long total = static_cast<long>(nEmpresas) + nVinculos;
    // Upper bound of one record per employer, link and pending change, plus the root; nodes and
    // records are created in pairs.
    registro_.reserve(static_cast<size_t>(nEmpresas + nVinculos + alts->RecordCount()) + 1);
    nos_.reserve(registro_.capacity());

    // The root row gives the root node; a row flagged as both responsible and employer appears
    // again below as an employer.
    emp->GotoBookmark(linhaRaiz);
    {
        TRecArvore rec;
        rec.TipoInscricao = static_cast<int16_t>(emp->Field(0).AsInteger());
        rec.Inscricao = emp->Field(1).AsInt64();
        rec.Tipo = Aparar(emp->Field(3).AsString());
        rec.SituacaoConta = situacaoDoGrupo(linhaRaiz);
        // The root is node level 0 and register index 0.
        raiz_ = NovoNo(-1, 0, emp->Field(2).AsString(), imgRaiz);
        rec.No = raiz_;
        registro_.push_back(rec);
    }

    long passo = 0;
    for (int e = 0; e < nEmpresas; ++e) {
        emp->GotoBookmark(e);
        if (progresso)
            progresso(++passo, total);
        const std::string papel = Aparar(emp->Field(3).AsString());
        // Rows whose flag is neither employer kind get no node, nor do their links.
        if (papel != NoEmpresa && papel != NoResponsavelEmpresa)
            continue; // the responsible only: the root, without links of its own
        TRecArvore rec;
        rec.TipoInscricao = static_cast<int16_t>(emp->Field(0).AsInteger());
        rec.Inscricao = emp->Field(1).AsInt64();
        rec.Tipo = papel;
        rec.SituacaoConta = situacaoDoGrupo(e);
        // Placeholder icon, replaced once the links' states are known.
        const int noEmpresa = NovoNo(raiz_, 1, emp->Field(2).AsString(), imgEmpresa);
        rec.No = noEmpresa;
        // Position kept so the employer's state can be written after its links are appended.
        const size_t indiceEmpresa = registro_.size();
        registro_.push_back(rec);

        int estado = 0;
        bool algum = false, aberto = false, marcado = false;
        for (int v : vinculosDaEmpresa[e]) {
            if (progresso)
                progresso(++passo, total);
            const ChaveVinculo& k = chaves[v];
            // Links with a PIS of 0 or less get no node.
            if (k.pis <= 0)
                continue;
            vinc->GotoBookmark(v);
            // Column 6 is the link's validation flag; 'S' marks it inconsistent.
            const bool inconsistente = Sinal(vinc->Field(6), "S");
            TRecArvore link;
            link.TipoInscricao = rec.TipoInscricao;
            link.Inscricao = rec.Inscricao;
            link.Pis = k.pis;
            link.Categoria = k.categoria;
            link.DataAdmissao = vinc->Field(4).AsDateTime();
            // Column 5 is already COALESCEd in the query, so a null state reads as 0.
            link.Estado = static_cast<int16_t>(vinc->Field(5).AsInteger());
            // A link shows the situation of its first account.
            link.SituacaoConta = situacaoVinculo(primeiraContaDe(v));
            link.Tipo = NoVinculo;
            link.Inconsistente = inconsistente;
            const int noVinculo = NovoNo(noEmpresa, 2, vinc->Field(7).AsString(), ImagemVinculo(link.Estado));
            link.No = noVinculo;
            registro_.push_back(link);
            algum = true;
            marcado = marcado || link.Estado == 1;
            aberto = aberto || link.Estado == 0;

            // Each account of this link that has a pending change gets a level-3 child placed
            // right after the link in registro_.
            for (int c = primeiraConta[v]; c < primeiraConta[v + 1]; ++c) {
                ChaveVinculo kc = k;
                kc.conta = ordemContas[c].numero;
                if (pendentes.Linha(kc) < 0)
                    continue;
                // A pending change copies the link's key fields, with state 0 and its own
                // account's situation.
                TRecArvore alt = link;
                alt.Estado = 0;
                alt.SituacaoConta = situacaoVinculo(c);
                alt.Tipo = NoAlteracao;
                contas->GotoBookmark(ordemContas[c].linha);
                // The caption is the worker name stored on the account row, not the link's current
                // name.
                alt.No = NovoNo(noVinculo, 3, contas->Field(5).AsString(), imgAlteracaoNome);
                registro_.push_back(alt);
            }
        }
        // The employer's state follows from its links: no query per node.
        estado = marcado ? 1 : (algum && !aberto) ? 2 : 0;
        // Any marked link gives 1; otherwise links that are all non-open give 2; else 0. For
        // example, states {0,2} give 0, {2,3} give 2, {1,0} give 1, and no links give 0.
        registro_[indiceEmpresa].Estado = static_cast<int16_t>(estado);
        // A node's position in nos_ is its id minus base_.
        nos_[noEmpresa - base_].Imagem = ImagemEmpresa(estado);
    }
    if (progresso)
        progresso(total, total);
    // The node-to-record index is rebuilt on the first look-up that needs it.
    indiceValido_ = false;
    return true;
}

bool TArvore::RecarregarArvore(const std::function<void(long, long)>& progresso)
{
    // Cleared first, so an empty table leaves NullDate; otherwise only the first row's date is
    // used.
    dataPagamento_ = NullDate;
    auto r = Sessao().AbrirConsulta("SELECT DT_PAGAMENTO FROM SFGTBG01_ABERTURA_RECOLHIMENTO");
    if (!r->IsEmpty())
        dataPagamento_ = r->FieldByName("DT_PAGAMENTO").AsDateTime();
    return CarregarArvore(progresso);
}

// --- register and nodes -------------------------------------------------------------------------

const TRecArvore& TArvore::Registro(int indice) const
{
    // Any index out of range throws, not only on an empty tree.
    if (indice < 0 || indice >= TotalNos())
        throw ENegocio("Árvore vazia.");
    return registro_[indice];
}

void TArvore::IndexarRegistro() const
{
    // Also rebuilt when the node count changed since the last build.
    if (indiceValido_ && indiceDoNo_.size() == nos_.size())
        return;
    // Positions of nodes without a record, such as removed ones, stay -1.
    indiceDoNo_.assign(nos_.size(), -1);
    for (int i = 0; i < TotalNos(); ++i)
        indiceDoNo_[registro_[i].No - base_] = i;
    indiceValido_ = true;
}

int TArvore::LocalizarNo(int no) const
{
    // Unknown ids, ids from an earlier load and removed nodes give -1.
    if (!ExisteNo(no))
        return -1;
    IndexarRegistro();
    return indiceDoNo_[no - base_];
}

int TArvore::LocalizarEmpresa(int64_t inscricao) const
{
    // Starts at 1 to skip the root. The first employer with this inscription wins, whatever its
    // inscription type.
    for (int i = 1; i < TotalNos(); ++i)
        if (registro_[i].Inscricao == inscricao && registro_[i].EhEmpresa())
            return i;
    return -1;
}

int TArvore::LocalizarEmpresa(int tipo, int64_t inscricao) const
{
    for (int i = 1; i < TotalNos(); ++i)
        if (registro_[i].TipoInscricao == tipo && registro_[i].Inscricao == inscricao && registro_[i].EhEmpresa())
            return i;
    return -1;
}

int TArvore::LocalizarPrimeiroVinculo(int tipo, int64_t inscricao) const
{
    for (int i = 1; i < TotalNos(); ++i) {
        const TRecArvore& e = registro_[i];
        // Pending changes count too: the first record with a PIS under this employer is returned.
        if (e.TipoInscricao == tipo && e.Inscricao == inscricao && e.Pis != 0 && (e.EhVinculo() || e.EhAlteracao()))
            return i;
    }
    return -1;
}

int TArvore::LocalizarVinculo(int tipo, int categoria, const std::string& tipoNo, TDateTime admissao, int64_t pis,
                              int64_t inscricao) const
{
    for (int i = 1; i < TotalNos(); ++i) {
        const TRecArvore& e = registro_[i];
        // Admission compared by date only, ignoring time of day; tipoNo lets this find a pending
        // change as well as a link.
        if (e.Pis == pis && e.Inscricao == inscricao && e.TipoInscricao == tipo && e.Categoria == categoria &&
            e.Tipo == tipoNo && SomenteData(e.DataAdmissao) == SomenteData(admissao))
            return i;
    }
    return -1;
}

int TArvore::EmpresaDoRegistro(int indice) const
{
    // The root and out-of-range indices give -1; an employer index gives itself.
    if (indice <= 0 || indice >= TotalNos())
        return -1;
    // Walks back to the nearest employer, relying on register order.
    for (int i = indice; i >= 1; --i)
        if (registro_[i].EhEmpresa())
            return i;
    return -1;
}

int TArvore::Nivel(int indice) const { return NoDoRegistro(indice).Nivel; }

bool TArvore::ExisteNo(int no) const
{
    // Removed nodes stay in nos_ with the flag set, so the positions of later ids never shift.
    return no >= base_ && no < base_ + static_cast<int>(nos_.size()) && !nos_[no - base_].Removido;
}

const TNoArvore& TArvore::No(int no) const
{
    if (!ExisteNo(no))
        throw ENegocio("Nó inexistente na árvore.");
    return nos_[no - base_];
}

TNoArvore& TArvore::NoMutavel(int no)
{
    if (!ExisteNo(no))
        throw ENegocio("Nó inexistente na árvore.");
    return nos_[no - base_];
}

// Emptying the caches makes their sizes differ from nos_, which triggers a full reset in
// FilhosOrdenados.
void TArvore::InvalidarOrdem() const
{
    ordenados_.clear();
    ordenadoValido_.clear();
    posicao_.clear();
}

// Each parent's sorted children are cached until the next invalidation; the returned reference is
// valid only until then. posicao_ gets each child's rank as a side effect.
const std::vector<int>& TArvore::FilhosOrdenados(int no) const
{
    const TNoArvore& n = No(no);
    const size_t i = static_cast<size_t>(no - base_);
    // Node count changed: all cached orders and positions are dropped.
    if (ordenados_.size() != nos_.size()) {
        ordenados_.assign(nos_.size(), {});
        ordenadoValido_.assign(nos_.size(), 0);
        posicao_.assign(nos_.size(), 0);
    }
    if (!ordenadoValido_[i]) {
        std::vector<std::pair<std::string, int>> chaves;
        chaves.reserve(n.Filhos.size());
        for (int f : n.Filhos)
            chaves.emplace_back(ChaveOrdem(nos_[f - base_].Texto), f);
        // Key first, then raw caption; stable, so fully equal captions keep insertion order.
        std::stable_sort(chaves.begin(), chaves.end(), [this](const auto& a, const auto& b) {
            if (a.first != b.first)
                return a.first < b.first;
            return nos_[a.second - base_].Texto < nos_[b.second - base_].Texto;
        });
        std::vector<int>& saida = ordenados_[i];
        saida.clear();
        saida.reserve(chaves.size());
        for (size_t k = 0; k < chaves.size(); ++k) {
            saida.push_back(chaves[k].second);
            posicao_[chaves[k].second - base_] = static_cast<int>(k);
        }
        ordenadoValido_[i] = 1;
    }
    return ordenados_[i];
}

// The root is at position 0; for others, sorting the parent's children fills posicao_.
int TArvore::PosicaoNoPai(int no) const
{
    const TNoArvore& n = No(no);
    if (n.Pai < 0)
        return 0;
    FilhosOrdenados(n.Pai);
    return posicao_[no - base_];
}

// --- counts --------------------------------------------------------------------------------------

int TArvore::ContarPorEstado(TConjuntoEstados estados, bool pararNoPrimeiro) const
{
    int n = 0;
    for (const TRecArvore& e : registro_) {
        // Only link records are counted, not employers or pending changes.
        if (e.EhVinculo() && estados.Contem(e.Estado)) {
            ++n;
            // Existence test: 1 as soon as one matches.
            if (pararNoPrimeiro)
                return 1;
        }
    }
    return n;
}

int TArvore::ContarVinculosPorEstado(int indiceEmpresa, TConjuntoEstados estados) const
{
    int n = 0;
    // Scans only this employer's group, which ends at the next employer record.
    for (int i = indiceEmpresa + 1; i < TotalNos() && !registro_[i].EhEmpresa(); ++i)
        if (registro_[i].EhVinculo() && estados.Contem(registro_[i].Estado))
            ++n;
    return n;
}

int TArvore::ContarFilhos(int indiceEmpresa) const
{
    int n = 0;
    // Counts links and pending changes alike.
    for (int i = indiceEmpresa + 1; i < TotalNos() && !registro_[i].EhEmpresa(); ++i)
        ++n;
    return n;
}

int TArvore::ContarParticipantes() const
{
    // Counts records of every kind in state 1, so employers marked from their links count too.
    return static_cast<int>(
        std::count_if(registro_.begin(), registro_.end(), [](const TRecArvore& e) { return e.Estado == 1; }));
}

std::string TArvore::NomeEmpresa(int indice) const
{
    const TRecArvore& e = Registro(indice);
    // Records without a positive type and inscription, such as pending changes looked up by
    // mistake, give an empty name without a query.
    if (e.TipoInscricao <= 0 || e.Inscricao <= 0)
        return {};
    auto r = Sessao().AbrirConsulta("SELECT NO_RAZAO_SOCIAL FROM SFGTBG02_EMPRESA WHERE NU_TIPO_INSO_EMPRA = " +
                                    std::to_string(e.TipoInscricao) + " AND NU_INSCRICAO = " +
                                    std::to_string(e.Inscricao));
    // Read fresh from the database on each call; empty when the row is gone.
    return r->IsEmpty() ? std::string() : MaiusculasAscii(Aparar(r->FieldByName("NO_RAZAO_SOCIAL").AsString()));
}

std::string TArvore::NomeTrabalhador(int indice) const
{
    const TRecArvore& e = Registro(indice);
    // No query for a record without a positive PIS.
    if (e.Pis <= 0)
        return {};
    auto r = Sessao().AbrirConsulta("SELECT NO_EMPREGADO FROM SFGTBG03_EMPREGADO WHERE NU_PIS = " +
                                    std::to_string(e.Pis));
    return r->IsEmpty() ? std::string() : MaiusculasAscii(Aparar(r->FieldByName("NO_EMPREGADO").AsString()));
}

// Same rule as the load: any marked link gives 1, any open link or none gives 0, else 2. It is
// read from the database, so it reflects writes the tree has not loaded.
int TArvore::EstadoParticipacaoEmpresa(int tipo, int64_t inscricao) const
{
    auto r = Sessao().AbrirConsulta(
        "SELECT COALESCE(IC_ESTADO_MOVIMENTO, 0) AS ESTADO FROM SFGTBG04_VINCULO_EMPREGATICIO "
        "WHERE NU_TIPO_INSO_EMPRA = " + std::to_string(tipo) + " AND NU_INSCRICAO = " + std::to_string(inscricao) +
        " AND COALESCE(IC_ESTADO_MOVIMENTO, 0) IN (0, 1, 2, 3)");
    if (r->IsEmpty())
        return 0;
    bool aberto = false;
    for (r->First(); !r->Eof(); r->Next()) {
        const int e = r->Field(0).AsInteger();
        if (e == 1)
            return 1;
        aberto = aberto || e == 0;
    }
    return aberto ? 0 : 2;
}

// --- editing -------------------------------------------------------------------------------------

void TArvore::AvisarEstrutura()
{
    // Caches go first, so the view's repaint computes fresh orders.
    indiceValido_ = false;
    InvalidarOrdem();
    if (visao_)
        visao_->EstruturaAlterada();
}

// Neither the position is checked nor the view notified; callers follow with AvisarEstrutura.
void TArvore::InserirRegistro(int posicao, TRecArvore rec)
{
    registro_.insert(registro_.begin() + posicao, std::move(rec));
    indiceValido_ = false;
}

void TArvore::RemoverRegistros(int inicio, int quantidade)
{
    registro_.erase(registro_.begin() + inicio, registro_.begin() + inicio + quantidade);
    indiceValido_ = false;
}

// A root only when there is none, an employer only under the root, and a link only under an
// employer; any other pairing throws before anything changes.
int TArvore::AdicionarNo(const TDadosNovoNo& d, int pai)
{
    TRecArvore rec;
    rec.Tipo = d.Tipo;
    rec.TipoInscricao = d.TipoInscricao;
    rec.Inscricao = d.Inscricao;
    rec.Estado = d.Estado;
    rec.SituacaoConta = d.SituacaoConta;
    int id = -1;
    if (pai < 0) {
        if (raiz_ >= 0)
            throw ENegocio("A árvore já tem raiz.");
        id = raiz_ = NovoNo(-1, 0, d.NomeEmpresa, imgRaiz);
        rec.No = id;
        // The root record's state is always 0, whatever d carries.
        rec.Estado = 0;
        InserirRegistro(0, rec);
    } else if (No(pai).Nivel == 0 && (d.Tipo == NoEmpresa || d.Tipo == NoResponsavelEmpresa)) {
        id = NovoNo(pai, 1, d.NomeEmpresa, ImagemEmpresa(d.Estado));
        rec.No = id;
        // Appended after the last group, keeping each employer's group contiguous.
        InserirRegistro(TotalNos(), rec);
    } else if (No(pai).Nivel == 1 && d.Tipo == NoVinculo) {
        // The employer's register index, whose key the link takes over.
        const int empresa = LocalizarNo(pai);
        rec.TipoInscricao = registro_[empresa].TipoInscricao;
        rec.Inscricao = registro_[empresa].Inscricao;
        rec.Pis = d.Pis;
        rec.Categoria = d.Categoria;
        rec.DataAdmissao = d.DataAdmissao;
        rec.Inconsistente = d.Inconsistente;
        id = NovoNo(pai, 2, d.NomeTrabalhador, ImagemVinculo(d.Estado));
        rec.No = id;
        // The link goes after the employer's last record, so pending changes of earlier links stay
        // under them.
        int fim = empresa + 1;
        while (fim < TotalNos() && !registro_[fim].EhEmpresa())
            ++fim;
        InserirRegistro(fim, rec);
        // Every link of the same worker, under any employer, shows the new name.
        for (TRecArvore& e : registro_)
            if (e.EhVinculo() && e.Pis == d.Pis)
                nos_[e.No - base_].Texto = d.NomeTrabalhador;
        AtualizarImagemEmpresa(empresa);
    } else {
        throw ENegocio("Nó incompatível com o nível do pai na árvore.");
    }
    AvisarEstrutura();
    return id;
}

void TArvore::RenomearNo(const std::string& texto, const std::string& tipo, int no)
{
    TNoArvore& n = NoMutavel(no);
    n.Texto = texto;
    const int indice = LocalizarNo(no);
    // A responsible that is also an employer has two nodes; renaming either renames the other.
    if (indice >= 0 && tipo == NoResponsavelEmpresa) {
        const TRecArvore& e = registro_[indice];
        // From a level-1 node the other record is the root at index 0; from the root it is the
        // employer with the same key, or -1 when there is none.
        const int outro = n.Nivel == 0 ? LocalizarEmpresa(e.TipoInscricao, e.Inscricao) : 0;
        if (outro >= 0 && registro_[outro].No != no)
            nos_[registro_[outro].No - base_].Texto = texto;
    }
    // Link captions are the worker's name, so every link with the same PIS is renamed.
    if (indice >= 0 && tipo == NoVinculo) {
        const int64_t pis = registro_[indice].Pis;
        for (const TRecArvore& e : registro_)
            if (e.EhVinculo() && e.Pis == pis)
                nos_[e.No - base_].Texto = texto;
    }
    AvisarEstrutura();
}

void TArvore::ExcluirNo(int no)
{
    // Unknown or removed nodes are ignored without notice.
    const int indice = LocalizarNo(no);
    if (indice < 0)
        return;
    if (indice == 0)
        throw ENegocio("A raiz da árvore não pode ser excluída.");
    const TNoArvore& n = No(no);
    int fim = indice + 1;
    // An employer takes its whole group, a link its pending changes, and a pending change only
    // itself.
    if (n.Nivel == 1) {
        while (fim < TotalNos() && !registro_[fim].EhEmpresa())
            ++fim;
    } else if (n.Nivel == 2) {
        while (fim < TotalNos() && registro_[fim].EhAlteracao())
            ++fim;
    }
    // Found before the erase; the employer precedes the removed range, so its index stays valid.
    const int empresa = n.Nivel >= 2 ? EmpresaDoRegistro(indice) : -1;
    for (int i = indice; i < fim; ++i)
        nos_[registro_[i].No - base_].Removido = true;
    if (n.Pai >= 0) {
        auto& irmaos = nos_[n.Pai - base_].Filhos;
        irmaos.erase(std::remove(irmaos.begin(), irmaos.end(), no), irmaos.end());
    }
    RemoverRegistros(indice, fim - indice);
    if (empresa >= 0 && n.Nivel == 2)
        AtualizarImagemEmpresa(empresa);
    AvisarEstrutura();
}

void TArvore::ExcluirAlteracoes(int indiceVinculo)
{
    bool mudou = false;
    // Walks backwards so erasing a record does not shift the ones still to be visited.
    for (int i = TotalNos() - 1; i >= 1; --i) {
        if (!registro_[i].EhAlteracao())
            continue;
        // With -1, every pending change is removed; otherwise only those with the link's key.
        if (indiceVinculo >= 0) {
            const TRecArvore& v = Registro(indiceVinculo);
            const TRecArvore& c = registro_[i];
            if (c.Pis != v.Pis || c.Inscricao != v.Inscricao || c.TipoInscricao != v.TipoInscricao ||
                c.Categoria != v.Categoria || c.DataAdmissao != v.DataAdmissao)
                continue;
        }
        const int no = registro_[i].No;
        TNoArvore& n = nos_[no - base_];
        n.Removido = true;
        auto& irmaos = nos_[n.Pai - base_].Filhos;
        irmaos.erase(std::remove(irmaos.begin(), irmaos.end(), no), irmaos.end());
        RemoverRegistros(i, 1);
        // Keeps the link's index pointing at the same record when a record before it is erased.
        if (indiceVinculo > i)
            --indiceVinculo;
        mudou = true;
    }
    // The view is notified only when something was removed.
    if (mudou)
        AvisarEstrutura();
}

} // namespace drav
