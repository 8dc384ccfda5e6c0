// The main frame's tools layer in the program: the frame's bars as KxFrameTools makes them, the
// Options sheet and the window list.
#pragma once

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

private:
    QuorApp& m_app;
};
