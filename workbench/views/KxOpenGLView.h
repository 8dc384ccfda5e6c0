// The base of the document views that show the workbench in 3-D: one rendering context per view,
// painting between BeginDraw and EndDraw, and printing. A printed page carries the scene rendered
// off screen at the printer's resolution (reduced to stay within a memory budget) under a logo
// and above a footer with the document's path and the time of printing.
#pragma once

#include "framework/core/ComRecords.h"
#include "platform/archive.h"
#include "workbench/views/KxGLWidget.h"
#include "workbench/views/KxOpenGLRC.h"

#include <QImage>

#include <array>
#include <memory>

class KxMemoryArchive;
class KxViewDocument;
class QOffscreenSurface;
class QPainter;
class QPrinter;

// The page of one print job, in printer pixels: the printer's capabilities (the first eight), the
// printable rectangle inside the margins, the rectangle of the scene image and how much the
// rendered image is reduced against it.
struct KxPrintPage {
    int horzRes = 0;    // printable width
    int vertRes = 0;    // printable height
    int logPixelsX = 0; // pixels per inch
    int logPixelsY = 0;
    int horzSize = 0; // printable size in millimetres
    int vertSize = 0;
    int physicalWidth = 0; // the whole sheet
    int physicalHeight = 0;
    RECT printable{0, 0, 0, 0};
    RECT image{0, 0, 0, 0};
    int reduction = 1;
};

// A print job as the view sees it.
struct KxPrintInfo {
    QPrinter* printer = nullptr;
    // A pass that draws the print preview rather than paper.
    bool preview = false;
};

class KxOpenGLView : public KxGLWidget {
public:
    explicit KxOpenGLView(QWidget* parent = nullptr);
    ~KxOpenGLView() override;

    // The window state the user-action layer keeps; nothing here.
    virtual void SerializeState(KxMemoryArchive& archive);
    // The program's graphic settings, applied whenever a context of the view gets its initial state.
    virtual void ApplyGraphicSettings();
    virtual void DrawOverlayPass();
    // Three unit axes in red, green and blue; offscreen is 1 when drawing for printing.
    virtual void DrawContent(int offscreen);
    // Client pixels, y downwards; nothing here.
    virtual void DrawOverlay();
    // Storing: int32 1, then the camera. Loading skips the leading int32 whatever it holds.
    virtual void Serialize(pf::Archive& archive);
    // The record as Serialize loads it, into that camera.
    static void ReadRecord(pf::Archive& archive, KxCamera& camera);
    // When the print preview closes.
    virtual void OnEndPrintPreview();

    KxOpenGLRC* GetRenderingContext() const { return m_context.get(); }
    KxViewDocument* GetDocument() const { return m_document; }
    void SetDocument(KxViewDocument* document) { m_document = document; }

    // The print commands: with the print dialog, straight to the default printer, and the preview.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();
    // Print, print preview and print setup are offered exactly when the view shows a document.
    BOOL OnUpdateFilePrint() const { return m_document ? TRUE : FALSE; }
    // One page on the printer: begin, print, end.
    void PrintPages(QPrinter& printer, bool preview);

    // The page layout: margins (inches; the first is the vertical, the third the horizontal one)
    // measured from the sheet's edges, then the image below one inch of header and above half an
    // inch of footer, shaped like the client area (clientWidth by clientHeight) and centred, and the
    // reduction that keeps the rendered image within budgetKB kilobytes (3 bytes a pixel, with room
    // to spare).
    static void ComputeMargins(KxPrintPage& page, const std::array<double, 4>& margins);
    static void ComputeImageRect(KxPrintPage& page, int clientWidth, int clientHeight, int budgetKB);

    const KxPrintPage* GetPrintPage() const { return m_page.get(); }
    // The rendered scene between the beginning and the end of a print job.
    const QImage& GetScene() const { return m_scene; }

protected:
    virtual void OnDraw();
    // The print dialog; false when the user cancels.
    virtual bool OnPreparePrinting(QPrinter& printer);
    virtual void OnBeginPrinting(QPainter& painter, const KxPrintInfo& info);
    virtual void OnPrint(QPainter& painter, const KxPrintInfo& info);
    virtual void OnEndPrinting(QPainter& painter, const KxPrintInfo& info);

    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    void PreCreateWindow();
    static void GetDefaultPrinterMetrics(KxPrintPage& page);
    static void GetPageMetrics(KxPrintPage& page, const QPrinter& printer);
    QSize ClientSize() const;
    void RenderOffscreen(const KxPrintInfo& info);
    bool SetOffscreenPixelFormat(QOffscreenSurface& surface) const;
    void RenderScene(const QSize& size);
    void PrintLogo(QPainter& painter) const;
    void PrintFooter(QPainter& painter) const;

    std::unique_ptr<KxOpenGLRC> m_context;
    std::array<double, 4> m_margins{0.75, 0.75, 0.75, 0.75};
    int m_offscreenBudget = 8192;
    QImage m_scene;
    std::unique_ptr<KxPrintPage> m_page;
    KxViewDocument* m_document = nullptr;
};
