// The base of every dialog: a Qt dialog built from the module's own dialog template (controls with
// their ids, window classes, texts and positions in dialog units), translated by control id when it
// is initialised and whenever "KX_TRANSLATE" arrives, handing F1 to the main window, and able to
// store its placement.
//
// The object exists before its window: Create (or DoModal) builds the window from the template. A
// dialog is never a Qt child of its owner, so it lives exactly as long as the object that holds it;
// the owner only keeps it above itself. A template with WS_CHILD builds a child widget of the parent.
#pragma once

#include "framework/core/ComRecords.h"
#include "platform/archive.h"
#include "platform/messages.h"
#include "platform/modulestate.h"

#include <QDialog>
#include <QPointer>
#include <QRect>

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

class KxDlg : public QDialog {
public:
    // parent: the owner; null means the program's main window. The dialog belongs to the module whose
    // code builds it: its template and texts come from that module's resources.
    explicit KxDlg(UINT templateId, QWidget* parent = nullptr);
    ~KxDlg() override;

    // The placement record: int32 version 1, double 1.0 when the window exists (else 0.0 and
    // nothing more), then the placement. Loading creates the window when needed, places it, shows or
    // hides it as stored and translates it; another version throws pf::ArchiveException(badSchema).
    virtual void Serialize(pf::Archive& archive);
    // Builds the modeless window from the template; FALSE when the template is missing or the window
    // exists already.
    virtual BOOL Create(QWidget* parent);
    virtual BOOL OnInitDialog();
    virtual void TranslateDialog();
    // Only the tool windows show themselves; FALSE here.
    virtual BOOL ShowDialog();

    // Creates the window when needed and runs it modally: IDOK, IDCANCEL or the code given to done();
    // -1 when the window cannot be built.
    int DoModal();

    BOOL IsWindow() const { return m_created ? TRUE : FALSE; }
    // The first control with that id, or null.
    QWidget* GetDlgItem(int id) const;
    UINT GetTemplateId() const { return m_templateId; }
    int GetShowCommand() const { return m_nShowCmd; }
    // Dialog units to pixels with the dialog's font; valid once the window exists.
    QRect MapDialogRect(const QRect& rect) const;

    void accept() override;
    void reject() override;
    // A window that is not modal stays out of sight while windows are held (KxWindowHold).
    void setVisible(bool visible) override;

protected:
    struct Placement {
        int32_t flags = 0;
        int32_t showCmd = SW_HIDE;
        POINT minPosition{-1, -1};
        POINT maxPosition{-1, -1};
        RECT normal{0, 0, 0, 0};
    };
    Placement GetWindowPlacement() const;
    // Moves and sizes the window to the normal rectangle, then shows or hides it.
    void SetWindowPlacement(const Placement& placement);

    // A small window of the bench (KxSmallWindow.h): a tool window of the main window, whatever its
    // template says. Plain dialogs are not.
    virtual bool IsSmallWindow() const { return false; }
    // A registered message for this window, on the user-interface thread and under the dialog's
    // module. Here: "KX_TRANSLATE" retranslates.
    virtual void OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void keyPressEvent(QKeyEvent* event) override;

    int m_nShowCmd = SW_HIDE;
    UINT m_templateId;
    pf::ModuleHandle* m_module;
    QPointer<QWidget> m_pParentWnd;

private:
    void BuildControls(const pf::DialogTemplate& dialog);
    void PlaceWindow(const pf::DialogTemplate& dialog, QWidget* owner);
    void RegisterReceiver(QWidget* owner);

    bool m_created = false;
    int m_baseUnitX = 0;
    int m_baseUnitY = 0;
    pf::ReceiverId m_receiver = 0;
};
