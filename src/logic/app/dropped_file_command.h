// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The main dialog's command that takes a file dropped on it: Load Picture,
// Select Filter or Load Project, as the file's first bytes tell
// (core/project/dropped_file.h). The user interface runs that command with
// the dropped path as the answer of its Open dialog.
int DroppedFileCommand(const std::string& path);
