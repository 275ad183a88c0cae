#!/bin/sh
# Writes the land/sea table data/tables/grid/landsea.tbl of the grid
# diagnostics from the public-domain (CC0) Natural Earth 1:50m country
# polygons of Debian's r-cran-rnaturalearthdata. The file is committed; this
# is run by hand only to regenerate it, and needs r-base-core and
# r-cran-rnaturalearthdata installed and the project built (for mklandsea).
#
# Usage: tools/naturalearth2landsea.sh [builddir [outfile]]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/test}
out=${2:-$here/../data/tables/grid/landsea.tbl}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$(dirname "$out")"

"$here/naturalearth-dump.sh" "$work/ne.txt"
"$build/tools/mklandsea" "$work/ne.txt" "$out"
