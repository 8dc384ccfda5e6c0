// What the frames ask of the workbench document. The workbench document answers it (directly or
// through a small adapter), so the frames build and test before the document and its views exist.
//
// A document that closes (OnCloseDocument) lets the main frame close its windows first
// (KxMainFrame::CloseDocumentFrames): the windows refer to it.
#pragma once

#include "framework/app/KxDocTemplate.h"
#include "framework/com/KxCOMObject.h"
#include "platform/types.h"

#include <string>

class KxChildFrame;
struct KxCmdUI;

// Bits of the operation flags that the mouse protocol sets.
constexpr int KX_OP_PLACING = 0x1;
constexpr int KX_OP_DRAGGING = 0x2;
constexpr int KX_OP_LINK_FOLLOWING = 0x20;
// While any of these is set the document-level commands are disabled.
constexpr int KX_OP_BUSY_MASK = 0x23;
// Node highlighting shown and nothing else.
constexpr int KX_OP_NODE_HIGHLIGHT = 0x400;

class KxFrameDocument : public KxDocument {
public:
    // The state of the mouse protocol.
    virtual int GetOperationFlags() const = 0;
    virtual void BeginNodeHighlight() = 0;
    virtual void EndNodeHighlight() = 0;
    // Empty when nothing is selected.
    virtual KxCOMObject GetSelectedComponent() const = 0;
    virtual void SetUnits(int units) = 0;
    virtual void SetLanguage(char letter) = 0;
    // The title its windows show.
    virtual std::string GetTitle() const = 0;

    // Closing one of its windows: FALSE keeps the window; PreCloseFrame runs before a window of a
    // document that stays open goes.
    virtual BOOL CanCloseFrame(KxChildFrame* frame) = 0;
    virtual void PreCloseFrame(KxChildFrame* frame) = 0;
    // A document that deletes itself when its last window closes.
    virtual bool IsAutoDelete() const = 0;

    // The document's own commands, after the active view's: FALSE when it has none of that id.
    virtual BOOL OnCommand(UINT id) { return FALSE; }
    virtual BOOL OnUpdateCommand(KxCmdUI& ui) { return FALSE; }
};
