// The property page over a real control object: what it shows, what it refuses before applying
// anything, and what it writes.
#include "controls/knob/KxBtnPropPage.h"
#include "controls/knob/KxBtnIds.h"
#include "controls/knob/KxBtnObject.h"
#include "controls/knob/tests/KnobTestSupport.h"
#include "platform/taskmem.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <memory>
#include <vector>

namespace {
// Runs the page against a control made by the class factory, so edits pass through the same
// interface that the checks read from. The fixture owns one reference to the control, taken in
// SetUp and given back in TearDown.
class KxBtnPropPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(KxBtnClassFactory(CLSID_KxBtnCtrl)
                      ->CreateInstance(nullptr, IID_IKxBtn, reinterpret_cast<void**>(&control)),
                  S_OK);
        // 70 stands at 240° in the default range. Being away from MinAngle, it shows whether an
        // Apply moved the knob.
        control->SetFloat(DISPID_KXBTN_VALUE, 70);
        page = std::make_unique<KxBtnPropPage>(control, nullptr);
    }
    void TearDown() override {
        // The page goes before the reference is released, because it was built on this pointer and
        // the release may destroy the control.
        page.reset();
        control->Release();
    }

    // The cast is unchecked, so the id must belong to a line edit; check boxes and the combo box
    // are cast at their own call sites.
    void Type(int id, const char* text) { static_cast<QLineEdit*>(page->Field(id))->setText(text); }

    // Save hands its buffer to the caller, so the bytes are copied out before CoTaskMemFree.
    // Saving also clears the dirty state, which matters to a test that checks IsDirty afterwards.
    std::vector<BYTE> Record() {
        BYTE* data = nullptr;
        ULONG size = 0;
        EXPECT_EQ(control->Save(&data, &size), S_OK);
        std::vector<BYTE> record(data, data + size);
        CoTaskMemFree(data);
        return record;
    }

    LONG Long(LONG dispId) {
        LONG value = 0;
        EXPECT_EQ(control->GetLong(dispId, &value), S_OK);
        return value;
    }

    float Value() {
        float value = 0;
        EXPECT_EQ(control->GetFloat(DISPID_KXBTN_VALUE, &value), S_OK);
        return value;
    }

    IKxBtn* control = nullptr;
    std::unique_ptr<KxBtnPropPage> page;
};
} // namespace

TEST_F(KxBtnPropPageTest, ShowsTheControlsProperties) {
    EXPECT_EQ(static_cast<QLineEdit*>(page->Field(IDC_MINANGLE))->text(), "30");
    EXPECT_EQ(static_cast<QLineEdit*>(page->Field(IDC_MAXANGLE))->text(), "330");
    EXPECT_EQ(static_cast<QLineEdit*>(page->Field(IDC_PRECISION))->text(), "5");
    EXPECT_EQ(static_cast<QLineEdit*>(page->Field(IDC_FINESTEPFLOAT))->text(), "30");
    EXPECT_EQ(static_cast<QLineEdit*>(page->Field(IDC_TXTFINELEFT))->text(), "Min");
    EXPECT_EQ(static_cast<QLineEdit*>(page->Field(IDC_MAXTHICK))->text(), "7");
    EXPECT_TRUE(static_cast<QCheckBox*>(page->Field(IDC_THICKMARKVISIBLE))->isChecked());
    EXPECT_FALSE(static_cast<QCheckBox*>(page->Field(IDC_INVERT))->isChecked());
    const auto* dragTypes = static_cast<QComboBox*>(page->Field(IDC_DRAGTYPE));
    EXPECT_EQ(dragTypes->count(), 3);
    EXPECT_EQ(dragTypes->currentText(), "Direct");
    EXPECT_EQ(page->windowTitle(), "General");
}

// Apply has to check the whole page before it writes the first property. On failure it returns
// false and hands back the message and the field that caused it.
TEST_F(KxBtnPropPageTest, RefusesBadValuesBeforeApplyingAnything) {
    struct Case {
        int id;
        const char* text;
        const char* message;
    };
    // 3000000000 does not fit in 32 bits and -32001 is one below its limit. "inf" is refused
    // although it can be read as a floating-point number. MaxAngle 30 is valid by itself and fails
    // just against the MinAngle of 30 still on the page.
    const Case cases[] = {
        {IDC_PRECISION, "0", "Enter a whole number between 1 and 32000."},
        {IDC_MAXTHICK, "400", "Enter a whole number between -1 and 360."},
        {IDC_POSITION, "-32001", "Enter a whole number between -32000 and 32000."},
        {IDC_RAYON, "big", "Enter a whole number between 1 and 32000."},
        {IDC_MINANGLE, "3000000000", "Enter a whole number between -2147483648 and 2147483647."},
        {IDC_FINESTEP, "40000", "Enter a whole number between -32768 and 32767."},
        {IDC_FINESTEPFLOAT, "x", "Enter a number."},
        {IDC_FINESTEPFLOAT, "inf", "Enter a number."},
        {IDC_MAXANGLE, "30", "MaxAngle must differ from MinAngle."},
        {IDC_THICKMARKDEGRE, "0", "ThickMarkDegre must not be 0."},
    };
    const std::vector<BYTE> before = Record();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new page reads the control again, so the bad text of the previous case does not carry
        // over into this one.
        page = std::make_unique<KxBtnPropPage>(control, nullptr);
        Type(IDC_TXTFINELEFT, "Low"); // a good edit that must not be applied either
        Type(c.id, c.text);
        QString message;
        QWidget* field = nullptr;
        EXPECT_FALSE(page->Apply(message, field));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(field, page->Field(c.id));
        EXPECT_EQ(Record(), before);
        // The record does not hold the knob's position, so the value is checked as well.
        EXPECT_NEAR(Value(), 70, 1e-4);
    }
}

TEST_F(KxBtnPropPageTest, AppliesTheEditedValues) {
    Type(IDC_MINANGLE, "0");
    Type(IDC_MAXANGLE, "30"); // one by one this would pass through 30..30
    Type(IDC_RAYON, "20");
    Type(IDC_FINESTEP, "3");
    Type(IDC_FINESTEPFLOAT, "2.5");
    Type(IDC_TXTFINERIGHT, "High");
    static_cast<QComboBox*>(page->Field(IDC_DRAGTYPE))->setCurrentText("Step");
    static_cast<QCheckBox*>(page->Field(IDC_INVERT))->setChecked(true);
    QString message;
    QWidget* field = nullptr;
    ASSERT_TRUE(page->Apply(message, field)) << message.toStdString();

    EXPECT_EQ(Long(DISPID_KXBTN_MINANGLE), 0);
    EXPECT_EQ(Long(DISPID_KXBTN_MAXANGLE), 30);
    EXPECT_EQ(Long(DISPID_KXBTN_RAYON), 20);
    EXPECT_EQ(Long(DISPID_KXBTN_FINESTEP), 3);
    float step = 0;
    control->GetFloat(DISPID_KXBTN_FINESTEPFLOAT, &step);
    // Writing FineStep also sets FineStepFloat, so 2.5 survives beside a FineStep of 3 only if
    // Apply writes the fractional step last.
    EXPECT_EQ(step, 2.5f);
    BSTR text = nullptr;
    control->GetString(DISPID_KXBTN_DRAGTYPE, &text);
    EXPECT_STREQ(text, "Step");
    // GetString gives the caller a string to free, so it is released before the pointer is used
    // again.
    SysFreeString(text);
    control->GetString(DISPID_KXBTN_TXTFINERIGHT, &text);
    EXPECT_STREQ(text, "High");
    SysFreeString(text);
    BOOL invert = FALSE;
    control->GetBool(DISPID_KXBTN_INVERT, &invert);
    EXPECT_TRUE(invert);
    EXPECT_EQ(control->IsDirty(), S_OK);
}

TEST_F(KxBtnPropPageTest, AnUneditedPageLeavesTheKnobWhereItWas) {
    BYTE* data = nullptr;
    ULONG size = 0;
    // Called for its effect on the dirty state: after a save the control is unmodified, and the
    // next check relies on it. The bytes themselves are dropped.
    control->Save(&data, &size);
    CoTaskMemFree(data);
    ASSERT_EQ(control->IsDirty(), S_FALSE);
    QString message;
    QWidget* field = nullptr;
    ASSERT_TRUE(page->Apply(message, field));
    // Writing changed angle ends sends the knob to MinAngle, so an Apply without edits must leave
    // both the position and the dirty state alone.
    EXPECT_NEAR(Value(), 70, 1e-4);
    EXPECT_EQ(control->IsDirty(), S_FALSE);
}
