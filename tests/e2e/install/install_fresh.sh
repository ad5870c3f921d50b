#!/usr/bin/env bash
# Installs the build tree into a fresh prefix, as `cmake --install BUILD --prefix PREFIX` does for
# a user; the other install tests look at the result.
# usage: install_fresh.sh BUILD PREFIX
set -euo pipefail
build=${1:?usage: install_fresh.sh BUILD PREFIX}
prefix=${2:?usage: install_fresh.sh BUILD PREFIX}
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; exit 1; }
echo "installed into $prefix"
