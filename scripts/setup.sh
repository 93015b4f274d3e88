#!/usr/bin/env bash
# Shared by ./run and ./test: install the Debian packages that are missing, then configure and build.
# Prints one line per step; the full output of each step is in build/logs/ (shown when a step fails).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${QV_BUILD_DIR:-$ROOT/build}"
source "$ROOT/scripts/steps.sh"

PACKAGES=(build-essential cmake pkg-config
          qt6-base-dev libqt6opengl6-dev qt6-charts-dev libqt6sql6-sqlite libqt6sql6-psql
          libsodium-dev libpq-dev libsqlite3-dev libdbus-1-dev postgresql xvfb xauth dbus dbus-x11 fonts-wqy-microhei qt6-translations-l10n
          clang libclang-rt-14-dev lld
          xdotool imagemagick libglib2.0-bin ninja-build python3-gi at-spi2-core openbox x11-utils)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  qv_step "Installing ${missing[*]}" install \
    bash -c "$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends ${missing[*]}"
fi

# A build folder made here builds with Ninja and keeps line tables only as debug information (enough
# for the file and line in a backtrace or a sanitizer's report): on two cores a first build takes
# about a quarter less. A folder configured before keeps its generator and flags.
fresh=()
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  fresh=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
  if command -v ninja >/dev/null; then fresh+=(-G Ninja); fi
fi
# QV_CMAKE_ARGS: further options for the configuration, e.g. -DQV_SANITIZE=ON (kept in the build folder).
qv_step "Configuring in $BUILD_DIR" configure \
  cmake -S "$ROOT" -B "$BUILD_DIR" "${fresh[@]}" -DCMAKE_BUILD_TYPE="${QV_BUILD_TYPE:-RelWithDebInfo}" ${QV_CMAKE_ARGS:-}
# One compile more than cores: each compile also waits on reading its precompiled header (hundreds
# of MB), which a third compile fills; measured on two cores, a first build takes an eighth less.
qv_build "Building" build cmake --build "$BUILD_DIR" -j"$(( $(nproc) + 1 ))"
