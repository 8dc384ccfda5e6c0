// The About box: the program's icon, its version line in large heavy type, its title in bold and a
// web address that opens in the desktop's browser when clicked.
#pragma once

#include "framework/app/KxDlg.h"
#include "workbench/tools/KxStatic.h"

#include <string>

class KxAboutDlg : public KxDlg {
public:
    explicit KxAboutDlg(QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    // The framework's translation, then the looks of the three lines and the version after the
    // version line's text.
    void TranslateDialog() override;

    const KxStatic& GetVersion() const { return m_version; }
    const KxStatic& GetTitle() const { return m_title; }
    const KxStaticLink& GetLink() const { return m_link; }

private:
    KxStatic m_version;
    KxStatic m_title;
    KxStaticLink m_link;
    // The version line's text of the template.
    std::string m_versionLine;
};
