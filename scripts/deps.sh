#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need, when missing. Every
# program a script or test runs comes from one of these (tests/package/programs_test.sh checks
# that each is there and names the one that is not).
# Runs apt only when something is missing; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-sqlite libsqlite3-dev libicu-dev
  libqt6sql6-psql libpq-dev postgresql   # several workstations on one server; its tests run a throw-away server
  libgtest-dev libgmock-dev libbenchmark-dev
  pxlib-dev   # tests: table files of the older format written by an independent implementation
  libx11-dev   # bench/startup_probe, the start-up benchmark's window watcher
  fonts-arphic-uming fonts-arphic-ukai
  qt6-translations-l10n   # Qt's own dialogs and buttons in Traditional Chinese (qtbase_zh_TW.qm)
  dpkg-dev desktop-file-utils groff-base   # the package test: dpkg-shlibdeps, desktop-file-validate, groff
  file   # CPack's Debian generator finds the programs' shared-library dependencies with it
  util-linux mount   # tests: unshare and mount, a small full disk of the test's own (tmpfs)
  poppler-utils   # the printing tests read the PDFs back (pdftotext, pdfinfo, pdffonts)
  libzint-dev   # the stores' barcodes on a bill (Code 39, drawn as vector bars)
  zbar-tools    # tests: the printed barcodes read back by an independent reader (zbarimg)
)
# Screenshots and bench/startup.sh (Xvfb).
if [ "${DALOU_SCREENSHOT_DEPS:-0}" = 1 ]; then
  packages+=(xvfb xauth imagemagick xdotool sqlite3)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
