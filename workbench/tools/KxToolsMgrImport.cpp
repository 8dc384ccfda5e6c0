// The data-acquisition files the Import command brings in: a communications file (".vii") restores
// the communications instruments, an electromechanical one (".dai") the D723 acquisition server's
// state and the electromechanical instruments. Each comes in a binary form, read with the document's
// section readers, or as a settings file in the private-profile form. A binary file is read whole,
// every length checked, before anything of it is written or any instrument touched.
#include "framework/core/KxArchiveDamaged.h"
#include "platform/text.h"
#include "workbench/tools/KxToolsMgr.h"
#include "workbench/tools/KxToolsMgrCom.h"
#include "workbench/tools/KxToolsMgrEms.h"

#include "contracts/KxInstrumentInterfaces.h"
#include "framework/com/KxCoObject.h"
#include "framework/com/KxInterface.h"
#include "framework/core/KxException.h"
#include "platform/bstr.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "workbench/QuorIds.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <strings.h>

namespace {

constexpr size_t kHeaderSize = 84;
// The header text and its terminator.
constexpr size_t kHeaderTextSize = 19;
constexpr size_t kVersionOffset = 40;
constexpr float kFirstVersion = 0.99999f;
constexpr char kSettingsTag[] = "KxDAM-COM";
constexpr size_t kSettingsTagLength = sizeof kSettingsTag - 1;
// The platform's profile reads fill a buffer of 100 characters, its terminator included.
constexpr size_t kProfileValueLength = 99;
// No settings file is this long: a larger file is not read as one.
constexpr std::streamoff kMaxSettingsFile = 1 << 20;
// The acquisition program's block holds at least its first value.
constexpr size_t kSmallestEmsBlock = 4;
// The block is kept beside the state files under the program's temporary name.
constexpr char kBlockFile[] = "Quor";
// The source the settings-file instruments are opened on, without a mode's suffix.
constexpr char kSettingsSource[] = "KxD733Acq";

// The settings-file sections and the instruments they open, in their order.
constexpr struct {
    const char* section;
    const char* progId;
} kSettingsTools[] = {
    {"SCOPE", "KxScopeCom"}, {"SPECTRUM", "KxSpectrum"}, {"FCOUNTER", "KxFcounter"},
    {"TRMS", "KxTRMS"},      {"TABLE", "KxDataTable"},
};

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool SameName(const std::string& a, const char* b) {
    return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

// The whole text of a settings file; false when it cannot be read or is too long to be one.
bool ReadSettingsText(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    if (size < 0 || size > kMaxSettingsFile) return false;
    text.assign(static_cast<size_t>(size), '\0');
    file.seekg(0);
    return static_cast<bool>(file.read(text.data(), size));
}

// Calls line with each line of the text, without the blanks around it, and its number, until it
// answers false.
template <class Line> void ForEachLine(const std::string& text, Line&& line) {
    size_t start = 0;
    for (size_t number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string trimmed = Trimmed(text.substr(start, end - start));
        start = end + 1;
        if (!line(trimmed, number)) return;
    }
}

// A key's text in a private-profile file: sections and keys named without regard to case, the
// value without the blanks around it and its enclosing quotes, cut to what the platform's buffer
// holds; fallback when the file, the section or the key is missing.
std::string ProfileString(const std::string& path, const char* section, const char* key,
                          const std::string& fallback) {
    std::string text;
    if (!ReadSettingsText(path, text)) return fallback;
    bool inSection = false;
    std::string found = fallback;
    ForEachLine(text, [&](const std::string& line, size_t) {
        if (!line.empty() && line.front() == '[') {
            const size_t close = line.find(']');
            inSection = close != std::string::npos && SameName(Trimmed(line.substr(1, close - 1)), section);
            return true;
        }
        const size_t equals = line.find('=');
        if (!inSection || equals == std::string::npos || !SameName(Trimmed(line.substr(0, equals)), key))
            return true;
        std::string value = Trimmed(line.substr(equals + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        found = value.substr(0, kProfileValueLength);
        return false;
    });
    return found;
}

// What makes the file no settings file, "line 3: ..."; empty when every line is blank, a comment,
// a section or a key with its value. The instruments read the whole file: one damaged is refused
// rather than handed over with its damage.
std::string SettingsFileDamage(const std::string& path) {
    std::string text;
    if (!ReadSettingsText(path, text)) return "it cannot be read as a settings file";
    std::string damage;
    ForEachLine(text, [&](const std::string& line, size_t number) {
        const char* problem = nullptr;
        if (std::any_of(line.begin(), line.end(), [](char c) {
                const auto byte = static_cast<unsigned char>(c);
                return (byte < 0x20 && c != '\t' && c != '\r') || byte == 0x7F;
            }))
            problem = "a control character, as no settings file holds";
        else if (line.empty() || line.front() == ';')
            return true;
        else if (line.front() == '[' && line.find(']') == std::string::npos)
            problem = "a section name without its closing ']'";
        else if (line.front() != '[' && line.find('=') == std::string::npos)
            problem = "a line that is neither a section nor a key with its value";
        if (!problem) return true;
        damage = "line " + std::to_string(number) + ": " + problem;
        return false;
    });
    return damage;
}

class ToolRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace

// Every refusal and every part of the file that could not be kept is said in one message that names
// the file; nothing is dropped in silence.
bool KxToolsMgr::ImportDataFile(const std::string& path, const std::string& folder,
                                const ShowText& showError) {
    const auto refuse = [&](const std::string& text) {
        showError(pf::NamedAfter(path, text));
        return false;
    };
    try {
        pf::File file(path, pf::File::modeRead);
        std::array<char, kHeaderSize> header{};
        const char* text = DataFileHeader();
        if (text && file.Read(header.data(), header.size()) == header.size() &&
            std::memcmp(header.data(), text, kHeaderTextSize) == 0) {
            float version = 0.0f;
            std::memcpy(&version, header.data() + kVersionOffset, sizeof version);
            // A version that is no number is no version either.
            if (!(version >= kFirstVersion)) return refuse(pf::LoadText(IDS_INVALID_FILE_VERSION));
            const std::string problems = ImportDataSections(file, folder);
            return problems.empty() || refuse(problems);
        }
    } catch (const pf::ArchiveException&) {
        return refuse(pf::LoadText(IDS_INVALID_FILE_FORMAT));
    } catch (const pf::FileException& failure) {
        showError(failure.what());
        return false;
    } catch (KxException* failure) {
        failure->Delete();
        return refuse("an instrument it names does not answer as an instrument program");
    }
    const std::string tag = ProfileString(path, "FILES", "Tag", "0");
    if (tag.compare(0, kSettingsTagLength, kSettingsTag) != 0)
        return refuse(pf::LoadText(IDS_INVALID_FILE_HEADER));
    const std::string damage = SettingsFileDamage(path);
    if (!damage.empty()) return refuse(pf::LoadText(IDS_INVALID_FILE_FORMAT) + " (" + damage + ")");
    try {
        ImportSettingsFile(path);
    } catch (const ToolRefusal& refusal) {
        return refuse(refusal.what());
    } catch (KxException* failure) {
        failure->Delete();
        return refuse("an instrument it names does not answer as an instrument program");
    }
    return true;
}

// An instrument the file asks for that does not answer as an instrument program ends the import
// there, named.
void KxToolsMgr::ImportIniFile(const std::string& path) {
    for (const auto& tool : kSettingsTools) {
        try {
            LoadToolFromIni(tool.section, tool.progId, path);
        } catch (KxException* failure) {
            failure->Delete();
            throw ToolRefusal(std::string("the instrument \"") + tool.progId +
                              "\" it asks for cannot be opened as an instrument program");
        }
    }
}

void KxToolsMgr::LoadToolFromIni(const char* section, const char* progId, const std::string& path) {
    const std::string open = ProfileString(path, section, "Open", "False");
    if (open != "True" && open != "-1") return;
    const pf::BstrIn file(path);
    if (IsObjectActive(progId)) {
        KxCoObject running(progId, 1);
        KxInterface<ISerialize2, IID_ISerialize2> state(running);
        state->LoadState(file);
        return;
    }
    KxCoObject created(progId, 0);
    KxInterface<IInstrument2, IID_IInstrument2> instrument(created);
    instrument->SetSource(pf::BstrIn(kSettingsSource));
    instrument->Show(MainWindowHandle());
    KxInterface<ISerialize2, IID_ISerialize2> state(created);
    state->LoadState(file);
}

namespace {
// The tool section is the file's last part: anything after it is damage.
void CheckNothingFollows(pf::File& file) {
    if (file.GetPosition() != file.GetLength()) KxArchiveDamaged();
}
} // namespace

std::string KxToolsMgrCom::ImportDataSections(pf::File& file, const std::string& folder) {
    ReadDataBlock(file);
    const std::vector<KxLoadedTool> tools = ReadTools(file, false);
    CheckNothingFollows(file);
    return ApplyTools(tools, folder);
}

std::string KxToolsMgrEms::ImportDataSections(pf::File& file, const std::string& folder) {
    const std::vector<char> block = ReadDataBlock(file);
    if (block.size() < kSmallestEmsBlock) KxArchiveDamaged();
    const auto acquisition = ReadAcquisitionState(file);
    const std::vector<KxLoadedTool> tools = ReadTools(file, true);
    CheckNothingFollows(file);
    std::vector<std::string> problems = {KeepFile(folder, kBlockFile + GetTempFileExtension(), block),
                                         ApplyAcquisitionState(acquisition, folder),
                                         ApplyTools(tools, folder)};
    std::string text;
    for (const std::string& problem : problems)
        if (!problem.empty()) text += (text.empty() ? "" : "; ") + problem;
    return text;
}
