#include "workbench/app/tests/ProgramTestSupport.h"

#include "workbench/app/KxCatalogue.h"
#include "workbench/app/QuorApp.h"
#include "workbench/app/QuorDocumentAdapter.h"

namespace apptest {

QuorDocSite::SaveAnswer AnsweringFrame::AskSaveChanges(const std::string& name) {
    m_answers.questions.push_back(name);
    return m_answers.answer;
}

bool AnsweringFrame::ChooseSavePath(const std::string&, const std::string&, const std::string&,
                                    std::string& path) {
    path = m_answers.savePath;
    return true;
}

void AnsweringFrame::ShowError(const std::string& text) {
    m_answers.errors.push_back(text);
}

void AnsweringFrame::SetComponents(const std::vector<KxCOMObject>& components) {
    m_answers.calculatorCounts.push_back(components.size());
    QuorFrameAdapter::SetComponents(components);
}

void AnswerForTheUser(QuorAppParts& parts, UserAnswers& answers) {
    auto* documents = dynamic_cast<QuorDocuments*>(parts.documents.get());
    parts.createMainFrame = [documents, &answers](QuorApp& app) -> std::unique_ptr<QuorMainFrameSeam> {
        return std::make_unique<AnsweringFrame>(app, *documents,
                                                dynamic_cast<KxCatalogue*>(&app.GetCatalogueSeam()), answers);
    };
}

} // namespace apptest
