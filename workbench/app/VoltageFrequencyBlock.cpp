/*
 * Turns the "volts-hertz" lists that text packs keep in the registry into mains choices, and
 * writes or removes the program's own pack. Reading goes from the packs' key to each subkey,
 * splits its list into tokens, parses each token into a record and keeps the record only if its
 * numbers pass the range check. Parsing itself never fails: bad text becomes a number outside that
 * range, so the one check filters it. Registering goes the other way, from the built-in tables to
 * a list in the same format.
 */
#include "workbench/app/VoltageFrequencyBlock.h"

#include "framework/app/KxRegKey.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {
constexpr char kTextPacksKey[] = "Software\\Quandrel\\Kxtxt";
constexpr char kDefaultVoltage[] = "120-60;";
constexpr char kDefaultLanguageName[] = "English";
// Paired by index with the frequencies below, so both tables must keep the same order and length.
constexpr std::array<int, 3> kMainsVolts = {120, 220, 240};
// The frequency of each network the program knows, by mains index.
constexpr std::array<int, 3> kMainsHertz = {60, 50, 50};
// The program's own pack: its key is its language letter, and English is the program's own texts.
constexpr char kOwnPackKey[] = "Software\\Quandrel\\Kxtxt\\0";
constexpr char kOwnPackName[] = "English";

// Beyond any mains network: a number past these is damage, not a choice to offer.
constexpr long kMaxVolts = 1000;
constexpr long kMaxHertz = 1000;

// The number at the text's start as atoi reads it, held within int: a number too large for one
// is damage, not a value to wrap around.
int LeadingNumber(const char* text) {
    // strtol sets errno only on failure, so a stale ERANGE from an earlier call would otherwise
    // pass for an overflow here.
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    if (errno == ERANGE || value > INT_MAX) return INT_MAX;
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

std::string ReadText(KxRegKey& key, const char* name, const char* defaultValue) {
    std::string value;
    if (!key.QueryStringValue(value, name)) value = defaultValue;
    return value;
}
} // namespace

// Accepts any text; callers ask IsNetwork before they use the numbers.
VoltageFrequencyBlock::VoltageFrequencyBlock(const std::string& pair, std::string name, char letter)
    : volts(GetVolts(pair)), hertz(GetHertz(pair)), name(std::move(name)), letter(letter) {}

int VoltageFrequencyBlock::GetHertz(const std::string& pair) {
    const size_t dash = pair.find('-');
    if (dash == std::string::npos) return -1;
    return LeadingNumber(pair.c_str() + dash + 1);
}

// With nothing before the dash, as in "-60", the number reads as 0, which IsNetwork refuses just
// as it does -1.
int VoltageFrequencyBlock::GetVolts(const std::string& pair) {
    const size_t dash = pair.find('-');
    if (dash == std::string::npos) return -1;
    return LeadingNumber(pair.substr(0, dash).c_str());
}

int SplitMainsList(const std::string& list, std::vector<std::string>& out) {
    out.clear();
    size_t start = 0;
    while (start < list.size()) {
        const size_t end = list.find(';', start);
        const size_t stop = end == std::string::npos ? list.size() : end;
        if (stop > start) out.push_back(list.substr(start, stop - start));
        // Steps over the separator. After a last token without ";" this lies past the end and ends
        // the loop, so "120-60;;220-50" gives two tokens.
        start = stop + 1;
    }
    return static_cast<int>(out.size());
}

void AddMainsChoices(std::vector<VoltageFrequencyBlock>& choices, const std::string& list,
                     const std::string& name, char letter) {
    std::vector<std::string> tokens;
    SplitMainsList(list, tokens);
    for (const std::string& token : tokens) {
        const VoltageFrequencyBlock choice(token, name, letter);
        if (choice.IsNetwork()) choices.push_back(choice);
    }
}

void ReadMainsChoices(std::vector<VoltageFrequencyBlock>& choices) {
    KxRegKey packs;
    if (!packs.Open(HKEY_LOCAL_MACHINE, kTextPacksKey, KEY_READ)) return;
    std::string subKey;
    for (BOOL found = packs.EnumFirstSubKey(subKey); found; found = packs.EnumNextSubKey(subKey)) {
        KxRegKey pack;
        // The empty name is ruled out first because front() below needs a character; a pack that
        // can't be opened is passed over and the rest are still read.
        if (subKey.empty() || !pack.Open(packs.GetHandle(), subKey.c_str(), KEY_READ)) continue;
        AddMainsChoices(choices, ReadText(pack, "Voltage", kDefaultVoltage),
                        ReadText(pack, "ID", kDefaultLanguageName), subKey.front());
    }
}

// Each formatted pair ends in ";", so joining them gives a valid list: "120-60;220-50;240-50;".
bool RegisterOwnTextPack() {
    std::string networks;
    for (size_t i = 0; i < kMainsVolts.size(); ++i)
        networks += FormatVoltage(static_cast<int>(i), kMainsHertz[i]);
    KxRegKey pack;
    return pack.Create(HKEY_LOCAL_MACHINE, kOwnPackKey) && pack.SetStringValue(kOwnPackName, "ID") &&
           pack.SetStringValue(networks.c_str(), "Voltage");
}

bool UnregisterOwnTextPack() {
    // An absent pack counts as removed, so a second call doesn't fail here.
    if (pf::RegKeyExists(HKEY_LOCAL_MACHINE, kOwnPackKey) &&
        !DeleteRegistryTree(HKEY_LOCAL_MACHINE, kOwnPackKey))
        return false;
    KxRegKey packs;
    std::string other;
    if (!packs.Open(HKEY_LOCAL_MACHINE, kTextPacksKey, KEY_READ)) return true;
    const bool othersLeft = packs.EnumFirstSubKey(other);
    // Closes the handle before the key it refers to may be deleted.
    packs.Close();
    return othersLeft || DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTextPacksKey);
}

bool VoltageFrequencyBlock::IsNetwork() const {
    return IsMainsHertz(hertz) && volts > 0 && volts <= kMaxVolts;
}

bool IsMainsHertz(int hertz) {
    return hertz > 0 && hertz <= kMaxHertz;
}

std::string VoltageFrequencyBlock::GetDisplayText() const {
    return name + " " + std::to_string(volts) + " V - " + std::to_string(hertz) + " Hz";
}

int MainsVolts(int index) {
    // Any index outside the table gives 120 V, including the -1 that MainsIndexOfVolts answers for
    // unknown volts.
    if (index < 0 || index >= static_cast<int>(kMainsVolts.size())) return kMainsVolts.front();
    return kMainsVolts[static_cast<size_t>(index)];
}

int MainsIndexOfVolts(int volts) {
    for (size_t i = 0; i < kMainsVolts.size(); ++i)
        if (kMainsVolts[i] == volts) return static_cast<int>(i);
    return -1;
}

// Index 1 with 50 gives "220-50;"; the frequency is written unchecked.
std::string FormatVoltage(int index, int hertz) {
    return std::to_string(MainsVolts(index)) + "-" + std::to_string(hertz) + ";";
}
