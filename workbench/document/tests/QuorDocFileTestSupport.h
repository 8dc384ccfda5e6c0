// What the document-file tests share: byte helpers, and a fixture with a private registry holding
// the bench test modules, private temporary and data folders, fake views and a recording site.
#pragma once

#include "fixtures/KxBenchEquipment.h"
#include "framework/com/KxCOMObject.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/registry.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/document/QuorDocFile.h"
#include "workbench/document/QuorDocSite.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

inline constexpr char kBlock[] = "KxBenchBlock";
inline constexpr char kLink[] = "KxBenchLink";

using Bytes = std::vector<char>;

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes Ints(std::initializer_list<int32_t> values) {
    Bytes bytes;
    for (int32_t value : values) {
        char raw[4];
        std::memcpy(raw, &value, 4);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    return bytes;
}

// A zero-padded text field of size bytes.
inline Bytes Field(const std::string& text, size_t size) {
    Bytes bytes(size, '\0');
    std::copy_n(text.begin(), std::min(text.size(), size), bytes.begin());
    return bytes;
}

inline void Append(Bytes& bytes, const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

inline void Append(Bytes& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

inline void Put(Bytes& bytes, size_t offset, const std::string& text) {
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

inline int32_t IntAt(const Bytes& bytes, size_t offset) {
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

inline void SetIntAt(Bytes& bytes, size_t offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
}

inline void SetFloatAt(Bytes& bytes, size_t offset, float value) {
    std::memcpy(bytes.data() + offset, &value, 4);
}

inline bool ReplaceFirst(Bytes& bytes, const std::string& from, const std::string& to) {
    auto found = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    if (found == bytes.end()) return false;
    const auto at = found - bytes.begin();
    bytes.erase(found, found + static_cast<std::ptrdiff_t>(from.size()));
    bytes.insert(bytes.begin() + at, to.begin(), to.end());
    return true;
}

inline std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string Describe(KxCOMObject& component) {
    std::string text;
    component.GetDescription(text);
    return text;
}

inline std::vector<std::string> Descriptions(QuorDoc& doc) {
    std::vector<std::string> texts;
    for (KxCOMObject& component : doc.GetComponents())
        texts.push_back(Describe(component));
    return texts;
}

inline bool RegisterModule(const std::string& module) {
    const char* dir = std::getenv("QUOR_BIN_DIR");
    const std::string bin = dir ? dir : ".";
    const std::string command = "'" + bin + "/quor-regsvr' -s '" + bin + "/" + module + ".so' 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The folders and environment of one test: registry, temporary folder, data folder, documents.
struct DocFileFolders {
    fs::path root;

    DocFileFolders() {
        char folder[] = "/tmp/quor-docfile-XXXXXX";
        root = mkdtemp(folder);
        for (const char* sub : {"registry", "temp", "docs"})
            fs::create_directories(root / sub);
        setenv("QUOR_REGISTRY_DIR", (root / "registry").c_str(), 1);
        setenv("TMPDIR", (root / "temp").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    }
    ~DocFileFolders() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// The program around the documents stood in for: the catalogue is the registry's catalogue key, the
// document's views are one number each (int32 2, then the number), and the messages are kept.
class FakeViewsSite : public QuorDocSite {
public:
    bool IsCatalogued(const std::string& progId) override {
        return !progId.empty() && progId.find('\\') == std::string::npos &&
               pf::RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\Quandrel\\Pexal\\Components\\" + progId);
    }
    int GetViewCount(QuorDoc&) override { return static_cast<int>(m_savedViews.size()); }
    void StoreView(QuorDoc&, int index, pf::Archive& archive) override {
        archive << int32_t{2} << m_savedViews.at(static_cast<size_t>(index));
    }
    bool LoadFirstView(QuorDoc&, pf::Archive& archive) override { return LoadView(archive); }
    bool LoadNextView(QuorDoc&, pf::Archive& archive) override {
        return !m_refuseNextView && LoadView(archive);
    }
    void ShowError(const std::string& text) override {
        m_messages.push_back(text);
        if (m_onMessage) m_onMessage();
    }
    SaveAnswer AskReplaceChanged(const std::string& path) override {
        m_replaceQuestions.push_back(path);
        return m_replaceAnswer;
    }
    SaveAnswer AskSaveElsewhere(const std::string& question) override {
        m_elsewhereQuestions.push_back(question);
        return m_elsewhereAnswer;
    }

    std::vector<int32_t> m_savedViews{11, 22};
    // The files a save asked whether to replace, having changed since, and the answer it gets.
    std::vector<std::string> m_replaceQuestions;
    SaveAnswer m_replaceAnswer = answerCancel;
    std::vector<std::string> m_elsewhereQuestions;
    SaveAnswer m_elsewhereAnswer = answerNo;
    std::vector<int32_t> m_loadedViews;
    std::vector<std::string> m_messages;
    // Runs as each message shows, and waits for the user.
    std::function<void()> m_onMessage;
    // No window can be opened for a view after the first.
    bool m_refuseNextView = false;

private:
    bool LoadView(pf::Archive& archive) {
        int32_t version = 0;
        int32_t value = 0;
        archive >> version >> value;
        m_loadedViews.push_back(value);
        return true;
    }
};

class DocFileFixture : public ::testing::Test, public FakeViewsSite {
protected:
    void SetUp() override {
        m_folders = std::make_unique<DocFileFolders>();
        m_folder = m_folders->root;
        for (const char* module : {kBlock, kLink})
            ASSERT_TRUE(RegisterModule(module)) << module;
    }

    void TearDown() override {
        // Closed as the program closes them: mounted and linked components hold each other and are
        // freed only when the document deletes them.
        for (auto& document : m_documents)
            document->OnCloseDocument();
        m_documents.clear();
        EXPECT_EQ(m_pauses, m_resumes);
        m_folders.reset();
    }

    void PauseCalculator() override {
        ++m_pauses;
        m_events.push_back("pause");
    }
    void ResumeCalculator() override {
        ++m_resumes;
        m_events.push_back("resume");
    }
    void SetComponents(const std::vector<KxCOMObject>& list) override {
        m_events.push_back("components " + std::to_string(list.size()));
    }
    BOOL SerializeSection(FileSection section, pf::File& file, int loading,
                          const std::string& folder) override {
        if (m_sectionHandler) return m_sectionHandler(section, file, loading, folder);
        return QuorDocSite::SerializeSection(section, file, loading, folder);
    }

    QuorDoc* NewDocument() {
        m_documents.push_back(std::make_unique<QuorDoc>(*this));
        return m_documents.back().get();
    }

    std::string DocPath(const std::string& name) const { return (m_folder / "docs" / name).string(); }

    KxCOMObject Place(QuorDoc& doc, const char* progId, int setting) {
        KxCOMObject component;
        EXPECT_TRUE(component.Create(progId)) << progId;
        component.SetProperty(kBenchSetting, setting);
        doc.AddComponent(component);
        doc.AssignLabel(component);
        return component;
    }

    // The bytes of the bench of BuildBench saved at path.
    Bytes SavedBench(const std::string& path) {
        auto doc = NewDocument();
        BuildBench(*doc);
        EXPECT_TRUE(QuorDocFile(*doc).Save(path));
        return ReadBytes(path);
    }

    // Two blocks and a link that refers to both.
    void BuildBench(QuorDoc& doc) {
        KxCOMObject first = Place(doc, kBlock, 3);
        KxCOMObject second = Place(doc, kBlock, 5);
        KxCOMObject link = Place(doc, kLink, 7);
        link.Notify(kBenchLinkCode, first);
        link.Notify(kBenchLinkCode, second);
    }

    size_t LabelSectionSize(QuorDoc& doc) {
        const std::string path = (m_folder / "labels.bin").string();
        pf::File file(path, pf::File::modeWriteCreate);
        pf::Archive archive(file, pf::Archive::store);
        doc.GetLabels().Serialize(archive);
        archive.Close();
        return static_cast<size_t>(file.GetLength());
    }

    // The documents' folder while a save writes its acquisition section, the save's temporary file
    // there beside the document: seen receives its files.
    void SeeFilesWhileSaving(std::vector<std::string>& seen) {
        m_sectionHandler = [this, &seen](FileSection section, pf::File& file, int loading,
                                         const std::string& folder) {
            if (section == acquisitionState) seen = FilesIn(m_folder / "docs");
            return QuorDocSite::SerializeSection(section, file, loading, folder);
        };
    }

    // Every tool section writes its own number and records what it is asked.
    void RecordToolSections() {
        auto record = [this](const std::string& name, int32_t tag) {
            return [this, name, tag](pf::File& file, int loading, const std::string& folder) -> BOOL {
                if (!loading) {
                    WriteInt32(file, tag);
                    m_sections.push_back(name + " store " + folder);
                    return TRUE;
                }
                m_sections.push_back(name + " load " + std::to_string(ReadInt32(file)));
                return TRUE;
            };
        };
        const std::array sections = {record("ems", 101), record("com", 102), record("misc", 103),
                                     record("acquisition", 104)};
        m_sectionHandler = [sections](FileSection section, pf::File& file, int loading,
                                      const std::string& folder) {
            return sections[section](file, loading, folder);
        };
    }

    std::unique_ptr<DocFileFolders> m_folders;
    fs::path m_folder;
    std::vector<std::unique_ptr<QuorDoc>> m_documents;
    std::vector<std::string> m_events;
    std::vector<std::string> m_sections;
    int m_pauses = 0;
    int m_resumes = 0;
    // What a test puts in place of the tools managers' sections and of the older products' importers.
    std::function<BOOL(FileSection, pf::File&, int, const std::string&)> m_sectionHandler;
};
