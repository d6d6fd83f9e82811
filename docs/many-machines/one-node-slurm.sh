#!/usr/bin/env bash
# Starts a throwaway one-node Slurm cluster on this machine, runs a command
# against it, then stops the cluster and removes every file it made.
#
#   one-node-slurm.sh COMMAND [ARG...]
#
# Needs root and Debian's slurm-wlm and munge. Everything lives in a fresh
# temporary folder: a munge key and munged of its own, a slurm.conf naming
# this machine with its real processors and memory, slurmctld and slurmd on
# free ports. COMMAND runs in the current folder with SLURM_CONF set (sbatch,
# squeue and scancel then talk to this cluster alone) and ONE_NODE_SLURM_DIR
# naming the folder (the daemons' logs are its *.log). Exits with COMMAND's
# status, or 77 when the cluster cannot start here, saying what was missing.
set -euo pipefail

if [[ $# -lt 1 ]]; then
    sed -n '2,13p' "$0" >&2
    exit 2
fi
cannot_start() {
    echo "one-node-slurm: cannot start Slurm here: $*" >&2
    exit 77
}
[[ $(id -u) -eq 0 ]] || cannot_start "slurmd must run as root"
for daemon in munged slurmctld slurmd sbatch; do
    command -v "$daemon" >/dev/null || cannot_start "$daemon is missing (Debian packages slurm-wlm and munge)"
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/one-node-slurm.XXXXXX")
# munged's socket path must fit in a socket address (108 bytes).
if ((${#dir} > 80)); then
    rmdir "$dir"
    dir=$(mktemp -d /tmp/one-node-slurm.XXXXXX)
fi
pids=()
stop() {
    if [[ -e $dir/slurm.conf ]]; then
        # Jobs first, while the daemons can still end them.
        SLURM_CONF=$dir/slurm.conf scancel --partition=try 2>/dev/null || true
        for _ in $(seq 30); do
            [[ -z $(SLURM_CONF=$dir/slurm.conf squeue -h 2>/dev/null) ]] && break
            sleep 1
        done
    fi
    # Then the daemons, newest first; a daemon that ignores TERM for 15 s is killed.
    local i pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    # A job's slurmstepd ends a moment after its job; it carries SLURM_CONF.
    for _ in $(seq 100); do
        env -u SLURM_CONF grep -qsF "SLURM_CONF=$dir/slurm.conf" /proc/[0-9]*/environ || break
        sleep 0.1
    done
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT TERM HUP

# Shows the end of every log and gives up (status 77).
give_up() {
    local log
    for log in "$dir"/*.log "$dir"/*.out; do
        [[ -s $log ]] && { echo "--- $log"; tail -n 20 "$log"; } >&2
    done
    cannot_start "$@"
}

# A port nothing listens on yet (ports 20000 to 59999, picked at random).
free_port() {
    local port
    while true; do
        port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
    done
}

# munged with a key, socket, seed and log of its own.
head -c 1024 /dev/urandom > "$dir/munge.key"
chmod 600 "$dir/munge.key"
munged --foreground --force --key-file="$dir/munge.key" --socket="$dir/munge.socket" \
    --pid-file="$dir/munged.pid" --seed-file="$dir/munged.seed" --log-file="$dir/munged.log" \
    2> "$dir/munged.out" &
pids+=($!)
for _ in $(seq 100); do [[ -S $dir/munge.socket ]] && break; sleep 0.1; done
[[ -S $dir/munge.socket ]] || give_up "munged did not start"

# This machine as controller and as the one node, as slurmd itself sees it.
# (Read whole first: grep stopping at its match would cut slurmd off mid-write.)
description=$(slurmd -C) || give_up "slurmd -C could not describe this machine"
node=$(grep -m1 '^NodeName=' <<<"$description") || give_up "slurmd -C could not describe this machine"
mkdir "$dir/state" "$dir/spool"
controller_port=$(free_port)
until node_port=$(free_port) && [[ $node_port != "$controller_port" ]]; do :; done
cat > "$dir/slurm.conf" <<EOF
ClusterName=one-node
SlurmctldHost=${HOSTNAME%%.*}(127.0.0.1)
SlurmUser=root
SlurmctldPort=$controller_port
SlurmdPort=$node_port
AuthType=auth/munge
AuthInfo=socket=$dir/munge.socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MpiDefault=none
SwitchType=switch/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
ReturnToService=2
$node NodeAddr=127.0.0.1 State=UNKNOWN
PartitionName=try Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$dir/slurm.conf ONE_NODE_SLURM_DIR=$dir

slurmctld -D > "$dir/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D > "$dir/slurmd.out" 2>&1 &
pids+=($!)
# Ready when the node takes jobs; a daemon that has ended will not get there.
for _ in $(seq 60); do
    [[ $(sinfo -h -o %T 2>/dev/null) == idle ]] && break
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null || give_up "a daemon ended at its start"; done
    sleep 1
done
[[ $(sinfo -h -o %T 2>/dev/null) == idle ]] || give_up "the node did not become idle within 60 s"

status=0
"$@" || status=$?
exit "$status"
