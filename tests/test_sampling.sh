#!/usr/bin/env bash
# The measuring scripts' shared figures (scripts/lib/sampling.sh): medians of a table of lists,
# ratios with unknown and zero figures, and the CPU window over a busy and an idle process.
# Usage: test_sampling.sh SOURCE_DIR
set -u
source_dir=$1
# shellcheck source=tests/support/checks.sh
. "$source_dir/tests/support/checks.sh"
# shellcheck source=scripts/lib/sampling.sh
. "$source_dir/scripts/lib/sampling.sh"
make_work
busy=
stop_stand_ins() {
    [ -z "$busy" ] || kill "$busy" 2>/dev/null
    kill "$idle" 2>/dev/null
    remove_work
}
trap stop_stand_ins EXIT

is() { [ "$1" = "$2" ]; }

# Places | values | median.
while IFS='|' read -r places values want; do
    read -r places <<<"$places"
    read -r want <<<"$want"
    read -r -a list <<<"$values"
    got=$(dm_median "$places" "${list[@]}")
    check "the median of (${list[*]}) to $places places is $want ($got)" is "$got" "$want"
done <<'EOF'
3 | 0.3 0.1 0.2 | 0.200
3 | 0.4 0.1 0.3 0.2 | 0.250
0 | 130 120 | 125
0 | 120 | 120
0 | 9 100 10 | 10
3 | - 0.5 - | 0.500
3 | - | -
3 |  | -
EOF

# Figure | over | ratio.
while read -r over under want; do
    got=$(dm_ratio "$over" "$under")
    check "$over over $under is $want ($got)" is "$got" "$want"
done <<'EOF'
0.3 0.2 1.50
0.05 0.2 0.25
0.3 0 -
0.3 -0.1 -
- 0.2 -
0.3 - -
EOF

# A process that keeps a core busy and one that sleeps, over one second after 0.3 s of warm-up.
# A loaded machine still gives the busy one a good share, and the sleeping one takes none.
bash -c 'while :; do :; done' &
busy=$!
sleep 30 &
idle=$!
from=$(($(dm_now_ms) + 300))
check "the window over both processes is read" dm_sample_cpu "$from" 1 "$busy" "$idle"
check "it opens after the warm-up ($((dm_sample_t0 - from)) ms late)" [ "$dm_sample_t0" -ge "$from" ]
check "and lasts the seconds asked ($((dm_sample_t1 - dm_sample_t0)) ms)" \
    [ $((dm_sample_t1 - dm_sample_t0)) -ge 1000 ]
busy_share=$(dm_sample_share 0)
idle_share=$(dm_sample_share 1)
both=$(dm_sample_share 0 1)
check "the busy process has a share of a core ($busy_share)" \
    awk -v c="$busy_share" 'BEGIN { exit !(c >= 0.02 && c <= 1.1) }'
check "the sleeping one has none ($idle_share)" is "$idle_share" 0.000
check "both together are the busy one's share ($both)" is "$both" "$busy_share"

# A process that ends during the window fails the reading.
kill "$busy"
wait "$busy" 2>/dev/null
check "a process that is gone fails the window" not dm_sample_cpu 0 0 "$idle" "$busy" 2>/dev/null
busy=

echo "$failures failed"
[ "$failures" -eq 0 ]
