! Graphics colours of the PostScript colour device: colour 0 is the paper,
! 1 to 32 the print colours. Columns as in coltbl.xwp.
!
! name           abbr  red green blue
white            WHT   N   N   N
black            BLK   N   N   N
red              RED   N   N   N
green4           GN4   N   N   N
blue             BLU   N   N   N
goldenrod        GRD   N   N   N
darkcyan         DCY   0 139 139
magenta          MAG   N   N   N
sienna3          SI3   N   N   N
chocolate        CHO   N   N   N
peru             PER   N   N   N
DeepPink         DPK   N   N   N
IndianRed1       IR1   N   N   N
firebrick2       FB2   N   N   N
red4             RD4   N   N   N
red3             RD3   N   N   N
OrangeRed2       OR2   N   N   N
DarkOrange1      DO1   N   N   N
orange3          OG3   N   N   N
DarkGoldenrod    DGR 184 134  11
OliveDrab        OLD   N   N   N
ForestGreen      FGN   N   N   N
green3           GN3   N   N   N
DarkGreen        DGN   N   N   N
DodgerBlue4      DB4   N   N   N
DodgerBlue1      DB1   N   N   N
SteelBlue        STB   N   N   N
navy             NAV   N   N   N
MediumPurple3    MP3   N   N   N
purple2          PU2   N   N   N
magenta4         MG4   N   N   N
gray25           G25   N   N   N
gray50           G50   N   N   N
