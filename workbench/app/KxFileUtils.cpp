/*
 * Answers questions about paths and creates missing folders, asking the user first where wanted.
 * EnsureFolderExists is the interactive entry: it asks, cleans the path and hands it to
 * CreateFolderPath, which works up through ParentPath to a folder that exists and creates the rest
 * on the way back.
 */
#include "workbench/app/KxFileUtils.h"

#include "framework/app/KxMessageBox.h"
#include "framework/app/KxWindow.h"

#include <QApplication>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {
constexpr char kSeparator = '/';

// "/a/b" gives "/a", "/a" gives an empty string, and "name", having neither slash nor colon, comes
// back unchanged.
std::string ParentOnce(const std::string& path) {
    size_t cut = path.rfind(kSeparator);
    if (cut == std::string::npos) cut = path.rfind(':');
    if (cut == std::string::npos) return path;
    return path.substr(0, cut);
}

std::string WithoutTrailingSeparators(std::string path) {
    // The size test keeps the root "/" whole.
    while (path.size() > 1 && path.back() == kSeparator)
        path.pop_back();
    return path;
}

// The first folder of the path: the root of an absolute path, else the current folder.
std::string TopFolder(const std::string& path) {
    if (!path.empty() && path.front() == kSeparator) return "/";
    return ".";
}

// Without an application no box can be shown, and the answer counts as No.
bool Ask(const std::string& question) {
    if (!QApplication::instance()) return false;
    return KxMessageBox(KxGetMainWnd(), QApplication::applicationName(), QString::fromStdString(question),
                        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::No) == QMessageBox::Yes;
}

void Warn(const std::string& text) {
    if (!QApplication::instance()) return;
    KxMessageBox(KxGetMainWnd(), QApplication::applicationName(), QString::fromStdString(text),
                 QMessageBox::Warning);
}
} // namespace

BOOL IsDirectory(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

BOOL FileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Level 0 already goes up once: "/a/b/c" gives "/a/b" at 0 and "/a" at 1.
std::string ParentPath(const std::string& path, int levels) {
    std::string parent = ParentOnce(path);
    for (int i = 0; i < levels; ++i)
        parent = ParentOnce(parent);
    return parent;
}

BOOL RemoveChar(std::string& text, char c) {
    const auto end = std::remove(text.begin(), text.end(), c);
    // std::remove only moves the kept characters forward; the erase below cuts off the leftover
    // tail.
    if (end == text.end()) return FALSE;
    text.erase(end, text.end());
    return TRUE;
}

std::string FileNamePart(const std::string& path) {
    const size_t cut = path.rfind(kSeparator);
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

BOOL CreateFolderPath(const std::string& path) {
    // The empty path counts as present, which ends the recursion for an absolute path: the parent
    // of "/a" is empty.
    if (path.empty() || IsDirectory(path)) return TRUE;
    // A path with no separator has no parent to create first.
    const std::string parent = ParentPath(path, 0);
    if (parent != path && !CreateFolderPath(parent)) return FALSE;
    // EEXIST is accepted when a folder is there, as when another process made it since the check
    // above; a file of that name still fails.
    return mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && IsDirectory(path));
}

BOOL EnsureFolderExists(const std::string& folder, const std::string& question, const std::string& failure) {
    if (IsDirectory(folder)) return TRUE;
    if (!folder.empty() && Ask(question)) {
        const std::string path = WithoutTrailingSeparators(folder);
        if (IsDirectory(TopFolder(path)) && CreateFolderPath(path)) return TRUE;
    }
    // Reached with an empty folder name, after a No, and when creation failed.
    Warn(failure);
    return FALSE;
}
