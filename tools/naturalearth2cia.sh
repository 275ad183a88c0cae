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

# Lines "L n" (a coastline) and "P owner n" (a country's or state's ring),
# then n points as "latitude longitude".
cat > "$work/dump.R" <<'RCODE'
suppressMessages(library(sp))
library(rnaturalearthdata)
args <- commandArgs(trailingOnly = TRUE)
out <- file(args[1], "w")
pt <- function(m) paste(formatC(m[, 2], digits = 6, format = "f"),
                        formatC(m[, 1], digits = 6, format = "f"))
for (l in coastline50@lines) for (s in l@Lines) {
  m <- s@coords
  writeLines(c(paste("L", nrow(m)), pt(m)), out)
}
id <- 0
ring <- function(p) {
  id <<- id + 1
  for (s in p@Polygons) {
    m <- s@coords
    writeLines(c(paste("P", id, nrow(m)), pt(m)), out)
  }
}
for (p in countries50@polygons) ring(p)
keep <- states50@data$admin %in% c("United States of America", "Canada")
for (i in which(keep)) ring(states50@polygons[[i]])
close(out)
RCODE

Rscript "$work/dump.R" "$work/ne.txt"
"$build/tools/mkoutlines" "$work/ne.txt" "$out"
