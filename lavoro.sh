#!/usr/bin/env bash
# Installs what the build lacks, builds compattatore and runs its fixed job in
# build/linux/lavoro/, where its six files are left.
set -euo pipefail
cd "$(dirname "$0")"
strumenti/installa.sh lavoro
cmake --workflow --preset lavoro
