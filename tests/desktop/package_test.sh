#!/usr/bin/env bash
# The Debian package: CPack makes quib_<version>_<arch>.deb with its library dependencies,
# lintian finds no error in it, and the program it installs runs. As root it is installed into
# this system and removed again, whatever happens; otherwise it is unpacked into a scratch root.
#   package_test.sh BUILD_DIR VERSION
source "$(dirname "$0")/desktop_test_lib.sh"
BUILD_DIR=$1 VERSION=$2
command -v dpkg >/dev/null || skip "dpkg is not installed"
command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps (dpkg-dev) is not installed"

cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$SCRATCH/out" >"$SCRATCH/cpack.log" 2>&1 ||
  { cat "$SCRATCH/cpack.log"; fail "cpack"; }
deb="$SCRATCH/out/quib_${VERSION}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(ls "$SCRATCH/out")"

depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for package in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6 qt6-qpa-plugins; do
  grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done
contents=$(dpkg-deb -c "$deb")
grep -qF './usr/bin/quib -> ../lib/quib/quib' <<<"$contents" || fail "no link usr/bin/quib"

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || fail "lintian finds errors"
else
  echo "lintian is not installed: the package is not checked by it"
fi

check_version() {
  local out
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$1" --version) || fail "$1 --version failed"
  [ "$out" = "QUIB $VERSION" ] || fail "$1 --version printed \"$out\""
}

installed() { dpkg-query -W -f='${Status}' quib 2>/dev/null | grep -q 'install ok installed'; }

if [ "$(id -u)" = 0 ] && ! installed; then
  remove() {
    if installed; then
      apt-get -o DPkg::Lock::Timeout=600 remove -y quib >"$SCRATCH/remove.log" 2>&1 ||
        { cat "$SCRATCH/remove.log"; echo "FAIL: could not remove quib" >&2; }
    fi
    cleanup
  }
  trap remove EXIT
  # apt-get rather than bare dpkg -i: it waits for a package lock that another apt may hold.
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
    --no-install-recommends "$deb" >"$SCRATCH/install.log" 2>&1 ||
    { cat "$SCRATCH/install.log"; fail "installing the package"; }
  check_version /usr/bin/quib
  [ "$(readlink /usr/bin/quib)" = ../lib/quib/quib ] || fail "/usr/bin/quib is no relative link"
  apt-get -o DPkg::Lock::Timeout=600 remove -y quib >"$SCRATCH/remove.log" 2>&1 ||
    { cat "$SCRATCH/remove.log"; fail "removing the package"; }
  [ ! -e /usr/bin/quib ] && [ ! -e /usr/lib/quib ] || fail "files left after removal"
  echo "PASS: $(basename "$deb") installed, ran and removed"
else
  [ "$(id -u)" = 0 ] && echo "a quib package is installed already: it is left alone"
  dpkg -x "$deb" "$SCRATCH/root"
  check_version "$SCRATCH/root/usr/bin/quib"
  echo "PASS: $(basename "$deb") unpacked and ran"
fi
