// The mains networks: one choice of volts and hertz as a text pack offers it, and the parsing of
// the "Voltage" texts ("120-60;220-50;").
#pragma once

#include <string>
#include <vector>

class VoltageFrequencyBlock {
public:
    // pair: one "volts-hertz" token.
    VoltageFrequencyBlock(const std::string& pair, std::string name, char letter);

    // The number after the first "-" as atoi reads it (a number beyond int held at its bound), or -1
    // when the text has none.
    static int GetHertz(const std::string& pair);
    // The number before the first "-", read the same way, or -1 when the text has none.
    static int GetVolts(const std::string& pair);
    // Volts and hertz a mains network can have (1 to 1,000 each): a damaged text gives none.
    bool IsNetwork() const;
    // "<name> <volts> V - <hertz> Hz", as the Options sheet lists the choice.
    std::string GetDisplayText() const;

    int volts;
    int hertz;
    // The text pack's language name.
    std::string name;
    // The first character of the text pack's key name.
    char letter;
};

// The tokens between ";" (separators in a row give no empty token); answers their count.
int SplitMainsList(const std::string& list, std::vector<std::string>& out);
// Appends one record per token of list that names a mains network; damaged tokens are skipped.
void AddMainsChoices(std::vector<VoltageFrequencyBlock>& choices, const std::string& list,
                     const std::string& name, char letter);
// The choices of every installed text pack (machine-wide "Software\Quandrel\Kxtxt"), appended.
void ReadMainsChoices(std::vector<VoltageFrequencyBlock>& choices);
// The program's own text pack, English (language letter '0') with the mains networks the program
// knows, registered machine-wide as an installation does ("Quor -RegServer"), and removed again
// ("-UnregServer": the packs' key goes with it once no other pack is left). True on success.
bool RegisterOwnTextPack();
bool UnregisterOwnTextPack();

// Whether a stored frequency is one a mains network can have (1 to 1,000 Hz).
bool IsMainsHertz(int hertz);
// The volts of mains index 0, 1 and 2, and the index of some volts (-1 for other volts).
int MainsVolts(int index);
int MainsIndexOfVolts(int volts);
// The stored "Voltage" text of a mains index and frequency: "%i-%i;".
std::string FormatVoltage(int index, int hertz);
