// What the user sees of the hose: its drawing and its properties dialog.
#include "KxH495Hose.h"
#include "KxH495HoseDlg.h"

#include <QApplication>

#include <GL/gl.h>

void KxH495Hose::DrawStaticParts(int mode) {
    for (GLuint name = 1; name <= 2; ++name) {
        glPushName(name);
        m_ends[name - 1]->Draw(mode);
        glPopName();
    }
    if (GetLinkFlags() & dragging)
        KxLink::DrawStaticParts(mode);
    else
        Tube().Draw(mode);
}

// A dialog needs the program's user interface; without one there is nothing to show it on.
void KxH495Hose::ShowProperties(int, int mode) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) ThrowNotImplemented();
    KxH495HoseDlg dialog(m_size, m_colorIndex, mode, this);
    dialog.DoModal();
}
