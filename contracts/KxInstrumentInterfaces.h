// The interfaces of the outside programs the workbench starts and drives: the instrument programs
// and the stopwatch (IInstrument, IInstrument2, IStopWatch), the data-acquisition servers
// (IKxServerAcq, IKxD723Acq), the data table (IKxDataTable) and an instrument's state (ISerialize2).
// The method order inside each interface is its table layout. The contract stands below both sides,
// so that the programs and their stand-ins include it without the workbench. IInstrument,
// IInstrument2, IStopWatch, IKxDataTable and ISerialize2 cross between processes through the proxies
// of KxInstrumentPS/.
#pragma once

#include "platform/bstr.h"
#include "platform/com.h"

inline constexpr IID IID_IInstrument = pf::MakeGuid("{AE5819DF-54CC-11D3-B2F9-0080C8D7F9A2}");
inline constexpr IID IID_IInstrument2 = pf::MakeGuid("{F2B58CD1-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr IID IID_IStopWatch = pf::MakeGuid("{A9C95F61-3ABC-11D3-B2F1-0080C8D7F9A2}");
inline constexpr IID IID_IKxServerAcq = pf::MakeGuid("{3C1F7A52-8E41-4D0B-9B6E-5A2C7D9E1F04}");
inline constexpr IID IID_IKxD723Acq = pf::MakeGuid("{F2B58CEA-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr IID IID_IKxDataTable = pf::MakeGuid("{F2B58CF7-54CF-11D3-B2F9-0080C8D7F9A2}");
inline constexpr IID IID_ISerialize2 = pf::MakeGuid("{F2B58CB4-54CF-11D3-B2F9-0080C8D7F9A2}");

inline constexpr char kStopWatchProgId[] = "KxStopWatch";
// The stopwatch's help: the main program shows its page (the help-file name below, at the anchor of
// the message's wParam, 0 for none) in its own help window when the stopwatch posts this registered
// message to the receiver "KxMainFrame" of the main program's process.
inline constexpr char kStopWatchHelpMessage[] = "KX_STOPWATCH_HELP";
inline constexpr char kStopWatchHelpFile[] = "Stopwatch";

// The message's lParam: where the stopwatch's window lies on the screen (its frame, left, top, width
// and height, 16 bits each, the first two signed), so that the help opens clear of it; 0 when not known.
struct KxWindowSpot {
    int left = 0, top = 0, width = 0, height = 0;
};
inline LPARAM KxPackWindowSpot(const KxWindowSpot& spot) {
    const auto field = [](int value, int shift) {
        return static_cast<uint64_t>(static_cast<uint16_t>(value)) << shift;
    };
    return static_cast<LPARAM>(field(spot.left, 0) | field(spot.top, 16) | field(spot.width, 32) |
                               field(spot.height, 48));
}
inline KxWindowSpot KxUnpackWindowSpot(LPARAM packed) {
    const auto bits = static_cast<uint64_t>(packed);
    return KxWindowSpot{static_cast<int16_t>(bits & 0xFFFF), static_cast<int16_t>((bits >> 16) & 0xFFFF),
                        static_cast<int>((bits >> 32) & 0xFFFF), static_cast<int>((bits >> 48) & 0xFFFF)};
}

struct IInstrument : IUnknown {
    // Restores the instrument window and brings it to the top.
    virtual HRESULT Activate() = 0;
    virtual HRESULT GetStatus(LONG* status) = 0;
    // Closes the window; the program then ends, whoever still holds its object.
    virtual HRESULT Close() = 0;
    // Creates and shows the window; the program then registers its object as running.
    // owner: the native window id of the owner, 0 for none.
    virtual HRESULT Show(uint64_t owner) = 0;
};

struct IInstrument2 : IInstrument {
    // The acquisition server the program works on, before Show.
    virtual HRESULT SetSource(BSTR source) = 0;
    virtual HRESULT SetMode(LONG mode) = 0;
};

struct IStopWatch : IUnknown {
    virtual HRESULT ReservedA(LONG value) = 0;
    virtual HRESULT StartStop() = 0;
    virtual HRESULT StartStopEx(LONG value) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT ReservedB(LONG value) = 0;
    virtual HRESULT GetStopped(LONG* stopped) = 0;
    virtual HRESULT GetRunning(LONG* running) = 0;
    // Starts or stops the stopwatch when its window exists.
    virtual HRESULT Toggle() = 0;
};

// Properties of an acquisition server: 2000 the mains index, 2001 the units, as decimal text.
struct IKxServerAcq : IUnknown {
    virtual HRESULT SetProperty(LONG id, BSTR value) = 0;
};
constexpr LONG kAcqPropertyMains = 2000;
constexpr LONG kAcqPropertyUnits = 2001;

struct IKxD723Acq : IUnknown {
    virtual HRESULT SetLanguage(LONG language) = 0;
    // loading 0 writes the server's state into the file, 1 reads it.
    virtual HRESULT ImportFile(BSTR path, LONG loading) = 0;
};

// The data table's recording and its say in closing the workbench document.
struct IKxDataTable : IUnknown {
    // Records one row of the values the table shows.
    virtual HRESULT Activate() = 0;
    // kDataTableVetoesClose (whatever its severity bit) while the table must not lose its rows.
    virtual HRESULT QueryClose() = 0;
};
// Facility 4, code 2000.
constexpr HRESULT kDataTableVetoesClose = static_cast<HRESULT>(0x800407D0);

// An instrument program's own state: its settings and what it recorded.
struct ISerialize2 : IUnknown {
    // Writes the state into the file at path; flags 0.
    virtual HRESULT SaveState(BSTR path, LONG flags) = 0;
    // Non-zero while the state has changes that no SaveState wrote.
    virtual HRESULT IsModified(LONG* modified) = 0;
    virtual HRESULT LoadState(BSTR path) = 0;
};
