// The help window: the shipped help pages shown in a window of the program's own, titled "Quor Help",
// so that help opens on every desktop, with or without a browser. It follows the pages' links and
// anchors, goes back and forward, and hands the page to the desktop's browser only when the user asks.
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>

#include <functional>
#include <optional>

class QAction;
class QLabel;

// Shows a page, at the anchor its fragment names, in the help program beside this one
// (KxHelpProcess.h), started as needed: a page that costs the viewer minutes costs that process, never
// this one. Each program and module has its own copy of the framework, and a module can be unloaded
// while its help is still open: every copy hands the page to the program's copy, which owns the
// connection to the help program. The help window, new or open, keeps clear of keepClear (screen
// coordinates; the window of the program that asked for the page) where the screen has room beside it.
void KxShowHelpPage(const QUrl& page, const QRect& keepClear = {});
// Lets the modules' copies find the program's (called by the program's application at start).
void KxRegisterHelpWindow();
// Shows a page in this process's own help window, made and raised as needed, as the help program
// shows what it is asked for. A new window takes the place given (its frame's top left, its inside
// size), else the place beside this process's main window (KxHelpWindowPlace), else a default size.
// An open window lying over keepClear moves off it.
class KxHelpWindow* KxShowHelpWindow(const QUrl& page, const QRect& place = {}, const QRect& keepClear = {});
// The process's help window; null until a page was shown.
class KxHelpWindow* KxFindHelpWindow();
// Where a new help window goes for this process's main window, as KxShowHelpWindow takes it: beside
// the main window when the screen has room, else over its work area, clear of its menu bar and tool
// bars. Empty when there is no main window to keep clear of.
QRect KxHelpWindowPlace();
// Tells the user that a help page is missing, or is there but cannot be read, naming it.
void KxReportMissingHelpPage(const QString& path, QWidget* parent);
// Opens a shipped example bench that a help page links to: in a program that opens benches as File >
// Open opens it (a missing or damaged one is named in its message), from the file its name held when
// the link was checked, held open until the program is free to open it; elsewhere the desktop hands
// it to Quor. False when there was nothing to hand over (no such file in a program without documents).
bool KxOpenExampleBench(const QString& path);
// The help folder a page lies in, its links and ".." resolved; empty for a page that is no local file.
QString KxHelpFolderOf(const QUrl& page);
// Opens a bench that the help program says its reader followed, in the program that asked it for pages
// of helpFolders (KxHelpFolderOf), as KxOpenExampleBench opens it: only what the help window's links
// open, a file ending ".qrf" in the examples folder beside one of them, its links and ".." resolved, a
// regular file or none (which the program names as missing). Nothing else opens, whatever the help
// program says: the text that says why, naming what it asked for; empty when the bench was opened.
QString KxOpenHelpProgramExample(const QUrl& bench, const QStringList& helpFolders);

// The pages' viewer: a link to an anchor or to another page of its help folders (symbolic links and
// ".." resolved) is followed; a web address (http, https) goes to the desktop's browser, and a shipped
// example bench (beside the help folder) opens in the program, or, in a program without documents, goes
// to the desktop, which opens it in Quor; a link to a missing page, a page too large to show and any
// other link are reported and not followed. All that a page pulls in (pictures and style sheets,
// each copy counted) is bounded together, and so are the style rules they hold and what the page costs
// to lay out (its elements and how deep they nest): what is left out is handed to the status.
class KxHelpBrowser : public QTextBrowser {
public:
    explicit KxHelpBrowser(QWidget* parent = nullptr);

    // Called with the text that names what the page shown left out; empty for a page that left
    // nothing out.
    void OnStatus(std::function<void(const QString&)> show) { m_showStatus = std::move(show); }
    // Called with the path of an example bench whose link was followed, in place of opening it here
    // (KxOpenExampleBench): the help program hands it back to the program that asked for help.
    void OnExample(std::function<void(const QString&)> open) { m_openExample = std::move(open); }

    // Shows a page the program asks for: its folder becomes one of the help folders.
    void ShowPage(const QUrl& page);
    // Go back and forward in the history, each to the place the reader left it.
    void Back();
    void Forward();

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    // Reads a page, picture or style sheet only from a regular file of the help folders, up to a bound.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    // What the page shown has pulled in so far, against the page's bounds.
    struct PageLoad {
        qint64 bytes = 0;
        qint64 sheetBytes = 0;
        qint64 pixels = 0;
        int sheets = 0;
        // The style rules of the page's own style elements and its sheets, as StyleRules counts them;
        // once over their bound, the page's style is left out.
        qsizetype styleRules = 0;
        bool styleLeftOut = false;
        int leftOut = 0;
        // The first thing left out, as the status names it.
        QString firstLeftOut;
    };

    void StartPage();
    // The first bound + 1 bytes of a regular file of the help folders; none for any other.
    std::optional<QByteArray> ReadHelpFile(const QUrl& url, qint64 bound) const;
    // The bytes of a picture or style sheet of the page, within its bounds; none for one refused.
    std::optional<QByteArray> ReadResource(int type, const QUrl& url);
    QPixmap Picture(const QUrl& url);
    // The page's HTML without its style elements when they hold more style rules than a page may.
    QString BoundStyleElements(QString html);
    // Whether a sheet of the page, with those rules, stays within the page's bound.
    bool TakeStyleRules(qsizetype rules);
    void LeaveOut(const QUrl& url);
    void LeaveOut(const QString& what);
    void LetGoOfLinkOutOfView();
    bool InHelpFolder(const QString& path) const;
    // A bench file's name in the examples folder beside a help folder, which the pages link to.
    bool IsExampleBench(const QString& path) const;

    QStringList m_folders; // resolved
    PageLoad m_load;
    std::function<void(const QString&)> m_showStatus;
    std::function<void(const QString&)> m_openExample;
};

class KxHelpWindow : public QMainWindow {
public:
    explicit KxHelpWindow(QWidget* parent = nullptr);
    ~KxHelpWindow() override;

    void ShowPage(const QUrl& page);
    // The page shown, with its anchor, in the desktop's browser; a desktop without one is reported.
    void OpenInBrowser();

    KxHelpBrowser* Browser() const { return m_browser; }
    QAction* BackAction() const { return m_back; }
    QAction* ForwardAction() const { return m_forward; }
    QAction* BrowserAction() const { return m_openInBrowser; }
    // What the status bar says of the page shown.
    QString Status() const;

private:
    KxHelpBrowser* m_browser;
    QAction* m_back;
    QAction* m_forward;
    QAction* m_openInBrowser;
    QLabel* m_status;
};
