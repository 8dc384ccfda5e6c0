// A component mounted on the socket on the back of a wire's plug: the wire's frame is the world's,
// so the component keeps its place and the heading it shows.
#include "../KxWireMini.h"
#include "framework/module/KxComBase.h"
#include "framework/parts/KxJackMiniM.h"
#include "testsupport/CircuitTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using circuittest::Path;

constexpr int kSocket1 = 3;

// A component with a banana plug of its own, standing where a test puts it.
class PluggedPart : public KxEquipment {
public:
    PluggedPart() : KxEquipment(nullptr), m_plug(std::make_unique<KxJackMiniM>(this, 1)) {
        m_typeName = "KxTestPluggedPart";
        SetTerminal(0, m_plug.get());
    }

private:
    std::unique_ptr<KxJackMiniM> m_plug;
};

// The equipment made by the factory inside a new module COM object, and the proxy that holds it.
KxCOMObject MakeComponent(KxComBase::EquipmentFactory create) {
    auto* object = new KxComBase(create);
    KxCOMObject proxy(static_cast<IComponent*>(object));
    object->Release();
    return proxy;
}

TEST(KxWireMountTest, AMountedComponentKeepsItsPlaceAndTheHeadingItShows) {
    KxCOMObject wire = MakeComponent([]() -> KxEquipment* { return new KxWireMini(nullptr, 1); });
    wire.Initialize();
    KxCOMObject part = MakeComponent([]() -> KxEquipment* { return new PluggedPart; });
    const KxPoint3D place(120.0, -40.0, 35.0, 1.0);
    part.SetPosition(place);
    part.Rotate(30.0f);
    // A snap turned it further, as an offset from the rotation it stores.
    part.SetRotationOffset(15.0);
    part.SetActivePart(1);

    std::string result;
    wire.AttachTo(part, KxPoint3D(), Path({0, kSocket1}), result);
    EXPECT_NEAR(part.GetDisplayAngle(), 45.0, 1e-4);
    EXPECT_NEAR(part.GetAngle(), 30.0, 1e-4);
    KxPoint3D position;
    part.GetWorldPosition(position);
    EXPECT_EQ(position.x, place.x);
    EXPECT_EQ(position.y, place.y);
    EXPECT_EQ(position.z, place.z);
    part.DisconnectAll();
    wire.DisconnectAll();
}

} // namespace
