#!/usr/bin/env python3
"""The bank's side of the round trip, for tests and trials: the files the bank sends back.

It writes what the bank's layouts say, from the files the program sent, and shares no code with the
program's readers, so that a load of its output checks them.

    simular_banco.py guias --rescisorio GuiaDRAV.KVD --saida Processadas.GR
    simular_banco.py guias --rescisorio GuiaDRAV.GR --empregadores 1,3 --banco 104 --agencia 1234 \\
        --pagamento 15012027 --processamento 17012027 --saida Processadas.GR
    simular_banco.py reenvio --solicitacao Reenvio.KVD --rejeicao 03 --saida Rejeitado.GR
    simular_banco.py reenvio --solicitacao Reenvio.KVD --codigos 00,03 --saida Rejeitado.GR
    simular_banco.py saldo --solicitacao SolicitacaoIS.KVD --saida Saldo.KVD   (options of gerar_saldo.py)

guias: the processed-guide file: the rescission file's lines, where each paid employer's record 10
carries the bank (261-263), agency (264-268), payment date (269-276) and processing date (277-284),
both "yyyymmdd", and blanks from 285 to 494. Employers not paid (--empregadores picks them by their
order in the file, 1 first) leave the file with their records; the trailer's totals and every
sequence number follow.

reenvio: the refusal of a resubmission request: 500-character lines with the request's header
(date, responsible, identifier), one detail per guide asked for with its rejection code at 91-92, and
a trailer with the number of details.
"""
import argparse
import datetime
import os
import sys
import zipfile

TAM_RESCISORIO = 500
TAM_REENVIO = 500
INTERNO_RESCISORIO = "GuiaDRAV.GR"


def linhas_arquivo(caminho, interno):
    """Lines of a plain file or of the named file inside an envelope (a ZIP archive)."""
    if zipfile.is_zipfile(caminho):
        with zipfile.ZipFile(caminho) as z:
            nomes = [x for x in z.namelist() if not x.startswith("selo/")]
            nome = interno if interno in nomes else None
            if nome is None:
                sys.exit("envelope sem %s: %s" % (interno, caminho))
            dados = z.read(nome)
    else:
        with open(caminho, "rb") as f:
            dados = f.read()
    return [l.rstrip("\r") for l in dados.decode("cp1252").split("\n") if l.strip("\r")]


def gravar(caminho, linhas):
    with open(caminho, "wb") as f:
        for l in linhas:
            f.write(l.encode("cp1252") + b"\r\n")


def data(texto, padrao):
    """DDMMYYYY -> date; the default when not given."""
    return datetime.datetime.strptime(texto, "%d%m%Y").date() if texto else padrao


def num(valor, largura):
    s = str(valor)
    assert s.isdigit() and len(s) <= largura, (valor, largura)
    return s.zfill(largura)


def guias_processadas(linhas, escolhidos, banco, agencia, pagamento, processamento):
    """The processed-guide lines for the employers whose order (1-based) is in `escolhidos`, or all."""
    if not linhas or linhas[0][:2] != "00" or linhas[-1][:2] != "90":
        sys.exit("não é um arquivo rescisório (00 ... 90)")
    for l in linhas:
        if len(l) != TAM_RESCISORIO:
            sys.exit("linha de %d caracteres no arquivo rescisório" % len(l))
    saida, empregador, manter = [linhas[0]], 0, True
    somas = [0] * 6   # remuneration, deposits, JAM, fines, contribution, fine on contribution
    contagens = [0] * 7
    for l in linhas[1:-1]:
        tipo = l[:2]
        if tipo == "10":
            empregador += 1
            manter = escolhidos is None or empregador in escolhidos
            if manter:
                l = (l[:260] + num(banco, 3) + num(agencia, 5) + pagamento.strftime("%Y%m%d") +
                     processamento.strftime("%Y%m%d") + " " * 210 + l[494:])
        if not manter:
            continue
        if tipo == "80":
            # 80: deposits, JAM, fines, contribution, fine on contribution, remuneration (15 each).
            v = [int(l[53 + 15 * k:68 + 15 * k]) for k in range(6)]
            for k, valor in enumerate([v[5], v[0], v[1], v[2], v[3], v[4]]):
                somas[k] += valor
            for k in range(7):
                contagens[k] += int(l[158 + 6 * k:164 + 6 * k])
        saida.append(l)
    if empregador == 0 or len(saida) == 1:
        sys.exit("nenhum empregador escolhido")
    final = linhas[-1]
    trailer = (final[:53] + num(somas[0], 17) + num(somas[1], 16) + "".join(num(s, 15) for s in somas[2:]) +
               "".join(num(c, 6) for c in contagens) + final[188:494])
    saida.append(trailer + "000000")
    saida = [l[:494] + num(i + 1, 6) for i, l in enumerate(saida)]
    for l in saida:
        assert len(l) == TAM_RESCISORIO
    return saida


def reenvio_rejeitado(linhas, codigos, resposta):
    """The refusal of a resubmission request (90-character lines): one code per detail."""
    if not linhas or linhas[0][:1] != "0" or len(linhas[0]) != 90:
        sys.exit("não é um arquivo de solicitação de reenvio")
    h = linhas[0]
    detalhes = [l for l in linhas if l[:1] == "1"]
    if len(codigos) == 1:
        codigos = codigos * len(detalhes)
    if len(codigos) != len(detalhes):
        sys.exit("%d códigos para %d guias" % (len(codigos), len(detalhes)))
    # Header: date, the request's service code, responsible (name in 31-54) and identifier.
    nome = h[30:51].rstrip()
    saida = [("0" + resposta.strftime("%d%m%Y") + h[9:30] + nome.ljust(24) + h[54:84]).ljust(TAM_REENVIO)]
    for d, codigo in zip(detalhes, codigos):
        saida.append((d[:68] + " " * 22 + num(int(codigo), 2)).ljust(TAM_REENVIO))
    saida.append(("9" + num(len(detalhes), 8)).ljust(TAM_REENVIO))
    for l in saida:
        assert len(l) == TAM_REENVIO
    return saida


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "saldo":
        # The balance answer is the balance generator's own: one writer of that layout.
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gerador_saldo"))
        import gerar_saldo  # noqa: E402
        sys.argv = [sys.argv[0] + " saldo"] + sys.argv[2:]
        gerar_saldo.main()
        return
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="comando", required=True)
    g = sub.add_parser("guias", help="processed guides for a rescission file")
    g.add_argument("--rescisorio", required=True, help="rescission envelope (.KVD) or its GuiaDRAV.GR")
    g.add_argument("--empregadores", help="employers paid, by order in the file (1,3); default all")
    g.add_argument("--banco", type=int, default=104)
    g.add_argument("--agencia", type=int, default=1)
    g.add_argument("--pagamento", help="payment date DDMMYYYY (default: today)")
    g.add_argument("--processamento", help="processing date DDMMYYYY (default: the payment date)")
    g.add_argument("--saida", required=True)
    r = sub.add_parser("reenvio", help="refusal of a resubmission request")
    r.add_argument("--solicitacao", required=True, help="resubmission envelope (.KVD) or its GuiaDRAV.GR")
    r.add_argument("--rejeicao", default="03", help="one rejection code for every guide")
    r.add_argument("--codigos", help="one code per guide, in order (00 = not rejected)")
    r.add_argument("--data", help="answer date DDMMYYYY (default: today)")
    r.add_argument("--saida", required=True)
    args = p.parse_args()
    hoje = datetime.date.today()
    if args.comando == "guias":
        escolhidos = None
        if args.empregadores:
            escolhidos = {int(x) for x in args.empregadores.split(",") if x.strip()}
        pagamento = data(args.pagamento, hoje)
        linhas = guias_processadas(linhas_arquivo(args.rescisorio, INTERNO_RESCISORIO), escolhidos, args.banco,
                                   args.agencia, pagamento, data(args.processamento, pagamento))
    else:
        codigos = args.codigos.split(",") if args.codigos else [args.rejeicao]
        linhas = reenvio_rejeitado(linhas_arquivo(args.solicitacao, INTERNO_RESCISORIO), codigos,
                                   data(args.data, hoje))
    gravar(args.saida, linhas)


if __name__ == "__main__":
    main()
