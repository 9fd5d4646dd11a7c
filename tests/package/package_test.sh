#!/usr/bin/env bash
# The Debian package's quality gates: packages the build folder BUILD (scripts/package.sh
# --build-dir), checks it with lintian (no error), desktop-file-validate and appstreamcli,
# installs it with dpkg into a private root (the machine itself is left alone), runs the
# installed programs only on a fresh data folder (--version, init, status, load, proposal, PDF
# through a stand-in office, ance --bench under Xvfb), then purges the package and checks that
# the data folder is byte-identical.
# Usage: tests/package/package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$(cd "$1" && pwd)"
build_dir="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

bash "$source_dir/scripts/package.sh" --build-dir "$build_dir" --out "$work/out"
version="$(sed -n 's/^project(ance VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
deb="$work/out/ance_${version}_amd64.deb"
[[ -f "$deb" ]] || fail "no package $deb"

# Control fields: the version, Section, Recommends as the issue names them, a computed Depends.
field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Version)" == "$version" ]] || fail "Version $(field Version)"
[[ "$(field Section)" == misc ]] || fail "Section $(field Section)"
[[ "$(field Recommends)" == "libreoffice-writer-nogui | libreoffice-writer, libreoffice-impress-nogui | libreoffice-impress, fonts-noto-cjk, fonts-arphic-ukai, fonts-arphic-uming" ]] \
  || fail "Recommends $(field Recommends)"
depends="$(field Depends)"
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libsqlite3-0 libzip4 libc6; do
  [[ "$depends" == *"$lib "* ]] || fail "Depends lacks $lib: $depends"
done
[[ "$(field Description)" == *安策* ]] || fail "Description without the Chinese name"
# No maintainer script: removing or purging the package cannot touch any data folder.
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm; do
  [[ ! -e "$work/control/$script" ]] || fail "maintainer script $script"
done

echo "== lintian"
lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" | tee "$work/lintian.txt" || fail "lintian reports an error"

# Install into a private root with the real dpkg.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg_root() { dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless --log=/dev/null "$@"; }
dpkg_root -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
bin="$root/usr/bin"
share="$root/usr/share"
for file in "$bin/ance" "$bin/ance-cli" "$bin/ance-bookgen" "$share/ance/fonts/ance-fonts.conf" \
            "$share/icons/hicolor/48x48/apps/ance.png" "$share/icons/hicolor/128x128/apps/ance.png" \
            "$share/icons/hicolor/256x256/apps/ance.png" "$share/icons/hicolor/scalable/apps/ance.svg" \
            "$share/man/man1/ance.1.gz" "$share/man/man1/ance-cli.1.gz" "$share/doc/ance/copyright"; do
  [[ -f "$file" ]] || fail "not installed: ${file#$root}"
done
for program in ance ance-cli ance-bookgen; do
  sections="$(readelf -S "$bin/$program")"
  [[ "$sections" != *.symtab* && "$sections" != *.debug_info* ]] || fail "$program is not stripped"
done

echo "== desktop-file-validate, appstreamcli"
desktop="$(ls "$share"/applications/*.desktop)"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Name=安策保险方案书' "$desktop" && grep -qx 'Categories=Office;Finance;' "$desktop" \
  && grep -qx 'Exec=ance %f' "$desktop" && grep -q '^Name\[en\]=' "$desktop" || fail "desktop entry fields"
appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$share"/metainfo/*.metainfo.xml || fail "metainfo release version"
[[ "$(zcat "$share/man/man1/ance-cli.1.gz")" == *illustrate*family* ]] || fail "ance-cli(1) does not carry --help"

# The installed programs only: no build folder on any path, no library path.
unset LD_LIBRARY_PATH
export -n ANCE_HOME 2>/dev/null || true
cd "$work"
home="$work/home"
echo "== installed ance-cli"
"$bin/ance-cli" --version | tee "$work/version.txt"
grep -qx "ance-cli $version" <(head -1 "$work/version.txt") || fail "--version first line"
grep -q '^产品库 CLIC：' "$work/version.txt" || fail "--version without the book's version"
[[ "$("$bin/ance" --version)" == "ance $version"$'\n'* ]] || fail "ance --version"
cli() { "$bin/ance-cli" --home "$home" --today 2026-12-15 "$@"; }
cli init >/dev/null
[[ "$(cli status)" == *'"productVersion"'* ]] || fail "status"
cat > "$work/plan.json" <<'JSON'
{"family": "安装检查家庭",
 "members": [{"name": "张伟", "sex": "男", "birthday": "1986-03-15", "job": 1}],
 "plan": "安装检查方案",
 "policies": [{"insured": "张伟", "holder": "张伟", "product": "KNZS", "option": "20年缴", "base": 10}]}
JSON
[[ "$(cli load "$work/plan.json")" == *'"KNZS"'* ]] || fail "load"
cli proposal --family 安装检查家庭 --plan 安装检查方案 --out "$work/p.docx" >/dev/null
[[ "$(head -c 2 "$work/p.docx")" == PK ]] || fail "proposal .docx"
# The font aliases come from the installed /usr/share/ance/, as a stand-in office sees them.
echo '<!-- installed copy -->' >> "$share/ance/fonts/ance-fonts.conf"
cat > "$work/office.sh" <<'SH'
#!/bin/sh
while [ "$1" != "--outdir" ]; do shift; done
grep -q 'installed copy' "$(dirname "$FONTCONFIG_FILE")/ance-fonts.conf" || exit 9
# a whole one-page PDF: the program delivers only a PDF that is complete
printf '%%PDF-1.4\n1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n2 0 obj <</Type/Pages/Kids[3 0 R]/Count 1>> endobj\n3 0 obj <</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]>> endobj\ntrailer <</Root 1 0 R>>\nstartxref\n0\n%%%%EOF\n' > "$2/document.pdf"
SH
chmod +x "$work/office.sh"
ANCE_OFFICE="$work/office.sh" cli proposal --family 安装检查家庭 --plan 安装检查方案 --pdf --out "$work/p.pdf" >/dev/null \
  || fail "PDF through the installed font aliases"

echo "== installed ance --bench (Xvfb)"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" "$bin/ance" --home "$home" --today 2026-12-15 --bench \
  | tee "$work/bench.txt"
grep -q '^startup_to_main_window_ms' "$work/bench.txt" || fail "ance --bench"

echo "== purge keeps the data folder"
snapshot() { (cd "$home" && find . -print0 | sort -z | xargs -0 stat -c '%n %s %a' && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
snapshot > "$work/before.txt"
dpkg_root -r ance >/dev/null
dpkg_root -P ance >/dev/null 2>&1
[[ ! -e "$bin/ance" ]] || fail "purge left /usr/bin/ance"
snapshot > "$work/after.txt"
cmp -s "$work/before.txt" "$work/after.txt" || fail "the data folder changed on purge"
echo "package test passed: $(basename "$deb")"
