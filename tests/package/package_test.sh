#!/usr/bin/env bash
# The Debian package and the manual pages, checked from a build tree:
#
#   package_test.sh package BUILD   builds the package from BUILD with CPack (stripped, so
#                                   cheap) and checks its files, dependencies, desktop entry,
#                                   icons, manual pages and programs
#   package_test.sh manuals BUILD   checks that the manual pages and the programs' --help agree
set -euo pipefail

mode=$1
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# A manual page as plain text: no bold or underline, ASCII hyphens, no line wrapping.
render() { zcat -f "$1" | groff -k -man -Tutf8 -P-cbou -rLL=250n 2>/dev/null | sed 's/‐/-/g; s/−/-/g'; }
# The lines of a rendered page's SYNOPSIS section, trimmed.
synopsis() { render "$1" | sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' | sed '1d;$d; s/^ *//; s/ *$//; /^$/d'; }

version=$("$build/tools/dalou-admin" --version | sed -n 's/^dalou-admin //p')
[[ -n $version ]] || fail "dalou-admin --version printed no version"

check_package() {
    # CPack's Debian generator needs 'file' for the shared-library dependencies.
    command -v file >/dev/null || { fail "the program 'file' is missing (Debian package file; scripts/deps.sh installs it)"; return; }
    (cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; return; }
    local debs=("$work"/out/dalou_*.deb)
    [[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { fail "no single dalou_*.deb: ${debs[*]}"; return; }
    local deb=${debs[0]}

    # Control fields: name, version, and every package a fresh machine needs to run it.
    [[ $(dpkg-deb -f "$deb" Package) == dalou ]] || fail "Package is not dalou"
    [[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "Version $(dpkg-deb -f "$deb" Version) is not $version"
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    for dep in libc6 'libstdc\+\+6' libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 'libicu[0-9]+' libsqlite3-0 \
               libqt6sql6-sqlite libqt6sql6-psql libpq5 qt6-qpa-plugins fonts-arphic-uming fonts-arphic-ukai \
               qt6-translations-l10n 'libzint[0-9.]+'; do
        grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
    done

    # Exactly these files, nothing else (no headers, libraries or tests).
    local expected=(
        ./usr/bin/dalou ./usr/bin/dalou-admin
        ./usr/share/applications/dalou.desktop
        ./usr/share/icons/hicolor/scalable/apps/dalou.svg
        ./usr/share/man/man1/dalou.1.gz ./usr/share/man/man1/dalou-admin.1.gz
    )
    local sizes=(16 24 32 48 64 128 256)
    for s in "${sizes[@]}"; do expected+=("./usr/share/icons/hicolor/${s}x${s}/apps/dalou.png"); done
    diff <(printf '%s\n' "${expected[@]}" | sort) <(dpkg-deb -c "$deb" | awk '/^-/ {print $6}' | sort) >&2 \
        || fail "the package's files differ from the expected list (< expected, > packaged)"

    local root=$work/root
    dpkg-deb -x "$deb" "$root"

    # The desktop entry: valid, Chinese name first, English name beside it, in Office.
    local desktop=$root/usr/share/applications/dalou.desktop
    desktop-file-validate "$desktop" >&2 || fail "desktop-file-validate refused dalou.desktop"
    for line in '^Name=大樓管理$' '^Name\[en\]=[A-Za-z]' '^Categories=Office;$' '^Exec=dalou$' '^Icon=dalou$' '^Terminal=false$'; do
        grep -Eq "$line" "$desktop" || fail "dalou.desktop has no line $line"
    done

    # Icons: an SVG, and each PNG as large as its folder says.
    grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/dalou.svg" || fail "dalou.svg is not SVG"
    for s in "${sizes[@]}"; do
        local png=$root/usr/share/icons/hicolor/${s}x${s}/apps/dalou.png
        read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
        [[ "$w $h" == "$s $s" ]] || fail "${s}x${s}/dalou.png is ${w}x${h}"
    done

    # The programs: stripped, and they run (the options need no display).
    for prog in dalou dalou-admin; do
        ! readelf -S "$root/usr/bin/$prog" | grep -q debug_info || fail "$prog is not stripped"
        [[ $("$root/usr/bin/$prog" --version) == "$prog $version" ]] || fail "$prog --version is not '$prog $version'"
    done

    # Manual pages: gzipped, no groff warnings, the package's version in the header.
    for page in dalou dalou-admin; do
        local gz=$root/usr/share/man/man1/$page.1.gz
        gzip -t "$gz" || { fail "$page.1.gz is not gzip"; continue; }
        local warnings
        warnings=$(zcat "$gz" | groff -k -man -Tutf8 -ww -z 2>&1)
        [[ -z $warnings ]] || fail "groff warns on $page.1: $warnings"
        local text
        text=$(render "$gz")
        grep -q "^NAME" <<<"$text" || fail "$page.1 has no NAME section"
        tail -n 2 <<<"$text" | grep -q "^dalou $version " || fail "$page.1 does not carry version $version"
    done
}

check_manuals() {
    local admin=$build/tools/dalou-admin dalou=$build/src/dalou
    local adminPage=$build/packaging/man/dalou-admin.1 dalouPage=$build/packaging/man/dalou.1

    # Every command of --help, with the same arguments, in the page's SYNOPSIS, and its own
    # help's usage line the same; the SYNOPSIS lists nothing else.
    local commands
    commands=$("$admin" --help | sed -n '/^Commands:/,/^$/p' | grep -E '^  [a-z]' | sed -E 's/^  //; s/  .*//')
    [[ -n $commands ]] || fail "dalou-admin --help lists no commands"
    local manSynopsis
    manSynopsis=$(synopsis "$adminPage")
    local wanted=$'dalou-admin --help\ndalou-admin --version'
    while read -r form; do
        wanted+=$'\n'"dalou-admin $form"
        local name=${form%% *}
        if [[ $name != help ]]; then
            local usage
            usage=$("$admin" help "$name" | head -n 1)
            [[ $usage == "Usage: dalou-admin $form" ]] || fail "'help $name' says '$usage', --help says '$form'"
        fi
    done <<<"$commands"
    diff <(sort <<<"$wanted") <(sort <<<"$manSynopsis") >&2 \
        || fail "dalou-admin.1 SYNOPSIS and --help differ (< help, > manual page)"

    # Every command has its own entry in the page's COMMANDS, under the same usage line.
    local commandsSection
    commandsSection=$(render "$adminPage" | sed -n '/^COMMANDS/,/^FILES/p')
    while read -r form; do
        grep -qxF -- "       $form" <<<"$commandsSection" || fail "dalou-admin.1 COMMANDS has no entry '$form'"
    done <<<"$commands"

    # Every option the help texts name is explained in the page, and the page names no other.
    local helpTexts
    helpTexts=$("$admin" --help; while read -r form; do [[ ${form%% *} == help ]] || "$admin" help "${form%% *}"; done <<<"$commands")
    diff <( (grep -oE -- '--[a-z][a-z-]+' <<<"$helpTexts"; echo --help; echo --version) | sort -u) \
         <(render "$adminPage" | grep -oE -- '--[a-z][a-z-]+' | sort -u) >&2 \
        || fail "options of dalou-admin's help and of dalou-admin.1 differ (< help, > manual page)"

    # dalou: the usage forms of --help are the page's SYNOPSIS.
    diff <("$dalou" --help | sed -n '/^Usage:/,/^$/p' | sed -E 's/^Usage://; s/^ *//; /^$/d' | sort) \
         <(synopsis "$dalouPage" | sort) >&2 \
        || fail "dalou.1 SYNOPSIS and dalou --help differ (< help, > manual page)"

    # Both programs and both pages carry one version.
    [[ $("$dalou" --version) == "dalou $version" ]] || fail "dalou --version is not 'dalou $version'"
    for page in "$adminPage" "$dalouPage"; do
        local text
        text=$(render "$page")
        tail -n 2 <<<"$text" | grep -q "^dalou $version " || fail "$(basename "$page") does not carry version $version"
    done
}

case $mode in
    package) check_package ;;
    manuals) check_manuals ;;
    *) echo "usage: $0 package|manuals BUILD" >&2; exit 2 ;;
esac
exit $status
