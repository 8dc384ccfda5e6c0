// The main program Quor.
#include "workbench/app/KxProfile.h"
#include "workbench/app/QuorApp.h"
#include "workbench/app/QuorProgramParts.h"
#include "workbench/views/KxOpenGLRC.h"

#include <QApplication>

namespace {
// Runs the registered messages of every thread on the user-interface thread.
void InstallDispatcher() {
    pf::SetDispatcher([](std::function<void()> task) {
        QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
    });
}

int Run(QApplication& application) {
    QuorApp app(std::make_unique<QuorProgramParts>());
    if (!app.InitInstance()) {
        app.DestroyMainFrame();
        app.ExitInstance();
        return 1;
    }
    application.exec();
    app.DestroyMainFrame();
    return app.ExitInstance();
}
} // namespace

int main(int argc, char* argv[]) {
    // The rendering contexts' format depends on this setting and must be fixed before Qt starts.
    const KxProfile profile("Quandrel", "Quor");
    KxOpenGLRC::PrepareProgram(profile.GetProfileInt("Settings", "UseHWAcceleration", 0));
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quor");
    InstallDispatcher();
    const int result = Run(application);
    pf::SetDispatcher({});
    return result;
}
