# ravelor-sweep's latency distribution. Texts: the title, keys and files' names.
# Data: nines (log10 of 1 / the share of operations at or above), latency in ms.
$text << EOD
1 copy
2 copies
1 copy
2 copies
1 copy
2 copies
ravelor-sweep latency distribution: 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 100 ops per copy, on /d/a.img
/charts/out-distribution.png
/charts/out-distribution.svg
EOD
$d1_1 << EOD
0.000000 0.000100
0.176091 1.000000
0.477121 1.000000
EOD
$d1_2 << EOD
0.000000 0.000100
0.000000 0.000100
EOD
$d1_3 << EOD
0.000000 1.000000
0.301030 1.000000
EOD
$d2_1 << EOD
0.000000 0.000100
0.602060 0.001991
0.602060 0.002000
EOD
$d2_2 << EOD
0.000000 0.000100
0.477121 0.000100
EOD
$d2_3 << EOD
0.000000 0.002000
0.000000 0.002000
EOD

reset
set terminal pngcairo size 1500,600 noenhanced font 'sans,10'
set encoding utf8
set output $text[8]
set multiplot layout 1,3 title $text[7] noenhanced
set title 'reads and writes'
set xlabel 'percentile'
set xrange [0:2.5]
set xtics ('50' 0.3010299957, '90' 1, '99' 2)
set ylabel 'latency'
set logscale y 10
set yrange [1e-05:10]
set ytics ('10 ns' 1e-05, '100 ns' 0.0001, '1 µs' 0.001, '10 µs' 0.01, '100 µs' 0.1, '1 ms' 1, '10 ms' 10)
set grid
set key below center horizontal samplen 3 height 1.5
plot $d1_1 using 1:2 with steps linecolor 1 linewidth 1.5 title $text[1] noenhanced, \
     $d2_1 using 1:2 with steps linecolor 2 linewidth 1.5 title $text[2] noenhanced
set title 'reads'
set xlabel 'percentile'
set xrange [0:2.5]
set xtics ('50' 0.3010299957, '90' 1, '99' 2)
set ylabel 'latency'
set logscale y 10
set yrange [1e-05:10]
set ytics ('10 ns' 1e-05, '100 ns' 0.0001, '1 µs' 0.001, '10 µs' 0.01, '100 µs' 0.1, '1 ms' 1, '10 ms' 10)
set grid
set key below center horizontal samplen 3 height 1.5
plot $d1_2 using 1:2 with steps linecolor 1 linewidth 1.5 title $text[3] noenhanced, \
     $d2_2 using 1:2 with steps linecolor 2 linewidth 1.5 title $text[4] noenhanced
set title 'writes'
set xlabel 'percentile'
set xrange [0:2.5]
set xtics ('50' 0.3010299957, '90' 1, '99' 2)
set ylabel 'latency'
set logscale y 10
set yrange [1e-05:10]
set ytics ('10 ns' 1e-05, '100 ns' 0.0001, '1 µs' 0.001, '10 µs' 0.01, '100 µs' 0.1, '1 ms' 1, '10 ms' 10)
set grid
set key below center horizontal samplen 3 height 1.5
plot $d1_3 using 1:2 with steps linecolor 1 linewidth 1.5 title $text[5] noenhanced, \
     $d2_3 using 1:2 with steps linecolor 2 linewidth 1.5 title $text[6] noenhanced
unset multiplot
unset output

reset
set terminal svg size 1500,600 noenhanced font 'sans,10'
set encoding utf8
set output $text[9]
set multiplot layout 1,3 title $text[7] noenhanced
set title 'reads and writes'
set xlabel 'percentile'
set xrange [0:2.5]
set xtics ('50' 0.3010299957, '90' 1, '99' 2)
set ylabel 'latency'
set logscale y 10
set yrange [1e-05:10]
set ytics ('10 ns' 1e-05, '100 ns' 0.0001, '1 µs' 0.001, '10 µs' 0.01, '100 µs' 0.1, '1 ms' 1, '10 ms' 10)
set grid
set key below center horizontal samplen 3 height 1.5
plot $d1_1 using 1:2 with steps linecolor 1 linewidth 1.5 title $text[1] noenhanced, \
     $d2_1 using 1:2 with steps linecolor 2 linewidth 1.5 title $text[2] noenhanced
set title 'reads'
set xlabel 'percentile'
set xrange [0:2.5]
set xtics ('50' 0.3010299957, '90' 1, '99' 2)
set ylabel 'latency'
set logscale y 10
set yrange [1e-05:10]
set ytics ('10 ns' 1e-05, '100 ns' 0.0001, '1 µs' 0.001, '10 µs' 0.01, '100 µs' 0.1, '1 ms' 1, '10 ms' 10)
set grid
set key below center horizontal samplen 3 height 1.5
plot $d1_2 using 1:2 with steps linecolor 1 linewidth 1.5 title $text[3] noenhanced, \
     $d2_2 using 1:2 with steps linecolor 2 linewidth 1.5 title $text[4] noenhanced
set title 'writes'
set xlabel 'percentile'
set xrange [0:2.5]
set xtics ('50' 0.3010299957, '90' 1, '99' 2)
set ylabel 'latency'
set logscale y 10
set yrange [1e-05:10]
set ytics ('10 ns' 1e-05, '100 ns' 0.0001, '1 µs' 0.001, '10 µs' 0.01, '100 µs' 0.1, '1 ms' 1, '10 ms' 10)
set grid
set key below center horizontal samplen 3 height 1.5
plot $d1_3 using 1:2 with steps linecolor 1 linewidth 1.5 title $text[5] noenhanced, \
     $d2_3 using 1:2 with steps linecolor 2 linewidth 1.5 title $text[6] noenhanced
unset multiplot
unset output
