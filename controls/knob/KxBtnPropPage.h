// The knob control's property page: every persisted property and the non-persisted ones that shape
// the drawing, edited through the control's IKxBtn interface. The fields are laid out from dialog
// resource 200; values are checked in the order of the page and nothing is applied while any is
// refused.
#pragma once

#include "contracts/IKxBtn.h"

#include <QDialog>

#include <map>

class KxBtnPropPage : public QDialog {
    Q_OBJECT
public:
    // Holds a reference on control while it lives. Reads the control's properties into the fields.
    KxBtnPropPage(IKxBtn* control, QWidget* parent);
    ~KxBtnPropPage() override;

    // The field with a control id of dialog 200; null for another id.
    QWidget* Field(int controlId) const;

    // Checks every field, then writes the edited ones to the control. On a refused value answers
    // false with the message to show and the field to return to, and leaves the control as it was.
    bool Apply(QString& message, QWidget*& field);

public slots:
    void accept() override;

private:
    void BuildFromTemplate();
    void LoadFromControl();

    IKxBtn* m_control;
    std::map<int, QWidget*> m_fields;
    std::map<int, QString> m_shown; // each field as loaded from the control
};
