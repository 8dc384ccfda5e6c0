/*
 * Turns the knob's properties into a little-endian byte record and back. Save writes a version
 * first and then the fields in one fixed order; Load reads the version, the fields common to the
 * accepted versions, and then those that later versions appended, so writer and reader must change
 * together. Loading works on a copy that replaces the object only once the record has been read to
 * its end and found usable, so a refused record leaves the properties as they were.
 */
#include "controls/knob/KxBtnProperties.h"

#include <utility>

namespace {
// Little-endian, no padding: the same bytes a resource script's creation data gives for words
// (16-bit), longs (32-bit) and strings.
class RecordWriter {
public:
    void Word(int32_t value) { Put(static_cast<uint32_t>(value), 2); }
    void Long(int32_t value) { Put(static_cast<uint32_t>(value), 4); }
    void Bool(bool value) { Word(value ? 1 : 0); }
    // The length goes out as a 16-bit word ahead of the bytes, with no terminator: "Min" becomes
    // 03 00 4D 69 6E. Callers must keep texts within kKxBtnMaxStoredText.
    void Text(const std::string& text) {
        Word(static_cast<int32_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    }
    std::vector<BYTE> Take() { return std::move(m_bytes); }

private:
    // Low byte first: 330 is 0x014A and is written as 4A 01.
    void Put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            m_bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
    }
    std::vector<BYTE> m_bytes;
};

// Every read checks what remains; after the first short read all reads fail.
class RecordReader {
public:
    // Null data counts as an empty record, so the first read fails instead of touching the
    // pointer.
    RecordReader(const BYTE* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

    bool Word(int16_t& value) {
        uint32_t raw = 0;
        if (!Get(raw, 2)) return false;
        value = static_cast<int16_t>(raw);
        return true;
    }
    bool Long(int32_t& value) {
        uint32_t raw = 0;
        if (!Get(raw, 4)) return false;
        value = static_cast<int32_t>(raw);
        return true;
    }
    bool Bool(bool& value) {
        int16_t raw = 0;
        if (!Word(raw)) return false;
        value = raw != 0;
        return true;
    }
    bool Text(std::string& text) {
        int16_t raw = 0;
        if (!Word(raw)) return false;
        // Taken as unsigned, or a length of 0x8000 and above would turn negative and then into a
        // huge size_t.
        const size_t length = static_cast<uint16_t>(raw);
        // Compared with what remains; m_position never passes m_size, so the subtraction cannot
        // wrap.
        if (length > m_size - m_position) return false;
        text.assign(reinterpret_cast<const char*>(m_data + m_position), length);
        m_position += length;
        return true;
    }
    bool AtEnd() const { return m_position == m_size; }

private:
    bool Get(uint32_t& value, int count) {
        if (static_cast<size_t>(count) > m_size - m_position) return false;
        value = 0;
        for (int i = 0; i < count; ++i)
            value |= static_cast<uint32_t>(m_data[m_position + i]) << (8 * i);
        m_position += count;
        return true;
    }
    const BYTE* m_data;
    size_t m_size;
    size_t m_position = 0;
};

// Must keep the order Save writes. The chain stops at the first failed read and leaves p half
// filled, which is why Load passes a copy.
bool ReadCommon(RecordReader& in, KxBtnProperties& p) {
    return in.Text(p.m_dragType) && in.Bool(p.m_thickMarkVisible) && in.Long(p.m_minAngle) &&
           in.Long(p.m_maxAngle) && in.Word(p.m_thickMarkDegre) && in.Word(p.m_fineStep) &&
           in.Bool(p.m_fineVisible) && in.Text(p.m_txtFineLeft) && in.Text(p.m_txtFineRight) &&
           in.Word(p.m_precision) && in.Word(p.m_rayon) && in.Word(p.m_position) &&
           in.Bool(p.m_drawBackground);
}
} // namespace

std::vector<BYTE> KxBtnProperties::Save() const {
    RecordWriter out;
    out.Long(static_cast<int32_t>(kKxBtnVersion5));
    out.Text(m_dragType);
    out.Bool(m_thickMarkVisible);
    out.Long(m_minAngle);
    out.Long(m_maxAngle);
    out.Word(m_thickMarkDegre);
    out.Word(m_fineStep);
    out.Bool(m_fineVisible);
    out.Text(m_txtFineLeft);
    out.Text(m_txtFineRight);
    out.Word(m_precision);
    out.Word(m_rayon);
    out.Word(m_position);
    out.Bool(m_drawBackground);
    out.Long(m_minThick);
    out.Long(m_maxThick);
    out.Bool(m_invert);
    return out.Take();
}

bool KxBtnProperties::Load(const BYTE* data, size_t size) {
    RecordReader in(data, size);
    int32_t rawVersion = 0;
    if (!in.Long(rawVersion)) return false;
    const uint32_t version = static_cast<uint32_t>(rawVersion);
    // Unsigned, so a version with the top bit set is refused as too new.
    if (version == 0 || version > kKxBtnVersion5) return false;

    KxBtnProperties loaded = *this;
    if (!ReadCommon(in, loaded)) return false;
    // Set before the versioned reads, which overwrite them when the record carries the values.
    loaded.m_drawAtTop = false;
    loaded.m_fineStepFloat = 30.0f;
    loaded.m_minThick = 0;
    loaded.m_maxThick = 7;
    loaded.m_invert = false;
    if (version >= kKxBtnVersion4 && !(in.Long(loaded.m_minThick) && in.Long(loaded.m_maxThick)))
        return false;
    if (version >= kKxBtnVersion5 && !in.Bool(loaded.m_invert)) return false;
    // Bytes left over are refused too, as are equal angles.
    if (!in.AtEnd() || !loaded.IsUsable()) return false;
    *this = std::move(loaded);
    return true;
}
