#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and renders the built-in demo riff through
# a few settings of the amp into out/demo/ (arguments go to `tamzor demo`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/host/tamzor demo "$@"
