# ravelor-sweep's ratio chart. Texts: the title, keys and files' names.
# Data: copies, then the ops/s ratio, its interval's low and high end, then
# the p99's likewise (a ratio without an interval its own ends).
$text << EOD
ravelor-sweep compare: each side's ratio to before, with 95% intervals from the repeats
/charts/it's-ratio.png
/charts/it's-ratio.svg
ops/s: after" ; system 'touch x' ; ", 70% reads, 100% random, 4 KiB blocks, blocks 0-25599
p99: after" ; system 'touch x' ; ", 70% reads, 100% random, 4 KiB blocks, blocks 0-25599
EOD
$r1 << EOD
1 0.786245 0.588291 1.050809 1.244033 1.080632 1.432143
2 0.797474 0.675809 0.941043 1.327946 1.207490 1.460418
4 0.666667 0.666667 0.666667 1.800000 1.800000 1.800000
EOD

reset
set terminal pngcairo size 1000,626 noenhanced font 'sans,10'
set encoding utf8
set output $text[2]
set title $text[1] noenhanced
set xlabel 'copies'
set logscale x 2
set xrange [0.714:5.600]
set xtics (1, 2, 4)
set ylabel 'ratio to the baseline'
set logscale y
set yrange [0.4706329513:2.25]
set ytics ('0.5' 0.5, '1' 1, '2' 2)
set grid
set key at screen 0.01,0.01 left bottom vertical maxcols 1 samplen 3
set bmargin 6
set arrow from graph 0, first 1 to graph 1, first 1 nohead linecolor rgb 'black' dashtype 2
plot $r1 using 1:2:3:4 with yerrorlines linecolor 1 pointtype 7 title $text[4] noenhanced, \
     $r1 using 1:5:6:7 with yerrorlines linecolor 1 dashtype 2 pointtype 6 title $text[5] noenhanced
unset output

reset
set terminal svg size 1000,626 noenhanced font 'sans,10'
set encoding utf8
set output $text[3]
set title $text[1] noenhanced
set xlabel 'copies'
set logscale x 2
set xrange [0.714:5.600]
set xtics (1, 2, 4)
set ylabel 'ratio to the baseline'
set logscale y
set yrange [0.4706329513:2.25]
set ytics ('0.5' 0.5, '1' 1, '2' 2)
set grid
set key at screen 0.01,0.01 left bottom vertical maxcols 1 samplen 3
set bmargin 6
set arrow from graph 0, first 1 to graph 1, first 1 nohead linecolor rgb 'black' dashtype 2
plot $r1 using 1:2:3:4 with yerrorlines linecolor 1 pointtype 7 title $text[4] noenhanced, \
     $r1 using 1:5:6:7 with yerrorlines linecolor 1 dashtype 2 pointtype 6 title $text[5] noenhanced
unset output
