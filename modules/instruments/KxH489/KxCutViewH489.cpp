#include "KxCutViewH489.h"
#include "KxH489Ids.h"

#include <climits>
#include <cmath>

namespace {

// The drawing's origin in the window, and the part of it that the steps repaint.
constexpr POINT kOrigin{4, -27};
constexpr RECT kPicture{0, 50, 300, 120};

// An offset the rule leaves alone.
constexpr int kNone = INT_MIN;

// The arrow offsets, from the master's, of a channel half and its two ports.
struct Offsets {
    int channel, first, second;
};

// How a channel half between two ports is drawn in one flow case: whose direction it takes, whose
// direction picks the offsets, and the offsets when that direction is 1 and otherwise.
struct ChannelRule {
    bool directionOfFirst;
    bool testedFirst;
    Offsets towards;
    Offsets otherwise;
};

// The cases: both ports flowing the same way, the first or the second outweighing the other, the
// first or the second alone. Ties of opposite flows go to the side's tie winner.
struct ChannelRules {
    ChannelRule same, firstDominant, secondDominant, firstOnly, secondOnly;
    bool tieToFirst;
};

// The left half between ports 2 and 3, the right half between ports 4 and 5.
constexpr ChannelRules kLeft{
    {true, true, {-6, 1, -3}, {-8, -11, -10}},       {true, true, {-6, 2, -6}, {-8, -10, -7}},
    {false, true, {-6, -1, -6}, {-8, -8, -4}},       {true, true, {-6, 2, kNone}, {-8, -9, kNone}},
    {false, false, {-6, kNone, -2}, {-8, kNone, 6}}, true};
constexpr ChannelRules kRight{
    {false, false, {-6, -3, 0}, {-8, -10, -10}},     {true, true, {-6, -1, -6}, {-8, -8, -1}},
    {false, false, {-6, -6, 2}, {-8, -7, -10}},      {true, true, {-6, -2, kNone}, {-8, 6, kNone}},
    {false, false, {-6, kNone, 2}, {-8, kNone, -9}}, false};

void Align(KxPath& path, int master, int offset) {
    if (offset != kNone) path.SetArrowOffset(master + offset);
}

} // namespace

KxCutViewH489::KxCutViewH489()
    : KxJunctionCutView(IDD_CUTVIEW, IDB_CUTAWAY, IDS_TITLE, kOrigin, kPicture, {500, 300}, {600, 300}, 6),
      m_portPaths{&m_sidePath, &m_topPaths[0], &m_topPaths[1], &m_topPaths[2], &m_topPaths[3]} {
    SetChannel({{35, 68},   {54, 68},   {54, 80},   {106, 80},  {106, 68},  {125, 68}, {125, 80}, {177, 80},
                {177, 68},  {196, 68},  {196, 80},  {248, 80},  {248, 68},  {267, 68}, {267, 80}, {283, 80},
                {283, 105}, {161, 105}, {161, 117}, {142, 117}, {142, 105}, {20, 105}, {20, 80},  {35, 80}});
    const KxSegment segments[] = {
        Segment(44, 52, 44, 92),   Segment(115, 52, 115, 92), Segment(186, 52, 186, 92),
        Segment(257, 52, 257, 92), Segment(44, 92, 115, 92),  Segment(115, 92, 151, 92),
        Segment(257, 92, 186, 92), Segment(186, 92, 151, 92), Segment(151, 92, 151, 124)};
    const QRegion top = Clip(6, 67, 297, 118);
    m_topPaths[0].AddSegment(segments[0]);
    m_topPaths[0].AddSegment(segments[4]);
    m_topPaths[1].AddSegment(segments[1]);
    m_topPaths[2].AddSegment(segments[2]);
    m_topPaths[3].AddSegment(segments[3]);
    m_topPaths[3].AddSegment(segments[6]);
    for (KxPath& path : m_topPaths)
        path.SetRegion(top);
    m_sidePath.AddSegment(segments[8]);
    m_sidePath.SetRegion(Clip(141, 91, 162, 117));
    m_left.AddSegment(segments[5]);
    m_right.AddSegment(segments[7]);
    m_paths = {&m_left,        &m_right,       &m_sidePath,    &m_topPaths[0],
               &m_topPaths[1], &m_topPaths[2], &m_topPaths[3], &m_master};
}

// A flow leaving through the side port runs along its path (out of the channel); one leaving through
// a top port runs against its path, up its opening.
void KxCutViewH489::SetFlows(const std::array<float, portCount>& flows) {
    StoreFlows(flows, [](size_t port, float flow) {
        if (port == side) return flow > 0.0f ? 1 : -1;
        return flow > 0.0f ? -1 : 1;
    });
}

namespace {

// One channel half from its two ports' flows and directions.
void AnimateChannel(const ChannelRules& rules, KxPath& channel, KxPath& first, KxPath& second, float a,
                    float b, int da, int db, int master, const KxCutView& view) {
    const ChannelRule* rule = nullptr;
    double flow = 0.0;
    if (a != 0.0f && b != 0.0f) {
        const double sum = std::fabs(a) + std::fabs(b);
        const double difference = std::fabs(a) - std::fabs(b);
        if (da == db) {
            rule = &rules.same;
            flow = sum;
        } else {
            const bool firstWins = difference > 0.0 || (difference == 0.0 && rules.tieToFirst);
            rule = firstWins ? &rules.firstDominant : &rules.secondDominant;
            flow = difference;
        }
    } else if (a != 0.0f) {
        rule = &rules.firstOnly;
        flow = a;
    } else if (b != 0.0f) {
        rule = &rules.secondOnly;
        flow = b;
    }
    if (!rule) {
        channel.SetWidth(0);
        channel.SetDirection(0);
        return;
    }
    channel.SetWidth(view.GetFlowStep(flow));
    channel.SetDirection(rule->directionOfFirst ? da : db);
    const Offsets& offsets = (rule->testedFirst ? da : db) == 1 ? rule->towards : rule->otherwise;
    Align(channel, master, offsets.channel);
    Align(first, master, offsets.first);
    Align(second, master, offsets.second);
}

} // namespace

void KxCutViewH489::Animate() {
    const Values values = GetValues();
    for (size_t i = 0; i < portCount; ++i)
        SetFlowPath(*m_portPaths[i], values.flows[i], values.directions[i]);
    const int master = Master();
    AnimateChannel(kLeft, m_left, m_topPaths[0], m_topPaths[1], values.flows[port2], values.flows[port3],
                   values.directions[port2], values.directions[port3], master, *this);
    AnimateChannel(kRight, m_right, m_topPaths[2], m_topPaths[3], values.flows[port4], values.flows[port5],
                   values.directions[port4], values.directions[port5], master, *this);
    ColorChannel(values.pressure);
    m_sidePath.SetArrowOffset(master + (values.directions[side] == 1 ? -8 : 8));
}
