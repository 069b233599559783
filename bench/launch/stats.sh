# Figures of the whole-process benchmarks (bench/launch/*.sh), which source this file.
#   median        the median of the numbers on standard input, one a line
#   range         "MIN-MAX" of the numbers on standard input
#   summary N...  the median of the arguments and their range: "MEDIAN (range MIN-MAX)"
#   ratio A B     A / B to three places; "n/a" when B is not above 0 (a baseline under the clock's
#                 resolution gives no ratio)

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
range() { sort -g | awk 'NR == 1 {min = $1} {max = $1} END {print min "-" max}'; }
summary() { printf '%s\n' "$@" | median | tr '\n' ' '; printf '(range %s)' "$(printf '%s\n' "$@" | range)"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.3f", a / b; else printf "n/a"}'; }
