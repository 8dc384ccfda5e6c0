/*
 * Checks what the equipment base class does by itself, without a module on top: its initial
 * values, part counting, names and labels, default answers, modification flags and lock. Each test
 * builds its own equipment on the stack, so no state passes from one to the next. Two tests start
 * threads, to show that flag updates are not lost and that the lock keeps other threads out. The
 * last one expects the calls the base cannot answer to raise an exception carrying the
 * not-implemented code.
 */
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

// Opens up inherited members that the tests have to set or read directly.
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
    // The highest index sets the size, counted from 0: terminal 2 makes three terminals and
    // sub-part 1 makes two sub-parts, 3 + 2 = 5. Setting terminal 0 afterwards fills an existing
    // place, so the count stays.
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
    EXPECT_EQ(equipment.AcceptsTerminalType(kxNoTerminalType), 1);
    EXPECT_EQ(equipment.AcceptsTerminalType(kxFloorType), 0);
    bool has = true;
    equipment.HasDefaultProperties(has);
    EXPECT_FALSE(has);
    RECT footprint{1, 2, 3, 4};
    equipment.GetFootprint(footprint);
    // The OR of the four sides is zero only if each of them is zero.
    EXPECT_EQ(footprint.left | footprint.top | footprint.right | footprint.bottom, 0);
    std::string description = "kept";
    equipment.GetDescription(description);
    EXPECT_EQ(description, "kept");
    int base = -1;
    equipment.GetCommandBase(base);
    EXPECT_EQ(base, 0);
    // One entry beforehand shows that the search neither clears the list nor adds to it.
    std::vector<KxCOMObject> list(1);
    equipment.FindChildrenInRect(kxMountingCode, RECT{0, 0, 10, 10}, list);
    EXPECT_EQ(list.size(), 1u);
}

TEST(KxEquipmentTest, TheRotationOffsetOnlyChangesTheDisplayedAngle) {
    TestEquipment equipment;
    equipment.SetRotationOffset(15.0);
    EXPECT_EQ(equipment.GetAngle(), 15.0);
    EXPECT_EQ(equipment.GetRotation(), 0.0);
    // A new offset replaces the old one: the angle becomes -5, not 15 - 5 = 10.
    equipment.SetRotationOffset(-5.0);
    EXPECT_EQ(equipment.GetAngle(), -5.0);
}

TEST(KxEquipmentTest, ModificationFlagsAccumulate) {
    TestEquipment equipment;
    equipment.SetModified(0, 2);
    equipment.SetModified(0, 8);
    EXPECT_EQ(equipment.ModifiedFlags(), 10u);
}

// Each of the eight threads sets a bit of its own, so the result must be 0xFF. An update that read
// and wrote back the flags in separate steps could wipe out a bit set by another thread in
// between.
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
    // The attempt needs a second thread, because the lock lets its owner in again.
    std::thread other([&] {
        equipment.Lock();
        entered = true;
        equipment.Unlock();
    });
    equipment.Unlock();
    // Gives the other thread time to reach the lock. One unlock of two has been done, so it must
    // still be waiting there.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);
    equipment.Unlock();
    other.join();
    EXPECT_TRUE(entered);
}

// What only a module or a model layer answers: the interface then answers E_NOTIMPL.
TEST(KxEquipmentTest, OperationsOnlyModulesAnswerRaiseNotImplemented) {
    TestEquipment equipment;
    KxPoint3D point;
    int value = 0;
    KxBitmap bitmap;
    const std::function<void()> operations[] = {
        [&] { equipment.GetBitmap(bitmap); },
        [&] { equipment.OnButtonDblClk(0, point); },
        [&] { equipment.ShowProperties(0, 1); },
        [&] { equipment.GetTerminalState(0, value, 1); },
    };
    int index = 0;
    for (const std::function<void()>& operation : operations) {
        // Stays -1 if the operation returns without raising anything, which fails the comparison
        // below.
        int code = -1;
        try {
            operation();
        } catch (KxException* exception) {
            code = exception->GetCode();
            // The exception is thrown as a pointer, so the handler has to release it, and only
            // after reading its code.
            exception->Delete();
        }
        // The lambdas have no names; the index tells which operation failed.
        EXPECT_EQ(code, KxException::notImplemented) << "operation " << index;
        ++index;
    }
}

} // namespace
