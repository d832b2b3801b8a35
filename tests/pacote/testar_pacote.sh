#!/usr/bin/env bash
# The Debian package as a machine gets it: built with cpack from the build tree, unpacked into a
# scratch root, its programs run from there, its menu, AppStream and Debian metadata checked by the
# tools the distribution itself uses.
#   testar_pacote.sh BUILD_DIR
set -uo pipefail
BUILD=$(realpath "$1")
TMP=$(mktemp -d "${DRAV_TEST_TMP:-/tmp}/pacote.XXXXXX")
trap 'rm -rf "$TMP"' EXIT
falhas=0
falha() { echo "FALHA: $*" >&2; falhas=$((falhas + 1)); }
for t in cpack dpkg-deb lintian desktop-file-validate appstreamcli readelf; do
    command -v "$t" >/dev/null || { echo "falta $t: instale com scripts/setup" >&2; exit 1; }
done

(cd "$BUILD" && cpack -G DEB -B "$TMP/saida" >"$TMP/cpack.log" 2>&1) || { cat "$TMP/cpack.log"; exit 1; }
versao=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
arq=$(dpkg --print-architecture)
deb="$TMP/saida/drav_${versao}_${arq}.deb"
[ -f "$deb" ] || { ls "$TMP/saida"; echo "FALHA: drav_${versao}_${arq}.deb não foi gerado" >&2; exit 1; }

RAIZ="$TMP/raiz"
dpkg-deb -x "$deb" "$RAIZ"
for f in usr/bin/drav usr/bin/drav-cli usr/share/applications/drav.desktop \
         usr/share/icons/hicolor/scalable/apps/drav.svg usr/share/man/man1/drav.1.gz usr/share/man/man1/drav-cli.1.gz \
         usr/share/bash-completion/completions/drav-cli usr/share/doc/drav/copyright usr/share/doc/drav/changelog.gz; do
    [ -s "$RAIZ/$f" ] || falha "o pacote não traz /$f"
done
metainfo=$(ls "$RAIZ"/usr/share/metainfo/*.metainfo.xml 2>/dev/null | head -1)
[ -n "$metainfo" ] || falha "o pacote não traz metainfo do AppStream"

# The installed programs, with nothing of the build tree or of this machine's data around them.
cli() { env -u DRAV_HOME -u DRAV_BANCO HOME="$TMP/casa" "$RAIZ/usr/bin/drav-cli" "$@"; }
[ "$(cli --versao)" = "DRAV $versao" ] || falha "drav-cli --versao diz '$(cli --versao)', o pacote é $versao"
cli init >"$TMP/init.log" 2>&1 || { cat "$TMP/init.log"; falha "drav-cli init instalado falhou"; }
[ -s "$TMP/casa/.local/share/drav/BD/DRAV.FDB" ] || falha "init não criou o banco na pasta padrão"
info=$(cli --json info 2>&1) || falha "drav-cli info instalado falhou: $info"
case "$info" in
    *"\"versao\":\"$versao\""*"\"empresas\":0"*) ;;
    *) falha "info inesperado: $info" ;;
esac
env -u DRAV_HOME QT_QPA_PLATFORM=offscreen HOME="$TMP/casa" "$RAIZ/usr/bin/drav" --help >"$TMP/drav.txt" 2>&1 ||
    falha "drav --help instalado falhou: $(cat "$TMP/drav.txt")"

# Depends: every shared library the programs load belongs to a package the package depends on,
# and the embedded engine, which the client loads as a plug-in, is named too.
depende=" $(dpkg-deb -f "$deb" Depends | sed 's/([^)]*)//g; s/[,|]/ /g') "
for pac in firebird3.0-server-core libfbclient2; do
    [[ $depende == *" $pac "* ]] || falha "Depends não tem $pac: $depende"
done
for bin in "$RAIZ"/usr/bin/*; do
    for so in $(readelf -d "$bin" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
        caminho=$(ldconfig -p | awk -v s="$so" '$1 == s && /x86-64|AArch64|64bit/ {print $NF; exit}')
        [ -n "$caminho" ] || caminho=$(ldconfig -p | awk -v s="$so" '$1 == s {print $NF; exit}')
        pac=""
        real=$(realpath "$caminho")
        for c in "$real" "$caminho" "${real#/usr}" "/usr$caminho"; do
            [ -n "$pac" ] || pac=$(dpkg -S "$c" 2>/dev/null | head -1 | cut -d: -f1)
        done
        case "$pac" in libc6 | libgcc-s1 | libstdc++6) continue ;; esac
        [[ $depende == *" $pac "* ]] || falha "$(basename "$bin") usa $so ($pac), que não está em Depends"
    done
done

# The man pages come from the programs' own help: every command of drav-cli has its entry.
man_cli=$(zcat "$RAIZ/usr/share/man/man1/drav-cli.1.gz")
for cmd in $(cli --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && /^  [a-z]/ {print $1}'); do
    grep -q "^\.SS \"$(sed 's/-/\\\\-/g' <<<"$cmd")" <<<"$man_cli" || falha "a página de manual não descreve '$cmd'"
done
zcat "$RAIZ/usr/share/man/man1/drav.1.gz" | grep -q -- '\\-\\-banco' || falha "drav(1) não descreve --banco"
for pagina in drav drav-cli; do
    avisos=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$RAIZ/usr/share/man/man1/$pagina.1.gz" 2>&1 >/dev/null)
    [ -z "$avisos" ] || falha "$pagina(1) tem avisos do groff: $avisos"
done

# Completion, as bash uses it: the commands, the words under a group, the options of a command.
completar() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _drav_cli; printf "%s\n" "${COMPREPLY[@]}"' \
        _ "$RAIZ/usr/share/bash-completion/completions/drav-cli" "$@" | sort | tr '\n' ' '
}
while IFS='|' read -r palavras esperado; do
    read -ra ws <<<"$palavras"
    [ "${palavras: -1}" = " " ] && ws+=("")
    obtido=$(completar "${ws[@]}")
    [ "$obtido" = "$esperado" ] || falha "completar '$palavras': '$obtido', esperado '$esperado'"
done <<'CASOS'
drav-cli importar-|importar-folha importar-indices 
drav-cli participacao |desmarcar marcar retirar-fechamento 
drav-cli --pasta /tmp participacao m|marcar 
drav-cli carregar-saldo --sem|--sem-progresso 
drav-cli --ban|--banco 
CASOS

desktop-file-validate "$RAIZ/usr/share/applications/drav.desktop" || falha "desktop-file-validate recusou drav.desktop"
grep -q '^Categories=Office;Finance;$' "$RAIZ/usr/share/applications/drav.desktop" || falha "categorias do menu"
[ -z "$metainfo" ] || appstreamcli validate --no-net --pedantic "$metainfo" || falha "appstreamcli recusou $metainfo"

lintian --fail-on error "$deb" >"$TMP/lintian.log" 2>&1
grep '^E: ' "$TMP/lintian.log" && falha "lintian achou erros"

[ "$falhas" -eq 0 ] || { echo "$falhas falha(s)" >&2; exit 1; }
echo "pacote $(basename "$deb") instalado e verificado"
