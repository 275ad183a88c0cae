#!/bin/sh
# Seed corpora of the fuzz targets, built from the installed data/ files,
# the real soundings of tests/data and small texts in the formats the tests
# use. Usage: make-corpus.sh OUTDIR (one subdirectory per target).
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
out=$1
rm -rf "$out"
mkdir -p "$out"

# seed TARGET NAME: stdin becomes one seed.
seed() {
  mkdir -p "$out/$1"
  cat > "$out/$1/$2"
}

# prefixed TARGET NAME PREFIX FILE: the prefix text, then the file.
prefixed() {
  { printf '%b' "$3"; cat "$4"; } | seed "$1" "$2"
}

data=$src/data
tables=$data/tables
soundings=$src/tests/data/soundings

# Table readers: the installed tables, and small ones for those not shipped.
prefixed station_table snstns '\003\012\004\010\040\002\002\020\n' "$tables/stns/snstns.tbl"
head -40 "$tables/stns/snstns.tbl" | seed station_table snstns-head
prefixed geog_table geog 'CONUS\n\040' "$tables/stns/geog.tbl"
prefixed geog_table geog-short 'OK\n\010' "$tables/stns/geog.tbl"
prefixed fontsize_table fontsz 'MEDIUM\n' "$tables/config/fontsz.tbl"
prefixed mapfil_table shipped 'NorthEast\n' "$tables/config/mapfil.tbl"
printf 'coast\ncoast        Coast                    coast.map\nshort\n' | seed mapfil_table small
for f in "$tables"/hershey/hfont*.tbl; do
  b=$(basename "$f" .tbl)
  head -60 "$f" | { printf '\000\000\100\140'; cat; } | seed stroke_font "$b"
done
{ cat "$tables/parms/pcconv.tbl"; printf '\n%%%%\n'; cat "$tables/parms/prmflg.tbl"; printf '\n%%%%\n\001\220\001\220'; } |
  seed conversion_tables shipped
for f in "$data"/messages/*.ERR; do
  prefixed message_file "$(basename "$f" .ERR)" 'word\n\002\100\000' "$f"
done
prefixed parameter_file zavglb 'RESPOND\n\040' "$data/nts/ZAVGLB.NTS"
prefixed parameter_file zavglb-map 'MAPFIL\n\200' "$data/nts/ZAVGLB.NTS"
{ cat "$tables/draw/splpat.tbl"; printf '\n%%%%\n'; cat "$tables/draw/combo.tbl"; } | seed draw_tables shipped
printf 'TYPE 3\n1 2 1 2\n0 0 0 0\n2 2 2 2\nTYPE x\n1\n%%%%\n1 A 1 B 2\n7 C\n' | seed draw_tables small
# Six points of zero latitude and longitude (48 bytes), the choice of the
# table as given or repeated, then the table.
zeros='\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000'
prefixed landsea_table shipped "$zeros$zeros$zeros\000" "$tables/grid/landsea.tbl"
head -300 "$tables/grid/landsea.tbl" | prefixed landsea_table short "$zeros$zeros$zeros\000" /dev/stdin
printf '%b0 10 ffffffff 0 0 1\n' "$zeros$zeros$zeros\001" | seed landsea_table repeated
prefixed colour_tables map '\000RED\n' "$tables/colors/coltbl.tbl"
prefixed colour_tables graphics '\001white\n' "$tables/colors/coltbl.xwp"
prefixed colour_tables conversion '\002black\n' "$tables/colors/cvtclr.psc"
seed dwell_table shipped < "$tables/loop/dwell.tbl"
printf '1.5 0.5 x 2\n' | seed dwell_table short
prefixed table_lines geog '\000\200\001\001\001\000\001\n' "$tables/stns/geog.tbl"
prefixed table_lines fontsz '\000\010\001\000\001\000\n' "$tables/config/fontsz.tbl"

# Map outlines: the header and first blocks of the shipped files (the later
# blocks missing), within the 4096 bytes an input may hold, on each map.
head -c 4095 "$tables/maps/hiponw.cia" | { printf '\001'; cat; } | seed map_outline nw-lcc
head -c 4095 "$tables/maps/hipowo.cia" | { printf '\000'; cat; } | seed map_outline world-ced
head -c 4095 "$tables/maps/hipone.cia" | { printf '\006'; cat; } | seed map_outline ne-str-sat
head -c 4095 "$tables/maps/hipose.cia" | { printf '\003'; cat; } | seed map_outline se-conic

{ cat "$tables/config/cursorsymb.tbl"; printf '\n%%%%\n'; cat "$tables/config/cursortyp.tbl"; printf '\n%%%%\n';
  cat "$tables/config/cursorref.tbl"; } | seed cursor_tables shipped
printf 'XC_crosshair 34\nXC_bad x\n%%%%\ncross XC_crosshair\nbits mybitmap\nlonely\n%%%%\n0 a cross red\nx b bits white\n2 c\n' |
  seed cursor_tables small
seed help_index basic <<'T'
# topics
  3 | Skew-T diagram   | help/skewt.txt
1|Hodograph|help/hodo.txt trailing
x2 | Not a topic | nowhere.txt
7 | Pages |help/pages.txt|
T

seed datatype_table basic <<'T'
OBS
! alias     path                      template                          cat      subcat   nframe range intrvl binning               time match
OBS         $OBS/upa                  YYMMDD.snd                        CAT_SND  SCAT_SND 10     1440  60     ON/2:00/0:30/ON       2
GFS         $MODEL/gfs                gfs_YYYYMMDDHHfFFF                CAT_GRD  SCAT_FCT 24     4320  180    OFF/0:00/0:00/OFF     1
RADAR       /data/rad/*               *_YYYYMMDD_HHNN                   CAT_IMG  SCAT_NIL 8      60    5
T
seed prefs_table basic <<'T'
DEFAULT_DATA
! tag                        value
DEFAULT_DATA                 OBS
MAP_FILE                     hipowo.cia
COLOR_SCHEME                 dark
T
seed radar_products basic <<'T'
! class    name     prod lvls units    res   description
NEXR       BREF1    19   16   DBZ      1.0   BASE_REFLECTIVITY
NEXR       VEL1     27   16   KTS      1.0   RADIAL_VELOCITY
TDWR       TR0      180  16   DBZ      0.15  TDWR_REFLECTIVITY
T
# The installed table, asked for clutter filter control (34) of site 300.
{ printf '\001\056\000\044'; cat "$tables/rad/nidprd.tbl"; } | seed radar_products shipped
{ printf '\000\023\000\033'; cat <<'T'; } | seed radar_products offset
! class    name     prod lvls units    res   description
NEXR       BREF1    19   16   DBZ      1.0   BASE_REFLECTIVITY
NEXR       VEL1     27   16   KTS      1.0   RADIAL_VELOCITY
T

# The conversion engine with small rule and flag tables as the tests write them.
seed conversion_tables rules <<'T'
! test rules
TMPK = PR_TMCK ( TMPC )
THTA = PR_THTA ( TMPC, PRES )
RELH = PR_RELH ( TMPC, DWPC )
MIXR = PR_MIXR ( DWPC, PRES )
TMPC = PR_TMKC ( TEMP )
DWPC = PR_TMKC ( DWPT )
UWND = PR_UWND ( SPED, DRCT )
SPED = PR_KNMS ( SKNT )
WTHR = PT_WCOD ( WNUM )
%%
! test flags
PRES       F     T     T     F
DRCT       F     T     F     T
WTHR       T     F     F     F
%%
T
printf '\001PRES HGHT TEMP DWPT DRCT SKNT\nPRES TMPC THTA RELH UWND TMPK MIXR\nSHOW LIFT CAPE\n|>0|<50\n1000 100 20 15 180 10 850 1500 12 8 225 20 700 3100 2 -5 270 30 500 5700 -15 -25 270 40 300 9300 -40 -50 280 60\n' |
  seed parameter_lists sounding
printf '\003HGHT PRES TMPC DWPC\nHGHT PRES THTE\n\n\n100 1000 20 15 1500 850 12 8 3100 700 2 -5\n' | seed parameter_lists heights

# Texts, dates, levels, templates, column names.
for t in '@OUN-1800\n270/20' 'xyz\n270' '75/60;180/15\n' '/60\n' 'KXYZW\n1e40/nan' '75.00;/15\n'; do
  printf "$t" | seed surface_entry "$(printf "$t" | tr -c 'A-Za-z0-9' _)"
done
for t in 0 1 2 3 4 5 6 7; do
  printf "\\00$t\\030\\000\\014;\\n 12.5;abc ; -3 ;  x(y[z]) 1-10-2\\nPRES;HGHT\\n" | seed text "routine$t"
  printf "\\00$t\\040\\000\\005,\\nFIRST-LAST\\nab" | seed text "routine$t-b"
done
printf '\000\024\000\010\000\003\265\202\000\000\004\260\000\000\000\005\000\000\000\014\000\000\000\036240512/1200\n991231/2330\n240513/0000' | seed dates dates
printf '\001\024\000\010\000\003\265\202\000\000\004\260\000\001\211\140\000\000\000\000\000\000\000\000240512/1200F006\n240512/0000F000\n240512/1200F006' | seed dates grid
printf '\002\024\000\144\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000240512/0000F000-240512/0000F024\n06\n240512/0000F000;240512/0000F006;240512/0000F012' | seed dates ranges
printf '\003\024\000\144\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000FIRST-LAST-06\n\n240512/0000;240512/0600;240512/1200;240512/1800' | seed dates lists
printf '\000\144\001\004850;700;500\nPRES\n1000 100 -50' | seed levels list
printf '\000\144\003\00410-200-10\nHGHT\n0 3000 500' | seed levels range
printf '\000\100\000\004MAN\nPRES\n' | seed levels man
printf '\040240512/1200F006\nYYYYMMDDHH_fFFF.gem\n/data/gfs/2024051212_f006.gem\n000101/0000\n' | seed templates forecast
printf '\040240512/1200\nYYMMDD_*.snd\nraob/240512_OUN.snd\n991231/2330\n' | seed templates star
printf 'PRES;HGHT;TEMP;DWPT;DRCT;SPED\n\000\010temp;SPED;omeg' | seed column_names observed
printf ' PRES ; HGHT;TEMP C;;OMEG;TKEL\n\001\000TKEL' | seed column_names blanks

# Analog lists: records in the documented layout.
{ printf '\004\260\007\320\377\240\002\275\000\372\000\310\001\134\000\226\000\310\000'
  echo 'DATE/RAOB ELEV REPORT MUCAPE MUMR T500 T700 LR75 LR85 SHR3 SHR6 SHR9 SRH SHIP FLAG'
  echo '99050400OUN 357 1.75 2000 14 -12 -20 7.5 7 15 25 35 200 1.2 0'
  echo '11052212OUN 357 2.75 3500 15 -14 -22 8.0 7 20 30 40 300 2.4 0'
} | seed analog_lists hail
{ printf '\005\334\001\364\377\240\002\275\000\372\000\310\000\226\000\310\000\226\001'
  echo 'DATE/RAOB CAT MLMR MLCAPE MLCIN MLLCL SRH1 SHR6 STP T500 DIR LR75 SHR3 SHR9 SRH3'
  echo '99050400OUN 2 14 2500 -20 900 200 25 3.1 -12 240 7.5 15 35 300'
  echo '13012012OUN 0 8 500 -50 1500 50 15 0.1 -18 260 6.5 10 20 80'
} | seed analog_lists supercell

# Hail profile files from the real soundings: pressure, height, temperature,
# dew point, direction, speed for the levels that have all six.
for f in "$soundings"/*.txt; do
  b=$(basename "$f" .txt)
  { printf '\100\020\000\001'
    awk 'NR > 4 && NF >= 8 && $1 + 0 > 0 { printf " %s %s %s %s %s %.2f\n", $1, $2, $3, $4, $7, $8 * 0.5148 }' "$f"
  } | seed hail_profile "$b"
done

# A cloud file in the cloud model's layout.
{ printf '\000\001'
  cat <<'T'
*************   SP-CLOUD MODEL   **************
 CLOUDTOP ENTRAINMENT
MAX TEMP    MAX DEW-POINT
    28.0          20.0
 CAPE    E.SHEAR(/s) TYPECLD PSEUDO
  3000.0      0.004      3       297.5
  P       CP    TA    TD    TC    RS    VU    HGHT
 950.     0.0  25.0  20.0  25.0  15.0   10.0   400.0
 925.     0.0  22.8  17.8  22.8  14.6   10.0   680.0
 900.     0.0  20.5  15.5  20.5  14.2   10.0   960.0
 875.     0.0  18.3  13.3  18.3  13.8   10.0  1240.0
 850.  1400.0  16.0  11.0  20.0  13.4   10.0  1520.0
 800.     0.0  11.5   6.5  15.5  12.6   12.8  2080.0
 700.     0.0   2.5  -2.5   6.5  11.1   18.3  3200.0
 600.     0.0  -6.5 -11.5  -2.5   9.5   23.8  4320.0
 500.     0.0 -15.5 -20.5 -11.5   7.9   29.3  5440.0
 400.     0.0 -24.5 -29.5 -20.5   6.3   34.8  6560.0
 300.     0.0 -33.5 -38.5 -29.5   4.7   40.0  7680.0
 200.     0.0 -42.5 -47.5 -38.5   3.2    0.0  8800.0
 150.     0.0 -47.0 -52.0 -43.0   2.4  -20.0  9360.0
T
} | seed cloud_file simple

# Configuration files: "virdelconf" (first byte even) and "virdel.cfg" (odd).
{ printf '\000'; cat <<'T'; } | seed virdelconf basic
# data types
Observed RAOBs | /data/raob/current.snd | VIRDEL_OBS | /data/raob/*.snd
Model |LATEST_FILE|VIRDEL_MDL|/tmp/*.grd
Archive|/data/arch/x.txt|VIRDEL_ARCH
T
printf '\000%%s%%s%%n\nMod\303\250le|/m/x.grd|VIRDEL_MDL|\001\n|||\n' | seed virdelconf garbage
printf '\001/data/analogs/nlist.txt\n/data/analogs/sup.txt\n' | seed virdelconf analog

# Text soundings: the archive format, the two older listings, a bulletin.
{ printf '\001'; cat <<'T'; } | seed text_sounding archive
%TITLE%
 OUN 130120/1200

   LEVEL       HGHT       TEMP       DWPT       WDIR       WSPD
-------------------------------------------------------------------
%RAW%
  978.00,    345.00,      7.80,      0.80,    325.00,     14.00
  925.00,    798.00,      3.40,     -2.60,    340.00,     32.00
  850.00,   1478.00,     -1.30,     -3.70,      0.00,     47.00
  700.00,   3054.00,      0.20,     -5.80,    280.00,     31.00
  500.00,   5680.00,    -15.90,    -29.90,    290.00,     44.00
%END%
T
{ printf '\002'; cat <<'T'; } | seed text_sounding listing
   PRES      HGHT      TEMP      DWPT      DRCT      SPED
  978.0     345.0       7.8       0.8     325.0      14.0
  925.0     798.0       3.4      -2.6     340.0      32.0
T
{ printf '\003'; cat <<'T'; } | seed text_sounding sections
OUN 20 JAN 2013 12 UTC
   PRES    HGHT   TEMP   DWPT  WETBULB  THTE   DRCT   SPED
RAW
 978.0, 345, 7.8, 0.8, 4.4, 294.6, 325, 14
 925.0, 798, 3.4, -2.6, 0.6, 292.7, 340, 32
SMOOTHED
 978.0, 345, 7.0, 0.0, 4.0, 294.0, 320, 10
STORM
240, 35
T
prefixed text_sounding bulletin '\000' "$src/tests/data/bulletins/JA201312.OUN"
# A top dew point that is invalid without being missing, a surface no
# pressure on earth reaches under levels without dew points, a level at 0 mb.
{ printf '\001'; cat <<'T'; } | seed text_sounding bad-top-dewpoint
%TITLE%
 OUN 130120/1200

   LEVEL       HGHT       TEMP       DWPT       WDIR       WSPD
-------------------------------------------------------------------
%RAW%
  978.00,    345.00,      7.80,      0.80,    325.00,     14.00
  850.00,   1478.00,     -1.30,     -3.70,      0.00,     47.00
  500.00,   5680.00,    -15.90,  -1000.00,    290.00,     44.00
%END%
T
{ printf '\002'; cat <<'T'; } | seed text_sounding impossible-surface
   PRES      HGHT      TEMP      DWPT      DRCT      SPED
2000000000.0 345.0     7.8       0.8     325.0      14.0
  850.0    1478.0      -1.3  -9999.0       0.0      47.0
  500.0    5680.0     -15.9  -9999.0     290.0      44.0
    0.0    9000.0     -40.0     -50.0     270.0      60.0
T

# Coded bulletins, with and without a station file.
prefixed temp_bulletin plain '\000JA201312.OUN\n' "$src/tests/data/bulletins/JA201312.OUN"
# The 500-mb wind of the bulletin corrupted to a direction of 995 degrees.
sed 's/ 15964 29044/ 15964 99544/' "$src/tests/data/bulletins/JA201312.OUN" > "$out/JA201312-corrupt.tmp"
prefixed temp_bulletin wind-995 '\000JA201312.OUN\n' "$out/JA201312-corrupt.tmp"
rm -f "$out/JA201312-corrupt.tmp"
prefixed temp_bulletin stations '\00172357, OUN,NORMAN OK        ,345,\n\fJA201312.OUN\n' \
  "$src/tests/data/bulletins/JA201312.OUN"

# Packing files: packed, unpacked and mixed entries.
{ printf '\054\054\n'; cat <<'T'; } | seed packing_file packed
! name   min     max    resolution
TMPC    -100.0   60.0   0.1
DWPC    -100.0   60.0   0.1
! a later comment
SKNT       0.0  250.0   1
PMSL     900.0 1100.0   0.01
T
printf '\010\010\nPMSL\nTMPC\nSTID\n' | seed packing_file unpacked
printf '\054\003\nTMPC -100 60 0.1\nDWPC -100 60\n' | seed packing_file mixed
printf '\054TMPC/-127-63-0.1;DWPC/-127--63-0.1;SKNT/0-250-1' | seed packing_list packed
printf '\010tmpc;dwpc;pmsl' | seed packing_list plain
printf '\054TMPC;DWPC/-127-63-0.1;TMPCX' | seed packing_list mixed

# Area texts on a file of four stations.
printf '\001dset' | seed area_texts dset
printf '\00025.5;-125.0;50.25;-65.5/-@NM/+SELV:0:1500' | seed area_texts box
printf '\003@OUN;72357/GAREA/-#35;-97;2;2' | seed area_texts stations
printf '\000@US/-@OK:C/OK/OUN+/SELV::300/STNM:72357' | seed area_texts codes
printf '\00435;-97.5' | seed area_texts location
printf '\004OUN' | seed area_texts location-station
printf '\004#35;-97;5;5' | seed area_texts plotting-box

# The short user texts: parser, count and room, then the text.
printf '\000\011\010 1;2-6-2;7=red;8=1:2:3;9=INIT?' | seed user_texts colours
printf '\001\000\000 2;1;40/3;5;10 ! every other point' | seed user_texts skip
printf '\002\000\000N/2' | seed user_texts merge
printf '\003\006\005tmpc>0;dwpc;;sknt<50' | seed user_texts parameters
printf '\004\000\000MEDIUM/2/1/111/N/C/HW' | seed user_texts text

# The program's command line, an argument a line.
printf -- '-auto\n-file:data/OUN.snd\n-stn:OUN\n-hour=110522/1200\n-gif:out.gif\n-nb\n-winter\n' |
  seed command_line automatic

# DM files: small sounding files written by the converter of this build, in
# both byte orders, read through the DM layer, as sounding files, by the
# loader and (patched into surface files) as surface files.
mk=$(dirname "$out")/tools/mksnfile
if [ -x "$mk" ]; then
  tmp=$(mktemp -d)
  level() { printf '%7s%7s%7s%7s%7s%7s%7s%7s\n' "$@"; }
  { level 1000.0 100 10.0 5.0 '' '' 90 10; level 850.0 1500 2.0 -1.0 '' '' 180 20
    level 500.0 5600 -20.0 '' '' '' 270 40; } > "$tmp/OUN_2024030100.txt"
  { level 990.0 200 12.0 6.0 '' '' 100 5; level 700.0 3100 -1.0 -9.0 '' '' 250 30; } > "$tmp/ABCDEFG_2024030112.txt"
  for order in le be; do
    flag=; [ $order = be ] && flag=-b
    ZAVTBL=$tables "$mk" $flag -s ABCDEFG,12345,40.5,-105.25,1600,CO,US -o "$tmp/$order.snd" \
      "$tmp/OUN_2024030100.txt" "$tmp/ABCDEFG_2024030112.txt"
    prefixed dm_file "dm-$order" '\000\100\020\040\010\030\060\100' "$tmp/$order.snd"
    prefixed dm_file "sn-$order" '\001\100\020\040\010\030\060\100' "$tmp/$order.snd"
    # The same file as a surface file: file type 1 (label word 24) and the
    # part named "SFDT".
    one='\001\000\000\000'; [ $order = be ] && one='\000\000\000\001'
    LC_ALL=C sed 's/SNDT/SFDT/' "$tmp/$order.snd" > "$tmp/$order.sfc"
    printf "$one" | dd of="$tmp/$order.sfc" bs=1 seek=92 conv=notrunc 2>/dev/null
    prefixed dm_file "sf-$order" '\003\004\060\040OUN\n' "$tmp/$order.sfc"
    prefixed dm_file "load-$order" '\002\001\020\040\010\030\060\100' "$tmp/$order.snd"
    # Real words that are no numbers: the 90-degree wind NaN, the 270-degree
    # one infinite (in the file's byte order).
    nan='\000\000\300\177' inf='\000\000\200\177' d90='\000\000\264\102' d270='\000\000\207\103'
    if [ $order = be ]; then
      nan='\177\300\000\000' inf='\177\200\000\000' d90='\102\264\000\000' d270='\103\207\000\000'
    fi
    cp "$tmp/$order.snd" "$tmp/$order.bad"
    for swap in "$d90 $nan" "$d270 $inf"; do
      set -- $swap
      at=$(LC_ALL=C grep -obUaP "$(printf '%b' "$1" | od -An -tx1 | sed 's/ /\\x/g')" "$tmp/$order.bad" | head -1 | cut -d: -f1)
      [ -n "$at" ] && printf '%b' "$2" | dd of="$tmp/$order.bad" bs=1 seek="$at" conv=notrunc 2>/dev/null
    done
    prefixed dm_file "load-nan-$order" '\002\001\020\040\010\030\060\100' "$tmp/$order.bad"
    prefixed dm_file "dm-nan-$order" '\000\100\020\040\010\030\060\100' "$tmp/$order.bad"
  done
  rm -rf "$tmp"
fi

# Grid files and navigation blocks of the grid writer, in both byte orders:
# opened, listed and read; the blocks read, compared and installed.
mkg=$(dirname "$out")/tools/mkgrdfile
if [ -x "$mkg" ]; then
  tmp=$(mktemp -d)
  "$mkg" "$tmp"
  for f in "$tmp"/*.grd; do
    prefixed grid_file "$(basename "$f" .grd)" '\200\377\100\040\377\010\200\001' "$f"
  done
  # A block claiming a billion columns and rows (words 5 and 6).
  cp "$tmp/nav-ced.blk" "$tmp/nav-ced-huge.blk"
  printf '\050\153\156\116\050\153\156\116' | dd of="$tmp/nav-ced-huge.blk" bs=1 seek=16 conv=notrunc 2>/dev/null
  for f in "$tmp"/nav-*.blk; do
    prefixed grid_navigation "$(basename "$f" .blk)" '\000' "$f"
    prefixed grid_navigation "$(basename "$f" .blk)-map" '\004' "$f"
  done
  rm -rf "$tmp"
fi
printf '\001850:500' | seed grid_navigation level
printf '\001:abc' | seed grid_navigation level-bad
printf '\002240101/0000\n240102/1200F006\nFIRST:LAST' | seed grid_navigation times
printf '\002991231/1200\n000101/0000\nF006' | seed grid_navigation times-partial
printf '\003@10;5' | seed grid_navigation point-indices
printf '\00335.18;-97.44' | seed grid_navigation point-position
printf '\003OUN' | seed grid_navigation point-station

# The inputs of a sounding listing: levels, coordinate, level and station
# parameters, time, area.
printf '\000all\npres\nDSET\nSTID;SLAT\nALL\n@OUN\n' | seed listing_inputs all
printf '\0011000-500/MAN\nPRES\nTMPC>0;XXXX;HGHT\nSELV\nLAST\nDSET\n' | seed listing_inputs mandatory
printf '\002MAN\nHGHT\nHGHT;DRCT\n\nLIST\n@ABQ;OUN\n' | seed listing_inputs heights
printf '\003850;500\nDSET\nDSET;OMEG\n\n110522/1200\n#35;-97;5;5\n' | seed listing_inputs omega

# Host installs: the rows as given (a surface at 2e9 mb without dew points
# above it; a level at 0 mb and a NaN temperature), and rows made from a
# start and a step each: 32,766 of them falling by 8% a row on to 0 mb,
# 150 from 1000 to 10 mb, 32,767 for the static record of 150, and 350
# saturated ones from 1000 mb (long enough for the searches' threads).
printf '\006\002\000\000\000\000\000\200\124\104\000\200\273\104\177\375\000\000\172\104\037\205\153\077\000\000\310\102\000\000\026\104\000\000\310\101\232\231\171\300\000\000\240\101\232\231\171\300\315\314\114\276\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\172\103\000\000\360\101' |
  seed host_calls past-the-top
printf '\002\004\000\000\000\000\000\200\124\104\000\200\273\104\000\225\000\000\172\104\063\063\323\300\000\000\310\102\000\000\110\103\000\000\310\101\146\146\246\277\000\000\160\101\146\146\246\277\315\314\114\276\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\160\103\000\000\014\102\315\314\314\075\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\202\103\000\000\064\102' |
  seed host_calls dense
printf '\003\005\000\000\000\000\000\200\124\104\000\200\273\104\177\376\000\100\175\104\000\000\000\277\000\000\000\000\000\000\040\101\000\000\360\101\270\036\205\275\000\000\260\101\051\134\217\275' |
  seed host_calls static-many
printf '\000\002\000\000\000\000\000\200\124\104\000\200\273\104\315\314\114\276\050\153\356\116\000\000\310\102\000\000\310\101\000\000\240\101\000\000\064\103\000\000\040\101\315\314\114\276\000\200\124\104\000\200\273\104\000\000\160\101\000\074\034\306\000\000\134\103\000\000\360\101\315\314\114\276\000\000\372\103\000\040\262\105\000\000\160\301\000\074\034\306\000\000\172\103\000\000\110\102\315\314\114\276\000\000\110\103\000\200\073\106\000\000\134\302\000\074\034\306\000\000\202\103\000\000\160\102' |
  seed host_calls impossible-surface
printf '\001\004\000\000\000\000\000\200\124\104\000\200\273\104\315\314\114\276\000\000\172\104\000\000\310\102\000\000\310\101\000\000\240\101\000\000\064\103\000\000\040\101\315\314\114\276\000\000\000\000\000\200\273\104\000\000\160\101\000\000\040\101\000\000\134\103\000\000\360\101\315\314\114\276\000\000\057\104\000\300\101\105\000\000\300\177\000\000\240\300\000\000\160\103\000\000\040\102\315\314\114\276\000\000\372\103\000\040\262\105\000\000\160\301\000\000\360\301\000\000\172\103\000\000\110\102' |
  seed host_calls zero-level
printf '\002\004\000\000\310\103\000\000\057\104\000\200\073\105\001\135\000\000\172\104\000\000\040\300\000\000\310\102\000\000\310\101\000\000\340\101\354\121\070\276\000\000\340\101\354\121\070\276\315\314\114\276\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\172\103\000\000\360\101\315\314\114\276\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\202\103\000\000\014\102' |
  seed host_calls saturated-350

# Plot set-up texts: PROJ, GAREA, PANEL, MAP, LATLON, title, title line.
printf '\375lcc/25;-95;25/nm\nus\nm5/3/2/2/p\n1/1/1/y+2\n2//1/2/5;10/25;-100/2\nTITLE\n\177' | seed plot_texts map
printf '\376log\n-40;1050;50;100;0\n0.1;0.1;0.9;0.9/1\n1\n1//1/1/10;100\nT\n\201' | seed plot_texts graph
printf '\374sat|nd\n#40;-95;10;20\nul/2///v\n0\n1\n\n\200' | seed plot_texts image
printf '\375def\nDSET\nh32\n\n1///0;0\nX\n\170' | seed plot_texts defaults

# Data-server replies and their texts, and pseudo-file descriptions.
printf '\000<?xml version="1.0"?>\n<response>\n  <item>100512/1200</item>\n  <item>100512/1800</item>\n</response>\n' |
  seed xml_reply times
printf '\000<!DOCTYPE response [<!ENTITY a "aaaa"><!ENTITY b "&a;&a;&a;">]><response><item>&b;</item></response>' |
  seed xml_reply entities
{ printf '\001'; cat "$data/tables/xslt/response.xlt"; printf '\000<response><item>x</item></response>'; } |
  seed xml_reply own-sheet
printf '\000LCC;93;65;121900;-1334590;250000;0;-950000;812705;812705' | seed server_texts lcc
printf '\000STR;30;40;500000;-1200000;600000;0;-1050000;500000;500000' | seed server_texts str
printf '\000MER;100;50;600000;2000000;0;-300000;-1000000' | seed server_texts mer
printf '\001\010\010201;202;abc;1e3;;+4' | seed server_texts numbers
printf '\002GFS_x\n100512/1200|100512/1800|991231/0000 x' | seed server_texts listing
printf 'TIRVEX V2 DATABASE INTERFACE|SOURCE:grid|PARMS:kzgrib|FILE:pack.tbl' | seed db_information grid
printf 'TIRVEX V2 DATABASE INTERFACE|FILE:f|SOURCE:metar|PARMS:obs' | seed db_information metar

# Image headers: a polar stereographic AREA directory (both byte orders)
# and a GINI heading with its product definition block.
area_header() {
  # words 1-2, then zeros to the navigation block's "PS  "
  printf '%b' "$1"
  head -c 248 /dev/zero
  printf 'PS  '
  head -c 3200 /dev/zero
}
{ printf '\001'; area_header '\000\000\000\000\004\000\000\000'; } | seed image_headers area-le
{ printf '\001'; area_header '\000\000\000\000\000\000\000\004'; } | seed image_headers area-be
{ printf '\000'; area_header '\000\000\000\000\004\000\000\000'; } | seed image_headers area-id
# AREA headers of navigated images (words in little-endian order): a GOES
# line of 2^31 - 1 pixels in a file of the header alone, an MSG disc of 16
# x 16 pixels at 696 lines and elements each with its pixels, and 20,000 x
# 20,000 Meteosat pixels.
le32() {
  for v in "$@"; do
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((v & 255)) $((v >> 8 & 255)) $((v >> 16 & 255)) $((v >> 24 & 255)))"
  done
}
# sat_area LINES ELEMENTS YRES XRES NAV: the directory, the navigation
# block (NAV, then zeros) and a calibration block of zeros.
sat_area() {
  le32 0 4 0 0 0 1 1 0 "$1" "$2" 1 "$3" "$4" 1 0
  head -c 72 /dev/zero
  le32 3328
  head -c 120 /dev/zero
  printf "$5"
  head -c $((2560 - $(printf "$5" | wc -c))) /dev/zero
  head -c 512 /dev/zero
}
goes_nav='GOES\174\061\014\000\300\324\001\000\000\000\000\000\312\034\017\000\000\000\000\000\141\126\100\000\000\000\000\000\144\000\000\000\240\206\001\000\000\000\000\000\000\000\000\000\240\273\015\000\000\000\000\000\310\206\127\004\300\047\011\000\210\350\002\000\035\074\014\000\210\350\002\000\230\072\000\000'
msat_nav='MSAT\000\000\000\000\000\000\000\000\001\000\000\000\001\000\000\000\342\004\000\000\000\000\000\000'
{ printf '\001'; sat_area 1 2147483647 1 1 "$goes_nav"; } | seed image_headers area-goes-line
{ printf '\000'; sat_area 16 16 696 696 'MSG '; head -c 256 /dev/zero | tr '\000' '\100'; } |
  seed image_headers area-msg-disc
{ printf '\001'; sat_area 20000 20000 1 1 "$msat_nav"; } | seed image_headers area-meteosat-huge
{ printf '\002TIGE01 KNES 031234  \n\000\014\000\004\000\000\000\000\005\005\003\014\042\070\000\005\000\050\000\036';
  head -c 600 /dev/zero; } | seed image_headers gini
{ printf '\000\000\023\000\000\000\000'; cat "$tables/sat/imgtyp.tbl"; } | seed image_types shipped
# Headers that claim more than their files hold: an AREA directory of
# 46340 x 46340 pixels with no data behind its 3328 bytes, and a GINI block
# of 65535 x 32767 pixels, both identified.
{ printf '\000\000\000\000\000\004\000\000\000'; head -c 24 /dev/zero
  printf '\004\265\000\000\004\265\000\000\001\000\000\000\001\000\000\000\001\000\000\000\001\000\000\000'
  head -c 76 /dev/zero; printf '\000\015\000\000'; head -c 120 /dev/zero; printf 'PS  '; head -c 3068 /dev/zero; } |
  seed image_headers area-past-end
{ printf '\000TIGE01 KNES 031234  \n\000\014\000\004\000\000\000\000\005\005\003\014\042\070\000\005\377\377\177\377';
  head -c 600 /dev/zero; } | seed image_headers gini-past-end

# Radar headers: a Level III and a mosaic header, framed and plain, and a
# NOWrad header, as the tests write them.
nids='\000\023\000\000\000\000\000\000\000\000\000\000\001\054\000\000\000\000\377\377\000\000\212\254\377\376\212\076\000\000\000\023\000\002'
{ printf '\000'; printf "$nids"; head -c 130 /dev/zero; } | seed radar_headers nids
{ printf '\001\000\036'; head -c 10 /dev/zero; printf '\047\020'; head -c 145 /dev/zero; } | seed radar_headers mosaic
{ printf '\003SDUS54 KOUN 171200\r\r\nN0RTLX\r\r\n'; printf "$nids"; head -c 130 /dev/zero; } | seed radar_headers framed
{ printf '\005\000\360\011NOWRAD\000\360\012480 640\000\360\013C -1.65 0.87 -0.52 0.0003 0.0006\000\360\014';
  head -c 240 /dev/zero; } | seed radar_headers nowrad
# Refusals that say what was wrong: a heading that is no "SDUS", a message
# no reader takes (no zlib stream), and a zlib product whole and cut in its
# stream (a radial product of 230 bins, two radials).
{ printf '\003TTAA54 KOUN 171200\r\r\nN0RTLX\r\r\n'; printf "$nids"; head -c 130 /dev/zero; } | seed radar_headers bad-envelope
{ printf '\003SDUS54 KOUN 171200\r\r\nN0RTLX\r\r\n'; head -c 200 /dev/zero | tr '\000' '\125'; } | seed radar_headers not-taken
zlib='\170\332\143\140\146\000\202\140\227\320\140\123\023\005\157\377\120\077\005\103\163\103\043\003\003\056\077\203\240\020\237\010\056\006\141\006\070\140\324\001\221\377\377\063\060\164\255\371\377\257\105\016\310\021\146\140\202\310\031\225\063\060\254\070\300\200\014'
zlib_rest='\130\033\230\030\130\031\270\030\370\031\104\030\044\031\344\030\224\031\064\030\164\031\214\030\314\031\154\030\034\031\334\030\274\031\060\201\015\003\166\160\142\275\074\220\174\006\345\061\061\060\002\111\056\323\345\100\232\213\201\313\135\011\000\052\366\025\147'
printf "\003SDUS54 KOUN 171200\r\r\nN0RTLX\r\r\n$zlib$zlib_rest" | seed radar_headers zlib
printf "\003SDUS54 KOUN 171200\r\r\nN0RTLX\r\r\n$zlib" | seed radar_headers zlib-cut
printf '\023\024\036\100\000\000\000Imager Visible\n' | seed netcdf_image visible
{ printf 'Imager 11 micron IR\n'; cat "$tables/sat/channel.tbl"; } | seed channel_table shipped

# Navigation blocks: a type pick, the form, four points, the image to set
# up (choices, resolutions, first line and element, columns and rows; here
# 500 x 500 pixels of the image's first 500 lines and elements), then the
# block's words (little-endian) of each module this build navigates.
pts='\004\000\000\040\000\040\000\200\000\200\000\140\000\140\000\320\000'
img='\001\001\001\000\001\000\001\001\364\000\001\364\000'
printf "\002\000$pts$img"'RADR\310\000\000\000\310\000\000\000\200\032\006\000\100\102\017\000\350\003\000\000\000\000\000\000\000\000\000\000' |
  seed nav_block radar
printf "\003\001$pts$img"'MSAT\000\000\000\000\000\000\000\000\001\000\000\000\001\000\000\000\342\004\000\000\000\000\000\000' |
  seed nav_block meteosat
printf "\004\003$pts$img"'MSG ' | seed nav_block msg
# GOES and GVAR: the test satellites over 75 W (words 2 to 20 of GOES;
# GVAR words 2 to 13, zeros, then the image date, time and instrument).
printf "\000\000$pts$img"'GOES\174\061\014\000\300\324\001\000\000\000\000\000\312\034\017\000\000\000\000\000\141\126\100\000\000\000\000\000\144\000\000\000\240\206\001\000\000\000\000\000\000\000\000\000\240\273\015\000\000\000\000\000\310\206\127\004\300\047\011\000\210\350\002\000\035\074\014\000\210\350\002\000\230\072\000\000' | seed nav_block goes
{ printf "\001\000$pts$img"'GVAR\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\117\103\070\377\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\020\230\031'; head -c 1416 /dev/zero; printf '\064\177\001\000\000\016\047\007\001\000\000\000'; } | seed nav_block gvar
printf "\006\000$pts$img"'MOLL\364\001\000\000\350\003\000\000\302\001\000\000\000\000\000\000\000\000\000\000\030\066\141\000' |
  seed nav_block mollweide
# The set-up of whole images: the GOES disc of 3750 x 1821 pixels at 8 x 4
# lines and elements, a GOES line of 2^31 - 1 pixels, 20,000 x 20,000
# Meteosat pixels and the GVAR disc of 7670 x 3946 pixels at 4 x 4 with the
# viewing angles asked for.
goes_words='GOES\174\061\014\000\300\324\001\000\000\000\000\000\312\034\017\000\000\000\000\000\141\126\100\000\000\000\000\000\144\000\000\000\240\206\001\000\000\000\000\000\000\000\000\000\240\273\015\000\000\000\000\000\310\206\127\004\300\047\011\000\210\350\002\000\035\074\014\000\210\350\002\000\230\072\000\000'
printf "\000\000$pts"'\001\010\004\000\001\000\001\016\246\000\007\035\000'"$goes_words" | seed nav_block goes-disc
printf "\000\000$pts"'\001\001\001\000\001\000\001\377\377\020\000\001\000'"$goes_words" | seed nav_block goes-line
printf "\003\000$pts"'\001\001\001\000\001\000\001\116\040\000\116\040\000''MSAT\000\000\000\000\000\000\000\000\001\000\000\000\001\000\000\000\342\004\000\000\000\000\000\000' |
  seed nav_block meteosat-huge
{ printf "\001\000$pts"'\003\004\004\000\001\000\001\035\366\000\017\152\000''GVAR\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\117\103\070\377\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\020\230\031'; head -c 1416 /dev/zero; printf '\064\177\001\000\000\016\047\007\001\000\000\000'; } |
  seed nav_block gvar-disc-angles

# Diagnostic expressions: a level byte, a mode byte (0 the text itself, 1 word choices), then the text.
for e in 'SUB(TMPK@850,TMPK@500)' 'ADD[TMPK;DWPC]' 'MIXR(DWPC,PRES)//MSAV' 'MAG(VEC)' 'MAG(WND)' \
         'TMPK^230101/0000:230101/0600@500%PRES+2' 'SUB(TMPK,ADD(TMPK,MIXS))' 'LYR_SWTM(TMPK|MAN)' 'PSYM' \
         'STAB@850:500' 'BVSQ(TMPK@850:500%SGMA)' 'UR(THRM@850:500)' 'UR(ISAL^230101/0000:230101/0600)' \
         'THTE(PRES,TMPK,DWPC)' 'LYR_SWTM(BVSQ(TMPK)|1000-500-100)' \
         'FRNT(THTA,WND)' 'UR(QVCL(THTA@850:500,WND@850:500))' 'MSDV(TMPK@850:500,WND@850:500)' \
         'RICH(WND@850:500)' 'PVOR(THTA@850:500,WND@850:500)' 'LYR_SWTM(WSHR(WND)|1000-500-100)' \
         'XSUM(1E38)' 'SM9S(MUL(TMPK,1E36))' 'LAP(1E38)' 'EXP(1E38,2)' 'MUL(PSYM,1E37)'; do
  printf '\000\000%s' "$e" | seed expressions "$(printf '%s' "$e" | tr -c 'A-Za-z0-9' '_')"
done
printf '\000\001\000\007\023\010\025\024\007\024' | seed expressions grammar-sub

# Layer texts: a coordinate byte, a mode byte (0..3 a function with inner expressions NUL level text, 4 the text itself).
printf '\000\000TMPK\000MAN' | seed layer_texts swtm-man
printf '\000\001TMPK&MXOUT&PRES\0001000-500-100' | seed layer_texts mxmn-range
printf '\000\002PRES&TMPK&270&1&0\000ALL' | seed layer_texts fvonisfc-all
printf '\001\000LDF(TMPK)\0000;1000;3000' | seed layer_texts swtm-layers
printf '\000\004SUB(LYR_SWTM(TMPK|850;500),LYR_MXMN(TMPK&MNVAL|1000-100-0))' | seed layer_texts two-calls

# Pixel readers: the record's members as the targets read them, then the
# file's bytes.
{ printf '\000\000\000\000\012\000\022\004\004\001\001\000\001\000\000\000\000'; head -c 8 /dev/zero;
  printf '\001\002\003\004\005\006\007\010\011\012\013\014\015\016\017\020'; } | seed area_pixels area
{ printf '\000\000\000\000\012\000\022\004\002\001\001\004\001\000\000\001\000'; head -c 8 /dev/zero;
  printf '\377\377\377\377\001\002\003\004\377\377\377\377\005\006\007\010'; } | seed area_pixels area-prefix
{ printf '\001\000\000\000\012\000\022\004\004\001\001\000\001\000\000\000\000'; head -c 8 /dev/zero;
  printf '\001\002\003\004\005\006\007\010\011\012\013\014'; } | seed area_pixels gini-short
{ printf '\000\000\000\000\024\001\001\001\000\002\000\034\002\000\023';
  printf '\000\001\000\005\000\000\001\054\032\033\034\035\036\037\030\031\032\033'; } | seed nids_pixels radial
{ printf '\000\000\000\000\010\001\000\001\000\002\000\034\002\000\023';
  printf '\000\002\000\002\000\002\043\041\000\001\210'; } | seed nids_pixels raster
{ printf '\002\000\000\000\050\001\001\000\000\002\000\034\002\000\023\000\024\000\000\003\204';
  printf '\001\002\003\004\005\006\007\010\011\012\013\014\015\016\017\001\002\003\004\005\006\007'; } | seed nids_pixels wedge
{ printf '\000\000\000\002\012'; head -c 60 /dev/zero; printf '\376\300\000\005'; head -c 56 /dev/zero;
  head -c 16 /dev/zero; printf '\000\020'; head -c 10 /dev/zero;
  printf '\000\001\000\004\000\000\000\144\102\126\142\300'; } | seed highres_pixels reflectivity
{ printf '\000\000\003\000\012\000\002\001';
  printf '\000\360\014\000\001\045\347\011\000\360\014\000\002\323\001\000\000\360\002'; } | seed nowrad_pixels lines
{ printf '\000\000\000\000\110\000\005\013\101'; printf '\377\377\377\001\034\035\036\037'; head -c 40 /dev/zero;
  printf '\041\054\063'; head -c 1389 /dev/zero;
  printf '\377\377\375'; head -c 13 /dev/zero; printf '\004\322\000\001'; head -c 1420 /dev/zero; } | seed fax_product chart
{ printf '\002\000\000\000\110\000\005\013\101'; printf '\377\377\377\001\034\035\036\037'; head -c 40 /dev/zero;
  printf '\041\054\063'; head -c 1389 /dev/zero;
  printf '\377\377\375'; head -c 13 /dev/zero; printf '\004\322\000\001'; head -c 1420 /dev/zero; } | seed fax_product chart-dispatch
printf '\024\036\001\000\005\014' | seed netcdf_pixels exact
# The same records read through the drivers' dispatch (the first byte, or
# the byte of a choice, says so), and records claiming more than their files
# can fill: 200 x 200 AREA pixels behind 16 bytes, 300 x 300 raster pixels
# behind 18.
{ printf '\002\000\000\000\012\000\022\004\004\001\001\000\001\000\000\000\000'; head -c 8 /dev/zero;
  printf '\001\002\003\004\005\006\007\010\011\012\013\014\015\016\017\020'; } | seed area_pixels area-dispatch
{ printf '\002\000\000\310\310\000\001\000\001\000\000\000\000'; head -c 8 /dev/zero;
  printf '\001\002\003\004\005\006\007\010\011\012\013\014\015\016\017\020'; } | seed area_pixels area-past-file
{ printf '\003\000\000\000\024\001\001\001\000\002\000\034\002\000\023';
  printf '\000\001\000\005\000\000\001\054\032\033\034\035\036\037\030\031\032\033'; } | seed nids_pixels radial-dispatch
{ printf '\003\000\000\001\054\001\000\001\000\002\000\034\002\000\023';
  printf '\000\001\000\005\000\000\001\054\032\033\034\035\036\037\030\031\032\033'; } | seed nids_pixels raster-past-file
{ printf '\004\000\000\000\024\001\001\001\000\226\001\234\040\000\023'; printf "SDUS54 KOUN 171200\r\r\nN0RTLX\r\r\n$zlib"; } |
  seed nids_pixels zlib-cut-dispatch
{ printf '\005\000\000\002\012'; head -c 60 /dev/zero; printf '\376\300\000\005'; head -c 56 /dev/zero;
  head -c 16 /dev/zero; printf '\000\020'; head -c 10 /dev/zero;
  printf '\000\001\000\004\000\000\000\144\102\126\142\300'; } | seed highres_pixels reflectivity-dispatch
{ printf '\000\000\003\000\012\000\002\003';
  printf '\000\360\014\000\001\045\347\011\000\360\014\000\002\323\001\000\000\360\002'; } | seed nowrad_pixels lines-dispatch
printf '\024\036\001\000\005\016' | seed netcdf_pixels exact-dispatch
printf '\024\036\051\051\005\016' | seed netcdf_pixels past-file-dispatch
{ printf '\116\003\002\002\130\002\274'; printf 'GOES 78 4 1 5.2285 15.6854 0 937.23 -0.386 1.001 0\n';
  cat "$tables/sat/imgcoeffs.tbl"; } | seed imgcoeffs_table goes
{ printf '\002'; cat "$tables/colors/imgbank.tbl"; } | seed image_banks shipped

# The engine's grid-file lists and time texts ("@" is the fixture directory).
printf '@multi.grd\n\n230101/0000F000-230101/0000F006;LAST\n\001' | seed grid_file_lists plain
printf 'MDL\n\nALLF006;FIRST:LAST\n\000' | seed grid_file_lists templated
printf 'MDL|230101/00+@multi.grd\n@multi.grd\n230101/0000F000:230101/0000F006\n\002' | seed grid_file_lists output
printf '{ENS|230101/00,@multi.grd}+MDL\n\n230101/0000F000-230101/1200F000-12\n\005' | seed grid_file_lists ensemble
printf 'FCS\n\nFIRST-LAST;230101/0000F000:230101/0000F006-230101/0000F006:230101/0000F012-06\n\001' | seed grid_file_lists forecasts
printf '{30%%@a.grd,ENS}\nTMPK\n230101/0000F000\n' | seed ensemble_specs weighted
printf '{MDL,MDL|230101/00}\nSUB(TMPK,TMPK+2)\n230101/1200F000\n' | seed ensemble_specs cycles
printf '{ENS|230101/00,50%%NODIR,EF}\nTMPK[+1]\n230101/0000F000\n' | seed ensemble_specs bad

# Model point soundings: grid shape and surface, overwritten bytes, then the
# point and the columns.
printf '\020\010\001\000\001\000\00035.3;-97.7\000' | seed model_sounding latlon
printf '\020\010\000\001\000\000\000@5;4\000PRES;HGHT;TEMP;DWPT' | seed model_sounding nosurface
printf '\020\010\002\000\001\000\002\000\020\377\000\04035/-98\000' | seed model_sounding overwritten
# Navigations that claim other grids: more rows than the records, a billion rows, turned off the earth.
printf '\020\010\001\000\001\001\00035.3;-97.7\000' | seed model_sounding claims-rows
printf '\020\010\001\000\001\002\00035.3;-97.7\000' | seed model_sounding claims-billion
printf '\020\010\001\000\001\003\00035.3;-97.7\000' | seed model_sounding claims-off-earth
