// SPDX-License-Identifier: MIT
#include "qt/widgets/app_icon.h"

QIcon AppIcon() {
    QIcon icon;
    icon.addFile(":/vellum/icons/vellum-16.png", QSize(16, 16));
    icon.addFile(":/vellum/icons/vellum-32.png", QSize(32, 32));
    icon.addFile(":/vellum/icons/vellum-64.png", QSize(64, 64));
    return icon;
}
