#include "workbench/app/QuorProgramParts.h"

#include "workbench/app/KxCatalogue.h"
#include "workbench/app/QuorApp.h"
#include "workbench/app/QuorDocumentAdapter.h"
#include "workbench/app/QuorFrameAdapter.h"

QuorAppParts QuorProgramParts() {
    QuorAppParts parts = QuorDefaultParts();
    auto documents = std::make_unique<QuorDocuments>();
    // The documents and the catalogue live in the parts, which outlive the main frame that shows them.
    QuorDocuments* shown = documents.get();
    parts.documents = std::move(documents);
    parts.catalogue = CreateCatalogue([shown] { return shown->GetActiveDocument(); });
    // The frame works with the application's catalogue, whichever it is by then.
    parts.createMainFrame = [shown](QuorApp& app) {
        return std::make_unique<QuorFrameAdapter>(app, *shown,
                                                  dynamic_cast<KxCatalogue*>(&app.GetCatalogueSeam()));
    };
    return parts;
}
