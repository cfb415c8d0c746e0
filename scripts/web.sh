#!/usr/bin/env bash
# Builds the browser edition into build-web/site (a static folder that any
# web server can serve) with Debian's emscripten; --serve then serves it on
# http://localhost:8027/ for trying (Web Serial wants localhost or https).
#   scripts/web.sh [--serve] [--port N]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
serve=0
port=8027
while (($#)); do
  case "$1" in
    --serve) serve=1 ;;
    --port) port=$2; shift ;;
    -h|--help) sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
# The server on localhost only; a port in use is said before the build.
serve_on() {
  python3 - "$1" "$2" "$3" <<'PY'
import functools, http.server, sys
port, site, check = int(sys.argv[1]), sys.argv[2], sys.argv[3] == "check"
try:
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", port), functools.partial(http.server.SimpleHTTPRequestHandler, directory=site))
except OSError as e:
    sys.exit(f"web.sh: cannot serve on port {port}: {e.strerror} (--port N serves on another)")
if check:
    sys.exit(0)
print(f"web.sh: serving http://localhost:{port}/ (Ctrl+C ends)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
}
if ((serve)); then
  if ! [[ $port =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
    echo "web.sh: --port wants a number from 1 to 65535, not $port" >&2
    exit 2
  fi
  port=$((10#$port))
  serve_on "$port" . check || exit 1
fi
for tool in emcmake emcc; do
  command -v "$tool" >/dev/null || { echo "web.sh: $tool is missing: scripts/setup.sh installs emscripten" >&2; exit 1; }
done
build="$here/build-web"
mkdir -p "$build"
# emscripten's system libraries are built on the first run, into the build
# folder (Debian's own cache is read-only), and kept there for later runs.
export EM_CACHE="$build/em-cache"
export EM_FROZEN_CACHE=
# The compiler's JavaScript steps need Debian's acorn, also when another
# node comes first on the PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=${MARLO_JOBS:-$(nproc)}
((jobs > 6)) && jobs=6
# The font's glyphs, rasterised here by the window's own font code.
font="$build/font/vga8x16.bin"
if [ ! -s "$font" ] || [ "$here/src/platform/screen/font.cpp" -nt "$font" ] || [ "$here/src/platform/screen/psf.cpp" -nt "$font" ]; then
  mkdir -p "$build/font"
  # shellcheck disable=SC2046
  c++ -std=c++20 -O1 -I"$here/src" "$here/tools/web_font/main.cpp" "$here/src/platform/screen/font.cpp" \
      "$here/src/platform/screen/psf.cpp" "$here/src/platform/host/bounded_read.cpp" "$here/src/platform/host/hostfile.cpp" "$here/src/platform/host/crit_entry.cpp" \
      "$here/src/platform/cp437.cpp" $(pkg-config --cflags --libs sdl2 SDL2_ttf) -o "$build/font/marlo-web-font"
  "$build/font/marlo-web-font" /usr/share/fonts/pc/Px_IBM_VGA8.ttf "$font"
fi
emcmake cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMARLO_WEB_FONT="$font" >/dev/null
cmake --build "$build" -j"$jobs"
echo "web.sh: the page is in $build/site"
if ((serve)); then
  serve_on "$port" "$build/site" serve
fi
