#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that are missing for building the editor
# ("editor"), for its Debian package ("package"), for the web page ("web") or
# for building and running every test ("test"); says what it installs, and
# uses sudo when not run as root.
set -euo pipefail
what=${1:-editor}
packages=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libgif-dev libwebp-dev nlohmann-json3-dev)
if [ "$what" = web ] || [ "$what" = test ]; then
  packages+=(emscripten nodejs python3)
  # npm comes with some installs of Node.js and as a package of its own with others.
  command -v npm > /dev/null || packages+=(npm)
fi
# CPack's Debian package: dpkg-shlibdeps works out its dependencies, and
# CPack tells the programs from the other files with file.
if [ "$what" = package ] || [ "$what" = test ]; then
  packages+=(dpkg-dev file)
fi
if [ "$what" = test ]; then
  packages+=(libgtest-dev libbenchmark-dev ccache lld xvfb xdotool x11-apps netpbm clang libclang-rt-14-dev gifsicle pngcheck chromium
            desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin bash-completion man-db lintian godot3
            xfonts-base)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
