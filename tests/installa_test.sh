#!/usr/bin/env bash
# strumenti/installa.sh with the system's commands stood in for: which
# packages it installs given those present, and what it says when it cannot.
set -uo pipefail
script=$(cd "$(dirname "$0")/.." && pwd)/strumenti/installa.sh
finti=$(mktemp -d)
trap 'rm -rf "$finti"' EXIT

# dpkg-query knows the packages listed in $PRESENTI; apt-get and sudo write
# what they were asked into $REGISTRO, and apt-get fails where told to.
cat >"$finti/dpkg-query" <<'FINE'
#!/usr/bin/env bash
for p in $PRESENTI; do [[ $p == "${@: -1}" ]] && { echo -n "install ok installed"; exit 0; }; done
exit 1
FINE
cat >"$finti/apt-get" <<'FINE'
#!/usr/bin/env bash
echo "apt-get $*" >>"$REGISTRO"
[[ $1 == update && -n ${FALLISCE_UPDATE:-} ]] && exit 100
[[ $1 == install && -n ${FALLISCE_INSTALL:-} ]] && exit 100
exit 0
FINE
cat >"$finti/sudo" <<'FINE'
#!/usr/bin/env bash
echo "sudo" >>"$REGISTRO"
exec "$@"
FINE
chmod +x "$finti"/*

lavoro="cmake g++ make libgtest-dev libcli11-dev nlohmann-json3-dev"
prove="chromium libxml2-dev libpng-dev g++-mingw-w64-x86-64 wine wine64 xvfb clang libclang-rt-14-dev clang-format neovim"

passati=0
falliti=0
# caso NOME ATTESO_ESITO ATTESO_REGISTRO ATTESO_USCITA GRUPPO [VAR=VALORE...]
caso() {
  local nome=$1 esito_atteso=$2 registro_atteso=$3 uscita_attesa=$4 gruppo=$5
  shift 5
  : >"$finti/registro"
  local uscita esito
  uscita=$(env REGISTRO="$finti/registro" COMPATTATORE_DPKG_QUERY="$finti/dpkg-query" \
    COMPATTATORE_APT_GET="$finti/apt-get" COMPATTATORE_SUDO="$finti/sudo" COMPATTATORE_UID=0 \
    PRESENTI="" "$@" "$script" "$gruppo" 2>&1)
  esito=$?
  local registro
  registro=$(tr '\n' ';' <"$finti/registro")
  if [[ $esito == "$esito_atteso" && $registro == "$registro_atteso" && $uscita == *"$uscita_attesa"* ]]; then
    passati=$((passati + 1))
  else
    falliti=$((falliti + 1))
    printf 'FALLITO %s\n  esito %s (atteso %s)\n  registro: %s\n  atteso:   %s\n  uscita: %s\n  attesa (parte): %s\n' \
      "$nome" "$esito" "$esito_atteso" "$registro" "$registro_atteso" "$uscita" "$uscita_attesa"
  fi
}

tutti="$lavoro $prove"
caso "tutto presente: niente da fare, nessun apt-get" 0 "" "" prove PRESENTI="$tutti"
caso "lavoro non chiede i pacchetti delle prove" 0 "" "" lavoro PRESENTI="$lavoro"
caso "installa solo ciò che manca, dopo update" 0 \
  "apt-get update -qq;apt-get install -y -qq libcli11-dev wine xvfb;" \
  "  libcli11-dev (riga di comando: CLI11)" prove PRESENTI="$(echo "$tutti" | tr ' ' '\n' | grep -vxE 'libcli11-dev|wine|xvfb' | tr '\n' ' ')"
caso "non root: passa per sudo" 0 \
  "sudo;apt-get update -qq;sudo;apt-get install -y -qq nlohmann-json3-dev;" \
  "  nlohmann-json3-dev (JSON: nlohmann-json)" lavoro PRESENTI="cmake g++ make libgtest-dev libcli11-dev" COMPATTATORE_UID=1000
caso "apt-get assente: una riga, esito 2" 2 "" \
  "installa: mancano nlohmann-json3-dev (apt-get assente); per installarli: apt-get install nlohmann-json3-dev" \
  lavoro PRESENTI="cmake g++ make libgtest-dev libcli11-dev" COMPATTATORE_APT_GET=/non/esiste/apt-get
caso "non root senza sudo" 2 "" \
  "per installarli: sudo apt-get install nlohmann-json3-dev" \
  lavoro PRESENTI="cmake g++ make libgtest-dev libcli11-dev" COMPATTATORE_UID=1000 COMPATTATORE_SUDO=/non/esiste/sudo
caso "niente rete: update rifiutato" 2 "apt-get update -qq;" \
  "apt-get update non riuscito" lavoro PRESENTI="cmake g++ make libgtest-dev libcli11-dev" FALLISCE_UPDATE=1
caso "install rifiutato" 2 "apt-get update -qq;apt-get install -y -qq nlohmann-json3-dev;" \
  "apt-get install non riuscito" lavoro PRESENTI="cmake g++ make libgtest-dev libcli11-dev" FALLISCE_INSTALL=1
caso "senza dpkg-query non si sa: tutto elencato" 2 "" \
  "per installarli: apt-get install $lavoro" lavoro COMPATTATORE_DPKG_QUERY=/non/esiste/dpkg-query
caso "gruppo sconosciuto" 2 "" "uso:" nessuno

echo "$passati passed, $falliti failed"
((falliti == 0))
