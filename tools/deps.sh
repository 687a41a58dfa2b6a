#!/usr/bin/env bash
# Installs, with apt-get, what building and testing Tolvane needs and this
# machine lacks. Sourced by the other tools; does nothing when all is there.
set -e
# Cairo measures and draws the terminal host's --plots files.
needed=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libcairo2-dev)
if [ "${TOLVANE_NO_GUI:-0}" != 1 ]; then
  # The window, its Plots pane (Qt Charts) and the SVG export and renderer.
  needed+=(qt6-base-dev qt6-charts-dev qt6-svg-dev xvfb)
fi
missing=()
for pkg in "${needed[@]}"; do
  dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" = 0 ] || sudo_cmd=sudo
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi
