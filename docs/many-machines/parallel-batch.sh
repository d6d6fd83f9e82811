#!/usr/bin/env bash
# Runs vellum-cli --batch over several machines with GNU parallel and ssh.
#
#   parallel-batch.sh LIST RECIPE OUTDIR [SSHLOGINS]
#
# Run it from the folder that holds the pictures. LIST names the pictures, one
# a line, as paths below this folder; RECIPE is the project file every machine
# applies (Load Project, then Apply Filter); OUTDIR receives the outputs and
# failures.txt, one line for every picture that was not saved.
# SSHLOGINS is GNU parallel's list of machines, ":" (the default) for this one
# alone, e.g. "alpha,beta,:". Each machine needs vellum-cli and rsync.
# PER_JOB pictures go to a machine at a time (default 50); FORMAT, when set,
# is the batch's --format.
set -euo pipefail

if [[ $# -lt 3 ]]; then
    sed -n '3,13p' "$0" >&2
    exit 2
fi
list=$1 recipe=$2 outdir=$3 logins=${4:-:}
per_job=${PER_JOB:-50}

# Each job is one vellum-cli --batch, so names must differ across the whole
# list, not just within a job: refuse two pictures that give the same output.
duplicates=$(awk -v format="${FORMAT:-}" '{
    n = split($0, part, "/"); name = part[n]; ext = ""
    if (match(name, /\.[^.]*$/) && RSTART > 1) { ext = tolower(substr(name, RSTART + 1)); name = substr(name, 1, RSTART - 1) }
    if (ext == "jpeg") ext = "jpg"; else if (ext == "tiff") ext = "tif"
    if (format != "") ext = format; else if (ext != "jpg" && ext != "tif" && ext != "png" && ext != "bmp") ext = "png"
    print name "." ext }' "$list" | sort | uniq -d)
if [[ -n $duplicates ]]; then
    echo "pictures in $list that would give the same output:" >&2
    echo "$duplicates" >&2
    exit 2
fi

mkdir -p "$outdir"
# What comes back passes through a folder of this run beside the pictures:
# --return names a file by the same relative path on both sides, so OUTDIR
# itself may lie anywhere.
parts=$(mktemp -d vellum-parts.XXXXXX)
trap 'rm -rf "$parts"' EXIT
cp -- "$recipe" "$parts/recipe.vlp"

# A job: its pictures and the recipe go out (rsync) to a fresh folder of the
# job's own (--workdir ...), so nothing of the remote login's is overwritten
# or removed; one batch runs on all the processors of that machine, and one
# tar file of its outputs and failure lines comes back. A batch that could not
# run at all (status 2 or more) leaves a line for each of its pictures.
# GNU parallel sends nothing to this machine (:), so a job here goes back to
# where the pictures are.
piece="$parts/part-{#}"
job="case \$PARALLEL_SSHLOGIN in :) cd ${PWD@Q} ;; esac && mkdir -p $piece"
job+=" && { vellum-cli --batch $piece ${FORMAT:+--format ${FORMAT@Q}} --load-project $parts/recipe.vlp"
job+=" --apply -- {} 2> $piece.failures; ran=\$?; [ \$ran -le 1 ] || {"
job+=" cat $piece.failures >&2; for picture in {} ; do"
job+=" printf '%s: not processed: vellum-cli ended with status %s\n' \"\$picture\" \$ran; done > $piece.failures; }; }"
job+=" && tar cf $piece.tar $piece $piece.failures && rm -rf $piece $piece.failures"
status=0
parallel --sshlogin "$logins" --jobs 1 -N "$per_job" --workdir ... --transferfile "$parts/recipe.vlp" \
    --transferfile {} --return "$piece.tar" --cleanup "$job" < "$list" || status=$?

# Unpack what came back: the outputs into OUTDIR, the failure lines into one
# file, and a line for each picture of a job that did not come back at all.
: > "$outdir/failures.txt"
for tarfile in "$parts"/part-*.tar; do
    [[ -e $tarfile ]] || continue
    tar xf "$tarfile"
    piece=${tarfile%.tar}
    find "$piece" -mindepth 1 -maxdepth 1 -exec mv -f -t "$outdir" {} +
    cat "$piece.failures" >> "$outdir/failures.txt"
    echo "${piece##*-}" >> "$parts/back"
done
touch "$parts/back"
awk -v per_job="$per_job" 'FILENAME == ARGV[1] { back[$1] = 1; next }
    !back[int((FNR - 1) / per_job) + 1] { print $0 ": not processed: its job did not come back" }' \
    "$parts/back" "$list" >> "$outdir/failures.txt"
failed=$(wc -l < "$outdir/failures.txt")
echo "$failed failed; see $outdir/failures.txt" >&2
[[ $status -eq 0 && $failed -eq 0 ]]
