// Message boxes, tooltips and labels show outside text as it stands: a name that looks like markup is
// neither formatted nor followed to the picture it names, which, for a named pipe, would block for good.
#include "framework/app/KxMessageBox.h"
#include "AppTestSupport.h"
#include "testsupport/DialogDriver.h"
#include "testsupport/PipeWatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QToolTip>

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

// The modal box returns the user's button, and its text is plain while it waits. The driver answers
// the box whenever it comes up; a call that returned without one fails at once.
TEST_F(KxMessageBoxTest, TheModalBoxAnswersTheButtonChosen) {
    Qt::TextFormat format = Qt::AutoText;
    const circuittest::DialogDriver<QMessageBox> user([&](QMessageBox& box) {
        format = box.textFormat();
        box.button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(KxMessageBox(nullptr, "Quor", PictureOfPipe(), QMessageBox::Question,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No),
              QMessageBox::Yes);
    EXPECT_TRUE(user.Ran()) << "no modal box came up";
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_FALSE(m_pipe->Opened());
}

// Under the program's rule every tooltip shows its text as it stands: Qt would take one that looks
// like markup for rich text.
TEST_F(KxMessageBoxTest, ATooltipReadsAsItStands) {
    KxKeepOutsideTextPlain();
    QWidget owner;
    owner.show();
    for (const QString& text : Texts()) {
        SCOPED_TRACE(text.toStdString());
        QToolTip::showText(owner.mapToGlobal(QPoint(5, 5)), text, &owner);
        const QLabel* tip = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->inherits("QTipLabel") && window->isVisible()) tip = qobject_cast<QLabel*>(window);
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->text(), text);
        EXPECT_EQ(tip->textFormat(), Qt::PlainText);
        QToolTip::hideText();
    }
    EXPECT_FALSE(m_pipe->Opened()) << "a tooltip opened the pipe its text names";
}

// A label left to guess the format (Qt's own boxes and dialogs make them so) shows the text as it
// stands, given before the label shows or after, and reads no picture the text names; one set to rich
// text on purpose, as the program's own rich texts are, keeps its markup.
TEST_F(KxMessageBoxTest, NoLabelTakesOutsideTextForMarkupUnlessSetToRichTextOnPurpose) {
    KxKeepOutsideTextPlain();
    QLabel before(PictureOfPipe());
    before.show();
    QLabel after;
    after.show();
    after.setText(PictureOfPipe());
    QLabel rich;
    rich.setTextFormat(Qt::RichText);
    rich.setText("<b>Quor</b>");
    rich.show();
    QApplication::processEvents();
    for (const QLabel* label : {&before, &after}) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), PictureOfPipe());
        EXPECT_GT(label->sizeHint().width(), 0);
    }
    EXPECT_EQ(rich.textFormat(), Qt::RichText);
    EXPECT_FALSE(m_pipe->Opened()) << "a label opened the pipe its text names";
}

} // namespace
