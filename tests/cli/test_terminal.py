#!/usr/bin/env python3
"""What a clerk sees on the terminal: drav-cli's answers to mistyped and impossible commands.

    test_terminal.py DRAV_CLI GERAR_FOLHA
"""
import os
import subprocess
import sys
import tempfile
import unittest

CLI = GERADOR = None


def rodar(*args, env=None):
    ambiente = dict(os.environ, LANG="C.UTF-8")
    ambiente.pop("DRAV_HOME", None)
    for nome, valor in (env or {}).items():
        if valor is None:
            ambiente.pop(nome, None)
        else:
            ambiente[nome] = valor
    p = subprocess.run([CLI, *args], capture_output=True, text=True, env=ambiente, stdin=subprocess.DEVNULL,
                       timeout=120)
    return p.returncode, p.stdout, p.stderr


class Terminal(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.pasta = os.path.join(cls.tmp.name, "dados")
        codigo, saida, erro = rodar("init", cls.pasta)
        assert codigo == 0, erro

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def conferir(self, args, codigo, tem=(), nao_tem=(), saida_tem=()):
        c, saida, erro = rodar(*args)
        with self.subTest(args=args):
            # Parser refusals keep the parser's own codes: only "not zero" is promised for them.
            if codigo is None:
                self.assertNotEqual(c, 0, erro)
            else:
                self.assertEqual(c, codigo, erro)
            for t in tem:
                self.assertIn(t, erro)
            for t in nao_tem:
                self.assertNotIn(t, erro + saida)
            for t in saida_tem:
                self.assertIn(t, saida)

    def test_analisador_em_portugues(self):
        ingles = ("A subcommand", "is required", "not expected", "Run with --help", "Could not convert", "excludes")
        casos = [
            (["faturar"], None, ["subcomando desconhecido: faturar"]),
            ([], None, ["falta o subcomando"]),
            (["verificar", "cnpj"], None, ["falta o argumento obrigatório numero"]),
            (["verificar", "rg", "1"], None, ["valor inválido para tipo", "cnpj"]),
            (["verificar", "cpf", "1", "2"], None, ["argumento não esperado: 2"]),
            (["verificar", "cpf", "1", "--sim", "--nao"], None, ["não podem ser usadas juntas"]),
            (["--ajuda"], 0, []),
        ]
        for args, codigo, tem in casos:
            self.conferir(args, codigo, tem, ingles)

    def test_ajuda_em_portugues(self):
        for args in (["--help"], ["importar-folha", "--ajuda"]):
            c, saida, erro = rodar(*args)
            with self.subTest(args=args):
                self.assertEqual(c, 0)
                self.assertIn("Uso:", saida)
                self.assertIn("Opções:", saida)
                for ingles in ("Usage", "Options:", "Print this help", r"\bREQUIRED\b", r"\bTEXT\b"):
                    self.assertNotRegex(saida, ingles)

    def test_respostas_e_pasta_depois_do_subcomando(self):
        # A valid CNPJ answers 0; a wrong check digit 1; the global options go anywhere.
        self.conferir(["verificar", "cnpj", "11.222.333/0001-81", "--sim"], 0, saida_tem=["válido\n"])
        self.conferir(["verificar", "--nao", "cnpj", "11222333000182"], 1, saida_tem=["inválido\n"])
        self.conferir(["info", "--pasta", self.pasta], 0, saida_tem=[self.pasta])

    def test_pasta_de_dados_errada_diz_qual_e_como_criar(self):
        inexistente = os.path.join(self.tmp.name, "nao-existe")
        vazia = os.path.join(self.tmp.name, "vazia")
        os.makedirs(vazia, exist_ok=True)
        for pasta, motivo in ((inexistente, "não existe"), (vazia, "não tem o arquivo ZOLT.ini")):
            self.conferir(["--pasta", pasta, "info"], 1, [pasta + " " + motivo, "drav-cli init " + pasta])

    def test_init_num_caminho_impossivel(self):
        arquivo = os.path.join(self.tmp.name, "um-arquivo")
        open(arquivo, "w").close()
        self.conferir(["init", os.path.join(arquivo, "dados")], 1,
                      ["não foi possível criar a pasta de dados", "parte do caminho é um arquivo"],
                      ["filesystem error", "Not a directory"])

    def test_codigo_barras_recusa_inscricao_que_nao_e_cnpj_nem_cei(self):
        comum = ["--recolhimento", "10/12/2026", "--valor", "100,00", "--agora", "10/12/2026 10:00:00"]
        for inscricao, motivo in (("123", "14 dígitos"), ("1122233300018", "14 dígitos"),
                                  ("11222333000182", "dígito verificador")):
            self.conferir(["codigo-barras", "--inscricao", inscricao, *comum], 1, [motivo])
        self.conferir(["codigo-barras", "--inscricao", "11222333000181", *comum], 0, saida_tem=["Linha digitável"])

    def test_importar_folha_de_arquivo_que_nao_existe(self):
        falta = os.path.join(self.tmp.name, "sem", "DRAV.re")
        self.conferir(["--pasta", self.pasta, "--sim", "importar-folha", falta], 1,
                      ["arquivo de folha não encontrado: " + falta], ["[s/n]", "Solicitação", "relatório"])

    def test_data_fora_da_tabela_nomeia_o_periodo(self):
        variantes = os.path.join(self.tmp.name, "variantes")
        subprocess.run([sys.executable, GERADOR, "--saida", os.path.join(self.tmp.name, "base.re"),
                        "--mutacoes", variantes], check=True)
        c, saida, erro = rodar("--pasta", self.pasta, "--nao", "importar-folha", "--sem-progresso",
                               os.path.join(variantes, "pagamento_fora_da_tabela", "DRAV.re"))
        self.assertEqual(c, 1, erro)
        linha = next(l for l in saida.splitlines() if "\t0201\t" in l)
        self.assertNotIn("&", linha)
        self.assertRegex(linha, r"\d\d/\d\d/\d{4} a \d\d/\d\d/\d{4}")

        # The listing as PDF: the toolkit's own notes (runtime folder, fonts) stay off the terminal.
        pdf = os.path.join(self.tmp.name, "inconsistencias.pdf")
        c, saida, erro = rodar("--pasta", self.pasta, "relatorio", "inconsistencias", "--arquivo", "1", "--pdf", pdf,
                               env={"XDG_RUNTIME_DIR": None})
        self.assertEqual(c, 0, erro)
        self.assertTrue(os.path.getsize(pdf) > 0)
        for ruido in ("QStandardPaths", "QPainter", "QFont"):
            self.assertNotIn(ruido, erro)

    def test_gerador_de_folha_cria_a_pasta_de_saida(self):
        destino = os.path.join(self.tmp.name, "nova", "pasta", "DRAV.re")
        p = subprocess.run([sys.executable, GERADOR, "--saida", destino], capture_output=True, text=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertTrue(os.path.isfile(destino))


if __name__ == "__main__":
    CLI, GERADOR = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
