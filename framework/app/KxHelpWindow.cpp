#include "framework/app/KxHelpWindow.h"

#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxWindow.h"
#include "platform/modulestate.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

namespace {

constexpr char kWindowName[] = "KxHelpWindow";
// The application's property that holds the program's entry for showing a page.
constexpr char kEntryProperty[] = "kxShowHelpPage";
constexpr QSize kDefaultSize(760, 820);

using ShowPageEntry = void (*)(const QUrl&);

// The copy of the framework compiled into the program itself, which stays loaded to the end.
bool InProgramCopy() {
    return AfxGetStaticModuleState() == &pf::MainModule();
}

bool IsHelpPage(const QUrl& url) {
    if (!url.isLocalFile()) return false;
    const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
    return suffix == "html" || suffix == "htm";
}

void ShowInOwnWindow(const QUrl& page) {
    // Owned by the main window, so that it goes when the program ends; while a modal dialog asks for
    // help, by that dialog, since the dialog would otherwise block it.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = KxGetMainWnd();
    KxHelpWindow* window = KxFindHelpWindow();
    if (!window) {
        window = new KxHelpWindow(owner);
        window->resize(kDefaultSize.boundedTo(window->screen()->availableSize()));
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
    QMessageBox::warning(parent, QCoreApplication::applicationName(),
                         QString::fromStdString(KxLoadText(IDS_KX_HELP_NOT_FOUND)) + path);
}

// The browser.

KxHelpBrowser::KxHelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    // Links are judged by doSetSource: help pages stay here, the rest goes to the desktop.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

void KxHelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    // An anchor of the page shown, or the page itself.
    if (name.isRelative() && name.path().isEmpty()) return QTextBrowser::doSetSource(name, type);
    if (!IsHelpPage(name)) {
        QDesktopServices::openUrl(name);
        return;
    }
    if (!QFileInfo(name.toLocalFile()).isFile()) {
        KxReportMissingHelpPage(name.toLocalFile(), window());
        return;
    }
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
    m_browser->setSource(page);
}

void KxHelpWindow::OpenInBrowser() {
    const QUrl page = m_browser->source();
    if (page.isEmpty()) return;
    if (!QDesktopServices::openUrl(page))
        QMessageBox::warning(this, windowTitle(),
                             QString::fromStdString(KxLoadText(IDS_KX_HELP_NO_BROWSER)) + page.toString());
}
