"""What the drav-cli end-to-end scripts share: a data folder of their own, drav-cli and isql-fb run
on it, a digest of every table, and failures gathered so that one run reports them all."""
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile


class DravCli:
    def __init__(self, cli, prefixo):
        self.cli = cli
        self.pasta = tempfile.mkdtemp(prefix=prefixo)
        self.banco = os.path.join(self.pasta, "BD", "DRAV.FDB")
        self.falhas = []

    def verificar(self, condicao, texto):
        if not condicao:
            self.falhas.append(texto)
            print("FALHOU:", texto)

    def drav(self, *args, esperado=0):
        r = subprocess.run([self.cli, "--pasta", self.pasta, *args], capture_output=True, text=True)
        if r.returncode != esperado:
            print(r.stdout, r.stderr)
            raise SystemExit(f"drav-cli {' '.join(args)} saiu com {r.returncode}")
        return r.stdout

    def isql(self, sql):
        r = subprocess.run(["isql-fb", "-q", "-user", "SYSDBA", "-password", "pinecrest", self.banco],
                           input=sql, capture_output=True, text=True, encoding="utf-8", errors="replace")
        if r.returncode != 0:
            raise SystemExit("isql-fb: " + r.stderr)
        return r.stdout

    def tabelas(self):
        saida = self.isql("SET LIST ON; SELECT TRIM(RDB$RELATION_NAME) AS T FROM RDB$RELATIONS "
                          "WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1;")
        return re.findall(r"^T\s+(\S+)", saida, re.M)

    def retrato(self, nomes):
        """Per table: the number of rows and a digest of the rows in any order."""
        script = "SET LIST ON;\n" + "".join(
            f"SELECT '{t}' AS TABELA_DRAV FROM RDB$DATABASE;\nSELECT * FROM {t};\n" for t in nomes)
        partes = re.split(r"^TABELA_DRAV\s+(\S+)\s*$", self.isql(script), flags=re.M)
        resultado = {}
        for t, corpo in zip(partes[1::2], partes[2::2]):
            registros = sorted(r.strip() for r in corpo.split("\n\n") if r.strip())
            resultado[t] = (len(registros), hashlib.sha256("\n\n".join(registros).encode()).hexdigest())
        return resultado

    def importar_folha_gerada(self, fonte, empresas, vinculos, semente):
        """A fresh data folder holding a generated payroll, imported."""
        subprocess.run([self.cli, "init", self.pasta], check=True, capture_output=True)
        folha = os.path.join(self.pasta, "DRAV.re")
        subprocess.run([sys.executable, os.path.join(fonte, "tools", "gerador_folha", "gerar_folha.py"),
                        "--empresas", str(empresas), "--vinculos", str(vinculos), "--semente", str(semente),
                        "--saida", folha], check=True, capture_output=True)
        self.drav("--nao", "importar-folha", folha, "--sem-progresso")

    def apagar(self):
        shutil.rmtree(self.pasta, ignore_errors=True)

    def concluir(self, nome):
        """Leaves with the outcome of every check."""
        if self.falhas:
            print(f"{len(self.falhas)} failed")
            sys.exit(1)
        print(f"{nome}: ok")
