/*
 * Shows, adds and deletes the balance complements of one link by driving a TComplementoSaldo built
 * fresh for each call from the stored key, and reports each outcome through the message service
 * with the kind's prefix. Carregar spreads the stored rows over three grids by kind and sums their
 * deposits. Incluir and Excluir store or remove a single competence and show the matching message.
 * IncluirDosCampos wraps Incluir for a screen, moving the focus to the field a refusal code points
 * at. Between calls only the session, the message service and the key are kept.
 */
#include "ui/complemento/EdicaoComplementos.h"

#include "calc/ComplementoSaldo.h"
#include "calc/Indices.h"
#include "core/Conversao.h"
#include "core/Excecoes.h"
#include "core/Formatacao.h"
#include "core/Mensagens.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

namespace drav {

namespace {

// Builds a read-only grid cell, right-aligned for the money columns; the item is handed out
// without an owner, and QTableWidget::setItem takes it over.
QTableWidgetItem* Celula(const std::string& texto, bool direita)
{
    auto* i = new QTableWidgetItem(QString::fromStdString(texto));
    i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    if (direita)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// The field of a complement screen a refused addition points at.
enum class CampoComplemento { Nenhum, Mes, Ano, Remuneracao };

// Maps a refusal code returned by Incluir to the field it concerns; any other code, including the
// empty one of a success, gives Nenhum so no focus moves.
CampoComplemento CampoDaFalha(const std::string& codigo)
{
    if (codigo == "0278" || codigo == "0034")
        return CampoComplemento::Mes;
    if (codigo == "0279" || codigo == "0102" || codigo == "0395" || codigo == "0411")
        return CampoComplemento::Ano;
    if (codigo == "0274")
        return CampoComplemento::Remuneracao;
    return CampoComplemento::Nenhum;
}

} // namespace

TEdicaoComplementos::TEdicaoComplementos(TDBUtils& sessao, TMensagens& mensagens, const TChaveComplemento& chave)
    : sessao_(sessao), mensagens_(mensagens), chave_(chave)
{
}

// Each call gets a new complement object keyed to this link, so fields set by an earlier add or
// delete never carry over into the next one.
std::unique_ptr<TComplementoSaldo> TEdicaoComplementos::Novo(const ITabelasIndices& tabelas, TDateTime edital) const
{
    auto c = std::make_unique<TComplementoSaldo>(sessao_, tabelas, edital);
    c->TipoInscricao = chave_.TipoInscricao;
    c->Inscricao = chave_.Inscricao;
    c->Pis = chave_.Pis;
    c->Categoria = chave_.Categoria;
    c->DataAdmissao = chave_.DataAdmissao;
    return c;
}

// All three grids are cleared first so a reload never duplicates rows. A row whose complement
// number is "2" lands in grades[1], with the competence as month/year, then remuneration and
// deposit formatted as money. The total adds only the deposits of rows placed in a grid, and stays
// 0 when the query finds nothing.
double TEdicaoComplementos::Carregar(const std::array<QTableWidget*, 3>& grades) const
{
    for (QTableWidget* g : grades)
        g->setRowCount(0);
    // Reading stored deposits computes nothing: no index table is needed.
    const TTabelasIndicesMemoria semIndices;
    auto c = Novo(semIndices, NullDate);
    c->CarregaRelacionados = false;
    double total = 0;
    if (!c->ConsultarComplementos())
        return total;
    for (c->Primeiro(); !c->Eof(); c->Proximo()) {
        const int tipo = StrToInteiro(c->NumeroComplemento);
        if (tipo < 1 || tipo > 3)
            continue; // the link's own row when it has no complement
        QTableWidget* g = grades[static_cast<std::size_t>(tipo - 1)];
        const int linha = g->rowCount();
        g->insertRow(linha);
        g->setItem(linha, 0, Celula(c->MesCompetencia + "/" + c->AnoCompetencia, false));
        g->setItem(linha, 1, Celula(FormatarValor(c->ValorRemuneracao), true));
        g->setItem(linha, 2, Celula(FormatarValor(c->ValorDeposito), true));
        total += c->ValorDeposito;
    }
    return total;
}

// The complement takes its number from the kind and the given competence, and IncluirComplemento
// works against the payment date. With tipo 2 a success shows "44" + "0078", that is "440078".
std::string TEdicaoComplementos::Incluir(int tipo, const std::string& mes, const std::string& ano,
                                         double remuneracao, const ITabelasIndices& tabelas, TDateTime edital,
                                         TDateTime pagamento) const
{
    auto c = Novo(tabelas, edital);
    c->NumeroComplemento = std::to_string(tipo);
    c->MesCompetencia = mes;
    c->AnoCompetencia = ano;
    c->ValorRemuneracao = remuneracao;
    if (c->IncluirComplemento(pagamento)) {
        mensagens_.Mensagem(Prefixo(tipo) + "0078", mtInformation, Botoes::OK);
        return {};
    }
    // A refusal without a code of its own is reported as "0144", so a failure never returns an
    // empty string and callers can read empty as stored.
    const std::string codigo = c->CodigoMensagem.empty() ? std::string("0144") : c->CodigoMensagem;
    // 0372 is the only message filled with parameters: the competence as mm/yyyy and the payment
    // date as text.
    if (codigo == "0372")
        mensagens_.MensagemParametros(Prefixo(tipo) + codigo, mtWarning, Botoes::OK,
                                      {mes + "/" + ano, DataParaTexto(pagamento)}, mbOK);
    else
        mensagens_.Mensagem(Prefixo(tipo) + codigo, mtWarning, Botoes::OK);
    return codigo;
}

bool TEdicaoComplementos::Excluir(int tipo, const std::string& competencia) const
{
    // The competence must have the shape grid column 0 shows: "03/2020" passes, giving month "03"
    // and year "2020". Any other shape returns false before the user is asked anything.
    if (competencia.size() != 7 || competencia[2] != '/')
        return false;
    // Deletion goes ahead only on a Yes answer; No is the default button.
    if (mensagens_.Mensagem(Prefixo(tipo) + "0036", mtConfirmation, Botoes::SimNao, mbNo) != mrYes)
        return false;
    const TTabelasIndicesMemoria semIndices;
    auto c = Novo(semIndices, NullDate);
    c->NumeroComplemento = std::to_string(tipo);
    c->MesCompetencia = competencia.substr(0, 2);
    c->AnoCompetencia = competencia.substr(3);
    // A failure raised as EDrav shows the kind's generic error and becomes false; other exceptions
    // pass on to the caller.
    try {
        c->Excluir(false, true);
    } catch (const EDrav&) {
        mensagens_.Mensagem(Prefixo(tipo) + "0144", mtError, Botoes::OK);
        return false;
    }
    mensagens_.Mensagem(Prefixo(tipo) + "0068", mtInformation, Botoes::OK);
    return true;
}

bool TEdicaoComplementos::IncluirDosCampos(int tipo, QComboBox* mes, QComboBox* ano, QLineEdit* remuneracao,
                                           const ITabelasIndices& tabelas, TDateTime edital, TDateTime pagamento) const
{
    // The combo texts are taken as they stand (the first entry is empty), and the remuneration
    // text goes through StrToValor before the add.
    const std::string falha = Incluir(tipo, mes->currentText().toStdString(), ano->currentText().toStdString(),
                                      StrToValor(remuneracao->text().toStdString()), tabelas, edital, pagamento);
    switch (CampoDaFalha(falha)) {
    case CampoComplemento::Mes: mes->setFocus(); break;
    case CampoComplemento::Ano: ano->setFocus(); break;
    case CampoComplemento::Remuneracao: remuneracao->setFocus(); break;
    case CampoComplemento::Nenhum: break;
    }
    return falha.empty();
}

} // namespace drav
