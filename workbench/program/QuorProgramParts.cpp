/*
 * Supplies the application with its concrete parts: the constructor makes the documents and a
 * catalogue that looks up the active one, and the other methods build a frame, splash, About box
 * or tools manager on request.
 */
#include "workbench/program/QuorProgramParts.h"

#include "workbench/app/QuorApp.h"
#include "workbench/program/KxCatalogue.h"
#include "workbench/program/QuorDocumentAdapter.h"
#include "workbench/program/QuorFrameAdapter.h"
#include "workbench/tools/KxAboutDlg.h"
#include "workbench/tools/KxSplashDlg.h"
#include "workbench/tools/KxToolsMgrCom.h"
#include "workbench/tools/KxToolsMgrEms.h"
#include "workbench/tools/KxToolsMgrMisc.h"

QuorProgramParts::QuorProgramParts() {
    auto program = std::make_unique<QuorDocuments>();
    // Taken before the move, which leaves program null; the lambda below borrows this pointer, so
    // it is valid only while documents keeps this object.
    QuorDocuments* shown = program.get();
    documents = std::move(program);
    catalogue = CreateCatalogue([shown] { return shown->GetActiveDocument(); });
}

std::unique_ptr<QuorMainFrameSeam> QuorProgramParts::CreateMainFrame(QuorApp& app) {
    return std::make_unique<QuorFrameAdapter>(app, Documents());
}

QuorDocuments& QuorProgramParts::Documents() const {
    // The cast is unchecked and relies on the constructor having stored a QuorDocuments.
    return static_cast<QuorDocuments&>(*documents);
}

std::unique_ptr<QuorSplashSeam> QuorProgramParts::StartSplash() {
    return std::make_unique<KxSplashThreadQuor>();
}

void QuorProgramParts::ShowAbout(QuorApp& app) {
    KxAboutDlg about(app.GetMainWnd());
    about.DoModal();
}

std::unique_ptr<QuorToolsSeam> QuorProgramParts::CreateToolsManager(QuorToolsKind kind,
                                                                    const std::vector<UINT>& systemIds) {
    switch (kind) {
    case QuorToolsKind::ems:
        return std::make_unique<KxToolsMgrEms>(systemIds);
    case QuorToolsKind::com:
        return std::make_unique<KxToolsMgrCom>(systemIds);
    case QuorToolsKind::misc:
        // Leaves the switch for the final return, which also catches a value outside the
        // enumerators.
        break;
    }
    return std::make_unique<KxToolsMgrMisc>(systemIds);
}
