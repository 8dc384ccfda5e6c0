#include "workbench/document/QuorDocFile.h"
#include "framework/core/KxArchiveDamaged.h"

#include "framework/app/KxFrameworkResources.h"
#include "framework/core/KxException.h"
#include "framework/core/KxFreeTaskMem.h"
#include "framework/core/KxUtf8Prefix.h"
#include "platform/com.h"
#include "platform/exceptions.h"
#include "platform/filesizelimit.h"
#include "platform/taskmem.h"
#include "workbench/QuorIds.h"
#include "workbench/document/KxOldACOMFile.h"
#include "workbench/document/KxOldEMSFile.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/document/QuorDocSite.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[] = "Quandrel Quor ";
constexpr size_t kMagicField = 40;
constexpr size_t kVersionOffset = 40;
constexpr int64_t kLengthOffset = 84;
constexpr int64_t kImageOffset = 88;
constexpr float kFirstNativeVersion = 1.4f;
// Older native files store labels only above 1.0 and close-up windows only above 1.1.
constexpr float kLabelsAbove = 1.0f;
constexpr float kCloseUpsAbove = 1.1f;

// The headers of the two older products: the text searched from offset 2, and where their version
// stands.
struct OlderHeader {
    std::string_view text;
    size_t versionOffset;
    std::string_view version;
    int kind;
};
constexpr size_t kOlderTextOffset = 2;
constexpr OlderHeader kOlderHeaders[] = {
    {"Quandrel EMS QBE File Ver", 28, "1.1", QuorDocFile::kindOldEms},
    {"Quandrel Pexal-ACOM File Ver", 31, "1.2", QuorDocFile::kindOldAcom},
};

// The program's own texts, for when its resources do not hold them (a test, a tool).
struct MessageText {
    UINT id;
    const char* text;
};
constexpr MessageText kMessages[] = {
    {IDS_INVALID_FILE_HEADER, "Invalid file header"},
    {IDS_INVALID_FILE_VERSION, "Invalid file version"},
    {IDS_WINDOWS_NOT_LOADED, "All windows can't be loaded"},
    {IDS_INVALID_COMPONENT, "Invalid component"},
    {IDS_INVALID_FILE_FORMAT, "Invalid File Format"},
    {IDS_NOT_A_BENCH, "The file is not a Quor bench."},
};

// A document never needs more windows than this; a file asking for more is damaged.
constexpr int kMaxViews = 64;
// Longer than any ProgID the registry can hold.
constexpr uint32_t kMaxProgIdLength = 1024;

constexpr char kConfigFolder[] = "Quandrel/Quor";
constexpr char kConfigFile[] = "usercnf.dat";
constexpr char kTempExtension[] = ".tmp";
// As many links as the system follows in one path.
constexpr int kMaxLinks = 40;
// The longest name a folder takes.
constexpr size_t kMaxFileName = NAME_MAX;
constexpr int kTempAttempts = 100;
constexpr int32_t kUserConfigMark = 1;
// A damaged configuration is kept beside it under this suffix, numbered after the first.
constexpr char kAsideSuffix[] = ".damaged";
constexpr int kAsideAttempts = 100;

// Tool sections, as the tools managers write them when they hold nothing.
constexpr int32_t kToolSectionVersion = 2;
constexpr int32_t kAcquisitionRecordVersion = 1;
constexpr int64_t kNameField = 20;
constexpr char kAcquisitionServer[] = "KxD723AcqDam";
// Smallest entry of each tool-section layout: the older electromechanical one (source, ProgID,
// running, length), version 1 (source, ProgID, length) and version 2 (its entry version).
constexpr int64_t kOlderEmsEntry = 2 * kNameField + 8;
constexpr int64_t kVersion1Entry = 2 * kNameField + 4;
constexpr int64_t kVersion2Entry = 4;

const std::array<char, QuorDocFile::kHeaderSize> kHeader = [] {
    std::array<char, QuorDocFile::kHeaderSize> header{};
    std::copy_n(kMagic, sizeof kMagic - 1, header.begin());
    const float version = QuorDocFile::kCurrentVersion;
    std::memcpy(header.data() + kVersionOffset, &version, sizeof version);
    return header;
}();

std::string Message(UINT id) {
    std::string text;
    if (KxLoadString(id, text)) return text;
    for (const MessageText& message : kMessages)
        if (message.id == id) return message.text;
    return text;
}

// Ends the load or save with the message, which the report of the failure shows named after the
// file.
[[noreturn]] void Refuse(QuorDocSite&, const std::string& text) {
    throw QuorUserException(text);
}

// What went wrong with the document's file, for its user: the file named, then the failure. A file
// failure names its file itself, except the save's temporary file, which the user never chose: the
// document is named in its place.
void ReportCurrentException(QuorDocSite& site, const std::string& path, const std::string& temp = {}) {
    const auto named = [&path](const std::string& text) { return pf::NamedAfter(path, text); };
    try {
        throw;
    } catch (const QuorUserException& refusal) {
        // A component's own message may name the file already.
        const std::string& text = refusal.Text();
        if (!text.empty()) site.ShowError(text.rfind(path + ": ", 0) == 0 ? text : named(text));
    } catch (const pf::FileException& failure) {
        if (!temp.empty() && failure.GetPath() == temp)
            site.ShowError(pf::FileException(failure.GetError(), path).what());
        else
            site.ShowError(failure.what());
    } catch (const pf::ArchiveException& failure) {
        const bool told = failure.GetCause() != pf::ArchiveException::generic;
        site.ShowError(named(told ? std::string("the file is damaged (") + failure.what() + ")"
                                  : std::string("the file is damaged")));
    } catch (const std::exception& failure) {
        site.ShowError(named(failure.what()));
    } catch (const char* text) {
        site.ShowError(named(text));
    } catch (KxException* failure) {
        failure->Delete();
        site.ShowError(named("the file is damaged"));
    } catch (...) {
        site.ShowError(named("the file is damaged"));
    }
}

// The failure being handled was the file-size limit's: it is said so, naming the document, whatever
// the failure became on its way up.
void ReportFileSizeLimit(QuorDocSite& site, const std::string& path) {
    try {
        throw;
    } catch (KxException* failure) {
        failure->Delete();
    } catch (...) {
    }
    site.ShowError(pf::FileException(EFBIG, path).what());
}

// A save that may not write where it would: why, in the user's words. The user is offered to save the
// bench elsewhere.
struct Unwritable {
    std::string why;
};

// Why the failure being handled was a write the user may not make; none for any other failure.
std::optional<std::string> UnwritableReason() {
    try {
        throw;
    } catch (const Unwritable& refusal) {
        return refusal.why;
    } catch (...) {
    }
    return std::nullopt;
}

// Runs body; a failure is dropped (the framework's exceptions freed).
template <class Body> bool Quietly(Body&& body) {
    try {
        body();
        return true;
    } catch (KxException* failure) {
        failure->Delete();
    } catch (...) {
    }
    return false;
}

// The zero-terminated text at offset, never beyond the header's end.
std::string_view HeaderText(const std::array<char, QuorDocFile::kHeaderSize>& header, size_t offset) {
    const char* begin = header.data() + offset;
    const char* end = std::find(begin, header.data() + header.size(), '\0');
    return std::string_view(begin, static_cast<size_t>(end - begin));
}

float HeaderVersion(const std::array<char, QuorDocFile::kHeaderSize>& header) {
    float version = 0;
    std::memcpy(&version, header.data() + kVersionOffset, sizeof version);
    return version;
}

// Not a number and anything above the current version are refused.
bool IsReadableVersion(float version) {
    return version <= QuorDocFile::kCurrentVersion;
}

int64_t Remaining(pf::File& file, int64_t end) {
    return std::min(end, file.GetLength()) - file.GetPosition();
}

// The archive's logical position becomes the file's, so what remains can be measured.
int64_t Remaining(pf::Archive& archive, int64_t end) {
    archive.Flush();
    return Remaining(*archive.GetFile(), end);
}

// An archive text length: a byte, else 0xFF and a 16-bit value, else 0xFFFF and a 32-bit value.
// 0xFFFE in the 16-bit place marks two-byte characters, whose length follows in the same form.
uint32_t ReadTextLength(pf::Archive& archive, bool& wide) {
    uint8_t byteLength = 0;
    archive >> byteLength;
    if (byteLength != 0xFF) return byteLength;
    uint16_t wordLength = 0;
    archive >> wordLength;
    if (wordLength == 0xFFFE && !wide) {
        wide = true;
        return ReadTextLength(archive, wide);
    }
    if (wordLength != 0xFFFF) return wordLength;
    uint32_t length = 0;
    archive >> length;
    return length;
}

void AppendUtf8(std::string& text, uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string FromUtf16(const std::vector<uint16_t>& units) {
    std::string text;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t code = units[i];
        const bool pair = code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                          units[i + 1] < 0xE000;
        if (pair) code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (code >= 0xD800 && code < 0xE000) code = '?';
        AppendUtf8(text, code);
    }
    return text;
}

// A ProgID in either character form of the archive text.
std::string ReadProgId(pf::Archive& archive) {
    bool wide = false;
    const uint32_t length = ReadTextLength(archive, wide);
    if (length > kMaxProgIdLength) KxArchiveDamaged();
    if (!wide) {
        std::string text(length, '\0');
        archive.Read(text.data(), length);
        return text;
    }
    std::vector<uint16_t> units(length);
    archive.Read(units.data(), length * sizeof(uint16_t));
    return FromUtf16(units);
}

ISerialize* SerializeOf(const KxCOMObject& component) {
    ISerialize* serialize = nullptr;
    IUnknown* unknown = component.GetUnknown();
    if (!unknown || FAILED(unknown->QueryInterface(IID_ISerialize, reinterpret_cast<void**>(&serialize))))
        return nullptr;
    return serialize;
}

// A component's answer to a stream call. A component that failed with a message of its own (a child
// it may not create) has that message shown, once; any other failure is a damaged stream. The
// description taken before the call is an earlier failure's, not this one's.
template <class Call> void CheckStreamCall(QuorDocSite& site, Call&& call) {
    pf::TakeErrorDescription();
    const HRESULT result = call();
    const std::string message = pf::TakeErrorDescription();
    if (SUCCEEDED(result)) return;
    if (!message.empty()) Refuse(site, message);
    KxArchiveDamaged();
}

// The component stores or loads itself at the archive's position. Unlike the proxy's call, a
// component that fails stops the load or save here, so nothing goes on from the middle of its data.
void SerializeComponent(QuorDocSite& site, const KxCOMObject& component, pf::Archive& archive) {
    // Flushed before the interface is taken: a flush that fails (a full disk) must not leak it.
    archive.Flush();
    ISerialize* serialize = SerializeOf(component);
    if (!serialize) KxArchiveDamaged();
    CheckStreamCall(site, [&] {
        const HRESULT result = serialize->Serialize(archive.GetFile(), archive.IsLoading() ? 1 : 0);
        serialize->Release();
        return result;
    });
}

// The component's links as positions in list, checked like its stream.
void SerializeLinks(QuorDocSite& site, const KxCOMObject& component, pf::Archive& archive,
                    const std::vector<KxCOMObject>& list) {
    archive.Flush();
    ISerialize* serialize = SerializeOf(component);
    if (!serialize) return;
    LONG count = static_cast<LONG>(list.size());
    IUnknown** block = nullptr;
    if (!list.empty()) {
        block = static_cast<IUnknown**>(CoTaskMemAlloc(sizeof(IUnknown*) * list.size()));
        if (!block) {
            serialize->Release();
            throw new KxException(KxException::outOfMemory);
        }
        std::transform(list.begin(), list.end(), block, [](const KxCOMObject& c) { return c.GetUnknown(); });
    }
    CheckStreamCall(site, [&] {
        const HRESULT result =
            serialize->CollectObjects(archive.GetFile(), archive.IsLoading() ? 1 : 0, &count, &block);
        KxFreeTaskMem(block);
        serialize->Release();
        return result;
    });
}

// Empty tool sections and the skipping of stored ones, for when no tools manager takes them.
void SkipBytes(pf::File& file, int64_t count) {
    if (count < 0 || count > Remaining(file, INT64_MAX)) KxArchiveDamaged();
    file.Seek(count, pf::File::current);
}

void SkipStateFile(pf::File& file) {
    SkipBytes(file, ReadInt32(file));
}

int32_t ReadEntryCount(pf::File& file, int64_t smallestEntry) {
    const int32_t count = ReadInt32(file);
    if (count < 0 || count > Remaining(file, INT64_MAX) / smallestEntry) KxArchiveDamaged();
    return count;
}

void SkipToolSection(pf::File& file) {
    const int32_t version = ReadInt32(file);
    if (version == 1) {
        for (int32_t i = ReadEntryCount(file, kVersion1Entry); i > 0; --i) {
            SkipBytes(file, 2 * kNameField);
            SkipStateFile(file);
        }
        return;
    }
    // A section of another version does not say where it ends: what follows could not be found.
    if (version != kToolSectionVersion) KxArchiveDamaged();
    for (int32_t i = ReadEntryCount(file, kVersion2Entry); i > 0; --i) {
        const int32_t entryVersion = ReadInt32(file);
        if (entryVersion != 1 && entryVersion != 2) continue;
        SkipBytes(file, 2 * kNameField + 4);
        SkipStateFile(file);
    }
}

// The electromechanical section: a first value of 1 marks its older layout.
void SkipEmsToolSection(pf::File& file) {
    const int64_t start = file.GetPosition();
    if (ReadInt32(file) != 1) {
        file.Seek(start, pf::File::begin);
        SkipToolSection(file);
        return;
    }
    for (int32_t i = ReadEntryCount(file, kOlderEmsEntry); i > 0; --i) {
        SkipBytes(file, 2 * kNameField + 4);
        SkipStateFile(file);
    }
}

void SkipAcquisitionState(pf::File& file) {
    const int32_t version = ReadInt32(file);
    if (version == kToolSectionVersion && ReadInt32(file) != kAcquisitionRecordVersion) return;
    if (version != 1 && version != kToolSectionVersion) return;
    // The server's name, which a tools manager reads up to its terminator: a field without one is
    // no name.
    std::array<char, kNameField> name{};
    if (Remaining(file, INT64_MAX) < kNameField || file.Read(name.data(), name.size()) != name.size() ||
        std::find(name.begin(), name.end(), '\0') == name.end())
        KxArchiveDamaged();
    SkipStateFile(file);
}

void WriteEmptyToolSection(pf::File& file) {
    WriteInt32(file, kToolSectionVersion);
    WriteInt32(file, 0);
}

void WriteEmptyAcquisitionState(pf::File& file) {
    WriteInt32(file, kToolSectionVersion);
    WriteInt32(file, kAcquisitionRecordVersion);
    std::array<char, kNameField> name{};
    std::copy_n(kAcquisitionServer, sizeof kAcquisitionServer - 1, name.begin());
    file.Write(name.data(), name.size());
    WriteInt32(file, 0);
}

// What a section holds when no tools manager takes it, and how a stored one is skipped.
struct SectionFormat {
    void (*write)(pf::File&);
    void (*skip)(pf::File&);
};
constexpr SectionFormat kSectionFormats[] = {
    {WriteEmptyToolSection, SkipEmsToolSection},
    {WriteEmptyToolSection, SkipToolSection},
    {WriteEmptyToolSection, SkipToolSection},
    {WriteEmptyAcquisitionState, SkipAcquisitionState},
};

std::string FolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// A save's temporary file is hidden and named after its target, so that nobody takes it for a
// bench of their own, and no save ever removes a file it did not make: one killed midway leaves its
// own temporary file, which the user may delete.
std::string TempNameFor(const std::string& target, uint64_t number) {
    const std::string name = fs::path(target).filename().string();
    const std::string suffix = "." + std::to_string(number) + kTempExtension;
    // A long target name is shortened, so that the temporary name too is one the folder takes.
    return FolderOf(target) + "/." + KxUtf8Prefix(name, kMaxFileName - 1 - suffix.size()) + suffix;
}

// The failure error of writing into target's folder: one the user may not make is said so, any other
// in the system's words, naming target.
[[noreturn]] void RefuseWrite(int error, const std::string& target, const char* making) {
    if (error == EROFS) throw Unwritable{"the disk it is on is read-only"};
    if (error == EACCES || error == EPERM)
        throw Unwritable{std::string("you may not ") + making + " files in its folder " + FolderOf(target)};
    throw pf::FileException(error, target);
}

// A new file of its own beside target, created with the user's usual permissions: handle receives
// its descriptor.
std::string CreateTempBeside(const std::string& target, int& handle) {
    std::random_device device;
    std::mt19937_64 random(device());
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        const std::string path = TempNameFor(target, random());
        handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle >= 0) return path;
        // The user saved the document, not the temporary file: the message names the document.
        if (errno != EEXIST) RefuseWrite(errno, target, "create");
    }
    throw pf::FileException(EEXIST, target);
}

// The save's own temporary file goes, and only while the name is still that file's.
void RemoveOwnTemp(const std::string& temp, int handle) {
    struct stat own {
    }, named{};
    if (temp.empty() || handle < 0 || ::fstat(handle, &own) != 0 || ::lstat(temp.c_str(), &named) != 0)
        return;
    if (own.st_dev == named.st_dev && own.st_ino == named.st_ino) ::unlink(temp.c_str());
}

// Whether two files hold the same bytes; false when either does not read.
bool SameBytes(const std::string& one, const std::string& other) {
    std::ifstream first(one, std::ios::binary);
    std::ifstream second(other, std::ios::binary);
    if (!first || !second) return false;
    return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

// As editors do, a document made read-only is not saved over: the rename that replaces it would
// ignore its mode. A link to be replaced has no mode of its own.
void RefuseReadOnly(const std::string& target) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0 || S_ISLNK(status.st_mode)) return;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0)
        throw Unwritable{"the file is read-only"};
}

// A replaced file keeps its permissions; a link replaced lends none of the file it names.
void KeepPermissions(const pf::File& file, const std::string& target) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0 || S_ISLNK(status.st_mode)) return;
    if (::fchmod(file.GetHandle(), status.st_mode & 07777) != 0) throw pf::FileException(errno, target);
}

// A link is followed, so that the file it names is replaced rather than the link, or made when the
// link names no file yet: but for the bench's own name once its links changed (TargetOf).
std::string ResolveTarget(const std::string& path) {
    fs::path target = path;
    std::error_code failed;
    for (int links = 0; fs::is_symlink(target, failed); ++links) {
        if (links == kMaxLinks) throw pf::FileException(ELOOP, path);
        const fs::path named = fs::read_symlink(target, failed);
        if (failed) throw pf::FileException(failed.value(), path);
        target = named.is_absolute() ? named : target.parent_path() / named;
    }
    return target.string();
}

void Replace(const std::string& temp, const std::string& target) {
    if (::rename(temp.c_str(), target.c_str()) != 0) RefuseWrite(errno, target, "replace");
}

// The bench's name, the same however its folder was named: the links of its folders are followed, not
// a link the name itself is.
std::string NameOf(const std::string& path) {
    const fs::path name = path;
    std::error_code failed;
    const fs::path folder = fs::weakly_canonical(name.has_parent_path() ? name.parent_path() : ".", failed);
    return failed ? path : (folder / name.filename()).string();
}

// What the symbolic link at path names; empty when path is no link.
std::string LinkText(const std::string& path) {
    std::error_code failed;
    if (!fs::is_symlink(path, failed)) return std::string();
    const fs::path named = fs::read_symlink(path, failed);
    return failed ? std::string() : named.string();
}

// The names passed from path to the file it leads to, folders resolved: path's own, each link's target
// in turn, and last the file's, or the name where nothing is. Links in a loop end it after kMaxLinks.
std::vector<std::string> ChainOf(const std::string& path) {
    std::vector<std::string> chain{NameOf(path)};
    for (int links = 0; links < kMaxLinks; ++links) {
        const fs::path named = LinkText(chain.back());
        if (named.empty()) break;
        chain.push_back(NameOf(named.is_absolute() ? named.string()
                                                   : (fs::path(chain.back()).parent_path() / named).string()));
    }
    return chain;
}

bool SameFile(const struct stat& status, const QuorDoc::DiskFile& known) {
    return static_cast<uint64_t>(status.st_dev) == known.device &&
           static_cast<uint64_t>(status.st_ino) == known.inode && static_cast<int64_t>(status.st_size) == known.size &&
           static_cast<int64_t>(status.st_mtim.tv_sec) == known.modifiedSeconds &&
           static_cast<int64_t>(status.st_mtim.tv_nsec) == known.modifiedNanoseconds;
}

// The file open on the descriptor as the disk holds it now, known by the bench's name at path and the
// names that lead from it to the file; none when they lead elsewhere already (swapped since the
// file was opened), so that a save asks and writes through none of them.
std::optional<QuorDoc::DiskFile> DiskFileOf(int handle, const std::string& path) {
    struct stat status {};
    if (::fstat(handle, &status) != 0) return std::nullopt;
    std::vector<std::string> chain = ChainOf(path);
    struct stat atEnd {};
    if (::lstat(chain.back().c_str(), &atEnd) != 0 || atEnd.st_dev != status.st_dev || atEnd.st_ino != status.st_ino)
        chain.clear();
    return QuorDoc::DiskFile{NameOf(path),
                             std::move(chain),
                             static_cast<uint64_t>(status.st_dev),
                             static_cast<uint64_t>(status.st_ino),
                             static_cast<int64_t>(status.st_size),
                             static_cast<int64_t>(status.st_mtim.tv_sec),
                             static_cast<int64_t>(status.st_mtim.tv_nsec)};
}

// Where a save of the bench onto path writes, and whether the user is asked first.
struct SaveTarget {
    std::string path;
    bool changed = false;
};

// A save writes the file the bench was read from or last written to, by that file's name, through the
// links that led to it, while they are as they were. Two programs, or two benches, may hold the same
// file: when the disk holds something else now (another file at the bench's name or at the file's, a
// link put in or taken out, one made to name another file, at any depth), the save asks first, naming
// the bench, so that the last save does not win in silence; and then writes the bench's own name,
// whatever is there, never a file that the changed links lead to. A file that has gone holds nothing
// to lose. A save onto another name (Save As) follows a link there to the file it names, made when
// missing.
SaveTarget TargetOf(const QuorDoc& document, const std::string& path) {
    const std::optional<QuorDoc::DiskFile>& known = document.GetDiskFile();
    struct stat named {};
    if (!known || known->path != NameOf(path) || ::lstat(path.c_str(), &named) != 0)
        return {ResolveTarget(path), false};
    const std::vector<std::string> chain = ChainOf(path);
    if (chain != known->chain) return {path, true};
    struct stat status {};
    if (::lstat(chain.back().c_str(), &status) != 0) return {chain.back(), false};
    return {chain.back(), !SameFile(status, *known)};
}

std::string UserTempFolder(QuorDocSite& site) {
    std::string folder = site.GetDefaultFolder();
    GetTempFolder(folder);
    return folder;
}

// The message of the failure being handled while the user configuration at path is read, in the
// design's words where it has them; damaged tells whether the file's content is at fault, not the
// system or the acquisition server.
std::string UserConfigFailure(const std::string& path, bool& damaged) {
    damaged = true;
    try {
        throw;
    } catch (const QuorUserException& refusal) {
        return pf::NamedAfter(path, refusal.Text());
    } catch (const pf::FileException& failure) {
        damaged = false;
        return failure.what();
    } catch (const pf::ArchiveException&) {
        return pf::NamedAfter(path, Message(IDS_INVALID_FILE_FORMAT));
    } catch (const std::runtime_error&) {
        // Bytes after the last section.
        return pf::NamedAfter(path, Message(IDS_INVALID_FILE_FORMAT));
    } catch (KxException* failure) {
        failure->Delete();
        damaged = false;
        return pf::NamedAfter(path,
                              "the acquisition server's state was not kept: the server does not answer");
    } catch (...) {
        damaged = false;
        return pf::NamedAfter(path, "it could not be read");
    }
}

// The damaged configuration that could not be moved aside, known by its file rather than its name:
// the save at exit leaves that file alone, and writes a new one only where it has gone.
struct HeldFile {
    dev_t device;
    ino_t inode;
};
std::optional<HeldFile> heldConfig;

std::optional<HeldFile> FileAt(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return HeldFile{status.st_dev, status.st_ino};
}

bool IsHeld(const std::string& path) {
    const std::optional<HeldFile> file = FileAt(path);
    return heldConfig && file && file->device == heldConfig->device && file->inode == heldConfig->inode;
}

std::function<void(const std::string&)> beforeMoveAside;

// Moves a damaged file to the first free name "<path>.damaged", "<path>.damaged-2", ...; a name that
// something took, even while the move was on its way, is passed over, never replaced. Says where it
// went, or why it could not go, and then holds it.
std::string MoveAside(const std::string& path) {
    std::string why = "too many damaged copies are kept beside it";
    for (int attempt = 1; attempt <= kAsideAttempts; ++attempt) {
        const std::string aside = path + kAsideSuffix + (attempt == 1 ? "" : "-" + std::to_string(attempt));
        if (beforeMoveAside) beforeMoveAside(aside);
        if (pf::RenameWithoutReplacing(path, aside))
            return "It is kept as " + aside + "; a new one is written when the program closes.";
        if (errno == EEXIST) continue;
        why = std::strerror(errno);
        break;
    }
    heldConfig = FileAt(path);
    return "It could not be kept aside: " + why + ". It is not written over when the program closes.";
}

} // namespace

void QuorDocSite::SerializeCloseUpWindows(pf::Archive& archive) {
    constexpr int32_t kCloseUpVersion = 1;
    if (archive.IsStoring()) {
        archive << kCloseUpVersion << int32_t{0};
        return;
    }
    int32_t version = 0;
    archive >> version;
    if (version != kCloseUpVersion) return;
    int32_t count = 0;
    archive >> count;
    if (count != 0) Refuse(*this, Message(IDS_WINDOWS_NOT_LOADED));
}

BOOL QuorDocSite::SerializeSection(FileSection section, pf::File& file, int loading, const std::string&) {
    const SectionFormat& format = kSectionFormats[section];
    if (!loading) {
        format.write(file);
        return TRUE;
    }
    return Quietly([&] { format.skip(file); }) ? TRUE : FALSE;
}

namespace {

const QuorDocFile::HeldRead* heldRead = nullptr;

} // namespace

QuorDocFile::HeldRead::HeldRead(std::string path, int held)
    : m_path(std::move(path)), m_held(held), m_outer(std::exchange(heldRead, this)) {}

QuorDocFile::HeldRead::~HeldRead() {
    heldRead = m_outer;
}

// The file to read for path: the one held for it from the start, else the one its name holds.
std::unique_ptr<pf::File> QuorDocFile::HeldRead::FileFor(const std::string& path) {
    if (!heldRead || heldRead->m_path != path) return std::make_unique<pf::File>(path, pf::File::modeRead);
    if (heldRead->m_held < 0) throw pf::FileException(ENOENT, path);
    auto file = std::make_unique<pf::File>(heldRead->m_held);
    file->Seek(0, pf::File::begin);
    return file;
}

bool QuorDocFile::Open(const std::string& path) {
    Empty();
    try {
        const std::unique_ptr<pf::File> opened = HeldRead::FileFor(path);
        pf::File& file = *opened;
        // Taken before the read: a file that changes while it is read is not the one the bench knows.
        std::optional<QuorDoc::DiskFile> read = DiskFileOf(file.GetHandle(), path);
        pf::Archive archive(file, pf::Archive::load);
        Serialize(archive);
        m_document.SetModifiedFlag(FALSE);
        m_document.SetPathName(path);
        m_document.SetDiskFile(std::move(read));
        return true;
    } catch (...) {
        ReportCurrentException(m_document.GetSite(), path);
    }
    Empty();
    return false;
}

// A load replaces the whole document, its label counters included.
void QuorDocFile::Empty() {
    m_document.DeleteContents();
    m_document.GetLabels().RemoveAll();
}

bool QuorDocFile::Save(const std::string& path) {
    std::string temp;
    int handle = -1;
    m_saveElsewhere = false;
    // A bench beyond the file-size limit fails to save, with its message, and stays open and changed.
    const pf::FileSizeSignalHeld held;
    QuorDocSite& site = m_document.GetSite();
    try {
        const SaveTarget where = TargetOf(m_document, path);
        const std::string& target = where.path;
        RefuseReadOnly(target);
        if (where.changed && site.AskReplaceChanged(path) != QuorDocSite::answerYes) return false;
        temp = CreateTempBeside(target, handle);
        pf::File file(temp, pf::File::modeReadWrite);
        pf::Archive archive(file, pf::Archive::store);
        Serialize(archive);
        archive.Close();
        file.Flush();
        KeepPermissions(file, target);
        file.Close();
        Replace(temp, target);
        temp.clear();
        m_document.SetDiskFile(DiskFileOf(handle, path));
        ::close(handle);
        m_document.SetModifiedFlag(FALSE);
        return true;
    } catch (...) {
        // Gone before the message waits for the user, who may end the program meanwhile.
        RemoveOwnTemp(temp, handle);
        // A component that met the failed write says only that its part was not written.
        if (held.LimitReached())
            ReportFileSizeLimit(site, path);
        else if (const std::optional<std::string> why = UnwritableReason())
            m_saveElsewhere = site.AskSaveElsewhere(path + " cannot be saved where it is: " + *why +
                                                    ".\nDo you want to save the bench under another name?") ==
                              QuorDocSite::answerYes;
        else
            ReportCurrentException(site, path, temp);
    }
    if (handle >= 0) ::close(handle);
    return false;
}

void QuorDocFile::Serialize(pf::Archive& archive) {
    archive.Flush();
    pf::File& file = *archive.GetFile();
    m_tempFolder = FolderOf(file.GetPath()) + "/";
    GetTempFolder(m_tempFolder);
    m_imageEnd = INT64_MAX;
    m_document.SetSelectedComponent(KxCOMObject());
    m_document.UpdateCalculator();
    {
        QuorCalculatorPause pause(m_document.GetSite());
        if (archive.IsStoring())
            StoreDocument(file);
        else
            LoadDocument(file, archive);
    }
    m_document.UpdateCalculator();
}

// The image is written in place after a length that is filled in once its size is known.
void QuorDocFile::StoreDocument(pf::File& file) {
    const int64_t start = file.GetPosition();
    file.Write(kHeader.data(), kHeader.size());
    WriteInt32(file, 0);
    pf::Archive image(file, pf::Archive::store);
    QuorDocSite& site = m_document.GetSite();
    const int views = site.GetViewCount(m_document);
    for (int i = 0; i < views; ++i) {
        image << int32_t{1};
        site.StoreView(m_document, i, image);
    }
    image << int32_t{0};
    QuorDoc::ComponentList& components = m_document.GetComponents();
    image << static_cast<int32_t>(components.size());
    for (const KxCOMObject& component : components) {
        image.WriteString(component.GetName());
        SerializeComponent(site, component, image);
    }
    m_document.GetLabels().Serialize(image);
    site.SerializeCloseUpWindows(image);
    std::vector<KxCOMObject> objects;
    SerializeObjectLinks(nullptr, objects);
    SerializeObjectLinks(&image, objects);
    image.Close();

    const int64_t end = file.GetPosition();
    const int64_t length = end - start - kImageOffset;
    if (length > INT32_MAX) KxArchiveDamaged();
    file.Seek(start + kLengthOffset, pf::File::begin);
    WriteInt32(file, static_cast<int32_t>(length));
    file.Seek(end, pf::File::begin);
    SerializeToolSections(file, 0, m_tempFolder);
    site.SerializeSection(QuorDocSite::acquisitionState, file, 0, m_tempFolder);
}

void QuorDocFile::LoadDocument(pf::File& file, pf::Archive& archive) {
    const int kind = CheckFileHeader(file);
    switch (kind) {
    case kindOldEms:
    case kindOldAcom:
        ImportOlder(kind, file);
        break;
    case kindOldNative:
        file.Seek(0, pf::File::begin);
        ReadOldNative(archive);
        break;
    default:
        LoadNativeImage(file);
        break;
    }
    m_document.SetVersion(kCurrentVersion);
}

void QuorDocFile::LoadNativeImage(pf::File& file) {
    const int32_t length = ReadInt32(file);
    const int64_t imageEnd = kImageOffset + length;
    if (length < 0 || imageEnd > file.GetLength()) KxArchiveDamaged();
    m_imageEnd = imageEnd;
    pf::Archive image(file, pf::Archive::load);
    ReadNative(image);
    image.Close();
    // A component that read beyond the image has misread it.
    if (file.GetPosition() > imageEnd) KxArchiveDamaged();
    file.Seek(imageEnd, pf::File::begin);
    SerializeToolSections(file, 1, m_tempFolder);
    m_document.GetSite().SerializeSection(QuorDocSite::acquisitionState, file, 1, m_tempFolder);
    CheckNothingFollows(file);
}

// The acquisition state is the document's last section: bytes after it are no part of a document.
void CheckNothingFollows(pf::File& file) {
    const int64_t left = file.GetLength() - file.GetPosition();
    if (left > 0)
        throw std::runtime_error("the file is damaged (" + std::to_string(left) +
                                 " bytes follow its last section)");
}

void QuorDocFile::ImportOlder(int kind, pf::File& file) {
    file.Seek(0, pf::File::begin);
    if (kind == kindOldEms)
        KxOldEMSFile(&m_document).Read(file);
    else
        KxOldACOMFile(&m_document).Read(file);
}

void QuorDocFile::ReportInvalidFileFormat(QuorDocSite& site) {
    Refuse(site, Message(IDS_INVALID_FILE_FORMAT));
}

void QuorDocFile::ReportInvalidComponent(QuorDocSite& site, const std::string& progId) {
    Refuse(site, Message(IDS_INVALID_COMPONENT) + " \"" + progId + "\"");
}

int QuorDocFile::CheckFileHeader(pf::File& file) {
    std::array<char, kHeaderSize> header{};
    const size_t read = file.Read(header.data(), header.size());
    m_document.GetHeader() = header;
    m_document.SetVersion(HeaderVersion(header));
    return HeaderKind(m_document.GetSite(), header, read);
}

int QuorDocFile::HeaderKind(QuorDocSite& site, const std::array<char, kHeaderSize>& header, size_t read) {
    if (read < header.size()) Refuse(site, Message(IDS_INVALID_FILE_HEADER));
    if (HeaderText(header, 0) == kMagic) {
        const float version = HeaderVersion(header);
        if (!IsReadableVersion(version)) Refuse(site, Message(IDS_INVALID_FILE_VERSION));
        return version >= kFirstNativeVersion ? kindNative : kindOldNative;
    }
    const std::string_view text = HeaderText(header, kOlderTextOffset);
    for (const OlderHeader& older : kOlderHeaders) {
        if (text.find(older.text) == std::string_view::npos) continue;
        if (std::string_view(header.data() + older.versionOffset, older.version.size()) != older.version)
            Refuse(site, Message(IDS_INVALID_FILE_VERSION));
        return older.kind;
    }
    Refuse(site, Message(IDS_INVALID_FILE_HEADER));
}

bool QuorDocFile::CheckFile(QuorDocSite& site, const std::string& path) {
    try {
        const std::unique_ptr<pf::File> file = HeldRead::FileFor(path);
        std::array<char, kHeaderSize> header{};
        HeaderKind(site, header, file->Read(header.data(), header.size()));
        return true;
    } catch (const QuorUserException& refusal) {
        std::string text = pf::NamedAfter(path, refusal.Text());
        if (refusal.Text() == Message(IDS_INVALID_FILE_HEADER)) text += "\n" + Message(IDS_NOT_A_BENCH);
        site.ShowError(text);
    } catch (...) {
        ReportCurrentException(site, path);
    }
    return false;
}

void QuorDocFile::ReadNative(pf::Archive& archive) {
    // 0 only when the document was stored without a view (no window to store).
    int32_t marker = 0;
    archive >> marker;
    ReadViews(archive, marker);
    ReadComponents(archive);
    ReadImageTail(archive);
}

void QuorDocFile::ReadOldNative(pf::Archive& archive) {
    m_document.SetSelectedComponent(KxCOMObject());
    m_document.UpdateCalculator();
    {
        QuorCalculatorPause pause(m_document.GetSite());
        std::array<char, kHeaderSize> header{};
        archive.Read(header.data(), header.size());
        if (HeaderText(header, 0) != kMagic) Refuse(m_document.GetSite(), Message(IDS_INVALID_FILE_HEADER));
        if (!IsReadableVersion(HeaderVersion(header)))
            Refuse(m_document.GetSite(), Message(IDS_INVALID_FILE_VERSION));
        // The first view's state follows the header without a marker.
        ReadViews(archive, 1);
        ReadComponents(archive);
        ReadImageTail(archive);
        // An older document ends with its object links: anything after them is a file of another
        // layout whose version field says otherwise (a current file with a damaged version).
        if (Remaining(archive, INT64_MAX) != 0)
            Refuse(m_document.GetSite(), Message(IDS_INVALID_FILE_VERSION));
    }
    m_document.UpdateCalculator();
}

void QuorDocFile::ReadViews(pf::Archive& archive, int32_t marker) {
    if (marker == 0) return;
    QuorDocSite& site = m_document.GetSite();
    if (!site.LoadFirstView(m_document, archive)) Refuse(site, Message(IDS_WINDOWS_NOT_LOADED));
    int views = 1;
    for (archive >> marker; marker != 0; archive >> marker) {
        if (++views > kMaxViews || !site.LoadNextView(m_document, archive))
            Refuse(site, Message(IDS_WINDOWS_NOT_LOADED));
    }
}

void QuorDocFile::ReadComponents(pf::Archive& archive) {
    int32_t count = 0;
    archive >> count;
    // Every component takes at least the length byte of its ProgID.
    if (count < 0 || count > Remaining(archive, m_imageEnd)) KxArchiveDamaged();
    QuorDocSite& site = m_document.GetSite();
    for (int32_t i = 0; i < count; ++i) {
        const std::string progId = ReadProgId(archive);
        if (!m_document.MayCreate(progId))
            Refuse(site, Message(IDS_INVALID_COMPONENT) + " \"" + progId + "\"");
        KxCOMObject component = m_document.CreateComponent(progId);
        if (!component.GetUnknown()) throw pf::InvalidArgException();
        component.SetUnits(site.GetUnits());
        component.SetLanguage(site.GetLanguageLetter());
        component.SetACNetwork(site.GetACNetwork());
        m_document.AddComponent(component);
        SerializeComponent(site, component, archive);
    }
}

void QuorDocFile::ReadImageTail(pf::Archive& archive) {
    const float version = m_document.GetVersion();
    if (version > kLabelsAbove) m_document.GetLabels().Serialize(archive);
    if (version > kCloseUpsAbove) m_document.GetSite().SerializeCloseUpWindows(archive);
    m_document.GetSite().RestoreWindowComponents(m_document);
    std::vector<KxCOMObject> objects;
    SerializeObjectLinks(nullptr, objects);
    SerializeObjectLinks(&archive, objects);
    NotifyLoadedObjects(objects);
}

BOOL QuorDocFile::SerializeToolSections(pf::File& file, int loading, const std::string& tempFolder) {
    QuorDocSite& site = m_document.GetSite();
    if (m_document.GetVersion() < kCurrentVersion)
        return site.SerializeSection(QuorDocSite::comToolsSection, file, loading, tempFolder);
    BOOL done = site.SerializeSection(QuorDocSite::emsToolsSection, file, loading, tempFolder);
    done &= site.SerializeSection(QuorDocSite::comToolsSection, file, loading, tempFolder);
    done &= site.SerializeSection(QuorDocSite::miscToolsSection, file, loading, tempFolder);
    return done ? TRUE : FALSE;
}

void QuorDocFile::SerializeObjectLinks(pf::Archive* archive, std::vector<KxCOMObject>& list) {
    for (const KxCOMObject& component : m_document.GetComponents()) {
        if (!archive) {
            KxCOMObject(component).CollectObjects(nullptr, list);
            continue;
        }
        SerializeLinks(m_document.GetSite(), component, *archive, list);
    }
}

void QuorDocFile::NotifyLoadedObjects(std::vector<KxCOMObject>& list) {
    for (KxCOMObject& object : list)
        object.Reserved();
}

void QuorDocFile::SetBeforeMoveAside(std::function<void(const std::string& aside)> hook) {
    beforeMoveAside = std::move(hook);
}

std::string QuorDocFile::UserConfigPath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string folder;
    if (dataHome && dataHome[0] == '/')
        folder = dataHome;
    else if (home && home[0] != '\0')
        folder = std::string(home) + "/.local/share";
    else
        return std::string();
    return folder + "/" + kConfigFolder + "/" + kConfigFile;
}

void QuorDocFile::SaveUserConfig(QuorDocSite& site) {
    const std::string path = UserConfigPath();
    if (path.empty() || IsHeld(path)) return;
    std::error_code failed;
    fs::create_directories(FolderOf(path), failed);
    if (failed) return;
    std::string temp;
    int handle = -1;
    const pf::FileSizeSignalHeld held;
    const bool saved = Quietly([&] {
        temp = CreateTempBeside(path, handle);
        pf::File file(temp, pf::File::modeReadWrite);
        WriteInt32(file, kUserConfigMark);
        site.SerializeSection(QuorDocSite::acquisitionState, file, 0, UserTempFolder(site));
        file.Flush();
        file.Close();
        // The configuration as the disk holds it is left alone: a run that changed nothing writes nothing.
        if (SameBytes(temp, path)) return RemoveOwnTemp(temp, handle);
        Replace(temp, path);
    });
    if (!saved) RemoveOwnTemp(temp, handle);
    if (handle >= 0) ::close(handle);
}

// A configuration that does not read is said once, naming it, and moved aside: the one written
// when the program closes would otherwise replace it unseen.
void QuorDocFile::LoadUserConfig(QuorDocSite& site) {
    heldConfig.reset();
    const std::string path = UserConfigPath();
    if (path.empty() || !fs::is_regular_file(path)) return;
    try {
        pf::File file(path, pf::File::modeRead);
        if (ReadInt32(file) != kUserConfigMark) Refuse(site, Message(IDS_INVALID_FILE_HEADER));
        const int32_t version = ReadInt32(file);
        if (version != 1 && version != kToolSectionVersion) Refuse(site, Message(IDS_INVALID_FILE_VERSION));
        file.Seek(-static_cast<int64_t>(sizeof version), pf::File::current);
        if (!site.SerializeSection(QuorDocSite::acquisitionState, file, 1, UserTempFolder(site)))
            Refuse(site, Message(IDS_INVALID_FILE_FORMAT));
        CheckNothingFollows(file);
        return;
    } catch (...) {
        bool damaged = false;
        const std::string text = UserConfigFailure(path, damaged);
        site.ShowError(damaged ? text + "\n" + MoveAside(path) : text);
    }
}

bool GetTempFolder(std::string& text) {
    std::error_code failed;
    std::string folder = fs::temp_directory_path(failed).string();
    if (failed || folder.empty()) return false;
    if (folder.back() != '/') folder += '/';
    text = folder;
    return true;
}

int32_t ReadInt32(pf::File& file) {
    int32_t value = 0;
    if (file.Read(&value, sizeof value) != sizeof value)
        throw pf::ArchiveException(pf::ArchiveException::endOfFile);
    return value;
}

void WriteInt32(pf::File& file, int32_t value) {
    file.Write(&value, sizeof value);
}
