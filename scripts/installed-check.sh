#!/bin/sh
# SPDX-License-Identifier: MIT
# The installed Debian package as a user meets it. Installs build/rk24_*.deb with apt, adds a
# throw-away user and, as that user (own HOME and XDG_RUNTIME_DIR, own PulseAudio with a null
# sink) on an X server of its own with openbox, starts each model from /usr/bin:
#   - the first start reads the defaults in /usr/share/rk24; a route from the keyboard, a few
#     steps and 深夜料金, a screenshot; the quit (Alt+F4 on the control panel, はい) ends with
#     status 0 and writes ~/.config/rk24/<model>.in4 with the model's digit sets;
#   - a second start reads that file back with no message box and saves it unchanged;
#   - rk24 started again while it runs says so in a message box and ends with status 1, the
#     first one running on; a start after a killed one takes the killed one's lock over;
#   - then each model once as root: its settings go to its HOME, never beside /usr/bin;
#   - nothing under /usr changes, the package's files verify, the user owns nothing outside its
#     home;
#   - the other models (cmake/PanelModels.txt) are links to rk24, --help and --version print without a display, the
#     AppStream metainfo validates, and the install pulled in the small soundfont, no -ugly.
# Purges the package and what it pulled in and removes the user again, however it ends.
# Needs root; refuses when rk24 is installed already. Builds the package only when build/ has
# none as new as the build (CI runs it after scripts/package-check.sh). RK24_DISPLAY picks the
# X display (default: a free one); the screenshots go to build/installed-check/.
set -eu
cd "$(dirname "$0")/.."

# A session runs from a copy beside a copy of scripts/lib, which holds the model list too.
if [ "${1:-}" = "--session" ]; then
    models_file=$(dirname "$0")/lib/PanelModels.txt
    . "$(dirname "$0")/lib/models.sh"
else
    . ./scripts/lib/models.sh
fi
models=$(models_all)
panel="集中操作盤"
question="ルミカドの終了確認"

say() { echo "installed-check: $*"; }
fail() {
    echo "installed-check: FAIL: $*" >&2
    exit 1
}

# Window id of the first visible window of process $1 named exactly $2, within 20 s.
window_of_process() { # window of process $1 named exactly $2, within 20 s
    n=0
    while [ $n -lt 200 ]; do
        id=$(xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$1" 2>/dev/null || return 1
        n=$((n + 1))
        sleep 0.1
    done
    return 1
}

# The names of the visible windows of process $1, one a line, sorted.
windows_of() {
    for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        xdotool getwindowname "$w" 2>/dev/null || true
    done | sort
}

# Waits up to $2 seconds for child $1 to end; its exit status, or 137 after killing it.
ended_within() {
    until=$(($(date +%s%N) / 1000000 + $2 * 1000))
    while [ "$(date +%s%N)" -lt "${until}000000" ]; do
        case $(ps -o stat= -p "$1" 2>/dev/null) in '' | Z*) break ;; esac
        sleep 0.05
    done
    case $(ps -o stat= -p "$1" 2>/dev/null) in '' | Z*) ;; *) kill -9 "$1" 2>/dev/null || true ;; esac
    wait "$1"
}

# Whether the settings file $1 ends in $2 digit sets: their 16-bit count, then 3 × I16 each.
digit_sets() {
    size=$(stat -c %s "$1")
    at=$((size - 2 - 6 * $2))
    [ $at -ge 0 ] || return 1
    [ "$(od -An -t d2 --endian=little -j $at -N 2 "$1" | tr -d ' ')" = "$2" ]
}

# Exactly the model's count. A file of 24 or 40 sets often ends in a 0 too, so a file of none
# must not be read as either.
model_file_ok() { # FILE SETS
    digit_sets "$1" "$2" || return 1
    [ "$2" -ne 0 ] || { ! digit_sets "$1" 24 && ! digit_sets "$1" 40; }
}

sets_of() { model_sets "$1"; }

# Starts /usr/bin/$1 (log $2), checks its two windows and nothing else; leaves $app, $win.
start_model() {
    /usr/bin/"$1" >"$2" 2>&1 &
    app=$!
    session_track $app
    win=$(window_of_process $app "$panel") || { cat "$2" >&2; fail "$1: no control panel ($2)"; }
    window_of_process $app "ルミカド - 型番:$1" >/dev/null || fail "$1: no display window"
    sleep 1.5
    # A message box at start (a settings file refused, a missing sample) is a third window.
    seen=$(windows_of $app)
    want=$(printf '%s\n%s\n' "$panel" "ルミカド - 型番:$1" | sort)
    [ "$seen" = "$want" ] || fail "$1: windows at start: $(echo "$seen" | tr '\n' '|')"
}

# Closes the control panel from the keyboard and answers はい; status 0 within 10 s.
quit_model() {
    xdotool windowactivate --sync "$win" key alt+F4
    ask=$(window_of_process $app "$question") || fail "$1: closing the control panel asked nothing"
    t=$(date +%s%N)
    xdotool windowactivate --sync "$ask" key alt+y
    rc=0
    ended_within $app 10 || rc=$?
    quit_ms=$((($(date +%s%N) - t) / 1000000))
    [ $rc -ne 137 ] || fail "$1: still running 10 s after はい"
    [ $rc -eq 0 ] || fail "$1: ended with status $rc"
    session_forget $app
}

# The part run in a clean environment as a login gives it: as the throw-away user ("full": its
# own sound server, every model twice with keys) or as root ("quick": start and quit).
# Started from a copy of this script beside a copy of scripts/lib, which the user can read.
if [ "${1:-}" = "--session" ]; then
    out=$2
    cd "$(dirname "$0")"
    . ./lib/session.sh
    cfg=$HOME/.config/rk24
    # A speech server of the session's own: the one the program would spawn outlives it.
    speech-dispatcher -s -t 0 >"$out/speechd.log" 2>&1 &
    session_track $!
    # A program that finds no socket yet starts without speech (音合使用可 greyed).
    session_wait $! test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ||
        fail "no speech server of $(id -un)"
    if [ "$3" = quick ]; then
        for m in $models; do
            start_model $m "$out/$m.log"
            quit_model $m
            model_file_ok "$cfg/$m.in4" "$(sets_of $m)" ||
                fail "$m as $(id -un): no $cfg/$m.in4 with $(sets_of $m) digit sets"
        done
        exit 0
    fi
    # The user's own: none answers in its runtime folder.
    session_sound "$out/pulse.log"
    for m in $models; do
        sets=$(sets_of $m)
        [ ! -e "$cfg/$m.in4" ] || fail "$m: a settings file before the first start"
        start_model $m "$out/$m-1.log"
        xdotool windowactivate --sync "$win" key --delay 150 k 2 minus 1 Return
        sleep 4 # the lamp test
        # 深夜料金 doubles the fares from the next stop on.
        xdotool windowactivate --sync "$win" key --delay 400 Next Next alt+m Next
        sleep 1.5
        import -window root "$out/$m.png"
        if [ $m = rk24 ]; then
            # The same settings file a second time: a message, status 1, the first runs on.
            /usr/bin/rk24 >"$out/rk24-twice.log" 2>&1 &
            twice=$!
            session_track $twice
            box=$(window_of_process $twice "ルミカドVer4") || fail "rk24: a second start showed no message"
            sleep 1
            import -window root "$out/rk24-twice.png"
            xdotool windowactivate --sync "$box" key Return
            rc=0
            ended_within $twice 10 || rc=$?
            [ $rc -eq 1 ] || fail "rk24: the second start ended with status $rc, not 1"
            session_forget $twice
            kill -0 $app 2>/dev/null || fail "rk24: the first start ended with the second"
            [ -e "$cfg/rk24.in4.lock" ] || fail "rk24: no lock beside $cfg/rk24.in4 while it runs"
        fi
        quit_model $m
        [ -s "$cfg/$m.in4" ] || fail "$m: the quit wrote no $cfg/$m.in4"
        model_file_ok "$cfg/$m.in4" "$sets" || fail "$m: $cfg/$m.in4 does not end in $sets digit sets"
        grep -qa /usr/share/rk24/routes "$cfg/$m.in4" ||
            fail "$m: the user's settings do not point at the installed sample routes"
        cp "$cfg/$m.in4" "$out/$m-1.in4"

        start_model $m "$out/$m-2.log"
        import -window root "$out/$m-again.png"
        quit_model $m
        cmp -s "$cfg/$m.in4" "$out/$m-1.in4" || {
            cp "$cfg/$m.in4" "$out/$m-2.in4"
            fail "$m: the second start did not keep the first one's settings ($m-1.in4, $m-2.in4)"
        }
        [ ! -e "$cfg/$m.in4.lock" ] || fail "$m: the lock outlived the quit"
        if [ $m = rk24 ]; then
            # Killed: its lock stays and names a process that is gone; the next start takes it
            # over without a word (a message box would be a third window).
            start_model $m "$out/$m-3.log"
            kill -9 $app
            wait $app 2>/dev/null || true
            session_forget $app
            # What only a clean end removes: its rendered MIDI sounds in a temporary folder.
            for d in "${TMPDIR:-/tmp}"/rk24-*; do
                if [ -d "$d" ] && [ -O "$d" ]; then rm -rf "$d"; fi
            done
            [ -e "$cfg/$m.in4.lock" ] || fail "$m: a killed program left no lock to take over"
            start_model $m "$out/$m-4.log"
            quit_model $m
            say "$m: a second start said so and ended with status 1; the lock of a killed one was taken over"
        fi
        say "$m: first start from the defaults, route 2, three steps and 深夜料金, the quit ended ${quit_ms} ms after はい and wrote $cfg/$m.in4 ($sets digit sets); the second start read it back"
    done
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    say "skipped (needs root: it installs the package and adds a user)"
    exit 0
fi
if dpkg-query -W -f='${db:Status-Status}' rk24 2>/dev/null | grep -qv '^not-installed$'; then
    fail "rk24 is installed already; this check leaves the machine as it finds it, so purge it first (apt-get purge rk24)"
fi

. ./scripts/lib/session.sh
./scripts/install-deps.sh
[ -f build/build.ninja ] || ./scripts/build.sh
cmake --build build
deb=$(ls -t build/rk24_*.deb 2>/dev/null | head -n 1 || true)
if [ -z "$deb" ] || [ -n "$(find $(for m in $models; do echo build/$m; done) build/hy3tool build/rk24-firstrun \
    CMakeLists.txt cmake data packaging -newer "$deb" -print 2>/dev/null | head -n 1)" ]; then
    rm -f build/rk24_*.deb build/rk24-dbgsym_*.ddeb build/rk24-dbgsym_*.deb
    (cd build && cpack -G DEB >/dev/null)
    deb=$(ls -t build/rk24_*.deb | head -n 1)
fi
shots=$(pwd)/build/installed-check
rm -rf "$shots"
mkdir -p "$shots"

work=$(mktemp -d /tmp/rk24-installed.XXXXXX)
chmod 755 "$work"
user=rk24check$$
home=""
installed=""
passed=""
pulled=""
# After the session's X server and openbox have ended.
cleanup() {
    set +e
    clean=1
    if [ -n "$home" ]; then
        # Whatever still runs as the throw-away user was started by this check.
        for p in $(ps -u "$user" -o pid= 2>/dev/null); do kill -9 "$p" 2>/dev/null; done
        sleep 0.2
        userdel -r "$user" 2>/dev/null
        id "$user" >/dev/null 2>&1 && { say "FAIL: user $user not removed"; clean=""; }
    fi
    if [ -n "$installed" ]; then
        env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 rk24 \
            >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; clean=""; }
        # Whatever the install pulled in goes too.
        dpkg-query -W -f='${db:Status-Status} ${Package}:${Architecture}\n' |
            awk '$1 != "not-installed" { print $2 }' | sort >"$work/after"
        pulled=$(comm -13 "$work/before" "$work/after" | tr '\n' ' ')
        if [ -n "$pulled" ]; then
            # shellcheck disable=SC2086
            env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 \
                $pulled >>"$work/purge.log" 2>&1 || { cat "$work/purge.log"; clean=""; }
        fi
        if [ -e /usr/share/rk24 ] || [ -e /usr/bin/rk24 ]; then
            say "FAIL: the purge left /usr/share/rk24 or /usr/bin/rk24"
            clean=""
        fi
    fi
    rm -rf "$work"
    if [ -n "$clean" ]; then
        say "package purged${pulled:+ with $pulled}, user removed: left as found"
    fi
    [ -n "$clean" ] && [ -n "$passed" ] && exit 0
    exit 1
}
session_at_exit cleanup
trap 'exit 1' HUP

# Install.
dpkg-query -W -f='${db:Status-Status} ${Package}:${Architecture}\n' |
    awk '$1 != "not-installed" { print $2 }' | sort >"$work/before"
installed=1
env DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=300 "./$deb" \
    >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install ./$deb"; }
say "installed $deb"
touch "$work/stamp"

# The package's own files: all there, root's, readable by everybody and writable by root alone.
dpkg -L rk24 >"$work/files"
while read -r f; do
    [ -e "$f" ] || [ -L "$f" ] || fail "$f is in the package but not installed"
done <"$work/files"
bad=$(xargs -d '\n' sh -c 'find "$@" -maxdepth 0 ! -type l \( ! -user root -o ! -group root -o -perm /022 -o ! -perm -004 \) -print' sh <"$work/files")
[ -z "$bad" ] || fail "owner or mode of: $bad"
# One executable, the other models linked to it; the command line answers without a display.
for m in $(models_linked); do
    [ "$(readlink /usr/bin/$m)" = rk24 ] || fail "/usr/bin/$m is not a link to rk24"
done
for m in $models; do
    env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/$m --help >"$work/help" 2>&1 || fail "$m --help: status $?"
    grep -q -- "^使い方: $m \[--model 型番\]" "$work/help" && grep -q -- "--version" "$work/help" ||
        fail "$m --help: $(head -n 3 "$work/help")"
    [ "$(env -u DISPLAY /usr/bin/$m --version)" = "$m (ルミカド) $(dpkg-query -W -f='${Version}' rk24 | sed 's/-[^-]*$//')" ] ||
        fail "$m --version: $(env -u DISPLAY /usr/bin/$m --version 2>&1)"
done
say "$(models_linked) link to rk24; --help and --version print without a display"
metainfo=/usr/share/metainfo/invalid.example.rk24.metainfo.xml
[ -f $metainfo ] || fail "no $metainfo"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net $metainfo >"$work/appstream" 2>&1 || { cat "$work/appstream"; fail "$metainfo does not validate"; }
fi
# The lighter dependencies: the small soundfont, nothing of -ugly.
dpkg-query -W -f='${db:Status-Status}' timgm6mb-soundfont 2>/dev/null | grep -qx installed ||
    dpkg-query -W -f='${db:Status-Status}' fluid-soundfont-gm 2>/dev/null | grep -qx installed ||
    fail "no General MIDI soundfont installed"
dpkg-query -W -f='${db:Status-Status} ${Package}:${Architecture}\n' |
    awk '$1 != "not-installed" { print $2 }' | sort >"$work/now"
new=$(comm -13 "$work/before" "$work/now" | tr '\n' ' ')
case " $new " in *" gstreamer1.0-plugins-ugly:"* | *" fluid-soundfont-gm:"*) fail "the install pulled in: $new" ;; esac
say "pulled in by the install: ${new:-nothing new}"
for m in $models; do
    [ -x /usr/bin/$m ] || fail "no /usr/bin/$m"
    model_file_ok /usr/share/rk24/$m.in4 "$(sets_of $m)" || fail "/usr/share/rk24/$m.in4: not $(sets_of $m) digit sets"
    grep -qx "Exec=/usr/bin/$m" /usr/share/applications/$m.desktop 2>/dev/null ||
        fail "no desktop entry starting /usr/bin/$m"
    # Where the manual pages are not excluded from the install (minimal images), each model has one.
    if [ -e /usr/share/man/man1/rk24.1.gz ]; then
        [ -e /usr/share/man/man1/$m.1.gz ] || fail "no manual page for $m"
    fi
done
icon=$(sed -n 's/^Icon=//p' /usr/share/applications/rk24.desktop)
[ -f "/usr/share/icons/hicolor/48x48/apps/$icon.png" ] && [ -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
    fail "no icon $icon in hicolor"
# The sound module, where the program looks for it relative to /usr/bin.
ls /usr/lib/*/rk24/rk24-sound.so >/dev/null 2>&1 || fail "no sound module /usr/lib/<arch>/rk24/rk24-sound.so"

# The throw-away user with a runtime folder of its own.
useradd -m -s /bin/sh "$user"
home=$(getent passwd "$user" | cut -d: -f6)
run="$work/run"
mkdir -m 700 "$run"
chown "$user:" "$run"
userout="$work/user"
mkdir "$userout"
chown "$user:" "$userout"
cp "$0" "$work/check.sh"
cp -r scripts/lib "$work/lib"
cp cmake/PanelModels.txt "$work/lib/"
chmod -R a+rX "$work/check.sh" "$work/lib"

# An X server of the check's own and openbox. Local clients of any user may connect.
session_x "" "$work/xvfb.log"
session_wm "$work/openbox.log"
sleep 1

# As the user, in a clean environment as a login gives it.
t0=$(date +%s)
runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/sh \
    PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$run" \
    sh "$work/check.sh" --session "$userout" full || {
    cp "$userout"/*.log "$userout"/*.png "$userout"/*.in4 "$shots/" 2>/dev/null
    fail "as $user (logs in $shots)"
}
cp "$userout"/*.png "$shots/"
say "as $user: $(($(date +%s) - t0)) s"

# Nothing of the user's may outlive its programs.
n=0
while [ -n "$(ps -u "$user" -o pid= 2>/dev/null)" ]; do
    n=$((n + 1))
    [ $n -lt 50 ] || fail "still running as $user after the quit: $(ps -u "$user" -o comm= | tr '\n' ' ')"
    sleep 0.1
done

# Root's start keeps its settings in its own config folder too, never beside /usr/bin.
roothome="$work/root"
mkdir -m 700 "$roothome" "$roothome/run" "$roothome/out"
env -i HOME="$roothome" USER=root LOGNAME=root SHELL=/bin/sh PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$roothome/run" \
    sh "$work/check.sh" --session "$roothome/out" quick || {
    cp "$roothome/out"/*.log "$shots/" 2>/dev/null
    fail "as root (logs in $shots)"
}
say "as root: every model's settings in \$HOME/.config/rk24"

# The installed files as they were.
changed=$(find /usr -xdev -newer "$work/stamp" -print 2>/dev/null | head -n 20)
[ -z "$changed" ] || fail "written under /usr: $changed"
verify=$(dpkg -V rk24 2>&1 || true)
[ -z "$verify" ] || fail "dpkg -V rk24: $verify"
strays=$(find / -xdev \( -path /proc -o -path "$home" -o -path "$work" \) -prune -o -user "$user" -print 2>/dev/null | head -n 20)
[ -z "$strays" ] || fail "owned by $user outside its home: $strays"
say "nothing written under /usr; dpkg -V clean; the user's files only in $home"
# The program's files go to its config folder; the sound server and GStreamer keep their own.
(cd "$home" && find . -type f -newer "$work/stamp") | sort >"$work/got"
odd=$(grep -v -e '^\./\.config/rk24/' -e '^\./\.config/pulse/' -e '^\./\.cache/' "$work/got" || true)
[ -z "$odd" ] || fail "files in the user's home outside its config and cache folders: $odd"
say "the user's rk24 folder: $(sed -n 's|^\./\.config/rk24/||p' "$work/got" | tr '\n' ' ')"
say "screenshots in $shots"
passed=1
