#!/usr/bin/env bash
# Fuzzes for SECONDI seconds in all (default 60) with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer: two thirds of the time the
# whole compaction, from its saved seeds (the built-in scenario, the tests'
# small one), one third the language server's framing and requests, from
# sessions on the small scenario. Inputs that break an invariant are copied
# into tests/fuzz/regressioni/ (regressioni_lsp/ for the server), which the
# test suite replays.
#   tests/fuzz/esegui.sh [SECONDI] [PROCESSI]
set -euo pipefail
cd "$(dirname "$0")/../.."
secondi=${1:-60}
processi=${2:-1}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

mkdir -p build/fuzz/corpus build/fuzz/corpus_lsp tests/fuzz/regressioni tests/fuzz/regressioni_lsp

# One process reports on the terminal; several write fuzz-N.log each.
parallelo=()
if ((processi > 1)); then parallelo=(-jobs="$processi" -workers="$processi"); fi

stato=0
# fuzz BERSAGLIO SECONDI CORPUS SEMI DIZIONARIO REGRESSIONI
fuzz() {
  local bersaglio=$1 durata=$2 corpus=$3 semi=$4 dizionario=$5 regressioni=$6
  rm -f build/fuzz/"$bersaglio"-crash-* build/fuzz/"$bersaglio"-leak-* \
    build/fuzz/"$bersaglio"-timeout-* build/fuzz/"$bersaglio"-oom-*
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    build/fuzz/"$bersaglio" -max_total_time="$durata" "${parallelo[@]}" \
    -dict="$dizionario" -artifact_prefix=build/fuzz/"$bersaglio"- -print_final_stats=1 \
    "$corpus" "$semi" || stato=$?
  for f in build/fuzz/"$bersaglio"-crash-* build/fuzz/"$bersaglio"-leak-* \
    build/fuzz/"$bersaglio"-timeout-* build/fuzz/"$bersaglio"-oom-*; do
    [ -e "$f" ] || continue
    local nome
    nome=$(basename "$f")
    cp "$f" "$regressioni/${nome#"$bersaglio"-}"
    echo "da conservare: $regressioni/${nome#"$bersaglio"-}"
  done
}

server=$((secondi / 3))
((server > 0)) || server=1
compattazione=$((secondi - server))
((compattazione > 0)) || compattazione=1
fuzz compattazione_fuzz "$compattazione" build/fuzz/corpus tests/fuzz/semi \
  tests/fuzz/parole.dict tests/fuzz/regressioni
fuzz lsp_fuzz "$server" build/fuzz/corpus_lsp tests/fuzz/semi_lsp \
  tests/fuzz/parole_lsp.dict tests/fuzz/regressioni_lsp
exit "$stato"
