#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Harunire needs.
# Does nothing (and needs no network) when they are all present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-ibase
  firebird3.0-server-core firebird3.0-server libfbclient2 firebird-dev firebird3.0-utils
  libicu-dev libcurl4-openssl-dev libgif-dev libfontconfig-dev
  fonts-ipaexfont-gothic qt6-translations-l10n
  libgtest-dev libbenchmark-dev poppler-utils python3-aiosmtpd openssl
)
# `--bench`: also what the benchmarks compare against (Graphviz for the export's figures);
# `--fuzz`: also clang with its libFuzzer runtime.
if [ "${1:-}" = "--bench" ]; then
  packages+=(graphviz)
fi
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
