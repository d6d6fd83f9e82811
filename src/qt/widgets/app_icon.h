// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

// The application icon in its 16, 32 and 64 pixel pictures.
QIcon AppIcon();
