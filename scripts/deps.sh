#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when they are missing.
# Sourced by scripts/run and scripts/test; takes the package set as arguments.
driftmere_install_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "driftmere: missing packages (${missing[*]}) and no sudo to install them" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "driftmere: installing ${missing[*]}"
    "${sudo[@]}" apt-get update -qq || return 1
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null || return 1
}

# What the program needs to build and run (on X11 and natively on Wayland). XCB and its
# shared-memory extension present the surface on X11 without a second copy in Qt's buffer.
DRIFTMERE_RUN_PACKAGES=(build-essential cmake qt6-base-dev qt6-base-dev-tools libgl-dev
    libxcb1-dev libxcb-shm0-dev libqt6gui6 qt6-wayland fonts-arphic-uming fonts-wqy-zenhei)
# What building the Debian package needs on top: its tools and the checkers of its files.
DRIFTMERE_PACKAGE_PACKAGES=("${DRIFTMERE_RUN_PACKAGES[@]}" dpkg-dev lintian desktop-file-utils
    appstream)
# What the tests need on top: test frameworks, a virtual X server with monitors (xrandr), a window
# manager, screen dumps (xwd) and synthetic input; a headless Wayland compositor, its screenshots
# and a VNC server for its input; setpriv (util-linux) to run programs as another user than root.
DRIFTMERE_TEST_PACKAGES=("${DRIFTMERE_PACKAGE_PACKAGES[@]}" libgtest-dev libbenchmark-dev clang
    libclang-rt-14-dev clang-format xvfb xauth xdotool x11-utils x11-xserver-utils x11-apps openbox
    python3 procps util-linux sway grim wayvnc)
