/*
 * Shows the switch state through the pose and colour of two boxes. The constructor puts both in
 * the off pose; from then on UpdateAppearance derives everything from GetState, so it has to run
 * after a state change before the picture follows.
 */
#include "KxSwitch1.h"
#include "framework/graphics/KxPlace.h"

#include <GL/gl.h>

namespace {

struct RockerPose {
    KxPose a;
    KxPose b;
};

// Equal y and z parts lean a box by 45 degrees; the vector's length is about 0.99.
constexpr double kTilt = 0.7;
// Off (state 0) and on (state 1).
constexpr RockerPose kPoses[] = {
    {{{1, 3.5, -5}, {0, 0, 1}}, {{1, 17, -3.71}, {0, -kTilt, kTilt}}},
    {{{1, 7, 2}, {0, kTilt, kTilt}}, {{1, 17, -5}, {0, 0, 1}}},
};
constexpr double kBoxSize[] = {10, 10, 8};

} // namespace

KxSwitch1::KxSwitch1(KxGraphicObject* owner, int drawFlags)
    : KxSwitch(owner), m_boxA(this, drawFlags), m_boxB(this, drawFlags) {
    m_drawFlags = drawFlags;
    KxSwitch1::BuildGeometry();
}

void KxSwitch1::BuildGeometry() {
    SetDirectionXYZ(0.0, 0.0, 1.0);
    SetAngle(0.0);
    for (KxBox* box : {&m_boxA, &m_boxB}) {
        box->SetSizeXYZ(kBoxSize[0], kBoxSize[1], kBoxSize[2]);
        box->SetAngle(0.0);
        box->SetColor(m_offColor);
    }
    m_boxA.HideFaces(KxBox::zBottom | KxBox::yFar);
    m_boxB.HideFaces(KxBox::zBottom | KxBox::yNear);
    KxPutPose(m_boxA, kPoses[0].a);
    KxPutPose(m_boxB, kPoses[0].b);
}

int KxSwitch1::SetColor(int index) {
    // Stored before the update, which reads it. While the switch is on the boxes keep m_onColor,
    // and the new index shows once it is off.
    m_offColor = index;
    UpdateAppearance();
    return KxSwitch::SetColor(index);
}

void KxSwitch1::DrawGeometry(int mode) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.0f, -2.0f);
    m_boxA.Draw(mode);
    m_boxB.Draw(mode);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void KxSwitch1::UpdateAppearance() {
    const bool on = GetState() == 1;
    const RockerPose& pose = kPoses[on ? 1 : 0];
    KxPutPose(m_boxA, pose.a);
    KxPutPose(m_boxB, pose.b);
    for (KxBox* box : {&m_boxA, &m_boxB})
        box->SetColor(on ? m_onColor : m_offColor);
}
