# SPDX-License-Identifier: MIT
# Shared pieces of the module's tests: vellum-cli as a fixture (the tests
# that compare with it are skipped where it is not built, as in the
# sanitizer build) and small pictures made here.
import os
import subprocess
from pathlib import Path

import numpy as np
import pytest


class Runner:
    """vellum-cli with its settings in a folder of its own."""

    def __init__(self, program, folder):
        self.program = program
        self.folder = folder
        self.environment = dict(os.environ, HOME=str(folder), XDG_CONFIG_HOME=str(folder / "config"))

    def run(self, *steps):
        """Runs the steps; returns the message lines, failing on a refusal.
        What the steps printed on standard output is kept in `printed`."""
        done = self._run(steps)
        assert done.returncode == 0, f"vellum-cli {' '.join(map(str, steps))}: {done.stderr}"
        self.printed = done.stdout.splitlines()
        return done.stderr.splitlines()

    def refuse(self, *steps):
        """Runs steps that must end the run with status 1; returns the message lines."""
        done = self._run(steps)
        assert done.returncode == 1, f"vellum-cli {' '.join(map(str, steps))} gave {done.returncode}"
        return done.stderr.splitlines()

    def _run(self, steps):
        return subprocess.run(
            [self.program, *map(str, steps)],
            env=self.environment,
            capture_output=True,
            text=True,
            timeout=120,
        )


@pytest.fixture
def cli(tmp_path):
    program = os.environ.get("VELLUM_CLI")
    if not program:
        pytest.skip("vellum-cli is not built here")
    return Runner(program, tmp_path)


def make_picture(height, width, channels=3, seed=1):
    """A picture with edges, smooth ramps and noise, so that every filter
    changes it and clamping happens."""
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:height, 0:width]
    ramp = (x * 255 // max(width - 1, 1) + y * 7) % 256
    picture = np.empty((height, width, channels), np.uint8)
    picture[..., 0] = ramp
    picture[..., 1] = np.where((x // 4 + y // 3) % 2 == 0, 250, 5)
    picture[..., 2] = rng.integers(0, 256, (height, width))
    if channels == 4:
        picture[..., 3] = rng.integers(0, 256, (height, width))
    return picture


@pytest.fixture(scope="session")
def golden_inputs():
    return Path(os.environ.get("VELLUM_GOLDEN_INPUTS", Path(__file__).parents[1] / "cli/golden/inputs"))
