// The text controls of the About box and the splash screen. A KxStatic takes over a static text that
// a dialog built from its template and gives it its own colour, font, background and hover cursor;
// each change shows at once. A KxStaticLink opens its text (a web address) in the desktop's browser
// when it is clicked, while it takes clicks (SetNotify).
#pragma once

#include "framework/app/KxWindow.h"

#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QObject>
#include <QPointer>

#include <optional>
#include <string>

class KxStatic : public QObject {
public:
    // Text in the window-text colour on the button face, the dialogs' font, taking clicks.
    KxStatic();
    ~KxStatic() override;
    KxStatic(const KxStatic&) = delete;
    KxStatic& operator=(const KxStatic&) = delete;

    // Takes over the label; a null label leaves the object without a control.
    void SubclassControl(QLabel* label);
    QLabel* GetControl() const { return m_label; }

    void SetText(const std::string& text);
    std::string GetText() const;
    void SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_textColor; }
    // The background shows through.
    void SetTransparent();
    bool IsTransparent() const { return m_transparent; }
    // Whether the control takes clicks.
    void SetNotify(bool notify);
    // The cursor over the control; none gives the default one.
    void SetHoverCursor(std::optional<QCursor> cursor);
    void SetBold(bool bold);
    // 1 to 1000, 400 normal and 700 bold.
    void SetFontWeight(int weight);
    void SetUnderline(bool underline);
    // The font's character height in pixels.
    void SetFontSize(int size);
    // At most 31 characters of the face are kept.
    void SetFontName(const std::string& face);
    const QFont& GetFont() const { return m_font; }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    // A click while the control takes clicks.
    virtual void OnClicked() {}

private:
    void Apply();

    QPointer<QLabel> m_label;
    COLORREF m_textColor;
    bool m_transparent = false;
    bool m_notify = true;
    std::optional<QCursor> m_hoverCursor;
    QFont m_font;
};

class KxStaticLink : public KxStatic {
protected:
    void OnClicked() override;
};
