#include "framework/app/KxLaunch.h"

#include "platform/environment.h"

#include <QDesktopServices>
#include <QProcess>

bool KxOpenUrl(const QUrl& url) {
    // The desktop starts its opener with this process's environment as it finds it.
    const pf::UserEnvironmentScope userEnvironment;
    return QDesktopServices::openUrl(url);
}

bool KxStartDetached(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(KxChildProcessEnvironment());
    return process.startDetached();
}

QProcessEnvironment KxChildProcessEnvironment() {
    QProcessEnvironment environment;
    for (const std::string& entry : pf::ChildEnvironment()) {
        const size_t equals = entry.find('=');
        if (equals == std::string::npos) continue;
        // As Qt reads the system's environment: the bytes in the local encoding.
        environment.insert(QString::fromLocal8Bit(entry.data(), static_cast<qsizetype>(equals)),
                           QString::fromLocal8Bit(entry.substr(equals + 1)));
    }
    return environment;
}
