// The colour-picker button of the toolbars: a button filled with its colour and a drop-down arrow. A
// click opens the pop-up grid of palette colours (KxColorPopup) below it; the colour picked there
// becomes the button's and is announced.
//
// The design's pop-up also offers an "Automatic" box above the grid and a "More Colours..." box with
// the system's colour dialog below it. Neither gives a palette index (both would be stored as black),
// so every button of the program turns them off; they are not built, and the pop-up is the grid.
#pragma once

#include "framework/app/KxWindow.h"

#include <QAbstractButton>
#include <QPointer>

class KxColorPopup;

class KxColorCtrl : public QAbstractButton {
    Q_OBJECT
public:
    // id: the control id sent with every notification (the toolbar's command id).
    explicit KxColorCtrl(int id, QWidget* parent = nullptr);
    ~KxColorCtrl() override;

    COLORREF GetColor() const { return m_color; }
    // Shows the colour; nothing is announced.
    void SetColor(COLORREF colour);
    bool IsPopupActive() const { return m_popupActive; }
    // The pop-up until its selection ends, else null.
    KxColorPopup* GetPopup() const;

    // The arrow's square: the larger of five edges and a scroll thumb, on the right inside the edges.
    QRect ArrowRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // From the pop-up: the selection moved, was accepted or was cancelled (with the initial colour).
    void OnSelChange(COLORREF colour);
    void OnSelEndOk(COLORREF colour);
    void OnSelEndCancel(COLORREF colour);

signals:
    // The notifications of the control, each with the colour and the control id.
    void SelectionChanged(COLORREF colour, int id);
    void PopupOpened(COLORREF colour, int id);
    void PopupClosed(COLORREF colour, int id);
    void SelectionAccepted(COLORREF colour, int id);
    void SelectionCancelled(COLORREF colour, int id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnClicked();
    // The pop-up has ended with the colour shown from now on.
    void EndPopup(COLORREF colour);
    int ArrowSize() const;

    COLORREF m_color;
    int m_id;
    bool m_popupActive = false;
    QPointer<KxColorPopup> m_popup;
};
