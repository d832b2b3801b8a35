#!/usr/bin/env python3
"""The runs a clerk waits for, timed as whole processes against their floors, in one table.

A floor is the same work done by the database engine alone: isql-fb running, as plain SQL text in
one transaction, the statements the run wrote (taken from the run's own SQL log, bound values
written back into the text) on a copy of the same database. A ratio at or below 1 means the
program did its reading, checking and bookkeeping and still wrote faster than the text floor.

Each figure runs the program and its floor in turn, RUNS times, on fresh copies of the same data;
the table shows medians, and the ratio is the median of the run-by-run ratios, so a machine that
drifts during the call moves both sides. Figures without an engine floor (the tree, start-up, the
calculation in memory) show their target instead.

    bench/medir.py --bin build-bench [--vinculos 50000] [--execucoes 3] [--so importacao,arvore]
"""
import argparse
import datetime
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

FONTES = Path(__file__).resolve().parent.parent
USUARIO, SENHA = "SYSDBA", "pinecrest"


def cronometrar(cmd, env=None, saida=subprocess.DEVNULL):
    """Runs cmd and returns (wall s, cpu s, peak MB, exit code) of that process."""
    inicio = time.monotonic()
    p = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=saida, stderr=subprocess.STDOUT, env=env)
    _, estado, uso = os.wait4(p.pid, 0)
    parede = time.monotonic() - inicio
    p.returncode = os.waitstatus_to_exitcode(estado)
    return parede, uso.ru_utime + uso.ru_stime, uso.ru_maxrss / 1024.0, p.returncode


def isql(banco, script=None, texto=None):
    cmd = ["isql-fb", "-q", "-ch", "UTF8", "-user", USUARIO, "-password", SENHA]
    if script:
        cmd += ["-i", str(script)]
    r = subprocess.run(cmd + [str(banco)], input=texto, capture_output=True, text=True)
    if r.returncode or "Statement failed" in r.stderr or "SQLSTATE" in r.stderr:
        sys.exit(f"isql-fb falhou em {banco}: {r.stderr[:2000]}")
    return r.stdout


def copiar(origem, destino):
    shutil.rmtree(destino, ignore_errors=True)
    shutil.copytree(origem, destino)
    return destino


def definir_log(pasta, ligado):
    (Path(pasta) / "ZOLT.ini").write_text("LOGSQL=S\n" if ligado else "")
    log = Path(pasta) / "ZOLTBD.log"
    if log.exists():
        log.unlink()


# --- the run's writes, back to text -----------------------------------------------------------------

CABECALHO = re.compile(r"^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\S* -{10,}$")
ESCRITA = re.compile(r"^\s*(INSERT|UPDATE|DELETE|MERGE|EXECUTE\s+BLOCK)\b", re.I)


def literais(lista):
    """'a', 1, NULL, 'x, ''y''' -> the literals as written."""
    itens, i = [], 0
    while i < len(lista):
        while i < len(lista) and lista[i] in " ,":
            i += 1
        if i >= len(lista):
            break
        if lista[i] == "'":
            j = i + 1
            while j < len(lista):
                if lista[j] == "'":
                    if j + 1 < len(lista) and lista[j + 1] == "'":
                        j += 2
                        continue
                    break
                j += 1
            itens.append(lista[i:j + 1])
            i = j + 1
        else:
            j = lista.find(", ", i)
            j = len(lista) if j < 0 else j
            itens.append(lista[i:j])
            i = j
    return itens


def compor(sql, valores):
    saida, k, em_texto = [], 0, False
    for c in sql:
        if c == "'":
            em_texto = not em_texto
        if c == "?" and not em_texto:
            saida.append(valores[k])
            k += 1
        else:
            saida.append(c)
    if k != len(valores):
        raise ValueError("valores a mais para: " + sql[:200])
    return "".join(saida)


def escritas_do_log(log):
    """The statements that changed data and succeeded, in order, as plain SQL text."""
    comandos, bloco, dentro = [], [], False
    for linha in Path(log).read_text(encoding="utf-8", errors="strict").split("\n"):
        if not dentro:
            dentro = bool(CABECALHO.match(linha))
            bloco = []
            continue
        if linha.startswith("SUCESSO") or linha.startswith("ERRO"):
            dentro = False
            if linha.startswith("SUCESSO") and bloco and ESCRITA.match(bloco[0]):
                if bloco[-1].startswith("Valores ("):
                    comandos.append(compor("\n".join(bloco[:-1]), literais(bloco[-1][len("Valores ("):-1])))
                else:
                    comandos.append("\n".join(bloco))
            continue
        bloco.append(linha)
    return comandos


def script_piso(log, destino):
    comandos = escritas_do_log(log)
    if not comandos:
        sys.exit(f"nenhuma escrita no log {log}")
    with open(destino, "w", encoding="utf-8") as f:
        f.write("SET AUTODDL OFF;\nSET TERM ^ ;\n")
        for c in comandos:
            f.write(c + "^\n")
        f.write("SET TERM ; ^\nCOMMIT;\n")
    return len(comandos)


# --- the figures ----------------------------------------------------------------------------------

class Mesa:
    def __init__(self, execucoes):
        self.execucoes = execucoes
        self.linhas = []

    def par(self, nome, alvo, preparar, programa, piso, rotulo_piso):
        """Runs program and floor in turn on fresh copies; both get the folder preparar() returns."""
        a, b, razoes, pico = [], [], [], []
        for _ in range(self.execucoes):
            pasta = preparar()
            pa, _, mem, rc = cronometrar(programa(pasta))
            if rc not in (0, 1):
                sys.exit(f"{nome}: o programa saiu com {rc}")
            pasta = preparar()
            pb, _, _, rcb = cronometrar(piso(pasta))
            if rcb != 0:
                sys.exit(f"{nome}: o piso saiu com {rcb}")
            a.append(pa)
            b.append(pb)
            razoes.append(pa / pb)
            pico.append(mem)
        self.linhas.append((nome, statistics.median(a), statistics.median(b), rotulo_piso,
                            statistics.median(razoes), alvo, statistics.median(pico)))
        self.mostrar_linha(self.linhas[-1])

    def so(self, nome, alvo, valor, pico=None, unidade="s"):
        self.linhas.append((nome, valor, None, "", None, alvo, pico, unidade))
        self.mostrar_linha(self.linhas[-1])

    @staticmethod
    def mostrar_linha(l):
        print("  ..." + l[0], file=sys.stderr, flush=True)

    def imprimir(self):
        carga = os.getloadavg()
        print(f"\nDRAV, {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC, "
              f"{os.cpu_count()} núcleos, carga {carga[0]:.2f} {carga[1]:.2f} {carga[2]:.2f}; "
              f"medianas de {self.execucoes} execuções")
        cab = ("figura", "DRAV", "piso", "razão", "meta", "pico MB")
        larg = [50, 20, 10, 8, 12, 8]
        print("  ".join(c.ljust(w) for c, w in zip(cab, larg)))
        print("  ".join("-" * w for w in larg))
        for l in self.linhas:
            nome, valor, piso, _, razao, alvo, pico = l[:7]
            unidade = l[7] if len(l) > 7 else "s"
            if valor is None:
                v = "sem medida"
            else:
                v = f"{valor:.2f} s" if unidade == "s" else f"{milhar(round(valor))} {unidade}"
            p = f"{piso:.2f} s" if piso is not None else "-"
            r = f"{razao:.2f}x" if razao is not None else "-"
            m = f"{pico:.0f}" if pico else "-"
            print("  ".join(c.ljust(w) for c, w in zip((nome, v, p, r, alvo, m), larg)))
        print("\npiso: isql-fb com as mesmas escritas em texto, numa transação, sobre a mesma base; "
              "razão: mediana das razões execução a execução.")


def milhar(n):
    return f"{n:,}".replace(",", ".")


def proximo_dia_util(inicio):
    d = inicio + datetime.timedelta(days=1)
    while d.weekday() >= 5:
        d += datetime.timedelta(days=1)
    return d


class Bancada:
    def __init__(self, args):
        self.a = args
        self.w = Path(args.pasta)
        self.w.mkdir(parents=True, exist_ok=True)
        self.cli = str(Path(args.bin) / "src" / "app" / "drav-cli")
        self.bench = str(Path(args.bin) / "bench" / "drav_bench")
        self.mesa = Mesa(args.execucoes)

    def cli_ok(self, pasta, *args, resposta="--nao"):
        r = subprocess.run([self.cli, "--pasta", str(pasta), resposta, *args], capture_output=True, text=True)
        if r.returncode not in (0, 1):
            sys.exit(f"drav-cli {' '.join(args)} saiu com {r.returncode}: {r.stdout[-2000:]}{r.stderr[-2000:]}")
        return r

    def folha(self, empresas, vinculos, sql=False):
        nome = self.w / f"folha-{empresas}x{vinculos}.re"
        piso = self.w / f"folha-{empresas}x{vinculos}.sql"
        if not nome.exists() or (sql and not piso.exists()):
            cmd = [sys.executable, str(FONTES / "tools" / "gerador_folha" / "gerar_folha.py"), "--empresas",
                   str(empresas), "--vinculos", str(vinculos), "--saida", str(nome)]
            subprocess.run(cmd + (["--sql", str(piso)] if sql else []), check=True)
        return nome, piso

    def pasta_vazia(self):
        p = self.w / "vazia"
        if not (p / "BD" / "DRAV.FDB").exists():
            shutil.rmtree(p, ignore_errors=True)
            subprocess.run([self.cli, "init", str(p)], check=True, capture_output=True)
        return p

    def importada(self, nome, empresas, vinculos):
        p = self.w / nome
        if not (p / "BD" / "DRAV.FDB").exists():
            arquivo, _ = self.folha(empresas, vinculos)
            copiar(self.pasta_vazia(), p)
            self.cli_ok(p, "importar-folha", str(arquivo))
        return p

    def piso_de(self, base, nome, programa):
        """The floor script of a run: the run once on a logged copy, its writes back to text."""
        script = self.w / f"piso-{nome}.sql"
        if not script.exists():
            copia = copiar(base, self.w / "registro")
            definir_log(copia, True)
            subprocess.run(programa(copia), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            n = script_piso(copia / "ZOLTBD.log", script)
            print(f"  piso de {nome}: {n} comandos", file=sys.stderr)
        return script

    def rodar_par(self, nome, alvo, base, programa, script):
        trabalho = self.w / "trabalho"
        self.mesa.par(nome, alvo, lambda: copiar(base, trabalho), programa,
                      lambda pasta: ["isql-fb", "-q", "-ch", "UTF8", "-user", USUARIO, "-password", SENHA, "-i",
                                     str(script), str(pasta / "BD" / "DRAV.FDB")], "isql-fb")

    # --- each figure ---

    def importacao(self):
        n = self.a.vinculos
        arquivo, piso = self.folha(n // 100, 100, sql=True)
        self.rodar_par(f"Importação da folha ({milhar(n)} vínculos)", "<= 1,0x", self.pasta_vazia(),
                       lambda p: [self.cli, "--pasta", str(p), "--nao", "importar-folha", str(arquivo)], piso)

    def reimportacao(self):
        n = self.a.vinculos
        arquivo, _ = self.folha(n // 100, 100)
        base = self.importada(f"importada-{n}", n // 100, 100)
        programa = lambda p: [self.cli, "--pasta", str(p), "--nao", "importar-folha", str(arquivo)]
        script = self.piso_de(base, f"reimportacao-{n}", programa)
        self.rodar_par(f"Reimportação da folha ({milhar(n)} vínculos)", "<= 1,5x", base, programa, script)

    def validacao(self):
        base = self.w / "validacao-10000"
        if not (base / "BD" / "DRAV.FDB").exists():
            copiar(self.importada("importada-10000", 100, 100), base)
            # An occupation code the table lacks: every link has a finding.
            isql(base / "BD" / "DRAV.FDB", texto="UPDATE SFGTBG04_VINCULO_EMPREGATICIO SET CO_CBO = '999999';\n"
                                                 "COMMIT;\n")
        programa = lambda p: [self.cli, "--pasta", str(p), "validar"]
        script = self.piso_de(base, "validacao-10000", programa)
        self.rodar_par("Validação (10.000 vínculos, todos com achado)", "< 3 s", base, programa, script)

    def fechamento(self):
        base = self.w / "fechamento-5000"
        if not (base / "BD" / "DRAV.FDB").exists():
            copiar(self.importada("importada-500x10", 500, 10), base)
            dia = datetime.date.today()
            for _ in range(15):
                dia = proximo_dia_util(dia)
                r = self.cli_ok(base, "abertura", "--data", dia.strftime("%d/%m/%Y"), resposta="--sim")
                if r.returncode == 0:
                    break
            else:
                sys.exit("nenhuma data de pagamento aceita para o fechamento")
            self.cli_ok(base, "participacao", "marcar", "--todos", resposta="--sim")
        programa = lambda p: [self.cli, "--pasta", str(p), "--sim", "fechar", "--saida", str(p / "G.KVD"),
                              "--sem-progresso"]
        script = self.piso_de(base, "fechamento-5000", programa)
        self.rodar_par("Fechamento (500 empregadores, 5.000 vínculos)", "< 30 s", base, programa, script)

    def micro(self, filtro):
        r = subprocess.run([self.bench, f"--benchmark_filter={filtro}", "--benchmark_format=json"],
                           capture_output=True, text=True, check=True)
        return json.loads(r.stdout)["benchmarks"]

    def arvore(self):
        tempos = [b["real_time"] for b in self.micro("RecarregarArvore/50000")
                  if b.get("run_type", "iteration") == "iteration"]
        self.mesa.so("Recarga da árvore (50.000 vínculos)", "< 0,3 s", statistics.median(tempos) / 1000.0)

    def calculo(self):
        bs = [b for b in self.micro("CalcularCarteira") if "items_per_second" in b]
        if bs:
            self.mesa.so("Cálculo em memória", "~290.000/s", max(b["items_per_second"] for b in bs),
                         unidade="vínculos/s")

    def partida(self):
        script = FONTES / "bench" / "partida.sh"
        if not script.exists():
            return
        env = dict(os.environ, DRAV_BUILD_DIR=str(Path(self.a.bin).resolve()),
                   DRAV_PARTIDA_PASTA=str(self.w / "partida"))
        r = subprocess.run([str(script), str(self.a.execucoes)], capture_output=True, text=True, env=env)
        m = re.findall(r"(\d+(?:\.\d+)?) ms", r.stdout)
        if r.returncode or not m:
            # A build without the measuring switch: the row says so instead of stopping the table.
            print(f"partida.sh sem medida: {r.stdout[-500:]}{r.stderr[-500:]}", file=sys.stderr)
            self.mesa.so("Partida até a janela utilizável (50.000 vínculos)", "< 1 s", None)
            return
        self.mesa.so("Partida até a janela utilizável (50.000 vínculos)", "< 1 s", float(m[-1]) / 1000.0)


FIGURAS = ["importacao", "reimportacao", "validacao", "fechamento", "arvore", "partida", "calculo"]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", default=str(FONTES / "build-bench"), help="pasta de compilação (Release)")
    ap.add_argument("--pasta", default=str(Path(tempfile.gettempdir()) / "drav-medir"),
                    help="pasta de trabalho (os dados gerados ficam para as próximas vezes)")
    ap.add_argument("--vinculos", type=int, default=50000)
    ap.add_argument("--execucoes", type=int, default=3)
    ap.add_argument("--so", default=",".join(FIGURAS), help="figuras, separadas por vírgula: " + ", ".join(FIGURAS))
    args = ap.parse_args()
    b = Bancada(args)
    for f in args.so.split(","):
        if f not in FIGURAS:
            sys.exit(f"figura desconhecida: {f}")
        getattr(b, f)()
    b.mesa.imprimir()


if __name__ == "__main__":
    main()
