/*
 * Checks the dialog that draws with GL against the real window system, a stub component and byte
 * streams built by hand. The first two tests show the dialog and compare contexts, sizes and
 * pixels. The title tests hand it a component whose tooltip text is split at its line breaks into
 * name and title. The stream tests cut the version word off a stored dialog, put another in front
 * and read the result back, with a known number behind it to prove that exactly the dialog's own
 * bytes were consumed.
 */
#include "workbench/views/tests/ViewsTestSupport.h"

#include "platform/bstr.h"
#include "testsupport/ScratchFile.h"
#include "testsupport/Waits.h"

#include <QOpenGLContext>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A component that answers only IComponent, with a chosen tooltip text.
class TipComponent : public IComponent {
public:
    explicit TipComponent(std::string tip) : m_tip(std::move(tip)) {}

    // Any other interface id gets a null pointer and E_NOINTERFACE. A successful query takes a
    // reference for the caller, as COM requires.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_IComponent) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IComponent*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    // Only counts and never deletes, because the tests keep the component on their stack.
    ULONG Release() override { return --m_references; }
    HRESULT SetActivePart(LONG) override { return S_OK; }
    HRESULT SetLanguage(LONG) override { return S_OK; }
    HRESULT SetUnits(LONG) override { return S_OK; }
    HRESULT ShowHelp() override { return S_OK; }
    // Copies the path's elements, since the array belongs to the caller, so that a test can
    // compare them after the call. The string is newly allocated and passes to the caller, who
    // frees it under the COM rules.
    HRESULT GetToolTipText(LONGARRAY* path, BSTR* text) override {
        asked.assign(path->data, path->data + path->count);
        *text = SysAllocString(m_tip.c_str());
        return S_OK;
    }
    HRESULT GetBitmap(KxComBitmap**) override { return E_NOTIMPL; }
    HRESULT GetComponentName(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetCloseUpView(POINT3D*, POINT3D*, LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT SetProperty(LONG, LONG) override { return S_OK; }

    // The path of the latest tooltip request; each request replaces the one before.
    std::vector<LONG> asked;

private:
    std::string m_tip;
    // Starts at 1 for the test that creates the component.
    ULONG m_references = 1;
};

TEST(KxOpenGLDlg, SharesDisplayListsWithTheViews) {
    SceneView view;
    ShowAndWait(view, 160, 120);
    view.makeCurrent();
    const GLuint fromView = MakeFillList(QColor(255, 0, 255));
    view.doneCurrent();

    SceneDialog dialog;
    // The list was compiled in the view's context and its number means the same list here only if
    // the two contexts share, so a magenta centre proves the sharing by pixels.
    dialog.draw = [fromView] { glCallList(fromView); };
    ASSERT_TRUE(dialog.ShowDialog());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, quortest::kWaitMs));
    const HGLRC context = dialog.GetRenderingContext()->GetContext();
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(QOpenGLContext::areSharing(context, view.GetRenderingContext()->GetContext()));
    const QImage seen = Grab(dialog);
    EXPECT_EQ(seen.pixelColor(seen.width() / 2, seen.height() / 2), QColor(255, 0, 255));

    // The other direction: the list is built while the dialog's context is current, then drawn by
    // the view.
    dialog.GetSurface()->makeCurrent();
    const GLuint fromDialog = MakeFillList(QColor(0, 128, 0));
    dialog.GetSurface()->doneCurrent();
    view.draw = [fromDialog](int) { glCallList(fromDialog); };
    EXPECT_EQ(Grab(view).pixelColor(80, 60), QColor(0, 128, 0));
}

TEST(KxOpenGLDlg, PlaceWindowSizesTheClientAreaAndKeepsTheAspect) {
    SceneDialog dialog;
    ASSERT_TRUE(dialog.ShowDialog());
    dialog.PlaceWindow(300, 200);
    // The aspect must be right as soon as PlaceWindow returns, 300 / 200 = 1.5, whereas the
    // surface and the grabbed picture are waited for, because the window system may apply a new
    // size later.
    EXPECT_FLOAT_EQ(dialog.GetAspect(), 1.5f);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return dialog.GetSurface()->size() == QSize(300, 200); }, quortest::kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Grab(dialog).size() == QSize(300, 200); }, quortest::kWaitMs));
    // Read after the waits, when the resized surface has been drawn, so the camera must have the
    // new aspect as well.
    EXPECT_DOUBLE_EQ(dialog.GetRenderingContext()->GetCamera().GetAspect(), 1.5);
}

// One tooltip and what becomes of it: its first line is the name, its second the title, and the
// caption joins the two with a colon for the kinds that take one.
struct TitleCase {
    const char* name;
    const char* tip; // null: no component
    int kind;
    std::string expectedName, expectedTitle, caption;
};

void PrintTo(const TitleCase& c, std::ostream* out) {
    *out << c.name;
}

class KxOpenGLDlgTitle : public testing::TestWithParam<TitleCase> {};

// The caption and name are filled with old values first, so a case shows whether UpdateTitle
// replaced, cleared or kept them.
TEST_P(KxOpenGLDlgTitle, ComesFromTheComponentsTooltip) {
    const TitleCase& c = GetParam();
    // Declared before the dialog and so destroyed after it, which keeps the component alive as
    // long as the dialog refers to it.
    TipComponent component(c.tip ? c.tip : "");
    SceneDialog dialog;
    ASSERT_TRUE(dialog.Create(nullptr));
    dialog.setWindowTitle("Before");
    dialog.SetName("old name");
    if (c.tip) dialog.component = KxCOMObject(&component);
    dialog.kind = c.kind;
    dialog.UpdateTitle();
    EXPECT_EQ(dialog.GetName(), c.expectedName);
    EXPECT_EQ(dialog.GetTitle(), c.expectedTitle);
    EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
    if (c.tip) {
        // The dialog must ask exactly for the path of the single element 0.
        EXPECT_EQ(component.asked, std::vector<LONG>{0});
    }
}

// A third line is dropped, as "extra" is. With one line the title is empty but the colon stays,
// giving "Valve:". The text kxNoToolTip and a missing component both clear the name and title and
// leave ":". Kind 1 still takes the name and title but keeps the caption "Before", unlike kinds 2
// and 3.
INSTANTIATE_TEST_SUITE_P(Table, KxOpenGLDlgTitle,
                         testing::Values(TitleCase{"MeterView", "Gauge 1\nPressure gauge", 2, "Gauge 1",
                                                   "Pressure gauge", "Gauge 1:Pressure gauge"},
                                         TitleCase{"FrontPanelView", "Power unit\nFront panel\nextra", 3,
                                                   "Power unit", "Front panel", "Power unit:Front panel"},
                                         TitleCase{"OneLine", "Valve", 2, "Valve", "", "Valve:"},
                                         TitleCase{"NoToolTip", kxNoToolTip, 2, "", "", ":"},
                                         TitleCase{"NoComponent", nullptr, 3, "", "", ":"},
                                         TitleCase{"OtherKindsKeepTheirCaption", "Gauge 1\nPressure gauge", 1,
                                                   "Gauge 1", "Pressure gauge", "Before"}),
                         [](const testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

TEST(KxOpenGLDlg, TranslationTakesTheTitleFromTheComponent) {
    TipComponent component("Gauge 2\nManometer");
    SceneDialog dialog;
    dialog.component = KxCOMObject(&component);
    dialog.kind = 3;
    ASSERT_TRUE(dialog.ShowDialog());
    // The caption must hold the tooltip's two lines after a translation too, with no call to
    // UpdateTitle from the test.
    dialog.TranslateDialog();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Gauge 2:Manometer");
}

// The bytes a dialog stores after its leading version word.
std::vector<uint8_t> StoredRecord(ScratchFile& scratch) {
    SceneDialog stored;
    stored.SetName("Gauge 1");
    std::vector<uint8_t> bytes = scratch.Stored([&](pf::Archive& ar) { stored.Serialize(ar); });
    // The version word is stored with its low byte first, so a 2 here means version 2.
    EXPECT_EQ(bytes.at(0), 2);
    // Skips the four bytes of the version, so that Stream can put a different one before the same
    // record.
    return {bytes.begin() + 4, bytes.end()};
}

// Lays out version, record and tail without gaps, the order in which Serialize and the read after
// it take them.
std::vector<uint8_t> Stream(int32_t version, const std::vector<uint8_t>& record,
                            const std::vector<uint8_t>& tail) {
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &version, 4);
    bytes.insert(bytes.end(), record.begin(), record.end());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// A number read straight after the dialog. If Serialize took too few or too many bytes, the read
// would start at the wrong place and not give 4242.
std::vector<uint8_t> Sentinel() {
    const int32_t value = 4242;
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// In version 2 the sentinel follows the record directly, so an attempt to read a camera would
// swallow it.
TEST(KxOpenGLDlgStream, Version2CarriesNoCamera) {
    ScratchFile scratch;
    const std::vector<uint8_t> record = StoredRecord(scratch);
    SceneDialog read;
    int32_t after = 0;
    scratch.Loaded(Stream(2, record, Sentinel()), [&](pf::Archive& ar) {
        read.Serialize(ar);
        ar >> after;
    });
    EXPECT_EQ(read.GetName(), "Gauge 1");
    EXPECT_EQ(after, 4242);
}

// The same record marked as version 1, with a camera between it and the sentinel. Serialize has to
// read past the camera to reach 4242, yet leave the dialog's own camera as it was.
TEST(KxOpenGLDlgStream, Version1CameraIsReadAndDropped) {
    ScratchFile scratch;
    const std::vector<uint8_t> record = StoredRecord(scratch);
    KxCamera camera;
    camera.SetZoom(3);
    std::vector<uint8_t> tail = scratch.Stored([&](pf::Archive& ar) { camera.Serialize(ar); });
    const std::vector<uint8_t> sentinel = Sentinel();
    tail.insert(tail.end(), sentinel.begin(), sentinel.end());

    SceneDialog read;
    // A copy, not a reference, so that it still holds the zoom from before the load.
    const KxCamera before = read.GetRenderingContext()->GetCamera();
    int32_t after = 0;
    scratch.Loaded(Stream(1, record, tail), [&](pf::Archive& ar) {
        read.Serialize(ar);
        ar >> after;
    });
    EXPECT_EQ(read.GetName(), "Gauge 1");
    EXPECT_EQ(after, 4242);
    EXPECT_EQ(read.GetRenderingContext()->GetCamera().GetZoom(), before.GetZoom());
}

} // namespace
