#!/usr/bin/env python3
"""The simulation promises what the closing collects.

A generated payroll is imported, every link marked, a collection opened; `drav-cli simular --json`
runs first (and must leave the database as it was, but for the closing inconsistencies it clears),
then `drav-cli fechar`. Each employer's amount in the simulation must equal the amount of that
employer's guide the closing stored, and the simulation of one employer or one link must agree
with the whole.

usage: simular_fechar.py DRAV_CLI SOURCE_DIR
"""
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kit"))
from drav_cli import DravCli  # noqa: E402

CLI, FONTE = sys.argv[1], sys.argv[2]
sessao = DravCli(CLI, "drav-simular-")
PASTA = sessao.pasta
verificar, drav, isql = sessao.verificar, sessao.drav, sessao.isql


def retrato():
    """Every user table but the inconsistency register."""
    return sessao.retrato([t for t in sessao.tabelas() if t != "SFGTBG18_INCONSISTENCIA_ARQUIVO"])


def centavos(valor):
    return round(float(valor) * 100)


try:
    sessao.importar_folha_gerada(FONTE, empresas=4, vinculos=24, semente=23)

    # Before the collection is open: refused with the message, nothing printed as a result.
    r = subprocess.run([CLI, "--pasta", PASTA, "--json", "simular"], capture_output=True, text=True)
    verificar(r.returncode != 0 and '"sucesso":false' in r.stdout, "nothing marked is refused: " + r.stdout)

    drav("abertura", "--data", "14/12/2026")
    drav("--sim", "participacao", "marcar", "--todos")

    antes = retrato()
    simulado = json.loads(drav("--json", "simular"))
    verificar(retrato() == antes, "the simulation stored nothing")
    empresas = simulado["empresas"]
    verificar(simulado["sucesso"] and len(empresas) == 4, "four employers simulated")
    verificar(all(e["dataPrevista"] == "14/12/2026" for e in empresas), "due on the payment date")
    for e in empresas:
        soma = sum(centavos(v["valor"]) for v in e["vinculos"])
        verificar(soma == centavos(e["valor"]), f"employer {e['inscricao']}: its links add up to its amount")
        parcelas = sum(centavos(x) for x in e["parcelas"].values())
        verificar(parcelas == centavos(e["valor"]), f"employer {e['inscricao']}: its parcels add up")
        for v in e["vinculos"]:
            verificar(len(v["parcelas"]) == 4, f"link {v['pis']}: four parcels")

    # One employer and one link agree with the whole.
    primeira = empresas[0]
    so_uma = json.loads(drav("--json", "simular", "--empresa", f"{primeira['tipo']}:{primeira['inscricao']}"))
    verificar([e["inscricao"] for e in so_uma["empresas"]] == [primeira["inscricao"]], "one employer's scope")
    verificar(so_uma["empresas"][0]["valor"] == primeira["valor"], "one employer's amount")
    v = primeira["vinculos"][0]
    chave = f"{primeira['tipo']}:{primeira['inscricao']}:{v['pis']}:{v['categoria']}:{v['admissao']}"
    um = json.loads(drav("--json", "simular", "--vinculo", chave))
    verificar(um["empresas"][0]["vinculos"][0]["valor"] == v["valor"], "one link's amount")

    saida = drav("--sim", "--json", "fechar", "--saida", os.path.join(PASTA, "GuiaDRAV.KVD"), "--sem-progresso")
    identificador = re.search(r'"identificador":"(\d+)"', saida).group(1)
    guias = isql("SET LIST ON; SELECT NU_TIPO_INSCRICAO_GUIA, NU_INSCRICAO_GUIA, VR_TOTAL_RECOLHIDO, "
                 "DT_RECOLHIMENTO FROM SFGTBG08_GUIA_TOTALIZADORA "
                 f"WHERE NU_IDENTIFICADOR_ARQUIVO = '{identificador}';")
    guardadas = {(int(t), int(i)): (centavos(valor), data) for t, i, valor, data in re.findall(
        r"NU_TIPO_INSCRICAO_GUIA\s+(\d+)\s+NU_INSCRICAO_GUIA\s+(\d+)\s+VR_TOTAL_RECOLHIDO\s+(\S+)\s+"
        r"DT_RECOLHIMENTO\s+(\S+)", guias)}
    verificar(len(guardadas) == 4, f"four guides stored: {guardadas}")
    for e in empresas:
        guia = guardadas.get((e["tipo"], e["inscricao"]))
        verificar(guia is not None and guia[0] == centavos(e["valor"]),
                  f"employer {e['inscricao']}: simulated {e['valor']}, guide {guia}")
        verificar(guia is not None and guia[1] == "2026-12-14", f"employer {e['inscricao']}: guide due date")
finally:
    sessao.apagar()

sessao.concluir("simular_fechar")
