// The tools managers' sections of the workbench document and of the user configuration: the state
// files of the instruments, and bringing the running instruments in line with a loaded section.
// A section is read whole, every count and length checked against the file, before anything of it
// is written or any instrument touched; the state files lie in a private folder of the user and are
// always named after the manager's own entries, never after a name the file holds.
#include "framework/core/KxArchiveDamaged.h"
#include "workbench/tools/KxToolsMgr.h"
#include "workbench/tools/KxToolsMgrEms.h"

#include "contracts/KxInstrumentInterfaces.h"
#include "framework/app/KxRegKey.h"
#include "framework/com/KxCoObject.h"
#include "framework/com/KxInterface.h"
#include "platform/bstr.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/guid.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int32_t kSectionVersion = 2;
constexpr int32_t kEntryVersion = 2;
constexpr size_t kNameField = 20;
// Smallest stored entry of each layout: older electromechanical (source, ProgID, running, length),
// version 1 (source, ProgID, length) and version 2 (its entry version).
constexpr int64_t kOlderEntry = 2 * kNameField + 8;
constexpr int64_t kVersion1Entry = 2 * kNameField + 4;
constexpr int64_t kVersion2Entry = 4;
// How long a closed instrument is given to go before it is started again.
constexpr int kCloseWaitMs = 2000;
constexpr int kPollMs = 20;
constexpr int32_t kAcquisitionRecordVersion = 1;
constexpr char kAcquisitionServer[] = "KxD723AcqDam";

int64_t Remaining(pf::File& file) {
    return file.GetLength() - file.GetPosition();
}

void ReadExactly(pf::File& file, void* buffer, int64_t count) {
    if (count < 0 || count > Remaining(file)) KxArchiveDamaged();
    if (file.Read(buffer, static_cast<size_t>(count)) != static_cast<size_t>(count)) KxArchiveDamaged();
}

int32_t ReadInt(pf::File& file) {
    uint8_t bytes[4] = {};
    ReadExactly(file, bytes, sizeof bytes);
    return static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                static_cast<uint32_t>(bytes[3]) << 24);
}

void WriteInt(pf::File& file, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    file.Write(bytes, sizeof bytes);
}

// The text up to the field's first zero byte; a field without one was never written so.
std::string ReadName(pf::File& file) {
    char field[kNameField] = {};
    ReadExactly(file, field, kNameField);
    const size_t length = strnlen(field, kNameField);
    if (length == kNameField) KxArchiveDamaged();
    return std::string(field, length);
}

// At most 19 characters and the terminator.
void WriteName(pf::File& file, const std::string& text) {
    char field[kNameField] = {};
    std::memcpy(field, text.data(), std::min(text.size(), kNameField - 1));
    file.Write(field, kNameField);
}

int32_t ReadCount(pf::File& file, int64_t smallestEntry) {
    const int32_t count = ReadInt(file);
    if (count < 0 || count > Remaining(file) / smallestEntry) KxArchiveDamaged();
    return count;
}

std::vector<char> ReadState(pf::File& file) {
    const int32_t length = ReadInt(file);
    if (length < 0 || length > Remaining(file)) KxArchiveDamaged();
    std::vector<char> bytes(static_cast<size_t>(length));
    ReadExactly(file, bytes.data(), length);
    return bytes;
}

bool StartsWith(const std::string& text, const char* prefix, size_t count) {
    return text.compare(0, count, prefix, count) == 0 && text.size() >= count;
}

// A file name of the folder: letters, digits, dots, dashes and underscores, not hidden.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-' || c == '_';
    });
}

// A name read from a file as a message may show it: its control characters written as \xHH, so
// that a damaged file cannot break or hide the lines of the message.
std::string Printable(const std::string& text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
            continue;
        }
        shown += "\\x";
        shown += kDigits[byte >> 4];
        shown += kDigits[byte & 0xF];
    }
    return shown;
}

// Joins what went wrong into the one message the user is shown.
std::string Joined(const std::vector<std::string>& problems, const char* between = "; ") {
    std::string text;
    for (const std::string& problem : problems)
        text += (text.empty() ? "" : between) + problem;
    return text;
}

// The user's private folder for the state files below folder: made for this user alone, and refused
// when it is a link, another user's or open to others. Every refusal says what was wrong, so that
// the state the user asked for is never dropped in silence. It is made only when a file is to go in
// it, and a folder made here that is left empty goes again: a run that keeps no state leaves nothing.
class StateFolder {
public:
    explicit StateFolder(const std::string& folder) {
        std::string base = folder;
        while (!base.empty() && (base.back() == '/' || base.back() == '\\'))
            base.pop_back();
        m_path = (base.empty() ? std::string("/tmp") : base) + "/QuorTools-" + std::to_string(getuid());
        Open();
    }
    // Makes the folder where it is missing; whether it is open.
    bool Make() {
        if (IsOpen() || !m_problem.empty()) return IsOpen();
        const bool made = ::mkdir(m_path.c_str(), 0700) == 0;
        if (!made && errno != EEXIST) {
            m_problem = pf::NamedAfter(m_path, std::strerror(errno));
            return false;
        }
        m_made = made;
        Open();
        if (!IsOpen() && m_problem.empty()) m_problem = pf::NamedAfter(m_path, std::strerror(ENOENT));
        return IsOpen();
    }
    ~StateFolder() {
        if (m_handle >= 0) ::close(m_handle);
        // Only an empty folder is removed.
        if (m_made) ::rmdir(m_path.c_str());
    }
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;

    bool IsOpen() const { return m_handle >= 0; }
    // Why the folder is refused; empty when it is open or not made yet.
    const std::string& Problem() const { return m_problem; }
    std::string PathOf(const std::string& name) const { return m_path + "/" + name; }

    // The file given the bytes; what went wrong, empty when nothing did. Only a plain file of this
    // user is written, opened without blocking and emptied only once it is known to be one: a
    // named pipe or a device put there would otherwise hold the program, or take the bytes.
    std::string Write(const std::string& name, const std::vector<char>& bytes) {
        if (!Make()) return m_problem;
        if (!IsPlainName(name)) return "the state file name \"" + name + "\" is not a plain file name";
        const std::string path = PathOf(name);
        const int file = ::openat(m_handle, name.c_str(),
                                  O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file < 0) {
            const int error = errno;
            // A named pipe without a reader, a folder: said to be no plain file, not by their errors.
            const std::string refused = Refusal(name);
            return refused.empty() ? pf::NamedAfter(path, std::strerror(error)) : refused;
        }
        struct stat status {};
        std::string problem;
        if (::fstat(file, &status) != 0)
            problem = pf::NamedAfter(path, std::strerror(errno));
        else
            problem = RefusalOf(path, status);
        if (problem.empty() && ::ftruncate(file, 0) != 0)
            problem = pf::NamedAfter(path, std::strerror(errno));
        size_t written = 0;
        while (problem.empty() && written < bytes.size()) {
            const ssize_t count = ::write(file, bytes.data() + written, bytes.size() - written);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) problem = pf::NamedAfter(path, std::strerror(count < 0 ? errno : ENOSPC));
            if (count > 0) written += static_cast<size_t>(count);
        }
        ::close(file);
        return problem;
    }
    // Why what lies at the name is no state file to write (a link, a named pipe, a folder, a file
    // of another user or also named elsewhere); empty when nothing or a plain file is there.
    std::string Refusal(const std::string& name) const {
        struct stat status {};
        if (!IsOpen() || ::fstatat(m_handle, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return {};
        return RefusalOf(PathOf(name), status);
    }
    // The file's bytes; false when it is missing, not a plain file or too long for a section.
    bool Read(const std::string& name, std::vector<char>& bytes) const {
        if (!IsOpen() || !IsPlainName(name)) return false;
        const int file = ::openat(m_handle, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (file < 0) return false;
        struct stat status {};
        bool read = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= INT32_MAX;
        if (read) {
            bytes.resize(static_cast<size_t>(status.st_size));
            read = ::read(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        }
        ::close(file);
        return read;
    }
    bool Exists(const std::string& name) const {
        struct stat status {};
        return IsOpen() && IsPlainName(name) &&
               ::fstatat(m_handle, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISREG(status.st_mode);
    }
    void Remove(const std::string& name) const {
        if (IsOpen() && IsPlainName(name)) ::unlinkat(m_handle, name.c_str(), 0);
    }
    // The folder goes when nothing is left in it.
    void RemoveIfEmpty() const {
        if (IsOpen()) ::rmdir(m_path.c_str());
    }

private:
    // Opens the folder that is there; a missing one is no problem until a file is to go in it.
    void Open() {
        m_handle = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (m_handle < 0) {
            if (errno == ENOENT) return;
            m_problem = errno == ELOOP || errno == ENOTDIR
                            ? "the folder " + m_path + " is a link or no folder"
                            : pf::NamedAfter(m_path, std::strerror(errno));
            return;
        }
        struct stat status {};
        if (::fstat(m_handle, &status) != 0)
            m_problem = pf::NamedAfter(m_path, std::strerror(errno));
        else if (status.st_uid != getuid())
            m_problem = "the folder " + m_path + " belongs to another user";
        else if ((status.st_mode & 077) != 0)
            m_problem = "the folder " + m_path + " is open to other users";
        if (m_problem.empty()) return;
        ::close(m_handle);
        m_handle = -1;
    }

    static std::string RefusalOf(const std::string& path, const struct stat& status) {
        if (S_ISLNK(status.st_mode)) return "the state file " + path + " is a link";
        if (!S_ISREG(status.st_mode)) return "the state file " + path + " is not a regular file";
        if (status.st_uid != getuid() || status.st_nlink != 1)
            return "the state file " + path + " is another user's or linked elsewhere";
        return {};
    }

    std::string m_path;
    int m_handle = -1;
    std::string m_problem;
    bool m_made = false;
};

} // namespace

// Conversions of stored names

std::string KxToolsMgr::ModeVariant(const char* acquisition, const char* simulation) const {
    return GetMode() == 6 ? acquisition : simulation;
}

std::string KxToolsMgr::MapSourceToMode(const std::string& source) const {
    return StartsWith(source, "KxD723", 6) ? ModeVariant("KxD723AcqDam", "KxD723AcqSim") : source;
}

std::string KxToolsMgr::MapByPrefix(const std::string& name,
                                    std::initializer_list<NameByPrefix> table) const {
    for (const NameByPrefix& entry : table)
        if (StartsWith(name, entry.prefix, entry.count))
            return ModeVariant(entry.acquisition, entry.simulation);
    return name;
}

std::string KxToolsMgr::UnitSourceV1(const std::string& source, const char* unit) const {
    if (!StartsWith(source, unit, 6)) return source;
    if (GetMode() == 6) return std::string(unit) + "AcqDam";
    return GetMode() == 7 ? std::string(unit) + "AcqSim" : source;
}

std::string KxToolsMgr::MapOldProgId(const std::string& progId) const {
    return MapByPrefix(progId, {{"KxScopeEms", 10, "KxScopeEmsDam.1", "KxScopeEmsSim.1"},
                                {"KxMetering", 10, "KxMeteringDam.1", "KxMeteringSim.1"},
                                {"KxPhasor", 8, "KxPhasorEmsDam.1", "KxPhasorEmsSim.1"},
                                {"KxHarmonic", 10, "KxHarmonicDam.1", "KxHarmonicSim.1"},
                                {"KxSpectrum", 10, "KxSpectrumEmsDam.1", "KxSpectrumEmsSim.1"}});
}

std::string KxToolsMgr::GetGenericProgId(const std::string& progId) {
    static const struct {
        const char* variant;
        const char* generic;
    } kGeneric[] = {{"KxScopeEmsDam.1", "KxScopeEms.1"},       {"KxScopeEmsSim.1", "KxScopeEms.1"},
                    {"KxMeteringDam.1", "KxMetering.1"},       {"KxMeteringSim.1", "KxMetering.1"},
                    {"KxPhasorEmsDam.1", "KxPhasor.1"},        {"KxPhasorEmsSim.1", "KxPhasor.1"},
                    {"KxHarmonicDam.1", "KxHarmonic.1"},       {"KxHarmonicSim.1", "KxHarmonic.1"},
                    {"KxSpectrumEmsDam.1", "KxSpectrumEms.1"}, {"KxSpectrumEmsSim.1", "KxSpectrumEms.1"}};
    for (const auto& entry : kGeneric)
        if (progId == entry.variant) return entry.generic;
    return progId;
}

std::string KxToolsMgr::GetVersionIndependentProgID(const std::string& progId) {
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(progId.c_str(), &clsid))) return {};
    std::string name;
    KxRegKey key;
    if (key.Open(HKEY_CLASSES_ROOT,
                 ("CLSID\\" + pf::GuidToString(clsid) + "\\VersionIndependentProgID").c_str(), KEY_READ))
        key.QueryStringValue(name, "");
    return name;
}

// A ProgID without a version-independent name keeps its own, so that two tools never share a file.
std::string KxToolsMgr::StateFileName(const std::string& progId) const {
    const std::string name = GetVersionIndependentProgID(progId);
    return (name.empty() ? progId : name) + m_extension;
}

// The instrument programs of the list, not the built-in tools and tours.
bool KxToolsMgr::IsInstrumentEntry(const KxDamData& entry) {
    CLSID clsid{};
    return entry.kind >= 0 && entry.kind != 4 && !entry.progId.empty() &&
           SUCCEEDED(CLSIDFromProgID(entry.progId.c_str(), &clsid));
}

// Running instruments

int KxToolsMgr::IsSourceOpen(const std::string& progId, const std::string&) const {
    // The instrument programs answer no source question: a running one counts as on the wanted source.
    return IsObjectActive(progId.c_str()) ? 0 : -1;
}

void KxToolsMgr::StartTool(const std::string& progId, const std::string& source) {
    try {
        KxCoObject created(progId.c_str(), 0);
        KxInterface<IInstrument2, IID_IInstrument2> instrument(created);
        instrument->SetSource(pf::BstrIn(source));
        instrument->Show(MainWindowHandle());
    } catch (KxException* failure) {
        failure->Delete();
    }
}

void KxToolsMgr::CloseTool(const std::string& progId) {
    KxCoObject running(progId.c_str(), 1);
    KxInterface<IInstrument2, IID_IInstrument2> instrument(running);
    instrument->Close();
}

void KxToolsMgr::ResetTool(const std::string& progId) {
    KxCoObject running(progId.c_str(), 1);
    KxInterface<IInstrument2, IID_IInstrument2> instrument(running);
    instrument->SetMode(0);
}

// The closed instrument is given a bounded while to go, so that a start after it meets no leaving one.
void KxToolsMgr::CloseAndWait(const std::string& progId) {
    CloseTool(progId);
    const QDeadlineTimer deadline(kCloseWaitMs);
    // No events are let in: the document being read must not meet the user's commands.
    while (IsObjectActive(progId.c_str()) && !deadline.hasExpired())
        QThread::msleep(kPollMs);
}

void KxToolsMgr::RestoreTools(const std::vector<KxLoadedTool>& loaded) {
    for (const KxDamData& entry : m_tools) {
        if (!IsInstrumentEntry(entry)) continue;
        std::string source;
        const std::string generic = GetGenericProgId(entry.progId);
        for (const KxLoadedTool& tool : loaded)
            if (GetGenericProgId(tool.progId) == generic) {
                source = MapSourceToMode(tool.source);
                break;
            }
        if (source.empty()) {
            // A tool attached to another source (2) is the user's: it is left alone.
            const int open = IsSourceOpen(entry.progId, entry.source);
            if (open == 0 || open == 1) CloseAndWait(entry.progId);
            continue;
        }
        switch (IsSourceOpen(entry.progId, source)) {
        case -1:
            StartTool(entry.progId, source);
            break;
        case 2:
            CloseAndWait(entry.progId);
            StartTool(entry.progId, source);
            break;
        default:
            ResetTool(entry.progId);
        }
    }
}

// Sections

std::vector<KxLoadedTool> KxToolsMgr::ReadTools(pf::File& file, bool olderLayout) const {
    std::vector<KxLoadedTool> tools;
    const int64_t start = file.GetPosition();
    const int32_t version = ReadInt(file);
    if (olderLayout && version == 1) {
        for (int32_t i = ReadCount(file, kOlderEntry); i > 0; --i) {
            KxLoadedTool tool;
            tool.source = ReadName(file);
            tool.progId = MapOldProgId(ReadName(file));
            tool.running = ReadInt(file) == 1;
            tool.state = ReadState(file);
            tools.push_back(std::move(tool));
        }
        return tools;
    }
    if (olderLayout) {
        file.Seek(start, pf::File::begin);
        return ReadTools(file, false);
    }
    if (version == 1) {
        for (int32_t i = ReadCount(file, kVersion1Entry); i > 0; --i) {
            KxLoadedTool tool;
            tool.source = ConvertSourceV1(ReadName(file));
            tool.progId = ConvertProgIdV1(ReadName(file));
            tool.running = true;
            tool.state = ReadState(file);
            tools.push_back(std::move(tool));
        }
        return tools;
    }
    // Nothing of a section of another version can be read, nor where it ends.
    if (version != kSectionVersion) KxArchiveDamaged();
    for (int32_t i = ReadCount(file, kVersion2Entry); i > 0; --i) {
        const int32_t entryVersion = ReadInt(file);
        // An entry of another version ends what can be understood of the section.
        if (entryVersion != 1 && entryVersion != kEntryVersion) KxArchiveDamaged();
        KxLoadedTool tool;
        tool.source = ReadName(file);
        tool.progId = ReadName(file);
        if (entryVersion == 1) {
            tool.source = ConvertSourceV1(tool.source);
            tool.progId = ConvertProgIdV1(tool.progId);
        }
        tool.running = ReadInt(file) == 1;
        tool.state = ReadState(file);
        tools.push_back(std::move(tool));
    }
    return tools;
}

// A section may list a tool many times: each state file is written once, with the last state listed
// for it, as writing every entry in turn would leave it; the tools' names are looked up once.
std::string KxToolsMgr::ApplyTools(const std::vector<KxLoadedTool>& loaded, const std::string& folder) {
    StateFolder states(folder);
    std::map<std::string, std::string> stateFiles;
    for (const KxDamData& entry : m_tools)
        if (IsInstrumentEntry(entry))
            stateFiles.emplace(GetGenericProgId(entry.progId), StateFileName(entry.progId));
    std::map<std::string, const KxLoadedTool*> lastState;
    std::set<std::string> unknown;
    std::vector<KxLoadedTool> running;
    for (const KxLoadedTool& tool : loaded) {
        // The state goes to the file of the manager's own tool of that name, if it has one.
        const auto own = stateFiles.find(GetGenericProgId(tool.progId));
        if (own == stateFiles.end()) {
            unknown.insert(tool.progId);
            continue;
        }
        lastState[own->second] = &tool;
        if (tool.running) running.push_back({tool.source, tool.progId, true, {}});
    }
    std::vector<std::string> problems;
    if (!unknown.empty()) {
        std::string names;
        for (const std::string& name : unknown)
            names += (names.empty() ? "\"" : ", \"") + Printable(name) + "\"";
        problems.push_back("no instrument of this installation is " + names + ": its state was not kept");
    }
    for (const auto& [name, tool] : lastState) {
        std::string problem = states.Write(name, tool->state);
        if (problem.empty()) {
            NoteStateFile(folder, name);
            continue;
        }
        problems.push_back("an instrument's state was not kept: " + problem);
        if (!states.IsOpen()) break;
    }
    RestoreTools(running);
    return Joined(problems);
}

std::vector<char> KxToolsMgr::ReadDataBlock(pf::File& file) {
    return ReadState(file);
}

std::string KxToolsMgr::KeepFile(const std::string& folder, const std::string& name,
                                 const std::vector<char>& bytes) const {
    std::string problem = StateFolder(folder).Write(name, bytes);
    if (problem.empty()) NoteStateFile(folder, name);
    return problem;
}

void KxToolsMgr::NoteStateFile(const std::string& folder, const std::string& name) const {
    m_stateFiles.emplace(folder, name);
}

void KxToolsMgr::RemoveStateFiles() noexcept {
    try {
        std::set<std::string> folders;
        for (const auto& [folder, name] : m_stateFiles) {
            StateFolder(folder).Remove(name);
            folders.insert(folder);
        }
        m_stateFiles.clear();
        for (const std::string& folder : folders)
            StateFolder(folder).RemoveIfEmpty();
    } catch (...) {
        // Nothing is left to go: the program ends.
    }
}

BOOL KxToolsMgr::SerializeTools(pf::File& file, int loading, const std::string& folder) {
    if (loading) {
        ApplyTools(ReadTools(file, false), folder);
        return TRUE;
    }
    WriteTools(file, folder);
    return TRUE;
}

BOOL KxToolsMgr::SerializeToolsSection(pf::File& file, int loading, const std::string& folder) {
    if (!loading) return SerializeTools(file, loading, folder);
    ApplyTools(ReadTools(file, true), folder);
    return TRUE;
}

std::string KxToolsMgr::WriteTools(pf::File& file, const std::string& folder) {
    StateFolder states(folder);
    struct Selected {
        const KxDamData* entry;
        std::string stateFile;
        bool running;
    };
    std::vector<Selected> selected;
    for (KxDamData& entry : m_tools) {
        if (!IsInstrumentEntry(entry)) continue;
        const std::string name = StateFileName(entry.progId);
        entry.stateFile = states.PathOf(name);
        const int open = IsSourceOpen(entry.progId, entry.source);
        entry.running = open == 0 || open == 1 ? 1 : 0;
        if (SelectForSave(entry, states.Exists(name))) selected.push_back({&entry, name, entry.running != 0});
    }
    WriteInt(file, kSectionVersion);
    const int64_t countAt = file.GetPosition();
    WriteInt(file, static_cast<int32_t>(selected.size()));
    int32_t written = 0;
    std::vector<std::string> problems;
    for (const Selected& tool : selected) {
        if (tool.running) {
            // A running instrument is never sent to what is no plain file, and a state it could not
            // write is said and left out: an older file there is not its state now.
            std::string refused = states.Make() ? states.Refusal(tool.stateFile) : states.Problem();
            if (refused.empty()) {
                KxCoObject running(tool.entry->progId.c_str(), 1);
                KxInterface<ISerialize2, IID_ISerialize2> state(running);
                if (FAILED(state->SaveState(pf::BstrIn(tool.entry->stateFile), 0))) {
                    refused = states.Refusal(tool.stateFile);
                    if (refused.empty())
                        refused = "the state file " + tool.entry->stateFile + " was not written";
                } else {
                    NoteStateFile(folder, tool.stateFile);
                }
            }
            if (!refused.empty()) {
                problems.push_back("The instrument \"" + tool.entry->progId +
                                   "\" could not keep its state: " + refused +
                                   ". The bench is saved without it.");
                continue;
            }
        }
        std::vector<char> bytes;
        if (!states.Read(tool.stateFile, bytes)) continue;
        WriteInt(file, kEntryVersion);
        WriteName(file, tool.entry->source);
        WriteName(file, tool.entry->progId);
        WriteInt(file, tool.running ? 1 : 0);
        WriteInt(file, static_cast<int32_t>(bytes.size()));
        file.Write(bytes.data(), bytes.size());
        ++written;
    }
    if (written != static_cast<int32_t>(selected.size())) {
        const int64_t end = file.GetPosition();
        file.Seek(countAt, pf::File::begin);
        WriteInt(file, written);
        file.Seek(end, pf::File::begin);
    }
    return Joined(problems, "\n");
}

// The acquisition server's state

namespace {
// The running acquisition server writes its state into the file (0) or reads it (1); none runs: nothing.
void HandToServer(const std::string& file, LONG loading) {
    if (!IsObjectActive(kAcquisitionServer)) return;
    KxCoObject running(kAcquisitionServer, 1);
    KxInterface<IKxD723Acq, IID_IKxD723Acq> server(running);
    server->ImportFile(pf::BstrIn(file), loading);
}
} // namespace

std::optional<std::vector<char>> KxToolsMgrEms::ReadAcquisitionState(pf::File& file) {
    const int32_t version = ReadInt(file);
    if (version != 1 && version != kSectionVersion) return std::nullopt;
    if (version == kSectionVersion && ReadInt(file) != kAcquisitionRecordVersion) KxArchiveDamaged();
    // The stored name is not used: the state file is always the server's own.
    ReadName(file);
    return ReadState(file);
}

std::string KxToolsMgrEms::ApplyAcquisitionState(const std::optional<std::vector<char>>& state,
                                                 const std::string& folder) {
    if (!state) return {};
    StateFolder states(folder);
    const std::string name = kAcquisitionServer + GetTempFileExtension();
    std::string problem;
    if (!state->empty()) problem = states.Write(name, *state);
    HandToServer(states.PathOf(name), 1);
    // Never a file that could not be written: it may be what was planted there.
    if (problem.empty()) states.Remove(name);
    return problem.empty() ? problem : "the acquisition server's state was not kept: " + problem;
}

void KxToolsMgrEms::WriteAcquisitionState(pf::File& file, const std::string& folder) {
    StateFolder states(folder);
    const std::string name = kAcquisitionServer + GetTempFileExtension();
    WriteInt(file, kSectionVersion);
    // The running server writes its state into the folder, which must be there for it.
    if (IsObjectActive(kAcquisitionServer)) states.Make();
    HandToServer(states.PathOf(name), 0);
    WriteInt(file, kAcquisitionRecordVersion);
    WriteName(file, kAcquisitionServer);
    std::vector<char> bytes;
    if (!states.Read(name, bytes)) bytes.clear();
    WriteInt(file, static_cast<int32_t>(bytes.size()));
    file.Write(bytes.data(), bytes.size());
    states.Remove(name);
}

BOOL KxToolsMgrEms::SerializeAcquisitionState(pf::File& file, int loading, const std::string& folder) {
    if (loading)
        ApplyAcquisitionState(ReadAcquisitionState(file), folder);
    else
        WriteAcquisitionState(file, folder);
    return TRUE;
}
