#include "workbench/tools/KxSaveDlg.h"

#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxWindow.h"
#include "workbench/QuorIds.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// The window grows with the question between these lengths.
constexpr int kShortQuestion = 25;
constexpr int kLongQuestion = 100;
constexpr int kClientHeight = 90;
constexpr QRect kQuestion(52, 10, 0, 41);
// Room kept right of a question that widens the window.
constexpr int kTextMargin = 10;
constexpr QSize kButton(50, 23);
constexpr int kButtonTop = 62;
constexpr QRect kIcon(10, 14, 32, 32);

} // namespace

QSize KxSaveDlg::ClientSize(int length) {
    if (length > kLongQuestion) return QSize(550, kClientHeight);
    if (length <= kShortQuestion) return QSize(205, kClientHeight);
    return QSize(5 * length + 102, kClientHeight);
}

int KxSaveDlg::TextWidth(int length) {
    if (length > kLongQuestion) return 450;
    if (length <= kShortQuestion) return 179;
    return 5 * length + 52;
}

KxSaveDlg::KxSaveDlg(const std::string& name, QWidget* parent)
    : KxDlg(IDD_SAVE_QUESTION, parent), m_name(name) {}

BOOL KxSaveDlg::OnInitDialog() {
    const int length = static_cast<int>(m_name.size() + KxLoadText(IDS_SAVE_CHANGES_TO).size());
    QSize client = ClientSize(length);
    int textWidth = TextWidth(length);
    // The sizes count 5 pixels a character, as the design's font has them; a wider font widens the
    // window so that the question shows whole. The name is never broken: wrapped at its hyphens, a
    // name read as two. A question wider than the widest window puts the name on a line of its own,
    // and a name wider than that widens the window as far as the screen lets it.
    if (auto* question = qobject_cast<QLabel*>(GetDlgItem(IDC_SAVE_QUESTION))) {
        question->setWordWrap(false);
        const QFontMetrics font = question->fontMetrics();
        const int widest = std::max(ClientSize(kLongQuestion + 1).width(), client.width());
        int needed = font.horizontalAdvance(QString::fromStdString(Question()));
        m_nameOnItsOwnLine = kQuestion.left() + needed + kTextMargin > widest;
        if (m_nameOnItsOwnLine)
            needed = std::max(font.horizontalAdvance(QString::fromStdString(KxLoadText(IDS_SAVE_CHANGES_TO))),
                              font.horizontalAdvance(QString::fromStdString(m_name + "?")));
        const int screenWidth = screen() ? screen()->availableGeometry().width() : widest;
        if (kQuestion.left() + needed + kTextMargin > client.width()) {
            client.setWidth(std::min(kQuestion.left() + needed + kTextMargin, std::max(widest, screenWidth)));
            textWidth = client.width() - kQuestion.left() - kTextMargin;
        }
    }
    setFixedSize(client);
    if (auto* question = qobject_cast<QLabel*>(GetDlgItem(IDC_SAVE_QUESTION)))
        question->setGeometry(kQuestion.left(), kQuestion.top(), textWidth, kQuestion.height());
    if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(IDC_SAVE_ICON))) {
        icon->setGeometry(kIcon);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(kIcon.size()));
    }
    const struct {
        int id;
        int left;
        int result;
    } buttons[] = {{IDC_SAVE_YES, client.width() / 2 - 85, resultYes},
                   {IDC_SAVE_NO, client.width() / 2 - 25, resultNo},
                   {IDC_SAVE_CANCEL, client.width() / 2 + 35, resultCancel}};
    for (const auto& button : buttons) {
        auto* push = qobject_cast<QPushButton*>(GetDlgItem(button.id));
        if (!push) continue;
        push->setGeometry(QRect(QPoint(button.left, kButtonTop), kButton));
        connect(push, &QPushButton::clicked, this, [this, result = button.result] { Answer(result); });
    }
    const QWidget* owner = m_pParentWnd ? m_pParentWnd->window() : nullptr;
    const QRect area = owner ? owner->frameGeometry() : screen()->availableGeometry();
    move(area.center() - rect().center());
    TranslateDialog();
    return TRUE;
}

std::string KxSaveDlg::Question() const {
    return KxLoadText(IDS_SAVE_CHANGES_TO) + " " + m_name + "?";
}

void KxSaveDlg::TranslateDialog() {
    if (QWidget* question = GetDlgItem(IDC_SAVE_QUESTION))
        KxSetWindowText(question, m_nameOnItsOwnLine
                                      ? KxLoadText(IDS_SAVE_CHANGES_TO) + "\n" + m_name + "?"
                                      : Question());
    KxDlg::TranslateDialog();
}

void KxSaveDlg::Answer(int result) {
    m_result = result;
    if (result == resultCancel)
        KxDlg::reject();
    else
        KxDlg::accept();
}

void KxSaveDlg::reject() {
    m_result = resultCancel;
    KxDlg::reject();
}
