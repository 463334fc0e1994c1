#!/usr/bin/env bash
# Installs, from Debian's packages, what a group of strumenti/pacchetti.txt needs
# and the machine lacks; "prove" includes "lavoro". Installs nothing already
# there, runs apt-get update only when it must install, uses sudo when not root.
# Where it cannot install it prints one line with the missing packages and the
# command that would install them, and exits 2.
#   strumenti/installa.sh lavoro|prove
# COMPATTATORE_APT_GET, COMPATTATORE_DPKG_QUERY, COMPATTATORE_SUDO and
# COMPATTATORE_UID stand in for the system's commands and user in the tests.
set -euo pipefail

elenco=$(dirname "$0")/pacchetti.txt
apt_get=${COMPATTATORE_APT_GET:-apt-get}
dpkg_query=${COMPATTATORE_DPKG_QUERY:-dpkg-query}
sudo_cmd=${COMPATTATORE_SUDO:-sudo}
uid=${COMPATTATORE_UID:-$(id -u)}

case "${1:-}" in
  lavoro) gruppi=" lavoro " ;;
  prove) gruppi=" lavoro prove " ;;
  *) echo "uso: $0 lavoro|prove" >&2; exit 2 ;;
esac

presente() {
  "$dpkg_query" -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

puo_chiedere=1
command -v "$dpkg_query" >/dev/null 2>&1 || puo_chiedere=0

mancanti=()
scopi=()
while IFS='|' read -r gruppo scopo pacchetti; do
  gruppo=${gruppo// /}
  [[ -z $gruppo || $gruppo == \#* || $gruppi != *" $gruppo "* ]] && continue
  mancano_qui=()
  for p in $pacchetti; do
    if ((puo_chiedere)) && presente "$p"; then continue; fi
    mancano_qui+=("$p")
  done
  if ((${#mancano_qui[@]})); then
    mancanti+=("${mancano_qui[@]}")
    scopo=${scopo# }
    scopi+=("  ${mancano_qui[*]} (${scopo% })")
  fi
done <"$elenco"

((${#mancanti[@]})) || exit 0

prefisso=()
comando="apt-get install ${mancanti[*]}"
if [[ $uid != 0 ]]; then
  prefisso=("$sudo_cmd")
  comando="sudo $comando"
fi

impossibile() {
  echo "installa: mancano ${mancanti[*]} ($1); per installarli: $comando" >&2
  exit 2
}

((puo_chiedere)) || impossibile "dpkg-query assente: non so quali pacchetti ci sono"
command -v "$apt_get" >/dev/null 2>&1 || impossibile "apt-get assente"
if ((${#prefisso[@]})) && ! command -v "$sudo_cmd" >/dev/null 2>&1; then
  impossibile "non sono root e sudo è assente"
fi

echo "installa: installo da Debian ciò che manca, per uso:"
printf '%s\n' "${scopi[@]}"
registro=$(mktemp "${TMPDIR:-/tmp}/installa-XXXXXX.log")
if ! "${prefisso[@]}" "$apt_get" update -qq >"$registro" 2>&1; then
  impossibile "apt-get update non riuscito, vedi $registro"
fi
if ! "${prefisso[@]}" env DEBIAN_FRONTEND=noninteractive "$apt_get" install -y -qq "${mancanti[@]}" >>"$registro" 2>&1; then
  impossibile "apt-get install non riuscito, vedi $registro"
fi
rm -f "$registro"
echo "installa: fatto"
