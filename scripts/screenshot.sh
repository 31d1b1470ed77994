#!/usr/bin/env bash
# Takes a picture of one window of the program, started on a demo database under Xvfb.
#
#   scripts/screenshot.sh WINDOW OUT.png [--units N] [--build DIR]
#
# WINDOW is one of: main (the main window), house (房屋資料), parking (停車場管理),
# receipts (繳費 → 繳款單據), billing-settings (收費設定), bills (開立帳單), arrears (欠費查詢);
# or house:PAGE for the house window showing one of its pages:
# house:owner (所有權人資料), house:residents (住戶資料), house:fees (管理費設定) or
# house:parking (停車場管理, the page it opens on). The program runs exactly as an operator would start it, with a
# temporary configuration and database (your own are never touched), and the window is
# opened by giving the main menu's command of its caption (DALOU_MENU_COMMAND). Needs: xvfb-run, xauth, xdotool, ImageMagick
# (import); sqlite3 to put sample receipts in the demo database for the receipts window.
set -euo pipefail

usage() { sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }

[[ $# -ge 2 ]] || usage
window=$1
out=$(realpath -m "$2")
shift 2
units=20
build=${DALOU_BUILD:-}
while [[ $# -gt 0 ]]; do
    case $1 in
        --units) units=$2; shift 2 ;;
        --build) build=$2; shift 2 ;;
        *) usage ;;
    esac
done

here=$(cd "$(dirname "$0")/.." && pwd)
if [[ -z $build ]]; then
    for d in "$here"/build "$here"/build-*; do
        if [[ -x $d/src/dalou && -x $d/tools/dalou-admin ]]; then build=$d; break; fi
    done
fi
[[ -n $build && -x $build/src/dalou && -x $build/tools/dalou-admin ]] \
    || { echo "screenshot: no build with src/dalou and tools/dalou-admin found (use --build DIR)" >&2; exit 1; }

# A page of the house window: how many tabs it lies left of the parking page, where the
# window opens.
lefts=0
case $window in
    house:owner) lefts=3 ;;
    house:residents) lefts=2 ;;
    house:fees) lefts=1 ;;
    house:parking) lefts=0 ;;
    house:*) echo "screenshot: unknown page '${window#house:}' (owner, residents, fees, parking)" >&2; exit 2 ;;
esac
[[ $window == house:* ]] && window=house

# The menu command that opens each window, and the window's caption.
case $window in
    main) command=; caption=hmain ;;
    house) command=房屋資料; caption=房屋資料 ;;
    parking) command=停車場管理; caption=停車場管理 ;;
    receipts) command=繳費; caption=繳款單據 ;;
    billing-settings) command=收費設定; caption=收費設定 ;;
    bills) command=開立帳單; caption=開立帳單 ;;
    arrears) command=欠費查詢; caption=欠費查詢 ;;
    *) echo "screenshot: unknown window '$window' (main, house, parking, receipts, billing-settings, bills, arrears)" >&2; exit 2 ;;
esac

for tool in xvfb-run xauth xdotool import; do
    command -v "$tool" >/dev/null || { echo "screenshot: $tool is not installed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

"$build/tools/dalou-admin" init >/dev/null
"$build/tools/dalou-admin" demo --units "$units" >/dev/null

# Nothing in the program writes receipts; give the receipts window a few to show.
if [[ $window == receipts ]] && command -v sqlite3 >/dev/null; then
    db=$(find "$XDG_DATA_HOME" -name '*.sqlite' | head -n 1)
    if [[ -n $db && $(sqlite3 "$db" 'select count(*) from house10') == 0 ]]; then
        sqlite3 "$db" <<'SQL'
insert into house10 (J001, J002, J003, J004, J005) values
  (1, '94年6月5日', 'A1-3F', '陳大文', ''),
  (2, '94年6月7日', 'A2-5F', '林美華', '王小明'),
  (3, '94年7月1日', 'B1-2F', '張志強', '');
insert into house11 (K001, K002, K003, K004, K005, K006, K007, K008, K009, K010, K011, K012, K013, K014) values
  (1, 1, 94, 6, '94年6月5日', 4101, '管理費', '六月份管理費', 1, 2400, 2400, 2400, 0, 'Y'),
  (1, 2, 94, 6, '94年6月5日', 4102, '停車管理費', '六月份車位管理費', 1, 500, 500, 500, 0, 'Y'),
  (2, 1, 94, 6, '94年6月7日', 4101, '管理費', '六月份管理費', 1, 1800, 1800, 1000, 800, '');
SQL
    fi
fi

export DALOU_MENU_COMMAND=$command
export SHOT_WINDOW=$window SHOT_CAPTION=$caption SHOT_OUT=$out SHOT_APP=$build/src/dalou SHOT_LEFTS=$lefts
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    set -euo pipefail
    export QT_QPA_PLATFORM=xcb
    "$SHOT_APP" >/dev/null 2>&1 &
    app=$!
    trap "kill $app 2>/dev/null || true" EXIT
    timeout 20 xdotool search --sync --name "^hmain$" >/dev/null
    sleep 1
    target=$(timeout 20 xdotool search --sync --name "^${SHOT_CAPTION}$" | head -n 1) \
        || { echo "screenshot: the window ${SHOT_CAPTION} did not open" >&2; exit 1; }
    sleep 1
    if [[ $SHOT_LEFTS -gt 0 ]]; then
        # Enter leaves the unit grid for the page tabs; Left walks there from the parking page.
        xdotool key Return
        for ((i = 0; i < SHOT_LEFTS; i++)); do xdotool key Left; done
        sleep 0.5
    fi
    import -window "$target" -type TrueColor "$SHOT_OUT"
'
echo "$out"
