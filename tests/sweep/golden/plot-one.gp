# ravelor-sweep's charts. Texts: the titles, keys and files' names.
# Data: copies, ops/s (median, lowest, highest), MiB/s (likewise),
# p50, p99 and p99.9 latency in ms (medians of the runs).
$text << EOD
ravelor-sweep throughput: 70 100 4096 0 25600 7 100 on /d/a.img
/charts/out-throughput.png
/charts/out-throughput.svg
ops/s
MiB/s
ravelor-sweep latency against throughput: 70 100 4096 0 25600 7 100 on /d/a.img
/charts/out-latency.png
/charts/out-latency.svg
p50
p99
p99.9
EOD
$s1 << EOD
1 1000.000 900.000 1200.000 3.906250 3.515625 4.687500 0.100000 0.200000 0.300000
2 2000.000 2000.000 2000.000 7.812500 7.812500 7.812500 0.100000 0.400000 0.500000
4 2100.000 2100.000 2100.000 8.203125 8.203125 8.203125 0.300000 0.900000 1.200000
EOD

reset
set terminal pngcairo size 1000,600 noenhanced font 'sans,10'
set output $text[2]
set title $text[1] noenhanced
set xlabel 'copies'
set logscale x 2
set xrange [0.714:5.600]
set xtics (1, 2, 4)
set ylabel 'ops/s'
set y2label 'MiB/s'
set yrange [0:*]
set y2range [0:*]
set ytics nomirror
set y2tics
set grid
set key top left
plot $s1 using 1:2:3:4 with yerrorlines linecolor 1 pointtype 7 title $text[4] noenhanced, \
     $s1 using 1:5:6:7 axes x1y2 with yerrorlines linecolor 2 dashtype 2 pointtype 4 title $text[5] noenhanced
unset output

reset
set terminal svg size 1000,600 noenhanced font 'sans,10'
set output $text[3]
set title $text[1] noenhanced
set xlabel 'copies'
set logscale x 2
set xrange [0.714:5.600]
set xtics (1, 2, 4)
set ylabel 'ops/s'
set y2label 'MiB/s'
set yrange [0:*]
set y2range [0:*]
set ytics nomirror
set y2tics
set grid
set key top left
plot $s1 using 1:2:3:4 with yerrorlines linecolor 1 pointtype 7 title $text[4] noenhanced, \
     $s1 using 1:5:6:7 axes x1y2 with yerrorlines linecolor 2 dashtype 2 pointtype 4 title $text[5] noenhanced
unset output

reset
set terminal pngcairo size 1000,600 noenhanced font 'sans,10'
set output $text[7]
set title $text[6] noenhanced
set xlabel 'ops/s'
set ylabel 'latency (ms)'
set logscale y 10
set offsets graph 0.05, graph 0.05, 0, 0
set grid
set key top left
plot $s1 using 2:8 with linespoints linecolor 1 pointtype 7 title $text[9] noenhanced, \
     $s1 using 2:9 with linespoints linecolor 2 pointtype 7 title $text[10] noenhanced, \
     $s1 using 2:10 with linespoints linecolor 3 pointtype 7 title $text[11] noenhanced, \
     $s1 using 2:9:(sprintf('%d', $1)) with labels offset 0,1 notitle
unset output

reset
set terminal svg size 1000,600 noenhanced font 'sans,10'
set output $text[8]
set title $text[6] noenhanced
set xlabel 'ops/s'
set ylabel 'latency (ms)'
set logscale y 10
set offsets graph 0.05, graph 0.05, 0, 0
set grid
set key top left
plot $s1 using 2:8 with linespoints linecolor 1 pointtype 7 title $text[9] noenhanced, \
     $s1 using 2:9 with linespoints linecolor 2 pointtype 7 title $text[10] noenhanced, \
     $s1 using 2:10 with linespoints linecolor 3 pointtype 7 title $text[11] noenhanced, \
     $s1 using 2:9:(sprintf('%d', $1)) with labels offset 0,1 notitle
unset output
