/*
 * Fills a dialog with an OpenGL widget and routes that widget's callbacks to one rendering
 * context. Create sets up the pixel format before the window is built, the widget's initializeGL
 * then creates the context, and each paint runs DrawContent and the overlay pass between BeginDraw
 * and EndDraw. Derived windows change the picture or the caption by overriding the virtual
 * methods.
 */
#include "workbench/views/KxOpenGLDlg.h"

#include "framework/app/KxLanguage.h"
#include "framework/core/KxUIntArray.h"
#include "workbench/views/KxCamera.h"

#include <QVBoxLayout>

namespace {

constexpr int32_t kDialogVersion = 2;
constexpr int32_t kVersionWithCamera = 1;

} // namespace

// The dialog's client area: the views' GL widget, handing its context's life and painting to the dialog.
class KxOpenGLDlg::Surface : public KxGLWidget {
public:
    explicit Surface(KxOpenGLDlg* dialog) : KxGLWidget(dialog), m_dialog(dialog) {}

protected:
    void initializeGL() override { m_dialog->OnCreateContext(); }
    void resizeGL(int width, int height) override {
        // The widget reports logical pixels while the context is sized in device pixels: a width
        // of 400 at a ratio of 1.5 becomes 600.
        const qreal ratio = devicePixelRatio();
        m_dialog->m_context->Resize(static_cast<int>(width * ratio), static_cast<int>(height * ratio));
    }
    void paintGL() override { m_dialog->OnPaint(); }

private:
    KxOpenGLDlg* m_dialog;
};

// The surface is declared before the context in the class, so it already exists when the context
// is constructed with it.
KxOpenGLDlg::KxOpenGLDlg()
    : QuorDlg(IDD, nullptr), m_surface(new Surface(this)),
      m_context(std::make_unique<KxOpenGLRC>(m_surface, nullptr)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_surface);
}

KxOpenGLDlg::~KxOpenGLDlg() {
    // The surface is a child widget that goes only in the QWidget destructor, so it still exists
    // here while the context is destroyed.
    m_context->Destroy();
}

KxGLWidget* KxOpenGLDlg::GetSurface() const {
    return m_surface;
}

BOOL KxOpenGLDlg::Create(QWidget* parent) {
    m_context->SetupPixelFormat();
    return QuorDlg::Create(parent);
}

void KxOpenGLDlg::OnCreateContext() {
    m_context->Create();
}

void KxOpenGLDlg::OnPaint() {
    // If drawing can't begin, the frame is skipped together with its EndDraw.
    if (!m_context->BeginDraw(nullptr, nullptr)) return;
    DrawContent(0);
    DrawOverlayPass();
    m_context->EndDraw(nullptr, nullptr);
}

void KxOpenGLDlg::PlaceWindow(int width, int height) {
    // A zero height keeps the previous aspect and avoids a division by zero.
    if (height != 0) m_aspect = static_cast<float>(width) / static_cast<float>(height);
    resize(width, height);
    raise();
}

void KxOpenGLDlg::DrawOverlayPass() {
    m_context->BeginOverlay();
    DrawOverlay();
    m_context->EndOverlay();
}

void KxOpenGLDlg::DrawContent(int) { KxDrawAxes(); }

void KxOpenGLDlg::DrawOverlay() {}

void KxOpenGLDlg::TranslateDialog() {
    UpdateTitle();
    KxLanguage::TranslateDialog(this, m_titleId);
    m_surface->update();
}

KxCOMObject KxOpenGLDlg::GetWindowComponent() const {
    return {};
}

int KxOpenGLDlg::GetWindowKind() const {
    return 0;
}

void KxOpenGLDlg::UpdateTitle() {
    KxCOMObject component = GetWindowComponent();
    const int kind = GetWindowKind();
    std::string text;
    KxUIntArray path;
    path.push_back(0);
    if (component.GetUnknown()) component.GetToolTipText(path, text);
    m_name.clear();
    m_title.clear();
    if (component.GetUnknown() && text != kxNoToolTip) {
        // "A\nBC\nD" gives the name "A" and the title "BC". Without a line break the whole text is
        // the name; with only one, the count is huge and substr stops at the end of the text.
        const size_t split = text.find('\n');
        m_name = text.substr(0, split);
        if (split != std::string::npos)
            m_title = text.substr(split + 1, text.find('\n', split + 1) - split - 1);
    }
    if (kind == kxMeterWindow || kind == kxFrontPanelWindow)
        setWindowTitle(QString::fromStdString(m_name + ":" + m_title));
}

void KxOpenGLDlg::Serialize(pf::Archive& archive) {
    if (archive.IsStoring()) {
        archive << kDialogVersion;
        QuorDlg::Serialize(archive);
        return;
    }
    int32_t version = 0;
    archive >> version;
    QuorDlg::Serialize(archive);
    // Only version 1 has a camera after the dialog's record; it must be read even though it is
    // dropped, so that the archive stands at whatever follows.
    if (version != kVersionWithCamera) return;
    KxCamera dropped;
    dropped.Serialize(archive);
}
