/*
 * Draws the switch's moving cross-section from four numbers. SetValues stores them, Animate turns
 * them into a chamber colour, spring ends and part positions, and the two draw methods paint what
 * Animate last laid out. The constructor must set the start and end geometry first, because for
 * most parts Animate passes a mere percentage of the travel between those ends.
 */
#include "KxCutViewH477.h"
#include "KxH477Ids.h"

#include <QPainter>

#include <initializer_list>

namespace {

// Pressure scale 900 psi.
constexpr int kScaleType = 1;
constexpr RECT kAnimation{0, 0, 300, 160};

// The setting spring runs from the piston to the spring seat, whose place follows the setting one
// pixel per 10 points; the piston pushes its near end 8 pixels as the switch actuates.
constexpr POINT kSpringStart{163, 84};
constexpr POINT kSpringStartActuated{171, 84};
constexpr int kSpringEndX = 191;
constexpr int kSpringEndY = 110;
constexpr int kSettingPerPixel = 10;
// Taken from the two spring starts so that the piston's right edge, at 163 released and 171
// actuated, stays on the near end of the setting spring.
constexpr int kPistonTravel = kSpringStartActuated.x - kSpringStart.x;
// The snap switch: the plunger rises and the contact button moves from the NC to the NO contact.
constexpr int kPlungerTravel = 6;
constexpr int kButtonTravel = 18;
constexpr POINT kBladePivot{160, 40};
// The hose's nipple opens the coupling's check ball as it goes in.
constexpr int kNippleTravel = 10;

constexpr COLORREF kSteel = KxRGB(170, 170, 180);
constexpr COLORREF kBrass = KxRGB(200, 160, 60);
constexpr COLORREF kOutline = KxRGB(0, 0, 0);
constexpr COLORREF kCopper = KxRGB(190, 90, 40);
constexpr COLORREF kBladeColor = KxRGB(60, 60, 60);

// The end is the place of the first corner at 100 percent, and the rest of the outline shifts with
// it: the nipple's first corner goes from x 0 to x 10. The corner listed first therefore matters.
void Outline(KxCutViewSpool& spool, std::initializer_list<POINT> points, POINT end, COLORREF fill) {
    for (const POINT& point : points)
        spool.AddPoint(point);
    spool.SetEndPosition(end);
    spool.SetColors(fill, kOutline);
}

} // namespace

KxCutViewH477::KxCutViewH477() : KxCutView(IDD_CUTAWAY_VIEW, IDB_CUTAWAY) {
    SetTitleId(IDS_CUTAWAY_TITLE);
    SetScaleType(kScaleType);
    SetAnimationRect(kAnimation);
    KxCutViewPresReg chamber;
    for (const POINT& corner : {POINT{40, 90}, POINT{138, 90}, POINT{138, 106}, POINT{40, 106}})
        chamber.AddPoint(corner);
    // Animate colours this region as element 0, so it has to be in the list before the first pass.
    m_pressureRegions.push_back(chamber);

    m_coupling.SetClosedPoints(POINT{14, 91}, POINT{40, 105});
    m_coupling.SetOpenPoints(POINT{24, 91}, POINT{40, 105});
    m_coupling.SetOrientation(3, 4, 2, 4);
    Outline(m_nipple, {{0, 93}, {12, 93}, {12, 103}, {0, 103}}, POINT{kNippleTravel, 93}, kBrass);
    Outline(m_piston, {{130, 86}, {163, 86}, {163, 110}, {130, 110}}, POINT{130 + kPistonTravel, 86}, kSteel);
    // At setting 100 the seat stands at 191 - 100 / 10 = 181, the same x that Animate gives the
    // spring's far end. The screw moves by the same 10 pixels and so stays against the seat.
    Outline(m_seat, {{191, 82}, {195, 82}, {195, 112}, {191, 112}}, POINT{191 - 100 / kSettingPerPixel, 82},
            kSteel);
    Outline(m_screw, {{195, 90}, {245, 90}, {245, 104}, {195, 104}}, POINT{195 - 100 / kSettingPerPixel, 90},
            kBrass);
    Outline(m_plunger, {{150, 58}, {156, 58}, {156, 86}, {150, 86}}, POINT{150, 58 - kPlungerTravel}, kSteel);
    Outline(m_button, {{222, 24}, {232, 24}, {232, 32}, {222, 32}}, POINT{222, 24 + kButtonTravel}, kCopper);
    m_settingSpring.SetStyle(0, 5, 2, 4);
    m_bladeSpring.SetStyle(1, 4, 2, 3);
    m_bladeSpring.SetEnds(POINT{192, 12}, POINT{200, 30});
    // The lower end drops with the contact button, from y 30 to y 48, while the upper end stays
    // fixed.
    m_bladeSpring.SetCompressedEnds(POINT{192, 12}, POINT{200, 30 + kButtonTravel});
}

// Each value is stored on its own, not the four as one unit, so a reader must not rely on them
// coming from the same call.
void KxCutViewH477::SetValues(const Values& values) {
    m_pressure = values.pressure;
    m_setting = values.setting;
    m_contact = values.contact;
    m_linked = values.linked;
}

void KxCutViewH477::Animate() {
    // Each value is loaded once, so that the spring, seat and screw of one pass agree on the
    // setting even if SetValues runs meanwhile.
    const int setting = m_setting.load();
    const int contact = m_contact.load();
    const int linked = m_linked.load();
    m_chamberColor = GetPressureColor(m_pressure.load());
    m_pressureRegions[0].SetColor(m_chamberColor);

    // The division drops the remainder: a setting of 55 moves the end by 5 pixels, to x 186. Both
    // pairs of ends are set again on each pass because the setting moves this end, whereas the
    // blade spring's ends stay as constructed.
    const POINT springEnd{kSpringEndX - setting / kSettingPerPixel, kSpringEndY};
    m_settingSpring.SetEnds(kSpringStart, springEnd);
    m_settingSpring.SetCompressedEnds(kSpringStartActuated, springEnd);
    m_settingSpring.SetPercent(contact);
    m_seat.SetPosition(setting);
    m_screw.SetPosition(setting);

    m_piston.SetPosition(contact);
    m_plunger.SetPosition(contact);
    m_button.SetPosition(contact);
    m_bladeSpring.SetPercent(contact);

    m_nipple.SetPosition(linked);
    m_coupling.SetOpening(linked);
    m_coupling.Layout();
}

void KxCutViewH477::DrawUnderPaths(QPainter* painter) {
    // Later calls paint over earlier ones, so the coupling covers the nipple that slides into it,
    // and the seat covers the end of the setting spring.
    m_nipple.Draw(painter);
    m_coupling.GetSpring().DrawLayer(painter, 1);
    m_coupling.Draw(painter);
    m_piston.Draw(painter);
    m_settingSpring.DrawLayer(painter, 1);
    m_settingSpring.DrawLayer(painter, 2);
    m_seat.Draw(painter);
    m_screw.Draw(painter);
    m_plunger.Draw(painter);
}

void KxCutViewH477::DrawOverPaths(QPainter* painter) {
    m_bladeSpring.DrawLayer(painter, 1);
    m_bladeSpring.DrawLayer(painter, 2);
    const QPolygon button = m_button.GetOutline();
    // Saving the painter keeps the blade's thick pen from reaching whatever is drawn next.
    painter->save();
    painter->setPen(QPen(KxQColor(kBladeColor), 3));
    // The blade has no position of its own: it runs from the fixed pivot to the middle of the
    // button's present outline, so it swings as the button moves.
    painter->drawLine(QPoint(kBladePivot.x, kBladePivot.y), button.boundingRect().center());
    painter->restore();
    m_button.Draw(painter);
}
