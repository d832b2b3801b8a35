#!/usr/bin/env python3
"""The round trip through drav-cli, as a user runs it: a synthetic payroll is imported, its links
marked and closed into a rescission file, each guide is printed and its bar code read back by a
scanner program, the channel's signed receipt of the file stores its protocol (one whose signature
covers another protocol is refused), the bank simulator pays every guide, the processed-guide file
is loaded and every link ends paid, its worker statement printed as a "Comprovante"; a second load
of the same file changes nothing and says so.

    ponta_a_ponta.py DRAV_CLI RAIZ_DO_PROJETO
"""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile


TITULO_DEMONSTRATIVO = "Demonstrativo do Trabalhador de Recolhimento FGTS Rescisório"
TITULO_COMPROVANTE = "Comprovante do Trabalhador de Recolhimento FGTS Rescisório"


def texto_pdf(pdf):
    return subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True, capture_output=True, text=True).stdout


def codigos_lidos(pdf, pasta):
    """What a bar code scanner reads on each half of every page of the PDF (a scanner reports two
    equal symbols in one picture once, so each copy of the guide is read on its own)."""
    lidos = []
    for n, y in enumerate((0, 1650)):  # Letter at 300 dpi is 2550 x 3300 pixels
        raiz = os.path.join(pasta, "%s-metade%d" % (os.path.splitext(os.path.basename(pdf))[0], n))
        subprocess.run(["pdftoppm", "-r", "300", "-gray", "-png", "-x", "0", "-y", str(y), "-W", "2550", "-H",
                        "1650", pdf, raiz], check=True)
        for imagem in sorted(f for f in os.listdir(pasta) if f.startswith(os.path.basename(raiz) + "-")):
            r = subprocess.run(["zbarimg", "--raw", "-q", "-Sdisable", "-Si25.enable", os.path.join(pasta, imagem)],
                               capture_output=True, text=True)
            lidos += r.stdout.split()
    return lidos


def statements(drav, tmp, linha, nome):
    pdf = os.path.join(tmp, nome)
    drav("guia", "imprimir", "--codigo", linha, "--trabalhadores", "--pdf", pdf)
    return texto_pdf(pdf)


def recibo_do_protocolo(drav, tmp, envelope):
    """The channel's receipt of the sent file, signed with a throwaway key: a signature over another
    protocol is refused with FE0491, the right one stores the protocol and lists the file's guides."""
    nra = drav("envelope", "listar", envelope, json_saida=True)["selo"]["NXRStamp.bussinessinfo.field.nra"]
    chave, cert = os.path.join(tmp, "chave.pem"), os.path.join(tmp, "cert.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=canal",
                    "-keyout", chave, "-out", cert], check=True, capture_output=True)

    def recibo(assinado, rodape):
        declaracao = os.path.join(tmp, "declaracao.xml")
        with open(declaracao, "w") as f:
            f.write("<recibo><content_id>%s</content_id><protocol_id>%s</protocol_id>"
                    "<protocol_date>14/12/2026</protocol_date></recibo>" % (nra, assinado))
        der = subprocess.run(["openssl", "cms", "-sign", "-binary", "-nodetach", "-in", declaracao, "-signer", cert,
                              "-inkey", chave, "-outform", "DER"], check=True, capture_output=True).stdout
        caminho = os.path.join(tmp, "recibo.xml")
        with open(caminho, "w") as f:
            f.write("<receipt><footer><signature>%s</signature><content_id>%s</content_id><protocol_id>%s"
                    "</protocol_id><protocol_date>14/12/2026</protocol_date></footer></receipt>"
                    % (base64.b64encode(der).decode(), nra, rodape))
        return caminho

    r = drav("guias", "protocolo", recibo("PRT-E2E-1", "PRT-E2E-2"), esperado=1, json_saida=True)
    if r["codigo"] != "FE0491":
        sys.exit("recibo com a assinatura de outro protocolo: %s" % r)
    guias = drav("guias", "protocolo", recibo("PRT-E2E-1", "PRT-E2E-1"), json_saida=True)
    if len(guias) != 2 or any(len(g["trabalhadores"]) != 3 or g["processada"] for g in guias):
        sys.exit("guias validadas pelo protocolo: %s" % guias)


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
        fechamento = drav("--sim", "fechar", "--saida", envelope, "--sem-progresso", json_saida=True)
        linhas = fechamento["guias"]
        if len(linhas) != 2:
            sys.exit("fechamento: %s" % fechamento)
        drav("guia", "imprimir", "--codigo", "1" * 48, "--pdf", os.path.join(tmp, "nenhuma.pdf"), esperado=1)

        # Each guide as printed: a scanner reads the 44 digits of the stored code on both copies,
        # and the page shows the stored digitable line in its four groups.
        for programa in ("zbarimg", "pdftoppm", "pdftotext"):
            if not shutil.which(programa):
                sys.exit("falta o programa %s (scripts/setup instala)" % programa)
        for n, linha in enumerate(linhas):
            codigo = "".join(linha[i * 12:i * 12 + 11] for i in range(4))
            pdf = os.path.join(tmp, "guia%d.pdf" % n)
            # Typed as a person would copy it off the page: groups separated by blanks.
            drav("guia", "imprimir", "--codigo", " ".join(linha[i * 12:(i + 1) * 12] for i in range(4)), "--pdf", pdf)
            lidos = codigos_lidos(pdf, tmp)
            if lidos != [codigo, codigo]:
                sys.exit("guia %s: o leitor leu %s, esperado %s nas duas vias" % (linha, lidos, codigo))
            grupos = r"\s+".join(linha[i * 12:(i + 1) * 12] for i in range(4))
            if len(re.findall(grupos, texto_pdf(pdf))) != 2:
                sys.exit("guia %s: a linha digitável não aparece nas duas vias:\n%s" % (linha, texto_pdf(pdf)))
            texto = statements(drav, tmp, linha, "demonstrativo%d.pdf" % n)
            if texto.count(TITULO_DEMONSTRATIVO) != 3 or TITULO_COMPROVANTE in texto:
                sys.exit("guia %s antes do pagamento:\n%s" % (linha, texto))

        recibo_do_protocolo(drav, tmp, envelope)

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

        # Paid: one "Comprovante" per worker, with the bank's payment.
        for n, linha in enumerate(linhas):
            texto = statements(drav, tmp, linha, "comprovante%d.pdf" % n)
            if texto.count(TITULO_COMPROVANTE) != 3 or TITULO_DEMONSTRATIVO in texto or \
                    not re.search(r"Banco/Agência:\s+104/0123-4", texto):
                sys.exit("guia %s depois do pagamento:\n%s" % (linha, texto))

        r = drav("carregar-guias", processadas, "--sem-progresso", json_saida=True)
        if not r["sucesso"] or r["codigo"] != "CT0497" or r["vinculosQuitados"] != 0 or r["guiasAlteradas"] != 0:
            sys.exit("segunda carga: %s" % r)
    print("ok")


if __name__ == "__main__":
    main()
