# ravelor-sweep's time chart. Texts: the title, keys and files' names.
# Data: seconds (a bin's middle), ops/s of all copies in that bin.
$text << EOD
1 copy
2 copies
ravelor-sweep throughput over time: 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 100 ops per copy, on /d/a.img
/charts/out-time.png
/charts/out-time.svg
EOD
$t1 << EOD
0.025000 100.000
0.075000 NaN
EOD
$t2 << EOD
0.050000 150.000
0.150000 150.000
0.250000 50.000
EOD

reset
set terminal pngcairo size 1000,600 noenhanced font 'sans,10'
set encoding utf8
set output $text[4]
set title $text[3] noenhanced
set xlabel 'seconds from the first begin'
set xrange [0:0.4]
set xtics ('0' 0, '0.1' 0.1, '0.2' 0.2, '0.3' 0.3, '0.4' 0.4)
set ylabel 'ops/s'
set yrange [0:200]
set ytics ('0' 0, '50' 50, '100' 100, '150' 150, '200' 200)
set grid
set key below center horizontal samplen 3 height 1.5
plot $t1 using 1:2 with linespoints linecolor 1 pointtype 7 pointsize 0.5 title $text[1] noenhanced, \
     $t2 using 1:2 with linespoints linecolor 2 pointtype 7 pointsize 0.5 title $text[2] noenhanced
unset output

reset
set terminal svg size 1000,600 noenhanced font 'sans,10'
set encoding utf8
set output $text[5]
set title $text[3] noenhanced
set xlabel 'seconds from the first begin'
set xrange [0:0.4]
set xtics ('0' 0, '0.1' 0.1, '0.2' 0.2, '0.3' 0.3, '0.4' 0.4)
set ylabel 'ops/s'
set yrange [0:200]
set ytics ('0' 0, '50' 50, '100' 100, '150' 150, '200' 200)
set grid
set key below center horizontal samplen 3 height 1.5
plot $t1 using 1:2 with linespoints linecolor 1 pointtype 7 pointsize 0.5 title $text[1] noenhanced, \
     $t2 using 1:2 with linespoints linecolor 2 pointtype 7 pointsize 0.5 title $text[2] noenhanced
unset output
