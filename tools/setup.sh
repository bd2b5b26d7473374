#!/usr/bin/env bash
# Sourced by ./run and ./test: installs the Debian packages the build needs when any is missing,
# then configures and builds into build/.
set -euo pipefail

VELMAR_PACKAGES=(
    cmake ninja-build g++ pkg-config clang-format
    qt6-base-dev libgl-dev
    libsodium-dev libfluidsynth-dev timgm6mb-soundfont
    libgtest-dev libgmock-dev libbenchmark-dev
)

velmar_install_packages() {
    local missing=()
    local pkg
    for pkg in "${VELMAR_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local runner=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            runner=(sudo)
        else
            echo "These Debian packages are missing: ${missing[*]}" >&2
            echo "Install them as root (apt-get install ${missing[*]}) and run again." >&2
            exit 1
        fi
    fi
    "${runner[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${runner[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

velmar_build() {
    local top=$1
    shift
    cmake -S "$top" -B "$top/build" -G Ninja "$@" >/dev/null
    cmake --build "$top/build" --parallel "$(nproc)"
}
