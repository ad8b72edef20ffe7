# ravelor-sweep's time chart. Texts: the title, keys and files' names.
# Data: seconds (a bin's middle), ops/s of all copies in that bin.
$text << EOD
1 copy: 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 100 ops per copy, on /d/a.img
2 copies: 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 100 ops per copy, on /d/a.img
8 copies: 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 100 ops per copy, on /d/x"y�EOD
ravelor-sweep throughput over time: several workloads
/charts/it's-time.png
/charts/it's-time.svg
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
$t3 << EOD
0.500000 7.500
EOD

reset
set terminal pngcairo size 1000,639 noenhanced font 'sans,10'
set encoding utf8
set output $text[5]
set title $text[4] noenhanced
set xlabel 'seconds from the first begin'
set xrange [0:1.2]
set xtics ('0' 0, '0.2' 0.2, '0.4' 0.4, '0.6' 0.6, '0.8' 0.8, '1' 1, '1.2' 1.2)
set ylabel 'ops/s'
set yrange [0:200]
set ytics ('0' 0, '50' 50, '100' 100, '150' 150, '200' 200)
set grid
set key at screen 0.01,0.01 left bottom vertical maxcols 1 samplen 3
set bmargin 7
plot $t1 using 1:2 with linespoints linecolor 1 pointtype 7 pointsize 0.5 title $text[1] noenhanced, \
     $t2 using 1:2 with linespoints linecolor 2 pointtype 7 pointsize 0.5 title $text[2] noenhanced, \
     $t3 using 1:2 with linespoints linecolor 3 pointtype 7 pointsize 0.5 title $text[3] noenhanced
unset output

reset
set terminal svg size 1000,639 noenhanced font 'sans,10'
set encoding utf8
set output $text[6]
set title $text[4] noenhanced
set xlabel 'seconds from the first begin'
set xrange [0:1.2]
set xtics ('0' 0, '0.2' 0.2, '0.4' 0.4, '0.6' 0.6, '0.8' 0.8, '1' 1, '1.2' 1.2)
set ylabel 'ops/s'
set yrange [0:200]
set ytics ('0' 0, '50' 50, '100' 100, '150' 150, '200' 200)
set grid
set key at screen 0.01,0.01 left bottom vertical maxcols 1 samplen 3
set bmargin 7
plot $t1 using 1:2 with linespoints linecolor 1 pointtype 7 pointsize 0.5 title $text[1] noenhanced, \
     $t2 using 1:2 with linespoints linecolor 2 pointtype 7 pointsize 0.5 title $text[2] noenhanced, \
     $t3 using 1:2 with linespoints linecolor 3 pointtype 7 pointsize 0.5 title $text[3] noenhanced
unset output
