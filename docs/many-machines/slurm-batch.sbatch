#!/bin/bash
# An array job of vellum-cli --batch runs, one list of pictures a task.
# From the folder (on the cluster's shared file system) that holds the
# pictures, list.txt and recipe.vlp (sbatch takes this script's path):
#
#   rm -rf chunks && mkdir -p chunks logs && split -d -a 4 -l 200 list.txt chunks/part.
#   job=$(sbatch --parsable --array=0-$(( $(ls chunks | wc -l) - 1 ))%20 slurm-batch.sbatch)
#   cat logs/"$job"_*.failures > failures.txt      # when the array has finished
#
# Each task copies its pictures and the recipe to the node's own disk, runs one
# batch on the processors Slurm gave it, and copies the outputs back to out/.
#SBATCH --job-name=vellum-batch
#SBATCH --cpus-per-task=4
#SBATCH --mem=1G
#SBATCH --time=00:30:00
#SBATCH --output=logs/%A_%a.out
#SBATCH --error=logs/%A_%a.failures
set -euo pipefail

chunk=$(printf 'chunks/part.%04d' "$SLURM_ARRAY_TASK_ID")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vellum-$SLURM_ARRAY_JOB_ID-$SLURM_ARRAY_TASK_ID.XXXX")
trap 'rm -rf "$scratch"' EXIT

# Send the inputs: the task's pictures keep their paths below the scratch
# folder's in/, so a failure line names a picture as list.txt does and no
# picture meets the recipe or the outputs. A picture that cannot be copied is
# left to the batch, which reports it as a failure line.
mapfile -t pictures < "$chunk"
mkdir "$scratch/in"
cp recipe.vlp "$scratch/"
cp --parents -- "${pictures[@]}" "$scratch/in/" 2>/dev/null || true

# One batch. Its failure lines go to standard error, this task's
# logs/*.failures file; a batch that could not run at all (vellum-cli
# missing, a damaged recipe: status 2 or more) leaves its message in the
# task's logs/*.out file and a failure line for each of its pictures.
status=0
(cd "$scratch/in" && vellum-cli --batch ../out --jobs "${SLURM_CPUS_PER_TASK:-1}" \
    --load-project ../recipe.vlp --apply -- "${pictures[@]}") 2> "$scratch/failures" || status=$?
if [[ $status -le 1 ]]; then
    cat "$scratch/failures" >&2
else
    cat "$scratch/failures"
    for picture in "${pictures[@]}"; do
        printf '%s: not processed: vellum-cli ended with status %s\n' "$picture" "$status" >&2
    done
fi

# Bring the outputs back, also when some pictures failed.
mkdir -p out
if [[ -d $scratch/out ]]; then
    find "$scratch/out" -mindepth 1 -maxdepth 1 -exec cp -t out {} +
fi
exit "$status"
