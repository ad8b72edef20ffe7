# ravelor-sweep's charts. Texts: the titles, keys and files' names.
# Data: copies, ops/s (median, lowest, highest), MiB/s (likewise),
# p50, p99 and p99.9 latency in ms (medians of the runs).
$text << EOD
ravelor-sweep throughput: 2 workloads
/charts/it's-throughput.png
/charts/it's-throughput.svg
ops/s: 70 100 4096 0 25600 7 100 on /d/a.img
MiB/s: 70 100 4096 0 25600 7 100 on /d/a.img
saturates at 2 copies: 70 100 4096 0 25600 7 100 on /d/a.img
ops/s: 70 100 4096 0 25600 rec,lat=1 100 on /d/a.img /d/b.img
MiB/s: 70 100 4096 0 25600 rec,lat=1 100 on /d/a.img /d/b.img
saturates at 4 copies: 70 100 4096 0 25600 rec,lat=1 100 on /d/a.img /d/b.img
ravelor-sweep latency against throughput: 2 workloads
/charts/it's-latency.png
/charts/it's-latency.svg
p50: 70 100 4096 0 25600 7 100 on /d/a.img
p99: 70 100 4096 0 25600 7 100 on /d/a.img
p99.9: 70 100 4096 0 25600 7 100 on /d/a.img
saturates at 2 copies (p99): 70 100 4096 0 25600 7 100 on /d/a.img
p50: 70 100 4096 0 25600 rec,lat=1 100 on /d/a.img /d/b.img
p99: 70 100 4096 0 25600 rec,lat=1 100 on /d/a.img /d/b.img
p99.9: 70 100 4096 0 25600 rec,lat=1 100 on /d/a.img /d/b.img
saturates at 4 copies (p99): 70 100 4096 0 25600 rec,lat=1 100 on /d/a.img /d/b.img
EOD
$s1 << EOD
1 1000.000 900.000 1200.000 3.906250 3.515625 4.687500 0.100000 0.200000 0.300000
2 2000.000 2000.000 2000.000 7.812500 7.812500 7.812500 0.100000 0.400000 0.500000
4 2100.000 2100.000 2100.000 8.203125 8.203125 8.203125 0.300000 0.900000 1.200000
EOD
$sat1 << EOD
2 2000.000 2000.000 7.812500 0.400000
EOD
$s2 << EOD
4 5000.000 5000.000 5000.000 19.531250 19.531250 19.531250 0.700000 1.500000 2.000000
8 5100.000 5100.000 5100.000 19.921875 19.921875 19.921875 1.400000 3.000000 4.000000
EOD
$sat2 << EOD
4 5000.000 5000.000 19.531250 1.500000
EOD

reset
set terminal pngcairo size 1000,600 noenhanced font 'sans,10'
set output $text[2]
set title $text[1] noenhanced
set xlabel 'copies'
set logscale x 2
set xrange [0.714:11.200]
set xtics (1, 2, 4, 8)
set ylabel 'ops/s'
set y2label 'MiB/s'
set yrange [0:*]
set y2range [0:*]
set ytics nomirror
set y2tics
set grid
set key top left
plot $s1 using 1:2:3:4 with yerrorlines linecolor 1 pointtype 7 title $text[4] noenhanced, \
     $s1 using 1:5:6:7 axes x1y2 with yerrorlines linecolor 2 dashtype 2 pointtype 4 title $text[5] noenhanced, \
     $sat1 using 1:2 with points linecolor 1 pointtype 6 pointsize 3 linewidth 2 title $text[6] noenhanced, \
     $s2 using 1:2:3:4 with yerrorlines linecolor 3 pointtype 7 title $text[7] noenhanced, \
     $s2 using 1:5:6:7 axes x1y2 with yerrorlines linecolor 4 dashtype 2 pointtype 4 title $text[8] noenhanced, \
     $sat2 using 1:2 with points linecolor 3 pointtype 6 pointsize 3 linewidth 2 title $text[9] noenhanced
unset output

reset
set terminal svg size 1000,600 noenhanced font 'sans,10'
set output $text[3]
set title $text[1] noenhanced
set xlabel 'copies'
set logscale x 2
set xrange [0.714:11.200]
set xtics (1, 2, 4, 8)
set ylabel 'ops/s'
set y2label 'MiB/s'
set yrange [0:*]
set y2range [0:*]
set ytics nomirror
set y2tics
set grid
set key top left
plot $s1 using 1:2:3:4 with yerrorlines linecolor 1 pointtype 7 title $text[4] noenhanced, \
     $s1 using 1:5:6:7 axes x1y2 with yerrorlines linecolor 2 dashtype 2 pointtype 4 title $text[5] noenhanced, \
     $sat1 using 1:2 with points linecolor 1 pointtype 6 pointsize 3 linewidth 2 title $text[6] noenhanced, \
     $s2 using 1:2:3:4 with yerrorlines linecolor 3 pointtype 7 title $text[7] noenhanced, \
     $s2 using 1:5:6:7 axes x1y2 with yerrorlines linecolor 4 dashtype 2 pointtype 4 title $text[8] noenhanced, \
     $sat2 using 1:2 with points linecolor 3 pointtype 6 pointsize 3 linewidth 2 title $text[9] noenhanced
unset output

reset
set terminal pngcairo size 1000,600 noenhanced font 'sans,10'
set output $text[11]
set title $text[10] noenhanced
set xlabel 'ops/s'
set ylabel 'latency (ms)'
set logscale y 10
set offsets graph 0.05, graph 0.05, 0, 0
set grid
set key top left
plot $s1 using 2:8 with linespoints linecolor 1 pointtype 7 title $text[13] noenhanced, \
     $s1 using 2:9 with linespoints linecolor 2 pointtype 7 title $text[14] noenhanced, \
     $s1 using 2:10 with linespoints linecolor 3 pointtype 7 title $text[15] noenhanced, \
     $s1 using 2:9:(sprintf('%d', $1)) with labels offset 0,1 notitle, \
     $sat1 using 3:5 with points linecolor 2 pointtype 6 pointsize 3 linewidth 2 title $text[16] noenhanced, \
     $s2 using 2:8 with linespoints linecolor 4 pointtype 7 title $text[17] noenhanced, \
     $s2 using 2:9 with linespoints linecolor 5 pointtype 7 title $text[18] noenhanced, \
     $s2 using 2:10 with linespoints linecolor 6 pointtype 7 title $text[19] noenhanced, \
     $s2 using 2:9:(sprintf('%d', $1)) with labels offset 0,1 notitle, \
     $sat2 using 3:5 with points linecolor 5 pointtype 6 pointsize 3 linewidth 2 title $text[20] noenhanced
unset output

reset
set terminal svg size 1000,600 noenhanced font 'sans,10'
set output $text[12]
set title $text[10] noenhanced
set xlabel 'ops/s'
set ylabel 'latency (ms)'
set logscale y 10
set offsets graph 0.05, graph 0.05, 0, 0
set grid
set key top left
plot $s1 using 2:8 with linespoints linecolor 1 pointtype 7 title $text[13] noenhanced, \
     $s1 using 2:9 with linespoints linecolor 2 pointtype 7 title $text[14] noenhanced, \
     $s1 using 2:10 with linespoints linecolor 3 pointtype 7 title $text[15] noenhanced, \
     $s1 using 2:9:(sprintf('%d', $1)) with labels offset 0,1 notitle, \
     $sat1 using 3:5 with points linecolor 2 pointtype 6 pointsize 3 linewidth 2 title $text[16] noenhanced, \
     $s2 using 2:8 with linespoints linecolor 4 pointtype 7 title $text[17] noenhanced, \
     $s2 using 2:9 with linespoints linecolor 5 pointtype 7 title $text[18] noenhanced, \
     $s2 using 2:10 with linespoints linecolor 6 pointtype 7 title $text[19] noenhanced, \
     $s2 using 2:9:(sprintf('%d', $1)) with labels offset 0,1 notitle, \
     $sat2 using 3:5 with points linecolor 5 pointtype 6 pointsize 3 linewidth 2 title $text[20] noenhanced
unset output
