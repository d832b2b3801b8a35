#!/usr/bin/env python3
"""Several desks of one office on one database kept by a Firebird server: what one desk writes while
another works is neither lost nor half-seen, a desk that loses a race is told so in plain words, and
each desk sees the others' work the next time it reads.

    testar_servidor.py DRAV_CLI PASTA_DO_PROJETO

Exits 77 (skipped) only when the server cannot run on this machine, saying why.
"""
import json
import re
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from servidor_firebird import NaoIniciou, ServidorFirebird  # noqa: E402

CLI, RAIZ = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
GERAR_FOLHA = os.path.join(RAIZ, "tools", "gerador_folha", "gerar_folha.py")
GERAR_SALDO = os.path.join(RAIZ, "tools", "gerador_saldo", "gerar_saldo.py")
# What the engine says in English; a desk must never be shown any of it.
TEXTO_MOTOR = ("deadlock", "update conflicts", "concurrent", "lock conflict", "lock time-out", "Dynamic SQL",
               "SQLCODE", "SQLSTATE", "violation of", "Statement failed", "unsuccessful")
CONFLITO = "Outra estação alterou os mesmos dados ao mesmo tempo"
VINCULOS = 12
VINCULOS_GRANDE = 400

falhas = []


def falha(texto):
    print("FALHA: " + texto, file=sys.stderr)
    falhas.append(texto)


class Mesa:
    """One desk: its own data folder, the office's database through $DRAV_BANCO."""

    def __init__(self, pasta, banco):
        self.pasta, self.banco = pasta, banco

    def env(self):
        return dict(os.environ, DRAV_HOME=self.pasta, DRAV_BANCO=self.banco, HOME=self.pasta)

    def iniciar(self, *args):
        return subprocess.Popen([CLI, *args], env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True)

    def rodar(self, *args, deve_passar=True):
        p = self.iniciar(*args)
        out, err = p.communicate(timeout=300)
        r = Resultado(args, p.returncode, out, err)
        if deve_passar and r.codigo != 0:
            falha("%s terminou com %d: %s" % (" ".join(args), r.codigo, (err or out).strip()[-600:]))
        return r

    def json(self, *args):
        r = self.rodar("--json", *args)
        try:
            return json.loads(r.saida)
        except ValueError:
            falha("%s não deu JSON: %r" % (" ".join(args), r.saida[:300]))
            return None

    def vinculos(self, inscricao):
        return [v for v in (self.json("trabalhador", "listar") or []) if v["inscricao"] == str(int(inscricao))]


class Resultado:
    def __init__(self, args, codigo, saida, erro):
        self.args, self.codigo, self.saida, self.erro = args, codigo, saida, erro


def esperar(proc, args):
    out, err = proc.communicate(timeout=300)
    return Resultado(args, proc.returncode, out, err)


def sem_texto_do_motor(r):
    for t in TEXTO_MOTOR:
        if t.lower() in (r.erro + r.saida).lower():
            falha("%s mostrou texto do motor (%r): %s" % (" ".join(r.args), t, r.erro.strip()[-600:]))
            return


def recusa_clara(r):
    """A desk that lost a race says so in words of this program: the conflict text, or a message of
    its own table ("NNNNNN - text")."""
    return CONFLITO in r.erro or re.search(r"^(Erro: )?\d{6} - ", r.erro.strip(), re.M) is not None


def folhas(pasta):
    """Payroll files of one employer each, under the same responsible: two small ones and a larger
    third, whose import lasts long enough for another desk to read meanwhile."""
    arquivos = []
    for nome, vinculos, qual in (("pequena", VINCULOS, (0, 1)), ("grande", VINCULOS_GRANDE, (2,))):
        todas = os.path.join(pasta, nome + ".re")
        subprocess.run([sys.executable, GERAR_FOLHA, "--empresas", "3", "--vinculos", str(vinculos), "--saida", todas],
                       check=True)
        with open(todas, "rb") as f:
            linhas = f.read().split(b"\r\n")[:-1]
        cabeca, fim = linhas[0], linhas[-1]
        grupos = []
        for l in linhas[1:-1]:
            if l.startswith(b"10"):
                grupos.append([])
            grupos[-1].append(l)
        for i in qual:
            g = grupos[i]
            caminho = os.path.join(pasta, "empresa%d" % (i + 1), "DRAV.re")
            os.makedirs(os.path.dirname(caminho))
            with open(caminho, "wb") as f:
                f.write(b"\r\n".join([cabeca, *g, fim]) + b"\r\n")
            arquivos.append((caminho, g[0][3:17].decode(), [l for l in g if l.startswith(b"40")]))
    return arquivos


def importar(mesa, arquivo):
    return mesa.iniciar("--nao", "importar-folha", "--sem-progresso", arquivo)


def caso_duas_importacoes(m1, m2, a, b):
    """Two desks import two employers at the same moment."""
    pa, pb = importar(m1, a[0]), importar(m2, b[0])
    ra, rb = esperar(pa, ("importar-folha", a[0])), esperar(pb, ("importar-folha", b[0]))
    for r, m, arq in ((ra, m1, a), (rb, m2, b)):
        sem_texto_do_motor(r)
        if r.codigo != 0:
            # The later desk may lose the race on the rows both files share; it must say so, keep
            # nothing, and succeed when the user runs it again.
            if CONFLITO not in r.erro:
                falha("importação simultânea recusada sem dizer que outra mesa gravou o mesmo: "
                      + r.erro.strip()[-600:] + r.saida[-600:])
            if m.vinculos(arq[1]):
                falha("a importação recusada deixou vínculos gravados")
            m.rodar("--nao", "importar-folha", "--sem-progresso", arq[0])
        print("duas importações: %s %s" % (arq[1], "passou" if r.codigo == 0 else "recusada (%s), passou na "
                                           "segunda vez" % r.erro.strip().splitlines()[-1]))
    for m in (m1, m2):
        for arq in (a, b):
            n = len(m.vinculos(arq[1]))
            if n != VINCULOS:
                falha("a mesa %s vê %d vínculos de %s, esperados %d" % (m.pasta, n, arq[1], VINCULOS))


def caso_importacao_durante_leitura(m1, m2, c):
    """A desk imports while another reads the whole base again and again: a reader sees the import
    all or nothing, never half of it, and neither side fails."""
    leituras = []
    p = importar(m1, c[0])
    while p.poll() is None:
        leituras.append(len(m2.vinculos(c[1])))
        r = m2.rodar("relatorio", "trabalhadores", "--pdf", os.path.join(m2.pasta, "trab.pdf"))
        sem_texto_do_motor(r)
    r = esperar(p, ("importar-folha", c[0]))
    sem_texto_do_motor(r)
    if r.codigo != 0:
        falha("importação durante leitura falhou: " + r.erro.strip()[-600:])
    leituras.append(len(m2.vinculos(c[1])))
    meias = [n for n in leituras if n not in (0, VINCULOS_GRANDE)]
    if meias:
        falha("uma leitura viu a importação pela metade: %s" % leituras)
    if leituras[-1] != VINCULOS_GRANDE:
        falha("depois da importação a outra mesa vê %d vínculos" % leituras[-1])
    print("importação durante leitura: %d leituras, vínculos vistos %s" % (len(leituras), sorted(set(leituras))))


def caso_conflito(servidor, m1, a):
    """A desk writes rows another program holds changed but not committed: it waits, then is told in
    plain words, and nothing of its work is kept."""
    isql = servidor.isql(m1.banco)
    isql.stdin.write("SET AUTODDL OFF;\nUPDATE SFGTBG02_EMPRESA SET NO_RAZAO_SOCIAL = NO_RAZAO_SOCIAL "
                     "WHERE NU_INSCRICAO = %s;\n" % int(a[1]))
    isql.stdin.flush()
    time.sleep(1)
    p = importar(m1, a[0])
    time.sleep(2)
    ainda = p.poll() is None
    isql.stdin.write("COMMIT;\nQUIT;\n")
    isql.stdin.flush()
    isql.communicate(timeout=60)
    r = esperar(p, ("importar-folha", a[0]))
    sem_texto_do_motor(r)
    if not ainda:
        print("conflito: a importação não esperou pela outra transação (terminou com %d)" % r.codigo)
    if r.codigo == 0:
        print("conflito: a importação passou depois da outra transação")
    elif CONFLITO not in r.erro:
        falha("conflito sem mensagem clara: " + r.erro.strip()[-600:])
    else:
        print("conflito: recusado com: " + r.erro.strip().splitlines()[-1])
    if len(m1.vinculos(a[1])) != VINCULOS:
        falha("o conflito mexeu nos vínculos já gravados")


def caso_saldo_durante_edicao(m1, m2, a, pasta):
    """A desk loads the bank's balances while another edits a worker of the same employer."""
    pedido = os.path.join(pasta, "pedido.KVD")
    m1.rodar("solicitar-saldo", "--saida", pedido, "--empresa", "1:" + a[1])
    saldo = os.path.join(pasta, "Saldo.KVD")
    subprocess.run([sys.executable, GERAR_SALDO, "--solicitacao", pedido, "--folha", a[0], "--saida", saldo],
                   check=True)
    linha = a[2][1].decode("cp1252")
    pis, admissao = linha[32:43], linha[43:51]
    chave = ["--inscricao", a[1], "--pis", pis, "--categoria", "01",
             "--admissao", "%s/%s/%s" % (admissao[:2], admissao[2:4], admissao[4:])]
    carga = m1.iniciar("--sim", "carregar-saldo", "--sem-progresso", saldo)
    edicoes = []
    for mes in range(3, 9):
        r = m2.rodar("complemento", "incluir", *chave, "--tipo", "1", "--competencia", "%02d/2021" % mes,
                     "--remuneracao", "2.000,00", deve_passar=False)
        sem_texto_do_motor(r)
        edicoes.append(r)
        if carga.poll() is not None:
            break
    rc = esperar(carga, ("carregar-saldo", saldo))
    sem_texto_do_motor(rc)
    for r in [rc] + edicoes:
        if r.codigo != 0 and not recusa_clara(r):
            falha("%s falhou: %s" % (" ".join(r.args[:2]), (r.erro or r.saida).strip()[-600:]))
    if rc.codigo != 0:
        m1.rodar("--sim", "carregar-saldo", "--sem-progresso", saldo)
    # A refused edit is done again, as the user told would do; then every one of them is there.
    for r in edicoes:
        if r.codigo != 0:
            m2.rodar(*r.args)
    lista = m1.rodar("--json", "complemento", "listar", *chave)
    try:
        complementos = json.loads(lista.saida)["complementos"]
    except (ValueError, KeyError, TypeError):
        complementos = None
        falha("complemento listar não deu JSON: %r" % lista.saida[:300])
    if complementos is not None:
        texto = json.dumps(complementos)
        for r in edicoes:
            mes, ano = r.args[r.args.index("--competencia") + 1].split("/")
            if not any(mes in json.dumps(c) and ano in json.dumps(c) for c in complementos):
                falha("o complemento %s/%s não está gravado: %s" % (mes, ano, texto[:400]))
    gravadas = [r for r in edicoes if r.codigo == 0]
    print("saldo durante edição: carga %s, %d de %d edições gravadas"
          % ("passou" if rc.codigo == 0 else "recusada com aviso claro", len(gravadas), len(edicoes)))


def caso_outra_mesa_ve(m1, m2, c):
    arvore = m2.rodar("--json", "arvore").saida
    if str(int(c[1])) not in arvore and c[1] not in arvore:
        falha("a árvore da outra mesa não mostra o empregador %s importado pela primeira" % c[1])


def main():
    with tempfile.TemporaryDirectory(prefix="servidor.", dir=os.environ.get("DRAV_TEST_TMP")) as pasta:
        servidor = ServidorFirebird(os.path.join(pasta, "firebird"), "SYSDBA", "pinecrest")
        try:
            servidor.iniciar()
        except (NaoIniciou, OSError) as e:
            print("servidor Firebird não pôde iniciar aqui; teste pulado: %s" % e)
            servidor.parar()
            return 77
        try:
            banco = servidor.banco("DRAV.FDB")
            m1 = Mesa(os.path.join(pasta, "mesa1"), banco)
            m2 = Mesa(os.path.join(pasta, "mesa2"), banco)
            # The first desk creates the office's database through the server; the second finds it.
            r = m1.rodar("--banco", banco, "init", m1.pasta)
            if not os.path.exists(os.path.join(servidor.bases, "DRAV.FDB")):
                falha("init com --banco não criou o banco no servidor: " + r.saida + r.erro)
                return 1
            m2.rodar("init", m2.pasta)
            for m in (m1, m2):
                if os.path.exists(os.path.join(m.pasta, "BD", "DRAV.FDB")):
                    falha("a mesa %s ganhou um banco local além do banco do servidor" % m.pasta)
            info = m2.json("info") or {}
            if info.get("banco") != banco or info.get("empresas") != 0:
                falha("info da segunda mesa: %s" % info)
            a, b, c = folhas(pasta)
            caso_duas_importacoes(m1, m2, a, b)
            caso_importacao_durante_leitura(m1, m2, c)
            caso_outra_mesa_ve(m1, m2, c)
            caso_conflito(servidor, m1, a)
            caso_saldo_durante_edicao(m1, m2, a, pasta)
        finally:
            servidor.parar()
    if falhas:
        print("%d falha(s)" % len(falhas), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
