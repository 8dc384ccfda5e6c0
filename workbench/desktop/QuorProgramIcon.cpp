/*
 * Builds one icon from five square PNG resources, 32 to 256 pixels.
 */
#include "workbench/desktop/QuorProgramIcon.h"

QIcon QuorProgramIcon() {
    QIcon icon;
    for (const int size : {32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/quor/icon/quor-%1.png").arg(size), QSize(size, size));
    return icon;
}
