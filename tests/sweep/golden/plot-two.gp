# ravelor-sweep's charts. Texts: the titles, keys and files' names.
# Data: copies, ops/s (median, lowest, highest), MiB/s (likewise),
# p50, p99 and p99.9 latency in ms (medians of the runs), the reads'
# and the writes' p99 (NaN where the runs did not do both).
$text << EOD
ravelor-sweep throughput: 2 workloads
/charts/it's-throughput.png
/charts/it's-throughput.svg
ops/s: 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 100 ops per copy, on /d/a.img
saturates at 2 copies: 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 100 ops per copy, on /d/a.img
ops/s: 70 100 4096 0 25600 rec,lat=1 100 on /d/a.img /d/b.img
saturates at 4 copies: 70 100 4096 0 25600 rec,lat=1 100 on /d/a.img /d/b.img
ravelor-sweep latency: 2 workloads
/charts/it's-latency.png
/charts/it's-latency.svg
p50: 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 100 ops per copy, on /d/a.img
p99: 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 100 ops per copy, on /d/a.img
p99.9: 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 100 ops per copy, on /d/a.img
saturates at 2 copies (p99): 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 100 ops per copy, on /d/a.img
p50: 70 100 4096 0 25600 rec,lat=1 100 on /d/a.img /d/b.img
p99: 70 100 4096 0 25600 rec,lat=1 100 on /d/a.img /d/b.img
p99.9: 70 100 4096 0 25600 rec,lat=1 100 on /d/a.img /d/b.img
saturates at 4 copies (p99): 70 100 4096 0 25600 rec,lat=1 100 on /d/a.img /d/b.img
EOD
$s1 << EOD
1 1000.000 900.000 1200.000 3.906250 3.515625 4.687500 0.100000 0.200000 0.300000 NaN NaN
2 2000.000 2000.000 2000.000 7.812500 7.812500 7.812500 0.100000 0.400000 0.500000 NaN NaN
4 2100.000 2100.000 2100.000 8.203125 8.203125 8.203125 0.300000 0.900000 1.200000 NaN NaN
EOD
$sat1 << EOD
2 2000.000 2000.000 7.812500 0.400000
EOD
$s2 << EOD
4 5000.000 5000.000 5000.000 19.531250 19.531250 19.531250 0.700000 1.500000 2.000000 NaN NaN
8 5100.000 5100.000 5100.000 19.921875 19.921875 19.921875 1.400000 3.000000 4.000000 NaN NaN
EOD
$sat2 << EOD
4 5000.000 5000.000 19.531250 1.500000
EOD

reset
set terminal pngcairo size 1000,652 noenhanced font 'sans,10'
set encoding utf8
set output $text[2]
set title $text[1] noenhanced
set xlabel 'copies'
set logscale x 2
set xrange [0.714:11.200]
set xtics (1, 2, 4, 8)
set ylabel 'ops/s'
set yrange [0:6000]
set ytics ('0' 0, '2k' 2000, '4k' 4000, '6k' 6000)
set ytics nomirror
set y2label 'MiB/s (4 KiB an operation)'
set link y2 via y*0.00390625 inverse y/0.00390625
set y2tics ('0' 0, '5' 5, '10' 10, '15' 15, '20' 20)
set grid
set key at screen 0.01,0.01 left bottom vertical maxcols 1 samplen 3
set bmargin 8
plot $s1 using 1:2:3:4 with yerrorlines linecolor 1 pointtype 7 title $text[4] noenhanced, \
     $sat1 using 1:2 with points linecolor 1 pointtype 6 pointsize 3 linewidth 2 title $text[5] noenhanced, \
     $s2 using 1:2:3:4 with yerrorlines linecolor 2 pointtype 7 title $text[6] noenhanced, \
     $sat2 using 1:2 with points linecolor 2 pointtype 6 pointsize 3 linewidth 2 title $text[7] noenhanced
unset output

reset
set terminal svg size 1000,652 noenhanced font 'sans,10'
set encoding utf8
set output $text[3]
set title $text[1] noenhanced
set xlabel 'copies'
set logscale x 2
set xrange [0.714:11.200]
set xtics (1, 2, 4, 8)
set ylabel 'ops/s'
set yrange [0:6000]
set ytics ('0' 0, '2k' 2000, '4k' 4000, '6k' 6000)
set ytics nomirror
set y2label 'MiB/s (4 KiB an operation)'
set link y2 via y*0.00390625 inverse y/0.00390625
set y2tics ('0' 0, '5' 5, '10' 10, '15' 15, '20' 20)
set grid
set key at screen 0.01,0.01 left bottom vertical maxcols 1 samplen 3
set bmargin 8
plot $s1 using 1:2:3:4 with yerrorlines linecolor 1 pointtype 7 title $text[4] noenhanced, \
     $sat1 using 1:2 with points linecolor 1 pointtype 6 pointsize 3 linewidth 2 title $text[5] noenhanced, \
     $s2 using 1:2:3:4 with yerrorlines linecolor 2 pointtype 7 title $text[6] noenhanced, \
     $sat2 using 1:2 with points linecolor 2 pointtype 6 pointsize 3 linewidth 2 title $text[7] noenhanced
unset output

reset
set terminal pngcairo size 1000,704 noenhanced font 'sans,10'
set encoding utf8
set output $text[9]
set title $text[8] noenhanced
set xlabel 'ops/s'
set xrange [0:6000]
set xtics ('0' 0, '2k' 2000, '4k' 4000, '6k' 6000)
set ylabel 'latency'
set logscale y 10
set yrange [0.05:10]
set ytics ('50 µs' 0.05, '100 µs' 0.1, '200 µs' 0.2, '500 µs' 0.5, '1 ms' 1, '2 ms' 2, '5 ms' 5, '10 ms' 10)
set grid
set key at screen 0.01,0.01 left bottom vertical maxcols 1 samplen 3
set bmargin 12
plot $s1 using 2:8 with linespoints linecolor 1 dashtype 1 pointtype 7 title $text[11] noenhanced, \
     $s1 using 2:9 with linespoints linecolor 2 dashtype 1 pointtype 7 title $text[12] noenhanced, \
     $s1 using 2:10 with linespoints linecolor 3 dashtype 1 pointtype 7 title $text[13] noenhanced, \
     $s1 using 2:8:(sprintf('%d', $1)) with labels offset 0,-1.2 notitle, \
     $sat1 using 3:5 with points linecolor 2 pointtype 6 pointsize 3 linewidth 2 title $text[14] noenhanced, \
     $s2 using 2:8 with linespoints linecolor 6 dashtype 1 pointtype 7 title $text[15] noenhanced, \
     $s2 using 2:9 with linespoints linecolor 7 dashtype 1 pointtype 7 title $text[16] noenhanced, \
     $s2 using 2:10 with linespoints linecolor 4 dashtype 1 pointtype 7 title $text[17] noenhanced, \
     $s2 using 2:8:(sprintf('%d', $1)) with labels offset 0,-1.2 notitle, \
     $sat2 using 3:5 with points linecolor 7 pointtype 6 pointsize 3 linewidth 2 title $text[18] noenhanced
unset output

reset
set terminal svg size 1000,704 noenhanced font 'sans,10'
set encoding utf8
set output $text[10]
set title $text[8] noenhanced
set xlabel 'ops/s'
set xrange [0:6000]
set xtics ('0' 0, '2k' 2000, '4k' 4000, '6k' 6000)
set ylabel 'latency'
set logscale y 10
set yrange [0.05:10]
set ytics ('50 µs' 0.05, '100 µs' 0.1, '200 µs' 0.2, '500 µs' 0.5, '1 ms' 1, '2 ms' 2, '5 ms' 5, '10 ms' 10)
set grid
set key at screen 0.01,0.01 left bottom vertical maxcols 1 samplen 3
set bmargin 12
plot $s1 using 2:8 with linespoints linecolor 1 dashtype 1 pointtype 7 title $text[11] noenhanced, \
     $s1 using 2:9 with linespoints linecolor 2 dashtype 1 pointtype 7 title $text[12] noenhanced, \
     $s1 using 2:10 with linespoints linecolor 3 dashtype 1 pointtype 7 title $text[13] noenhanced, \
     $s1 using 2:8:(sprintf('%d', $1)) with labels offset 0,-1.2 notitle, \
     $sat1 using 3:5 with points linecolor 2 pointtype 6 pointsize 3 linewidth 2 title $text[14] noenhanced, \
     $s2 using 2:8 with linespoints linecolor 6 dashtype 1 pointtype 7 title $text[15] noenhanced, \
     $s2 using 2:9 with linespoints linecolor 7 dashtype 1 pointtype 7 title $text[16] noenhanced, \
     $s2 using 2:10 with linespoints linecolor 4 dashtype 1 pointtype 7 title $text[17] noenhanced, \
     $s2 using 2:8:(sprintf('%d', $1)) with labels offset 0,-1.2 notitle, \
     $sat2 using 3:5 with points linecolor 7 pointtype 6 pointsize 3 linewidth 2 title $text[18] noenhanced
unset output
