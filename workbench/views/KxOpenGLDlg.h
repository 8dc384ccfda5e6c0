// The base of the modeless 3-D tool windows (meter and front-panel views): a dialog whose whole
// client area is an OpenGL surface with its own rendering context, painted like a view, and whose
// caption can name the component it shows.
#pragma once

#include "framework/app/QuorDlg.h"
#include "framework/com/KxCOMObject.h"
#include "workbench/QuorIds.h"
#include "workbench/views/KxGLWidget.h"
#include "workbench/views/KxOpenGLRC.h"

#include <memory>

class KxOpenGLDlg : public QuorDlg {
public:
    // The dialog template of every 3-D tool window.
    static constexpr UINT IDD = IDD_VIEW_DIALOG;

    KxOpenGLDlg();
    // Lets go of the rendering context before the window goes.
    ~KxOpenGLDlg() override;

    // Sizes the window so that its client area is width by height pixels, keeps width / height as
    // the aspect and brings the window to the top.
    virtual void PlaceWindow(int width, int height);
    virtual void DrawOverlayPass();
    // Three unit axes in red, green and blue.
    virtual void DrawContent(int offscreen);
    // Client pixels, y downwards; nothing here.
    virtual void DrawOverlay();
    // The caption from the shown component, then the texts, then a repaint.
    void TranslateDialog() override;
    // Storing: int32 2, then the dialog's record. Loading also takes version 1, whose camera
    // following the record is read and dropped.
    void Serialize(pf::Archive& archive) override;
    // Chooses the surface's pixel format before the window is built.
    BOOL Create(QWidget* parent) override;

    // The shown component's tooltip text gives the name (first line) and the title (second line);
    // meter and front-panel windows (kinds 2 and 3) show "name:title" as their caption.
    void UpdateTitle();

    KxOpenGLRC* GetRenderingContext() const { return m_context.get(); }
    KxGLWidget* GetSurface() const;
    float GetAspect() const { return m_aspect; }

protected:
    // The component the window shows and the window's close-up kind; the dialog views answer them.
    virtual KxCOMObject GetWindowComponent() const;
    virtual int GetWindowKind() const;

private:
    class Surface;
    friend class Surface;

    void OnCreateContext();
    void OnPaint();

    Surface* m_surface;
    std::unique_ptr<KxOpenGLRC> m_context;
    float m_aspect = 1.0f;
};
