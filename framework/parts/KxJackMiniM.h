// The male banana plug at each end of a wire: a pin under a flat body. Once plugged in, only the
// body shows.
#pragma once

#include "framework/graphics/KxBox.h"
#include "framework/graphics/KxCyl.h"
#include "framework/parts/KxTerminalElec.h"

#include <memory>

class KxJackMiniM : public KxTerminalElec {
public:
    KxJackMiniM(KxGraphicObject* owner, int drawFlags);

    void BuildGeometry() override;
    void DrawGeometry(int mode) override;
    // Only the body takes the colour; the pin stays metal.
    int SetColor(int index) override;
    double GetInsertionDepth() const override { return 10.0; }
    // The pin's place: where the plug meets what it is plugged into.
    KxPoint3D GetLinkPosition() const override;
    KxPoint3D GetWorldLinkPosition() const override;

    const KxCyl& GetPin() const { return *m_pin; }
    const KxBox& GetBody() const { return *m_body; }

private:
    std::unique_ptr<KxCyl> m_pin;
    std::unique_ptr<KxBox> m_body;
};
