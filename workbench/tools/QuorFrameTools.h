// The main frame's tools layer in the program: the frame's bars as KxFrameTools makes them, the
// Options sheet and the window list.
#pragma once

#include "workbench/app/QuorAppParts.h"
#include "workbench/frames/KxFrameTools.h"

class QuorApp;

class QuorFrameTools : public KxFrameTools {
public:
    explicit QuorFrameTools(QuorApp& app) : m_app(app) {}

    // A new Options sheet for each showing, on its General page or on its Graphic Details page.
    void RunOptionsSheet(KxMainFrame& frame, bool graphicDetails) override;
    int RunWindowsList(KxMainFrame& frame) override;
    // The tools managers of the application.
    void CheckSavedToolBarState() override;
    bool UpdateToolsCommand(KxCmdUI& ui) override;
    void ExecuteEmsToolCommand(UINT id) override;
    void UpdateAnalogOutputLanguage(char letter) override;
    // The data-acquisition file goes to its manager; its messages show as the documents' errors.
    void ImportEmsDataFile(const std::string& path) override { ImportDataFile(QuorToolsKind::ems, path); }
    void ImportComDataFile(const std::string& path) override { ImportDataFile(QuorToolsKind::com, path); }

private:
    void ImportDataFile(QuorToolsKind kind, const std::string& path);

    QuorApp& m_app;
};
