#!/usr/bin/env bash
# Runs vellum-cli --batch over several machines with GNU parallel and ssh.
#
#   parallel-batch.sh LIST RECIPE OUTDIR [SSHLOGINS]
#
# Run it from the folder that holds the pictures. LIST names the pictures, one
# a line, as paths below this folder; RECIPE is the project file every machine
# applies (Load Project, then Apply Filter); OUTDIR, below this folder too,
# receives the outputs and failures.txt, the failure lines of every machine.
# SSHLOGINS is GNU parallel's list of machines, ":" (the default) for this one
# alone, e.g. "alpha,beta,:". Each machine needs vellum-cli and rsync.
# PER_JOB pictures go to a machine at a time (default 50); FORMAT, when set,
# is the batch's --format.
set -euo pipefail

if [[ $# -lt 3 ]]; then
    sed -n '3,15p' "$0" >&2
    exit 2
fi
list=$1 recipe=$2 outdir=$3 logins=${4:-:}
per_job=${PER_JOB:-50}
case "$outdir" in /* | ../* | *..*) echo "OUTDIR must lie below this folder" >&2; exit 2 ;; esac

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
format_option=${FORMAT:+--format $FORMAT}
# A job: its pictures and the recipe go out (rsync), one batch runs on all
# the processors of that machine, and one tar file of its outputs and failure
# lines comes back; --cleanup removes what was sent and the tar file.
part="$outdir/part-{#}"
here=${outdir@Q}/part-{#}
job="mkdir -p $here && vellum-cli --batch $here $format_option --load-project ${recipe@Q} --apply -- {} 2> $here.failures;"
job+=" tar cf $here.tar -C ${outdir@Q} part-{#} part-{#}.failures && rm -rf $here $here.failures"
status=0
parallel --sshlogin "$logins" --jobs 1 -N "$per_job" --basefile "$recipe" \
    --transferfile {} --return "$part.tar" --cleanup "$job" < "$list" || status=$?

# Unpack what came back: the outputs into OUTDIR, the failure lines into one file.
: > "$outdir/failures.txt"
for tarfile in "$outdir"/part-*.tar; do
    [[ -e $tarfile ]] || continue
    tar xf "$tarfile" -C "$outdir"
    piece=${tarfile%.tar}
    find "$piece" -mindepth 1 -maxdepth 1 -exec mv -f -t "$outdir" {} +
    cat "$piece.failures" >> "$outdir/failures.txt"
    rm -rf "$piece" "$piece.failures" "$tarfile"
done
failed=$(wc -l < "$outdir/failures.txt")
echo "$failed failed; see $outdir/failures.txt" >&2
[[ $status -eq 0 && $failed -eq 0 ]]
