// The program started with the real catalogue in a real main frame on the offscreen platform: the
// calculator, the undo manager, the power unit and the catalogue's test modules registered into a
// private registry in the order a test chooses, and a workbench document shown in a stand-in view
// whose window kind the test sets. The fixture is the documents' site, wired to the catalogue as the
// program's is.
#pragma once

#include "testsupport/AppTestSupport.h"
#include "workbench/app/QuorApp.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/document/QuorDocSite.h"
#include "workbench/frames/KxFrameDocument.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/program/KxCatalogue.h"
#include "workbench/views/KxCamera.h"
#include "workbench/views/KxFrameView.h"

#include <QApplication>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class KxComponentsListDlg;

namespace cattest {

inline constexpr char kPowerUnit[] = "KxH414";
inline constexpr char kMotor[] = "KxHTestMotor";
inline constexpr char kBench[] = "KxBTestBench";
inline constexpr char kMeter[] = "KxMTestMeter";
inline constexpr UINT kPowerUnitCommand = 40001;
inline constexpr UINT kMotorCommand = 40901;
inline constexpr UINT kBenchCommand = 40902;
inline constexpr UINT kMeterCommand = 42503;

// The frame's face of a workbench document.
class BenchDocument final : public KxFrameDocument {
public:
    explicit BenchDocument(QuorDocSite& site) : m_document(site) {}
    QuorDoc& Get() { return m_document; }

    int GetOperationFlags() const override { return m_document.GetOperationFlags(); }
    void BeginNodeHighlight() override { m_document.BeginNodeHighlight(); }
    void EndNodeHighlight() override { m_document.EndNodeHighlight(); }
    KxCOMObject GetSelectedComponent() const override { return m_document.GetSelection(); }
    void SetUnits(int units) override { m_document.SetUnits(units); }
    void SetLanguage(char letter) override { m_document.SetLanguage(letter); }
    std::string GetTitle() const override { return "Bench"; }
    BOOL CanCloseFrame(KxChildFrame*) override { return TRUE; }
    void PreCloseFrame(KxChildFrame*) override {}
    bool IsAutoDelete() const override { return false; }
    BOOL SaveModified() override { return TRUE; }
    void OnCloseDocument() override {}

private:
    QuorDoc m_document;
};

// A window on the bench of any kind; it enables placing as the workbench view does: not while an
// action is in progress, and never in meter and front-panel windows.
class BenchView final : public QWidget, public KxFrameView {
public:
    explicit BenchView(BenchDocument& document) : m_document(document) {}

    QWidget* GetViewWidget() override { return this; }
    KxFrameDocument* GetFrameDocument() const override { return &m_document; }
    int GetWindowKind() const override { return m_kind; }
    void SetWindowKind(int kind) override { m_kind = kind; }
    float GetAspect() const override { return 1.0f; }
    KxCamera& GetCamera() override { return m_camera; }
    KxCOMObject GetComponent() const override { return KxCOMObject(); }
    void SetComponent(const KxCOMObject&) override {}
    void SetMouseOperationActive(BOOL) override {}
    BOOL EnableToolTips(BOOL) override { return TRUE; }
    void OnUpdate() override {}
    BOOL OnUpdateCommand(KxCmdUI& ui) override;

private:
    BenchDocument& m_document;
    int m_kind = KX_KIND_WORKBENCH;
    KxCamera m_camera;
};

class FrameSeam;
class Documents;

class CatalogueTest : public apptest::PrivateFolders, public QuorDocSite {
protected:
    void SetUp() override;
    void TearDown() override;

    // The documents' site.
    bool IsCatalogued(const std::string& progId) override { return App().IsCatalogued(progId.c_str()); }
    void SetComponents(const std::vector<KxCOMObject>& components) override;
    void ShowWarning(const std::string& text) override { m_warnings.push_back(text); }
    void MarkCatalogueEntry(const std::string& progId, int available) override;

    // Registers the modules of the bin folder under the catalogue key, in this order.
    void Register(std::initializer_list<const char*> models);
    // A catalogue key with no server behind it.
    void AddUnworkableEntry(const std::string& name);
    // Starts the program: the catalogue is read and built, the bar made and a document opened.
    void Start();
    // The documents and the main frame go, as when the program ends.
    void DestroyFrame();

    QuorApp& App() { return *m_app; }
    KxCatalogue& Catalogue() { return *m_catalogue; }
    KxMainFrame& Frame();
    BenchView& View();
    QuorDoc& Document();
    KxComponentsListDlg* Bar();
    // The ProgIDs of the catalogue, in order.
    std::vector<std::string> Entries();
    KxGuiComponent* Entry(const std::string& progId);
    // The ProgIDs of the document's top-level components, in order.
    std::vector<std::string> OnBench();
    // The texts of a menu's items, '&' kept, one level; pop-ups end with ">".
    static std::vector<std::string> Texts(const QMenu* menu);
    // A component's record of its set-up calls.
    static std::string CallLog(KxCOMObject& component);

    // What the calculator was handed, as counts of components.
    std::vector<size_t> m_calculatorLists;
    // The calculator runs out of memory when it is handed a list.
    bool m_calculatorFails = false;
    std::vector<std::string> m_warnings;

private:
    std::string m_programName = "Quor";
    std::vector<char*> m_argv{m_programName.data()};
    int m_argc = 1;
    std::unique_ptr<QApplication> m_application;
    std::unique_ptr<QuorApp> m_app;
    KxCatalogue* m_catalogue = nullptr;
    FrameSeam* m_frame = nullptr;
    Documents* m_documents = nullptr;
};

} // namespace cattest
