#!/bin/sh
# Writes the map-outline files data/tables/maps/hipowo.cia (the world) and
# hiponw.cia, hipone.cia, hiposw.cia, hipose.cia (the segments reaching into
# each quadrant) from the public-domain (CC0) Natural Earth 1:50m data of
# Debian's r-cran-rnaturalearthdata: the coastlines, the borders between
# countries, and the state and province lines of the United States and
# Canada. The files are committed; this is run by hand only to regenerate
# them, and needs r-base-core and r-cran-rnaturalearthdata installed and
# the project built (for mkoutlines).
#
# Usage: tools/naturalearth2cia.sh [builddir [outdir]]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/test}
out=${2:-$here/../data/tables/maps}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

"$here/naturalearth-dump.sh" "$work/ne.txt"
"$build/tools/mkoutlines" "$work/ne.txt" "$out"
