// The help program QuorHelp: the help window of the program that starts it, in a process of its own
// (framework/app/KxHelpProcess.h). It ends when its window is closed or its caller is gone.
#include "KxHelpCaller.h"
#include "framework/app/KxMessageBox.h"
#include "framework/app/KxProgramOptions.h"
#include "workbench/desktop/QuorProgramIcon.h"

#include <QApplication>

#include <optional>

int main(int argc, char* argv[]) {
    const KxProgramUsage usage{"QuorHelp",
                               "Quor's help window. Quor, its equipment and the stopwatch start it to show their\n"
                               "help pages, and hand it the pages to show; it ends when its window is closed or\n"
                               "the program that started it ends.",
                               {},
                               "",
                               ""};
    if (const std::optional<int> answered = KxAnswerHelpOrVersion(argc, argv, usage)) return *answered;
    QApplication application(argc, argv);
    // Its messages bear the program's name, as they did in the program itself.
    QApplication::setApplicationName("Quor");
    QApplication::setWindowIcon(QuorProgramIcon());
    // The pages and their links come from outside, as every other text this process shows.
    KxKeepOutsideTextPlain();
    KxHelpCaller caller;
    return QApplication::exec();
}
