"""A throwaway Firebird server for tests: Debian's server binary with its own configuration, security
database, lock and temporary folders, all inside one temporary folder, listening on 127.0.0.1 only,
on a free port, opening databases only under that folder."""
import ctypes
import glob
import os
import shutil
import signal
import socket
import subprocess
import time

SERVIDOR = "/usr/sbin/firebird"
ISQL = shutil.which("isql-fb") or "/usr/bin/isql-fb"
SEGURANCA_SISTEMA = "/var/lib/firebird/3.0/system/security3.fdb"
SQL_SEGURANCA = "/usr/share/firebird/3.0/security.sql"


class NaoIniciou(Exception):
    """The server cannot run on this machine; the caller skips, saying why."""


def morrer_com_o_pai():
    # A test killed on a timeout must not leave its server running.
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def porta_livre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class ServidorFirebird:
    def __init__(self, pasta, usuario, senha):
        self.pasta = pasta
        self.usuario, self.senha = usuario, senha
        self.bases = os.path.join(pasta, "bases")
        self.porta = None
        self.proc = None
        self.log = os.path.join(pasta, "servidor.log")

    def ambiente(self):
        return dict(os.environ, FIREBIRD=self.pasta, FIREBIRD_LOCK=os.path.join(self.pasta, "trava"),
                    FIREBIRD_TMP=os.path.join(self.pasta, "temp"), ISC_USER="", ISC_PASSWORD="")

    def banco(self, nome):
        return "127.0.0.1/%d:%s" % (self.porta, os.path.join(self.bases, nome))

    def iniciar(self):
        for p in (SERVIDOR, ISQL):
            if not os.access(p, os.X_OK):
                raise NaoIniciou("%s não está instalado (pacotes firebird3.0-server e firebird3.0-utils)" % p)
        for d in ("bases", "trava", "temp"):
            os.makedirs(os.path.join(self.pasta, d), exist_ok=True)
        self.porta = porta_livre()
        seguranca = os.path.join(self.pasta, "security3.fdb")
        with open(os.path.join(self.pasta, "firebird.conf"), "w") as f:
            f.write("\n".join([
                "RemoteBindAddress = 127.0.0.1",
                "RemoteServicePort = %d" % self.porta,
                "RemoteAuxPort = 0",
                "SecurityDatabase = " + seguranca,
                "DatabaseAccess = Restrict " + self.bases,
                "ExternalFileAccess = None",
                "UdfAccess = None",
                "TempDirectories = " + os.path.join(self.pasta, "temp"),
                "ServerMode = Super",
                "AuthServer = Srp",
                "UserManager = Srp",
                "WireCrypt = Enabled",
                "RemoteAccess = true",
                ""]))
        with open(os.path.join(self.pasta, "databases.conf"), "w") as f:
            f.write("security.db = %s\n{\n  RemoteAccess = false\n}\n" % seguranca)
        # Everything else of Debian's server root (plug-ins, character sets, messages) as it is:
        # several of its paths are taken relative to the root, which is now this folder.
        raiz = next(iter(glob.glob("/usr/lib/*/firebird/3.0")), None)
        if raiz is None:
            raise NaoIniciou("pasta do Firebird 3.0 não encontrada em /usr/lib")
        for nome in os.listdir(raiz):
            if nome not in ("firebird.conf", "databases.conf", "intl"):
                os.symlink(os.path.join(raiz, nome), os.path.join(self.pasta, nome))
        # The character-set module is refused when reached through a link: a copy of its own.
        os.makedirs(os.path.join(self.pasta, "intl"))
        for nome in glob.glob(os.path.join(raiz, "intl", "*.so")):
            shutil.copy(nome, os.path.join(self.pasta, "intl"))
        self._criar_seguranca(seguranca)
        with open(self.log, "wb") as log:
            self.proc = subprocess.Popen([SERVIDOR, "-p", str(self.porta)], env=self.ambiente(), stdout=log,
                                         stderr=subprocess.STDOUT, start_new_session=True,
                                         preexec_fn=morrer_com_o_pai)
        limite = time.time() + 30
        while time.time() < limite:
            if self.proc.poll() is not None:
                raise NaoIniciou("o servidor terminou ao iniciar (código %d): %s" % (self.proc.returncode, self._log()))
            try:
                socket.create_connection(("127.0.0.1", self.porta), timeout=1).close()
                return self
            except OSError:
                time.sleep(0.2)
        self.parar()
        raise NaoIniciou("o servidor não atendeu em 127.0.0.1:%d em 30 s: %s" % (self.porta, self._log()))

    def _criar_seguranca(self, destino):
        # A security database of its own, holding only the user the test connects with.
        if os.access(SEGURANCA_SISTEMA, os.R_OK):
            shutil.copy(SEGURANCA_SISTEMA, destino)
            os.chmod(destino, 0o600)
        else:
            if not os.path.exists(SQL_SEGURANCA):
                raise NaoIniciou("sem banco de segurança modelo (%s ou %s)" % (SEGURANCA_SISTEMA, SQL_SEGURANCA))
            self.isql_embutido(None, "CREATE DATABASE '%s';\nINPUT '%s';\nCOMMIT;\n" % (destino, SQL_SEGURANCA))
        self.isql_embutido(destino, "CREATE OR ALTER USER %s PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n"
                           % (self.usuario, self.senha))

    def isql_embutido(self, banco, sql):
        args = [ISQL, "-q", "-b", "-user", self.usuario] + ([banco] if banco else [])
        r = subprocess.run(args, input=sql, capture_output=True, text=True, env=self.ambiente(), timeout=60)
        if r.returncode != 0:
            raise NaoIniciou("isql-fb não preparou o banco de segurança: " + (r.stderr or r.stdout).strip())

    def isql(self, banco, **kw):
        """An interactive isql on a database of this server, standing in for another program."""
        return subprocess.Popen([ISQL, "-q", "-user", self.usuario, "-password", self.senha, banco],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                text=True, env=dict(os.environ), **kw)

    def _log(self):
        try:
            with open(self.log, errors="replace") as f:
                return f.read()[-2000:].strip()
        except OSError:
            return ""

    def parar(self):
        if self.proc and self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(15)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
