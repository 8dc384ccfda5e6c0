// Programs started for the user (the browser, a tour player, the desktop's tools) get the environment
// the user had, not the one this program set for its own drawing (platform/environment.h).
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

// The desktop opens the URL (a page in the browser, a bench in Quor); false when it could not.
bool KxOpenUrl(const QUrl& url);
// The program started on its own, as QProcess::startDetached starts it; false when it did not start.
bool KxStartDetached(const QString& program, const QStringList& arguments);
// The environment for a QProcess that starts a program.
QProcessEnvironment KxChildProcessEnvironment();
