#!/usr/bin/env bash
# Installs, with apt-get, what building and testing Tolvane needs and this
# machine lacks. Sourced by the other tools; does nothing when all is there.
set -e
needed=(g++ cmake ninja-build libgtest-dev libgmock-dev)
if [ "${TOLVANE_NO_GUI:-0}" != 1 ]; then
  needed+=(qt6-base-dev xvfb)
fi
# tolvane-mpi, the host for MPI ranks, and mpirun for its tests.
if [ "${TOLVANE_NO_MPI:-0}" != 1 ]; then
  needed+=(libopenmpi-dev openmpi-bin)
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
