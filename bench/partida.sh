#!/usr/bin/env bash
# Start-up of the window with 50,000 links: from the start of the `drav` process to the first
# paint of the main window with its tree filled, the window shown on a virtual X server.
#
#   bench/partida.sh [RUNS]          (default 5 runs; prints each and the median)
#
# The data folder is prepared once (500 employers x 100 links imported from a generated payroll
# file, with a collection open) and kept: DRAV_PARTIDA_PASTA, default /tmp/drav-partida-50k.
# The programs come from DRAV_BUILD_DIR (default build/).
set -euo pipefail
fontes="$(cd "$(dirname "$0")/.." && pwd)"
build="${DRAV_BUILD_DIR:-build}"
[[ "$build" = /* ]] || build="$fontes/$build"
pasta="${DRAV_PARTIDA_PASTA:-/tmp/drav-partida-50k}"
execucoes="${1:-5}"
cli="$build/src/app/drav-cli"
drav="$build/src/app/drav"
for p in "$cli" "$drav"; do
    [[ -x "$p" ]] || { echo "partida: $p não existe (compile antes)" >&2; exit 1; }
done

if [[ ! -f "$pasta/pronta" ]]; then
    echo "partida: preparando $pasta (importação de 50.000 vínculos, leva alguns minutos)" >&2
    rm -rf "$pasta"
    mkdir -p "$pasta"
    python3 "$fontes/tools/gerador_folha/gerar_folha.py" --empresas 500 --vinculos 100 --saida "$pasta/DRAV.re" >&2
    "$cli" --pasta "$pasta/dados" init >&2
    "$cli" --pasta "$pasta/dados" --nao importar-folha --sem-progresso "$pasta/DRAV.re" >&2
    # The payment date must be a business day ahead: the first of the next days the program takes.
    aberta=0
    for dias in 3 4 5 6 7 8; do
        if "$cli" --pasta "$pasta/dados" abertura --data "$(date -d "+$dias days" +%d/%m/%Y)" >&2; then
            aberta=1
            break
        fi
    done
    ((aberta)) || echo "partida: nenhuma data de pagamento aceita; o recolhimento fica fechado" >&2
    touch "$pasta/pronta"
fi

mediana() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
medidas=()
cpus=()
carga="$(cut -d' ' -f1 /proc/loadavg)"
for ((i = 1; i <= execucoes; i++)); do
    # A program without the measuring switch would wait for the user: it is stopped after a while.
    saida="$(DRAV_MEDIR_PARTIDA=1 timeout 120 xvfb-run -a -s "-screen 0 1440x960x24" "$drav" --pasta "$pasta/dados" \
        2>/dev/null || true)"
    read -r ms cpu < <(sed -n 's/^partida_ms \([0-9]*\) cpu_ms \([0-9]*\)$/\1 \2/p' <<<"$saida") || true
    [[ -n "${ms:-}" ]] || { echo "partida: a janela não informou a medida" >&2; exit 1; }
    echo "execução $i: $ms ms ($cpu ms de processador)" >&2
    medidas+=("$ms")
    cpus+=("$cpu")
done
# The wall time comes last: readers take the line's last figure.
echo "Partida da janela com 50.000 vínculos (mediana de $execucoes; processador" \
    "$(printf '%s\n' "${cpus[@]}" | mediana) ms; carga $carga): $(printf '%s\n' "${medidas[@]}" | mediana) ms"
