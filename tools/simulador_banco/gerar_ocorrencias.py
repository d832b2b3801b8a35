#!/usr/bin/env python3
"""The bank's identification-key occurrence file for a rescission file, for tests and trials.

Reads the rescission file the program wrote (its envelope, a ZIP archive holding GuiaDRAV.GR, or
the plain GR file) and answers it as the bank does after processing it: one "00" record for the
responsible, one "10" per employer with a guide identifier and an establishment code, one "40"
per worker with the bank's verdict. Accepted workers get an identification key, a withdrawal code
and the guide's validity date; refused workers get a message saying why and no key.

    gerar_ocorrencias.py --rescisorio GuiaDRAV.KVD --saida Ocorrencia.GR
    gerar_ocorrencias.py --rescisorio GuiaDRAV.GR --recusar 2 --identificacao RET0000000000000001 --saida O.GR

--recusar K refuses every K-th worker (0: none); --pis-recusado P refuses the worker of that PIS
(may repeat). Records are 500 bytes, Windows-1252, CR LF, dates year first, and every record ends
with its five-digit sequence number, as the bank writes them.
"""
import argparse
import datetime
import hashlib
import sys
import zipfile

TAM = 500
INTERNO = "GuiaDRAV.GR"


def ler_rescisorio(caminho):
    """Lines of the rescission file, plain or inside its envelope, as text (Windows-1252)."""
    if zipfile.is_zipfile(caminho):
        with zipfile.ZipFile(caminho) as z:
            nomes = [x for x in z.namelist() if x.upper().endswith(".GR")]
            if not nomes:
                sys.exit("o envelope não contém um arquivo .GR")
            nome = INTERNO if INTERNO in nomes else nomes[0]
            dados = z.read(nome)
    else:
        with open(caminho, "rb") as f:
            dados = f.read()
    linhas = [l.rstrip("\r") for l in dados.decode("cp1252").split("\n")]
    return [l for l in linhas if l.strip()]


def campo(linha, inicio, largura):
    return linha[inicio - 1:inicio - 1 + largura]


def txt(valor, largura):
    return str(valor)[:largura].ljust(largura)


def num(valor, largura):
    s = str(int(valor))
    if len(s) > largura:
        raise ValueError("%s não cabe em %d dígitos" % (s, largura))
    return s.rjust(largura, "0")


def ano_primeiro(ddmmaaaa):
    """"ddmmyyyy" of the rescission file as "yyyymmdd"; zeros stay zeros."""
    if not ddmmaaaa.strip() or set(ddmmaaaa) <= {"0"}:
        return "00000000"
    return ddmmaaaa[4:8] + ddmmaaaa[2:4] + ddmmaaaa[0:2]


def mensagem(texto):
    """Positions of the message text: 250 + the rest up to the sequence number."""
    return txt(texto, 250)


def registro(corpo, seq):
    linha = corpo + num(seq, 5)
    if len(linha) != TAM:
        raise AssertionError("registro com %d posições" % len(linha))
    return linha


def chave(pis, admissao, categoria):
    """A 23-character key: stable for the same link, different for another."""
    h = hashlib.sha1(("%s|%s|%s" % (pis, admissao, categoria)).encode()).hexdigest().upper()
    return (h[:20] + "KEY")[:23]


def gerar(linhas, recusar, pis_recusados, identificacao, validade, aplicativo):
    if not linhas or campo(linhas[0], 1, 2) != "00":
        sys.exit("o arquivo rescisório não começa com o registro 00")
    h = linhas[0]
    tipo_resp, insc_resp, nome_resp = campo(h, 61, 1), campo(h, 62, 14), campo(h, 76, 30)
    if identificacao is None:
        # The bank names its answer after the file it answers: the first 20 characters of the
        # rescission file's identifier.
        identificacao = campo(h, 341, 20).strip()
    saida, seq = [], 0
    trabalhadores, recusados = 0, 0
    corpos = []
    empresa = None
    guia = 0
    for l in linhas[1:]:
        t = campo(l, 1, 2)
        if t == "10":
            guia += 1
            tipo, insc, nome = campo(l, 3, 1), campo(l, 4, 14), campo(l, 54, 40)
            empresa = (tipo, insc)
            identificador_guia = int(insc[-8:] or "0") * 1000 + guia
            estabelecimento = int(insc or "0") % 10 ** 14
            corpos.append("10" + " " * 15 + tipo + insc + txt(nome, 40) + num(estabelecimento, 14) +
                          num(identificador_guia, 17) + " " * 47 + "0000" +
                          mensagem("EMPRESA PROCESSADA") + " " * 91)
        elif t == "40":
            if empresa is None:
                sys.exit("registro 40 antes de um 10 no arquivo rescisório")
            trabalhadores += 1
            pis = campo(l, 33, 11)
            admissao = campo(l, 44, 8)
            categoria = campo(l, 52, 2)
            nome = campo(l, 54, 70)
            recusado = (recusar and trabalhadores % recusar == 0) or pis in pis_recusados
            movimento = ano_primeiro(campo(l, 153, 8))
            saque = campo(l, 183, 3).strip()[:2]
            pensao = campo(l, 210, 1)
            if recusado:
                recusados += 1
                cod, texto, key, val, base = "0310", "TRABALHADOR REJEITADO - PIS/PASEP SEM CONTA VINCULADA AO EMPREGADOR", "", "00000000", "  "
            else:
                cod, texto, key, val, base = "0000", "TRABALHADOR ACATADO", chave(pis, admissao, categoria), validade, "SP"
            corpos.append("40" + " " * 15 + empresa[0] + empresa[1] + pis + ano_primeiro(admissao) + categoria +
                          txt(nome, 40) + num(trabalhadores, 11) + txt(campo(l, 161, 2), 2) + movimento +
                          txt(saque, 2) + " " + txt(pensao, 1) + txt(key, 23) + val + " " + txt(base, 2) + cod +
                          mensagem(texto) + " " * 89)
    estado = "2" if trabalhadores and recusados == trabalhadores else "1"
    cabecalho = ("00" + tipo_resp + insc_resp + txt(nome_resp, 30) + txt(identificacao, 20) + aplicativo +
                 " " * 81 + estado + "0000" + mensagem("ARQUIVO PROCESSADO") + " " * 91)
    for corpo in [cabecalho] + corpos:
        seq += 1
        saida.append(registro(corpo, seq))
    return saida


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--rescisorio", required=True, help="envelope (.KVD) ou arquivo GuiaDRAV.GR")
    p.add_argument("--saida", required=True, help="arquivo de ocorrência a escrever (.GR)")
    p.add_argument("--recusar", type=int, default=0, help="recusa cada K-ésimo trabalhador (0: nenhum)")
    p.add_argument("--pis-recusado", action="append", default=[], help="recusa o trabalhador deste PIS")
    p.add_argument("--identificacao", help="identificação do arquivo (20 posições do registro 00)")
    p.add_argument("--validade", help="validade da guia, AAAAMMDD (padrão: hoje + 10 dias)")
    args = p.parse_args()
    validade = args.validade or (datetime.date.today() + datetime.timedelta(days=10)).strftime("%Y%m%d")
    linhas = gerar(ler_rescisorio(args.rescisorio), args.recusar, set(args.pis_recusado), args.identificacao,
                   validade, "1")
    with open(args.saida, "wb") as f:
        f.write("".join(l + "\r\n" for l in linhas).encode("cp1252"))


if __name__ == "__main__":
    main()
