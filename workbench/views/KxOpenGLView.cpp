/*
 * Shows a scene in a window and prints the same scene on one page. Qt's callbacks create, resize
 * and paint through the view's KxOpenGLRC, while a print job lays out the page, renders the scene
 * into an image off screen and then draws logo, footer and image with a QPainter. Both paths run
 * DrawContent and DrawOverlayPass with the same camera, so a subclass supplies its content once.
 * The page and the image exist from OnBeginPrinting to OnEndPrinting, and OnPrint relies on both.
 */
#include "workbench/views/KxOpenGLView.h"

#include "workbench/document/KxViewDocument.h"

#include <QFont>
#include <QFontMetrics>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <ctime>
#include <optional>

namespace {

constexpr int32_t kViewVersion = 1;

constexpr char kLogoFace[] = "KxSoft";
constexpr int kLogoHeight = 300;
constexpr char kLogoText[] = "A";
constexpr char kFooterFace[] = "MS Sans Serif";
constexpr int kFooterHeight = 35; // per 300 pixels per inch
constexpr char kFooterSeparator[] = "     ";
constexpr char kFooterTimeFormat[] = "%Y-%m-%d    %H:%M:%S";

// RECT's right and bottom lie just outside the area, so the plain difference is the size: 100 to
// 300 is 200 wide.
QRect ToQRect(const RECT& rect) {
    return {static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right - rect.left),
            static_cast<int>(rect.bottom - rect.top)};
}

std::string LocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // strftime returns 0 when the text does not fit, and the buffer is then unspecified, so an
    // empty string is returned instead.
    return std::strftime(text, sizeof text, kFooterTimeFormat, &local) ? std::string(text) : std::string();
}

// Text drawn with its cell's top-left corner at (x, y).
void DrawTextAt(QPainter& painter, int x, int y, const QString& text) {
    // drawText places the baseline, so the ascent is added. The metrics are taken for the
    // painter's device, as a printer's resolution differs from the screen's.
    painter.drawText(x, y + QFontMetrics(painter.font(), painter.device()).ascent(), text);
}

} // namespace

KxOpenGLView::KxOpenGLView(QWidget* parent)
    : KxGLWidget(parent), m_context(std::make_unique<KxOpenGLRC>(this, this)) {
    PreCreateWindow();
}

KxOpenGLView::~KxOpenGLView() = default;

void KxOpenGLView::PreCreateWindow() {
    // Qt makes the view's context when the view is first shown, in the format set before.
    m_context->SetupPixelFormat();
}

void KxOpenGLView::SerializeState(KxMemoryArchive&) {}

void KxOpenGLView::ApplyGraphicSettings() {}

void KxOpenGLView::DrawOverlayPass() {
    m_context->BeginOverlay();
    DrawOverlay();
    m_context->EndOverlay();
}

void KxOpenGLView::DrawContent(int) {
    KxDrawAxes();
}

void KxOpenGLView::DrawOverlay() {}

void KxOpenGLView::Serialize(pf::Archive& archive) {
    // Loading goes straight into the live camera, so the next paint shows the loaded view.
    if (!archive.IsStoring()) return ReadRecord(archive, m_context->GetCamera());
    archive << kViewVersion;
    m_context->GetCamera().Serialize(archive);
}

void KxOpenGLView::ReadRecord(pf::Archive& archive, KxCamera& camera) {
    int32_t version = 0;
    // The value is not used, but it has to be read to bring the archive to the start of the
    // camera.
    archive >> version;
    camera.Serialize(archive);
}

void KxOpenGLView::OnEndPrintPreview() {}

void KxOpenGLView::initializeGL() {
    // When this fails the context object holds no context, so BeginDraw refuses and OnDraw paints
    // nothing.
    m_context->Create();
}

void KxOpenGLView::resizeGL(int width, int height) {
    const qreal ratio = devicePixelRatio();
    // Qt passes device-independent sizes while the viewport needs pixels: 800 by 600 at ratio 1.5
    // becomes 1200 by 900.
    m_context->Resize(static_cast<int>(width * ratio), static_cast<int>(height * ratio));
}

void KxOpenGLView::paintGL() {
    OnDraw();
}

void KxOpenGLView::OnDraw() {
    // Null arguments select the view's own window. After a refusal EndDraw must not run: it would
    // restore and empty a save slot that this pass did not fill.
    if (!m_context->BeginDraw(nullptr, nullptr)) return;
    DrawContent(0);
    DrawOverlayPass();
    m_context->EndDraw(nullptr, nullptr);
}

QSize KxOpenGLView::ClientSize() const {
    return size() * devicePixelRatio();
}

void KxOpenGLView::OnFilePrint() {
    QPrinter printer(QPrinter::HighResolution);
    if (OnPreparePrinting(printer)) PrintPages(printer, false);
}

void KxOpenGLView::OnFilePrintDirect() {
    QPrinter printer(QPrinter::HighResolution);
    PrintPages(printer, false);
}

void KxOpenGLView::OnFilePrintPreview() {
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    // The preview draws its pages through a picture engine; its Print button prints on paper.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        // The lambda runs whenever the dialog wants the pages, so one preview may render the scene
        // several times. The engine type tells the preview's drawing from a real print.
        PrintPages(*target, target->paintEngine()->type() == QPaintEngine::Picture);
    });
    // exec blocks until the dialog closes, which keeps the printer on this stack frame alive for
    // as long as the dialog uses it.
    preview.exec();
    OnEndPrintPreview();
}

bool KxOpenGLView::OnPreparePrinting(QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
}

void KxOpenGLView::PrintPages(QPrinter& printer, bool preview) {
    QPainter painter;
    // If the printer cannot be opened none of the three steps runs, so no page or image is left
    // behind.
    if (!painter.begin(&printer)) return;
    const KxPrintInfo info{&printer, preview};
    OnBeginPrinting(painter, info);
    OnPrint(painter, info);
    OnEndPrinting(painter, info);
    painter.end();
}

// Each step reads what the one before it stored in m_page: metrics, margins, image rectangle with
// its reduction, then the rendering.
void KxOpenGLView::OnBeginPrinting(QPainter&, const KxPrintInfo& info) {
    m_page = std::make_unique<KxPrintPage>();
    if (info.preview)
        GetDefaultPrinterMetrics(*m_page);
    else
        GetPageMetrics(*m_page, *info.printer);
    ComputeMargins(*m_page, m_margins);
    const QSize client = ClientSize();
    ComputeImageRect(*m_page, client.width(), client.height(), m_offscreenBudget);
    RenderOffscreen(info);
}

void KxOpenGLView::OnPrint(QPainter& painter, const KxPrintInfo&) {
    // The layout is in device pixels, so any transform on the painter has to go first.
    painter.resetTransform();
    PrintLogo(painter);
    PrintFooter(painter);
    // The image is stretched to its rectangle, which brings a reduced rendering back to full size
    // on paper.
    if (!m_scene.isNull()) painter.drawImage(ToQRect(m_page->image), m_scene);
}

void KxOpenGLView::OnEndPrinting(QPainter&, const KxPrintInfo&) {
    m_page.reset();
    m_scene = QImage();
}

void KxOpenGLView::GetDefaultPrinterMetrics(KxPrintPage& page) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default printer the metrics stay 0 and the layout comes out as empty rectangles.
    if (info.isNull()) return;
    const QPrinter printer(info, QPrinter::HighResolution);
    GetPageMetrics(page, printer);
    page.reduction = 1;
}

void KxOpenGLView::GetPageMetrics(KxPrintPage& page, const QPrinter& printer) {
    // QPrinter's width and height cover the printable area, while the full rectangle below covers
    // the sheet; ComputeMargins needs both to find the border.
    page.horzRes = printer.width();
    page.vertRes = printer.height();
    page.logPixelsX = printer.logicalDpiX();
    page.logPixelsY = printer.logicalDpiY();
    page.horzSize = printer.widthMM();
    page.vertSize = printer.heightMM();
    const QRect sheet = printer.pageLayout().fullRectPixels(printer.resolution());
    page.physicalWidth = sheet.width();
    page.physicalHeight = sheet.height();
}

// Results count from the corner of the printable area, not of the sheet. At 600 pixels per inch,
// with a sheet 5100 wide of which 4900 are printable, 0.75 inch is 450; less the border of 100,
// left is 350 and right 4900 - 350 = 4550. Margins 1 and 3 are not read, as the opposite edges
// mirror these two.
void KxOpenGLView::ComputeMargins(KxPrintPage& page, const std::array<double, 4>& margins) {
    // The unprintable border is taken to be split evenly between opposite edges.
    const int left = static_cast<int>(page.logPixelsX * margins[2]) - (page.physicalWidth - page.horzRes) / 2;
    const int top = static_cast<int>(page.logPixelsY * margins[0]) - (page.physicalHeight - page.vertRes) / 2;
    page.printable = RECT{left, top, page.horzRes - left, page.vertRes - top};
}

// Takes a finished printable rectangle from ComputeMargins. The following examples use 600 pixels
// per inch, a printable rectangle from (350, 350) to (4550, 6050) and a client area of 800 by 600.
void KxOpenGLView::ComputeImageRect(KxPrintPage& page, int clientWidth, int clientHeight, int budgetKB) {
    RECT& image = page.image;
    image = page.printable;
    // One inch of header and half an inch of footer, both measured with the horizontal resolution.
    image.top += page.logPixelsX;
    // In the example the image area now runs from 950 to 5750, so it is 4200 wide and 4800 high.
    image.bottom -= static_cast<int>(page.logPixelsX * 0.5);
    const int width = image.right - image.left;
    const int height = image.bottom - image.top;
    // An empty client area or page leaves the rectangle unshaped and avoids dividing by zero.
    if (clientWidth > 0 && clientHeight > 0 && width > 0 && height > 0) {
        const double ratio = static_cast<double>(clientHeight) / clientWidth;
        // An area flatter than the client is narrowed at the sides; otherwise its height is cut.
        if (static_cast<double>(height) / width < ratio) {
            const int margin = (width - static_cast<int>(height / ratio)) / 2;
            image.left += margin;
            image.right -= margin;
        } else {
            // With a ratio of 0.75 the height wanted is 3150, so (4800 - 3150) / 2 = 825 comes off
            // at top and bottom.
            const int margin = (height - static_cast<int>(ratio * width)) / 2;
            image.top += margin;
            image.bottom -= margin;
        }
    }
    const int64_t finalWidth = image.right - image.left;
    const int64_t finalHeight = image.bottom - image.top;
    // Computed in 64 bits because the product can pass the 32-bit range at high printer
    // resolutions. An empty image counts as 0 and keeps the factor at 1.
    const int64_t area = finalWidth > 0 && finalHeight > 0 ? 2 * finalWidth * finalHeight : 0;
    const int64_t budget = static_cast<int64_t>(budgetKB) * 1024;
    int64_t factor = 1;
    // The measure is twice the pixel count, divided by the square of the factor. For 4200 by 3150
    // it is 26,460,000 against 8192 * 1024 = 8,388,608; factor 2 brings it to 6,615,000, so the
    // reduction is 2.
    while (area / (factor * factor) > budget)
        factor *= 2;
    page.reduction = static_cast<int>(factor);
}

void KxOpenGLView::RenderOffscreen(const KxPrintInfo& info) {
    const QRect image = ToQRect(m_page->image);
    const int factor = m_page->reduction;
    // The preview renders at window size, whatever the reduction. Paper uses the reduced
    // rectangle, so 4200 by 3150 with factor 2 is rendered at 2100 by 1575.
    const QSize size = info.preview ? ClientSize() : QSize(image.width() / factor, image.height() / factor);
    // Dropped first, so that an empty size leaves a null image, which OnPrint skips.
    m_scene = QImage();
    if (size.isEmpty()) return;
    // Left blank (white paper) when no off-screen context can be made.
    m_scene = QImage(size, QImage::Format_RGB888);
    m_scene.fill(Qt::white);
    KxGLDC savedDC;
    HGLRC savedContext = nullptr;
    // Kept in locals and not in the context object's save slot, because BeginDraw inside
    // RenderScene needs that slot free. RenderScene leaves no context current once it has made its
    // own, hence the restore below.
    KxOpenGLRC::GetCurrentPair(savedDC, savedContext);
    RenderScene(size);
    if (savedContext && savedDC.surface) m_context->SetCurrentRC(&savedDC, savedContext);
}

bool KxOpenGLView::SetOffscreenPixelFormat(QOffscreenSurface& surface) const {
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(32);
    // A surface takes its format when it is created, so this has to come first. The platform may
    // settle on other values, and RenderScene therefore gives the context the surface's resulting
    // format.
    surface.setFormat(format);
    surface.create();
    return surface.isValid();
}

void KxOpenGLView::RenderScene(const QSize& size) {
    // Declared before the context so that it is destroyed after it.
    QOffscreenSurface surface;
    QOpenGLContext context;
    // Sharing has to be set before create; it lets display lists built for the window be drawn
    // here as well.
    context.setShareContext(QOpenGLContext::globalShareContext());
    if (!SetOffscreenPixelFormat(surface)) return;
    context.setFormat(surface.format());
    if (!context.create() || !context.makeCurrent(&surface)) return;
    GLint limits[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, limits);
    std::optional<QOpenGLFramebufferObject> target;
    // A target beyond the viewport limits could not be filled in one pass; it is not made, and the
    // image stays white.
    if (size.width() <= limits[0] && size.height() <= limits[1])
        target.emplace(size, QOpenGLFramebufferObject::Depth, GL_TEXTURE_2D, GL_RGB8);
    if (!target || !target->isValid() || !target->bind()) {
        context.doneCurrent();
        return;
    }
    const KxGLDC memory{&surface, target->handle()};
    glViewport(0, 0, size.width(), size.height());
    // This is the camera the window uses too. As the image is shaped like the client area, 2100 by
    // 1575 gives the same 1.333 as 800 by 600.
    m_context->GetCamera().SetAspect(static_cast<double>(size.width()) / size.height());
    // A new context starts with OpenGL's defaults, so it needs the state that Create gave the
    // window's context.
    m_context->InitGL(&context);
    m_context->ApplyProjection();
    m_context->ApplyModelView();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // BeginDraw saves this context with the target bound, and EndDraw brings that same pair back,
    // so glReadPixels below still reads from the target.
    if (m_context->BeginDraw(&memory, &context)) {
        DrawContent(1);
        DrawOverlayPass();
        m_context->EndDraw(&memory, &context);
    }
    glFinish();
    // Rows come bottom-up, 4-byte aligned like the image's own.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // A row of 2101 pixels has 6303 bytes and takes 6304 on both sides. With another alignment the
    // rows would shift against each other.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size.width(), size.height(), GL_RGB, GL_UNSIGNED_BYTE, m_scene.bits());
    glPopClientAttrib();
    m_scene = m_scene.mirrored();
    // The framebuffer object has to be released while its context is still current.
    target.reset();
    context.doneCurrent();
}

void KxOpenGLView::PrintLogo(QPainter& painter) const {
    const QPaintDevice* device = painter.device();
    QFont font(kLogoFace);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kLogoHeight);
    font.setWeight(QFont::Normal);
    painter.save();
    painter.setFont(font);
    // The logo starts two and a half inches from the right edge and a third of an inch down: at
    // 600 pixels per inch and a width of 4900, at (3400, 200). Multiplying by 5 before halving
    // keeps the half inch in whole numbers.
    DrawTextAt(painter, device->width() - device->logicalDpiX() * 5 / 2, device->logicalDpiY() / 3,
               kLogoText);
    painter.restore();
}

void KxOpenGLView::PrintFooter(QPainter& painter) const {
    const QPaintDevice* device = painter.device();
    QFont font(kFooterFace);
    font.setStyleHint(QFont::SansSerif);
    // A height of 0 (below 300 pixels per inch) keeps the font's own size.
    const int height = m_page->logPixelsX / 300 * kFooterHeight;
    // The division drops the remainder, so the height grows in steps: 300 to 599 pixels per inch
    // give 35, and 600 gives 70.
    if (height > 0) font.setPixelSize(height);
    font.setWeight(QFont::Normal);
    // Without a document the path is empty, and the footer holds just the separator and the time.
    const std::string path = m_document ? m_document->GetPathName() : std::string();
    painter.save();
    painter.setFont(font);
    // The text starts at the left margin, half an inch above the bottom of the printable area. In
    // the example that is 6400 - 300 = 6100, below the image area's end at 5750.
    DrawTextAt(painter, m_page->printable.left, device->height() - device->logicalDpiY() / 2,
               QString::fromStdString(path + kFooterSeparator + LocalTime()));
    painter.restore();
}
