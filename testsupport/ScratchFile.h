// An anonymous temporary file for archive tests, reached through a pf::File on its descriptor:
// records stored into it and loaded from it, or from bytes a test writes.
#pragma once

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <unistd.h>
#include <vector>

class ScratchFile {
public:
    ScratchFile() : m_stream(std::tmpfile()), m_file(fileno(m_stream)) {}
    ~ScratchFile() { std::fclose(m_stream); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    pf::File& File() { return m_file; }
    int64_t Length() const { return m_file.GetLength(); }

    std::vector<uint8_t> Bytes() {
        std::vector<uint8_t> bytes(static_cast<size_t>(m_file.GetLength()));
        m_file.Seek(0, pf::File::begin);
        m_file.Read(bytes.data(), bytes.size());
        return bytes;
    }

    // The file holds these bytes only, read from the start.
    void Replace(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(::ftruncate(fileno(m_stream), 0), 0);
        m_file.Seek(0, pf::File::begin);
        m_file.Write(bytes.data(), bytes.size());
        m_file.Seek(0, pf::File::begin);
    }

    // Stores a record into the emptied file, which is then read from the start.
    template <class Writer> void Store(Writer store) {
        Replace({});
        pf::Archive archive(m_file, pf::Archive::store);
        store(archive);
        archive.Close();
        m_file.Seek(0, pf::File::begin);
    }
    // Loads from the start of what the file holds.
    template <class Reader> void Load(Reader load) {
        m_file.Seek(0, pf::File::begin);
        pf::Archive archive(m_file, pf::Archive::load);
        load(archive);
    }

    // The bytes of a record stored into the emptied file.
    template <class Writer> std::vector<uint8_t> Stored(Writer store) {
        Store(store);
        return Bytes();
    }
    // Loads a record from these bytes.
    template <class Reader> void Loaded(const std::vector<uint8_t>& bytes, Reader load) {
        Replace(bytes);
        pf::Archive archive(m_file, pf::Archive::load);
        load(archive);
    }

private:
    std::FILE* m_stream;
    pf::File m_file;
};
