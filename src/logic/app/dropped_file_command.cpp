// SPDX-License-Identifier: MIT
#include "logic/app/dropped_file_command.h"

#include "core/project/dropped_file.h"
#include "logic/app/control_ids.h"

// Picks the command from the kind the file at the path is classified as; a picture breaks out of
// the switch and gets Load Picture below.
int DroppedFileCommand(const std::string& path) {
    switch (ClassifyDroppedPath(path)) {
        case DroppedKind::kFilter:
            return kIdSelectFilter;
        case DroppedKind::kProject:
            return kIdLoadProject;
        case DroppedKind::kPicture:
            break;
    }
    return kIdLoadPicture;
}
