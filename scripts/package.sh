#!/usr/bin/env bash
# Builds the Debian package build-package/marlo_<version>_<arch>.deb: a
# release build without the tests, with Debian's hardening flags, packed by
# CPack. Install it with: apt install ./build-package/marlo_*.deb
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
dir="$here/build-package"
# The compiler and linker flags every Debian package is built with.
cppflags=$(dpkg-buildflags --get CPPFLAGS)
CFLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  LDFLAGS=$(dpkg-buildflags --get LDFLAGS) cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLO_TESTS=OFF >/dev/null
cmake --build "$dir" -j"${MARLO_JOBS:-$(nproc)}"
rm -f "$dir"/marlo_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls -t "$dir"/marlo_*.deb | head -n 1)
echo "$deb"
