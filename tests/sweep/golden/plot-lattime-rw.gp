# ravelor-sweep's latency over time. Texts: the titles and files' names.
# Data: a run's slots: seconds (a slot's middle), its p50, p99 and largest latency (ms).
# of a run of reads and writes: seconds, its reads' p50, p99 and largest, then its writes' (ms).
$text << EOD
ravelor-sweep latency over time: 1 copy, run 2 (the median by ops/s of 3), 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 100 
 ops per copy, on /d/x'y�EOD�system('touch /tmp/owned')
/charts/out-lattime-1.png
/charts/out-lattime-1.svg
EOD
$l1 << EOD
0.050000 0.100000 0.100000 0.100000 1.000000 1.000000 1.000000
0.150000 0.100000 0.100000 0.100000 2.000000 2.000000 8.000000
0.250000 0.100000 0.100000 0.100000 NaN NaN NaN
0.350000 NaN NaN NaN NaN NaN NaN
0.450000 0.100000 0.100000 40.000000 1.000000 1.000000 1.000000
EOD

reset
set terminal pngcairo size 1000,600 noenhanced font 'sans,10'
set encoding utf8
set output $text[3]
set title $text[1]."\n".$text[2][2:] noenhanced
set xlabel 'seconds from the first begin'
set xrange [0:0.6]
set xtics ('0' 0, '0.1' 0.1, '0.2' 0.2, '0.3' 0.3, '0.4' 0.4, '0.5' 0.5, '0.6' 0.6)
set ylabel 'latency, log scale'
set logscale y 10
set yrange [0.05:100]
set ytics ('50 µs' 0.05, '100 µs' 0.1, '200 µs' 0.2, '500 µs' 0.5, '1 ms' 1, '2 ms' 2, '5 ms' 5, '10 ms' 10, '20 ms' 20, '50 ms' 50, '100 ms' 100)
set grid
set key below center horizontal samplen 3 height 1.5
set object 1 rectangle from 0, graph 0 to 0.2, graph 1 behind fillcolor rgb '#e4e4e4' fillstyle solid 1 noborder
plot $l1 using 1:2 with linespoints linecolor rgb '#6baed6' pointtype 7 pointsize 0.4 title 'read p50', \
     $l1 using 1:3 with linespoints linecolor rgb '#2171b5' pointtype 7 pointsize 0.4 title 'read p99', \
     $l1 using 1:4 with linespoints linecolor rgb '#08306b' pointtype 7 pointsize 0.4 title 'read max', \
     $l1 using 1:5 with linespoints linecolor rgb '#fd8d3c' pointtype 5 pointsize 0.4 title 'write p50', \
     $l1 using 1:6 with linespoints linecolor rgb '#d94801' pointtype 5 pointsize 0.4 title 'write p99', \
     $l1 using 1:7 with linespoints linecolor rgb '#7f2704' pointtype 5 pointsize 0.4 title 'write max', \
     NaN with boxes fillcolor rgb '#e4e4e4' fillstyle solid 1 title 'ramp'
unset output

reset
set terminal svg size 1000,600 noenhanced font 'sans,10'
set encoding utf8
set output $text[4]
set title $text[1]."\n".$text[2][2:] noenhanced
set xlabel 'seconds from the first begin'
set xrange [0:0.6]
set xtics ('0' 0, '0.1' 0.1, '0.2' 0.2, '0.3' 0.3, '0.4' 0.4, '0.5' 0.5, '0.6' 0.6)
set ylabel 'latency, log scale'
set logscale y 10
set yrange [0.05:100]
set ytics ('50 µs' 0.05, '100 µs' 0.1, '200 µs' 0.2, '500 µs' 0.5, '1 ms' 1, '2 ms' 2, '5 ms' 5, '10 ms' 10, '20 ms' 20, '50 ms' 50, '100 ms' 100)
set grid
set key below center horizontal samplen 3 height 1.5
set object 1 rectangle from 0, graph 0 to 0.2, graph 1 behind fillcolor rgb '#e4e4e4' fillstyle solid 1 noborder
plot $l1 using 1:2 with linespoints linecolor rgb '#6baed6' pointtype 7 pointsize 0.4 title 'read p50', \
     $l1 using 1:3 with linespoints linecolor rgb '#2171b5' pointtype 7 pointsize 0.4 title 'read p99', \
     $l1 using 1:4 with linespoints linecolor rgb '#08306b' pointtype 7 pointsize 0.4 title 'read max', \
     $l1 using 1:5 with linespoints linecolor rgb '#fd8d3c' pointtype 5 pointsize 0.4 title 'write p50', \
     $l1 using 1:6 with linespoints linecolor rgb '#d94801' pointtype 5 pointsize 0.4 title 'write p99', \
     $l1 using 1:7 with linespoints linecolor rgb '#7f2704' pointtype 5 pointsize 0.4 title 'write max', \
     NaN with boxes fillcolor rgb '#e4e4e4' fillstyle solid 1 title 'ramp'
unset output
