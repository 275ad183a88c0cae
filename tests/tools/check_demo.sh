#!/bin/sh
# Runs the demonstration and checks its image: as wide as the shell's
# drawing area, as high as that area (the skew-T box and page one under it
# fit, the menu and button rows do not), with the temperature trace in pure
# red and the dew-point trace in pure green inside the skew-T box.
#
#   check_demo.sh DEMO BROMA MKSNFILE OUTDIR
set -eu

fail() {
  echo "check_demo: $*" >&2
  exit 1
}

gif=$(sh "$1" "$2" "$3" "$4") || fail "the demonstration failed"
[ -f "$gif" ] || fail "no image at $gif"

set -- $(/usr/bin/identify -format '%w %h\n' "$gif")
[ "$1" -eq 1230 ] || fail "width $1, not 1230"
[ "$2" -gt 885 ] && [ "$2" -lt 1018 ] || fail "height $2 is not that of the drawing area"

# Inside the box (30, 25)-(620, 615), its frame left out.
histogram=$(/usr/bin/convert "$gif" -crop 589x589+31+26 +repage -format %c histogram:info:-)
count() {
  echo "$histogram" | grep -i "$1" | sed 's/^ *\([0-9]*\):.*/\1/' | head -1
}
red=$(count '#FF0000')
green=$(count '#00FF00')
[ "${red:-0}" -ge 200 ] || fail "only ${red:-0} pure-red pixels in the skew-T box"
[ "${green:-0}" -ge 200 ] || fail "only ${green:-0} pure-green pixels in the skew-T box"
echo "check_demo: $gif ${1}x${2}, $red red and $green green pixels in the skew-T box"
