#include "framework/app/KxHelpWindow.h"

#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxLaunch.h"
#include "framework/app/KxWindow.h"
#include "platform/modulestate.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMainWindow>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace {

constexpr char kWindowName[] = "KxHelpWindow";
// The application's property that holds the program's entry for showing a page.
constexpr char kEntryProperty[] = "kxShowHelpPage";
constexpr QSize kDefaultSize(760, 820);
// The least room beside the main window that the help window takes there rather than over it.
constexpr int kLeastWidthBeside = 480;

using ShowPageEntry = void (*)(const QUrl&);

// The copy of the framework compiled into the program itself, which stays loaded to the end.
bool InProgramCopy() {
    return AfxGetStaticModuleState() == &pf::MainModule();
}

// The largest page shown, and the most sections (elements with an id or a name) on one; the shipped
// pages are under 20 KB with under 70 sections. The text browser keeps each anchor in a character
// format of its own, and its table of formats does not tell anchors apart by their names, so each new
// one is compared with every one before: a page's load, which freezes the program, grows with the
// square of its sections (1,000 load in about 0.1 s, 8,000 in seconds).
constexpr qint64 kMostPageBytes = 256 << 10;
constexpr qsizetype kMostPageSections = 1000;
// A link shown in a report is cut to this length (a data link may hold a whole file).
constexpr qsizetype kMostLinkShown = 300;

bool IsHelpPage(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == "html" || suffix == "htm";
}

// The file with symbolic links and ".." resolved; for a missing one, its folder resolved.
QString ResolvedPath(const QString& path) {
    const QFileInfo file(path);
    if (file.exists()) return file.canonicalFilePath();
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : folder + '/' + file.fileName();
}

bool TooLargeToShow(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false; // the browser reports what it cannot read
    if (file.size() > kMostPageBytes) return true;
    static const QRegularExpression section(R"(\s(?:id|name)\s*=)",
                                            QRegularExpression::CaseInsensitiveOption);
    const QString html = QString::fromUtf8(file.read(kMostPageBytes + 1));
    qsizetype sections = 0;
    for (auto match = section.globalMatch(html); match.hasNext() && sections <= kMostPageSections;
         match.next())
        ++sections;
    return sections > kMostPageSections;
}

void Report(UINT message, const QString& subject, QWidget* parent) {
    QMessageBox::warning(parent, QCoreApplication::applicationName(),
                         QString::fromStdString(KxLoadText(message)) + subject);
}

QString ShownLink(const QUrl& link) {
    const QString text = link.toString();
    return text.size() > kMostLinkShown ? text.left(kMostLinkShown) + QChar(0x2026) : text;
}

// The window manager's frame around the window.
QMargins FrameMargins(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Where a new help window goes, as a frame: beside the main window when the screen has room for it,
// else over the main window's work area, clear of its menu bar and tool bars, so that the reader keeps
// the program's commands in reach. Empty when there is no main window to keep clear of.
QRect PlaceBesideMainWindow(const QSize& size, const QRect& screen) {
    const QWidget* main = KxGetMainWnd();
    if (!main || !main->isVisible() || main->isMinimized()) return {};
    const QRect mainFrame = main->frameGeometry();
    const QSize outer = size.grownBy(FrameMargins(*main)).boundedTo(screen.size());
    const auto column = [&](int left, int width) {
        const int top = std::clamp(mainFrame.top(), screen.top(), screen.bottom() + 1 - outer.height());
        return QRect(left, top, width, outer.height());
    };
    const int roomRight = screen.right() - mainFrame.right();
    const int roomLeft = mainFrame.left() - screen.left();
    if (roomRight >= kLeastWidthBeside && roomRight >= roomLeft)
        return column(mainFrame.right() + 1, std::min(outer.width(), roomRight));
    if (roomLeft >= kLeastWidthBeside) {
        const int width = std::min(outer.width(), roomLeft);
        return column(mainFrame.left() - width, width);
    }
    // The work area is what the menu bar, the tool bars and the docked windows leave, down to the
    // screen's foot or the tool bars docked at the bottom; the window takes its right-hand part,
    // leaving the left-hand bench in view.
    const auto* frameWindow = qobject_cast<const QMainWindow*>(main);
    const QWidget* work = frameWindow ? frameWindow->centralWidget() : nullptr;
    if (!work) return {};
    QRect area(work->mapToGlobal(QPoint(0, 0)), work->size());
    area.setBottom(screen.bottom());
    for (const QToolBar* bar : frameWindow->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (bar->isVisible() && !bar->isFloating() && frameWindow->toolBarArea(bar) == Qt::BottomToolBarArea)
            area.setBottom(std::min(area.bottom(), bar->mapToGlobal(QPoint(0, 0)).y() - 1));
    area &= screen;
    if (area.isEmpty()) return {};
    const QSize fitted = outer.boundedTo(area.size());
    return QRect(QPoint(area.right() + 1 - fitted.width(), area.top()), fitted);
}

void ShowInOwnWindow(const QUrl& page) {
    // Owned by the main window, so that it goes when the program ends; while a modal dialog asks for
    // help, by that dialog, since the dialog would otherwise block it.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = KxGetMainWnd();
    KxHelpWindow* window = KxFindHelpWindow();
    if (!window) {
        window = new KxHelpWindow(owner);
        const QRect screen = window->screen()->availableGeometry();
        const QRect place = PlaceBesideMainWindow(kDefaultSize, screen);
        if (place.isEmpty()) {
            window->resize(kDefaultSize.boundedTo(screen.size()));
        } else {
            // Its frame taken to be the main window's; move places the frame.
            window->resize(place.size().shrunkBy(FrameMargins(*KxGetMainWnd())));
            window->move(place.topLeft());
        }
    } else if (window->parentWidget() != owner) {
        window->setParent(owner, window->windowFlags());
    }
    window->ShowPage(page);
    window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace

// The application object is read as a core one: a program that only registers runs without widgets.
void KxRegisterHelpWindow() {
    if (!QCoreApplication::instance() || !InProgramCopy()) return;
    QCoreApplication::instance()->setProperty(
        kEntryProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&ShowInOwnWindow)));
}

void KxShowHelpPage(const QUrl& page) {
    ShowPageEntry show = &ShowInOwnWindow;
    if (QCoreApplication::instance() && !InProgramCopy()) {
        const QVariant entry = QCoreApplication::instance()->property(kEntryProperty);
        if (entry.isValid()) show = reinterpret_cast<ShowPageEntry>(entry.value<quintptr>());
    }
    show(page);
}

KxHelpWindow* KxFindHelpWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == kWindowName) return static_cast<KxHelpWindow*>(widget);
    return nullptr;
}

void KxReportMissingHelpPage(const QString& path, QWidget* parent) {
    Report(IDS_KX_HELP_NOT_FOUND, path, parent);
}

// The browser.

KxHelpBrowser::KxHelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    // Links are judged by doSetSource: help pages stay here, web addresses go to the desktop.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

void KxHelpBrowser::ShowPage(const QUrl& page) {
    if (page.isLocalFile()) {
        const QString folder = QFileInfo(ResolvedPath(page.toLocalFile())).path();
        if (!m_folders.contains(folder)) m_folders.append(folder);
    }
    setSource(page);
}

bool KxHelpBrowser::InHelpFolder(const QString& path) const {
    for (const QString& folder : m_folders)
        if (path.startsWith(folder.endsWith('/') ? folder : folder + '/')) return true;
    return false;
}

bool KxHelpBrowser::IsExampleBench(const QString& path) const {
    const QFileInfo file(path);
    if (file.suffix().toLower() != "qrf" || !file.isFile()) return false;
    for (const QString& folder : m_folders)
        if (file.path() == ResolvedPath(folder + "/../examples")) return true;
    return false;
}

void KxHelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    // An anchor of the page shown.
    if (name.isRelative() && name.path().isEmpty()) return QTextBrowser::doSetSource(name, type);
    if (name.scheme() == "http" || name.scheme() == "https") {
        KxOpenUrl(name);
        return;
    }
    // The path is judged resolved, so that neither ".." nor a symbolic link leads out of the folder.
    const QString path = name.isLocalFile() ? ResolvedPath(name.toLocalFile()) : QString();
    // The pages' example benches open as a double click on them would: the desktop hands them to Quor.
    if (IsExampleBench(path)) {
        KxOpenUrl(QUrl::fromLocalFile(path));
        return;
    }
    if (path.isEmpty() || !IsHelpPage(path) || !InHelpFolder(path))
        return Report(IDS_KX_HELP_REFUSED, ShownLink(name), window());
    if (!QFileInfo(path).isFile()) return KxReportMissingHelpPage(name.toLocalFile(), window());
    if (TooLargeToShow(path)) return Report(IDS_KX_HELP_TOO_LARGE, name.toLocalFile(), window());
    QTextBrowser::doSetSource(name, type);
}

QVariant KxHelpBrowser::loadResource(int type, const QUrl& name) {
    QVariant resource = QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::HtmlResource) return resource;
    // The pages mark their sections with id attributes; the browser scrolls only to named anchors.
    static const QRegularExpression marked(R"re((<[A-Za-z][A-Za-z0-9]*\b[^>]*\sid="([^"]+)"[^>]*>))re");
    QString html = resource.typeId() == QMetaType::QByteArray ? QString::fromUtf8(resource.toByteArray())
                                                              : resource.toString();
    html.replace(marked, R"re(\1<a name="\2"></a>)re");
    return html;
}

// The window.

KxHelpWindow::KxHelpWindow(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    setObjectName(kWindowName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(KxLoadText(IDS_KX_HELP_TITLE)));
    m_browser = new KxHelpBrowser(this);
    setCentralWidget(m_browser);

    QToolBar* bar = addToolBar(QString::fromStdString(KxLoadText(IDS_KX_HELP_TITLE)));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack),
                            QString::fromStdString(KxLoadText(IDS_KX_HELP_BACK)));
    m_back->setShortcut(QKeySequence::Back);
    m_forward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward),
                               QString::fromStdString(KxLoadText(IDS_KX_HELP_FORWARD)));
    m_forward->setShortcut(QKeySequence::Forward);
    bar->addSeparator();
    m_openInBrowser = bar->addAction(QString::fromStdString(KxLoadText(IDS_KX_HELP_OPEN_IN_BROWSER)));
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_openInBrowser, &QAction::triggered, this, [this] { OpenInBrowser(); });
}

void KxHelpWindow::ShowPage(const QUrl& page) {
    m_browser->ShowPage(page);
}

void KxHelpWindow::OpenInBrowser() {
    const QUrl page = m_browser->source();
    if (page.isEmpty()) return;
    if (!KxOpenUrl(page))
        QMessageBox::warning(this, windowTitle(),
                             QString::fromStdString(KxLoadText(IDS_KX_HELP_NO_BROWSER)) + page.toString());
}
