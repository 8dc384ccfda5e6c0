/*
 * Puts a test's prepared answers where the program would ask its user. AnsweringParts gives the
 * program an AnsweringFrame, and both refer to the one UserAnswers owned by the test, which must
 * outlive them. The test can therefore change an answer while the program runs and read what was
 * recorded. Where a switch in it asks for the real dialog, the call goes on to QuorFrameAdapter.
 */
#include "workbench/app/tests/ProgramTestSupport.h"

#include "workbench/app/KxSCalcDll.h"
#include "workbench/app/QuorApp.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/program/QuorDocumentAdapter.h"

namespace apptest {

QuorDocSite::SaveAnswer AnsweringFrame::AskSaveChanges(const std::string& name) {
    m_answers.questions.push_back(name);
    // Runs after the question is recorded and before the answer is read, so the callback can still
    // change the answer.
    if (m_answers.whileAsked) m_answers.whileAsked();
    return m_answers.askUser ? QuorFrameAdapter::AskSaveChanges(name) : m_answers.answer;
}

QuorDocSite::SaveAnswer AnsweringFrame::AskSaveElsewhere(const std::string& question) {
    m_answers.elsewhere.push_back(question);
    return m_answers.elsewhereAnswer;
}

bool AnsweringFrame::ChooseSavePath(const std::string& filter, const std::string& proposed,
                                    const std::string& folder, std::string& path) {
    if (m_answers.fileDialog) return QuorFrameAdapter::ChooseSavePath(filter, proposed, folder, path);
    path = m_answers.savePath;
    return true;
}

void AnsweringFrame::ShowError(const std::string& text) {
    m_answers.errors.push_back(text);
    if (m_answers.showErrors) QuorFrameAdapter::ShowError(text);
}

void AnsweringFrame::SetComponents(const std::vector<KxCOMObject>& components) {
    // Counts the document's components alone: three of them with two probes record 3.
    m_answers.calculatorCounts.push_back(components.size());
    // The test's probes go with the document's components, never alone: an empty bench keeps the
    // calculator asleep as it does for the user.
    KxSCalcDll* calculator = m_program.GetCalculator();
    if (components.empty() || !calculator) return QuorFrameAdapter::SetComponents(components);
    calculator->SetComponents(components, m_answers.calculatorExtras);
}

void AnsweringFrame::DocumentClosed(QuorDoc& document) {
    m_answers.closed.push_back(document.GetPathName());
    QuorFrameAdapter::DocumentClosed(document);
}

std::unique_ptr<QuorMainFrameSeam> AnsweringParts::CreateMainFrame(QuorApp& app) {
    return std::make_unique<AnsweringFrame>(app, Documents(), m_answers);
}

} // namespace apptest
