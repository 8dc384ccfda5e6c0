/*
 * Builds a station of two lamps and four jacks and lights each lamp from the pair of jacks that
 * one table, kFeeds, assigns to it. The constructor names the jacks from that table and every
 * settling pass sets the lamps from it, so changing a pair there moves both the label and the
 * behaviour. A pass leaves its result in the lamp's state, which drawing and saving read later.
 */
#include "KxH474.h"
#include "KxH474Ids.h"
#include "KxLamp2.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/electrical/KxP8339.h"
#include "framework/electrical/KxP8754.h"
#include "framework/meter/KxMeterView.h"
#include "framework/parts/KxJackMiniF.h"

static_assert(KxModelElec::UsesDeviceIds(IDB_PANEL, IDB_CATALOGUE, IDB_JACK_FACE, IDR_EQUIPMENT_MENU,
                                         IDR_CONTEXT_MENU));

namespace {

constexpr KxEquipment::Declaration kDeclaration{
    .modelName = "KxH474",
    .commandBase = ID_PILOT_LAMP_STATION,
    .titleId = IDS_TITLE,
    .equipmentMenu = IDR_EQUIPMENT_MENU,
    .contextMenu = IDR_CONTEXT_MENU,
    .footprint = {-35, 85, 35, -85},
};

constexpr int32_t kStateVersion = 1;

// Each lamp with the pair of jacks that feeds it, in the order the passes look at them.
struct Feed {
    KxH474::Lamp lamp;
    int first;
    int second;
};
constexpr Feed kFeeds[] = {{KxH474::upperLamp, 1, 2}, {KxH474::lowerLamp, 3, 4}};

KxCloseParam CloseUpView() {
    return KxMakeCloseParam(KxPoint3D(0.45, -0.37, 0.3, 0.0), KxPoint3D(15.0, -15.0, 28.0, 1.0), 280, 1.3,
                            250, 250);
}

} // namespace

KxH474::KxH474(KxEquipment* owner, int drawFlags)
    : KxModelElec(owner), m_panel(std::make_unique<KxP8339>(this, drawFlags)),
      m_plate(std::make_unique<KxP8754>(this, drawFlags)) {
    m_drawFlags = drawFlags;
    // Each jack is named after the lamp it feeds, so that a tip says which lamp a wire lights.
    for (const Feed& feed : kFeeds) {
        const int name = feed.lamp == upperLamp ? IDS_UPPER_TERMINAL : IDS_LOWER_TERMINAL;
        // Jacks count from 1 and the array from 0: jack 3, the first of the lower lamp's pair, is
        // kept in m_jacks[2].
        for (const int jack : {feed.first, feed.second})
            m_jacks[static_cast<size_t>(jack - 1)] = AddJack(jack, name, drawFlags);
    }
    for (auto& lamp : m_lamps)
        lamp = std::make_unique<KxLamp2>(this, drawFlags);
    SetFrontPanel(m_panel.get());
    // LayOut dereferences the jacks, the lamps, the panel and the plate, so it has to come after
    // all of them are made.
    LayOut();
    Declare(kDeclaration);
    SetCloseUpView(kxCloseUpViewKind, CloseUpView());
}

KxH474::~KxH474() = default;

void KxH474::UpdateDevice(int&, bool& changed) {
    for (const Feed& feed : kFeeds) {
        KxLamp2& lamp = *m_lamps[feed.lamp];
        const int state = IsLit(feed.first, feed.second) ? 1 : 0;
        // A lamp already in the right state is skipped, so a steady circuit asks for no redraw.
        if (lamp.GetState() == state) continue;
        lamp.SetState(state);
        ChangedOnScreen(changed, true);
    }
}

// The stored states hold only until the next settling pass works them out again.
void KxH474::SerializeState(KxMemoryArchive& archive, bool storing) {
    if (storing) {
        archive.WriteInt(kStateVersion);
        for (const auto& lamp : m_lamps)
            archive.WriteInt(lamp->GetState());
        return;
    }
    int32_t version = 0;
    archive.ReadInt(version);
    if (version != kStateVersion) throw "Unknown file format!";
    // Both states are read before either lamp is set, so a record that ends early leaves the lamps
    // as they were.
    std::array<int32_t, lampCount> states{};
    for (int32_t& state : states)
        archive.ReadInt(state);
    for (size_t i = 0; i < m_lamps.size(); ++i)
        m_lamps[i]->SetState(states[i]);
    SetGraphicModified();
}
