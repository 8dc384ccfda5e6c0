#include "workbench/views/KxLocal.h"
#include "workbench/views/tests/ViewsTestSupport.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

namespace {

constexpr int kWidth = 400, kHeight = 300;
constexpr char kPath[] = "/srv/bench/hydraulics-lab.qrf";
const QColor kWhite(255, 255, 255);

// Keeps what the page was printed from.
class PrintedView : public SceneView {
public:
    std::optional<KxPrintPage> page;
    QImage scene;
    int previewsEnded = 0;

    void OnEndPrintPreview() override { ++previewsEnded; }

protected:
    void OnPrint(QPainter& painter, const KxPrintInfo& info) override {
        page = *GetPrintPage();
        scene = GetScene();
        SceneView::OnPrint(painter, info);
    }
};

class PrintTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        view.draw = [this](int) {
            room.EnableLights();
            room.Draw();
        };
        view.SetDocument(&document);
        ShowAndWait(view, kWidth, kHeight);
    }

    // Prints the view to a PDF file at the printer's high resolution.
    QString PrintToPdf(const QString& name) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const QString pdf = folder.filePath(name);
        printer.setOutputFileName(pdf);
        paintOrigin = printer.pageLayout().paintRectPixels(printer.resolution()).topLeft();
        resolution = printer.resolution();
        view.PrintPages(printer, false);
        return pdf;
    }

    // The page as poppler renders it at dpi.
    QImage Render(const QString& pdf, int dpi) {
        const QString stem = folder.filePath("page");
        EXPECT_EQ(
            QProcess::execute("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf, stem}), 0);
        return QImage(stem + ".png");
    }

    QString Text(const QString& pdf) {
        const QString text = folder.filePath("page.txt");
        EXPECT_EQ(QProcess::execute("pdftotext", {"-layout", pdf, text}), 0);
        QFile file(text);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // A rectangle of the page record in pixels of a rendering at dpi.
    QRect OnRendering(const RECT& r, int dpi) const {
        const double s = static_cast<double>(dpi) / resolution;
        return QRect(QPoint(static_cast<int>((paintOrigin.x() + r.left) * s),
                            static_cast<int>((paintOrigin.y() + r.top) * s)),
                     QPoint(static_cast<int>((paintOrigin.x() + r.right) * s) - 1,
                            static_cast<int>((paintOrigin.y() + r.bottom) * s) - 1));
    }

    static int DarkPixels(const QImage& image, const QRect& area) {
        int dark = 0;
        const QRect inside = area.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128) ++dark;
        return dark;
    }

    QTemporaryDir folder;
    FixedPathDocument document{kPath};
    KxLocal room;
    PrintedView view;
    QPoint paintOrigin;
    int resolution = 0;
};

TEST_F(PrintTest, SceneIsRenderedAtTheReducedPrinterResolution) {
    const QColor screenCentre = Grab(view).pixelColor(kWidth / 2, kHeight / 2);
    const int settingsBefore = view.settingsApplied;
    PrintToPdf("scene.pdf");
    ASSERT_TRUE(view.page.has_value());
    const KxPrintPage& page = *view.page;
    EXPECT_EQ(page.logPixelsX, 1200);
    const int imageWidth = page.image.right - page.image.left,
              imageHeight = page.image.bottom - page.image.top;
    // Shaped like the window, within the memory budget.
    EXPECT_NEAR(static_cast<double>(imageHeight) / imageWidth, 0.75, 0.001);
    EXPECT_GT(page.reduction, 1);
    EXPECT_EQ(view.scene.size(), QSize(imageWidth / page.reduction, imageHeight / page.reduction));
    EXPECT_LE(static_cast<int64_t>(view.scene.width()) * view.scene.height(), 4194304);
    // The off-screen pass drew the same room from the same camera, in a context of its own that got
    // the view's graphic settings too.
    const QColor printedCentre = view.scene.pixelColor(view.scene.width() / 2, view.scene.height() / 2);
    EXPECT_TRUE(Near(printedCentre, screenCentre, 6))
        << Describe(printedCentre) << " " << Describe(screenCentre);
    EXPECT_GT(view.settingsApplied, settingsBefore);
    // The job's page and scene are gone once it ends.
    EXPECT_EQ(view.GetPrintPage(), nullptr);
    EXPECT_TRUE(view.GetScene().isNull());
}

TEST_F(PrintTest, PageShowsTheBenchUnderTheLogoAndAboveTheFooter) {
    const QColor screenCentre = Grab(view).pixelColor(kWidth / 2, kHeight / 2);
    const QString pdf = PrintToPdf("page.pdf");
    ASSERT_TRUE(view.page.has_value());
    const KxPrintPage& page = *view.page;
    constexpr int dpi = 100;
    const QImage rendered = Render(pdf, dpi);
    ASSERT_FALSE(rendered.isNull());
    rendered.save(folder.filePath("look.png"));

    const QRect image = OnRendering(page.image, dpi);
    const QColor centre = rendered.pixelColor(image.center());
    EXPECT_TRUE(Near(centre, screenCentre, 12)) << Describe(centre) << " " << Describe(screenCentre);
    // The scene fills its rectangle and nothing spills beside it.
    EXPECT_NE(rendered.pixelColor(image.left() + 2, image.top() + 2), kWhite);
    EXPECT_NE(rendered.pixelColor(image.right() - 2, image.bottom() - 2), kWhite);
    EXPECT_EQ(rendered.pixelColor(image.left() - 4, image.center().y()), kWhite);
    EXPECT_EQ(rendered.pixelColor(image.right() + 4, image.center().y()), kWhite);

    // The logo: a 300-pixel "A" 2.5 inches left of the printable right edge, a third of an inch down.
    const int logoX = page.horzRes - page.logPixelsX * 5 / 2, logoY = page.logPixelsY / 3;
    const QRect logo = OnRendering(RECT{logoX, logoY, logoX + 300, logoY + 300}, dpi);
    EXPECT_GT(DarkPixels(rendered, logo), 20);
    // The footer: a line of text half an inch above the printable bottom, from the left margin.
    const QRect footer = OnRendering(
        RECT{page.printable.left, page.vertRes - page.logPixelsY / 2, page.printable.right, page.vertRes},
        dpi);
    EXPECT_GT(DarkPixels(rendered, footer), 50);
    // Between the header and the image, and between the image and the footer, the paper is blank.
    EXPECT_EQ(DarkPixels(rendered, QRect(image.left(), logo.bottom() + 2, image.width(),
                                         image.top() - logo.bottom() - 4)),
              0);
    EXPECT_EQ(DarkPixels(rendered, QRect(image.left(), image.bottom() + 2, image.width(),
                                         footer.top() - image.bottom() - 4)),
              0);
}

TEST_F(PrintTest, FooterNamesTheDocumentAndTheTimeOfPrinting) {
    const QString text = Text(PrintToPdf("footer.pdf"));
    EXPECT_TRUE(text.contains(kPath)) << text.toStdString();
    const QRegularExpression stamp(QString::fromLatin1(kPath) +
                                   R"(\s+(\d{4}-\d{2}-\d{2})\s+\d{2}:\d{2}:\d{2})");
    const QRegularExpressionMatch match = stamp.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    const QDate printed = QDate::fromString(match.captured(1), Qt::ISODate);
    EXPECT_LE(std::abs(printed.daysTo(QDate::currentDate())), 1);
    EXPECT_TRUE(text.contains("A")) << text.toStdString();
}

TEST_F(PrintTest, PreviewRendersTheWindowSizeWithTheDefaultPrintersMetrics) {
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("preview.pdf"));
    view.PrintPages(printer, true);
    ASSERT_TRUE(view.page.has_value());
    // Without default printer settings the metrics stay 0.
    EXPECT_EQ(view.page->horzRes, 0);
    EXPECT_EQ(view.page->logPixelsX, 0);
    EXPECT_EQ(view.page->physicalHeight, 0);
    EXPECT_EQ(view.scene.size(), QSize(kWidth, kHeight));
}

TEST_F(PrintTest, PreviewDialogDrawsPreviewPassesAndEndsThePreview) {
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
    // Closes the preview once it has drawn its page (or gives up after a while).
    int ticks = 0;
    QTimer closer;
    closer.setInterval(50);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* preview = QApplication::activeModalWidget();
        if (preview && (view.page || ++ticks > 200)) preview->close();
    });
    closer.start();
    view.OnFilePrintPreview();
    ASSERT_TRUE(view.page.has_value());
    EXPECT_EQ(view.scene.size(), QSize(kWidth, kHeight));
    EXPECT_EQ(view.page->horzRes, 0);
    EXPECT_EQ(view.previewsEnded, 1);
}

TEST_F(PrintTest, PrintingIsOfferedOnlyForAViewOfADocument) {
    EXPECT_TRUE(view.OnUpdateFilePrint());
    view.SetDocument(nullptr);
    EXPECT_FALSE(view.OnUpdateFilePrint());
}

} // namespace
