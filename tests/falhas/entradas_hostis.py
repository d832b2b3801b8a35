#!/usr/bin/env python3
"""drav-cli against inputs that are not what they claim: text with terminal escape sequences, a
FIFO, /dev/zero, a settings file that links to a device. Every command must answer at once, with
little memory, and show nothing of a file raw on the terminal.

    entradas_hostis.py DRAV_CLI
"""
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

CLI = sys.argv[1]
falhas = []


def rodar(*args, limite=20):
    """Runs drav-cli; answers (exit code, stdout bytes, stderr bytes, seconds, its own peak memory in MB).
    The exit code is None when it had to be killed after `limite` seconds."""
    with tempfile.TemporaryFile() as saida, tempfile.TemporaryFile() as erro:
        t0 = time.monotonic()
        p = subprocess.Popen([CLI, *args], stdout=saida, stderr=erro, stdin=subprocess.DEVNULL)
        relogio = threading.Timer(limite, p.kill)
        relogio.start()
        _, status, uso = os.wait4(p.pid, 0)
        relogio.cancel()
        p.returncode = os.waitstatus_to_exitcode(status)
        segundos = time.monotonic() - t0
        saida.seek(0)
        erro.seek(0)
        codigo = None if segundos >= limite else p.returncode
        return codigo, saida.read(), erro.read(), segundos, uso.ru_maxrss / 1024


def conferir(nome, condicao, detalhe=""):
    print(("ok    " if condicao else "FALHA ") + nome, flush=True)
    if not condicao:
        falhas.append(f"{nome} {detalhe}")


def main():
    trabalho = tempfile.mkdtemp(prefix="drav-hostis-")
    try:
        pasta = os.path.join(trabalho, "dados")
        codigo, _, erro, _, _ = rodar("--pasta", pasta, "init", pasta, limite=120)
        if codigo != 0:
            print(erro.decode(errors="replace"))
            return 1

        # Names and seal values with escape sequences (ESC, BEL, and CSI written as one UTF-8 character).
        manifesto = ("DRAV-SELO 1\nNXRStamp.content.file.name\t0\tA\x1b[2JB\x07\n"
                     "NXRStamp.bussinessinfo.field.nra\t0\tX\u009b31mY\n").encode("utf-8")
        envelope = os.path.join(trabalho, "Hostil.KVD")
        with zipfile.ZipFile(envelope, "w") as z:
            z.writestr("selo/campos.txt", manifesto)
            z.writestr("R\x1b]0;titulo\x07.TXT", b"x\r\n")
        codigo, saida, erro, _, _ = rodar("envelope", "listar", envelope)
        tudo = saida + erro
        conferir("envelope listado", codigo == 0, erro.decode(errors="replace"))
        conferir("nada de ESC, BEL ou CSI cru no terminal",
                 b"\x1b" not in tudo and b"\x07" not in tudo and b"\xc2\x9b" not in tudo, repr(tudo))
        conferir("controles mostrados escapados", b"\\x1b[2J" in saida and b"\\x9b31m" in saida, repr(saida))

        fila = os.path.join(trabalho, "fila")
        os.mkfifo(fila)
        gigante = os.path.join(trabalho, "grande.re")
        with open(gigante, "wb") as f:
            f.truncate(300 << 20)  # sparse: 300 MB of zeros that cost no disk
        for rotulo, args in (
            ("folha de uma FIFO", ["--nao", "importar-folha", "--sem-progresso", fila]),
            ("folha de /dev/zero", ["--nao", "importar-folha", "--sem-progresso", "/dev/zero"]),
            ("folha de 300 MB", ["--nao", "importar-folha", "--sem-progresso", gigante]),
            ("saldo de uma FIFO", ["--nao", "carregar-saldo", "--sem-progresso", fila]),
            ("saldo de /dev/zero", ["--nao", "carregar-saldo", "--sem-progresso", "/dev/zero"]),
            ("guias processadas de uma FIFO", ["--nao", "carregar-guias", "--sem-progresso", fila]),
            ("ocorrências de uma FIFO", ["--nao", "carregar-ocorrencias", fila]),
            ("restauração de uma FIFO", ["--sim", "restaurar", fila]),
            ("índices de /dev/zero", ["--nao", "importar-indices", os.path.join(trabalho, "IND_DRAV.ZIP")]),
        ):
            if "índices" in rotulo:
                os.symlink("/dev/zero", args[-1])
            codigo, saida, erro, segundos, memoria = rodar("--pasta", pasta, *args)
            conferir(f"{rotulo}: recusada em {segundos:.1f} s com {memoria:.0f} MB",
                     codigo not in (None, 0) and memoria < 400, erro.decode(errors="replace")[-300:])
            if "FIFO" in rotulo and "restauração" not in rotulo:
                # The user hears why, not only that the file was refused.
                conferir(f"{rotulo}: diz o motivo", "não é um arquivo comum".encode() in saida + erro,
                         (saida + erro).decode(errors="replace")[-300:])

        ini = os.path.join(pasta, "ZOLT.ini")
        os.remove(ini)
        os.symlink("/dev/zero", ini)
        codigo, _, erro, segundos, memoria = rodar("--pasta", pasta, "info")
        conferir(f"ZOLT.ini ligado a /dev/zero: recusado em {segundos:.1f} s com {memoria:.0f} MB",
                 codigo not in (None, 0) and memoria < 400, erro.decode(errors="replace")[-300:])
    finally:
        shutil.rmtree(trabalho, ignore_errors=True)
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
