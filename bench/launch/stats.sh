# Figures of the whole-process benchmarks (bench/launch/*.sh), which source this file.
#   median        the median of the numbers on standard input, one a line
#   ratio A B     A / B to three places; "n/a" when B is not above 0 (a baseline under the clock's
#                 resolution gives no ratio)

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.3f", a / b; else printf "n/a"}'; }
