#!/usr/bin/env bash
# The Debian package: CPack makes quib_<version>_<arch>.deb with its library dependencies,
# lintian finds no error in it, apt-get could install it here (simulated: this system is never
# changed), and the program it holds, unpacked into a scratch root, runs.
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
for file in ./usr/lib/quib/quib-window.so ./usr/share/bash-completion/completions/quib \
  ./usr/share/zsh/vendor-completions/_quib; do
  grep -qF " $file" <<<"$contents" || fail "the package lacks $file"
done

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

# Whether this system could install it: every dependency known and installable. Simulated, so
# nothing of the system changes, also as root.
if command -v apt-get >/dev/null; then
  apt-get install --simulate --no-install-recommends "$deb" >"$SCRATCH/simulate.log" 2>&1 ||
    { cat "$SCRATCH/simulate.log"; fail "apt-get cannot install the package's dependencies"; }
  grep -qE "^(Inst quib |quib is already the newest version)" "$SCRATCH/simulate.log" ||
    { cat "$SCRATCH/simulate.log"; fail "the simulated install does not install quib"; }
else
  echo "apt-get is not there: the dependencies are not checked by a simulated install"
fi

# The program as the package holds it, run from a scratch root.
dpkg-deb -x "$deb" "$SCRATCH/root"
[ "$(readlink "$SCRATCH/root/usr/bin/quib")" = ../lib/quib/quib ] ||
  fail "usr/bin/quib is no relative link to ../lib/quib/quib"
check_version "$SCRATCH/root/usr/bin/quib"
help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$SCRATCH/root/usr/bin/quib" --help) || fail "--help failed"
grep -qF "$SCRATCH/root/usr/lib/quib/QUIB.LNG" <<<"$help" ||
  fail "--help does not name the language file beside the unpacked program: $help"
printf 'abc' >"$SCRATCH/data.bin"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$SCRATCH/root/usr/bin/quib" dump "$SCRATCH/data.bin") ||
  fail "dump failed"
[[ $out == "00000000  61 62 63 "* ]] || fail "dump printed \"$out\""
echo "PASS: $(basename "$deb") made, its dependencies installable, unpacked and ran"
