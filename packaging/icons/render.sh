#!/usr/bin/env bash
# Renders the PNG sizes of the icon from dalou.svg (run after changing the SVG; the PNGs are
# kept in the repository so that a build needs no SVG renderer). Needs rsvg-convert
# (librsvg2-bin).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
for size in 16 24 32 48 64 128 256; do
    mkdir -p "${size}x${size}"
    rsvg-convert -w "$size" -h "$size" dalou.svg -o "${size}x${size}/dalou.png"
done
