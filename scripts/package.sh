#!/usr/bin/env bash
# Builds the Debian package build-package/marlo_<version>_<arch>.deb: a
# release build without the tests, with Debian's hardening flags, packed by
# CPack. Install it with: apt install ./build-package/marlo_*.deb
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
dir="$here/build-package"
# The compiler and linker flags of a Debian package, with every hardening
# (given on the command line, so they hold for a build folder made before).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLO_TESTS=OFF \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$dir" -j"${MARLO_JOBS:-$(nproc)}"
rm -f "$dir"/marlo_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls -t "$dir"/marlo_*.deb | head -n 1)
echo "$deb"
