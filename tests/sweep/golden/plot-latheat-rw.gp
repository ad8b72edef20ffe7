# ravelor-sweep's latency heat map over time. Texts: the titles and files' names.
# Data: a run's slots' bands: seconds from and to, latencies from and to (ms), share of the slot's operations.
# of a run of reads and writes, its reads' (r) and its writes' (w) apart: the same, of the slot's reads or writes.
$text << EOD
ravelor-sweep latency heat map over time: 1 copy, run 2 (the median by ops/s of 3), 70% reads, 100% random, 4 KiB blocks, blocks 
 0-25599, 100 ops per copy, on /d/x'y�EOD�system('touch /tmp/owned')
/charts/out-latheat-1.png
/charts/out-latheat-1.svg
EOD
$h1r << EOD
0.000000 0.100000 0.098304 0.106496 1
0.100000 0.200000 0.098304 0.106496 1
0.200000 0.300000 0.098304 0.106496 1
0.400000 0.500000 0.098304 0.106496 0.9
0.400000 0.500000 37.748736 41.94304 0.1
EOD
$h1w << EOD
0.000000 0.100000 0.98304 1.048576 1
0.100000 0.200000 1.96608 2.097152 0.975
0.100000 0.200000 7.86432 8.388608 0.025
0.400000 0.500000 0.98304 1.048576 1
EOD

reset
set terminal pngcairo size 1000,960 noenhanced font 'sans,10'
set encoding utf8
set output $text[3]
set multiplot layout 2,1 title $text[1]."\n".$text[2][2:] noenhanced
set xlabel 'seconds from the first begin'
set xrange [0:0.6]
set xtics ('0' 0, '0.1' 0.1, '0.2' 0.2, '0.3' 0.3, '0.4' 0.4, '0.5' 0.5, '0.6' 0.6)
set ylabel 'latency, log scale'
set logscale y 10
set yrange [0.05:100]
set ytics ('50 µs' 0.05, '100 µs' 0.1, '200 µs' 0.2, '500 µs' 0.5, '1 ms' 1, '2 ms' 2, '5 ms' 5, '10 ms' 10, '20 ms' 20, '50 ms' 50, '100 ms' 100)
unset key
set arrow 1 from 0.2, graph 0 to 0.2, graph 1 nohead front dashtype 2 linecolor rgb '#808080'
set palette defined (0 '#440154', 0.25 '#3b528b', 0.5 '#21918c', 0.75 '#5ec962', 1 '#fde725')
set logscale cb 10
set cbrange [0.01:1]
set cbtics ('100%%' 1, '10%%' 0.1, '1%%' 0.01)
set style fill solid 1 noborder
set title 'reads'
set cblabel "share of the slot's reads, log scale"
plot $h1r using (($1+$2)/2):(sqrt($3*$4)):1:2:3:4:5 with boxxyerror fillcolor palette
set title 'writes'
set cblabel "share of the slot's writes, log scale"
plot $h1w using (($1+$2)/2):(sqrt($3*$4)):1:2:3:4:5 with boxxyerror fillcolor palette
unset multiplot
unset output

reset
set terminal svg size 1000,960 noenhanced font 'sans,10'
set encoding utf8
set output $text[4]
set multiplot layout 2,1 title $text[1]."\n".$text[2][2:] noenhanced
set xlabel 'seconds from the first begin'
set xrange [0:0.6]
set xtics ('0' 0, '0.1' 0.1, '0.2' 0.2, '0.3' 0.3, '0.4' 0.4, '0.5' 0.5, '0.6' 0.6)
set ylabel 'latency, log scale'
set logscale y 10
set yrange [0.05:100]
set ytics ('50 µs' 0.05, '100 µs' 0.1, '200 µs' 0.2, '500 µs' 0.5, '1 ms' 1, '2 ms' 2, '5 ms' 5, '10 ms' 10, '20 ms' 20, '50 ms' 50, '100 ms' 100)
unset key
set arrow 1 from 0.2, graph 0 to 0.2, graph 1 nohead front dashtype 2 linecolor rgb '#808080'
set palette defined (0 '#440154', 0.25 '#3b528b', 0.5 '#21918c', 0.75 '#5ec962', 1 '#fde725')
set logscale cb 10
set cbrange [0.01:1]
set cbtics ('100%%' 1, '10%%' 0.1, '1%%' 0.01)
set style fill solid 1 noborder
set title 'reads'
set cblabel "share of the slot's reads, log scale"
plot $h1r using (($1+$2)/2):(sqrt($3*$4)):1:2:3:4:5 with boxxyerror fillcolor palette
set title 'writes'
set cblabel "share of the slot's writes, log scale"
plot $h1w using (($1+$2)/2):(sqrt($3*$4)):1:2:3:4:5 with boxxyerror fillcolor palette
unset multiplot
unset output
