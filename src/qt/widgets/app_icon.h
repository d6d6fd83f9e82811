// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace vellum {

// Makes the program's resources (icons, help document) reachable; the
// resources live in a static library, so they are registered by hand.
void InitVellumResources();

// The application icon in its 16, 32 and 64 pixel pictures.
QIcon AppIcon();

}  // namespace vellum
