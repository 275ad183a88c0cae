#!/bin/sh
# Dumps the public-domain (CC0) Natural Earth 1:50m data of Debian's
# r-cran-rnaturalearthdata as text for the hand-run table makers: lines
# "L n" (a coastline) and "P owner n" (one ring of a country, or of a state
# or province of the United States and Canada, owner numbering them in
# turn; countries come first, "C count" after them giving their number),
# each followed by n points as "latitude longitude". Needs r-base-core and
# r-cran-rnaturalearthdata.
#
# Usage: tools/naturalearth-dump.sh outfile
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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
writeLines(paste("C", id), out)
keep <- states50@data$admin %in% c("United States of America", "Canada")
for (i in which(keep)) ring(states50@polygons[[i]])
close(out)
RCODE

Rscript "$work/dump.R" "$1"
