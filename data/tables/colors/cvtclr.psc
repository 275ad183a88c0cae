! Display colours meant for a dark background, turned into colours that
! show on white paper. Columns: colour number, name, abbreviation, red,
! green, blue, X colour name. Colours not listed stay as the display has
! them.
!
 0  white           WHT 255 255 255 white
 1  black           BLK   0   0   0 black
 5  goldenrod       GRD 218 165  32 goldenrod
 6  darkcyan        DCY   0 139 139 dark cyan
10  peru            PER 205 133  63 peru
11  LightPink3      LP3 205 140 149 LightPink3
19  DarkGoldenrod   DGR 184 134  11 dark goldenrod
20  yellow3         YL3 205 205   0 yellow3
21  chartreuse3     CH3 102 205   0 chartreuse3
27  cyan4           CY4   0 139 139 cyan4
31  black           BLK   0   0   0 black
32  gray50          G50 127 127 127 gray50
