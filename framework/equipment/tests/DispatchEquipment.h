// An equipment for the drawing, menu and mouse tests: one terminal (part 1) and one sub-part (part 2)
// that record the mouse calls reaching them and answer a chosen word; a body drawn as flat squares,
// with the part numbers of terminal and sub-part pushed as names.
//
// Layout in the equipment's frame (z = 0): body 10..50 x 10..50 (red in full detail, green in low
// detail), terminal 60..70 x 10..20, sub-part 60..70 x 30..40, moving part 10..20 x 60..70 (blue).
#pragma once

#include "framework/equipment/KxEquipment.h"
#include "framework/parts/KxTerminalHyd.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// What a part answers and what reached it.
struct PartRecord {
    std::string answerDown;
    std::string answerUp;
    int cursor = 0;
    std::vector<std::string> calls;
    int lastWindowKind = -1;
    int language = -1;
};

class DispatchPort : public KxTerminalHyd {
public:
    DispatchPort(KxGraphicObject* owner, PartRecord& record) : KxTerminalHyd(owner), m_record(record) {}
    int GetConnectorType() const override { return 1; }
    int GetTerminalType() const override { return 1; }
    void DrawGeometry(int) override {}
    void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, const KxUIntArray& path,
                      std::string& action, int windowKind) override;
    void OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) override;
    void OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) override;
    int GetCursorKind() override { return m_record.cursor; }

private:
    PartRecord& m_record;
};

class DispatchSwitch : public KxSubPart {
public:
    DispatchSwitch(KxGraphicObject* owner, PartRecord& record) : KxSubPart(owner), m_record(record) {}
    void DrawGeometry(int) override {}
    void OnButtonDown(int flags, const POINT& screen, const KxPoint3D& hit, const KxUIntArray& path,
                      std::string& action, int windowKind) override;
    void OnButtonUp(int flags, const KxPoint3D& hit, std::string& action) override;
    void OnMouseMove(int flags, const POINT& screen, const KxPoint3D& hit) override;
    void SetLanguage(int language) override { m_record.language = language; }
    int GetCursorKind() override { return m_record.cursor; }

private:
    PartRecord& m_record;
};

class DispatchEquipment : public KxEquipment {
public:
    explicit DispatchEquipment(std::string typeName);
    ~DispatchEquipment() override;

    void DrawStaticParts(int mode) override;
    void DrawDynamicParts(int mode) override;
    void OnCommand(int command, std::string& result) override;

    DispatchPort& Port() { return *m_port; }
    KxSubPart& Switch() { return *m_switch; }
    unsigned Modified() const { return m_modified.GetValue(); }
    bool GraphicModified() const { return m_graphicModified.GetValue(); }
    void ClearGraphicModified() { m_graphicModified.SetValue(false); }
    bool IsMoving() const { return m_moving; }
    int Units() const { return m_units; }
    void SetToolTipTitle(int id) { m_toolTipTitle = id; }
    void SetCommandBase(int base) { m_commandBase = base; }

    PartRecord port;
    PartRecord subPart;
    std::map<int, int> staticDraws;
    int dynamicDraws = 0;
    std::vector<int> commands;

private:
    std::unique_ptr<DispatchPort> m_port;
    std::unique_ptr<DispatchSwitch> m_switch;
};
