// The workbench document file (extension qrf).
//
// A current file is an 84-byte header ("Quandrel Quor " in a 40-byte zero-padded field, the float32
// version at offset 40, zeros), int32 N, N bytes of archive image (views, components by ProgID with
// their own streams, labels, close-up windows, object links), then the tool sections and the
// acquisition-state section. Files below version 1.4 carry the image from offset 0, header included,
// with no length and no tool sections. The files of two older products of the family are recognised
// by their headers and handed to their importers.
//
// Everything read is checked against what the file still holds; a file that fails gives its message
// once, the document is emptied again and nothing else changes. Saving writes a hidden temporary
// file named after the document in its folder and renames it over the old file only when everything
// was written; a save removes no file but that one.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "platform/archive.h"
#include "platform/file.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QuorDoc;
class QuorDocSite;

// Ends a load or a save with the refusal's text, which whoever reports the failure shows named
// after the file; without a text, the message was shown already and nothing more is said.
class QuorUserException : public std::exception {
public:
    QuorUserException() = default;
    explicit QuorUserException(std::string text) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.empty() ? "user exception" : m_text.c_str(); }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

class QuorDocFile {
public:
    enum FileKind { kindNative = 1, kindOldNative = 2, kindOldEms = 3, kindOldAcom = 4 };

    static constexpr float kCurrentVersion = 1.5f;
    static constexpr size_t kHeaderSize = 84;

    explicit QuorDocFile(QuorDoc& document) : m_document(document) {}

    // While one lives, the file named path is read (Open, CheckFile) from the file open on held, kept
    // the caller's, whatever the name holds by then; held -1 reads nothing, as for a name where
    // nothing is. A help page's example opens as the file its link found when it was checked.
    class HeldRead {
    public:
        HeldRead(std::string path, int held);
        ~HeldRead();
        HeldRead(const HeldRead&) = delete;
        HeldRead& operator=(const HeldRead&) = delete;
        static std::unique_ptr<pf::File> FileFor(const std::string& path);

    private:
        std::string m_path;
        int m_held;
        const HeldRead* m_outer;
    };

    // The program's open: the document is emptied, read from path and left unmodified. On failure
    // the reason is shown once, the document is emptied again and false returned.
    bool Open(const std::string& path);
    // Whether the file at path opens as a document, judged by its header alone, without a document:
    // when it does not, the reason is shown naming the file, and false returned. The program asks
    // before it closes anything for the file.
    static bool CheckFile(QuorDocSite& site, const std::string& path);
    // The program's save: the document is written to a temporary file beside path, which then
    // replaces path. On failure the reason is shown, path is left as it was and false returned; a
    // write the user may not make there (a read-only file, a folder they may not write) is said in
    // the user's words with the offer to save the bench elsewhere (WantsSaveAs).
    bool Save(const std::string& path);
    // The last Save could not write where it would, and the user asked to save the bench elsewhere.
    bool WantsSaveAs() const { return m_saveElsewhere; }

    // Reads or writes the whole file through the archive's file. Failures leave as exceptions: a
    // QuorUserException after a message of this file's own, any other for the caller to report.
    void Serialize(pf::Archive& archive);
    // Reads the 84 header bytes into the document's header and version and returns the FileKind;
    // any other file is refused with its message.
    int CheckFileHeader(pf::File& file);
    // The FileKind of the header, of which read bytes were read; any other is refused likewise.
    static int HeaderKind(QuorDocSite& site, const std::array<char, kHeaderSize>& header, size_t read);
    // The two readers of the archive image.
    void ReadNative(pf::Archive& archive);
    void ReadOldNative(pf::Archive& archive);
    // The tool sections for the document's version; nonzero when every section succeeded.
    BOOL SerializeToolSections(pf::File& file, int loading, const std::string& tempFolder);
    // Without an archive the top-level components and all their descendants are appended to list,
    // depth first; with one, every top-level component stores or loads its links as positions in it.
    void SerializeObjectLinks(pf::Archive* archive, std::vector<KxCOMObject>& list);
    // Every loaded object that is a wire is told that the load is complete.
    static void NotifyLoadedObjects(std::vector<KxCOMObject>& list);

    // The per-user configuration file "usercnf.dat" below the user's data folder: int32 1, then the
    // acquisition-state section, which the site writes and reads. Saving creates the folder when it
    // is missing and replaces the file only once it is complete; loading ignores a missing file. A
    // file that does not read whole (a first value other than 1, a section of another version, a
    // section cut short or followed by more) is said once in the site's error box, naming it, and
    // renamed to "<file>.damaged" (numbered when that is taken, never over a file of that name), so
    // that saving does not replace it. One that cannot be renamed so (a hundred names taken, a folder
    // that may not be written) is not written over by the saves of this run while it is there.
    static void SaveUserConfig(QuorDocSite& site);
    static void LoadUserConfig(QuorDocSite& site);
    // Empty when the user has no data folder.
    static std::string UserConfigPath();
    // Runs with each name a damaged configuration is about to be moved to, just before the move: a
    // test makes another file take that name there, as another program may. None by default.
    static void SetBeforeMoveAside(std::function<void(const std::string& aside)> hook);

    // The refusals of the older documents' importers: the message, then QuorUserException.
    [[noreturn]] static void ReportInvalidFileFormat(QuorDocSite& site);
    [[noreturn]] static void ReportInvalidComponent(QuorDocSite& site, const std::string& progId);

private:
    void Empty();
    void StoreDocument(pf::File& file);
    void LoadDocument(pf::File& file, pf::Archive& archive);
    void LoadNativeImage(pf::File& file);
    void ImportOlder(int kind, pf::File& file);
    void ReadViews(pf::Archive& archive, int32_t marker);
    void ReadComponents(pf::Archive& archive);
    void ReadImageTail(pf::Archive& archive);

    QuorDoc& m_document;
    std::string m_tempFolder;
    // Where the archive image ends: its length in a current file, the file's end in an older one.
    int64_t m_imageEnd = INT64_MAX;
    bool m_saveElsewhere = false;
};

// Replaces text with the system's temporary folder, ending with '/', when the system gives one;
// returns whether it did.
bool GetTempFolder(std::string& text);

// A 32-bit little-endian number at the file's position. Reading past the end throws
// pf::ArchiveException.
int32_t ReadInt32(pf::File& file);
// Throws, saying how much follows, unless the file ends at its position: the acquisition state is
// the last section of a document and of the user configuration.
void CheckNothingFollows(pf::File& file);
void WriteInt32(pf::File& file, int32_t value);
