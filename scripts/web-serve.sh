#!/usr/bin/env bash
# Serves the browser page built by scripts/web-build.sh on http://127.0.0.1:PORT/ (default 8080),
# with the right content types and compression. Open it in a browser; a phone-sized window (or
# the browser's device mode) shows it as a phone would.
set -euo pipefail
cd "$(dirname "$0")/.."
exec node web/serve.mjs build/web "${1:-8080}"
