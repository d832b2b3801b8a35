#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

Every library shares the src/ include root, so an upward include compiles as long as nothing
links against it; this check turns the one-way dependency order into a rule the build enforces.
The layers below the reports also stay free of Qt, so the engine runs where no Qt is loaded.

Usage: verificar_camadas.py SRC_DIR
Prints one line per offending include (file:line: include) and exits 1 when there is any.
"""
import pathlib
import re
import sys

# Lowest first. app holds the two programs (cli, gui) and may use everything.
CAMADAS = ["core", "store", "model", "calc", "files", "movimento", "reports", "ui", "app"]
SEM_QT = {"core", "store", "model", "calc", "files", "movimento"}

INCLUDE_PROJETO = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]*"')
INCLUDE_SISTEMA = re.compile(r'^\s*#\s*include\s*<(Q[A-Za-z]*)[/>]')


def verificar(src: pathlib.Path) -> list[str]:
    falhas = []
    posicao = {nome: i for i, nome in enumerate(CAMADAS)}
    for arquivo in sorted(src.rglob("*")):
        if arquivo.suffix not in (".h", ".hpp", ".cpp", ".cc"):
            continue
        camada = arquivo.relative_to(src).parts[0]
        if camada not in posicao:
            continue
        linhas = arquivo.read_text(encoding="utf-8", errors="replace").splitlines()
        for numero, linha in enumerate(linhas, 1):
            m = INCLUDE_PROJETO.match(linha)
            if m and m.group(1) in posicao and posicao[m.group(1)] > posicao[camada]:
                falhas.append(f"{arquivo.relative_to(src)}:{numero}: {camada} inclui a camada superior "
                              f"{m.group(1)}: {linha.strip()}")
            m = INCLUDE_SISTEMA.match(linha)
            if m and camada in SEM_QT:
                falhas.append(f"{arquivo.relative_to(src)}:{numero}: {camada} não usa Qt: {linha.strip()}")
    return falhas


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    src = pathlib.Path(sys.argv[1])
    if not src.is_dir():
        print(f"pasta inexistente: {src}", file=sys.stderr)
        return 2
    falhas = verificar(src)
    for f in falhas:
        print(f)
    print(f"{len(falhas)} inclusões fora da ordem das camadas")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
