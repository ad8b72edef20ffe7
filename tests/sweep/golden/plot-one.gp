# ravelor-sweep's charts. Texts: the titles, keys and files' names.
# Data: copies, ops/s (median, lowest, highest), MiB/s (likewise),
# p50, p99 and p99.9 latency in ms (medians of the runs), the reads'
# and the writes' p99 (NaN where the runs did not do both).
$text << EOD
ravelor-sweep throughput: 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 100 ops per copy, on /d/a.img
/charts/out-throughput.png
/charts/out-throughput.svg
ops/s
ravelor-sweep latency: 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 100 ops per copy, on /d/a.img
/charts/out-latency.png
/charts/out-latency.svg
p50
p99
p99.9
EOD
$s1 << EOD
1 1000.000 900.000 1200.000 3.906250 3.515625 4.687500 0.100000 0.200000 0.300000 NaN NaN
2 2000.000 2000.000 2000.000 7.812500 7.812500 7.812500 0.100000 0.400000 0.500000 NaN NaN
4 2100.000 2100.000 2100.000 8.203125 8.203125 8.203125 0.300000 0.900000 1.200000 NaN NaN
EOD

reset
set terminal pngcairo size 1000,600 noenhanced font 'sans,10'
set encoding utf8
set output $text[2]
set title $text[1] noenhanced
set xlabel 'copies'
set logscale x 2
set xrange [0.714:5.600]
set xtics (1, 2, 4)
set ylabel 'ops/s'
set yrange [0:2500]
set ytics ('0' 0, '500' 500, '1k' 1000, '1.5k' 1500, '2k' 2000, '2.5k' 2500)
set ytics nomirror
set y2label 'MiB/s (4 KiB an operation)'
set link y2 via y*0.00390625 inverse y/0.00390625
set y2tics ('0' 0, '2' 2, '4' 4, '6' 6, '8' 8)
set grid
set key below center horizontal samplen 3 height 1.5
plot $s1 using 1:2:3:4 with yerrorlines linecolor 1 pointtype 7 title $text[4] noenhanced
unset output

reset
set terminal svg size 1000,600 noenhanced font 'sans,10'
set encoding utf8
set output $text[3]
set title $text[1] noenhanced
set xlabel 'copies'
set logscale x 2
set xrange [0.714:5.600]
set xtics (1, 2, 4)
set ylabel 'ops/s'
set yrange [0:2500]
set ytics ('0' 0, '500' 500, '1k' 1000, '1.5k' 1500, '2k' 2000, '2.5k' 2500)
set ytics nomirror
set y2label 'MiB/s (4 KiB an operation)'
set link y2 via y*0.00390625 inverse y/0.00390625
set y2tics ('0' 0, '2' 2, '4' 4, '6' 6, '8' 8)
set grid
set key below center horizontal samplen 3 height 1.5
plot $s1 using 1:2:3:4 with yerrorlines linecolor 1 pointtype 7 title $text[4] noenhanced
unset output

reset
set terminal pngcairo size 1000,600 noenhanced font 'sans,10'
set encoding utf8
set output $text[6]
set title $text[5] noenhanced
set xlabel 'ops/s'
set xrange [0:2500]
set xtics ('0' 0, '500' 500, '1k' 1000, '1.5k' 1500, '2k' 2000, '2.5k' 2500)
set ylabel 'latency'
set logscale y 10
set yrange [0.05:2]
set ytics ('50 µs' 0.05, '100 µs' 0.1, '200 µs' 0.2, '500 µs' 0.5, '1 ms' 1, '2 ms' 2)
set grid
set key below center horizontal samplen 3 height 1.5
plot $s1 using 2:8 with linespoints linecolor 1 dashtype 1 pointtype 7 title $text[8] noenhanced, \
     $s1 using 2:9 with linespoints linecolor 2 dashtype 1 pointtype 7 title $text[9] noenhanced, \
     $s1 using 2:10 with linespoints linecolor 3 dashtype 1 pointtype 7 title $text[10] noenhanced, \
     $s1 using 2:8:(sprintf('%d', $1)) with labels offset 0,-1.2 notitle
unset output

reset
set terminal svg size 1000,600 noenhanced font 'sans,10'
set encoding utf8
set output $text[7]
set title $text[5] noenhanced
set xlabel 'ops/s'
set xrange [0:2500]
set xtics ('0' 0, '500' 500, '1k' 1000, '1.5k' 1500, '2k' 2000, '2.5k' 2500)
set ylabel 'latency'
set logscale y 10
set yrange [0.05:2]
set ytics ('50 µs' 0.05, '100 µs' 0.1, '200 µs' 0.2, '500 µs' 0.5, '1 ms' 1, '2 ms' 2)
set grid
set key below center horizontal samplen 3 height 1.5
plot $s1 using 2:8 with linespoints linecolor 1 dashtype 1 pointtype 7 title $text[8] noenhanced, \
     $s1 using 2:9 with linespoints linecolor 2 dashtype 1 pointtype 7 title $text[9] noenhanced, \
     $s1 using 2:10 with linespoints linecolor 3 dashtype 1 pointtype 7 title $text[10] noenhanced, \
     $s1 using 2:8:(sprintf('%d', $1)) with labels offset 0,-1.2 notitle
unset output
