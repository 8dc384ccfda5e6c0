// What the user sees of the wire: its drawing and its properties dialog.
#include "KxWireMini.h"
#include "KxWirePropertiesDlg.h"

#include <QApplication>

#include <GL/gl.h>

// The sockets are never drawn: the plug's body stands for them.
void KxWireMini::DrawStaticParts(int mode) {
    KxLink::DrawStaticParts(mode);
    for (GLuint name = 1; name <= 2; ++name) {
        glPushName(name);
        m_plugs[name - 1]->Draw(mode);
        glPopName();
    }
    if (!(GetLinkFlags() & dragging)) Tube().Draw(mode);
}

// A dialog needs the program's user interface; without one there is nothing to show it on.
void KxWireMini::ShowProperties(int, int mode) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) ThrowNotImplemented();
    KxWirePropertiesDlg dialog(GetColorIndex(), mode, this);
    m_propertiesDlg = &dialog;
    dialog.DoModal();
    m_propertiesDlg = nullptr;
}
