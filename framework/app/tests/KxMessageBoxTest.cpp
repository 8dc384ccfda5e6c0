// Message boxes and tooltips show outside text as it stands: a name that looks like markup is neither
// formatted nor followed to the picture it names, which, for a named pipe, would block for good.
#include "framework/app/KxMessageBox.h"
#include "AppTestSupport.h"
#include "testsupport/PipeWatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTextDocument>
#include <QTimer>

#include <string>
#include <vector>

namespace {

using apptest::AppTest;

class KxMessageBoxTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        m_pipe = std::make_unique<PipeWatch>(m_folder / "pipe");
        ASSERT_TRUE(m_pipe->Made());
    }
    void TearDown() override {
        m_pipe.reset();
        AppTest::TearDown();
    }
    // Markup that names the pipe as a picture, as a file's name can hold it: the slashes as entities.
    QString PictureOfPipe() const {
        return QString("<b>x</b> <img src=\"%1\">.qrf")
            .arg(QString::fromStdString(m_pipe->Path().string()).replace("/", "&#47;"));
    }
    std::vector<QString> Texts() const {
        return {PictureOfPipe(), "/home/user/<i>bench</i>.qrf\nFile not found.", "a < b && c > d",
                "<p>a paragraph</p>", "plain name.qrf"};
    }

    std::unique_ptr<PipeWatch> m_pipe;
};

TEST_F(KxMessageBoxTest, ABoxShowsItsTextAsItStands) {
    for (const QString& text : Texts()) {
        SCOPED_TRACE(text.toStdString());
        const std::unique_ptr<QMessageBox> box = KxMakeMessageBox(nullptr, "Quor", text, QMessageBox::Warning,
                                                                  QMessageBox::Ok | QMessageBox::Cancel);
        box->show();
        QApplication::processEvents();
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        std::vector<QString> shown;
        for (const QLabel* label : box->findChildren<QLabel*>())
            if (label->textFormat() == Qt::PlainText) shown.push_back(label->text());
        EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end())
            << "no label shows the text whole";
        box->close();
    }
    EXPECT_FALSE(m_pipe->Opened()) << "the box opened the pipe its text names";
}

// The modal box returns the user's button, and its text is plain while it waits.
TEST_F(KxMessageBoxTest, TheModalBoxAnswersTheButtonChosen) {
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        format = box->textFormat();
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(KxMessageBox(nullptr, "Quor", PictureOfPipe(), QMessageBox::Question,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No),
              QMessageBox::Yes);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_FALSE(m_pipe->Opened());
}

// A tooltip is rich text whenever Qt takes it for markup: such a text is handed over escaped, so that
// it reads as it stands; any other is left as it is.
TEST_F(KxMessageBoxTest, ATooltipReadsAsItStands) {
    for (const QString& text : Texts()) {
        SCOPED_TRACE(text.toStdString());
        const QString tip = KxPlainToolTip(text);
        if (!Qt::mightBeRichText(text)) {
            EXPECT_EQ(tip, text);
            continue;
        }
        ASSERT_TRUE(Qt::mightBeRichText(tip));
        QTextDocument document;
        document.setHtml(tip);
        // Rich text turns the line break into a paragraph separator.
        EXPECT_EQ(document.toPlainText()
                      .replace(QChar::ParagraphSeparator, '\n')
                      .replace(QChar::LineSeparator, '\n'),
                  text);
    }
}

} // namespace
