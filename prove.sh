#!/usr/bin/env bash
# Installs what the build and the tests lack, builds, and runs every test:
# the Windows build under Wine and the route page in the browser included,
# never skipped, as in CI.
set -euo pipefail
cd "$(dirname "$0")"
strumenti/installa.sh prove
export COMPATTATORE_RICHIEDI_WINE=1
cmake --workflow --preset prove
