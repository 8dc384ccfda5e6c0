/*
 * Turns a dialog template from a module's resources into a live Qt dialog. Create drives the work
 * in a fixed order: the font gives the base units, these scale the controls and the client area,
 * and only then is the window placed, marked as created, registered for messages, initialised and
 * shown. The style words of the template, parsed once per control, choose the widget and its
 * options. DoModal and the loading half of Serialize call Create themselves when the window does
 * not exist yet. The module taken by the constructor is made current again around Create and
 * message handling.
 */
#include "framework/app/KxDlg.h"

#include "framework/app/KxFrameworkResources.h"
#include "framework/app/KxLanguage.h"
#include "framework/app/KxSmallWindow.h"
#include "framework/app/KxWindow.h"
#include "framework/app/KxWindowHold.h"
#include "platform/exceptions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QWindow>

#include <set>
#include <string_view>
#include <strings.h>

namespace {

// Loading compares this for equality, so a record with a lower number is refused just like one
// with a higher number.
constexpr int32_t kPlacementVersion = 1;
constexpr char kReceiverName[] = "KxDlg";

// The style words of a template, "NOT" words taken out: "WS_CHILD | NOT WS_VISIBLE".
class StyleWords {
public:
    // The loop runs one step past the end and reads a space there, which flushes the last word.
    // NOT applies to the next word alone: "WS_CHILD | NOT WS_VISIBLE" puts WS_CHILD in m_set and
    // WS_VISIBLE in m_removed.
    explicit StyleWords(const std::string& style) {
        bool negate = false;
        std::string word;
        for (size_t i = 0; i <= style.size(); ++i) {
            const char c = i < style.size() ? style[i] : ' ';
            if (c != ' ' && c != '\t' && c != '|') {
                word += c;
                continue;
            }
            if (word.empty()) continue;
            if (word == "NOT") {
                negate = true;
            } else {
                (negate ? m_removed : m_set).insert(word);
                negate = false;
            }
            word.clear();
        }
    }
    bool Has(const std::string& word) const { return m_set.count(word) > 0; }
    // Not the opposite of Has: a word the template does not mention is in neither set, which lets
    // a caller tell "switched off" from "left at its default".
    bool Removed(const std::string& word) const { return m_removed.count(word) > 0; }

private:
    std::set<std::string> m_set;
    std::set<std::string> m_removed;
};

// The window classes spelled as the system registers them, whatever the template wrote.
constexpr std::string_view kClassNames[] = {"Button", "Static", "Edit", "ComboBox", "ListBox", "ScrollBar"};

// The case is ignored here so that WidgetFor can compare exactly: "BUTTON" comes back as "Button".
// An unknown class comes back unchanged and ends as a placeholder.
std::string CanonicalClass(const std::string& className) {
    for (std::string_view known : kClassNames)
        if (strcasecmp(className.c_str(), std::string(known).c_str()) == 0) return std::string(known);
    return className;
}

enum class Widget {
    label,
    pushButton,
    defaultButton,
    checkBox,
    radioButton,
    groupBox,
    edit,
    multiLineEdit,
    comboBox,
    listBox,
    placeholder
};

struct ButtonWord {
    std::string_view word;
    Widget widget;
};

// The statement keyword, or for CONTROL the style word, that says what a button is.
constexpr ButtonWord kButtonWords[] = {
    {"PUSHBUTTON", Widget::pushButton},
    {"DEFPUSHBUTTON", Widget::defaultButton},
    {"GROUPBOX", Widget::groupBox},
    {"CHECKBOX", Widget::checkBox},
    {"AUTOCHECKBOX", Widget::checkBox},
    {"RADIOBUTTON", Widget::radioButton},
    {"AUTORADIOBUTTON", Widget::radioButton},
    {"BS_DEFPUSHBUTTON", Widget::defaultButton},
    {"BS_GROUPBOX", Widget::groupBox},
    {"BS_CHECKBOX", Widget::checkBox},
    {"BS_AUTOCHECKBOX", Widget::checkBox},
    {"BS_3STATE", Widget::checkBox},
    {"BS_AUTO3STATE", Widget::checkBox},
    {"BS_RADIOBUTTON", Widget::radioButton},
    {"BS_AUTORADIOBUTTON", Widget::radioButton},
};

// For buttons the order of kButtonWords decides: the first entry that matches either the statement
// keyword or a style word wins. A button that matches none is a plain push button.
Widget WidgetFor(const pf::DialogControl& control, const std::string& className, const StyleWords& style) {
    if (className == "Static") return Widget::label;
    if (className == "Edit") return style.Has("ES_MULTILINE") ? Widget::multiLineEdit : Widget::edit;
    if (className == "ComboBox") return Widget::comboBox;
    if (className == "ListBox") return Widget::listBox;
    if (className != "Button") return Widget::placeholder;
    for (const ButtonWord& entry : kButtonWords)
        if (control.kind == entry.word || style.Has(std::string(entry.word))) return entry.widget;
    return Widget::pushButton;
}

Qt::Alignment TextAlignment(const std::string& kind, const StyleWords& style) {
    if (kind == "RTEXT" || style.Has("SS_RIGHT") || style.Has("ES_RIGHT"))
        return Qt::AlignRight | Qt::AlignTop;
    if (kind == "CTEXT" || style.Has("SS_CENTER") || style.Has("ES_CENTER"))
        return Qt::AlignHCenter | Qt::AlignTop;
    return Qt::AlignLeft | Qt::AlignTop;
}

QWidget* MakeEdit(const pf::DialogControl& control, const StyleWords& style) {
    auto* edit = new QLineEdit;
    // TextAlignment answers with the top edge, which suits labels; only its horizontal part is
    // kept here and the line is centred vertically.
    edit->setAlignment((TextAlignment(control.kind, style) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    edit->setReadOnly(style.Has("ES_READONLY"));
    if (style.Has("ES_PASSWORD")) edit->setEchoMode(QLineEdit::Password);
    // The pattern also accepts an empty text, so the field can be cleared. The edit is the
    // validator's parent and deletes it.
    if (style.Has("ES_NUMBER"))
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
    return edit;
}

QWidget* MakeWidget(Widget widget, const pf::DialogControl& control, const StyleWords& style) {
    switch (widget) {
    case Widget::label: {
        auto* label = new QLabel;
        // A static text never holds markup; the names put into one come from outside.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(TextAlignment(control.kind, style));
        label->setWordWrap(true);
        return label;
    }
    case Widget::pushButton:
        return new QPushButton;
    case Widget::defaultButton: {
        auto* button = new QPushButton;
        button->setDefault(true);
        return button;
    }
    case Widget::checkBox: {
        auto* box = new QCheckBox;
        box->setTristate(style.Has("BS_3STATE") || style.Has("BS_AUTO3STATE"));
        return box;
    }
    case Widget::radioButton:
        return new QRadioButton;
    case Widget::groupBox:
        return new QGroupBox;
    case Widget::edit:
        return MakeEdit(control, style);
    case Widget::multiLineEdit: {
        auto* edit = new QPlainTextEdit;
        edit->setReadOnly(style.Has("ES_READONLY"));
        return edit;
    }
    case Widget::comboBox: {
        auto* combo = new QComboBox;
        combo->setEditable(!style.Has("CBS_DROPDOWNLIST"));
        return combo;
    }
    case Widget::listBox:
        return new QListWidget;
    // A control of an unknown class still becomes an empty widget, so its id, class name and
    // rectangle exist and GetDlgItem can find it.
    case Widget::placeholder:
        break;
    }
    return new QWidget;
}

// Rounds to the nearest whole number, halves away from zero, for a positive denominator. 7 * 6 / 4
// is 10.5: (42 + 2) / 4 gives 11, and -7 gives (-42 - 2) / 4 = -11. The 64-bit product keeps the
// multiplication from overflowing.
int MulDiv(int value, int numerator, int denominator) {
    const int64_t product = static_cast<int64_t>(value) * numerator;
    return static_cast<int>((product + (product >= 0 ? denominator / 2 : -denominator / 2)) / denominator);
}

// Without a face name the application's dialog font is used whole, and the template's size, weight
// and italics are ignored.
QFont DialogFont(const pf::DialogTemplate& dialog) {
    QFont font = QApplication::font("QDialog");
    if (dialog.fontFace.empty()) return font;
    font.setFamily(QString::fromStdString(dialog.fontFace));
    font.setPointSize(dialog.fontSize);
    if (dialog.fontWeight > 0) font.setWeight(static_cast<QFont::Weight>(dialog.fontWeight));
    font.setItalic(dialog.fontItalic);
    return font;
}

// CustomizeWindowHint switches off Qt's default decorations, so a title bar or button appears only
// for the style word that asks for it. A child has no window frame and returns before that.
Qt::WindowFlags WindowFlags(const StyleWords& style, const StyleWords& exStyle) {
    if (style.Has("WS_CHILD")) return Qt::Widget;
    Qt::WindowFlags flags =
        (exStyle.Has("WS_EX_TOOLWINDOW") ? Qt::Tool : Qt::Dialog) | Qt::CustomizeWindowHint;
    if (style.Has("WS_CAPTION")) flags |= Qt::WindowTitleHint;
    if (style.Has("WS_SYSMENU")) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style.Has("WS_MINIMIZEBOX")) flags |= Qt::WindowMinimizeButtonHint;
    if (style.Has("WS_MAXIMIZEBOX")) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// A static's mnemonic moves the focus to the control that follows it, as a label's buddy does.
void SetBuddies(const std::vector<QWidget*>& controls) {
    // Written as i + 1 < size because size() - 1 would wrap around for an empty list. A label at
    // the very end gets no buddy.
    for (size_t i = 0; i + 1 < controls.size(); ++i)
        if (auto* label = qobject_cast<QLabel*>(controls[i])) label->setBuddy(controls[i + 1]);
}

} // namespace

KxDlg::KxDlg(UINT templateId, QWidget* parent)
    : m_templateId(templateId), m_module(AfxGetStaticModuleState()), m_pParentWnd(parent) {}

// The registered handler captures this, so it has to be gone before the object is.
KxDlg::~KxDlg() {
    pf::UnregisterReceiver(m_receiver);
}

// A second call or a missing template returns FALSE before the dialog is changed. The result of
// OnInitDialog is not looked at.
BOOL KxDlg::Create(QWidget* parent) {
    if (m_created) return FALSE;
    AFX_MANAGE_STATE(m_module);
    pf::DialogTemplate dialog;
    if (!KxLoadDialogTemplate(m_templateId, dialog)) return FALSE;
    const StyleWords style(dialog.style);
    m_pParentWnd = parent;
    QWidget* owner = parent ? parent->window() : KxGetMainWnd();
    Qt::WindowFlags flags = WindowFlags(style, StyleWords(dialog.exStyle));
    // Only the window type bits are exchanged; the title and button hints from the template stay.
    if (IsSmallWindow() && !style.Has("WS_CHILD")) flags = (flags & ~Qt::WindowType_Mask) | Qt::Tool;
    setParent(style.Has("WS_CHILD") ? parent : nullptr, flags);
    setFont(DialogFont(dialog));
    const QFontMetrics metrics(font());
    // The average letter width, rounded: dividing by 26, adding 1 and halving rounds the division
    // by 52. An advance of 390 gives 15, then 16 / 2 = 8 for an average of 7.5. BuildControls and
    // MapDialogRect depend on both units being set first.
    m_baseUnitX =
        (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    m_baseUnitY = metrics.height();
    setWindowTitle(QString::fromStdString(dialog.caption));
    BuildControls(dialog);
    const QSize client = MapDialogRect(QRect(0, 0, dialog.cx, dialog.cy)).size();
    if (style.Has("WS_THICKFRAME"))
        resize(client);
    else
        setFixedSize(client);
    if (isWindow()) PlaceWindow(dialog, owner);
    // Set before OnInitDialog, so overrides already see IsWindow as TRUE. Nothing here clears it
    // again: after closing, DoModal runs the same controls instead of building new ones.
    m_created = true;
    // A WS_CHILD dialog inside a parent registers no receiver, so OnMessage is not called for it
    // through this path.
    if (isWindow()) RegisterReceiver(owner);
    OnInitDialog();
    if (style.Has("WS_VISIBLE")) show();
    return TRUE;
}

// Template coordinates count from the owner's client corner, or from the screen when there is no
// owner. The size must be final before this runs, since centring uses it.
void KxDlg::PlaceWindow(const pf::DialogTemplate& dialog, QWidget* owner) {
    QPoint position = MapDialogRect(QRect(dialog.x, dialog.y, 0, 0)).topLeft();
    if (owner) {
        position = owner->mapToGlobal(position);
        // Forces the native window to exist; without it windowHandle() could be null when the
        // transient parent is set below.
        winId();
        if (IsSmallWindow() && owner == KxGetMainWnd())
            KxMakeSmallWindow(*this);
        else if (owner->windowHandle())
            windowHandle()->setTransientParent(owner->windowHandle());
    }
    if (StyleWords(dialog.style).Has("DS_CENTER")) {
        const QRect area = owner ? owner->frameGeometry() : screen()->availableGeometry();
        // A 300 by 200 dialog over an owner frame of 1000 by 800 at 0,0 goes to 349,299, because
        // QRect gives that frame's centre as 499,399.
        position = area.center() - QPoint(width() / 2, height() / 2);
    }
    move(position);
}

void KxDlg::RegisterReceiver(QWidget* owner) {
    pf::ReceiverInfo info;
    info.name = kReceiverName;
    info.owner = owner ? KxGetReceiver(owner) : KxGetMainReceiver();
    info.handler = [this](UINT message, WPARAM wParam, LPARAM lParam) {
        AFX_MANAGE_STATE(m_module);
        try {
            OnMessage(message, wParam, lParam);
        } catch (...) {
            // A message handler has no one to report to; the dialog stays as it was.
        }
    };
    m_receiver = pf::RegisterReceiver(std::move(info));
    KxSetReceiver(this, m_receiver);
}

void KxDlg::BuildControls(const pf::DialogTemplate& dialog) {
    // Kept in template order for SetBuddies, as lower() below changes the stacking order of the
    // dialog's children.
    std::vector<QWidget*> controls;
    QButtonGroup* radioGroup = nullptr;
    for (const pf::DialogControl& control : dialog.controls) {
        const StyleWords style(control.style);
        const std::string className = CanonicalClass(control.className);
        const Widget kind = WidgetFor(control, className, style);
        QWidget* widget = MakeWidget(kind, control, style);
        widget->setParent(this);
        KxSetDlgCtrlID(widget, control.id);
        KxSetClassName(widget, className);
        if (!control.text.empty()) KxSetWindowText(widget, control.text);
        QRect rect = MapDialogRect(QRect(control.x, control.y, control.cx, control.cy));
        // A combo box's template height includes its drop-down list.
        if (kind == Widget::comboBox) rect.setHeight(widget->sizeHint().height());
        widget->setGeometry(rect);
        widget->setEnabled(!style.Has("WS_DISABLED"));
        // Controls are visible unless the template says NOT WS_VISIBLE; a missing word means
        // visible. They appear on screen only once the dialog itself does.
        widget->setVisible(!style.Removed("WS_VISIBLE"));
        // Radio buttons exclude each other within a group, which WS_GROUP begins.
        if (style.Has("WS_GROUP")) radioGroup = nullptr;
        // Qt would by default make all radio buttons of one parent exclude each other, so each run
        // gets its own QButtonGroup. With WS_GROUP on the first and fourth of six radio buttons, 1
        // to 3 form one group and 4 to 6 another. A control of another kind with WS_GROUP also
        // ends the run.
        if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            if (!radioGroup) radioGroup = new QButtonGroup(this);
            radioGroup->addButton(radio);
        }
        // A group box only frames the controls inside it: it never takes their clicks, wherever the
        // template lists it.
        if (kind == Widget::groupBox) {
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            widget->lower();
        }
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // The lambdas call the virtual accept and reject, so a derived dialog's overrides run
            // for these buttons.
            if (control.id == IDOK) connect(button, &QPushButton::clicked, this, [this] { accept(); });
            if (control.id == IDCANCEL) connect(button, &QPushButton::clicked, this, [this] { reject(); });
        }
        controls.push_back(widget);
    }
    SetBuddies(controls);
}

// Horizontal units are quarters of the base width, vertical ones eighths of the base height. With
// base units 7 and 16, the rectangle 7,14 sized 50 by 14 becomes 12,28 sized 88 by 28.
QRect KxDlg::MapDialogRect(const QRect& rect) const {
    return QRect(MulDiv(rect.x(), m_baseUnitX, 4), MulDiv(rect.y(), m_baseUnitY, 8),
                 MulDiv(rect.width(), m_baseUnitX, 4), MulDiv(rect.height(), m_baseUnitY, 8));
}

// Create calls this before showing the window, so the texts are translated before the user sees
// them. An override that skips the base must call TranslateDialog itself.
BOOL KxDlg::OnInitDialog() {
    TranslateDialog();
    return TRUE;
}

void KxDlg::TranslateDialog() {
    KxLanguage::TranslateDialog(this, m_templateId);
}

BOOL KxDlg::ShowDialog() {
    return FALSE;
}

// m_pParentWnd is a QPointer: a parent destroyed in the meantime reads as null, and Create then
// takes the main window as owner.
int KxDlg::DoModal() {
    if (!m_created && !Create(m_pParentWnd)) return -1;
    return exec();
}

// Looks at direct children only and skips those that are windows of their own, so controls inside
// a nested child dialog are not found.
QWidget* KxDlg::GetDlgItem(int id) const {
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && KxGetDlgCtrlID(widget) == id) return widget;
    }
    return nullptr;
}

void KxDlg::accept() {
    done(IDOK);
}

// QDialog would end with 0 here. Escape and the close button also arrive through reject, so
// DoModal reports IDCANCEL, 2, for them as well.
void KxDlg::reject() {
    done(IDCANCEL);
}

void KxDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == RegisterWindowMessageA("KX_TRANSLATE")) TranslateDialog();
}

void KxDlg::keyPressEvent(QKeyEvent* event) {
    // All other keys go to QDialog, which handles Enter and Escape. F1 stops here even when there
    // is no main window.
    if (event->key() != Qt::Key_F1) return QDialog::keyPressEvent(event);
    QWidget* mainWindow = KxGetMainWnd();
    if (!mainWindow) return;
    HELPINFO info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = KxGetDlgCtrlID(focusWidget());
    const QPoint cursor = QCursor::pos();
    info.MousePos = {cursor.x(), cursor.y()};
    KxHelpEvent help(&info);
    // sendEvent returns only after delivery, so the event and the info it points to can live on
    // the stack.
    QCoreApplication::sendEvent(mainWindow, &help);
}

// Showing and hiding both pass through here, including show() in Create; when Keep returns true,
// Qt's own call is left out.
void KxDlg::setVisible(bool visible) {
    if (!KxWindowHold::Keep(*this, visible)) QDialog::setVisible(visible);
}

KxDlg::Placement KxDlg::GetWindowPlacement() const {
    Placement placement;
    const QRect frame = frameGeometry();
    placement.showCmd = isVisible() ? SW_SHOW : SW_HIDE;
    // Right and bottom lie one past the last pixel, unlike QRect::right(). A frame at 100 that is
    // 300 wide stores 400, and SetWindowPlacement gets 300 back by subtracting.
    placement.normal = {frame.left(), frame.top(), frame.left() + frame.width(),
                        frame.top() + frame.height()};
    return placement;
}

void KxDlg::SetWindowPlacement(const Placement& placement) {
    const RECT& normal = placement.normal;
    move(normal.left, normal.top);
    // A rectangle without area, from a damaged record, leaves the size alone.
    if (normal.right > normal.left && normal.bottom > normal.top)
        KxSetFrameSize(*this, QSize(normal.right - normal.left, normal.bottom - normal.top));
    setVisible(placement.showCmd != SW_HIDE);
}

void KxDlg::Serialize(pf::Archive& archive) {
    if (archive.IsStoring()) {
        // The flag is written as a double and must be read as one, or every field after it shifts.
        archive << kPlacementVersion << (m_created ? 1.0 : 0.0);
        if (!m_created) return;
        const Placement p = GetWindowPlacement();
        archive << p.flags << p.showCmd << p.minPosition.x << p.minPosition.y << p.maxPosition.x
                << p.maxPosition.y << p.normal.left << p.normal.top << p.normal.right << p.normal.bottom;
        return;
    }
    int32_t version = 0;
    archive >> version;
    if (version != kPlacementVersion) throw pf::ArchiveException(pf::ArchiveException::badSchema);
    double visible = 0.0;
    archive >> visible;
    if (visible == 0.0) {
        m_nShowCmd = SW_HIDE;
        return;
    }
    // The whole record is read before the window changes, so a short record changes nothing.
    Placement p;
    archive >> p.flags >> p.showCmd >> p.minPosition.x >> p.minPosition.y >> p.maxPosition.x >>
        p.maxPosition.y >> p.normal.left >> p.normal.top >> p.normal.right >> p.normal.bottom;
    // The record is already consumed here, so a failed Create leaves the archive at the next item
    // and m_nShowCmd unchanged.
    if (!m_created && !Create(m_pParentWnd)) return;
    m_nShowCmd = p.showCmd;
    SetWindowPlacement(p);
    // A window that existed before loading has not been through OnInitDialog just now, so its
    // texts are refreshed here.
    TranslateDialog();
}
