#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up and starts the program.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$here/scripts/setup.sh"
export LANG=${LANG:-C.UTF-8}
exec "${BUILD_DIR:-$here/build}/app/velmora" "$@"
