// Packing and unpacking the values of a call that crosses a process.
#include "platform/comremote.h"

#include <cstring>

namespace pf::rpc {

// Appends the low bytes of value, lowest first, whatever the byte order of the machine: 0x1234 in
// 2 bytes becomes 34 12. Higher bytes are dropped, so the caller picks a width that holds the
// value.
void Writer::Put(uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        m_bytes.push_back(static_cast<char>(value >> (8 * i)));
}

void Writer::U8(uint8_t value) {
    Put(value, 1);
}

void Writer::Long(LONG value) {
    // A negative number crosses as its 32-bit pattern: -1 is sent as four bytes FF, and
    // Reader::Long casts back the same way.
    Put(static_cast<uint32_t>(value), 4);
}

void Writer::ULong(ULONG value) {
    Put(value, 4);
}

void Writer::U64(uint64_t value) {
    Put(value, 8);
}

void Writer::Double(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Put(bits, 8);
}

void Writer::Guid(REFGUID value) {
    Put(value.Data1, 4);
    Put(value.Data2, 2);
    Put(value.Data3, 2);
    // Data4 is an array of bytes and has no byte order to settle, so it is copied as it stands; a
    // GUID takes 4 + 2 + 2 + 8 = 16 bytes.
    m_bytes.insert(m_bytes.end(), value.Data4, value.Data4 + sizeof value.Data4);
}

void Writer::Text(std::string_view text) {
    // Nothing is appended for a text that is too long, so the bytes no longer match what the
    // reader expects; Failed() must be checked before they are sent.
    if (text.size() > kMaxText) {
        m_failed = true;
        return;
    }
    Put(text.size(), 4);
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}

void Writer::Bstr(BSTR text) {
    // The length comes from the BSTR itself, so null characters inside the text cross too.
    Text(text ? std::string_view(text, SysStringLen(text)) : std::string_view());
}

void Writer::Interface(IUnknown* object, REFIID) {
    if (!object) return U8(0);
    uint64_t id = 0;
    // Takes 1 byte for null and 9 for an object: the flag, then the id. The flag is written only
    // after the export succeeded. A writer made without an exporter can pack only null.
    if (!m_exporter || !m_exporter->Export(object, id)) {
        m_failed = true;
        return;
    }
    U8(1);
    U64(id);
}

bool Reader::Take(size_t bytes, const char*& at) {
    // m_position never passes m_size, so the subtraction cannot wrap, as adding bytes to the
    // position could. With 10 bytes and position 8, asking for 3 fails because 3 > 2, and the
    // position stays.
    if (m_failed || bytes > m_size - m_position) {
        m_failed = true;
        return false;
    }
    at = m_data + m_position;
    m_position += bytes;
    return true;
}

bool Reader::Get(uint64_t& value, int bytes) {
    const char* at = nullptr;
    if (!Take(static_cast<size_t>(bytes), at)) return false;
    value = 0;
    // Each char goes through uint8_t first; where char is signed, a byte such as 0x80 would
    // otherwise widen to a negative number and set all the higher bits.
    for (int i = 0; i < bytes; ++i)
        value |= uint64_t(static_cast<uint8_t>(at[i])) << (8 * i);
    return true;
}

bool Reader::U8(uint8_t& value) {
    uint64_t raw = 0;
    if (!Get(raw, 1)) return false;
    value = static_cast<uint8_t>(raw);
    return true;
}

bool Reader::Long(LONG& value) {
    uint64_t raw = 0;
    if (!Get(raw, 4)) return false;
    value = static_cast<LONG>(static_cast<uint32_t>(raw));
    return true;
}

bool Reader::ULong(ULONG& value) {
    uint64_t raw = 0;
    if (!Get(raw, 4)) return false;
    value = static_cast<ULONG>(raw);
    return true;
}

bool Reader::U64(uint64_t& value) {
    return Get(value, 8);
}

bool Reader::Double(double& value) {
    uint64_t bits = 0;
    if (!Get(bits, 8)) return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool Reader::Guid(GUID& value) {
    uint64_t data1 = 0, data2 = 0, data3 = 0;
    const char* data4 = nullptr;
    // All parts are read before the first is stored, so value is unchanged on failure.
    if (!Get(data1, 4) || !Get(data2, 2) || !Get(data3, 2) || !Take(sizeof value.Data4, data4)) return false;
    value.Data1 = static_cast<uint32_t>(data1);
    value.Data2 = static_cast<uint16_t>(data2);
    value.Data3 = static_cast<uint16_t>(data3);
    std::memcpy(value.Data4, data4, sizeof value.Data4);
    return true;
}

bool Reader::Text(std::string& text, size_t maxLength) {
    uint64_t length = 0;
    const char* at = nullptr;
    if (!Get(length, 4)) return false;
    // The length is the peer's claim, so it is held against both limits before text is touched;
    // Take then checks that the bytes are really there.
    if (length > maxLength || length > kMaxText) {
        m_failed = true;
        return false;
    }
    if (!Take(static_cast<size_t>(length), at)) return false;
    text.assign(at, static_cast<size_t>(length));
    return true;
}

bool Reader::Bstr(BSTR* text, size_t maxLength) {
    std::string value;
    if (!text || !Text(value, maxLength)) {
        m_failed = true;
        return false;
    }
    *text = nullptr;
    if (value.empty()) return true;
    *text = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
    if (*text) return true;
    m_failed = true;
    return false;
}

bool Reader::Count(ULONG& count, ULONG maxCount, size_t itemBytes) {
    if (!ULong(count)) return false;
    // Dividing avoids the overflow that count * itemBytes could have: with 20 bytes left and items
    // of 8, 20 / 8 = 2, so a count of 3 is refused. An itemBytes of 0 leaves only maxCount as the
    // limit.
    if (count > maxCount || (itemBytes > 0 && count > Remaining() / itemBytes)) {
        m_failed = true;
        return false;
    }
    return true;
}

bool Reader::Interface(REFIID iid, void** object) {
    uint8_t present = 0;
    if (!object || !U8(present) || present > 1) {
        m_failed = true;
        return false;
    }
    *object = nullptr;
    if (!present) return true;
    uint64_t id = 0;
    if (!U64(id)) return false;
    // An id without an importer fails the reader, and so does an import that reports success but
    // gives null, so a true result with a null object means the peer sent null.
    if (m_importer && SUCCEEDED(m_importer->Import(id, iid, object)) && *object) return true;
    m_failed = true;
    return false;
}

} // namespace pf::rpc
