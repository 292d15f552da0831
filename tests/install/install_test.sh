#!/usr/bin/env bash
# The installed application, run as a user would run it: cmake --install
# --strip into a scratch root (DESTDIR), then each program from there; the
# programs are stripped and use the C library's checked functions. The launcher starts
# the editor on a private X server in a fresh home and makes the work folder;
# given a clip in a folder without a logo, the editor starts there, Load Clip
# of that name opens it and Save Clip writes beside it, and the folder gets no
# logo. FLIMMERK started by hand in a folder without a logo reads the
# installed one, and its window's class is the desktop entry's
# StartupWMClass. The thumbnailer's own command line makes a PNG of the clip;
# the desktop entry validates; the MIME type resolves a clip by name and by
# its first bytes, and the clip opens with the desktop entry; the man pages
# read without warnings; the completion offers the subcommands and options
# the program's --help lists. Then the Debian package CPack makes holds the
# same files, depends on the libraries the programs link, and lintian finds
# neither errors nor warnings in it.
#
#   install_test.sh BUILDDIR
#
# Exit status 77 (skipped) when a tool it needs is missing.
set -euo pipefail
build=$1

for tool in Xvfb xdotool desktop-file-validate update-mime-database update-desktop-database xdg-mime gio man \
            pngcheck cpack dpkg-deb dpkg-shlibdeps lintian; do
  if ! command -v "$tool" > /dev/null; then
    echo "skipped: $tool is not installed" >&2
    exit 77
  fi
done
if [ ! -f /usr/share/bash-completion/bash_completion ]; then
  echo "skipped: bash-completion is not installed" >&2
  exit 77
fi

# shellcheck source=../hosts/sdl/private_x.sh
source "$(dirname "$0")/../hosts/sdl/private_x.sh"
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# --- the install ----------------------------------------------------------------
root=$tmp/root
DESTDIR=$root cmake --install "$build" --strip --prefix /usr > "$tmp/install.log" ||
  fail "cmake --install: $(cat "$tmp/install.log")"
usr=$root/usr
for f in bin/FLIMMERK bin/TINTARO bin/flimmerk-clip bin/flimmerk-replay bin/flimmerkin share/flimmerkin/flim.GFX \
         share/applications/flimmerkin.desktop share/mime/packages/flimmerkin.xml \
         share/thumbnailers/flimmerkin.thumbnailer share/bash-completion/completions/flimmerk-clip \
         share/icons/hicolor/16x16/apps/flimmerkin.png share/icons/hicolor/256x256/apps/flimmerkin.png \
         share/man/man1/FLIMMERK.1.gz share/man/man1/TINTARO.1.gz share/man/man1/flimmerk-clip.1.gz \
         share/man/man1/flimmerk-replay.1.gz share/man/man1/flimmerkin.1.gz \
         share/doc/flimmerkin/copyright share/doc/flimmerkin/changelog.Debian.gz; do
  [ -f "$usr/$f" ] || fail "the install has no $f"
done
for size in 16 24 32 48 64 128 256; do
  pngcheck -q "$usr/share/icons/hicolor/${size}x${size}/apps/flimmerkin.png" > /dev/null ||
    fail "the ${size}x${size} icon is no PNG"
  file_size=$(od -An -tu1 -j16 -N8 "$usr/share/icons/hicolor/${size}x${size}/apps/flimmerkin.png" |
    awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$file_size" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $file_size"
done
for name in FLIMMERK TINTARO flimmerk-clip flimmerk-replay; do
  sections=$(readelf -W -S "$usr/bin/$name")
  ! grep -q '\.symtab' <<< "$sections" || fail "the installed $name is not stripped"
done
# (flimmerk-clip is static: its checked functions are inside it.)
for name in FLIMMERK flimmerk-replay; do
  symbols=$(readelf -W --dyn-syms "$usr/bin/$name")
  grep -q '__[a-z]*_chk' <<< "$symbols" || fail "$name calls none of the checked functions"
done
export PATH=$usr/bin:$PATH
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config
unset XDG_DATA_HOME XDG_STATE_HOME FLIMMERKIN_WORK FLIMMERKIN_LOGO FLIMMERKIN_STARTED_BY
mkdir "$HOME"

# --- the replay runner and TINTARO from the install -----------------------------
# A clip to open later, saved by the installed editor on the scripted machine.
mkdir "$tmp/made"
cp "$usr/share/flimmerkin/flim.GFX" "$tmp/made/"
printf 'key Shift\nwait 100\nclick left 30 114\nclick left 69 26\nclick right 600 30\nwait 50\nkey S\nwait 50\ntype WALK\nkey Enter\nwait 200\n' \
  > "$tmp/made/save.replay"
(cd "$tmp/made" && flimmerk-replay save.replay > /dev/null) || fail "flimmerk-replay did not run its script"
[ -s "$tmp/made/WALK.CLI" ] || fail "flimmerk-replay saved no WALK.CLI"
mkdir "$tmp/tint"
(cd "$tmp/tint" && TINTARO < /dev/null > /dev/null) || fail "TINTARO ended with status $?"
# shellcheck disable=SC2012 # TINTARO writes plain DOS names
[ "$(ls "$tmp/tint" | wc -l)" -eq 18 ] || fail "TINTARO wrote $(ls "$tmp/tint" | wc -l) files, not 18"

# --- the launcher -----------------------------------------------------------------
# What it refuses, before any editor starts.
status=0
flimmerkin "$tmp/nosuch.CLI" 2> "$tmp/err.txt" || status=$?
# shellcheck disable=SC2015 # fails when either does not hold
[ "$status" -eq 1 ] && grep -q "nosuch.CLI is no file" "$tmp/err.txt" || fail "a missing clip: status $status, $(cat "$tmp/err.txt")"
status=0
flimmerkin a.CLI b.CLI 2> /dev/null || status=$?
[ "$status" -eq 2 ] || fail "two clips: status $status"

# FLIMMERKIN_WORK names the work folder; without a display the editor ends at
# once, but the launcher has made the folder and given it the logo first.
env -u DISPLAY FLIMMERKIN_WORK="$tmp/elsewhere/work" flimmerkin > /dev/null 2>&1 || true
cmp -s "$tmp/elsewhere/work/flim.GFX" "$usr/share/flimmerkin/flim.GFX" || fail "FLIMMERKIN_WORK got no logo"

start_private_x || fail "no X server"
wait_for_window() {
  timeout 10 xdotool search --sync --onlyvisible --name ' - Flimmerkin$' > /dev/null || fail "no editor window appeared ($1)"
}
# Ctrl-Q ends the editor; its status is the launcher's.
end_editor() {
  xdotool key ctrl+q
  local ended=0
  for _ in $(seq 100); do
    kill -0 "$program" 2> /dev/null || { ended=1; break; }
    sleep 0.1
  done
  [ "$ended" -eq 1 ] || fail "the editor did not end on Ctrl-Q ($1)"
  local status=0
  wait "$program" || status=$?
  program=''
  [ "$status" -eq 0 ] || fail "the editor ended with status $status ($1): $(cat "$tmp/editor.err")"
}

# A fresh home: the work folder is made under ~/.local/share with the logo.
(cd / && exec flimmerkin > /dev/null 2> "$tmp/editor.err") &
program=$!
wait_for_window "fresh home"
cmp -s "$HOME/.local/share/flimmerkin/flim.GFX" "$usr/share/flimmerkin/flim.GFX" ||
  fail "the work folder $HOME/.local/share/flimmerkin got no logo"
end_editor "fresh home"

# A clip in a folder without a logo, given to the launcher as the file
# manager gives it: opened after the title (the title names it), then Save
# Clip COPY writes it beside it.
mkdir "$tmp/clips"
cp "$tmp/made/WALK.CLI" "$tmp/clips/"
(cd / && exec flimmerkin "$tmp/clips/WALK.CLI" > /dev/null 2> "$tmp/editor.err") &
program=$!
wait_for_window "a clip"
xdotool key shift
timeout 10 xdotool search --sync --onlyvisible --name '^WALK\.CLI - Flimmerkin$' > /dev/null ||
  fail "the clip given to the launcher was not opened: $(cat "$tmp/editor.err")"
xdotool key s
sleep 0.3
xdotool type --delay 30 COPY
xdotool key Return
for _ in $(seq 100); do
  [ -f "$tmp/clips/COPY.CLI" ] && break
  sleep 0.1
done
cmp -s "$tmp/clips/COPY.CLI" "$tmp/clips/WALK.CLI" || fail "Save Clip COPY after opening WALK did not write WALK's clip"
end_editor "a clip"
# shellcheck disable=SC2010,SC2143 # the editor writes plain DOS names
[ -z "$(ls "$tmp/clips" | grep -iv '\.cli$')" ] || fail "the clip's folder got more than clips: $(ls "$tmp/clips")"

# FLIMMERK by hand in a folder without a logo, the launcher's variable unset:
# it reads the installed logo (the folder stays without one), and the window
# is of the class the desktop entry names, so that a dock takes the running
# editor for the menu's.
mkdir "$tmp/bare"
(cd "$tmp/bare" && exec FLIMMERK > /dev/null 2> "$tmp/editor.err") &
program=$!
wait_for_window "FLIMMERK by hand"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$usr/share/applications/flimmerkin.desktop")
[ -n "$wm_class" ] || fail "the desktop entry has no StartupWMClass"
xdotool search --class "^$wm_class\$" > /dev/null ||
  fail "no window of the class $wm_class, the desktop entry's StartupWMClass"
end_editor "FLIMMERK by hand"
[ -z "$(ls "$tmp/bare")" ] || fail "FLIMMERK by hand left $(ls "$tmp/bare") in its folder"

# --- the thumbnailer, by its own command line --------------------------------------
exec_line=$(sed -n 's/^Exec=//p' "$usr/share/thumbnailers/flimmerkin.thumbnailer")
thumbnail=${exec_line//%i/$tmp/clips/WALK.CLI}
thumbnail=${thumbnail//%o/$tmp/thumb.png}
thumbnail=${thumbnail//%s/128}
# shellcheck disable=SC2086 # the line is split into words as a file manager splits it
$thumbnail || fail "the thumbnailer ($thumbnail) failed"
pngcheck -q "$tmp/thumb.png" > /dev/null || fail "the thumbnailer wrote no PNG"

# --- the desktop entry and the file type ---------------------------------------------
desktop-file-validate "$usr/share/applications/flimmerkin.desktop" || fail "desktop-file-validate refused the entry"
update-mime-database "$usr/share/mime" 2> /dev/null
update-desktop-database "$usr/share/applications"
export XDG_DATA_DIRS=$usr/share:/usr/share XDG_CURRENT_DESKTOP=GNOME
cp "$tmp/clips/WALK.CLI" "$tmp/clips/walk-without-extension"
for clip in "$tmp/clips/WALK.CLI" "$tmp/clips/walk-without-extension"; do
  type=$(xdg-mime query filetype "$clip")
  [ "$type" = application/x-flimmerkin-clip ] || fail "$(basename "$clip") is $type"
done
type=$(xdg-mime query filetype "$usr/share/flimmerkin/flim.GFX")
[ "$type" != application/x-flimmerkin-clip ] || fail "the logo passes for a clip"
opener=$(xdg-mime query default application/x-flimmerkin-clip)
[ "$opener" = flimmerkin.desktop ] || fail "a clip opens with '$opener'"

# --- the man pages and the completion ---------------------------------------------------
for page in "$usr"/share/man/man1/*; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
complete_words() {
  bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    _flimmerk_clip flimmerk-clip "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"
  ' complete "$usr/share/bash-completion/completions/flimmerk-clip" "$@"
}
subcommands=$(complete_words flimmerk-clip '' | sort | tr '\n' ' ')
for sub in info gif webp sheet frames import thumbnail; do
  grep -qw "$sub" <<< "$subcommands" || fail "completion offers no $sub: $subcommands"
done
[ "$(complete_words flimmerk-clip gif walk.CLI --lo)" = --loop ] || fail "completion of gif --lo"
formats=$(complete_words flimmerk-clip sheet walk.CLI --format '' | sort | tr '\n' ' ')
[ "$formats" = "godot json-array json-hash libgdx tiled " ] || fail "completion of --format: $formats"

# --- the Debian package -----------------------------------------------------------------
cpack --config "$build/CPackConfig.cmake" -B "$tmp/deb" > "$tmp/cpack.log" 2>&1 || fail "cpack: $(tail -5 "$tmp/cpack.log")"
deb=$(ls "$tmp"/deb/flimmerkin_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libsdl2-2.0-0' <<< "$depends" || fail "the package does not depend on SDL2: $depends"
diff <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | sort) \
     <(cd "$root" && find . -type f | sed 's|^\./||' | grep -v '^usr/share/mime/[^p]\|^usr/share/applications/mimeinfo.cache' | sort) ||
  fail "the package holds other files than the install"
# Its programs are hardened as Debian's own: relocations read-only and bound
# at start (fortified functions lintian can only guess at, and calls with no
# size known at compile time stay unchecked, so its information on them is
# no verdict).
lintian --fail-on error,warning --display-info "$deb" > "$tmp/lintian.txt" 2>&1 ||
  fail "lintian: $(grep -v '^running with root' "$tmp/lintian.txt")"
! grep -E 'hardening-no-(bindnow|relro|pie)' "$tmp/lintian.txt" || fail "the programs are not hardened"
exit 0
