#!/usr/bin/env python3
"""Kills drav-cli jobs at several moments and checks that the database holds either everything the
job does or nothing of it, never a part.

For each job (payroll import, balance load, restore, index import, backup, and the closing when drav-cli
has it): a data folder is prepared, its tables summed, the job run whole once on a copy to learn its
duration and its final sums, then run again on fresh copies and killed (SIGKILL) at 15 % and 50 %
of that duration, and stopped with SIGTERM at 35 % of it. After each kill the
tables must sum as before the job or as after the whole job; after SIGTERM the job must have stopped
(exit code not 0) and undone itself, or have finished. The work folder TEMP holds nothing of the run
once the next command started (a killed run's private folder is swept then).

    matar_jobs.py DRAV_CLI RAIZ_DO_REPOSITORIO
"""
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CLI, RAIZ = sys.argv[1], sys.argv[2]
FOLHA = os.path.join(RAIZ, "tools", "gerador_folha", "gerar_folha.py")
SALDO = os.path.join(RAIZ, "tools", "gerador_saldo", "gerar_saldo.py")
INDICES = os.path.join(RAIZ, "tools", "gerador_indices", "gerar_indices.py")
ISQL = shutil.which("isql-fb") or shutil.which("isql")

# The register of findings is written in transactions of its own on purpose: it is not part of
# what a job undoes.
FORA = {"SFGTBG18_INCONSISTENCIA_ARQUIVO"}
INDICES_TABELAS = {"SFGTBT15_DIA_UTIL", "SFGTBT16_INDICE_GUIA_RESCISORIA", "SFGTBT17_INDICE_SIMPLIFICADO",
                   "SFGTBT18_INDICE_PRORATA"}

falhas = []


def cli(pasta, *args, entrada=None, verificar=True):
    r = subprocess.run([CLI, "--pasta", pasta, *args], capture_output=True, text=True, input=entrada)
    if verificar and r.returncode != 0:
        raise SystemExit(f"drav-cli {' '.join(args)} falhou ({r.returncode}):\n{r.stdout}\n{r.stderr}")
    return r


def isql(banco, sql):
    r = subprocess.run([ISQL, "-q", "-ch", "UTF8", "-user", "SYSDBA", "-password", "pinecrest", banco],
                       input=sql, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"isql falhou: {r.stderr}")
    return r.stdout


def tabelas(banco):
    saida = isql(banco, "SET LIST ON;\nSELECT TRIM(RDB$RELATION_NAME) AS T FROM RDB$RELATIONS "
                        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1;\n")
    nomes = [l.split()[-1] for l in saida.splitlines() if l.startswith("T ")]
    return [n for n in nomes if n not in FORA]


def somas(pasta, indices=False):
    """One digest per table, independent of row order, read in a single isql run. The reference
    tables are summed only for the index import, the one job that writes them (they are large)."""
    banco = os.path.join(pasta, "BD", "DRAV.FDB")
    nomes = [t for t in tabelas(banco)
             if t.startswith("SFGTBG") or (indices and t in INDICES_TABELAS)]
    script = "SET LIST ON;\n" + "".join(
        f"SELECT '@@{t}' AS MARCA FROM RDB$DATABASE;\nSELECT * FROM {t};\n" for t in nomes)
    saida = isql(banco, script)
    r, atual, blocos = {}, None, []

    def fechar():
        if atual:
            ordenados = sorted(b.strip() for b in "\n".join(blocos).split("\n\n") if b.strip())
            r[atual] = (len(ordenados), hashlib.sha256("\n\n".join(ordenados).encode()).hexdigest()[:16])

    for linha in saida.splitlines():
        if linha.startswith("MARCA") and "@@" in linha:
            fechar()
            atual, blocos = linha.split("@@", 1)[1].strip(), []
        else:
            blocos.append(linha)
    fechar()
    return r


def diferenca(a, b):
    return sorted(t for t in set(a) | set(b) if a.get(t) != b.get(t))


def copiar(origem, destino):
    shutil.rmtree(destino, ignore_errors=True)
    shutil.copytree(origem, destino)
    return destino


def temp_vazio(pasta):
    temp = os.path.join(pasta, "TEMP")
    return not os.path.isdir(temp) or not os.listdir(temp)


def interromper(nome, args, duracao, fracao, sinal):
    """Starts drav-cli with `args`, sends `sinal` at `fracao` of `duracao` and waits for it; None
    (and a failure noted) when the process does not stop within 2 minutes."""
    p = subprocess.Popen([CLI, *args], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    time.sleep(duracao * fracao)
    p.send_signal(sinal)
    try:
        _, erro = p.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        p.kill()
        falhas.append(f"{nome}: {sinal.name} em {fracao:.0%} não parou o trabalho em 2 minutos")
        return None
    return p.returncode, erro


def experimentar(nome, base, args, trabalho):
    indices = nome == "importar-indices"
    antes = somas(base, indices)
    inteira = copiar(base, os.path.join(trabalho, nome + "-inteira"))
    t0 = time.monotonic()
    cli(inteira, *args)
    duracao = time.monotonic() - t0
    depois = somas(inteira, indices)
    if not diferenca(antes, depois):
        falhas.append(f"{nome}: o trabalho inteiro não mudou nada; a prova não prova")
        return
    print(f"{nome}: {duracao:.1f} s; muda {', '.join(diferenca(antes, depois))}", flush=True)
    for fracao, sinal in ((0.15, signal.SIGKILL), (0.5, signal.SIGKILL), (0.35, signal.SIGTERM)):
        pasta = copiar(base, os.path.join(trabalho, f"{nome}-{sinal.name}-{int(fracao * 100)}"))
        fim = interromper(nome, ["--pasta", pasta, *args], duracao, fracao, sinal)
        if fim is None:
            continue
        codigo, erro = fim
        agora = somas(pasta, indices)
        parcial = diferenca(antes, agora) and diferenca(depois, agora)
        quando = f"{sinal.name} em {fracao:.0%} (saída {codigo})"
        if parcial:
            falhas.append(f"{nome}: {quando} deixou parte do trabalho: {', '.join(diferenca(antes, agora))}")
        if sinal == signal.SIGTERM:
            if codigo == -signal.SIGTERM:
                falhas.append(f"{nome}: SIGTERM encerrou o processo sem desfazer o trabalho: {erro[-300:]}")
            if not temp_vazio(pasta):
                falhas.append(f"{nome}: {quando} deixou em TEMP {os.listdir(os.path.join(pasta, 'TEMP'))}")
        else:
            cli(pasta, "info")  # the next start sweeps what the killed run left
            if not temp_vazio(pasta):
                falhas.append(f"{nome}: {quando} deixou em TEMP {os.listdir(os.path.join(pasta, 'TEMP'))}")
        print(f"  {quando}: {'tudo' if not diferenca(depois, agora) else 'nada'}", flush=True)


def experimentar_backup(base, trabalho):
    """The backup changes no table: what it must never leave is a half-written archive beside the
    target or the plain table files in TEMP."""
    inteira = copiar(base, os.path.join(trabalho, "backup-inteira"))
    alvo = os.path.join(trabalho, "backup-inteira.zip")
    t0 = time.monotonic()
    cli(inteira, "backup", "--saida", alvo)
    duracao = time.monotonic() - t0
    print(f"backup: {duracao:.1f} s", flush=True)
    for fracao, sinal in ((0.2, signal.SIGTERM), (0.5, signal.SIGTERM), (0.8, signal.SIGTERM), (0.5, signal.SIGKILL)):
        pasta = copiar(base, os.path.join(trabalho, f"backup-{sinal.name}-{int(fracao * 100)}"))
        alvo = pasta + ".zip"
        fim = interromper("backup", ["--pasta", pasta, "backup", "--saida", alvo], duracao, fracao, sinal)
        if fim is None:
            continue
        codigo, erro = fim
        quando = f"{sinal.name} em {fracao:.0%} (saída {codigo})"
        if sinal == signal.SIGTERM:
            if codigo == -signal.SIGTERM:
                falhas.append(f"backup: SIGTERM encerrou o processo sem limpar: {erro[-300:]}")
            if os.path.exists(alvo + ".tmp"):
                falhas.append(f"backup: {quando} deixou {os.path.basename(alvo)}.tmp")
            if (codigo == 0) != os.path.exists(alvo):
                falhas.append(f"backup: {quando} e o arquivo {'existe' if os.path.exists(alvo) else 'não existe'}")
        else:
            cli(pasta, "info")
        if not temp_vazio(pasta):
            falhas.append(f"backup: {quando} deixou em TEMP {os.listdir(os.path.join(pasta, 'TEMP'))}")
        print(f"  {quando}: {'arquivo completo' if codigo == 0 else 'nada'}", flush=True)


def main():
    if not ISQL:
        print("isql-fb não encontrado: instale firebird3.0-utils (scripts/setup)")
        return 77
    trabalho = tempfile.mkdtemp(prefix="drav-matar-")
    try:
        vazia = os.path.join(trabalho, "vazia")
        cli(vazia, "init", vazia)
        folha = os.path.join(trabalho, "DRAV.re")
        subprocess.run([sys.executable, FOLHA, "--empresas", "5", "--vinculos", "120", "--saida", folha], check=True)

        experimentar("importar-folha", vazia, ["--nao", "importar-folha", "--sem-progresso", folha], trabalho)

        com_folha = copiar(vazia, os.path.join(trabalho, "com-folha"))
        cli(com_folha, "--nao", "importar-folha", "--sem-progresso", folha)
        saldo = os.path.join(trabalho, "Saldo.KVD")
        subprocess.run([sys.executable, SALDO, "--folha", folha, "--identificador", "202601011200000000000000012345",
                        "--contas", "1", "--saida", saldo], check=True)
        experimentar("carregar-saldo", com_folha, ["--nao", "carregar-saldo", "--sem-progresso", saldo], trabalho)

        backup = os.path.join(trabalho, "DRAV_db.zip")
        cli(com_folha, "backup", "--saida", backup)
        experimentar("restaurar", vazia, ["--sim", "restaurar", backup], trabalho)
        experimentar_backup(com_folha, trabalho)

        indices = os.path.join(trabalho, "IND_DRAV.zip")
        subprocess.run([sys.executable, INDICES, "--saida", indices], check=True, capture_output=True)
        experimentar("importar-indices", com_folha, ["--nao", "importar-indices", indices], trabalho)

        # The closing is killed mid-job by its own end-to-end test (movimento.fechar_cli), which
        # opens a collection and marks the links first.
    finally:
        shutil.rmtree(trabalho, ignore_errors=True)
    for f in falhas:
        print("FALHA:", f)
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
