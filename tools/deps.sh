#!/usr/bin/env bash
# Installs, with apt-get, what building and testing Tolvane needs and this
# machine lacks. Sourced by the other tools; does nothing when all is there.
set -e
# clang and its runtimes (sanitizers, libFuzzer) build the fuzz targets;
# Cairo measures and draws the terminal host's --plots files.
needed=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev clang libclang-rt-dev libcairo2-dev)
if [ "${TOLVANE_NO_GUI:-0}" != 1 ]; then
  # The window, its Plots pane (Qt Charts) and the SVG export and renderer.
  needed+=(qt6-base-dev qt6-charts-dev qt6-svg-dev xvfb)
fi
# tolvane-mpi, the host for MPI ranks, and mpirun for its tests.
if [ "${TOLVANE_NO_MPI:-0}" != 1 ]; then
  needed+=(libopenmpi-dev openmpi-bin)
fi
missing=()
for pkg in "${needed[@]}"; do
  dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
# Node may come from elsewhere than Debian's packages (npm inside nodejs):
# asked for by command, not by package.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" = 0 ] || sudo_cmd=sudo
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The editor grammar's test tokenises with the npm packages VS Code uses;
# installed once into tests/editors, after which the test runs offline.
editors_test="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/editors"
if [ ! -d "$editors_test/node_modules/vscode-textmate" ] || [ ! -d "$editors_test/node_modules/vscode-oniguruma" ]; then
  echo "installing the editor grammar test's npm packages"
  (cd "$editors_test" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
