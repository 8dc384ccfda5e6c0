// While a bench's file is only checked, the equipment it holds reads its whole state but opens no
// window: a dialog or a cut-away that the file says is showing stays unmade until the file is read
// for good. Every module has its own copy of the framework, so the hold is kept on the application
// object, which they share.
#pragma once

class KxWindowHold {
public:
    KxWindowHold();
    ~KxWindowHold();
    KxWindowHold(const KxWindowHold&) = delete;
    KxWindowHold& operator=(const KxWindowHold&) = delete;

    // Whether a window may not be made now.
    static bool IsHeld();
};
