// The help program QuorHelp: the help window of the program that starts it, in a process of its own
// (framework/app/KxHelpProcess.h). It ends when its window is closed or its caller is gone.
#include "KxHelpCaller.h"
#include "framework/app/KxMessageBox.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Its messages bear the program's name, as they did in the program itself.
    QApplication::setApplicationName("Quor");
    // The pages and their links come from outside, as every other text this process shows.
    KxKeepOutsideTextPlain();
    KxHelpCaller caller;
    return QApplication::exec();
}
