// SPDX-License-Identifier: MIT
#include "qt/widgets/app_icon.h"

#include <QtCore/qresource.h>

// Qt declares the resource initialiser in the scope that names it, which
// must be the global one.
static void RegisterResources() {
    Q_INIT_RESOURCE(vellum);
}

namespace vellum {

void InitVellumResources() {
    static const bool registered = [] {
        RegisterResources();
        return true;
    }();
    (void)registered;
}

QIcon AppIcon() {
    InitVellumResources();
    QIcon icon;
    icon.addFile(":/vellum/icons/vellum-16.png", QSize(16, 16));
    icon.addFile(":/vellum/icons/vellum-32.png", QSize(32, 32));
    icon.addFile(":/vellum/icons/vellum-64.png", QSize(64, 64));
    return icon;
}

}  // namespace vellum
