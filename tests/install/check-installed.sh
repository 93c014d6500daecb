#!/usr/bin/env bash
# check-installed.sh install|package BUILD_DIR PROBE_PLUGIN_DIR
#   install: cmake --install into a temporary prefix
#   package: cpack -G DEB, the package's file list, lintian, then dpkg-deb -x into a temporary root
# Then, for both: the validators on the installed desktop files, and the installed floraview
# started offscreen with a fresh home, through the probe plug-in.
set -euo pipefail
mode=$1 build=$2 plugins=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

case $mode in
install)
    cmake --install "$build" --prefix "$work/root/usr" >"$work/install.log" ||
        { cat "$work/install.log"; fail "cmake --install"; }
    ;;
package)
    (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log") ||
        { cat "$work/cpack.log"; fail "cpack"; }
    deb=$(ls "$work"/out/florasta_*.deb)
    dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
    if command -v lintian >/dev/null; then
        # Errors fail the test; warnings are printed for the record.
        lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian found errors"
    else
        fail "lintian is not installed (scripts/install-deps installs it)"
    fi
    dpkg-deb -f "$deb" Depends | grep -q "libqt6widgets6" || fail "no Qt dependency found by dpkg-shlibdeps"
    # Every dependency resolves on this Debian (a simulation: nothing is installed).
    apt-get install -s -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt cannot install the package"; }
    dpkg-deb -x "$deb" "$work/root"
    ;;
*) fail "unknown mode $mode" ;;
esac

root=$work/root
for f in usr/bin/floraview usr/bin/dravell usr/bin/floratab \
    usr/share/florasta/Wlang32.44 usr/share/florasta/Wlang32.45 usr/share/florasta/Wlang32.49 \
    usr/share/florasta/Wlang32.33 usr/share/florasta/criteria/colou31.txt \
    usr/share/florasta/criteria/Shape44.txt usr/share/florasta/help/pollen/index.html \
    usr/share/florasta/sql/Honey.SQL usr/share/florasta/Pollen/Floratab.db \
    usr/share/man/man1/floraview.1.gz usr/share/man/man1/dravell.1.gz usr/share/man/man1/floratab.1.gz \
    usr/share/applications/org.florasta.floraview.desktop \
    usr/share/applications/org.florasta.dravell.desktop \
    usr/share/metainfo/org.florasta.floraview.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/floraview.svg \
    usr/share/icons/hicolor/48x48/apps/floraview.png \
    usr/share/icons/hicolor/256x256/apps/floraview.png \
    usr/share/doc/florasta/copyright; do
    [ -e "$root/$f" ] || fail "$f is missing"
done
# Nothing of the build's own: no tests, benchmarks or probe in the installed tree.
if find "$root" -name 'tst_*' -o -name 'bench_*' -o -name '*probe*' | grep -q .; then
    fail "test files were installed"
fi

desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$root"/usr/share/metainfo/org.florasta.floraview.metainfo.xml ||
    fail "appstreamcli validate"

# The installed program with a home of its own: it must find the shipped language file (English
# menu texts), show no error, and seed the user's atlas and searches.
home=$work/home
mkdir -p "$home"
out=$work/probe.txt
env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/.local/share" \
    XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$work" LANG=C.UTF-8 \
    QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$plugins" QT_QPA_GENERIC_PLUGINS=floraprobe \
    FLORASTA_PROBE_SCRIPT="dump:start;quit" FLORASTA_PROBE_OUT="$out" \
    timeout 60 "$root/usr/bin/floraview" || fail "floraview did not end well"
[ -f "$out" ] || fail "floraview never showed its main window"
grep -qx 'File1=File' "$out" || { cat "$out"; fail "the menu is not in English"; }
if grep -q '^message:' "$out"; then cat "$out"; fail "floraview showed a message"; fi
user=$home/.local/share/florasta
cmp -s "$user/Pollen/Floratab.db" "$root/usr/share/florasta/Pollen/Floratab.db" ||
    fail "the user's atlas was not seeded from the sample atlas"
[ -f "$user/sql/Honey.SQL" ] || fail "the example searches were not copied"
# Nothing was written into the installed tree.
[ -z "$(find "$root/usr/share/florasta" -newer "$out" -o -name '*.bak' | head -1)" ] ||
    fail "the installed files were changed"
echo "PASS: $mode"
