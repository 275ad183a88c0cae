#!/bin/sh
# Renders a bundled real sounding to a GIF image without a screen: converts
# it to a DM sounding file, names that file in a data-type configuration and
# runs the program's automatic mode under a virtual X server.
#
#   demo.sh BROMA MKSNFILE OUTDIR
#
# Prints the image's path. The exit status is the program's.
set -eu

abspath() { (cd "$(dirname "$1")" && echo "$(pwd)/$(basename "$1")"); }
broma=$(abspath "$1")
mksnfile=$(abspath "$2")
out=$3
root=$(cd "$(dirname "$0")/.." && pwd)

sounding=OUN_2011052212
station=OUN
hour=110522/1200

mkdir -p "$out"
out=$(cd "$out" && pwd)
gif="$out/$station.gif"
rm -f "$gif"

ZAVTBL="$root/data/tables"
ZAVERR="$root/data/messages"
ZAVNTS="$root/data/nts"
export ZAVTBL ZAVERR ZAVNTS
unset KZDESK KZSITE || true

"$mksnfile" -o "$out/soundings.snd" "$root/tests/data/soundings/$sounding.txt" >/dev/null
printf 'Observed|%s|VIRDEL_OBS|%s\n' "$out/soundings.snd" "$out/*.snd" > "$out/virdelconf"

fonts=""
for d in /usr/share/fonts/X11/misc /usr/share/fonts/X11/75dpi /usr/share/fonts/X11/100dpi; do
  [ -f "$d/fonts.dir" ] && fonts="${fonts:+$fonts,}$d"
done

# The configuration is read from the working directory.
status=0
(cd "$out" && xvfb-run -a -n 199 -s "-screen 0 1280x1024x24 -fp $fonts -nolisten tcp" \
  "$broma" -nb -auto "-file:$out/soundings.snd" "-stn:$station" "-hour=$hour" "-gif:$gif") \
  > "$out/broma.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  cat "$out/broma.log" >&2
fi
echo "$gif"
exit "$status"
