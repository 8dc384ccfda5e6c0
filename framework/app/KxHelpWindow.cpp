#include "framework/app/KxHelpWindow.h"

#include "framework/app/KxApp.h"
#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxHelpProcess.h"
#include "framework/app/KxLaunch.h"
#include "framework/app/KxMessageBox.h"
#include "framework/app/KxWindow.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/modulestate.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <optional>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kWindowName[] = "KxHelpWindow";
// The application's property that holds the program's entry for showing a page.
constexpr char kEntryProperty[] = "kxShowHelpPage";
constexpr QSize kDefaultSize(760, 820);
// The least room beside the main window that the help window takes there rather than over it.
constexpr int kLeastWidthBeside = 480;
// The least height of a help window kept clear of another program's window.
constexpr int kLeastHeightClear = 300;

using ShowPageEntry = void (*)(const QUrl&, const QRect&);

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
// The largest picture a page loads; the shipped pictures are under 30 KB.
constexpr qint64 kMostResourceBytes = 2 << 20;
// The largest style sheet, and all of a page's sheets together: the text browser matches every rule
// of every sheet against every element of the page, and keeps the rules parsed at some 30 times the
// sheet's size, so that 2 MB of rules freeze the program for a second or more. The shipped sheet is
// about 1 KB.
constexpr qint64 kMostSheetBytes = 256 << 10;
constexpr qint64 kMostPageSheetBytes = 512 << 10;
// All that one page pulls in, each copy counted: the text browser keeps a resource by its link, so
// one small file named under many query strings is read, decoded and kept once for each. The bytes
// read, the pixels of its pictures decoded (a small file may decode to a huge picture), and its style
// sheets, linked or imported: a sheet may import itself under new names without end, and the count
// ends any chain of imports. The shipped pages pull in under 600 KB, 2 million pixels and one sheet.
constexpr qint64 kMostPageResourceBytes = 8 << 20;
constexpr qint64 kMostPagePixels = 16'000'000;
constexpr int kMostPageSheets = 16;
// A link shown in a report is cut to this length (a data link may hold a whole file).
constexpr qsizetype kMostLinkShown = 300;
// The most a page may cost the text browser to lay out, which it does at once, whole, on the interface
// thread. It matches every element against the style rules by walking up its ancestors, and a deep
// page costs far more than its size: 5,000 spans nested in one another with a single descendant rule
// held the program for minutes, 17,000 nested tables for over a minute. A page is shown up to the
// element that passes a bound, and the rest is named as left out; 4,000 elements nested 32 deep lay
// out in about a tenth of a second. The shipped pages have under 400 elements, nested at most 6 deep.
constexpr int kMostPageDepth = 32;
constexpr qsizetype kMostPageElements = 4000;
// The most style rules a page's style elements and sheets may hold together. The text browser matches
// every rule against every element, walking up its ancestors for each descendant step: 1,000 rules over
// 130 chains of 30 nested spans, a page well within the bounds above, held the viewer for two minutes
// (a single rule one second). Past the bound the page shows without that style, which the status says.
// The shipped sheet holds 8 rules. What a page costs within every bound is the help program's, which
// the program that asked ends when it stops answering (KxHelpProcess.h).
constexpr qsizetype kMostPageStyleRules = 200;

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

// The first bound + 1 bytes of a regular file, so that a file over the bound shows as one; nothing
// for a named pipe, a device or a folder, which the file is opened without waiting to learn, nor for
// a file that cannot be read. A pipe would hold the program until someone writes to it, and a device
// such as the endless zero one would grow it without end.
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 bound) {
    try {
        pf::File file(QFile::encodeName(path).toStdString(), pf::File::modeRead);
        // Sized by what the file holds now, which it may outgrow while it is read.
        QByteArray bytes(std::clamp<qint64>(file.GetLength(), 0, bound) + 1, Qt::Uninitialized);
        bytes.resize(static_cast<qsizetype>(file.Read(bytes.data(), static_cast<size_t>(bytes.size()))));
        return bytes;
    } catch (const pf::FileException&) {
        return std::nullopt;
    }
}

// The text with its numeric character references decoded, as the text browser decodes them.
QString DecodedReferences(const QString& html) {
    static const QRegularExpression reference(R"(&#(?:x([0-9a-f]+)|([0-9]+));?)",
                                              QRegularExpression::CaseInsensitiveOption);
    QString decoded;
    qsizetype from = 0;
    for (auto match = reference.globalMatch(html); match.hasNext();) {
        const auto found = match.next();
        bool valid = false;
        const char32_t code = found.hasCaptured(1) ? found.captured(1).toUInt(&valid, 16)
                                                   : found.captured(2).toUInt(&valid, 10);
        decoded += QStringView(html).sliced(from, found.capturedStart() - from);
        decoded += valid && code > 0 && code <= 0x10FFFF ? QString::fromUcs4(&code, 1) : found.captured();
        from = found.capturedEnd();
    }
    decoded += QStringView(html).sliced(from);
    return decoded;
}

// How many elements of the page the text browser could take for anchors. It takes an attribute
// named id or name in any case, after any white space (a no-break space too) or right after a quoted
// value, with or without a value, and spelt with character references: every word "id" or "name" of
// the page, its references decoded, is counted: that may count some of a page's prose as well, and
// misses none.
qsizetype AnchorWords(const QString& html) {
    static const QRegularExpression word(R"((?<!\w)(?:id|name)(?!\w))",
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::UseUnicodePropertiesOption);
    qsizetype count = 0;
    for (auto match = word.globalMatch(DecodedReferences(html));
         match.hasNext() && count <= kMostPageSections; match.next())
        ++count;
    return count;
}

// How many style rules a style sheet's text may hold, counted from above: a rule needs an opening
// brace, and each selector after a rule's first a comma before that brace (since the last brace or
// semicolon), however the sheet is spelt. Commas and braces in comments and strings count too.
qsizetype StyleRules(QStringView sheet) {
    qsizetype rules = 0;
    qsizetype commas = 0;
    for (const QChar c : sheet) {
        if (c == u',') {
            ++commas;
        } else if (c == u'{') {
            rules += 1 + commas;
            commas = 0;
        } else if (c == u'}' || c == u';') {
            commas = 0;
        }
    }
    return rules;
}

// Reads a page's tags as the text browser's parser reads them, to learn how many elements the page
// has and how deep they nest, without building anything. Its rules are the parser's: every "<" starts
// a tag (after white space: "!" a comment or declaration, "/" an end tag), a name or attribute that
// starts with a quote runs to the matching quote, and a tag ends at the first ">" after its
// attributes. Where the parser would nest less (elements that do not nest in themselves, a paragraph
// that ends the inline elements before it, an element that holds none named like markup), the count
// nests more: it errs towards a page costing more, never less.
class PageTags {
public:
    explicit PageTags(const QString& html) : m_text(html) {}

    // Where the page is cut: the "<" of the first element past a bound, with the text that says
    // which; no cut (-1) for a page within both.
    std::pair<qsizetype, UINT> Cut() {
        while ((m_at = m_text.indexOf(u'<', m_at)) >= 0) {
            const qsizetype start = m_at++;
            SkipSpace();
            if (Next(u'!')) {
                SkipDeclaration();
            } else if (Next(u'/')) {
                ++m_at;
                Close(Word().toLower().trimmed());
                SkipPast(u'>');
            } else if (const UINT cut = Open(); cut != 0) {
                return {start, cut};
            }
        }
        return {-1, 0};
    }

private:
    bool Next(QChar c, qsizetype ahead = 0) const {
        return m_at + ahead < m_text.size() && m_text[m_at + ahead] == c;
    }
    void SkipSpace() {
        while (m_at < m_text.size() && m_text[m_at].isSpace() && m_text[m_at] != QChar::ParagraphSeparator)
            ++m_at;
    }
    void SkipPast(QChar c) {
        const qsizetype found = m_text.indexOf(c, m_at);
        m_at = found < 0 ? m_text.size() : found + 1;
    }
    void SkipDeclaration() {
        ++m_at;
        if (!Next(u'-') || !Next(u'-', 1)) return SkipPast(u'>');
        const qsizetype end = m_text.indexOf(QStringLiteral("-->"), m_at + 2);
        m_at = end < 0 ? m_text.size() : end + 3;
    }
    // A word as the parser takes it; character references are left as written, which can only make
    // a name match less (an end tag then closes nothing).
    QString Word() {
        const qsizetype from = m_at;
        if (Next(u'"')) {
            SkipPast(u'"', from + 1);
            return m_text.sliced(from + 1, std::max<qsizetype>(m_at - from - 2, 0));
        }
        if (Next(u'\'')) {
            // A quote after a backslash does not end the word.
            qsizetype end = from + 1;
            while (end < m_text.size() && !(m_text[end] == u'\'' && m_text[end - 1] != u'\\'))
                ++end;
            m_at = std::min(end + 1, m_text.size());
            return m_text.sliced(from + 1, end - from - 1);
        }
        while (m_at < m_text.size()) {
            const QChar c = m_text[m_at];
            if (c == u'>' || (c == u'/' && Next(u'>', 1)) || c == u'<' || c == u'=' || c.isSpace()) break;
            ++m_at;
        }
        return m_text.sliced(from, m_at - from);
    }
    void SkipPast(QChar c, qsizetype from) {
        m_at = from;
        SkipPast(c);
    }
    void SkipAttributes() {
        for (;;) {
            SkipSpace();
            if (m_at >= m_text.size() || Next(u'>') || Next(u'/') || Word().isEmpty()) return;
            SkipSpace();
            if (!Next(u'=')) continue;
            ++m_at;
            SkipSpace();
            Word();
        }
    }
    // A start tag; the text naming the bound it passes, 0 for none.
    UINT Open() {
        const QString name = Word().toLower();
        if (m_at < m_text.size() && m_text[m_at].isSpace()) SkipAttributes();
        bool closed = false;
        for (; m_at < m_text.size() && m_text[m_at] != u'>'; ++m_at)
            closed = closed || m_text[m_at] == u'/';
        ++m_at;
        if (++m_elements > kMostPageElements) return IDS_KX_HELP_CUT_ELEMENTS;
        // An element without a name holds none, nor does one written closed or that the parser lets
        // hold none.
        static const QSet<QString> holdNone = {"br", "hr", "img", "meta"};
        if (name.isEmpty() || closed || holdNone.contains(name)) return 0;
        // A cell or row outside a table gets the table and row it lacks.
        const int levels = name == "td" || name == "th" ? 3 : name == "tr" ? 2 : 1;
        if (m_depth + levels > kMostPageDepth) return IDS_KX_HELP_CUT_DEPTH;
        m_open.push_back({name, levels});
        m_depth += levels;
        return 0;
    }
    // An end tag closes the nearest open element of its name, and all opened inside it.
    void Close(const QString& name) {
        if (name.isEmpty()) return;
        for (auto open = m_open.rbegin(); open != m_open.rend(); ++open) {
            if (open->first != name) continue;
            for (auto inside = m_open.rbegin(); inside != std::next(open); ++inside)
                m_depth -= inside->second;
            m_depth -= open->second;
            m_open.erase(std::next(open).base(), m_open.end());
            return;
        }
    }

    const QString& m_text;
    qsizetype m_at = 0;
    qsizetype m_elements = 0;
    int m_depth = 0;
    std::vector<std::pair<QString, int>> m_open;
};

// A page's first bytes, as ReadRegularFile reads them.
bool TooLargeToShow(const QByteArray& page) {
    return page.size() > kMostPageBytes || AnchorWords(QString::fromUtf8(page)) > kMostPageSections;
}

void Report(UINT message, const QString& subject, QWidget* parent) {
    KxMessageBox(parent, QCoreApplication::applicationName(),
                 QString::fromStdString(KxLoadText(message)) + subject, QMessageBox::Warning);
}

QString ShownLink(const QUrl& link, QUrl::FormattingOptions options = QUrl::PrettyDecoded) {
    const QString text = link.toString(options);
    return text.size() > kMostLinkShown ? text.left(kMostLinkShown) + QChar(0x2026) : text;
}

// A bench file's name in the examples folder beside one of the help folders, which the pages link to.
bool InExamplesFolder(const QString& resolvedPath, const QStringList& helpFolders) {
    const QFileInfo file(resolvedPath);
    if (file.suffix().toLower() != "qrf") return false;
    for (const QString& folder : helpFolders)
        if (file.path() == ResolvedPath(folder + "/../examples")) return true;
    return false;
}

// A picture of at most the given pixels, told by its header before it is decoded; a null one for a
// larger picture or for bytes that hold none.
QImage DecodedPicture(const QByteArray& bytes, qint64 mostPixels) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const auto pixels = [](const QSize& size) { return qint64{size.width()} * size.height(); };
    if (reader.size().isValid() && pixels(reader.size()) > mostPixels) return {};
    // For a format whose header does not tell, the decoder stops at the room left (8 bytes a pixel
    // for the deepest format).
    reader.setAllocationLimit(static_cast<int>(std::min<qint64>(mostPixels * 8 / (1 << 20) + 1, 1 << 20)));
    QImage picture = reader.read();
    return pixels(picture.size()) > mostPixels ? QImage() : picture;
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

// The part of a frame where a help window goes clear of a window to keep in sight: the frame itself
// when it covers none of it; else the largest of the frame's part above the window, its column moved
// to the window's left and to its right (narrowed to the screen), among those of a readable size;
// where none is, the whole frame moved beside the window as the screen lets it; the frame where even
// that does not fit.
QRect ClearOf(const QRect& frame, const QRect& keep, const QRect& screen) {
    if (keep.isEmpty() || !frame.intersects(keep)) return frame;
    std::vector<QRect> places;
    places.emplace_back(frame.left(), frame.top(), frame.width(), keep.top() - frame.top());
    const int leftWidth = std::min(frame.width(), keep.left() - screen.left());
    places.emplace_back(keep.left() - leftWidth, frame.top(), leftWidth, frame.height());
    const int rightWidth = std::min(frame.width(), screen.right() - keep.right());
    places.emplace_back(keep.right() + 1, frame.top(), rightWidth, frame.height());
    QRect best = frame;
    qint64 bestArea = 0;
    for (QRect place : places) {
        place &= screen;
        const qint64 area = qint64{place.width()} * place.height();
        if (place.width() >= kLeastWidthBeside && place.height() >= kLeastHeightClear && area > bestArea &&
            !place.intersects(keep)) {
            best = place;
            bestArea = area;
        }
    }
    if (bestArea > 0) return best;
    for (const QRect& moved : {frame.translated(keep.left() - 1 - frame.right(), 0),
                               frame.translated(keep.right() + 1 - frame.left(), 0)})
        if (screen.contains(moved)) return moved;
    return frame;
}

// The program's copy of the framework hands each page to the help program, with the place a new
// window takes kept clear of the window that asked.
void ShowInHelpProcess(const QUrl& page, const QRect& keepClear) {
    QRect place = KxHelpWindowPlace();
    if (!keepClear.isEmpty()) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect();
        if (place.isEmpty()) place = QRect(available.topLeft(), kDefaultSize.boundedTo(available.size()));
        // The place is the frame's top left and the inside size; kept clear, the whole frame is.
        const QWidget* main = KxGetMainWnd();
        const QMargins margins = main ? FrameMargins(*main) : QMargins();
        const QRect clear = ClearOf(QRect(place.topLeft(), place.size().grownBy(margins)), keepClear, available);
        place = QRect(clear.topLeft(), clear.size().shrunkBy(margins));
    }
    KxHelpProcess::Program().Show(page, place, keepClear);
}

} // namespace

// The application object is read as a core one: a program that only registers runs without widgets.
void KxRegisterHelpWindow() {
    if (!QCoreApplication::instance() || !InProgramCopy()) return;
    QCoreApplication::instance()->setProperty(
        kEntryProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&ShowInHelpProcess)));
}

void KxShowHelpPage(const QUrl& page, const QRect& keepClear) {
    ShowPageEntry show = &ShowInHelpProcess;
    if (QCoreApplication::instance() && !InProgramCopy()) {
        const QVariant entry = QCoreApplication::instance()->property(kEntryProperty);
        if (entry.isValid()) show = reinterpret_cast<ShowPageEntry>(entry.value<quintptr>());
    }
    show(page, keepClear);
}

KxHelpWindow* KxShowHelpWindow(const QUrl& page, const QRect& place, const QRect& keepClear) {
    // Owned by the main window, so that it goes when the program ends; while a modal dialog asks for
    // help, by that dialog, since the dialog would otherwise block it. The help program has neither.
    QWidget* owner = KxGetMainWnd() ? QApplication::activeModalWidget() : nullptr;
    if (!owner) owner = KxGetMainWnd();
    KxHelpWindow* window = KxFindHelpWindow();
    if (!window) {
        window = new KxHelpWindow(owner);
        const QRect where = place.isEmpty() ? KxHelpWindowPlace() : place;
        if (where.isEmpty()) {
            window->resize(kDefaultSize.boundedTo(window->screen()->availableGeometry().size()));
        } else {
            // Move places the frame.
            window->resize(where.size());
            window->move(where.topLeft());
        }
    } else {
        if (window->parentWidget() != owner) window->setParent(owner, window->windowFlags());
        // An open window over the one that asked moves off it.
        const QRect frame = window->frameGeometry();
        const QRect clear = ClearOf(frame, keepClear, window->screen()->availableGeometry());
        if (clear != frame) {
            window->resize(clear.size().shrunkBy(FrameMargins(*window)));
            window->move(clear.topLeft());
        }
    }
    window->ShowPage(page);
    window->showNormal();
    window->raise();
    window->activateWindow();
    return window;
}

KxHelpWindow* KxFindHelpWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == kWindowName) return static_cast<KxHelpWindow*>(widget);
    return nullptr;
}

QRect KxHelpWindowPlace() {
    const QWidget* main = KxGetMainWnd();
    if (!main) return {};
    const QRect frame = PlaceBesideMainWindow(kDefaultSize, main->screen()->availableGeometry());
    // Its frame taken to be the main window's.
    return frame.isEmpty() ? QRect() : QRect(frame.topLeft(), frame.size().shrunkBy(FrameMargins(*main)));
}

bool KxOpenExampleBench(const QString& path) {
    KxApp* app = AfxGetApp();
    if (app && !app->GetDocTemplates().empty()) {
        // Held open from the check, by the name that was checked and never through a link put there
        // since: the bench opens later, when the program is free, and what opens is what was checked.
        // A name where no regular file is holds nothing, and opens nothing.
        const std::string name = path.toStdString();
        int held = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat status {};
        if (held >= 0 && (::fstat(held, &status) != 0 || !S_ISREG(status.st_mode))) {
            ::close(held);
            held = -1;
        }
        app->OpenHeldDocumentFileWhenFree(name, held);
        return true;
    }
    return QFileInfo(path).isFile() && KxOpenUrl(QUrl::fromLocalFile(path));
}

QString KxHelpFolderOf(const QUrl& page) {
    return page.isLocalFile() ? QFileInfo(ResolvedPath(page.toLocalFile())).path() : QString();
}

QString KxOpenHelpProgramExample(const QUrl& bench, const QStringList& helpFolders) {
    const QString path = bench.isLocalFile() ? ResolvedPath(bench.toLocalFile()) : QString();
    UINT refusal = 0;
    if (path.isEmpty() || !InExamplesFolder(path, helpFolders))
        refusal = IDS_KX_HELP_NOT_AN_EXAMPLE;
    // A missing one opens all the same, so that the program names it as File > Open does.
    else if (const QFileInfo file(path); file.exists() && !file.isFile())
        refusal = IDS_KX_HELP_EXAMPLE_NOT_A_FILE;
    // Percent-encoded as the link came: a name's line breaks and other controls stay visible.
    if (refusal) return QString::fromStdString(KxLoadText(refusal)) + ShownLink(bench);
    KxOpenExampleBench(path);
    return QString();
}

void KxReportMissingHelpPage(const QString& path, QWidget* parent) {
    // A name that is there is not missing: it is no regular file (a named pipe, a device, a folder),
    // or it may not be read.
    Report(QFileInfo::exists(path) ? IDS_KX_HELP_UNREADABLE : IDS_KX_HELP_NOT_FOUND, path, parent);
}

// The browser.

KxHelpBrowser::KxHelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    // Links are judged by doSetSource: help pages stay here, web addresses go to the desktop.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

void KxHelpBrowser::ShowPage(const QUrl& page) {
    const QString folder = KxHelpFolderOf(page);
    if (!folder.isEmpty() && !m_folders.contains(folder)) m_folders.append(folder);
    setSource(page);
}

void KxHelpBrowser::Back() {
    LetGoOfLinkOutOfView();
    backward();
}

void KxHelpBrowser::Forward() {
    LetGoOfLinkOutOfView();
    forward();
}

// The text browser keeps, with the place it leaves in its history, the link that holds the keyboard
// focus (a link clicked holds it), and on its return brings that link into view: a section reached
// by a link at the page's top would come back as the page's top. A link out of view is let go, and
// the view stays where it is.
void KxHelpBrowser::LetGoOfLinkOutOfView() {
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() || viewport()->rect().intersects(cursorRect(cursor))) return;
    const int across = horizontalScrollBar()->value();
    const int down = verticalScrollBar()->value();
    cursor.clearSelection();
    setTextCursor(cursor);
    horizontalScrollBar()->setValue(across);
    verticalScrollBar()->setValue(down);
}

bool KxHelpBrowser::InHelpFolder(const QString& path) const {
    for (const QString& folder : m_folders)
        if (path.startsWith(folder.endsWith('/') ? folder : folder + '/')) return true;
    return false;
}

bool KxHelpBrowser::IsExampleBench(const QString& path) const {
    return InExamplesFolder(path, m_folders);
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
    if (IsExampleBench(path)) {
        if (m_openExample) return m_openExample(path);
        if (KxOpenExampleBench(path)) return;
    }
    if (path.isEmpty() || !IsHelpPage(path) || !InHelpFolder(path))
        return Report(IDS_KX_HELP_REFUSED, ShownLink(name), window());
    const std::optional<QByteArray> page = ReadRegularFile(path, kMostPageBytes);
    if (!page) return KxReportMissingHelpPage(name.toLocalFile(), window());
    if (TooLargeToShow(*page)) return Report(IDS_KX_HELP_TOO_LARGE, name.toLocalFile(), window());
    QTextBrowser::doSetSource(name, type);
}

QVariant KxHelpBrowser::loadResource(int type, const QUrl& name) {
    // Only regular files of the help folders are read, and only up to the bounds of a file and of the
    // page: a page naming a pipe, a device, a file elsewhere or more than it may pull in shows
    // without it. A refused page, style sheet (linked or imported) or other resource is answered with
    // empty data, never with none: for a resource it is given none of, the text browser reads the file
    // itself. A picture is handed over decoded, a refused one as a blank picture of one pixel: for an
    // empty one the browser loads the picture by its name.
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (type == QTextDocument::ImageResource) return Picture(url);
    const bool page = type == QTextDocument::HtmlResource || type == QTextDocument::MarkdownResource;
    if (!page) return ReadResource(type, url).value_or(QByteArray());
    StartPage();
    const std::optional<QByteArray> read = ReadHelpFile(url, kMostPageBytes);
    const QByteArray bytes = read && read->size() <= kMostPageBytes ? *read : QByteArray();
    if (type != QTextDocument::HtmlResource) return bytes;
    // The pages mark their sections with id attributes; the browser scrolls only to named anchors.
    static const QRegularExpression marked(R"re((<[A-Za-z][A-Za-z0-9]*\b[^>]*\sid="([^"]+)"[^>]*>))re");
    QString html = BoundStyleElements(QString::fromUtf8(bytes));
    html.replace(marked, R"re(\1<a name="\2"></a>)re");
    const auto [cut, said] = PageTags(html).Cut();
    if (cut < 0) return html;
    LeaveOut(QString::fromStdString(KxLoadText(said))
                 .arg(said == IDS_KX_HELP_CUT_DEPTH ? kMostPageDepth : kMostPageElements));
    html.truncate(cut);
    return html;
}

// A new page starts with all its bounds before it, and with nothing left out.
void KxHelpBrowser::StartPage() {
    m_load = {};
    if (m_showStatus) m_showStatus({});
}

std::optional<QByteArray> KxHelpBrowser::ReadHelpFile(const QUrl& url, qint64 bound) const {
    const QString path = url.isLocalFile() ? ResolvedPath(url.toLocalFile()) : QString();
    if (path.isEmpty() || !InHelpFolder(path)) return std::nullopt;
    return ReadRegularFile(path, bound);
}

std::optional<QByteArray> KxHelpBrowser::ReadResource(int type, const QUrl& url) {
    const bool sheet = type == QTextDocument::StyleSheetResource;
    // The file's own bound, within what the page has left; what is read to learn that a file is over
    // it counts too.
    qint64 room = kMostPageResourceBytes - m_load.bytes;
    if (sheet) room = std::min({room, kMostSheetBytes, kMostPageSheetBytes - m_load.sheetBytes});
    room = std::clamp<qint64>(room, 0, kMostResourceBytes);
    std::optional<QByteArray> read;
    if (!sheet || m_load.sheets < kMostPageSheets) read = ReadHelpFile(url, room);
    if (read) {
        m_load.bytes += read->size();
        if (sheet) m_load.sheetBytes += read->size();
    }
    if (!read || read->size() > room) {
        LeaveOut(url);
        return std::nullopt;
    }
    if (sheet && !TakeStyleRules(StyleRules(QString::fromUtf8(*read)))) return std::nullopt;
    if (sheet) ++m_load.sheets;
    return read;
}

// A page's style elements run from the tag that opens one to the tag that ends it, or to the page's
// end; their rules are counted with the page's character references decoded, as the browser reads
// them. Past the bound every one of them is taken out.
QString KxHelpBrowser::BoundStyleElements(QString html) {
    static const QRegularExpression element(R"(<\s*style\b.*?(?:<\s*/\s*style\b|$))",
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    qsizetype rules = 0;
    for (auto match = element.globalMatch(html); match.hasNext();)
        rules += StyleRules(DecodedReferences(match.next().captured()));
    if (TakeStyleRules(rules)) return html;
    html.remove(element);
    return html;
}

bool KxHelpBrowser::TakeStyleRules(qsizetype rules) {
    if (!m_load.styleLeftOut && m_load.styleRules + rules <= kMostPageStyleRules) {
        m_load.styleRules += rules;
        return true;
    }
    if (!m_load.styleLeftOut)
        LeaveOut(QString::fromStdString(KxLoadText(IDS_KX_HELP_CUT_STYLE)).arg(kMostPageStyleRules));
    m_load.styleLeftOut = true;
    return false;
}

QPixmap KxHelpBrowser::Picture(const QUrl& url) {
    const std::optional<QByteArray> read = ReadResource(QTextDocument::ImageResource, url);
    QImage picture = read ? DecodedPicture(*read, kMostPagePixels - m_load.pixels) : QImage();
    if (read && picture.isNull()) LeaveOut(url);
    if (picture.isNull()) {
        QPixmap blank(1, 1);
        blank.fill(Qt::transparent);
        return blank;
    }
    m_load.pixels += qint64{picture.width()} * picture.height();
    // Handed over as the screen draws it, so that it is not converted again at each paint.
    return QPixmap::fromImage(std::move(picture));
}

void KxHelpBrowser::LeaveOut(const QUrl& url) {
    LeaveOut(ShownLink(url, QUrl::PreferLocalFile));
}

// The status names the first thing left out, and how many more: a page may name thousands.
void KxHelpBrowser::LeaveOut(const QString& what) {
    if (m_load.leftOut++ == 0) m_load.firstLeftOut = what;
    if (!m_showStatus) return;
    const QString& first = m_load.firstLeftOut;
    // Both filled in one pass, so that a "%2" in the link is left as it stands.
    m_showStatus(m_load.leftOut == 1 ? QString::fromStdString(KxLoadText(IDS_KX_HELP_LEFT_OUT)).arg(first)
                                     : QString::fromStdString(KxLoadText(IDS_KX_HELP_LEFT_OUT_MORE))
                                           .arg(first, QString::number(m_load.leftOut - 1)));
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
    connect(m_back, &QAction::triggered, m_browser, &KxHelpBrowser::Back);
    connect(m_forward, &QAction::triggered, m_browser, &KxHelpBrowser::Forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_openInBrowser, &QAction::triggered, this, [this] { OpenInBrowser(); });

    // The status names what the page left out as plain text (a link may look like markup), and is
    // cut to the window's width rather than widening it.
    m_status = new QLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(m_status, 1);
    m_browser->OnStatus([this](const QString& text) {
        m_status->setText(text);
        m_status->setToolTip(text);
    });

    // Escape and Ctrl+W close it, as they close the program's other tool windows.
    auto* closing = new QAction(this);
    closing->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    addAction(closing);
    connect(closing, &QAction::triggered, this, &QWidget::close);
}

// What a page pulled in is many small blocks (a style sheet parsed into its rules) that the heap
// keeps after they are freed; given back here, a large page leaves nothing behind once the window
// is closed.
KxHelpWindow::~KxHelpWindow() {
    delete takeCentralWidget();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

QString KxHelpWindow::Status() const {
    return m_status->text();
}

void KxHelpWindow::ShowPage(const QUrl& page) {
    m_browser->ShowPage(page);
}

void KxHelpWindow::OpenInBrowser() {
    const QUrl page = m_browser->source();
    if (page.isEmpty()) return;
    if (!KxOpenUrl(page))
        KxMessageBox(this, windowTitle(),
                     QString::fromStdString(KxLoadText(IDS_KX_HELP_NO_BROWSER)) + page.toString(),
                     QMessageBox::Warning);
}
