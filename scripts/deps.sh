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
# shared-memory extension present the surface on X11 without a second copy in Qt's buffer; on
# Wayland the Wayland client library does, with Qt's native handles of the window (whose header
# is among Qt's private ones).
DRIFTMERE_RUN_PACKAGES=(build-essential cmake qt6-base-dev qt6-base-dev-tools libgl-dev
    libxcb1-dev libxcb-shm0-dev libwayland-dev qt6-base-private-dev libqt6gui6 qt6-wayland
    fonts-arphic-uming fonts-wqy-zenhei)
# What building the Debian package needs on top: its tools and the checkers of its files.
DRIFTMERE_PACKAGE_PACKAGES=("${DRIFTMERE_RUN_PACKAGES[@]}" dpkg-dev lintian desktop-file-utils
    appstream)
# What the tests need on top: test frameworks, a virtual X server with monitors (xrandr), a window
# manager, screen dumps (xwd) and synthetic input; a headless Wayland compositor, its screenshots
# and a VNC server for its input; setpriv (util-linux) to run programs as another user than root;
# Python's FUSE binding, for a file system that fails writes as a failing drive does.
DRIFTMERE_TEST_PACKAGES=("${DRIFTMERE_PACKAGE_PACKAGES[@]}" libgtest-dev libbenchmark-dev clang
    libclang-rt-14-dev clang-format xvfb xauth xdotool x11-utils x11-xserver-utils x11-apps openbox
    python3 procps util-linux sway grim wayvnc python3-fusepy)

# What building the Windows program needs: the MinGW-w64 cross compiler with POSIX threads, the
# tools that build Qt from Debian's source package, and the installer maker.
DRIFTMERE_WINDOWS_BUILD_PACKAGES=(build-essential cmake ninja-build dpkg-dev perl
    qt6-base-dev qt6-base-dev-tools g++-mingw-w64-x86-64-posix nsis zip)
# What testing it needs on top: Wine for 64-bit programs and a virtual X server to show them on.
DRIFTMERE_WINDOWS_TEST_PACKAGES=("${DRIFTMERE_WINDOWS_BUILD_PACKAGES[@]}" wine wine64 xvfb xauth
    xdotool x11-apps python3 util-linux fonts-wqy-zenhei)

# Adds a deb-src entry for every Debian archive the machine already takes packages from, so that
# "apt-get source" finds Debian's own source packages there.
driftmere_add_source_archive() {
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    local out=/etc/apt/sources.list.d/driftmere-src.sources
    local entries
    entries=$(
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] && [ "$f" != "$out" ] || continue
            awk 'BEGIN { RS = ""; ORS = "\n\n" }
                 /(^|\n)Types:[^\n]*deb/ && /URIs:[^\n]*\/debian(-security)?\/?(\n|$)/ {
                     sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
        done
    )
    # One-line entries: copied as they are, as deb-src lines of a .list file.
    local lines
    lines=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        sed -n -E 's/^deb(\s+(\[[^]]*\]\s+)?\S*\/debian(-security)?\/?\s)/deb-src\1/p')
    if [ -z "$entries" ] && [ -z "$lines" ]; then
        echo "driftmere: no Debian archive in the machine's sources to take the source from" >&2
        return 1
    fi
    [ -n "$entries" ] && printf '%s\n' "$entries" | "${sudo[@]}" tee "$out" >/dev/null
    [ -n "$lines" ] && printf '%s\n' "$lines" |
        "${sudo[@]}" tee /etc/apt/sources.list.d/driftmere-src.list >/dev/null
    "${sudo[@]}" apt-get update -qq
}
