#!/bin/bash
# An array job of vellum-cli --batch runs, one list of pictures a task.
# From the folder (on the cluster's shared file system) that holds the
# pictures, list.txt and recipe.vlp:
#
#   mkdir -p chunks logs && split -d -a 4 -l 200 list.txt chunks/part.
#   sbatch --array=0-$(( $(ls chunks | wc -l) - 1 ))%20 slurm-batch.sbatch
#   cat logs/*.failures > failures.txt      # when the array has finished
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
# folder, so a failure line names a picture as list.txt does. A picture that
# cannot be copied is left to the batch, which reports it as a failure line.
mapfile -t pictures < "$chunk"
cp recipe.vlp "$scratch/"
cp --parents -- "${pictures[@]}" "$scratch/" 2>/dev/null || true

# One batch; a picture that fails leaves its line on standard error, which is
# this task's logs/*.failures file.
status=0
(cd "$scratch" && vellum-cli --batch out --jobs "$SLURM_CPUS_PER_TASK" \
    --load-project recipe.vlp --apply -- "${pictures[@]}") || status=$?

# Bring the outputs back, also when some pictures failed.
mkdir -p out
if [[ -d $scratch/out ]]; then
    find "$scratch/out" -mindepth 1 -maxdepth 1 -exec cp -t out {} +
fi
exit "$status"
