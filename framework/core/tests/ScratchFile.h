// An anonymous temporary file for archive tests, reached through a pf::File on its descriptor.
#pragma once

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

#include <cstdint>
#include <cstdio>
#include <unistd.h>
#include <vector>

class ScratchFile {
public:
    // The descriptor is taken from m_stream, so m_stream has to stay declared before m_file:
    // members are initialised in declaration order.
    ScratchFile() : m_stream(std::tmpfile()), m_file(fileno(m_stream)) {}
    ~ScratchFile() { std::fclose(m_stream); }

    pf::File& File() { return m_file; }

    // Measures the file first and then reads from the start, so the position before the call does
    // not matter; afterwards it stands at the end.
    std::vector<uint8_t> Bytes() {
        std::vector<uint8_t> bytes(static_cast<size_t>(m_file.GetLength()));
        m_file.Seek(0, pf::File::begin);
        m_file.Read(bytes.data(), bytes.size());
        return bytes;
    }

    void Replace(const std::vector<uint8_t>& bytes) {
        if (::ftruncate(fileno(m_stream), 0) != 0) return;
        // Truncating does not move the file position. Without this seek, a write after Bytes would
        // start at the old offset and leave zeros in front of the data.
        m_file.Seek(0, pf::File::begin);
        m_file.Write(bytes.data(), bytes.size());
        // Back to the start, so that the archive in Loaded reads from the first byte.
        m_file.Seek(0, pf::File::begin);
    }

    template <class Store> std::vector<uint8_t> Stored(Store store) {
        Replace({});
        pf::Archive archive(m_file, pf::Archive::store);
        store(archive);
        // Bytes takes the length the file has at that moment, so the archive has to be finished
        // first.
        archive.Close();
        return Bytes();
    }

    template <class Load> void Loaded(const std::vector<uint8_t>& bytes, Load load) {
        Replace(bytes);
        pf::Archive archive(m_file, pf::Archive::load);
        load(archive);
    }

private:
    std::FILE* m_stream;
    pf::File m_file;
};
