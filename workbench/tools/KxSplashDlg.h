// The splash screen shown while the program starts: the program's picture with its title and
// version, without a caption, above the other windows until start-up closes it.
//
// The design gives the splash a user-interface thread of its own, so that it paints while the main
// thread works. Qt has one user-interface thread: the splash is a window of the main thread, shown
// and painted at once, and start-up lets the event loop run while it pauses for it. KxSplashThread
// keeps the design's name and its operations for the object that shows and closes it.
#pragma once

#include "framework/app/KxDlg.h"
#include "workbench/app/QuorAppParts.h"
#include "workbench/tools/KxStatic.h"

#include <memory>

// A splash window: Escape does not close it; it paints as soon as it is made.
class KxSplashDlg : public KxDlg {
public:
    explicit KxSplashDlg(UINT templateId);

    BOOL OnInitDialog() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The program's splash: its full-size picture, the product title and the version line.
class QuorSplashDlg : public KxSplashDlg {
public:
    QuorSplashDlg();

    BOOL OnInitDialog() override;
    // Its own texts and looks; the framework's translation is not used.
    void TranslateDialog() override;

    const KxStatic& GetTitle() const { return m_title; }
    const KxStatic& GetVersion() const { return m_version; }

private:
    KxStatic m_title;
    KxStatic m_version;
};

// Shows a splash window from its construction until CloseSplash.
class KxSplashThread : public QuorSplashSeam {
public:
    ~KxSplashThread() override;

    // Creates the window, centres it on the screen and shows it above every other window. FALSE
    // when the window cannot be made.
    BOOL InitInstance();
    void BringSplashToFront() override;
    // Hides the window and lets it go; nothing when it was never made.
    void CloseSplash() override;
    KxSplashDlg* GetSplash() const { return m_splash.get(); }

protected:
    explicit KxSplashThread(std::unique_ptr<KxSplashDlg> splash);

private:
    std::unique_ptr<KxSplashDlg> m_splash;
};

// The splash of Quor, shown at once.
class KxSplashThreadQuor : public KxSplashThread {
public:
    KxSplashThreadQuor();
};
