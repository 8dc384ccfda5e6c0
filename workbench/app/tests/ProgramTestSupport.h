// The program's own parts with the user's answers given by the test: its main frame asks no question
// and shows no dialog, and keeps the questions, the error messages and the size of every list handed
// to the calculator.
#pragma once

#include "workbench/program/QuorFrameAdapter.h"
#include "workbench/program/QuorProgramParts.h"

#include <functional>
#include <string>
#include <vector>

namespace apptest {

struct UserAnswers {
    // The answer to whether to save changes, and the file the save dialog chooses. With
    // askUser the program's own question is shown instead, for the test to answer as a user; with
    // fileDialog set, the program's own save dialog comes up, for the test to answer.
    QuorDocSite::SaveAnswer answer = QuorDocSite::answerNo;
    bool askUser = false;
    std::string savePath;
    bool fileDialog = false;
    // With showErrors, the errors are also shown in the program's own box, for the test to answer.
    bool showErrors = false;
    std::vector<std::string> questions;
    // Each offer to save the bench elsewhere, its file not writable, and the answer to it.
    std::vector<std::string> elsewhere;
    QuorDocSite::SaveAnswer elsewhereAnswer = QuorDocSite::answerNo;
    // Runs as each question whether to save changes is asked, while it stands.
    std::function<void()> whileAsked;
    std::vector<std::string> errors;
    // The path of each document closed, in turn ("" for one never saved).
    std::vector<std::string> closed;
    std::vector<size_t> calculatorCounts;
    // Added at the end of every list of components handed to the calculator (the probes the test
    // keeps); an empty list stays empty.
    std::vector<IUnknown*> calculatorExtras;
};

// The program's main frame, answering from answers instead of the user.
class AnsweringFrame final : public QuorFrameAdapter {
public:
    AnsweringFrame(QuorApp& app, QuorDocuments& documents, UserAnswers& answers)
        : QuorFrameAdapter(app, documents), m_program(app), m_answers(answers) {}

    SaveAnswer AskSaveChanges(const std::string& name) override;
    SaveAnswer AskSaveElsewhere(const std::string& question) override;
    bool ChooseSavePath(const std::string& filter, const std::string& proposed, const std::string& folder,
                        std::string& path) override;
    void ShowError(const std::string& text) override;
    void SetComponents(const std::vector<KxCOMObject>& components) override;
    void DocumentClosed(QuorDoc& document) override;

private:
    QuorApp& m_program;
    UserAnswers& m_answers;
};

// The program's own parts with an AnsweringFrame for main frame.
class AnsweringParts final : public QuorProgramParts {
public:
    explicit AnsweringParts(UserAnswers& answers) : m_answers(answers) {}
    std::unique_ptr<QuorMainFrameSeam> CreateMainFrame(QuorApp& app) override;

private:
    UserAnswers& m_answers;
};

} // namespace apptest
