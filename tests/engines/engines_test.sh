#!/usr/bin/env bash
# flimmerk-clip's sheets loaded by the game engines themselves: Phaser's
# Aseprite reader (createFromAseprite) and atlas loader, PixiJS's spritesheet
# loader and KAPLAY's loadAseprite, from npm at the versions in
# package-lock.json, in the distribution's headless Chromium; Tiled's
# tileset and libGDX's atlas through readers of those formats in Node.js.
# Every tag must play its clip's 8 frames in order, each frame cut where the
# sheet holds it, and a clear colour must read as clear.
#
#   engines_test.sh flimmerk-clip flimmerk-replay WORKDIR NPMDIR
#
# WORKDIR holds flim.GFX, NPMDIR is where the engines are installed. Exit
# status 77 (skipped) when the browser or Node.js is missing.
set -euo pipefail
clip_tool=$1 replay=$2 workdir=$3 npmdir=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/hosts/web/page_support.sh
source "$here/../hosts/web/page_support.sh"

require_tools chromium node npm python3
install_locked "$here" "$npmdir"

make_scratch

# Three clips, two of them of one name: WALK (the editor's own), RUN and a
# second WALK, which is tagged WALK-2.
cd "$tmp"
cp "$workdir/flim.GFX" .
"$replay" "$here/../fixtures/all_frames.replay" > /dev/null
mkdir other site
mv all.CLI WALK.CLI
"$clip_tool" frames WALK.CLI -o 'f{frame}.png'
"$clip_tool" import f8.png f7.png f6.png f5.png f4.png f3.png f2.png f1.png -o RUN.CLI
cp RUN.CLI other/WALK.CLI
clips=(WALK.CLI RUN.CLI other/WALK.CLI)
"$clip_tool" sheet "${clips[@]}" -o site/phaser-hash.png --data site/phaser-hash.json --names '{index}' --delay 80
"$clip_tool" sheet "${clips[@]}" -o site/phaser-array.png --data site/phaser-array.json --names '{index}' \
  --format json-array --delay 80
"$clip_tool" sheet "${clips[@]}" -o site/pixi.png --data site/pixi.json --columns 5 --padding 2 --border 3 \
  --scale 2 --delay 80 --format json-hash --names '{clip} {frame}' 2> /dev/null
# What no option asks for, which every engine here must play.
"$clip_tool" sheet "${clips[@]}" -o site/default.png --data site/default.json --delay 80
# The other forms: each plays where the converter says nothing against it.
"$clip_tool" sheet "${clips[@]}" -o site/hash.png --data site/hash.json --delay 80 --format json-hash \
  2> hash.err
grep -q "KAPLAY's loadAseprite reads only the array form" hash.err || { echo "FAIL json-hash: no word of KAPLAY"; exit 1; }
"$clip_tool" sheet "${clips[@]}" -o site/named.png --data site/named.json --delay 80 --names '{clip}_{frame}' \
  2> named.err
grep -q "Phaser's createFromAseprite finds frames by their number" named.err ||
  { echo "FAIL --names '{clip}_{frame}': no word of Phaser"; exit 1; }
# Colour 7 (the fixture's background) clear, with the padding and border.
"$clip_tool" sheet "${clips[@]}" -o site/clear.png --data site/clear.json --delay 80 --transparent 7 \
  --columns 5 --padding 2 --border 3
# The files of Tiled and libGDX, read in Node.js by their readers from npm.
"$clip_tool" sheet "${clips[@]}" -o site/tiles.png --data site/tiles.tsx --delay 80 --columns 5 --padding 2 --border 3
"$clip_tool" sheet "${clips[@]}" -o site/atlas.png --data site/atlas.atlas --columns 5 --padding 2 --border 3
# The animations, and each frame as a PNG to hold them against, colour 7 clear.
"$clip_tool" webp "${clips[@]}" -o site/clips.webp --delay 80 --transparent 7 --scale 2
"$clip_tool" gif "${clips[@]}" -o site/clips.gif --delay 80 --transparent 7 --scale 2
"$clip_tool" frames "${clips[@]}" -o 'site/frame{index}.png' --transparent 7 --scale 2
cp "$here/engines.html" site/
ln -s "$npmdir/node_modules/phaser/dist/phaser.min.js" site/phaser.min.js
ln -s "$npmdir/node_modules/pixi.js/dist/pixi.min.js" site/pixi.min.js
ln -s "$npmdir/node_modules/kaplay/dist/kaplay.js" site/kaplay.js
NODE_PATH="$npmdir/node_modules" node "$here/engine_files_test.js" "$tmp/site"

serve_site "$tmp/site" "$tmp/server.log" || exit 1
NODE_PATH="$npmdir/node_modules" node "$here/engines_test.js" "http://127.0.0.1:$port"
