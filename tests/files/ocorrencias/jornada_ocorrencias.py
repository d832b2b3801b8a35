#!/usr/bin/env python3
"""The occurrence journey through the terminal: a rescission file answered by the bank simulator,
loaded with drav-cli carregar-ocorrencias, listed with drav-cli ocorrencias listar.

    jornada_ocorrencias.py DRAV_CLI SIMULADOR
"""
import json
import os
import subprocess
import sys
import tempfile

DRAV_CLI, SIMULADOR = sys.argv[1], sys.argv[2]


def registro(corpo, seq):
    linha = corpo.ljust(494) + str(seq).rjust(6, "0")
    assert len(linha) == 500, len(linha)
    return linha


def pos(linha, inicio, texto):
    """`linha` (a list of characters) with `texto` written from 1-based `inicio`."""
    linha[inicio - 1:inicio - 1 + len(texto)] = list(texto)


def rescisorio():
    """A small rescission file: one responsible, two employers, three workers."""
    linhas = []
    h = [" "] * 494
    pos(h, 1, "00"); pos(h, 54, "102FGTS1"); pos(h, 62, "11222333000181")
    pos(h, 76, "ESCRITORIO MODELO".ljust(30)); pos(h, 341, "202612101030000000000000012345")
    linhas.append("".join(h))
    for insc, nome, trabalhadores in [
        ("11444777000161", "EMPRESA A LTDA", [("10000000016", "ANA SOUZA"), ("10000000024", "BRUNO LIMA")]),
        ("33000167000101", "EMPRESA B SA", [("10000000032", "CARLA DIAS")]),
    ]:
        e = [" "] * 494
        pos(e, 1, "101" + insc + "0" * 36 + nome.ljust(40))
        linhas.append("".join(e))
        for pis, trab in trabalhadores:
            t = [" "] * 494
            pos(t, 1, "401" + insc + "1" + insc + pis + "02032015" + "01" + trab.ljust(70))
            pos(t, 153, "30112026I1"); pos(t, 183, "01 "); pos(t, 210, "N")
            linhas.append("".join(t))
        linhas.append("80")
    linhas.append("90")
    return [registro(c, i + 1) for i, c in enumerate(linhas)]


def cli(pasta, *args, esperado=0):
    r = subprocess.run([DRAV_CLI, "--pasta", pasta, *args], capture_output=True, text=True)
    if r.returncode != esperado:
        sys.exit("drav-cli %s: saída %d\n%s\n%s" % (" ".join(args), r.returncode, r.stdout, r.stderr))
    return r.stdout


def main():
    with tempfile.TemporaryDirectory(prefix="drav-jornada-") as tmp:
        pasta = os.path.join(tmp, "dados")
        cli(pasta, "init")
        gr = os.path.join(tmp, "GuiaDRAV.GR")
        with open(gr, "wb") as f:
            f.write("".join(l + "\r\n" for l in rescisorio()).encode("cp1252"))
        ocorrencia = os.path.join(tmp, "OCORRENCIA.GR")
        subprocess.run([sys.executable, SIMULADOR, "--rescisorio", gr, "--recusar", "2", "--saida", ocorrencia,
                        "--validade", "20261220"], check=True)

        carga = json.loads(cli(pasta, "--json", "carregar-ocorrencias", ocorrencia))
        assert carga["sucesso"], carga
        assert (carga["empresas"], carga["trabalhadores"], carga["substituiu"]) == (2, 3, False), carga

        lista = json.loads(cli(pasta, "--json", "ocorrencias", "listar"))
        situacoes = [(t["pis"], t["situacao"], bool(t["chave"])) for t in lista]
        assert situacoes == [("100.00000.01-6", "acatado", True), ("100.00000.02-4", "rejeitado", False),
                             ("100.00000.03-2", "acatado", True)], situacoes
        assert lista[1]["codigo"] != "0000" and lista[1]["mensagem"], lista[1]
        assert lista[0]["empresa"] == "EMPRESA A LTDA" and lista[2]["empresa"] == "EMPRESA B SA", lista
        assert lista[0]["validadeGuia"] == "20/12/2026", lista[0]

        um = json.loads(cli(pasta, "--json", "ocorrencias", "listar", "--pis", "10000000032"))
        assert [t["nome"] for t in um] == ["CARLA DIAS"], um
        texto = cli(pasta, "ocorrencias", "listar", "--pis", "100.00000.02-4")
        assert "rejeitado" in texto and "BRUNO LIMA" in texto, texto

        # The same answer loaded again replaces the first copy.
        again = json.loads(cli(pasta, "--json", "carregar-ocorrencias", ocorrencia))
        assert again["sucesso"] and again["substituiu"], again
        assert len(json.loads(cli(pasta, "--json", "ocorrencias", "listar"))) == 3

        # A damaged answer is refused with its findings, and the stored copy stays.
        with open(ocorrencia, "rb") as f:
            linhas = f.read().split(b"\r\n")
        linhas[2] = linhas[2][:43] + b"20150231" + linhas[2][51:]  # a worker's admission that is no date
        with open(ocorrencia, "wb") as f:
            f.write(b"\r\n".join(linhas))
        recusa = json.loads(cli(pasta, "--json", "carregar-ocorrencias", ocorrencia, esperado=1))
        assert not recusa["sucesso"] and recusa["codigo"] == "0209", recusa
        assert [(i["linha"], i["codigo"]) for i in recusa["inconsistencias"]] == [(3, "0212")], recusa
        assert len(json.loads(cli(pasta, "--json", "ocorrencias", "listar"))) == 3


if __name__ == "__main__":
    main()
