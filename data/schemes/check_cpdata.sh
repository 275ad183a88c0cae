#!/bin/sh
# Checks "cpdata.txt" in the working directory: a title line, the data
# type, the scheme named on the command line, "Levels = N" and N rows of
# seven numbers. Reports the title, scheme and level count on standard
# output; a fault goes to standard error with status 1.
want=$1
file=cpdata.txt
if [ ! -r "$file" ]; then
  echo "$want scheme: no readable $file in $(pwd)" >&2
  exit 1
fi
title=$(sed -n 1p "$file")
scheme=$(sed -n 3p "$file")
levels=$(sed -n 4p "$file" | sed -n 's/^Levels = \([0-9][0-9]*\)$/\1/p')
rows=$(awk 'NR > 4 && NF == 7' "$file" | wc -l | tr -d ' ')
if [ "$scheme" != "$want" ]; then
  echo "$want scheme: $file is for scheme \"$scheme\"" >&2
  exit 1
fi
if [ -z "$levels" ] || [ "$levels" != "$rows" ]; then
  echo "$want scheme: $file announces \"$(sed -n 4p "$file")\" but holds $rows rows" >&2
  exit 1
fi
echo "$want scheme: $title, scheme $scheme, $levels levels"
