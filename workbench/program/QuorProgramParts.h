// The parts of the running program: the workbench main frame, the workbench documents with their
// views, the equipment catalogue, the tools managers, the splash screen and the About box.
#pragma once

#include "workbench/app/QuorAppParts.h"

class QuorDocuments;

class QuorProgramParts : public QuorAppParts {
public:
    QuorProgramParts();

    // The workbench main frame, working with the application's catalogue, whichever it is.
    std::unique_ptr<QuorMainFrameSeam> CreateMainFrame(QuorApp& app) override;
    std::unique_ptr<QuorSplashSeam> StartSplash() override;
    // The electromechanical, communications and miscellaneous tools managers.
    std::unique_ptr<QuorToolsSeam> CreateToolsManager(QuorToolsKind kind,
                                                      const std::vector<UINT>& systemIds) override;
    void ShowAbout(QuorApp& app) override;

protected:
    // The documents live in the parts, which outlive the main frame that shows them.
    QuorDocuments& Documents() const;
};
