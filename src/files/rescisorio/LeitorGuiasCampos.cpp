// The field checks of each record type of a guide file. Every check records its own row and the
// others still run; a field whose format is wrong skips its content check. The registration rules
// of the business objects run on the guide objects the line was read into: nothing is loaded from
// the registers around them.
#include "files/rescisorio/LeitorGuias.h"

#include "core/CodigoBarras.h"
#include "core/Conversao.h"
#include "core/Formatacao.h"
#include "core/Utilitarios.h"
#include "core/Verificacoes.h"
#include "files/guias/Guia.h"
#include "model/Empregado.h"
#include "model/Empresa.h"
#include "model/Endereco.h"
#include "model/InformacaoRescisao.h"
#include "model/Responsavel.h"
#include "model/Vinculo.h"

namespace drav {

namespace {

// True for an empty string as well as for one made only of spaces, since find_first_not_of then
// finds nothing; any other character, a zero included, makes it false.
bool Brancos(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }
// Unlike Brancos, an empty string is not digits, so a blank field never passes as numeric here.
bool Digitos(const std::string& s) { return !s.empty() && SoNumeros(s); }
// Reads a digit field as an integer amount in centavos, e.g. "000000001050" gives 1050. A field
// with any non-digit, an empty one or one over 18 digits gives 0; 18 digits is the longest run
// that always fits in int64_t, so the conversion cannot overflow.
int64_t Centavos(const std::string& s) { return Digitos(s) && s.size() <= 18 ? StrToInteiro64(s) : 0; }

} // namespace

// Each part is copied into the address object, trimmed on the right, and that object's own rule is
// run. A failure is recorded with the object's CodigoMensagem and the raw field. Every part is
// checked even after another part failed.
void TArqGuia::ValidarEndereco(std::size_t i, TEndereco& end, const std::string& logradouro,
                               const std::string& bairro, const std::string& cep, const std::string& localidade,
                               const std::string& uf)
{
    end.Logradouro = AparaDireita(logradouro);
    if (!end.ValidarLogradouro())
        Registrar(i, logradouro, end.CodigoMensagem);
    end.Bairro = AparaDireita(bairro);
    if (!end.ValidarBairro())
        Registrar(i, bairro, end.CodigoMensagem);
    // The CEP is assigned only when it is all digits. Otherwise Numerico has already recorded the
    // format failure and the content rule is skipped.
    if (Numerico(i, cep, "CEP: ")) {
        end.Cep = cep;
        if (!end.ValidarCep())
            Registrar(i, cep, end.CodigoMensagem);
    }
    end.Localidade = AparaDireita(localidade);
    if (!end.ValidarLocalidade())
        Registrar(i, localidade, end.CodigoMensagem);
    end.Uf = AparaDireita(uf);
    if (!end.ValidarUf())
        Registrar(i, uf, end.CodigoMensagem);
}

void TArqGuia::ValidarHeader(std::size_t i, const TRegGuia& reg)
{
    namespace C = CamposGuiaHeader;
    // Loads the line into the responsible object first, so its rules run on this line's data; the
    // trimmed fields below then overwrite the matching members before each rule runs.
    PreencherResponsavel(reg);
    TResponsavel& r = *responsavel_;
    const std::string& id = reg[C::Identificador];
    // The identifier must be present. A blank field or one of thirty zeros is recorded with 451.
    if (Brancos(id) || TodosZeros(id, 30))
        Registrar(i, id, 451);
    // The value comparison runs only when the field is digits, so a malformed field gets one
    // finding rather than two.
    if (Numerico(i, reg[C::TipoRemessa], "Tipo Remessa: ") && StrToInteiro(reg[C::TipoRemessa]) != 1)
        Registrar(i, reg[C::TipoRemessa], 131);
    if (Numerico(i, reg[C::CodigoServico], "Código de Serviço: ") && StrToInteiro(reg[C::CodigoServico]) != 2)
        Registrar(i, reg[C::CodigoServico], 246);
    if (MaiusculasAscii(reg[C::Fgts]) != "FGTS")
        Registrar(i, reg[C::Fgts], 247);
    r.RazaoSocial = AparaDireita(reg[C::RazaoSocial]);
    if (!r.ValidarRazaoSocial())
        Registrar(i, reg[C::RazaoSocial], r.CodigoMensagem);
    const std::string& telefone = reg[C::Telefone];
    if (Numerico(i, telefone, "Telefone: ")) {
        // The telephone field holds the area code in its first four characters and the number
        // after them; each part gets its own rule and its own finding.
        r.Telefone = telefone.substr(4);
        if (!r.ValidarTelefone())
            Registrar(i, telefone.substr(4), r.CodigoMensagem);
        r.Ddd = telefone.substr(0, 4);
        if (!r.ValidarDdd())
            Registrar(i, telefone.substr(0, 4), r.CodigoMensagem);
    }
    r.NomeContato = AparaDireita(reg[C::NomeContato]);
    if (!r.ValidarNomeContato())
        Registrar(i, reg[C::NomeContato], r.CodigoMensagem);
    r.Email = AparaDireita(reg[C::Email]);
    if (!r.ValidarEmail())
        Registrar(i, reg[C::Email], r.CodigoMensagem);
    ValidarEndereco(i, r.Endereco(), reg[C::Logradouro], reg[C::Bairro], reg[C::Cep], reg[C::Localidade],
                    reg[C::Uf]);

    const std::string& campo = reg[C::DataRecolhimento];
    const std::string texto = "Data Recolhimento: " + campo;
    // Eight digits that are not all zero are parsed. A blank field or eight zeros gives NullDate,
    // and any other content gives DataInvalida, including digit strings of another length.
    const TDateTime data = Digitos(campo) && campo.size() == 8 && !TodosZeros(campo, 8) ? StrToData(campo, 0)
                           : Brancos(campo) || TodosZeros(campo, 8)                    ? NullDate
                                                                                       : DataInvalida;
    // A missing date is recorded with 62 and an unparsable or invalid one with 63. A valid date
    // that falls in the prorata period but is not a business day is recorded with 397, using the
    // raw field rather than the labelled text.
    if (data == NullDate)
        Registrar(i, texto, 62);
    else if (data == DataInvalida || DataValida(data) != 0)
        Registrar(i, texto, 63);
    else if (NoPeriodoProrata(Sessao(), data) && !EhDiaUtil(Sessao(), data))
        Registrar(i, campo, 397);
    if (!Brancos(reg[C::Brancos1]))
        Registrar(i, reg[C::Brancos1], 9);
    // Called only for the finding it records; the result is not needed.
    Numerico(i, reg[C::Sequencia], "Número Sequêncial: ");
}

void TArqGuia::ValidarEmpresa(std::size_t i, const TRegGuia& reg)
{
    namespace C = CamposGuiaEmpresa;
    // A 10 opens a new employer: its totals restart from zero and the employer count grows before
    // any field is checked, so a 10 with bad fields still opens one.
    PreencherGuiaEmpresa(reg);
    TotaisEmpresa = {};
    ++QuantidadeEmpresas;
    TEmpresa& e = *empresa_;
    e.RazaoSocial = AparaDireita(reg[C::RazaoSocial]);
    if (!e.ValidarRazaoSocial())
        Registrar(i, reg[C::RazaoSocial], e.CodigoMensagem);
    const std::string& telefone = reg[C::Telefone];
    // The digits result is kept so that the area code check further down can reuse it without
    // recording the format failure a second time.
    const bool telefoneOk = Numerico(i, telefone, "Telefone: ");
    if (telefoneOk) {
        e.Telefone = telefone.substr(4);
        if (!e.ValidarTelefone())
            Registrar(i, telefone.substr(4), e.CodigoMensagem);
    }
    if (Numerico(i, reg[C::Cnae], "CNAE: ")) {
        e.Cnae = reg[C::Cnae];
        if (!e.ValidarCnae())
            Registrar(i, reg[C::Cnae], e.CodigoMensagem);
    }
    if (Numerico(i, reg[C::Simples], "Simples: ")) {
        e.Simples = static_cast<int16_t>(StrToInteiro(reg[C::Simples]));
        if (!e.ValidarSimples())
            Registrar(i, reg[C::Simples], e.CodigoMensagem);
    }
    // Bank and agency are checked for digits only; the employer object gets no content rule for
    // them.
    Numerico(i, reg[C::Banco], "Banco: ");
    Numerico(i, reg[C::Agencia], "Agência: ");
    if (Numerico(i, reg[C::Fpas], "FPAS: ")) {
        e.Fpas = reg[C::Fpas];
        if (!e.ValidarFpas())
            Registrar(i, reg[C::Fpas], e.CodigoMensagem);
    }
    if (telefoneOk) {
        e.Ddd = telefone.substr(0, 4);
        if (!e.ValidarDdd())
            Registrar(i, telefone.substr(0, 4), e.CodigoMensagem);
    }
    ValidarEndereco(i, e.Endereco(), reg[C::Logradouro], reg[C::Bairro], reg[C::Cep], reg[C::Localidade],
                    reg[C::Uf]);
    // Payment and processing dates: the bank's, in a returned file of processed guides; zeros in a
    // file the system wrote, which is accepted unless payment data is required.
    for (const auto& [campo, rotulo] : {std::pair{C::DataPagamento, "Data Recolhimento: "},
                                        std::pair{C::DataProcessamento, "Data Processamento: "}}) {
        // These dates are read year first. An invalid one is already recorded by Data. A blank or
        // zero date is recorded with 212 only when payment data is required, so a file the system
        // wrote passes once ExigirPagamento is cleared.
        const TDateTime d = Data(i, reg[campo], rotulo, true);
        if (d == NullDate && ExigirPagamento)
            Registrar(i, rotulo + reg[campo], 212);
    }
    // The reserved field must be exactly 36 zeros.
    if (!TodosZeros(reg[C::Zeros], 36))
        Registrar(i, reg[C::Zeros], 13);
    // The block check digits of the guide's digitable line follow the bar code once the employer
    // is closed; a returned file leaves them blank.
    const std::string& blocos = reg[C::DigitosBlocos];
    const std::string& codigo = reg[C::CodigoBarras];
    // Blank blocks pass. Filled blocks pass only when the bar code is 44 digits and the blocks
    // equal the check digits computed from it. A non-numeric or short bar code with filled blocks
    // is therefore recorded with 9.
    const bool blocosOk = Brancos(blocos) || (Digitos(codigo) && codigo.size() == 44 && blocos == DigitosBlocos(codigo));
    if (!blocosOk)
        Registrar(i, blocos, 9);
    if (!Brancos(reg[C::Brancos]))
        Registrar(i, reg[C::Brancos], 9);
    Numerico(i, reg[C::Sequencia], "Número Sequêncial: ");
}

void TArqGuia::ValidarTomador(std::size_t i, const std::string& tipo, const std::string& inscricao)
{
    // Both the 40 and the 42 carry the service taker, and both write it into the same link object,
    // so the 42 overwrites what the 40 put there.
    TVinculo& v = guiaTrabalhador_->Vinculo();
    if (Numerico(i, tipo, "Tipo Inscrição Tomador: ")) {
        v.TipoInscricaoTomador = StrToInteiro(tipo);
        if (!v.ValidarTipoTomador())
            Registrar(i, tipo, v.CodigoMensagem);
    }
    if (Numerico(i, inscricao, "Inscrição Tomador: ")) {
        v.InscricaoTomador = StrToInteiro64(inscricao);
        if (!v.ValidarInscricaoTomador())
            Registrar(i, inscricao, v.CodigoMensagem);
    }
}

void TArqGuia::ValidarTrabalhador(std::size_t i, const TRegGuia& reg)
{
    namespace C = CamposGuiaTrabalhador;
    PreencherGuiaTrabalhador(reg);
    // Counted before any check, so a 40 with bad fields still counts toward the 80's quantity of
    // 40 records.
    ++TotaisEmpresa.Registros40;
    TTrabalhador& w = guiaTrabalhador_->Trabalhador();
    TVinculo& v = guiaTrabalhador_->Vinculo();
    TRescisao& r = guiaTrabalhador_->Rescisao();
    auto falha = [&](TNegocio& n, const std::string& conteudo) { Registrar(i, conteudo, n.CodigoMensagem); };
    auto data = [&](int campo, const char* rotulo) { return Data(i, reg[campo], rotulo); };

    ValidarTomador(i, reg[C::TipoInscricaoTomador], reg[C::InscricaoTomador]);
    {
        // The birth date is saved and put back around the admission rule, so the object leaves
        // that call with the birth date it had before.
        const TDateTime nascimento = w.DataNascimento;
        if (!v.ValidarDataAdmissao(true))
            falha(v, v.CodigoMensagem == "0443" ? reg[C::DataNascimento] : reg[C::DataAdmissao]);
        w.DataNascimento = nascimento;
    }
    if (!v.ValidarCategoria(false))
        falha(v, reg[C::Categoria]);
    if (!w.ValidarNome())
        falha(w, reg[C::Nome]);
    if (Numerico(i, reg[C::Cpf], "CPF: ") && !w.ValidarCpf())
        falha(w, reg[C::Cpf]);
    if (Numerico(i, reg[C::NumeroCtps], "Número CTPS: ") && !w.ValidarCtps(false))
        falha(w, reg[C::NumeroCtps]);
    if (Numerico(i, reg[C::SerieCtps], "Serie CTPS: ") && !w.ValidarSerieCtps(false))
        falha(w, reg[C::SerieCtps]);
    if (Numerico(i, reg[C::Sexo], "Sexo: ") && !w.ValidarSexo())
        falha(w, reg[C::Sexo]);
    if (Numerico(i, reg[C::GrauInstrucao], "Grau Instrução: ") && !w.ValidarGrauInstrucao())
        falha(w, reg[C::GrauInstrucao]);
    // Data has already recorded an invalid date. The birth date rule runs only on a blank or valid
    // date, so one bad date gives one finding.
    if (data(C::DataNascimento, "Data Nascimento: ") != DataInvalida && !w.ValidarDataNascimento())
        falha(w, reg[C::DataNascimento]);
    v.Cbo = AparaDireita(reg[C::Cbo]);
    if (!v.ValidarCbo())
        falha(v, reg[C::Cbo]);
    if (Numerico(i, reg[C::HorasSemanais], "Horas Trabalhadas: ") && !v.ValidarHorasSemanais())
        falha(v, reg[C::HorasSemanais]);
    if (!v.ValidarReposicaoVagas())
        falha(v, reg[C::ReposicaoVagas]);
    if (!v.ValidarSaque())
        falha(v, reg[C::CodigoSaque]);
    // Bank account: each part only after the one before it passed.
    if (Numerico(i, reg[C::Banco], "Banco: ")) {
        // Each part of the bank account is checked only when the part before it passed: an invalid
        // bank skips the agency, and an invalid agency skips the account.
        if (!v.ValidarBanco())
            falha(v, reg[C::Banco]);
        else if (Numerico(i, reg[C::Agencia], "Agência: ")) {
            if (!v.ValidarAgencia())
                falha(v, reg[C::Agencia]);
            else if (Numerico(i, reg[C::Conta], "Conta Corrente: ") && !v.ValidarConta())
                falha(v, reg[C::Conta]);
        }
    }
    if (data(C::DataOpcao, "Data Opção: ") != DataInvalida && !v.ValidarDataOpcao())
        falha(v, reg[C::DataOpcao]);
    if (!v.ValidarMovimentacao())
        falha(v, reg[C::CodigoMovimentacao]);
    if (data(C::DataMovimentacao, "Data Movimento: ") != DataInvalida && !v.ValidarDataMovimentacao())
        falha(v, reg[C::DataMovimentacao]);
    if (Numerico(i, reg[C::AvisoPrevio], "Aviso: ")) {
        if (!v.ValidarAvisoPrevio())
            falha(v, reg[C::AvisoPrevio]);
        else if (data(C::DataAviso, "Data Aviso: ") != DataInvalida && !v.ValidarDataInicioAviso())
            falha(v, reg[C::DataAviso]);
    }
    // The dissídio value is checked only when its date parses and passes its own rule.
    if (data(C::DataDissidio, "Data Dissídio: ") != DataInvalida) {
        if (!r.ValidarDataDissidio())
            falha(r, reg[C::DataDissidio]);
        else if (Numerico(i, reg[C::ValorDissidio], "Valor Dissídio: ") && !r.ValidarValorDissidio())
            falha(r, reg[C::ValorDissidio]);
    }
    // This date is checked for format only; no business rule follows, so the result is dropped.
    data(C::DataDevidaAnterior, "Data Recolhimento Mês Anterior: ");
    if (Numerico(i, reg[C::RemuneracaoAnterior], "Valor Remuneração do Mês Anterior: ") &&
        !r.ValidarRemuneracaoAnterior())
        falha(r, reg[C::RemuneracaoAnterior]);
    if (Numerico(i, reg[C::RemuneracaoRescisao], "Valor Remuneração do Mês Rescisório: ") &&
        !r.ValidarRemuneracaoRescisao())
        falha(r, reg[C::RemuneracaoRescisao]);
    data(C::DataDevidaAviso, "Data Devida Aviso Prévio Indenizado: ");
    if (Numerico(i, reg[C::ValorAvisoPrevio], "Valor Aviso Indenizado: ") && !r.ValidarAvisoPrevioIndenizado())
        falha(r, reg[C::ValorAvisoPrevio]);
    if (!r.ValidarTipoPensao())
        falha(r, reg[C::TipoPensao]);
    // Alimony: a percentage and a value may not both be given; each rule runs on its own amount.
    const std::string tipoPensao = r.TipoPensao;
    const double guardado = r.VrPensaoAlmna;
    const bool percentualOk = Numerico(i, reg[C::PercentualPensao], "Valor Percentual da Pensão: ");
    const bool valorOk = Numerico(i, reg[C::ValorPensao], "Valor da Pensão: ");
    const int64_t percentual = percentualOk ? Centavos(reg[C::PercentualPensao]) : 0;
    const int64_t valor = valorOk ? Centavos(reg[C::ValorPensao]) : 0;
    if (percentualOk) {
        // With type P or N, a percentage alongside a value above zero is recorded with 334 on the
        // value field, and the percentage limit rule is skipped.
        if ((tipoPensao == "P" || tipoPensao == "N") && valor > 0) {
            Registrar(i, reg[C::ValorPensao], 334);
        } else {
            r.VrPensaoAlmna = static_cast<double>(percentual) / 100.0;
            if (!r.ValidarLimitePensaoPercentual())
                falha(r, reg[C::PercentualPensao]);
        }
    }
    if (valorOk) {
        // The mirror rule: with type V or N and a non-zero percentage, 335 is recorded on the
        // percentage field and the value rule is skipped.
        if ((tipoPensao == "V" || tipoPensao == "N") && percentual > 0) {
            Registrar(i, reg[C::PercentualPensao], 335);
        } else {
            r.VrPensaoAlmna = static_cast<double>(valor) / 100.0;
            if (!r.ValidarPensaoValorInformado())
                falha(r, reg[C::ValorPensao]);
        }
    }
    r.VrPensaoAlmna = guardado;
    if (!Brancos(reg[C::Brancos]))
        Registrar(i, reg[C::Brancos], 9);
    Numerico(i, reg[C::Sequencia], "Número Sequêncial: ");
    // The employer's remuneration total adds the previous month, the rescission month and the
    // indemnified notice. A field that is not digits adds 0 through Centavos. The balance is
    // summed without a digits check of its own.
    TotaisEmpresa.Remuneracao += Centavos(reg[C::RemuneracaoAnterior]) + Centavos(reg[C::RemuneracaoRescisao]) +
                                 Centavos(reg[C::ValorAvisoPrevio]);
    TotaisEmpresa.SaldoRescisorio += Centavos(reg[C::SaldoRescisorio]);
}

void TArqGuia::ValidarValores(std::size_t i, const TRegGuia& reg)
{
    namespace K = CamposGuiaChave;
    namespace C = CamposGuiaValores;
    // One label for each of the twenty amounts, in field order: four groups of deposit, JAM, fine,
    // contribution and contribution fine.
    static const char* const rotulos[C::Quantidade] = {
        "Depósito FGTS Mês Anterior: ",      "JAM Calculado Mês Anterior: ",
        "Multa Mês Anterior: ",              "Contribuição Social Mês Anterior: ",
        "Multa Contribuição Social Mês Anterior: ", "Depósito FGTS Mês Rescisão: ",
        "JAM Calculado Mês Rescisão: ",      "Multa Mês Rescisão: ",
        "Contribuição Social Mês Rescisão: ", "Multa Contribuição Social Mês Rescisão: ",
        "Depósito FGTS Aviso Prévio: ",      "JAM Calculado Aviso Prévio: ",
        "Multa Aviso Prévio: ",              "Contribuição Social Aviso Prévio: ",
        "Multa Contribuição Social Aviso Prévio: ", "Depósito FGTS Multa Rescisória: ",
        "JAM Calculado Multa Rescisória: ",  "Multa Multa Rescisória: ",
        "Contribuição Social Multa Rescisória: ", "Multa Contribuição Social Multa Rescisória: "};
    PreencherValoresGuia(reg);
    ++TotaisEmpresa.Registros42;
    ValidarTomador(i, reg[K::TipoInscricaoTomador], reg[K::InscricaoTomador]);
    for (int k = 0; k < C::Quantidade; ++k)
        Numerico(i, reg[C::Primeiro + k], rotulos[k]);
    if (!Brancos(reg[C::Brancos]))
        Registrar(i, reg[C::Brancos], 9);
    Numerico(i, reg[C::Sequencia], "Número Sequêncial: ");
    // Only a line that still counts as valid adds its amounts to the employer's sums; otherwise it
    // is left out of them.
    if (!LinhaValida)
        return;
    int64_t* const por[5] = {&TotaisEmpresa.Deposito, &TotaisEmpresa.Jam, &TotaisEmpresa.Multa,
                             &TotaisEmpresa.Contribuicao, &TotaisEmpresa.MultaContribuicao};
    // The amounts repeat in groups of five, so the position modulo five picks the total. For
    // example, k = 7 (fine of the rescission month) gives 7 % 5 = 2, which is Multa.
    for (int k = 0; k < C::Quantidade; ++k)
        *por[k % 5] += Centavos(reg[C::Primeiro + k]);
}

void TArqGuia::ValidarComplemento(std::size_t i, const TRegGuia& reg)
{
    namespace C = CamposGuiaComplemento;
    (reg.Tipo == 44 ? TotaisEmpresa.Registros44 : reg.Tipo == 45 ? TotaisEmpresa.Registros45
                                                                  : TotaisEmpresa.Registros46)++;
    for (int k = 0; k < C::Ocorrencias; ++k) {
        // Year and month are checked together as one digit field. Only a numeric value is added to
        // SomaComplementos, which no total is compared against.
        Numerico(i, reg[C::Ano(k)] + reg[C::Mes(k)], "Competência: ");
        if (Numerico(i, reg[C::Valor(k)], "Valor da Competência: "))
            SomaComplementos += Centavos(reg[C::Valor(k)]);
    }
    Numerico(i, reg[C::Sequencia], "Número Sequêncial: ");
}

// Amounts and counts of an 80 (the employer's) or of the 90 (the file's) against what was read.
void TArqGuia::CompararTotais(std::size_t i, const TRegGuia& reg, const TTotaisGuia& t, bool trailer)
{
    // One comparison: the field's index in the record, the value gathered while reading, the
    // message code for a mismatch and the label for a format finding.
    struct Soma {
        int Campo;
        int64_t Lido;
        int Codigo;
        const char* Rotulo;
    };
    // The seven counts stand together in both records; 50 and 51 are never written.
    auto contagens = [&t](int primeiro) {
        // The two counts after the 46 count are always expected to be zero.
        return std::vector<Soma>{{primeiro, t.Registros40, 322, "Quantidade de Registro tipo 40: "},
                                 {primeiro + 1, t.Registros42, 323, "Quantidade de Registro tipo 42: "},
                                 {primeiro + 2, t.Registros44, 324, "Quantidade de Registro tipo 44: "},
                                 {primeiro + 3, t.Registros45, 325, "Quantidade de Registro tipo 45: "},
                                 {primeiro + 4, t.Registros46, 326, "Quantidade de Registro tipo 46: "},
                                 {primeiro + 5, 0, 327, "Quantidade de Registro tipo 50: "},
                                 {primeiro + 6, 0, 328, "Quantidade de Registro tipo 51: "}};
    };
    std::vector<Soma> somas, quantidades;
    if (!trailer) {
        namespace C = CamposGuiaTotalEmpresa;
        // The 80 compares seven sums, the balance included. The 90 compares six, matching the file
        // totals, which ValidarTotalEmpresa builds without the balance.
        somas = {{C::Deposito, t.Deposito, 315, "Depósito FGTS: "},
                 {C::Jam, t.Jam, 316, "JAM Calculado: "},
                 {C::Multa, t.Multa, 317, "Multa: "},
                 {C::Contribuicao, t.Contribuicao, 318, "Contribução Social: "},
                 {C::MultaContribuicao, t.MultaContribuicao, 319, "Multa Contribução Social: "},
                 {C::Remuneracao, t.Remuneracao, 320, "Remuneração: "},
                 {C::SaldoRescisorio, t.SaldoRescisorio, 321, "Saldo Rescisório: "}};
        quantidades = contagens(C::Quantidade40);
    } else {
        namespace C = CamposGuiaTrailer;
        somas = {{C::Remuneracao, t.Remuneracao, 320, "Total Remuneração: "},
                 {C::Deposito, t.Deposito, 315, "Total Depósito FGTS: "},
                 {C::Jam, t.Jam, 316, "Total JAM Calculado: "},
                 {C::Multa, t.Multa, 317, "Total Multa: "},
                 {C::Contribuicao, t.Contribuicao, 318, "Total Contribução Social: "},
                 {C::MultaContribuicao, t.MultaContribuicao, 319, "Total Multa Contribução Social: "}};
        quantidades = contagens(C::Quantidade40);
    }
    // Every field is checked for digits first, then every value compared.
    std::vector<Soma> todas = somas;
    // Both records are laid out the same way here: sums first, then the seven counts.
    todas.insert(todas.end(), quantidades.begin(), quantidades.end());
    std::vector<bool> ok;
    for (const Soma& s : todas)
        ok.push_back(Numerico(i, reg[s.Campo], s.Rotulo));
    // Two passes, so every format finding of the record is registered before any mismatch. A field
    // that is not digits is never compared. For example, a deposit of 1000 against 900 summed
    // records 315 with the field.
    for (std::size_t k = 0; k < todas.size(); ++k)
        if (ok[k] && Centavos(reg[todas[k].Campo]) != todas[k].Lido)
            Registrar(i, reg[todas[k].Campo], todas[k].Codigo);
}

void TArqGuia::ValidarTotalEmpresa(std::size_t i, const TRegGuia& reg)
{
    namespace C = CamposGuiaTotalEmpresa;
    // The employer's totals join the file's before the 80 is compared, so the 90 sees only
    // employers closed by an 80. The copy drops the balance, since the 90 has no balance field.
    TTotaisGuia paraArquivo = TotaisEmpresa;
    paraArquivo.SaldoRescisorio = 0; // the file's totals carry no balance
    TotaisArquivo.Somar(paraArquivo);
    // The 80's filler must be 36 nines, and the 90's further down must be 51.
    if (!TodosNoves(reg[C::Noves], 36))
        Registrar(i, reg[C::Noves], 9);
    CompararTotais(i, reg, TotaisEmpresa, false);
    if (!Brancos(reg[C::Brancos1]))
        Registrar(i, reg[C::Brancos1], 9);
    if (!Brancos(reg[C::Brancos2]))
        Registrar(i, reg[C::Brancos2], 9);
    Numerico(i, reg[C::Sequencia], "Número Sequêncial: ");
}

void TArqGuia::ValidarTrailer(std::size_t i, const TRegGuia& reg)
{
    namespace C = CamposGuiaTrailer;
    if (!TodosNoves(reg[C::Noves], 51))
        Registrar(i, reg[C::Noves], 9);
    // Compares against the sums built up from each 80 read before this line.
    CompararTotais(i, reg, TotaisArquivo, true);
    if (!Brancos(reg[C::Brancos1]))
        Registrar(i, reg[C::Brancos1], 9);
    if (!Brancos(reg[C::Brancos2]))
        Registrar(i, reg[C::Brancos2], 9);
    Numerico(i, reg[C::Sequencia], "Número Sequêncial: ");
}

} // namespace drav
