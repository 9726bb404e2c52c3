#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo run need (only missing ones).
set -euo pipefail
packages=(g++ cmake ninja-build pkgconf qt6-base-dev qt6-charts-dev libqt6opengl6-dev
          libqt6sql6-ibase firebird-dev firebird3.0-server-core firebird3.0-utils
          firebird3.0-server
          libxlsxwriter-dev zlib1g-dev fonts-dejavu-core fonts-liberation2 xvfb xauth poppler-utils
          python3-openpyxl qt6-translations-l10n)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # The server package is there for the tests' private server (scripts/fbserver.sh):
  # its system service must not start while installing.
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo tee /usr/sbin/policy-rc.d >/dev/null
    $sudo chmod 755 /usr/sbin/policy-rc.d
    trap '$sudo rm -f /usr/sbin/policy-rc.d' EXIT
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
