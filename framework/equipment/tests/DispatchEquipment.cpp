/*
 * Draws flat coloured squares, some of them under pushed GL names, and logs the draws, mouse calls
 * and commands that arrive. The port and the switch write into records that belong to the
 * equipment, so a test reads what reached them from there. The button handlers take their answer
 * word from the same record, which has to be filled before the call.
 */
#include "DispatchEquipment.h"

#include <GL/gl.h>

namespace {

void Square(double x, double y, double size) {
    glBegin(GL_QUADS);
    glVertex3d(x, y, 0);
    glVertex3d(x + size, y, 0);
    glVertex3d(x + size, y + size, 0);
    glVertex3d(x, y + size, 0);
    glEnd();
}

// The name is popped again, so the name stack leaves as it came and later squares do not inherit
// it.
void Named(GLuint name, double x, double y, double size) {
    glPushName(name);
    Square(x, y, size);
    glPopName();
}

} // namespace

void DispatchPort::OnButtonDown(int, const POINT&, const KxPoint3D&, const KxUIntArray& path,
                                std::string& action, int windowKind) {
    m_record.calls.push_back("down");
    m_record.lastWindowKind = windowKind;
    action = m_record.answerDown;
}

void DispatchPort::OnButtonUp(int, const KxPoint3D&, std::string& action) {
    m_record.calls.push_back("up");
    action = m_record.answerUp;
}

void DispatchPort::OnMouseMove(int, const POINT&, const KxPoint3D&) {
    m_record.calls.push_back("move");
}

void DispatchSwitch::OnButtonDown(int, const POINT&, const KxPoint3D&, const KxUIntArray&,
                                  std::string& action, int windowKind) {
    m_record.calls.push_back("down");
    m_record.lastWindowKind = windowKind;
    action = m_record.answerDown;
}

void DispatchSwitch::OnButtonUp(int, const KxPoint3D&, std::string& action) {
    m_record.calls.push_back("up");
    action = m_record.answerUp;
}

void DispatchSwitch::OnMouseMove(int, const POINT&, const KxPoint3D&) {
    m_record.calls.push_back("move");
}

// The two records are declared before the two pointers, so they exist when the parts bind
// references to them and outlive the parts on destruction.
DispatchEquipment::DispatchEquipment(std::string typeName)
    : KxEquipment(nullptr), m_port(std::make_unique<DispatchPort>(this, port)),
      m_switch(std::make_unique<DispatchSwitch>(this, subPart)) {
    m_typeName = std::move(typeName);
    SetTerminal(0, m_port.get());
    SetSubPart(0, m_switch.get());
}

DispatchEquipment::~DispatchEquipment() = default;

void DispatchEquipment::DrawStaticParts(int mode) {
    // A mode seen for the first time starts from 0, as the map inserts it on access.
    ++staticDraws[mode];
    if (mode == 4)
        glColor3f(0, 1, 0);
    else
        glColor3f(1, 0, 0);
    Square(10, 10, 40);
    Named(1, 60, 10, 10);
    Named(2, 60, 30, 10);
}

void DispatchEquipment::DrawDynamicParts(int) {
    ++dynamicDraws;
    glColor3f(0, 0, 1);
    Square(10, 60, 10);
}

void DispatchEquipment::OnCommand(int command, std::string& result) {
    // Logged before the base acts, so a command the base ignores is recorded too.
    commands.push_back(command);
    KxEquipment::OnCommand(command, result);
}
