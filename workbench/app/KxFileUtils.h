// File and folder functions for paths the user types and for the per-user files.
#pragma once

#include "platform/types.h"

#include <string>

BOOL IsDirectory(const std::string& path);
// A regular file that exists.
BOOL FileExists(const std::string& path);
// The text before the last '/', or before the last ':' when there is none, or the whole
// path when there is neither; levels > 0 shortens it that many times more.
std::string ParentPath(const std::string& path, int levels);
// Removes every c; TRUE when one was removed.
BOOL RemoveChar(std::string& text, char c);
// The text after the last '/'; the whole text when there is none.
std::string FileNamePart(const std::string& path);
// Creates the folder and every missing parent; TRUE when it exists afterwards.
BOOL CreateFolderPath(const std::string& path);
// An existing folder: TRUE. Otherwise asks the question (Yes/No) and creates the folder on Yes;
// when that is refused or fails, shows the failure text and answers FALSE.
BOOL EnsureFolderExists(const std::string& folder, const std::string& question, const std::string& failure);
