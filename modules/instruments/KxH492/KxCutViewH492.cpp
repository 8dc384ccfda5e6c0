/*
 * Turns the junction pressure and the four port flows into the moving picture of the cut-away
 * window. The constructor lays down the fixed geometry: the channel's outline, a path for each
 * port and one for the channel between ports 3 and 2. SetFlows stores the flows together with
 * their directions along the paths. Animate works from those stored values, setting widths,
 * directions and arrow offsets relative to the master path before it colours the channel.
 */
#include "KxCutViewH492.h"
#include "KxH492Ids.h"

#include <cmath>

namespace {

// The drawing's origin in the window, and the part of it that the steps repaint.
constexpr POINT kOrigin{-20, 0};
// The channel's outline, x 54 to 239 and y 44 to 76, has to stay inside this rectangle, or a step
// would leave part of it unpainted.
constexpr RECT kPicture{44, 38, 271, 100};

} // namespace

KxCutViewH492::KxCutViewH492()
    : KxJunctionCutView(IDD_CUTVIEW, IDB_CUTAWAY, IDS_TITLE, kOrigin, kPicture, {50, 200}, {90, 200}, 3) {
    SetChannel({{80, 44},  {98, 44},  {98, 56},  {144, 56}, {144, 44}, {162, 44}, {162, 56},
                {208, 56}, {208, 44}, {226, 44}, {226, 56}, {239, 56}, {239, 76}, {66, 76},
                {66, 75},  {54, 75},  {54, 57},  {66, 57},  {66, 56},  {80, 56}});
    m_portPaths[coupling].AddSegment(Segment(44, 66, 99, 66));
    // The segments reach beyond their clips, which cut the arrows off at the edges. Along the
    // channel the clips meet end to end: the coupling's up to x 89, the channel's from 89 to 153,
    // port 1's from 153.
    m_portPaths[coupling].SetRegion(Clip(54, 55, 89, 76));
    m_portPaths[port3].AddSegment(Segment(89, 35, 89, 66));
    m_portPaths[port3].SetRegion(Clip(80, 44, 99, 66));
    m_portPaths[port2].AddSegment(Segment(153, 35, 153, 66));
    m_portPaths[port2].SetRegion(Clip(143, 44, 163, 66));
    m_portPaths[port1].AddSegment(Segment(217, 35, 217, 66));
    m_portPaths[port1].AddSegment(Segment(217, 66, 143, 66));
    m_portPaths[port1].SetRegion(Clip(153, 44, 227, 76));
    m_channel.AddSegment(Segment(79, 66, 163, 66));
    m_channel.SetRegion(Clip(89, 46, 153, 76));
    // These are addresses of the view's own members, valid as long as the view stays where it was
    // built.
    m_paths = {&m_portPaths[coupling], &m_portPaths[port3], &m_portPaths[port2],
               &m_portPaths[port1],    &m_master,           &m_channel};
}

// Every path runs into the channel: a flow entering the manifold runs along it.
void KxCutViewH492::SetFlows(const std::array<float, portCount>& flows) {
    // A flow of -0.5 gives 1 and one of 0.5 gives -1; a zero flow also gets -1.
    StoreFlows(flows, [](size_t, float flow) { return flow < 0.0f ? 1 : -1; });
}

void KxCutViewH492::Animate() {
    // One copy serves the whole step, so that flows, directions and pressure belong together even
    // if new values are stored meanwhile.
    const Values values = GetValues();
    for (size_t i = 0; i < portCount; ++i)
        SetFlowPath(m_portPaths[i], values.flows[i], values.directions[i]);
    const int master = Master();
    KxPath& couplingPath = m_portPaths[coupling];
    const auto alignCoupling = [&](int direction) {
        // Entering, the coupling's arrows run 9 behind the master's; leaving, they run 5 ahead,
        // level with the channel's.
        couplingPath.SetArrowOffset(master + (direction == 1 ? -9 : 5));
    };
    // The channel between port 3 and port 2 carries the coupling's and port 3's flows; only their
    // magnitudes decide between their difference and their sum.
    const float m = values.flows[coupling];
    const float t = values.flows[port3];
    const int dm = values.directions[coupling];
    const int dt = values.directions[port3];
    if (m != 0.0f && t != 0.0f) {
        if (m == -t) {
            // The direction is left alone, so the channel keeps the one from an earlier step while
            // its width is 0.
            m_channel.SetWidth(0);
        } else if (std::fabs(t) < std::fabs(m)) {
            m_channel.SetWidth(GetFlowStep(std::fabs(m) - std::fabs(t)));
            m_channel.SetDirection(dm);
        } else {
            m_channel.SetWidth(GetFlowStep(std::fabs(m) + std::fabs(t)));
            m_channel.SetDirection(dt);
        }
        alignCoupling(dm);
        m_portPaths[port3].SetArrowOffset(master);
    } else if (m != 0.0f) {
        m_channel.SetWidth(GetFlowStep(m));
        m_channel.SetDirection(dm);
        alignCoupling(dm);
    } else if (t != 0.0f) {
        m_channel.SetWidth(GetFlowStep(t));
        m_channel.SetDirection(dt);
        m_portPaths[port3].SetArrowOffset(master);
    } else {
        m_channel.SetWidth(0);
    }
    // The channel's arrows always run 5 ahead of the master's; ports 2 and 1 only shift theirs
    // against it.
    const float u = values.flows[port2];
    const float v = values.flows[port1];
    const int du = values.directions[port2];
    const int dv = values.directions[port1];
    const auto alignPort1 = [&] { m_portPaths[port1].SetArrowOffset(master + (dv == 1 ? 0 : 5)); };
    m_channel.SetArrowOffset(master + 5);
    if (u != 0.0f && v != 0.0f) {
        m_portPaths[port2].SetArrowOffset(master + (du == 1 ? -1 : 1));
        alignPort1();
    } else if (u != 0.0f) {
        m_portPaths[port2].SetArrowOffset(master);
    } else {
        // Reached with port 1 flowing alone and also when neither port flows.
        alignPort1();
    }
    ColorChannel(values.pressure);
}
