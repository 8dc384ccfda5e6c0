/*
 * Checks what a device declares of itself against a table of expected values, and draws a device
 * offscreen under an orthographic camera looking down the z axis. The TopView constructor sets the
 * GL state once; picking and rendering each set the camera for themselves, so neither depends on
 * the other having run. Colours can be read only after a Render.
 */
#include "ElecTestSupport.h"

#include "framework/graphics/tests/GLTestSupport.h"
#include "platform/resources.h"

namespace electest {

namespace {

// Mesa's shader cache stays out of the home folder.
testing::Environment* const g_cache =
    quortest::AddEnvironment(quortest::EnvironmentOptions("electrical").On(quortest::Platform::None));

// The texts of every item of a menu and its pop-ups, by command.
void CollectItems(const std::vector<pf::MenuItem>& menu, std::vector<std::pair<UINT, std::string>>& items) {
    // Depth first, so the items come out in menu order. An item with a pop-up adds only the
    // pop-up's items, and a leaf with id 0 is left out.
    for (const pf::MenuItem& item : menu) {
        if (!item.items.empty())
            CollectItems(item.items, items);
        else if (item.id != 0)
            items.emplace_back(item.id, item.text);
    }
}

std::string ToolTip(KxEquipment& device, std::initializer_list<UINT> path) {
    KxUIntArray names;
    names.assign(path.begin(), path.end());
    std::string tip;
    device.GetToolTipText(names, tip);
    return tip;
}

} // namespace

void ExpectIdentity(KxEquipment& device, const Identity& identity) {
    EXPECT_EQ(device.GetComponentName(), identity.typeName);
    int command = 0;
    device.GetCommandBase(command);
    EXPECT_EQ(command, identity.command);
    EXPECT_EQ(ToolTip(device, {0}), std::string(identity.title) + "\n");
    // Part numbers start at 1: partNames[0] is compared with the tip of path {0, 1}.
    for (size_t i = 0; i < identity.partNames.size(); ++i)
        EXPECT_EQ(ToolTip(device, {0, static_cast<UINT>(i + 1)}), identity.partNames[i]) << "part " << i + 1;
    RECT footprint{};
    device.GetFootprint(footprint);
    EXPECT_EQ(footprint.left, identity.footprint.left);
    EXPECT_EQ(footprint.top, identity.footprint.top);
    EXPECT_EQ(footprint.right, identity.footprint.right);
    EXPECT_EQ(footprint.bottom, identity.footprint.bottom);
    std::unique_ptr<pf::Menu> menu;
    device.GetMenu(kxEquipmentMenu, menu);
    // A failed ASSERT leaves this function only; the calling test goes on.
    ASSERT_TRUE(menu);
    std::vector<std::pair<UINT, std::string>> items;
    CollectItems(menu->items, items);
    EXPECT_EQ(items, identity.equipmentItems);
    device.GetMenu(kxContextMenu, menu);
    ASSERT_TRUE(menu);
    items.clear();
    CollectItems(menu->items, items);
    EXPECT_EQ(items, identity.contextItems);
    KxBitmap picture;
    device.GetBitmap(picture);
    EXPECT_EQ(picture.GetWidth(), 24);
    EXPECT_EQ(picture.GetHeight(), 24);
}

TopView::TopView(double halfSize)
    : m_gl(kSize, kSize), m_view{
                              {0.0, 0.0, 1000.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, halfSize, 1.0, 3000.0} {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

void TopView::Camera(const double* pick) const {
    SetOrthoCamera(m_view, kSize, kSize, pick);
}

std::vector<GLuint> TopView::Pick(KxEquipment& device, double x, double y) {
    std::vector<GLuint> names = PickNearest(
        KxPoint3D(x, y, 0.0, 1.0), kDocumentIndex, [&](const double* pick) { Camera(pick); },
        [&] { device.Draw(1); });
    // Drops the document index, so that a hit {4, 2} becomes {2}. An empty list has no first
    // element to erase.
    if (!names.empty()) names.erase(names.begin());
    return names;
}

void TopView::Render(KxEquipment& device) {
    Camera(nullptr);
    SetRoomLight({-300.0f, -400.0f, 1500.0f});
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    device.Draw(0);
    // Waits for the drawing to complete before pixels are read back.
    glFinish();
}

} // namespace electest
