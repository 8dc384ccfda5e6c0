// The lines between the program and its help program: a request comes back as it was sent, whatever
// its link holds; a line that breaks the rules is no request; a line longer than the bound breaks the
// connection rather than growing the reader's buffer.
#include "framework/app/KxHelpWire.h"

#include <gtest/gtest.h>

namespace {

TEST(KxHelpWireTest, ARequestComesBackAsItWasSent) {
    const KxHelpWire::ShowRequest requests[] = {
        {1, QRect(), QRect(), QUrl::fromLocalFile("/help/Quor0.html")},
        {42, QRect(-8, 20, 760, 820), QRect(300, -4, 240, 180), QUrl("file:///help/Hydraulics0.html#65600")},
        {7, QRect(0, 0, 1, 1), QRect(), QUrl::fromLocalFile("/a folder/with spaces/<b>%41\n0.html")},
    };
    for (const KxHelpWire::ShowRequest& sent : requests) {
        SCOPED_TRACE(sent.page.toString().toStdString());
        QByteArray read = KxHelpWire::ShowLine(sent);
        const std::optional<QList<QByteArray>> lines = KxHelpWire::TakeLines(read);
        ASSERT_TRUE(lines);
        ASSERT_EQ(lines->size(), 1);
        EXPECT_TRUE(read.isEmpty());
        const std::optional<KxHelpWire::ShowRequest> taken = KxHelpWire::ParseShow(lines->front());
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->sequence, sent.sequence);
        EXPECT_EQ(taken->place, sent.place);
        EXPECT_EQ(taken->keepClear, sent.keepClear);
        EXPECT_EQ(taken->page, sent.page);
    }
    // What the help program says of a page comes back too, an empty status included.
    for (const QString& status : {QString(), QString("Left out of this page: a b%c\n")}) {
        const QList<QByteArray> words =
            KxHelpWire::Words(KxHelpWire::ShownLine(3, QUrl("file:///p.html#x"), status).chopped(1));
        ASSERT_EQ(words.size(), 4);
        EXPECT_EQ(KxHelpWire::Link(words[2]), QUrl("file:///p.html#x"));
        EXPECT_EQ(KxHelpWire::Text(words[3]), status);
    }
}

TEST(KxHelpWireTest, ALineThatBreaksTheRulesIsNoRequestAndAnOverlongOneBreaksTheConnection) {
    for (const char* line :
         {"", "show", "show 1 0 0 0 0", "show 1 0 0 0 0 file:///a.html", "show x 0 0 0 0 0 0 0 0 file:///a.html",
          "show 1 0 0 0 y 0 0 0 0 file:///a", "show 1 0 0 0 0 0 0 z 0 file:///a",
          "show 1 0 0 0 0 0 0 0 0 file:///a.html extra", "open 1 0 0 0 0 0 0 0 0 file:///a.html",
          "show 1 0 0 0 0 0 0 0 0 %zz"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(KxHelpWire::ParseShow(line));
    }
    QByteArray read = "show 1 0 0 0 0 file:///a.html\nsho";
    const std::optional<QList<QByteArray>> lines = KxHelpWire::TakeLines(read);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), 1);
    EXPECT_EQ(read, "sho");
    QByteArray endless(KxHelpWire::kMostLine + 1, 'x');
    EXPECT_FALSE(KxHelpWire::TakeLines(endless));
    QByteArray whole = QByteArray(KxHelpWire::kMostLine + 1, 'x') + '\n';
    EXPECT_FALSE(KxHelpWire::TakeLines(whole));
}

} // namespace
