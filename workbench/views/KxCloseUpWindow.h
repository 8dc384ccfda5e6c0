// What the main frame asks of a close-up window: the meter and front-panel dialog windows that show
// one component in 3-D. The dialog views answer it; the program hands the frame a factory for them.
#pragma once

#include "framework/com/KxCOMObject.h"
#include "platform/archive.h"
#include "platform/types.h"

class KxCamera;
class QWidget;

class KxCloseUpWindow {
public:
    virtual ~KxCloseUpWindow() = default;

    // Builds the modeless window from its dialog template, without a parent; FALSE when it cannot.
    virtual BOOL Create() = 0;
    // Null before Create and after DestroyWindow.
    virtual QWidget* GetWindow() = 0;
    virtual void DestroyWindow() = 0;

    virtual KxCOMObject GetComponent() const = 0;
    virtual void SetComponent(const KxCOMObject& component) = 0;
    virtual int GetKind() const = 0;
    virtual void SetKind(int kind) = 0;
    virtual KxCamera& GetCamera() = 0;
    virtual float GetAspect() const = 0;
    virtual void SetAspect(float aspect) = 0;
    // Sizes the window for a client area of width by height pixels.
    virtual void PlaceWindow(int width, int height) = 0;
    // The caption from the shown component.
    virtual void UpdateTitle() = 0;
    virtual void TranslateDialog() = 0;
    virtual BOOL ShowDialog() = 0;
    virtual void Redraw(int mode) = 0;
    virtual void SetMouseOperationActive(BOOL active) = 0;
    // The window's own record inside the document.
    virtual void Serialize(pf::Archive& archive) = 0;
};
