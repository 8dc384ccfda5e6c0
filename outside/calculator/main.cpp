// The stand-in for the desktop's calculator: a window titled "Calculator" with a display and a keypad
// that works left to right, as a pocket calculator does. -RegServer and -UnregServer write and remove
// the key that tells the workbench where the stand-in lies.
#include "outside/server/KxLocalServer.h"
#include "platform/registry.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

namespace {

// Shows a keypad whose keys feed one display, and keeps a running total beside it. An operator key
// first carries out the operation pressed before it, then waits as the pending one, so 2 + 3 * 4 =
// goes 2, 5, 20 with no precedence. The registering switches are handled before any window is
// made.
constexpr char kKey[] = "Software\\Quandrel\\Calculator";

class Calculator : public QWidget {
public:
    Calculator() {
        setWindowTitle("Calculator");
        auto* grid = new QGridLayout(this);
        m_display = new QLineEdit("0", this);
        m_display->setReadOnly(true);
        m_display->setAlignment(Qt::AlignRight);
        grid->addWidget(m_display, 0, 0, 1, 4);
        const char* keys[] = {"7", "8", "9", "/", "4", "5", "6", "*", "1", "2", "3", "-", "0", ".", "=", "+"};
        for (int i = 0; i < 16; ++i) {
            auto* button = new QPushButton(keys[i], this);
            grid->addWidget(button, 1 + i / 4, i % 4);
            // Copied into the handler, which runs long after the loop has ended; the 6 at i = 6
            // lands in row 2, column 2.
            const QChar key = QLatin1Char(keys[i][0]);
            connect(button, &QPushButton::clicked, this, [this, key] { Press(key); });
        }
        auto* clear = new QPushButton("C", this);
        grid->addWidget(clear, 5, 0, 1, 4);
        connect(clear, &QPushButton::clicked, this, [this] { Clear(); });
    }

private:
    void Press(QChar key) {
        if (key.isDigit() || key == '.') {
            // After an operator the display still shows the total, so the first digit must replace
            // it, not extend it.
            if (m_fresh || m_display->text() == "0") m_display->clear();
            // Tested after the clearing, so a point in an old result does not block one in the new
            // number.
            if (key != '.' || !m_display->text().contains('.')) m_display->setText(m_display->text() + key);
            m_fresh = false;
            return;
        }
        // Must come before the new operation is stored, since it uses the earlier one.
        Apply();
        // After "=" nothing is pending, so the next operator takes the display as the new total,
        // whether typed or left there.
        m_operation = key == '=' ? QChar() : key;
        m_fresh = true;
    }
    // Dividing by zero gives 0.
    void Apply() {
        const double value = m_display->text().toDouble();
        if (m_operation == '+')
            m_total += value;
        else if (m_operation == '-')
            m_total -= value;
        else if (m_operation == '*')
            m_total *= value;
        else if (m_operation == '/')
            m_total = value != 0 ? m_total / value : 0;
        else
            m_total = value;
        m_display->setText(QString::number(m_total, 'g', 12));
    }
    void Clear() {
        m_total = 0;
        m_operation = QChar();
        m_fresh = true;
        m_display->setText("0");
    }

    QLineEdit* m_display;
    double m_total = 0;
    QChar m_operation;
    bool m_fresh = true;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "-RegServer") == 0) {
        const std::string path = KxProgramPath();
        // An unknown program path counts as failure, so no empty path is written.
        return !path.empty() && pf::RegWriteString(HKEY_LOCAL_MACHINE, kKey, "Path", path) ? 0 : 1;
    }
    if (argc > 1 && std::strcmp(argv[1], "-UnregServer") == 0)
        return pf::RegDeleteTree(HKEY_LOCAL_MACHINE, kKey) ? 0 : 1;
    QApplication application(argc, argv);
    Calculator calculator;
    calculator.show();
    return QApplication::exec();
}
