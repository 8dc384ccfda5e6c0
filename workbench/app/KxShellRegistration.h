// The registration of a document type with the Linux desktop, which reads no registry: a MIME type
// for the type's extension and a desktop entry that opens a file of that type with the program, both
// in the user's XDG data folder, so that a double click on a document opens it with the program.
// Nothing is written beside the program. The desktop's databases are brought up to date when their
// tools are installed. A program whose installation ships its own registration needs none per user.
#pragma once

#include <string>

class KxShellRegistration {
public:
    // A document type as its template names it: "Quor.Document", "Quor Document", ".qrf".
    struct DocumentType {
        std::string id;
        std::string name;
        std::string extension;
    };

    // "Quor.Document" becomes "application/x-quor-document".
    static std::string MimeTypeOf(const std::string& typeId);
    // $XDG_DATA_HOME, or ~/.local/share when it is not an absolute path.
    static std::string DataFolder();

    // Writes the MIME type (mime/packages/<program>.xml) and the desktop entry
    // (applications/<program>.desktop) for the program at programPath, the entry with a Print action
    // for "-p" when print is set. Files that already say so are not written again; the databases are
    // updated after a change. False when a file could not be written.
    static bool Register(const DocumentType& type, const std::string& programPath, bool print);

    // Takes away the per-user desktop entry and MIME type that Register wrote, where an installed
    // registration of the program makes them needless: when the entry is one Register writes and
    // starts the program at programPath, or a program that is gone. Another program's entry of the
    // same name stays. True when nothing of the program's own is left.
    static bool Unregister(const DocumentType& type, const std::string& programPath);
};
