// The tachometer's model: what it declares of itself, its coupling linked to a flywheel and linked
// again after loading, the speed it reads there, the terminal geometry the snapping uses, its state
// record, and the display image read back glyph by glyph.
#include "KxP8101.h"
#include "KxTachometer.h"
#include "KxTachometerIds.h"
#include "KxTerminalTachF.h"

#include "framework/core/KxMemoryArchive.h"
#include "framework/graphics/KxTexture.h"
#include "framework/module/tests/InProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using comtest::InProcess;
using comtest::Make;

constexpr int kCoupling = 1;
constexpr int kPort = 1;
constexpr int kFlywheel = 2;
constexpr double kSpeed = 1933.0;

// A motor as the tachometer sees it: a port of another kind, then a flywheel that answers its speed.
class Wheel : public KxEquipment {
public:
    Wheel() : KxEquipment(nullptr), m_port(this, kxHydraulicPortType), m_flywheel(this, kxFlywheelType) {
        m_typeName = "KxTestWheel";
        SetTerminal(kPort - 1, &m_port);
        SetTerminal(kFlywheel - 1, &m_flywheel);
    }
    KxTerminal& Terminal(int number) {
        return number == kPort ? static_cast<KxTerminal&>(m_port) : m_flywheel;
    }

private:
    class End : public KxTerminalMec {
    public:
        End(KxGraphicObject* owner, int type) : KxTerminalMec(owner), m_type(type) {}
        int GetConnectorType() const override { return m_type; }
        int GetTerminalType() const override { return m_type; }
        double GetValue(int quantity) const override {
            return quantity == kxShaftSpeedValue ? kSpeed : KxTerminalMec::GetValue(quantity);
        }
        void DrawGeometry(int) override {}

    private:
        int m_type;
    };

    End m_port;
    End m_flywheel;
};

struct Pair {
    InProcess<Wheel> wheel = Make<Wheel>();
    InProcess<KxTachometer> tachometer = Make<KxTachometer>(nullptr, 1);

    // The links make cycles of references: they are undone before the components go.
    ~Pair() {
        for (KxCOMObject* component : {&tachometer.component, &wheel.component}) {
            component->DisconnectAll();
            component->DetachFromParent();
        }
        wheel.model->DetachChildren();
    }
    // Where the coupling is linked; an empty partner when it is free.
    std::pair<KxCOMObject, int> Coupled() const {
        KxCOMObject partner;
        int terminal = 0;
        tachometer.model->GetCoupling().GetPartner(partner, &terminal);
        return {partner, terminal};
    }
};

TEST(KxTachometer, DeclaresItselfAndCannotBeTurned) {
    KxTachometer tachometer(nullptr, 1);
    EXPECT_EQ(tachometer.GetComponentName(), "KxTachometer");
    int command = 0;
    tachometer.GetCommandBase(command);
    EXPECT_EQ(command, 40059);
    std::string tip;
    tachometer.GetToolTipText(KxUIntArray(), tip);
    EXPECT_EQ(tip, "Tachometer\n");
    std::unique_ptr<pf::Menu> menu;
    tachometer.GetMenu(kxEquipmentMenu, menu);
    ASSERT_TRUE(menu && menu->items.size() == 1);
    for (const pf::MenuItem& family : menu->items.front().items) {
        ASSERT_EQ(family.items.size(), 1u) << family.text;
        EXPECT_EQ(family.items.front().id, 40059u);
        EXPECT_EQ(family.items.front().text, "&Tachometer");
    }
    tachometer.GetMenu(kxContextMenu, menu);
    ASSERT_TRUE(menu && menu->items.size() == 1);
    std::vector<std::pair<UINT, std::string>> items;
    for (const pf::MenuItem& item : menu->items.front().items)
        items.emplace_back(item.id, item.text);
    EXPECT_EQ(items, (std::vector<std::pair<UINT, std::string>>{
                         {42001, "Delete"}, {42003, "Close-up View"}, {42102, "Meter View"}}));
    EXPECT_EQ(tachometer.CanRotate(), 0);
    KxBitmap picture;
    tachometer.GetBitmap(picture);
    EXPECT_EQ(picture.GetWidth(), 24);
    KxPoint3D eye, target;
    double factor = 0.0;
    int width = 0, height = 0;
    tachometer.GetCloseUpViewByKind(kxMeterViewKind, eye, target, factor, width, height);
    EXPECT_NEAR(target.y, -66.0, 1e-9);
    EXPECT_NEAR(factor, 4.72, 1e-12);
    EXPECT_EQ(width, 330);
    EXPECT_EQ(height, 150);
}

// The coupling takes the flywheel's type and nothing else.
TEST(KxTachometer, OffersAndAcceptsTheFlywheelsCouplingOnly) {
    KxTachometer tachometer(nullptr, 1);
    EXPECT_EQ(tachometer.GetActiveTerminalType(), kxFlywheelType);
    for (int type : {kxNoTerminalType, kxHydraulicPortType, kxFloorType, kxBananaType})
        EXPECT_EQ(tachometer.AcceptsTerminalType(type), 0) << type;
    EXPECT_EQ(tachometer.AcceptsTerminalType(kxFlywheelType), 1);
}

// The pin's tip, pointing back into the tachometer, answers for the tachometer itself; with the
// coupling active the caller's values stay.
TEST(KxTachometer, TheCouplingsTipAnswersForTheTachometerWhileItIsTheActivePart) {
    KxTachometer tachometer(nullptr, 1);
    tachometer.SetPositionXYZ(100.0, 200.0, 300.0);
    KxPoint3D world, direction, local, localDirection;
    tachometer.GetTerminalWorldPosition(0, world);
    tachometer.GetTerminalWorldDirection(0, direction);
    tachometer.GetTerminalPosition(0, local);
    tachometer.GetTerminalDirection(0, localDirection);
    EXPECT_NEAR(world.y, 195.0, 1e-9) << "the coupling at -50 reaching 45 along +y";
    EXPECT_NEAR(world.x, 100.0, 1e-9);
    EXPECT_NEAR(direction.y, -1.0, 1e-12);
    EXPECT_NEAR(local.y, -5.0, 1e-9);
    EXPECT_NEAR(localDirection.y, -1.0, 1e-12);
    tachometer.SetActivePart(kCoupling);
    KxPoint3D untouched(7.0, 7.0, 7.0, 1.0);
    tachometer.GetTerminalWorldPosition(0, untouched);
    tachometer.GetTerminalDirection(0, untouched);
    EXPECT_EQ(untouched.x, 7.0);
    EXPECT_EQ(untouched.y, 7.0);
}

TEST(KxTachometer, UncoupledItReadsNothing) {
    KxTachometer tachometer(nullptr, 1);
    EXPECT_EQ(tachometer.Reading(), 0.0);
}

// Dropped on the flywheel (the wheel's active part), the tachometer becomes the wheel's child and
// the coupling is linked both ways; it reads the wheel's speed and names the flywheel's terminal for
// the file, where it is linked again when the reopened tachometer is attached to its parent.
TEST(KxTachometer, OnAFlywheelItLinksBothWaysReadsTheSpeedAndIsLinkedAgainAfterLoading) {
    Pair pair;
    pair.wheel.component.SetActivePart(kFlywheel);
    pair.tachometer.component.Notify(kxFlywheelType, pair.wheel.component);
    EXPECT_EQ(pair.Coupled(), std::make_pair(pair.wheel.component, kFlywheel));
    KxCOMObject partner;
    int partnerTerminal = 0;
    pair.wheel.model->Terminal(kFlywheel).GetPartner(partner, &partnerTerminal);
    EXPECT_EQ(partner, pair.tachometer.component);
    EXPECT_EQ(partnerTerminal, kCoupling);
    EXPECT_EQ(pair.tachometer.model->GetParent(), pair.wheel.component);
    EXPECT_EQ(pair.tachometer.model->Reading(), kSpeed);
    int terminal = 0;
    pair.tachometer.component.SelectMountingTerminal(kxParentLink, terminal, pair.wheel.component);
    EXPECT_EQ(terminal, kFlywheel);
    pair.tachometer.component.SelectMountingTerminal(kxMountingCode, terminal, pair.wheel.component);
    EXPECT_EQ(terminal, -1);

    pair.tachometer.component.DisconnectAll();
    pair.tachometer.component.SelectMountingTerminal(kxParentLink, terminal, pair.wheel.component);
    EXPECT_EQ(terminal, -1) << "uncoupled";
    pair.tachometer.component.AttachToParent(kxParentLink, kFlywheel, pair.wheel.component);
    EXPECT_EQ(pair.Coupled(), std::make_pair(pair.wheel.component, kFlywheel));
    EXPECT_EQ(pair.wheel.model->GetActivePart(), 0);
    KxCOMObject child;
    pair.wheel.component.GetChild(0, child);
    EXPECT_EQ(child, pair.tachometer.component) << "the wheel holds it as its child";
}

// Set down on a part that is no flywheel, the tachometer stays free, and a coupling it had goes.
TEST(KxTachometer, SetDownOnAnotherPartItsCouplingStaysFree) {
    Pair pair;
    pair.wheel.component.SetActivePart(kFlywheel);
    pair.tachometer.component.Notify(kxFlywheelType, pair.wheel.component);
    pair.wheel.component.SetActivePart(kPort);
    pair.tachometer.component.Notify(kxParentLink, pair.wheel.component);
    EXPECT_EQ(pair.Coupled().first.GetUnknown(), nullptr);
    EXPECT_FALSE(pair.wheel.model->Terminal(kFlywheel).IsLinked()) << "the flywheel let go too";
    EXPECT_FALSE(pair.wheel.model->Terminal(kPort).IsLinked());
    EXPECT_EQ(pair.tachometer.model->Reading(), 0.0);
}

TEST(KxTachometer, TheRecordIsItsVersionAlone) {
    KxTachometer tachometer(nullptr, 1);
    KxMemoryArchive stored(16);
    tachometer.SerializeState(stored, true);
    stored.SetMode(KxMemoryArchive::loading);
    int32_t version = 0;
    stored.ReadInt(version);
    EXPECT_EQ(version, 1);
    stored.SetMode(KxMemoryArchive::loading);
    tachometer.SerializeState(stored, false);
    KxMemoryArchive other(16);
    other.WriteInt(2);
    other.SetMode(KxMemoryArchive::loading);
    try {
        tachometer.SerializeState(other, false);
        ADD_FAILURE() << "read";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Unknown file format!");
    }
}

// The display read back: the glyphs found right-aligned from column 61 on rows 15 to 29, and the
// direction symbol at columns 3 to 15, rows 2 to 12.
class Display : public testing::Test {
protected:
    struct Glyph {
        int width;
        std::vector<BYTE> pixels;
    };

    static Glyph Load(int id) {
        KxBitmap bitmap;
        EXPECT_TRUE(bitmap.LoadBitmap(id)) << id;
        KxTexture scratch;
        Glyph glyph{bitmap.GetWidth(), {}};
        scratch.ConvertBitmap(bitmap, glyph.pixels);
        return glyph;
    }
    static bool Shows(const KxP8101::Image& image, const Glyph& glyph, int column, int row) {
        if (column < 0 || glyph.pixels.empty()) return false;
        const int height = static_cast<int>(glyph.pixels.size() / 3) / glyph.width;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                for (int c = 0; c < 3; ++c)
                    if (image[static_cast<size_t>(((row + y) * KxP8101::imageWidth + column + x) * 3 + c)] !=
                        glyph.pixels[static_cast<size_t>((y * glyph.width + x) * 3 + c)])
                        return false;
        return true;
    }

    // The text right to left as far as glyphs are found; '-' for an overflow dash.
    std::string Text(const KxP8101::Image& image) const {
        std::string text;
        int edge = 61;
        for (;;) {
            bool found = false;
            for (int digit = 0; digit < 10 && !found; ++digit) {
                if (!Shows(image, m_digits[static_cast<size_t>(digit)], edge - 7, 15)) continue;
                text.insert(text.begin(), static_cast<char>('0' + digit));
                edge -= 9;
                found = true;
            }
            if (!found && Shows(image, m_overflow, edge - 7, 15)) {
                text.insert(text.begin(), '-');
                edge -= 9;
                found = true;
            }
            if (!found && Shows(image, m_point, edge - 1, 15)) {
                text.insert(text.begin(), '.');
                edge -= 3;
                found = true;
            }
            if (!found) return text;
        }
    }
    // '+', '-' or ' ' for no symbol.
    char Symbol(const KxP8101::Image& image) const {
        if (Shows(image, m_positive, 3, 2)) return '+';
        if (Shows(image, m_negative, 3, 2)) return '-';
        return ' ';
    }

    std::vector<Glyph> m_digits = {Load(IDB_DIGIT_0), Load(IDB_DIGIT_1), Load(IDB_DIGIT_2), Load(IDB_DIGIT_3),
                                   Load(IDB_DIGIT_4), Load(IDB_DIGIT_5), Load(IDB_DIGIT_6), Load(IDB_DIGIT_7),
                                   Load(IDB_DIGIT_8), Load(IDB_DIGIT_9)};
    Glyph m_point = Load(IDB_POINT);
    Glyph m_overflow = Load(IDB_OVERFLOW);
    Glyph m_positive = Load(IDB_POSITIVE);
    Glyph m_negative = Load(IDB_NEGATIVE);
    Glyph m_unit = Load(IDB_UNIT);
    KxP8101 m_readout{nullptr, 1};
};

TEST_F(Display, ShowsTheSpeedRightAlignedWithItsDirectionAndUnit) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
        char symbol;
    };
    const Case cases[] = {
        {0.0, "0.0", ' '},
        {999.94, "999.9", '+'},
        {999.96, "1000.0", '+'},
        {1000.0, "1000", '+'},
        {-250.0, "250.0", '-'},
        {250.0, "250.0", '+'},
        {1933.4, "1933", '+'},
        {9999999.0, "9999999", '+'},
        // More digits than the seven places hold, a speed too large to format, none or endless.
        {10000000.0, "----", '+'},
        {-1e300, "----", '-'},
        {std::numeric_limits<double>::quiet_NaN(), "----", ' '},
        {kInfinity, "----", '+'},
        {-kInfinity, "----", '-'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        m_readout.RenderReading(c.value);
        EXPECT_EQ(Text(m_readout.GetImage()), c.text);
        EXPECT_EQ(Symbol(m_readout.GetImage()), c.symbol);
        EXPECT_TRUE(Shows(m_readout.GetImage(), m_unit, 39, 2)) << "r/min";
    }
}

} // namespace
