#!/usr/bin/env bash
# flimmerk-clip's SpriteFrames (.tres) in Debian's Godot 3: the sheet is
# imported as a project's editor imports it, then a script loads the
# resource as a game does. Every tag must be an animation of its clip's 8
# cells at the speed of the delay, looping, and the clear colour clear.
#
#   godot_test.sh flimmerk-clip flimmerk-replay WORKDIR
#
# Exit status 77 (skipped) without godot3 or Xvfb (Godot 3 needs a display
# even with --no-window).
set -euo pipefail
clip_tool=$1 replay=$2 workdir=$3
here=$(cd "$(dirname "$0")" && pwd)
for tool in godot3 Xvfb python3; do
  command -v "$tool" > /dev/null || { echo "skipped: no $tool"; exit 77; }
done
# shellcheck source=tests/hosts/sdl/private_x.sh
source "$here/../hosts/sdl/private_x.sh"
start_private_x || exit 1

cd "$tmp"
cp "$workdir/flim.GFX" .
"$replay" "$here/../fixtures/all_frames.replay" > /dev/null
mkdir game
mv all.CLI WALK.CLI
"$clip_tool" frames WALK.CLI -o 'f{frame}.png'
"$clip_tool" import f8.png f7.png f6.png f5.png f4.png f3.png f2.png f1.png -o RUN.CLI
# Colour 7, the fixture's background, clear; a delay of 80 ms is 12.5 frames a second.
"$clip_tool" sheet WALK.CLI RUN.CLI -o game/walk.png --data game/walk.tres --columns 5 --padding 2 --border 3 \
  --delay 80 --transparent 7
cp "$here/godot_frames.gd" game/
echo 'config_version=4' > game/project.godot
# The editor's import of the sheet, once, as opening the project does.
# Godot 3.2's editor at times crashes on its way out after the import: what
# counts is the imported texture it leaves. (The editor draws through GLES2:
# under Xvfb's software OpenGL, GLES3's shaders took it 8.5 s of CPU to
# start, GLES2's 2; the texture it imports is the same, byte for byte.)
godot3 --audio-driver Dummy --video-driver GLES2 --no-window --path game --editor --quit > import.log 2>&1 || true
ls game/.import/walk.png-*.stex > /dev/null 2>&1 || {
  echo "FAIL the Godot editor did not import the sheet:"; cat import.log; exit 1; }
FLIM_FRAMES=res://walk.tres godot3 --audio-driver Dummy --no-window --path game -s godot_frames.gd > run.log 2>&1 || true
grep '^FRAMES ' run.log > frames.txt || { echo "FAIL Godot did not load walk.tres:"; cat run.log; exit 1; }
python3 - frames.txt <<'PY'
import json, sys
got = json.loads(open(sys.argv[1]).read()[len("FRAMES "):])
want = []
for t, name in enumerate(["WALK", "RUN"]):
    regions = []
    for j in range(8):
        k = 8 * t + j
        regions.append([3 + k % 5 * 50, 3 + k // 5 * 49, 48, 47])
    want.append({"name": name, "speed": 12.5, "loop": True, "regions": regions})
failures = []
# Godot lists its animations by name.
if sorted(got["animations"], key=lambda a: a["name"]) != sorted(want, key=lambda a: a["name"]):
    failures.append("animations %s, not %s" % (got["animations"], want))
if got["size"] != [3 + 5 * 48 + 4 * 2 + 3, 3 + 4 * 47 + 3 * 2 + 3]:
    failures.append("a sheet of %s" % got["size"])
# (3, 3): colour 9 of the first frame; (4, 3): colour 7; (0, 0): border.
if got["alphas"] != [1, 0, 0]:
    failures.append("alphas %s, not [1, 0, 0]" % got["alphas"])
for f in failures:
    print("FAIL godot3: " + f)
if failures:
    sys.exit(1)
print("godot3: plays %s" % ", ".join("%s (%d at %g a second)" % (a["name"], len(a["regions"]), a["speed"])
                                       for a in got["animations"]))
PY
