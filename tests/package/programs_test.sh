#!/usr/bin/env bash
# Every program the scripts and tests run, with the Debian package scripts/deps.sh installs it
# from: a missing one is named here, rather than making some later test fail obscurely.
set -uo pipefail
status=0
while read -r program package; do
  [[ -z $program || $program == \#* ]] && continue
  if ! command -v "$program" >/dev/null 2>&1 && [[ ! -x $program ]]; then
    echo "FAIL: the program '$program' is missing (Debian package $package; scripts/deps.sh installs it)" >&2
    status=1
  fi
done <<'LIST'
cmake        cmake
ninja        ninja-build
cpack        cmake
file         file
dpkg-deb     dpkg
dpkg-shlibdeps dpkg-dev
desktop-file-validate desktop-file-utils
groff        groff-base
gzip         gzip
zcat         gzip
readelf      binutils
ldd          libc-bin
od           coreutils
sha256sum    coreutils
pdftotext    poppler-utils
pdfinfo      poppler-utils
pdffonts     poppler-utils
pdftoppm     poppler-utils
zbarimg      zbar-tools
runuser      util-linux
unshare      util-linux
mount        mount
/usr/lib/postgresql/15/bin/initdb   postgresql
/usr/lib/postgresql/15/bin/pg_ctl   postgresql
psql         postgresql-client
LIST
exit $status
