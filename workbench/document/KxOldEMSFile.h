// The importer of the older electromechanical edition's documents: one workstation base at the top
// level, every module of the file mounted on it at its grid place, and every wire, cable and belt
// joining terminals of two of those modules. Read once; saving writes the workbench's own format.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "framework/core/KxVector.h"

#include <array>
#include <cstdint>
#include <string>

namespace pf {
class File;
}
class QuorDoc;

class KxOldEMSFile {
public:
    explicit KxOldEMSFile(QuorDoc* document) : m_document(document) {}

    // Reads the whole file from its start. 1 when every record was processed, 0 when there is no
    // document. Bad data shows its message and leaves by QuorUserException.
    int Read(pf::File& file);

    // Modules whose code lies above this take the taller rows of the workstation.
    static constexpr int16_t kLastShortCode = 2000;
    // The module of a component code; empty for a code the format does not know.
    static std::string ModelName(int16_t code);
    // Where a module of that code stands on the base for the record's grid x and y.
    static KxPoint3D GridPosition(int16_t code, float gridX, float gridY);

private:
    static constexpr int kValueCount = 50;
    // Values past these are read and not handed to the module.
    static constexpr int kResultColumns = 15;

    int CreateBase();
    int ReadComponent(pf::File& file);
    int CreateComponent();
    int ReadWire(pf::File& file);
    int CreateWire();
    void AdjustCableEnds();
    void AdjustBeltEnds();
    KxCOMObject Module(int16_t index);
    void Prepare(KxCOMObject& component);

    QuorDoc* m_document;
    KxCOMObject m_base;
    // Modules mounted so far: a wire may only join these.
    int m_moduleCount = 0;

    int16_t m_code = 0;
    float m_gridX = 0.0f;
    float m_gridY = 0.0f;
    std::array<KxVector, kValueCount> m_values;
    std::string m_model;

    int16_t m_firstIndex = 0;
    int16_t m_firstTerminal = 0;
    int16_t m_secondIndex = 0;
    int16_t m_secondTerminal = 0;
    std::string m_wireModel;
};
