#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when one is missing.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-serialport-dev
          libgl-dev libgtest-dev libgmock-dev fonts-dejavu-core poppler-utils
          nlohmann-json3-dev dpkg-dev help2man lintian libx11-dev)
# git for the test of data files kept in a repository.
packages+=(git)
# python3 for the check of the rule index in ARCHITECTURE.md.
packages+=(python3)
# ser2net only for the network port tests.
packages+=(ser2net)
# The package test checks the desktop entry, the file type and the AppStream metadata as a
# desktop and a software centre would read them.
packages+=(desktop-file-utils shared-mime-info appstream)
[ "${1:-}" = "--with-clang" ] && packages+=(clang)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
