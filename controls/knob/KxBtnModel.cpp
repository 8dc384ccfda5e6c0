/*
 * Keeps the knob's state as a property record plus an angle in radians, and turns property sets,
 * mouse actions and fine steps into changes of the two. Typed access by dispatch id goes through
 * one table that ties an id to a record member and to the effect its change has on the widget. The
 * percent value is not stored but computed from the angle and the range, so a new range also has
 * to place the angle anew. In a drag, ButtonDown must come first: it sets the flag and the point
 * from which MouseMove measures, and ButtonUp ends the drag.
 */
#include "controls/knob/KxBtnModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <variant>

namespace {
using Member = std::variant<std::monostate, std::string KxBtnProperties::*, bool KxBtnProperties::*,
                            int32_t KxBtnProperties::*, int16_t KxBtnProperties::*, float KxBtnProperties::*>;

// Pairs a dispatch id with the record member behind it. The member pointer's type is also the
// property's type, so the typed getters and setters need no separate type field.
struct PropertySlot {
    LONG dispId;
    Member member; // none for Value, which is computed from the angle
    KxBtnEffect effect;
};

using P = KxBtnProperties;
// Searched from the top by id, so the order carries no meaning, but a second row for the same id
// would never be reached.
const PropertySlot kSlots[] = {
    {DISPID_KXBTN_DRAGTYPE, &P::m_dragType, KxBtnEffect::None},
    {DISPID_KXBTN_THICKMARKVISIBLE, &P::m_thickMarkVisible, KxBtnEffect::Redraw},
    {DISPID_KXBTN_MINANGLE, &P::m_minAngle, KxBtnEffect::Redraw},
    {DISPID_KXBTN_MAXANGLE, &P::m_maxAngle, KxBtnEffect::Redraw},
    {DISPID_KXBTN_THICKMARKDEGRE, &P::m_thickMarkDegre, KxBtnEffect::Redraw},
    {DISPID_KXBTN_FINESTEP, &P::m_fineStep, KxBtnEffect::FineStep},
    {DISPID_KXBTN_FINEVISIBLE, &P::m_fineVisible, KxBtnEffect::None},
    {DISPID_KXBTN_TXTFINELEFT, &P::m_txtFineLeft, KxBtnEffect::None},
    {DISPID_KXBTN_TXTFINERIGHT, &P::m_txtFineRight, KxBtnEffect::None},
    {DISPID_KXBTN_PRECISION, &P::m_precision, KxBtnEffect::None},
    {DISPID_KXBTN_RAYON, &P::m_rayon, KxBtnEffect::Redraw},
    {DISPID_KXBTN_POSITION, &P::m_position, KxBtnEffect::Redraw},
    {DISPID_KXBTN_VALUE, std::monostate{}, KxBtnEffect::Redraw},
    {DISPID_KXBTN_DRAWBACKGROUND, &P::m_drawBackground, KxBtnEffect::Redraw},
    {DISPID_KXBTN_SHOWTOOLTIP, &P::m_showToolTip, KxBtnEffect::ToolTip},
    {DISPID_KXBTN_TOOLTIPTEXT, &P::m_toolTipText, KxBtnEffect::ToolTip},
    {DISPID_KXBTN_FINESTEPFLOAT, &P::m_fineStepFloat, KxBtnEffect::FineStep},
    {DISPID_KXBTN_DRAWATTOP, &P::m_drawAtTop, KxBtnEffect::Redraw},
    {DISPID_KXBTN_MAXTHICK, &P::m_maxThick, KxBtnEffect::None},
    {DISPID_KXBTN_MINTHICK, &P::m_minThick, KxBtnEffect::None},
    {DISPID_KXBTN_INVERT, &P::m_invert, KxBtnEffect::Invert},
};

const PropertySlot* FindSlot(LONG dispId) {
    for (const PropertySlot& slot : kSlots)
        if (slot.dispId == dispId) return &slot;
    return nullptr;
}

// The member of the requested type, or the answer for a missing or differently typed property.
template <class T> HRESULT FindMember(LONG dispId, T KxBtnProperties::*& member) {
    const PropertySlot* slot = FindSlot(dispId);
    if (!slot) return DISP_E_MEMBERNOTFOUND;
    // Value holds a monostate, so it ends as a type mismatch for any T; GetFloat and SetFloat
    // therefore deal with it before they ask here.
    const auto* typed = std::get_if<T KxBtnProperties::*>(&slot->member);
    if (!typed) return DISP_E_TYPEMISMATCH;
    member = *typed;
    return S_OK;
}
} // namespace

double KxBtnPointAngle(QPoint point, QPoint centre) {
    const double dx = point.x() - centre.x();
    const double dy = point.y() - centre.y();
    const double ax = std::fabs(dx);
    const double ay = std::fabs(dy);
    // Each quadrant takes an acute angle from atan2 and shifts it to where that quadrant lies.
    // From the centre, a point 10 below gives 0, 10 to the left 90°, 10 above 180° and 10 to the
    // right 270°. The centre itself falls into the second case and gives 90°.
    if (dx <= 0 && dy > 0) return std::atan2(ax, ay);
    if (dx <= 0) return std::atan2(ay, ax) + kKxBtnHalfPi;
    if (dy <= 0) return kKxBtnThreeHalfPi - std::atan2(ay, ax);
    return std::atan2(ay, ax) + kKxBtnThreeHalfPi;
}

double KxBtnWrapAngle(double a) {
    // Truncation is toward zero, so 450° becomes 90° and −450° becomes −90°, not 270°.
    return a - std::trunc(a / kKxBtnTwoPi) * kKxBtnTwoPi;
}

KxBtnEffect KxBtnModel::EffectOf(LONG dispId) {
    const PropertySlot* slot = FindSlot(dispId);
    return slot ? slot->effect : KxBtnEffect::None;
}

HRESULT KxBtnModel::GetLong(LONG dispId, LONG& value) const {
    // Both integer widths are tried. When the 16-bit lookup fails, the 32-bit one supplies the
    // error code, and value stays as the caller left it.
    int16_t KxBtnProperties::*shortMember = nullptr;
    if (FindMember(dispId, shortMember) == S_OK) {
        value = m_props.*shortMember;
        return S_OK;
    }
    int32_t KxBtnProperties::*member = nullptr;
    const HRESULT hr = FindMember(dispId, member);
    if (hr == S_OK) value = m_props.*member;
    return hr;
}

HRESULT KxBtnModel::SetLong(LONG dispId, LONG value) {
    // The two ends go through SetAngleRange so that an empty range is refused and the angle
    // restarts. Setting them singly passes through an intermediate range: going from 30..330 to
    // 330..400, a new minimum of 330 is refused while the maximum is still 330.
    if (dispId == DISPID_KXBTN_MINANGLE) return SetAngleRange(value, m_props.m_maxAngle);
    if (dispId == DISPID_KXBTN_MAXANGLE) return SetAngleRange(m_props.m_minAngle, value);
    int16_t KxBtnProperties::*shortMember = nullptr;
    if (FindMember(dispId, shortMember) == S_OK) return SetShort(shortMember, value);
    int32_t KxBtnProperties::*member = nullptr;
    const HRESULT hr = FindMember(dispId, member);
    if (hr != S_OK) return hr;
    m_props.*member = value;
    m_modified = true;
    return S_OK;
}

HRESULT KxBtnModel::SetShort(int16_t KxBtnProperties::*member, LONG value) {
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        return DISP_E_OVERFLOW;
    // The change is tried on a copy, so a refused value leaves the live record as it was.
    KxBtnProperties changed = m_props;
    changed.*member = static_cast<int16_t>(value);
    if (!changed.IsUsable()) return E_INVALIDARG;
    // A whole-number fine step also replaces the float one, so 5 gives 5.0. Setting the float step
    // does not touch the whole-number one, so of two sets the order matters.
    if (member == &KxBtnProperties::m_fineStep) changed.m_fineStepFloat = static_cast<float>(value);
    m_props = std::move(changed);
    m_modified = true;
    return S_OK;
}

HRESULT KxBtnModel::SetAngleRange(LONG minAngle, LONG maxAngle) {
    // GetValue divides by the range, so equal ends must not get in.
    if (minAngle == maxAngle) return E_INVALIDARG;
    m_props.m_minAngle = minAngle;
    m_props.m_maxAngle = maxAngle;
    m_angle = MinRadians();
    m_modified = true;
    return S_OK;
}

HRESULT KxBtnModel::GetBool(LONG dispId, BOOL& value) const {
    bool KxBtnProperties::*member = nullptr;
    const HRESULT hr = FindMember(dispId, member);
    if (hr == S_OK) value = m_props.*member ? TRUE : FALSE;
    return hr;
}

HRESULT KxBtnModel::SetBool(LONG dispId, BOOL value) {
    bool KxBtnProperties::*member = nullptr;
    const HRESULT hr = FindMember(dispId, member);
    if (hr != S_OK) return hr;
    m_props.*member = value != FALSE;
    m_modified = true;
    return S_OK;
}

HRESULT KxBtnModel::GetFloat(LONG dispId, float& value) const {
    if (dispId == DISPID_KXBTN_VALUE) {
        value = GetValue();
        return S_OK;
    }
    float KxBtnProperties::*member = nullptr;
    const HRESULT hr = FindMember(dispId, member);
    if (hr == S_OK) value = m_props.*member;
    return hr;
}

HRESULT KxBtnModel::SetFloat(LONG dispId, float value) {
    float KxBtnProperties::*member = nullptr;
    // For Value, member stays null, and that is how the branch below knows to go through SetValue.
    const HRESULT hr = dispId == DISPID_KXBTN_VALUE ? S_OK : FindMember(dispId, member);
    if (hr != S_OK) return hr;
    // A NaN or infinite angle would reach the drawing as coordinates that have no integer value.
    if (!std::isfinite(value)) return E_INVALIDARG;
    if (member)
        m_props.*member = value;
    else
        SetValue(value);
    m_modified = true;
    return S_OK;
}

HRESULT KxBtnModel::GetString(LONG dispId, std::string& value) const {
    std::string KxBtnProperties::*member = nullptr;
    const HRESULT hr = FindMember(dispId, member);
    if (hr == S_OK) value = m_props.*member;
    return hr;
}

HRESULT KxBtnModel::SetString(LONG dispId, const std::string& value) {
    std::string KxBtnProperties::*member = nullptr;
    const HRESULT hr = FindMember(dispId, member);
    if (hr != S_OK) return hr;
    // A text over the limit is refused whole, not cut. The wording is not checked here: a drag
    // type other than the three that MouseMove knows leaves dragging without effect.
    if (value.size() > kKxBtnMaxStoredText) return E_INVALIDARG;
    m_props.*member = value;
    m_modified = true;
    return S_OK;
}

float KxBtnModel::GetValue() const {
    // With a range of 30..330 and the knob at 105°, this is 100 / 300 × 75 = 25, or 75 when
    // inverted.
    const float value = static_cast<float>(100.0 / Range() * (m_angle * kKxBtnRadToDeg - m_props.m_minAngle));
    return m_props.m_invert ? 100.0f - value : value;
}

void KxBtnModel::SetValue(float value) {
    const double percent = m_props.m_invert ? 100.0 - value : value;
    // The percentage is not bounded: 120 on a range of 30..330 puts the angle at 390°. The next
    // drag movement or fine step brings it back to an end.
    m_angle = (Range() * percent / 100.0 + m_props.m_minAngle) * kKxBtnDegToRad;
    m_modified = true;
}

bool KxBtnModel::Load(const BYTE* data, size_t size) {
    // A failed load leaves the angle and the modified flag alone.
    if (!m_props.Load(data, size)) return false;
    m_angle = MinRadians();
    m_modified = false;
    return true;
}

QPoint KxBtnModel::Centre(const QRect& client) const {
    int left = client.left();
    int top = client.top();
    const int width = client.width();
    const int height = client.height();
    const int side = std::min(width, height);
    if (width > height)
        left += (width - side) / 2;
    else
        top += (height - side) / 2;
    const int cx = left + side / 2;
    // At position 0 the knob's upper rim lies ten pixels below the top of the squared rectangle;
    // otherwise the knob sits in the middle of it. Position moves it down, or up when negative.
    const int cy = m_props.m_drawAtTop ? top + m_props.m_rayon + m_props.m_position + 10
                                       : top + side / 2 + m_props.m_position;
    return {cx, cy};
}

bool KxBtnModel::IsInKnob(QPoint point, const QRect& client) const {
    const QPoint centre = Centre(client);
    const int64_t dx = point.x() - centre.x();
    const int64_t dy = point.y() - centre.y();
    const int64_t r = m_props.m_rayon;
    // The squares are taken in 64 bits, since a distance of 50000 already gives 2.5 billion. A
    // point exactly on the rim counts as inside.
    return dx * dx + dy * dy <= r * r;
}

void KxBtnModel::BoundAngle() {
    if (m_angle < MinRadians()) m_angle = MinRadians();
    if (m_angle > MaxRadians()) m_angle = MaxRadians();
}

bool KxBtnModel::ButtonDown(QPoint point, const QRect& client) {
    const double remembered = m_angle;
    // A press outside the knob starts no drag, so the moves that follow it are ignored.
    if (!IsInKnob(point, client)) return false;
    m_last = point;
    m_dragging = true;
    if (m_props.m_dragType != "Direct") return false;
    const double pointed = KxBtnPointAngle(point, Centre(client));
    if (Range() < 360) {
        m_angle = pointed;
    } else {
        // A knob of more than one turn goes the shorter way round to the pointer.
        double d = pointed - KxBtnWrapAngle(remembered);
        // With the knob at 710°, which wraps to 350°, and the pointer at 10°, the difference of
        // −340° becomes +20° and the knob goes to 730° rather than back to 370°.
        if (std::fabs(d) > kKxBtnPi) d += d > 0 ? -kKxBtnTwoPi : kKxBtnTwoPi;
        m_angle += d;
    }
    // A press that points outside the range is dropped, not moved to the nearer end. The drag goes
    // on from the old angle.
    if (m_angle > MaxRadians() || m_angle < MinRadians()) m_angle = remembered;
    return m_angle != remembered;
}

bool KxBtnModel::MouseMove(QPoint point, const QRect& client, bool leftButtonDown) {
    const std::string& type = m_props.m_dragType;
    if (type != "Proportional" && type != "Direct" && type != "Step") return false;
    if (!leftButtonDown || !m_dragging) return false;
    const QPoint centre = Centre(client);
    double delta = KxBtnPointAngle(point, centre) - KxBtnPointAngle(m_last, centre);
    // Crossing the bottom of the dial jumps by a whole turn: that step counts as no movement.
    if (std::fabs(delta) > kKxBtnPi) delta = 0;
    // Outside the knob the pointer works as a fine control: with a precision of 10, a 20° sweep
    // turns the knob 2°.
    m_angle += IsInKnob(point, client) ? delta : delta / m_props.m_precision;
    BoundAngle();
    // Measuring from the latest point, not from the press, lets a knob held at an end turn back as
    // soon as the pointer reverses.
    m_last = point;
    return true;
}

bool KxBtnModel::ButtonUp() {
    // Step dragging moves as freely as the other kinds; the tick marks come into play only here,
    // at release.
    const bool snapped = m_props.m_dragType == "Step" && SnapToTicks();
    m_dragging = false;
    return snapped;
}

bool KxBtnModel::FineStep(float degrees) {
    m_angle += degrees * kKxBtnDegToRad;
    BoundAngle();
    return true;
}

bool KxBtnModel::SnapToTicks() {
    const double before = m_angle;
    // A value far below the range (set by a host) is held where the products below still fit.
    const double value = std::trunc(GetValue());
    // The value is already truncated, so 98.9 counts as 98 and the jump to 100 begins at 99. The
    // lower limit of −1e9, times the widest 32-bit angle range of about 4.3e9, still fits 64 bits.
    int64_t p = value > 98 ? 100 : static_cast<int64_t>(std::max(value, -1e9));
    if (p == 0) p = 1;
    const int64_t range = static_cast<int64_t>(m_props.m_maxAngle) - m_props.m_minAngle;
    const int64_t tick = m_props.m_thickMarkDegre;
    // x is in degrees from the end where the value is 0, which is MaxAngle when inverted. With a
    // range of 300 and ticks of 30, 47 % gives 141; the remainder 21 exceeds 15, so x becomes 150
    // and the value 50.
    int64_t x = range * p / 100;
    const int64_t r = x % tick;
    // A remainder of exactly half a tick goes down. The two end values always go down, so with a
    // range of 300 and ticks of 40, 100 % lands on 280.
    if (p != 1 && p != 100 && r > tick / 2)
        x = x - r + tick;
    else
        x -= r;
    SetValue(static_cast<float>(static_cast<double>(x) / static_cast<double>(range) * 100.0));
    return m_angle != before;
}
