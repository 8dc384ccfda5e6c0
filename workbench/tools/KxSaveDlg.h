// The question whether to save a changed document before it closes: "Save changes to <name>?" with
// Yes, No and Cancel, sized to the length of the question; the name is never broken across lines.
#pragma once

#include "framework/app/KxDlg.h"

#include <string>

class KxSaveDlg : public KxDlg {
public:
    enum Result { resultYes = 0, resultNo = 1, resultCancel = 2 };

    // The window's client size and the question's width for a question of length characters (the
    // name's plus that of "Save changes to"), at 5 pixels a character. A font that needs more widens
    // the window to show the question whole.
    static QSize ClientSize(int length);
    static int TextWidth(int length);

    KxSaveDlg(const std::string& name, QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    // The question, then the framework's translation of the rest.
    void TranslateDialog() override;
    // Yes 0, No 1, Cancel (the button, Escape or the close box) 2.
    int GetResult() const { return m_result; }

    void reject() override;

    // "Save changes to <name>?"
    std::string Question() const;

private:
    void Answer(int result);

    std::string m_name;
    // The question is too wide for the widest window: the name shows on the line below.
    bool m_nameOnItsOwnLine = false;
    int m_result = resultYes;
};
