#!/usr/bin/env python3
"""Man pages and bash completion written from the programs' own --help, so they never drift from
the options the programs really take.

    ajuda.py man-cli    BINARIO VERSAO DATA SAIDA     drav-cli(1), every sub-command walked
    ajuda.py man-janela BINARIO VERSAO DATA SAIDA     drav(1)
    ajuda.py completar  BINARIO SAIDA                 bash completion for drav-cli
"""
import os
import re
import subprocess
import sys

SECOES = ("options", "positionals", "subcommands")
# The help speaks Portuguese; its headings name the same sections.
TITULOS = {"opções": "options", "argumentos": "positionals", "subcomandos": "subcommands"}


def ajuda(binario, caminho=()):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8")
    r = subprocess.run([binario, *caminho, "--help"], capture_output=True, text=True, env=env, timeout=60)
    if r.returncode != 0:
        sys.exit("%s %s --help terminou com %d:\n%s" % (binario, " ".join(caminho), r.returncode, r.stderr))
    return r.stdout


def analisar(texto):
    """Help text -> (leading text, {section: [(name, description)]}, trailing text)."""
    antes, depois, secoes = [], [], {}
    atual = None
    for linha in texto.splitlines():
        cabeca = linha.strip().rstrip(":").lower()
        cabeca = TITULOS.get(cabeca, cabeca)
        if linha and not linha[0].isspace() and linha.rstrip().endswith(":") and cabeca in SECOES:
            atual = secoes.setdefault(cabeca, [])
            continue
        if atual is None:
            antes.append(linha)
        elif linha.startswith("  ") and not linha.startswith("   ") and linha.strip():
            partes = re.split(r"\s{2,}", linha.strip(), maxsplit=1)
            atual.append([partes[0], partes[1].strip() if len(partes) > 1 else ""])
        elif linha.startswith("   ") and atual:
            atual[-1][1] = (atual[-1][1] + " " + linha.strip()).strip()
        elif linha.strip():
            depois.append(linha)
            atual = None
        elif depois:
            depois.append("")
    return [l for l in antes if l.strip()], secoes, "\n".join(depois).strip()


def arvore(binario, caminho=()):
    """Every command reachable from the program: [(path, leading text, sections, trailing text)]."""
    antes, secoes, depois = analisar(ajuda(binario, caminho))
    nos = [(caminho, antes, secoes, depois)]
    for nome, _ in secoes.get("subcommands", []):
        nos += arvore(binario, (*caminho, nome))
    return nos


def opcoes(secoes):
    """(every option name, the names that take a value) of one command's options."""
    todas, comValor = [], []
    for nome, _ in secoes.get("options", []):
        partes = nome.split()
        nomes = [n for n in partes[0].split(",") if n.startswith("-")]
        todas += nomes
        resto = [p for p in partes[1:]
                 if p not in ("Excludes:", "Needs:", "Exclui:", "Requer:") and not p.startswith("-")]
        if resto and re.match(r"^(TEXT|INT|UINT|FLOAT|ENUM|NUMBER|[A-ZÚÇÃÕÉÍÓÂÊÔ]+)(:|$|\b)", resto[0]):
            comValor += nomes
    return todas, comValor


def roff(texto):
    texto = texto.replace("\\", "\\e").replace("-", "\\-")
    return "\n".join(("\\&" + l if l[:1] in (".", "'") else l) for l in texto.split("\n"))


CABECALHO = """.TH "{titulo}" 1 "{data}" "DRAV {versao}" "Comandos do usuário"
.SH NOME
{programa} \\- {resumo}
"""

AMBIENTE = """.SH AMBIENTE
.TP
.B DRAV_HOME
Pasta de dados quando \\-\\-pasta não é dada (padrão: ~/.local/share/drav).
.TP
.B DRAV_BANCO
Banco de dados quando \\-\\-banco não é dado: um arquivo local, ou \\fIservidor\\fR:\\fI/caminho\\fR
(\\fIservidor\\fR/\\fIporta\\fR:\\fI/caminho\\fR) para o banco que as estações de um escritório
partilham num servidor Firebird.
.SH ARQUIVOS
.TP
.I ZOLT.ini
Configuração, na pasta de dados: LOGSQL=S registra cada instrução SQL em ZOLTBD.log.
.TP
.I BD/DRAV.FDB
O banco de dados da pasta (Firebird embutido, sem servidor), quando nenhum outro é indicado.
.TP
.I Arquivos/
As pastas dos arquivos enviados ao banco e recebidos dele.
.TP
.I LogErro.log
Registro dos erros.
"""


def man_cli(binario, versao, data, saida):
    nos = arvore(binario)
    raiz = nos[0]
    resumo = raiz[1][0].split("—", 1)[-1].strip() if raiz[1] else "DRAV sem janela"
    out = [CABECALHO.format(titulo="DRAV-CLI", data=data, versao=versao, programa="drav\\-cli", resumo=roff(resumo))]
    out.append(".SH SINOPSE\n.B drav\\-cli\n[\\fIopções\\fR] \\fIcomando\\fR [\\fIopções do comando\\fR] [\\fIargumentos\\fR]\n")
    out.append(".SH DESCRIÇÃO\nO mesmo motor do programa \\fBdrav\\fR, sem janela: cada trabalho longo da janela é "
               "também um comando. A saída é 0 no sucesso e diferente de 0, com a mensagem, na falha. "
               "Perguntas são respondidas com \\-\\-sim ou \\-\\-nao; sem elas, um trabalho em lote responde Não.\n")
    out.append(".SH OPÇÕES\n")
    for nome, desc in raiz[2].get("options", []):
        out.append(".TP\n.B %s\n%s\n" % (roff(nome), roff(desc)))
    out.append(".SH COMANDOS\n")
    for caminho, antes, secoes, depois in nos[1:]:
        if secoes.get("subcommands") and not secoes.get("options", [])[1:] and not secoes.get("positionals"):
            continue  # a group: its commands follow, each with its own entry
        out.append('.SS "%s"\n' % roff(" ".join(caminho)))
        desc = [l for l in antes if not l.lower().startswith(("usage", "uso:"))]
        if desc:
            out.append(roff(" ".join(d.strip() for d in desc)) + "\n")
        for nome, d in secoes.get("positionals", []):
            out.append(".TP\n.I %s\n%s\n" % (roff(nome), roff(d)))
        for nome, d in secoes.get("options", []):
            if nome.startswith("-h,--help"):
                continue
            out.append(".TP\n.B %s\n%s\n" % (roff(nome), roff(d)))
        if depois:
            out.append(".PP\n%s\n" % roff(" ".join(depois.split())))
    out.append(AMBIENTE)
    out.append(".SH \"CÓDIGO DE SAÍDA\"\n0 no sucesso; diferente de 0 quando o comando falhou ou foi cancelado.\n")
    out.append(".SH \"VEJA TAMBÉM\"\n.BR drav (1)\n")
    escrever(saida, "".join(out))


def man_janela(binario, versao, data, saida):
    antes, secoes, _ = analisar(ajuda(binario))
    out = [CABECALHO.format(titulo="DRAV", data=data, versao=versao, programa="drav",
                            resumo="guias rescisórias do FGTS e os arquivos para o banco")]
    out.append(".SH SINOPSE\n.B drav\n[\\fIopções\\fR]\n")
    out.append(".SH DESCRIÇÃO\nO programa de janela do DRAV Eletrônica. Na primeira execução cria a pasta de dados "
               "com um banco de dados novo e oferece importar uma folha de pagamento, cadastrar o responsável ou "
               "restaurar um backup. O mesmo trabalho sem janela é feito pelo \\fBdrav\\-cli\\fR(1).\n")
    out.append(".SH OPÇÕES\n")
    for nome, desc in secoes.get("options", []):
        out.append(".TP\n.B %s\n%s\n" % (roff(nome), roff(desc)))
    out.append(AMBIENTE)
    out.append(".SH \"VEJA TAMBÉM\"\n.BR drav\\-cli (1)\n")
    escrever(saida, "".join(out))


def completar(binario, saida):
    nos = arvore(binario)
    comandos, opcoesDe, comValor = {}, {}, set()
    for caminho, _, secoes, _ in nos:
        todas, valor = opcoes(secoes)
        comValor.update(valor)
        chave = " ".join(caminho) or "_"  # bash refuses an empty key
        comandos[chave] = " ".join(n for n, _ in secoes.get("subcommands", []))
        opcoesDe[chave] = " ".join(todas)
    linhas = ["# bash completion for drav-cli, written from its own --help when it was built"]
    for nome, tabela in (("_drav_cli_comandos", comandos), ("_drav_cli_opcoes", opcoesDe)):
        linhas.append("declare -gA %s=(" % nome)
        linhas += ["  [%s]=%s" % (quote(k), quote(v)) for k, v in tabela.items()]
        linhas.append(")")
    linhas.append("_drav_cli_com_valor=%s" % quote(" " + " ".join(sorted(comValor)) + " "))
    linhas.append(r'''
_drav_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local caminho="" i w
    for ((i = 1; i < COMP_CWORD; i++)); do
        w=${COMP_WORDS[i]}
        [[ $w == -* ]] && continue
        [[ $_drav_cli_com_valor == *" ${COMP_WORDS[i-1]} "* ]] && continue
        if [[ -n ${_drav_cli_comandos["${caminho:+$caminho }$w"]+x} ]]; then
            caminho="${caminho:+$caminho }$w"
        fi
    done
    if [[ $_drav_cli_com_valor == *" $prev "* ]]; then
        case $prev in
            --pasta) COMPREPLY=($(compgen -d -- "$cur")) ;;
            *) COMPREPLY=($(compgen -f -- "$cur")) ;;
        esac
        return
    fi
    local chave=${caminho:-_}
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "${_drav_cli_opcoes[$chave]}" -- "$cur"))
    elif [[ -n ${_drav_cli_comandos[$chave]} ]]; then
        COMPREPLY=($(compgen -W "${_drav_cli_comandos[$chave]}" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -o filenames -F _drav_cli drav-cli
''')
    escrever(saida, "\n".join(linhas))


def quote(t):
    return "'" + t.replace("'", "'\\''") + "'"


def escrever(caminho, texto):
    with open(caminho, "w", encoding="utf-8") as f:
        f.write(texto)


if __name__ == "__main__":
    modo, args = sys.argv[1], sys.argv[2:]
    {"man-cli": man_cli, "man-janela": man_janela, "completar": completar}[modo](*args)
