/*
 * Turns datagrams into bytes and back, and names the sockets they travel through. Encode and
 * Decode both run IsValid, which looks up in one table the names a kind must carry, so both sides
 * accept the same set. Encode lays out the fields by the order of its calls and Decode reads them
 * at fixed offsets, so the two must change together.
 */
#include "platform/messages_wire.h"

#include "platform/runtimefolder.h"

#include <cstring>

namespace pf::msgwire {
namespace {

constexpr char kMagic[4] = {'Q', 'M', 'S', 'G'};
// Decode drops any other version, so a changed layout needs a new number.
constexpr uint8_t kVersion = 1;

// Which names each kind carries.
struct KindShape {
    Kind kind;
    bool hasMessage;
    bool hasReceiver;
};
constexpr KindShape kShapes[] = {
    {Kind::Broadcast, true, false},
    {Kind::PostNamed, true, true},
    {Kind::Find, false, true},
    {Kind::FindReply, false, false},
};

const KindShape* ShapeOf(Kind kind) {
    for (const auto& shape : kShapes)
        if (shape.kind == kind) return &shape;
    return nullptr;
}

bool NameFits(const std::string& name, bool wanted) {
    if (!wanted) return name.empty();
    return !name.empty() && name.size() <= kMaxName && name.find('\0') == std::string::npos;
}

void PutLE(std::vector<char>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// Going through uint8_t keeps a byte such as 0x80 from being sign-extended over the higher bits.
uint64_t GetLE(const char* data, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint64_t(static_cast<uint8_t>(data[i])) << (8 * i);
    return value;
}

} // namespace

bool IsValid(const Datagram& datagram) {
    const KindShape* shape = ShapeOf(datagram.kind);
    return shape && NameFits(datagram.message, shape->hasMessage) &&
           NameFits(datagram.receiver, shape->hasReceiver);
}

std::vector<char> Encode(const Datagram& datagram) {
    if (!IsValid(datagram)) return {};
    std::vector<char> out(kMagic, kMagic + sizeof kMagic);
    out.reserve(kHeaderSize + datagram.message.size() + datagram.receiver.size());
    PutLE(out, kVersion, 1);
    PutLE(out, static_cast<uint8_t>(datagram.kind), 1);
    // One byte holds a length up to 255, which is kMaxName, so IsValid must have passed first. A
    // Broadcast of "KX_REFRESH" has lengths 10 and 0 and takes 28 + 10 = 38 bytes.
    PutLE(out, datagram.message.size(), 1);
    PutLE(out, datagram.receiver.size(), 1);
    PutLE(out, datagram.token, 4);
    PutLE(out, datagram.wParam, 8);
    PutLE(out, static_cast<uint64_t>(datagram.lParam), 8);
    out.insert(out.end(), datagram.message.begin(), datagram.message.end());
    out.insert(out.end(), datagram.receiver.begin(), datagram.receiver.end());
    return out;
}

std::optional<Datagram> Decode(const char* data, size_t size) {
    if (!data || size < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0) return std::nullopt;
    if (static_cast<uint8_t>(data[4]) != kVersion) return std::nullopt;
    const size_t messageLength = static_cast<uint8_t>(data[6]);
    const size_t receiverLength = static_cast<uint8_t>(data[7]);
    // Must hold before the names are copied: both lengths come from the sender and could otherwise
    // lead past the end of the data.
    if (size != kHeaderSize + messageLength + receiverLength) return std::nullopt;
    Datagram datagram;
    datagram.kind = static_cast<Kind>(static_cast<uint8_t>(data[5]));
    datagram.token = static_cast<uint32_t>(GetLE(data + 8, 4));
    datagram.wParam = GetLE(data + 12, 8);
    datagram.lParam = static_cast<int64_t>(GetLE(data + 20, 8));
    datagram.message.assign(data + kHeaderSize, messageLength);
    datagram.receiver.assign(data + kHeaderSize + messageLength, receiverLength);
    // Also rejects an unknown kind, which was cast unchecked above and has no entry in kShapes.
    if (!IsValid(datagram)) return std::nullopt;
    return datagram;
}

std::string Directory() {
    // Worked out once per process; an empty result is kept too, so a failure is not retried.
    static const std::string dir = detail::PrivateRuntimeFolder("msg");
    return dir;
}

std::string SocketPath(pid_t pid) {
    const std::string dir = Directory();
    if (dir.empty()) return {};
    return dir + "/" + std::to_string(pid) + ".sock";
}

} // namespace pf::msgwire
