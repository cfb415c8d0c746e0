#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
pkgs=(cmake g++ make pkg-config libncurses-dev libcli11-dev libvterm-dev
      libgtest-dev libgmock-dev libbenchmark-dev tmux
      libtomlplusplus-dev
      libsdl2-dev libsdl2-ttf-dev fonts-pc  # the window back end and its VGA font
      libx11-dev xclip        # the window's end-to-end test reads its pixels and the clipboard
      scdoc groff-base        # the manual pages, built and checked
      nlohmann-json3-dev      # the tests read the commands' --json documents
      zsh                     # the DOS shell's end-to-end test
      kitty xvfb xdotool libgl1-mesa-dri fonts-dejavu-core  # the kitty and window end-to-end tests
      xterm                   # trying the terminal back end in a real xterm under Xvfb
      clang libclang-rt-dev   # clang and libFuzzer: the fuzz targets
      dpkg-dev lintian desktop-file-utils  # the Debian package and its checks
      emscripten node-acorn   # the browser edition (scripts/web.sh)
      chromium)               # its tests, headless (tests/web, with puppeteer-core from npm)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
command -v npm >/dev/null || echo "setup.sh: npm is missing: the browser tests install puppeteer-core with it" >&2
