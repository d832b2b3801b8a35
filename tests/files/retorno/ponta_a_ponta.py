#!/usr/bin/env python3
"""The round trip through drav-cli, as a user runs it: a synthetic payroll is imported, its links
marked and closed into a rescission file, the bank simulator pays every guide, the processed-guide
file is loaded and every link ends paid; a second load of the same file changes nothing and says so.

    ponta_a_ponta.py DRAV_CLI RAIZ_DO_PROJETO
"""
import json
import os
import subprocess
import sys
import tempfile


def main():
    cli, raiz = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="drav-e2e-") as tmp:
        pasta = os.path.join(tmp, "dados")

        def drav(*args, esperado=0, json_saida=False):
            cmd = [cli, "--pasta", pasta] + (["--json"] if json_saida else []) + list(args)
            r = subprocess.run(cmd, capture_output=True, text=True)
            if r.returncode != esperado:
                sys.exit("%s -> %d (esperado %d)\n%s\n%s" % (" ".join(cmd), r.returncode, esperado, r.stdout,
                                                              r.stderr))
            return json.loads(r.stdout) if json_saida else r.stdout

        def python(script, *args):
            subprocess.run([sys.executable, os.path.join(raiz, script)] + list(args), check=True)

        folha = os.path.join(tmp, "DRAV.re")
        python("tools/gerador_folha/gerar_folha.py", "--empresas", "2", "--vinculos", "3", "--saida", folha)
        drav("init")
        drav("--sim", "importar-folha", folha, "--sem-progresso")
        drav("abertura", "--data", "14/12/2026")
        drav("--sim", "participacao", "marcar", "--todos")
        envelope = os.path.join(tmp, "GuiaDRAV.KVD")
        drav("--sim", "fechar", "--saida", envelope, "--sem-progresso")

        processadas = os.path.join(tmp, "Processadas.GR")
        python("tools/simulador_banco/simular_banco.py", "guias", "--rescisorio", envelope, "--banco", "104",
               "--agencia", "1234", "--pagamento", "14122026", "--processamento", "15122026", "--saida",
               processadas)
        r = drav("carregar-guias", processadas, "--sem-progresso", json_saida=True)
        if not r["sucesso"] or r["guias"] != 2 or r["vinculosQuitados"] != 6:
            sys.exit("primeira carga: %s" % r)

        arvore = drav("arvore", "--movimento")
        if "6 com guia processada" not in arvore:
            sys.exit("a árvore não mostra vínculos pagos:\n" + arvore)

        r = drav("carregar-guias", processadas, "--sem-progresso", json_saida=True)
        if not r["sucesso"] or r["codigo"] != "CT0497" or r["vinculosQuitados"] != 0 or r["guiasAlteradas"] != 0:
            sys.exit("segunda carga: %s" % r)
    print("ok")


if __name__ == "__main__":
    main()
