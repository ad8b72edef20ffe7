# ravelor-sweep's heat maps. Texts: the titles and files' names.
# Data: a map's cells: column, row, level on the colour scale, text colour, value;
# its missing cells: column, row.
$text << EOD
ravelor-sweep ops/s by copies and block size: 70% reads, 100% random, the first 256 MiB, 1000 ops per copy, on /d/
 x'y�EOD�system('touch /tmp/owned')
/charts/out-heatmap-70read-100rand-ops.png
/charts/out-heatmap-70read-100rand-ops.svg
ravelor-sweep MiB/s by copies and block size: 70% reads, 100% random, the first 256 MiB, 1000 ops per copy, on /d/
 x'y�EOD�system('touch /tmp/owned')
/charts/out-heatmap-70read-100rand-mibs.png
/charts/out-heatmap-70read-100rand-mibs.svg
ravelor-sweep p99 latency by copies and block size: 70% reads, 100% random, the first 256 MiB, 1000 ops per copy, on /d/
 x'y�EOD�system('touch /tmp/owned')
/charts/out-heatmap-70read-100rand-p99.png
/charts/out-heatmap-70read-100rand-p99.svg
EOD
$m1_ops << EOD
0 0 0.608848 0x000000 "21.3k"
1 0 0.000000 0xffffff "2.71k"
0 1 1.000000 0x000000 "80.1k"
EOD
$m1_ops_none << EOD
1 1
EOD
$m1_mibs << EOD
0 0 0.000000 0xffffff "83.2"
1 0 0.536763 0x000000 "169"
0 1 1.000000 0x000000 "313"
EOD
$m1_mibs_none << EOD
1 1
EOD
$m1_p99 << EOD
0 0 0.000000 0xffffff "94 µs"
1 0 1.000000 0x000000 "1.25 ms"
0 1 0.569199 0x000000 "410 µs"
EOD
$m1_p99_none << EOD
1 1
EOD

reset
set terminal pngcairo size 1000,600 noenhanced font 'sans,10'
set encoding utf8
set output $text[3]
set title $text[1]."\n".$text[2][2:] noenhanced
set xlabel 'block size'
set ylabel 'copies'
set xrange [-0.5:1.5]
set yrange [-0.5:1.5]
set xtics ('4 KiB' 0, '64 KiB' 1)
set ytics ('1' 0, '4' 1)
set tics scale 0
unset key
set palette defined (0 '#440154', 0.25 '#3b528b', 0.5 '#21918c', 0.75 '#5ec962', 1 '#fde725')
set cbrange [0:1]
set cbtics ('2.71k' 0, '10k' 0.3855612212, '80.1k' 1)
set cblabel 'ops/s, log scale'
set style fill solid 1 border linecolor rgb '#ffffff'
plot $m1_ops using 1:2:(0.5):(0.5):3 with boxxyerror fillcolor palette, \
     $m1_ops using 1:2:5:4 with labels font ',12' textcolor rgb variable, \
     $m1_ops_none using 1:2:(0.5):(0.5) with boxxyerror fillstyle pattern 4 fillcolor rgb '#909090', \
     $m1_ops_none using 1:2:('missing') with labels font ',12' textcolor rgb '#303030'
unset output

reset
set terminal svg size 1000,600 noenhanced font 'sans,10'
set encoding utf8
set output $text[4]
set title $text[1]."\n".$text[2][2:] noenhanced
set xlabel 'block size'
set ylabel 'copies'
set xrange [-0.5:1.5]
set yrange [-0.5:1.5]
set xtics ('4 KiB' 0, '64 KiB' 1)
set ytics ('1' 0, '4' 1)
set tics scale 0
unset key
set palette defined (0 '#440154', 0.25 '#3b528b', 0.5 '#21918c', 0.75 '#5ec962', 1 '#fde725')
set cbrange [0:1]
set cbtics ('2.71k' 0, '10k' 0.3855612212, '80.1k' 1)
set cblabel 'ops/s, log scale'
set style fill solid 1 border linecolor rgb '#ffffff'
plot $m1_ops using 1:2:(0.5):(0.5):3 with boxxyerror fillcolor palette, \
     $m1_ops using 1:2:5:4 with labels font ',12' textcolor rgb variable, \
     $m1_ops_none using 1:2:(0.5):(0.5) with boxxyerror fillstyle pattern 4 fillcolor rgb '#909090', \
     $m1_ops_none using 1:2:('missing') with labels font ',12' textcolor rgb '#303030'
unset output

reset
set terminal pngcairo size 1000,600 noenhanced font 'sans,10'
set encoding utf8
set output $text[7]
set title $text[5]."\n".$text[6][2:] noenhanced
set xlabel 'block size'
set ylabel 'copies'
set xrange [-0.5:1.5]
set yrange [-0.5:1.5]
set xtics ('4 KiB' 0, '64 KiB' 1)
set ytics ('1' 0, '4' 1)
set tics scale 0
unset key
set palette defined (0 '#440154', 0.25 '#3b528b', 0.5 '#21918c', 0.75 '#5ec962', 1 '#fde725')
set cbrange [0:1]
set cbtics ('83.2' 0, '100' 0.1388478013, '313' 1)
set cblabel 'MiB/s, log scale'
set style fill solid 1 border linecolor rgb '#ffffff'
plot $m1_mibs using 1:2:(0.5):(0.5):3 with boxxyerror fillcolor palette, \
     $m1_mibs using 1:2:5:4 with labels font ',12' textcolor rgb variable, \
     $m1_mibs_none using 1:2:(0.5):(0.5) with boxxyerror fillstyle pattern 4 fillcolor rgb '#909090', \
     $m1_mibs_none using 1:2:('missing') with labels font ',12' textcolor rgb '#303030'
unset output

reset
set terminal svg size 1000,600 noenhanced font 'sans,10'
set encoding utf8
set output $text[8]
set title $text[5]."\n".$text[6][2:] noenhanced
set xlabel 'block size'
set ylabel 'copies'
set xrange [-0.5:1.5]
set yrange [-0.5:1.5]
set xtics ('4 KiB' 0, '64 KiB' 1)
set ytics ('1' 0, '4' 1)
set tics scale 0
unset key
set palette defined (0 '#440154', 0.25 '#3b528b', 0.5 '#21918c', 0.75 '#5ec962', 1 '#fde725')
set cbrange [0:1]
set cbtics ('83.2' 0, '100' 0.1388478013, '313' 1)
set cblabel 'MiB/s, log scale'
set style fill solid 1 border linecolor rgb '#ffffff'
plot $m1_mibs using 1:2:(0.5):(0.5):3 with boxxyerror fillcolor palette, \
     $m1_mibs using 1:2:5:4 with labels font ',12' textcolor rgb variable, \
     $m1_mibs_none using 1:2:(0.5):(0.5) with boxxyerror fillstyle pattern 4 fillcolor rgb '#909090', \
     $m1_mibs_none using 1:2:('missing') with labels font ',12' textcolor rgb '#303030'
unset output

reset
set terminal pngcairo size 1000,600 noenhanced font 'sans,10'
set encoding utf8
set output $text[11]
set title $text[9]."\n".$text[10][2:] noenhanced
set xlabel 'block size'
set ylabel 'copies'
set xrange [-0.5:1.5]
set yrange [-0.5:1.5]
set xtics ('4 KiB' 0, '64 KiB' 1)
set ytics ('1' 0, '4' 1)
set tics scale 0
unset key
set palette defined (0 '#440154', 0.25 '#3b528b', 0.5 '#21918c', 0.75 '#5ec962', 1 '#fde725')
set cbrange [0:1]
set cbtics ('94 µs' 0, '1 ms' 0.913764414, '1.25 ms' 1)
set cblabel 'p99 latency, log scale'
set style fill solid 1 border linecolor rgb '#ffffff'
plot $m1_p99 using 1:2:(0.5):(0.5):3 with boxxyerror fillcolor palette, \
     $m1_p99 using 1:2:5:4 with labels font ',12' textcolor rgb variable, \
     $m1_p99_none using 1:2:(0.5):(0.5) with boxxyerror fillstyle pattern 4 fillcolor rgb '#909090', \
     $m1_p99_none using 1:2:('missing') with labels font ',12' textcolor rgb '#303030'
unset output

reset
set terminal svg size 1000,600 noenhanced font 'sans,10'
set encoding utf8
set output $text[12]
set title $text[9]."\n".$text[10][2:] noenhanced
set xlabel 'block size'
set ylabel 'copies'
set xrange [-0.5:1.5]
set yrange [-0.5:1.5]
set xtics ('4 KiB' 0, '64 KiB' 1)
set ytics ('1' 0, '4' 1)
set tics scale 0
unset key
set palette defined (0 '#440154', 0.25 '#3b528b', 0.5 '#21918c', 0.75 '#5ec962', 1 '#fde725')
set cbrange [0:1]
set cbtics ('94 µs' 0, '1 ms' 0.913764414, '1.25 ms' 1)
set cblabel 'p99 latency, log scale'
set style fill solid 1 border linecolor rgb '#ffffff'
plot $m1_p99 using 1:2:(0.5):(0.5):3 with boxxyerror fillcolor palette, \
     $m1_p99 using 1:2:5:4 with labels font ',12' textcolor rgb variable, \
     $m1_p99_none using 1:2:(0.5):(0.5) with boxxyerror fillstyle pattern 4 fillcolor rgb '#909090', \
     $m1_p99_none using 1:2:('missing') with labels font ',12' textcolor rgb '#303030'
unset output
