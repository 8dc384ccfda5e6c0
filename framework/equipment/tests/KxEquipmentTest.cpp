#include "framework/equipment/KxEquipment.h"
#include "framework/core/KxException.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

class TestEquipment : public KxEquipment {
public:
    TestEquipment() : KxEquipment(nullptr) {}
    void SetTypeName(const std::string& name) { m_typeName = name; }
    void SetLabelHead(const std::string& head) { m_labelHead = head; }
    unsigned ModifiedFlags() const { return m_modified.GetValue(); }
};

TEST(KxEquipmentTest, AFreshEquipmentIsEmptyAndUnmodified) {
    TestEquipment equipment;
    EXPECT_EQ(equipment.GetActivePart(), 0);
    EXPECT_EQ(equipment.GetPartCount(), 0);
    EXPECT_EQ(equipment.GetChildCount(), 0);
    EXPECT_EQ(equipment.ModifiedFlags(), 0u);
    EXPECT_EQ(equipment.GetRotation(), 0.0);
    std::string label = "x";
    equipment.GetLabel(label);
    EXPECT_EQ(label, "");
}

TEST(KxEquipmentTest, TerminalsAndSubPartsMakeThePartCount) {
    TestEquipment equipment;
    EXPECT_EQ(equipment.SetTerminal(2, nullptr), 1);
    EXPECT_EQ(equipment.SetSubPart(1, nullptr), 1);
    EXPECT_EQ(equipment.GetPartCount(), 5);
    EXPECT_EQ(equipment.SetTerminal(0, nullptr), 1);
    EXPECT_EQ(equipment.GetPartCount(), 5);
    EXPECT_NO_THROW(equipment.GetTerminal(2));
    EXPECT_THROW(equipment.GetTerminal(3), pf::InvalidArgException);
    EXPECT_THROW(equipment.GetTerminal(-1), pf::InvalidArgException);
    EXPECT_THROW(equipment.SetSubPart(-1, nullptr), pf::InvalidArgException);
}

TEST(KxEquipmentTest, NamesComeFromTheTypeAndTheLabelFromHeadAndInstanceName) {
    TestEquipment equipment;
    equipment.SetTypeName("KxH414");
    EXPECT_EQ(equipment.GetComponentName(), "KxH414");
    EXPECT_EQ(equipment.GetLabelPrefix(), "KxH414");
    equipment.SetName("Pump 1");
    std::string label;
    equipment.GetLabel(label);
    EXPECT_EQ(label, "Pump 1");
    equipment.SetLabelHead("A: ");
    equipment.GetLabel(label);
    EXPECT_EQ(label, "A: Pump 1");
}

TEST(KxEquipmentTest, BaseAnswersAreTheDesignedConstants) {
    TestEquipment equipment;
    int allowed = 0;
    equipment.AllowsMultiple(allowed);
    EXPECT_EQ(allowed, 1);
    EXPECT_EQ(equipment.QueryState(), 0);
    EXPECT_EQ(equipment.AcceptsTerminalType(1), 1);
    EXPECT_EQ(equipment.AcceptsTerminalType(7), 0);
    bool has = true;
    equipment.HasDefaultProperties(has);
    EXPECT_FALSE(has);
    RECT footprint{1, 2, 3, 4};
    equipment.GetFootprint(footprint);
    EXPECT_EQ(footprint.left | footprint.top | footprint.right | footprint.bottom, 0);
    std::string description = "kept";
    equipment.GetDescription(description);
    EXPECT_EQ(description, "kept");
    int base = -1;
    equipment.GetCommandBase(base);
    EXPECT_EQ(base, 0);
    std::vector<KxCOMObject> list(1);
    equipment.FindChildrenInRect(16, RECT{0, 0, 10, 10}, list);
    EXPECT_EQ(list.size(), 1u);
}

TEST(KxEquipmentTest, TheRotationOffsetOnlyChangesTheDisplayedAngle) {
    TestEquipment equipment;
    equipment.SetRotationOffset(15.0);
    EXPECT_EQ(equipment.GetAngle(), 15.0);
    EXPECT_EQ(equipment.GetRotation(), 0.0);
    equipment.SetRotationOffset(-5.0);
    EXPECT_EQ(equipment.GetAngle(), -5.0);
}

TEST(KxEquipmentTest, ModificationFlagsAccumulate) {
    TestEquipment equipment;
    equipment.SetModified(0, 2);
    equipment.SetModified(0, 8);
    EXPECT_EQ(equipment.ModifiedFlags(), 10u);
}

TEST(KxEquipmentTest, ConcurrentModificationsLoseNoBit) {
    TestEquipment equipment;
    std::vector<std::thread> threads;
    for (int bit = 0; bit < 8; ++bit)
        threads.emplace_back([&equipment, bit] {
            for (int i = 0; i < 1000; ++i)
                equipment.SetModified(0, 1 << bit);
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(equipment.ModifiedFlags(), 0xFFu);
}

TEST(KxEquipmentTest, TheLockIsReentrantAndHeldUntilTheLastUnlock) {
    TestEquipment equipment;
    equipment.Lock();
    equipment.Lock();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        equipment.Lock();
        entered = true;
        equipment.Unlock();
    });
    equipment.Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);
    equipment.Unlock();
    other.join();
    EXPECT_TRUE(entered);
}

// Operations whose base behaviour needs the parts of the equipment base still to come.
TEST(KxEquipmentTest, OperationsNotYetAvailableRaiseNotImplemented) {
    TestEquipment equipment;
    KxCOMObject other;
    KxUIntArray path;
    KxVector vector;
    KxPoint3D point;
    std::string text;
    int value = 0;
    bool flag = false;
    double number = 0;
    double transform[16];
    RECT rect{};
    KxListDelete list;
    std::vector<KxCOMObject> components;
    std::unique_ptr<pf::Menu> menu;
    KxBitmap bitmap;
    const std::function<void()> operations[] = {
        [&] { equipment.SetDrawFlags(1); },
        [&] { equipment.Draw(0); },
        [&] { equipment.DrawGeometry(0); },
        [&] { equipment.GetTerminalName(1, text); },
        [&] { equipment.GetToolTipText(path, text); },
        [&] { equipment.GetBitmap(bitmap); },
        [&] { equipment.GetCloseUpView(point, point, value, value); },
        [&] { equipment.SetUnits(1); },
        [&] { equipment.SetLanguage(48); },
        [&] { equipment.SetProperty(1, 1); },
        [&] { equipment.ShowHelp(); },
        [&] { equipment.SaveState(2); },
        [&] { equipment.RestoreState(2, nullptr); },
        [&] { equipment.MoveLastChildTo(other, 0); },
        [&] { equipment.GetChildPath(other, path); },
        [&] { equipment.GetChild(0, other); },
        [&] { equipment.GetParent(); },
        [&] { equipment.GetCloseUpViewByKind(1, point, point, number, value, value); },
        [&] { equipment.SetCloseUpViews(0, nullptr, nullptr); },
        [&] { equipment.GetCursorKind(path); },
        [&] { equipment.IsAnchored(1, 0); },
        [&] { equipment.ContainsComponent("KxH414", value); },
        [&] { equipment.FindComponents("KxH414", components); },
        [&] { equipment.SelectPath(path); },
        [&] { equipment.GetChildIndex(other); },
        [&] { equipment.SelectComponent(other); },
        [&] { equipment.SetChannelValues(1, vector); },
        [&] { equipment.ApplyDefaultProperties(path, 0); },
        [&] { equipment.HasDefaultPropertiesAt(path, flag); },
        [&] { equipment.CollectObjects(nullptr, components); },
        [&] { equipment.AttachToParent(0, 0, other); },
        [&] { equipment.SelectMountingTerminal(16, other); },
        [&] { equipment.Notify(1, other); },
        [&] { equipment.PrepareDelete(text); },
        [&] { equipment.RemoveLink(1, other); },
        [&] { equipment.AttachTo(other, point, path, text); },
        [&] { equipment.GetActiveTerminalType(); },
        [&] { equipment.GetActiveComponent(other); },
        [&] { equipment.SetTerminalLink(other, 1); },
        [&] { equipment.CanConnect(other, path); },
        [&] { equipment.DisconnectTerminal(1); },
        [&] { equipment.DisconnectAll(); },
        [&] { equipment.GetTerminalWorldPosition(1, point); },
        [&] { equipment.GetTerminalWorldDirection(1, point); },
        [&] { equipment.GetTerminalPosition(1, point); },
        [&] { equipment.GetTerminalDirection(1, point); },
        [&] { equipment.SnapToTerminal(other, path, point); },
        [&] { equipment.PrepareDeleteEx(value, list, text); },
        [&] { equipment.GetBoundingRect(16, rect); },
        [&] { equipment.UpdatePlacement(); },
        [&] { equipment.GetTerminalLink(other, value, value); },
        [&] { equipment.DetachFromParent(); },
        [&] { equipment.DetachWeakLinks(); },
        [&] { equipment.Rotate(1.0f); },
        [&] { equipment.CanRotate(); },
        [&] { equipment.GetTransform(transform); },
        [&] { equipment.GetMenu(1, menu); },
        [&] { equipment.OnCommand(1, text); },
        [&] { equipment.Select(1, 0); },
        [&] { equipment.SetGroupSelected(1); },
        [&] { equipment.DrawChildren(0); },
        [&] { equipment.OnButtonDown(0, POINT{}, point, path, text, 0); },
        [&] { equipment.OnButtonUp(0, point, text); },
        [&] { equipment.OnMouseMove(0, POINT{}, point); },
        [&] { equipment.OnMoveEnd(); },
        [&] { equipment.OnRightButtonDown(0, point, path, text); },
        [&] { equipment.OnButtonDblClk(0, point); },
        [&] { equipment.ResetNodes(0, value); },
        [&] { equipment.NumberNodes(0, value); },
        [&] { equipment.Evaluate(0, vector, nullptr, vector, value); },
        [&] { equipment.Integrate(0, vector, 0.1, value, flag); },
        [&] { equipment.GetTerminalNode(0, 1, value); },
        [&] { equipment.GetTerminalValue(0, 1, number); },
        [&] { equipment.BeginRebuild(0); },
        [&] { equipment.PropagateState(0, value, 1, 1); },
        [&] { equipment.GetTerminalState(0, value, 1); },
        [&] { equipment.AdjustTimeStep(0, vector, number); },
        [&] { equipment.UpdateStates(8, value, flag); },
        [&] { equipment.CheckSolution(0, vector, 0, value); },
    };
    int index = 0;
    for (const std::function<void()>& operation : operations) {
        int code = -1;
        try {
            operation();
        } catch (KxException* exception) {
            code = exception->GetCode();
            exception->Delete();
        }
        EXPECT_EQ(code, KxException::notImplemented) << "operation " << index;
        ++index;
    }
}

} // namespace
