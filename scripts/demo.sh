#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and running the tool needs (where missing), builds
# the tool and the plug-in module it loads, and renders the built-in demo riff
# through a few settings of the amp into out/demo/ (arguments go to
# `tamzor demo`). The installation's and the build's output go to
# build/setup.log; only its last lines are shown, when something fails.
set -euo pipefail
cd "$(dirname "$0")/.."
log=build/setup.log
mkdir -p build
echo "demo: installing what is missing and building the tool (sudo may ask for your password); output in $log"
began=$SECONDS
if ! scripts/setup.sh --tool >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "demo: the build failed; the whole output is in $log" >&2
  exit 1
fi
echo "demo: built in $((SECONDS - began)) s"
exec build/host/tamzor demo "$@"
