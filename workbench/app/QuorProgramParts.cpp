#include "workbench/app/QuorProgramParts.h"

#include "workbench/app/KxCatalogue.h"
#include "workbench/app/QuorDocumentAdapter.h"
#include "workbench/app/QuorFrameAdapter.h"
#include "workbench/views/QuorViewHooks.h"

QuorAppParts QuorProgramParts() {
    QuorAppParts parts = QuorDefaultParts();
    auto documents = std::make_unique<QuorDocuments>();
    // The documents and the catalogue live in the parts, which outlive the main frame that shows them.
    QuorDocuments* shown = documents.get();
    parts.documents = std::move(documents);
    std::unique_ptr<KxCatalogue> catalogue = CreateCatalogue([]() -> QuorDoc* {
        const QuorViewHooks& views = QuorViewActionHooks();
        return views.activeDocument ? views.activeDocument() : nullptr;
    });
    KxCatalogue* listed = catalogue.get();
    parts.catalogue = std::move(catalogue);
    parts.createMainFrame = [shown, listed](QuorApp& app) {
        return std::make_unique<QuorFrameAdapter>(app, *shown, listed);
    };
    return parts;
}
