#!/usr/bin/env python3
"""The closing from the command line, end to end, as a user runs it.

A generated payroll is imported, every link marked, a collection opened; then
  1. `drav-cli fechar` is killed in the middle of its job: the database must reopen exactly as it
     was (every table's rows compared) and no envelope may be left;
  2. `drav-cli fechar` runs to the end: the envelope's GR file comes out with `drav-cli envelope
     extrair` byte for byte as the lines the run stored, every line 500 bytes and CR LF, every
     guide's bar code sound (its own mod-11 digit and the block digits of the 10 line, checked
     here independently) and no two guides with the same code.

usage: fechar_cli.py DRAV_CLI SOURCE_DIR
"""
import os
import pty
import re
import select
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kit"))
from drav_cli import DravCli  # noqa: E402

CLI, FONTE = sys.argv[1], sys.argv[2]
sessao = DravCli(CLI, "drav-fechar-")
PASTA = sessao.pasta
verificar, drav, isql = sessao.verificar, sessao.drav, sessao.isql


def somas():
    """Per table: the number of rows and a digest of the rows in any order."""
    nomes = sessao.tabelas()
    resultado = sessao.retrato(nomes)
    verificar(sorted(resultado) == sorted(nomes), "every table read")
    return resultado


def modulo11(d):
    soma, peso = 0, 2
    for c in reversed(d):
        soma += int(c) * peso
        peso = 2 if peso == 9 else peso + 1
    r = soma % 11
    return 0 if r <= 1 else 11 - r


def fechar_e_matar(envelope):
    """Starts the closing on a terminal (so the progress bar shows) and kills it mid-job."""
    mestre, escravo = pty.openpty()
    p = subprocess.Popen([CLI, "--pasta", PASTA, "--sim", "fechar", "--saida", envelope],
                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=escravo)
    os.close(escravo)
    visto, fim = b"", time.time() + 120
    morto = False
    while time.time() < fim:
        pronto, _, _ = select.select([mestre], [], [], 0.5)
        if pronto:
            try:
                visto += os.read(mestre, 4096)
            except OSError:
                break
        # Past the header and into the links, well before the end.
        m = re.findall(rb"\] (\d+)%", visto)
        if m and 5 <= int(m[-1]) <= 60:
            p.send_signal(signal.SIGKILL)
            morto = True
            break
        if p.poll() is not None:
            break
    p.wait()
    os.close(mestre)
    return morto


try:
    sessao.importar_folha_gerada(FONTE, empresas=6, vinculos=60, semente=17)
    drav("abertura", "--data", "14/12/2026")
    drav("--sim", "participacao", "marcar", "--todos")

    # 1. Killed in the middle: exactly as before.
    antes = somas()
    envelope = os.path.join(PASTA, "Interrompido.KVD")
    morto = False
    for _ in range(3):
        morto = fechar_e_matar(envelope)
        if morto:
            break
    verificar(morto, "the closing was killed while it ran")
    depois = somas()
    for t in sorted(set(antes) | set(depois)):
        verificar(antes.get(t) == depois.get(t), f"table {t} unchanged by the killed closing")
    verificar(not os.path.exists(envelope), "no envelope left by the killed closing")

    # 2. To the end.
    envelope = os.path.join(PASTA, "saida", "GuiaDRAV.KVD")
    os.makedirs(os.path.dirname(envelope))
    saida = drav("--sim", "--json", "fechar", "--saida", envelope, "--sem-progresso")
    verificar('"sucesso":true' in saida, "the closing succeeded: " + saida)
    identificador = re.search(r'"identificador":"(\d+)"', saida).group(1)
    guias = re.findall(r'"(\d{48})"', saida)
    verificar(os.listdir(os.path.dirname(envelope)) == ["GuiaDRAV.KVD"], "only the envelope is left")

    listagem = drav("envelope", "listar", envelope)
    verificar("GuiaDRAV.GR" in listagem and "SFGTBG08_GUIA_TOTALIZADORA.txt" in listagem,
              "the envelope holds the file and the guides' export")
    verificar(f"nra = {identificador}" in listagem, "the envelope's identifier")
    drav("envelope", "extrair", envelope, "GuiaDRAV.GR")
    with open(os.path.join(os.path.dirname(envelope), "GuiaDRAV.GR"), "rb") as f:
        dados = f.read()

    verificar(dados.endswith(b"\r\n"), "the last line ends with CR LF")
    linhas = dados.split(b"\r\n")[:-1]
    verificar(all(len(l) == 500 for l in linhas), "every line has 500 bytes")
    verificar(b"\n" not in b"".join(linhas) and b"\r" not in b"".join(linhas), "no stray line end")
    verificar([int(l[494:500]) for l in linhas] == list(range(1, len(linhas) + 1)), "sequence numbers")
    verificar(linhas[0][:2] == b"00" and linhas[-1][:2] == b"90", "header first, trailer last")
    verificar(linhas[0][340:370].decode() == identificador, "identifier in the header")

    # The stored lines are the file.
    armazenado = isql("SET LIST ON; SET BLOB ALL; SELECT DE_LINHA_ARQUIVO FROM SFGTBG14_OCORRENCIA_GUIA "
                      f"WHERE NU_IDENTIFICADOR_ARQUIVO = '{identificador}' ORDER BY NU_LINHA;")
    guardadas = re.findall(r"^DE_LINHA_ARQUIVO\s+(.*)$", armazenado, re.M)
    verificar([g.rstrip() for g in guardadas] == [l.decode("cp1252").rstrip() for l in linhas],
              "the envelope's file is the stored lines")

    codigos = []
    for l in linhas:
        if l[:2] != b"10":
            continue
        codigo = l[216:260].decode()
        blocos = l[284:288].decode()
        verificar(codigo.isdigit() and codigo[:3] == "858", f"bar code {codigo}")
        verificar(int(codigo[3]) == modulo11(codigo[:3] + codigo[4:]), f"general digit of {codigo}")
        digitos = "".join(str(modulo11(codigo[i * 11:(i + 1) * 11])) for i in range(4))
        verificar(digitos == blocos, f"block digits of {codigo}: {blocos} vs {digitos}")
        codigos.append("".join(codigo[i * 11:(i + 1) * 11] + digitos[i] for i in range(4)))
    verificar(len(codigos) == 6, "one guide per employer")
    verificar(len(set(codigos)) == len(codigos), "no two guides share a code")
    verificar(sorted(codigos) == sorted(guias), "the guides reported are the file's")

    # The guides to collect: the listing of the file just generated, as the toolbar prints it.
    pdf = os.path.join(PASTA, "guias-recolhimento.pdf")
    drav("relatorio", "enviados", "--pdf", pdf)
    texto = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout
    verificar("RELAÇÃO DOS ARQUIVOS RESCISÓRIOS A SEREM ENVIADOS" in texto, "the listing of the file to be sent")
    verificar(len(set(re.findall(r"EMPRESA:\s+(\S+)", texto))) == 6, "the listing has the file's six employers")
    verificar(re.search(r"PAG:\s+001/0\d\d", texto) is not None, "the listing's page counter")

    arvore = drav("--json", "arvore")
    verificar('"estado":1' not in arvore, "no link left marked")
    verificar("Recolhimento: não aberto" in drav("arvore", "--movimento"), "the collection was withdrawn")
finally:
    sessao.apagar()

sessao.concluir("fechar_cli")
