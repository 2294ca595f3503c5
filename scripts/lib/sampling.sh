# shellcheck shell=bash
# Sourced by the measuring scripts: the clock, the CPU time of processes read from /proc over a
# window that opens after a warm-up, and the figures made of them (shares of a core, medians,
# ratios), each printed the one way every script prints it.

# Milliseconds since the epoch, without starting a process.
dm_now_ms() {
    local t=${EPOCHREALTIME/./}
    echo $((t / 1000))
}

# Waits until the epoch milliseconds given (polling every 50 ms; at once when they are past).
dm_wait_until() {
    while [ "$(dm_now_ms)" -lt "$1" ]; do sleep 0.05; done
}

# CPU time (user + system) of a process in clock ticks.
dm_cpu_ticks() {
    local stat fields
    stat=$(cat "/proc/$1/stat") || return 1
    # Fields after the command name, which is in parentheses: state is field 3, utime 14, stime 15.
    read -r -a fields <<<"${stat##*) }"
    echo $((fields[11] + fields[12]))
}

# The CPU time of each process given, in clock ticks, into the array named first; fails when a
# process cannot be read.
dm_read_ticks() {
    local -n into=$1
    local pid ticks
    shift
    into=()
    for pid in "$@"; do
        ticks=$(dm_cpu_ticks "$pid") || return 1
        into+=("$ticks")
    done
}

# The CPU window: dm_sample_cpu FROM_MS SECONDS PID... waits until the epoch milliseconds FROM_MS
# (the end of the warm-up), then reads the CPU time of every process at the start and the end of
# SECONDS. Sets dm_sample_t0 and dm_sample_t1 (the window's ends, epoch ms) and dm_sample_ticks
# (each process's clock ticks in it, in the order given); fails when a process cannot be read.
dm_sample_cpu() {
    local from=$1 seconds=$2 i
    shift 2
    local -a before after
    dm_sample_ticks=()
    dm_wait_until "$from"
    dm_sample_t0=$(dm_now_ms)
    dm_read_ticks before "$@" || return 1
    sleep "$seconds"
    dm_sample_t1=$(dm_now_ms)
    dm_read_ticks after "$@" || return 1
    for i in "${!after[@]}"; do dm_sample_ticks+=("$((after[i] - before[i]))"); done
}

# CPU share of one core from clock ticks over milliseconds, to three places.
dm_cpu_share() {
    awk -v c="$1" -v hz="$(getconf CLK_TCK)" -v ms="$2" 'BEGIN { printf "%.3f", c / hz / (ms / 1000) }'
}

# The share of one core of the last window's processes: dm_sample_share INDEX... sums the ticks
# of the processes at those places in dm_sample_cpu's list.
dm_sample_share() {
    local sum=0 i
    for i in "$@"; do sum=$((sum + dm_sample_ticks[i])); done
    dm_cpu_share "$sum" "$((dm_sample_t1 - dm_sample_t0))"
}

# The median of figures: dm_median PLACES VALUE... (the mean of the two middle ones of an even
# count), to that many decimal places; "-" and empty values are left out, and none gives "-".
dm_median() {
    local places=$1
    shift
    printf '%s\n' "$@" | grep -v '^-*$' | sort -g | awk -v places="$places" '{ v[NR] = $1 }
        END {
            if (NR == 0) { print "-"; exit }
            printf "%." places "f\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        }'
}

# One figure over another to two places, or "-" when either is unknown ("-") or the second is
# not above zero.
dm_ratio() {
    awk -v d="$1" -v s="$2" \
        'BEGIN { if (d == "-" || s == "-" || d == "" || s == "" || s <= 0) print "-"; else printf "%.2f\n", d / s }'
}
