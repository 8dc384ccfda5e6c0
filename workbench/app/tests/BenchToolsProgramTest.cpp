// The program's toolbars and dialogs as a user works them in the running program: the Options sheet
// (every setting handed over, applied, stored and shown again), the colour tool that Set Color
// applies, the Default Colors toolbar, the toolbars' View items, the save question, the About box
// and the window list.
#include "workbench/app/tests/BenchProgramFixture.h"

#include "framework/app/KxLanguage.h"
#include "platform/registry.h"
#include "testsupport/WindowLayout.h"
#include "workbench/QuorIds.h"
#include "workbench/app/KxGuiComponent.h"
#include "workbench/app/QuorApp.h"
#include "workbench/app/tests/fixtures/KxCatalogueEquipment.h"
#include "workbench/document/QuorDoc.h"
#include "workbench/frames/KxChildFrame.h"
#include "workbench/frames/KxColorCtrl.h"
#include "workbench/frames/KxColorPopup.h"
#include "workbench/frames/KxComboBoxForToolBar.h"
#include "workbench/frames/KxMainFrame.h"
#include "workbench/frames/QuorColorToolBar.h"
#include "workbench/frames/QuorToolBar.h"
#include "workbench/tools/KxAboutDlg.h"
#include "workbench/tools/KxGraphicDetailDlg.h"
#include "workbench/tools/KxLanguageDlg.h"
#include "workbench/tools/KxPropertyDlg.h"
#include "workbench/tools/KxSaveDlg.h"
#include "workbench/tools/KxWindowsListDlg.h"
#include "workbench/views/QuorView.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <GL/gl.h>
#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace benchtest::bench_tools {
namespace {

constexpr char kTextPacks[] = "Software\\Quandrel\\Kxtxt\\";
constexpr char kColorTool[] = "Software\\Quandrel\\Quor\\Color Tool";
constexpr char kHoseDefaults[] = "Software\\Quandrel\\Pexal\\Components\\KxH495Hose";
constexpr char kMotor[] = "KxHTestMotor";
// The hose's colour list shows palette colours 30 onwards; its size list reduced, actual.
constexpr int kActualSize = 1;

// The modal window's picture, kept for a look at it.
void ShootWindow(QWidget& window, const std::string& name) {
    EXPECT_TRUE(window.grab().save(QString::fromStdString(apptest::ShotPath(name).string())));
}

void ClickLine(QListWidget& list, int line, Qt::KeyboardModifiers modifiers = {}) {
    const QRect item = list.visualItemRect(list.item(line));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, item.center());
}

// A click on a check box or radio button's box, at its left end.
void ClickBox(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void ClickTab(QTabWidget& tabs, int tab) {
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(tab).center());
}

// The windows of the area that are shown and not minimised, the bottom one first.
std::vector<QMdiSubWindow*> Arranged(const QMdiArea& area) {
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::StackingOrder))
        if (window->isVisible() && !window->isMinimized()) windows.push_back(window);
    return windows;
}

// The windows stacked from the area's top-left corner, the active one in front, each one title bar
// (what the window behind draws above its view) further right and down, all of one size that takes
// the front one to the area's far corner above the row of minimised windows along the bottom, which
// stays in sight. Every view keeps at least half the area each way.
void ExpectCascaded(const QMdiArea& area, size_t count) {
    const std::vector<QMdiSubWindow*> windows = Arranged(area);
    ASSERT_EQ(windows.size(), count);
    EXPECT_EQ(windows.back(), area.activeSubWindow());
    const QRect client = area.viewport()->rect();
    QPoint corner = client.bottomRight();
    std::vector<QRect> minimised;
    for (const QMdiSubWindow* window : area.subWindowList())
        if (window->isMinimized()) {
            EXPECT_EQ(window->geometry().bottom(), client.bottom())
                << "a minimised window not in the bottom row";
            corner.setY(std::min(corner.y(), window->y() - 1));
            minimised.push_back(window->geometry());
        }
    EXPECT_EQ(windows.back()->geometry().bottomRight(), corner);
    for (size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE("window " + std::to_string(i) + " from the bottom");
        const QRect place = windows[i]->geometry();
        EXPECT_FALSE(windows[i]->isMaximized());
        EXPECT_EQ(place.size(), windows.back()->size());
        if (i == 0) {
            EXPECT_EQ(place.topLeft(), client.topLeft());
        } else {
            const QPoint step = place.topLeft() - windows[i - 1]->geometry().topLeft();
            EXPECT_EQ(step, QPoint(1, 1) * windows[i - 1]->widget()->y());
            EXPECT_GT(step.y(), 0);
        }
        for (const QRect& icon : minimised)
            EXPECT_FALSE(place.intersects(icon));
        const QWidget* view = windows[i]->widget();
        EXPECT_GE(view->width() * 2, client.width());
        EXPECT_GE(view->height() * 2, client.height());
    }
}

// How much of a view's picture is drawn: the share of its pixels that are not the clear colour.
double DrawnShare(const QImage& picture) {
    if (picture.isNull()) return 0.0;
    qint64 drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++drawn;
    return static_cast<double>(drawn) / (static_cast<double>(picture.width()) * picture.height());
}

class BenchTools : public BenchProgram {
protected:
    BenchTools() : BenchProgram({"KxH414.so", "KxH495Hose.so", "KxHTestMotor.so"}) {}
    explicit BenchTools(std::vector<std::string> modules) : BenchProgram(std::move(modules)) {}

    // Two text packs: English with three mains networks, German with one.
    void BeforeStart() override {
        WriteString(true, std::string(kTextPacks) + "0English", "Voltage", "120-60;220-50;240-50;");
        WriteString(true, std::string(kTextPacks) + "0English", "ID", "English");
        WriteString(true, std::string(kTextPacks) + "1Deutsch", "Voltage", "220-50;");
        WriteString(true, std::string(kTextPacks) + "1Deutsch", "ID", "Deutsch");
    }

    // Runs work on the first modal window of the type T.
    template <class T> void WhenShown(std::function<void(T&)> work) {
        WhenSeen([]() -> QWidget* { return dynamic_cast<T*>(QApplication::activeModalWidget()); },
                 [work = std::move(work)](QWidget& window) { work(static_cast<T&>(window)); });
    }
    // Runs work on the modal window that comes up over the one given.
    void WhenShownOver(QWidget* below, std::function<void(QWidget&)> work) {
        WhenSeen(
            [below]() -> QWidget* {
                QWidget* modal = QApplication::activeModalWidget();
                return modal != below ? modal : nullptr;
            },
            std::move(work));
    }

    // The modal window of type T that the menu command brings up, worked by work while it is up;
    // then the bench's window is the active one again, as a click on it makes it. False when the
    // window did not come or was still up afterwards.
    template <class T> bool Run(UINT command, std::function<void(T&)> work) {
        bool shown = false;
        WhenShown<T>([&](T& window) {
            shown = true;
            work(window);
        });
        ChooseFromMenuBar(command);
        const bool closed = !QApplication::activeModalWidget();
        Activate(*App().GetMainWnd());
        if (Frame().GetActiveDoc()) FocusView();
        return shown && closed;
    }

    // The Options sheet, from the Tools menu or the View menu's Graphic Details item.
    bool WithOptions(UINT command, std::function<void(KxPreferencesSheet&)> work) {
        return Run<KxPreferencesSheet>(command, std::move(work));
    }

    // The message box that comes up next: its text, and it is answered with OK.
    void AnswerNextMessage(std::vector<std::string>& texts) {
        WhenShown<QMessageBox>([&texts](QMessageBox& box) {
            texts.push_back(box.text().toStdString());
            box.accept();
        });
    }

    int Setting(const char* name) const { return App().GetProfile().GetProfileInt("Settings", name, -1); }
    std::string TextSetting(const char* name) const {
        std::string value;
        App().GetProfile().GetProfileString("Settings", name, value);
        return value;
    }
    static std::string UserValue(const std::string& key, const char* name) {
        std::string value;
        pf::RegReadString(HKEY_CURRENT_USER, key, name, value);
        return value;
    }

    QuorToolBar& StandardBar() const { return dynamic_cast<QuorToolBar&>(*Frame().GetStandardToolBar()); }
    QuorColorToolBar& ColorBar() const { return dynamic_cast<QuorColorToolBar&>(*Frame().GetColorBar()); }

    // Two power units on the floor, seen from above and in front.
    void PlaceTwoUnits(KxCOMObject& first, KxCOMObject& second) {
        Look(KxPoint3D(0.0, 4300.0, 1900.0, 1.0), KxPoint3D(0.0, 6000.0, 450.0, 1.0), 1.0);
        first = PlaceOnFloor(kPowerUnitCommand, Project(KxPoint3D(-500.0, 6000.0, 0.0, 1.0)));
        second = PlaceOnFloor(kPowerUnitCommand, Project(KxPoint3D(500.0, 6000.0, 0.0, 1.0)));
    }

    // The calls a component of the test motor got, one a line.
    static std::string CallLog(KxCOMObject& component) {
        std::string log;
        component.OnCommand(kCallLogCommand, log);
        return log;
    }
};

TEST_F(BenchTools, TheGeneralPageHandsOverMainsUnitsTooltipsAndFolderAndShowsThemAgain) {
    KxCOMObject motor;
    ASSERT_TRUE(motor.Create(kMotor));
    motor.Initialize();
    ASSERT_TRUE(Document().InsertComponent(motor));
    const std::filesystem::path benches = m_folder / "benches";
    std::filesystem::create_directories(benches);

    ASSERT_TRUE(WithOptions(ID_OPTIONS, [&](KxPreferencesSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Options");
        EXPECT_EQ(sheet.GetTabs()->tabText(0).toStdString(), "General");
        auto& general = dynamic_cast<KxLanguageDlg&>(sheet.GetPage(KxPreferencesSheet::general));
        QListWidget* list = general.GetList();
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->item(0)->text().toStdString(), "English 120 V - 60 Hz");
        EXPECT_EQ(list->item(3)->text().toStdString(), "Deutsch 220 V - 50 Hz");
        EXPECT_EQ(list->currentRow(), 0) << "the language and mains in use";
        EXPECT_FALSE(general.GetDlgItem(IDC_USE_D723)->isVisible()) << "no D723 and D725 to choose from";
        EXPECT_FALSE(sheet.GetApplyButton()->isEnabled());
        ClickLine(*list, 1);
        ClickBox(general.GetDlgItem(IDC_UNITS_IMPERIAL));
        ClickBox(general.GetDlgItem(IDC_TOOLTIPS));
        general.GetFolder()->selectAll();
        QTest::keyClicks(general.GetFolder(), QString::fromStdString(benches.string()));
        EXPECT_TRUE(sheet.GetApplyButton()->isEnabled());
        ShootWindow(sheet, "options-general");
        QTest::mouseClick(Button(sheet, "OK"), Qt::LeftButton);
    }));

    // Handed over and applied: the calculator's components, the status bar, the toolbars.
    EXPECT_EQ(App().GetACNetwork(), 1);
    EXPECT_EQ(App().GetFrequency(), 50);
    EXPECT_EQ(App().GetUnits(), 2);
    EXPECT_FALSE(App().GetToolTips());
    EXPECT_EQ(App().GetFilesPath(), benches.string());
    EXPECT_EQ(QDir::currentPath().toStdString(), benches.string());
    EXPECT_EQ(Frame().GetStatusPane()->text().toStdString(), " AC Network : 220V - 50Hz");
    const std::string calls = CallLog(motor);
    EXPECT_NE(calls.find("SetUnits 2"), std::string::npos) << calls;
    EXPECT_NE(calls.find("SetACNetwork 1"), std::string::npos) << calls;
    EXPECT_FALSE(KxGetToolTipsEnabled(Frame().GetStandardToolBar()));
    // Stored.
    EXPECT_EQ(TextSetting("Voltage"), "220-50;");
    EXPECT_EQ(Setting("Units"), 2);
    EXPECT_EQ(Setting("ToolTips"), 0);
    EXPECT_EQ(Setting("UseD723"), 0);
    EXPECT_EQ(TextSetting("FilesPath"), benches.string());
    EXPECT_EQ(UserValue("Software\\Quandrel\\Quor\\Options", "Default Folder"), benches.string());

    // And shown again the next time.
    ASSERT_TRUE(WithOptions(ID_OPTIONS, [&](KxPreferencesSheet& sheet) {
        auto& general = dynamic_cast<KxLanguageDlg&>(sheet.GetPage(KxPreferencesSheet::general));
        EXPECT_EQ(general.GetList()->currentRow(), 1);
        EXPECT_TRUE(qobject_cast<QRadioButton*>(general.GetDlgItem(IDC_UNITS_IMPERIAL))->isChecked());
        EXPECT_FALSE(qobject_cast<QCheckBox*>(general.GetDlgItem(IDC_TOOLTIPS))->isChecked());
        EXPECT_EQ(general.GetFolder()->text().toStdString(), benches.string());
        QTest::mouseClick(Button(sheet, "Cancel"), Qt::LeftButton);
    }));
}

TEST_F(BenchTools, AFolderThatIsNotThereKeepsTheGeneralPageUntilItIsMade) {
    const std::filesystem::path missing = m_folder / "missing" / "benches";
    std::vector<std::string> messages;
    ASSERT_TRUE(WithOptions(ID_OPTIONS, [&](KxPreferencesSheet& sheet) {
        auto& general = dynamic_cast<KxLanguageDlg&>(sheet.GetPage(KxPreferencesSheet::general));
        general.GetFolder()->selectAll();
        QTest::keyClicks(general.GetFolder(), QString::fromStdString(missing.string()));
        // Refused: the question answered No, then the failure.
        WhenShown<QMessageBox>([&](QMessageBox& question) {
            messages.push_back(question.text().toStdString());
            question.button(QMessageBox::No)->click();
            WhenShown<QMessageBox>([&](QMessageBox& failure) {
                messages.push_back(failure.text().toStdString());
                failure.accept();
            });
        });
        ClickTab(*sheet.GetTabs(), KxPreferencesSheet::graphicDetails);
        EXPECT_EQ(sheet.GetTabs()->currentIndex(), KxPreferencesSheet::general) << "the page is kept";
        EXPECT_EQ(sheet.GetCurrentPage(), &general);
        // Accepted: the folder is made with its parents.
        WhenShown<QMessageBox>([](QMessageBox& question) { question.button(QMessageBox::Yes)->click(); });
        QTest::mouseClick(Button(sheet, "OK"), Qt::LeftButton);
    }));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0],
              "Directory \"" + missing.string() + "\" does not exist.\nDo you want to create the directory?");
    EXPECT_EQ(messages[1], "The path is invalid.");
    EXPECT_TRUE(std::filesystem::is_directory(missing));
    EXPECT_EQ(App().GetFilesPath(), missing.string());
}

TEST_F(BenchTools, AnotherLanguageLineSwitchesTheProgramToItsTexts) {
    // The German pack beside the program translates the mains texts.
    const std::string pack = App().GetLanguage()->GetResourceDllName('1');
    {
        std::ofstream out(pack);
        out << "STRINGTABLE\nBEGIN\n    10001 \"Netz : 220V - 50Hz\"\n    1040 \"Optionen\"\nEND\n";
    }
    struct RemovePack {
        std::string path;
        ~RemovePack() { std::filesystem::remove(path); }
    } removePack{pack};

    ASSERT_TRUE(WithOptions(ID_OPTIONS, [&](KxPreferencesSheet& sheet) {
        auto& general = dynamic_cast<KxLanguageDlg&>(sheet.GetPage(KxPreferencesSheet::general));
        ClickLine(*general.GetList(), 3);
        QTest::mouseClick(Button(sheet, "OK"), Qt::LeftButton);
    }));
    EXPECT_EQ(App().GetLanguageLetter(), '1');
    EXPECT_EQ(UserValue("Software\\Quandrel\\" + pf::MainModule().Name() + "\\Language", "Language"), "1");
    EXPECT_EQ(App().GetACNetwork(), 1);
    EXPECT_EQ(Frame().GetStatusPane()->text().toStdString(), " Netz : 220V - 50Hz");
    // The menus and bars are built again in the new language, the Default Colors list with them.
    EXPECT_EQ(ColorBar().GetProgIds(), std::vector<std::string>{"KxH495Hose"});
    ASSERT_TRUE(WithOptions(ID_OPTIONS, [&](KxPreferencesSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Optionen");
        auto& general = dynamic_cast<KxLanguageDlg&>(sheet.GetPage(KxPreferencesSheet::general));
        EXPECT_EQ(general.GetList()->currentRow(), 3);
        QTest::mouseClick(Button(sheet, "Cancel"), Qt::LeftButton);
    }));
}

TEST_F(BenchTools, GraphicDetailsReachTheOpenViewAndAreStored) {
    const QImage before = Grab();
    std::vector<std::string> messages;
    ASSERT_TRUE(WithOptions(ID_GRAPHIC_DETAILS, [&](KxPreferencesSheet& sheet) {
        auto& page = dynamic_cast<KxGraphicDetailDlg&>(sheet.GetPage(KxPreferencesSheet::graphicDetails));
        EXPECT_EQ(sheet.GetTabs()->currentIndex(), KxPreferencesSheet::graphicDetails);
        EXPECT_EQ(page.GetList(KxGraphicDetailDlg::lightSource)->currentText().toStdString(), "Ceiling");
        EXPECT_EQ(page.GetList(KxGraphicDetailDlg::floorList)->count(), 3);
        // Hardware acceleration alone needs a restart: Apply stays off.
        ClickBox(page.GetDlgItem(IDC_HW_ACCELERATION));
        EXPECT_FALSE(sheet.GetApplyButton()->isEnabled());
        QTest::mouseClick(page.GetDlgItem(IDC_PRESET_MEDIUM), Qt::LeftButton);
        EXPECT_EQ(page.GetList(KxGraphicDetailDlg::floorList)->currentText().toStdString(), "Medium");
        EXPECT_EQ(page.GetList(KxGraphicDetailDlg::walls)->currentText().toStdString(), "High");
        QTest::mouseClick(page.GetDlgItem(IDC_PRESET_LOW), Qt::LeftButton);
        for (int list = KxGraphicDetailDlg::lightSource; list <= KxGraphicDetailDlg::floorList; ++list)
            EXPECT_EQ(page.GetValue(static_cast<KxGraphicDetailDlg::List>(list)), 0) << list;
        EXPECT_EQ(page.GetList(KxGraphicDetailDlg::lightSource)->currentText().toStdString(), "Daylight");
        ChooseInList(*page.GetList(KxGraphicDetailDlg::refreshRate), 0);
        ClickBox(page.GetDlgItem(IDC_FAST_MOUSE));
        EXPECT_TRUE(sheet.GetApplyButton()->isEnabled());
        ShootWindow(sheet, "options-graphic-details");
        AnswerNextMessage(messages);
        QTest::mouseClick(Button(sheet, "OK"), Qt::LeftButton);
    }));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "Warning! Hardware acceleration setting has been changed. Save your work and restart ");
    EXPECT_EQ(App().GetLightSource(), 0);
    EXPECT_EQ(App().GetSmoothness(), 0);
    EXPECT_EQ(App().GetWalls(), 0);
    EXPECT_EQ(App().GetFloor(), 0);
    EXPECT_EQ(App().GetAnimationRate(), 0);
    EXPECT_TRUE(App().GetFastMove4MouseOp());
    EXPECT_TRUE(App().GetUseHWAcceleration());
    for (const char* name : {"LightSource", "Smoothness", "Walls", "Floor", "Animation Rate"})
        EXPECT_EQ(Setting(name), 0) << name;
    EXPECT_EQ(Setting("FastMove4MouseOp"), 1);
    EXPECT_EQ(Setting("UseHWAcceleration"), 1);

    // The open view draws flat, with a daylight model, and without its walls.
    View().makeCurrent();
    GLint shading = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shading);
    GLfloat localViewer = -1.0f;
    glGetFloatv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
    View().doneCurrent();
    EXPECT_EQ(shading, GL_FLAT);
    EXPECT_EQ(localViewer, 0.0f);
    const QImage after = Grab();
    EXPECT_GT(ChangedPixels(before, after, after.rect()), after.width() * after.height() / 10);
    Shoot("graphic-details-low");

    // Cancel hands nothing over.
    ASSERT_TRUE(WithOptions(ID_OPTIONS, [&](KxPreferencesSheet& sheet) {
        ClickTab(*sheet.GetTabs(), KxPreferencesSheet::graphicDetails);
        auto& page = dynamic_cast<KxGraphicDetailDlg&>(sheet.GetPage(KxPreferencesSheet::graphicDetails));
        EXPECT_EQ(page.GetList(KxGraphicDetailDlg::walls)->currentText().toStdString(), "Low");
        QTest::mouseClick(page.GetDlgItem(IDC_PRESET_HIGH), Qt::LeftButton);
        QTest::mouseClick(Button(sheet, "Cancel"), Qt::LeftButton);
    }));
    EXPECT_EQ(App().GetWalls(), 0);
    EXPECT_EQ(Setting("Floor"), 0);
}

TEST_F(BenchTools, DefaultPropertiesOpenTheHosesOwnDialogWhoseDefaultsNewHosesTake) {
    KxCOMObject first, second;
    PlaceTwoUnits(first, second);
    ASSERT_TRUE(first.GetUnknown() && second.GetUnknown());
    ASSERT_TRUE(WithOptions(ID_OPTIONS, [&](KxPreferencesSheet& sheet) {
        ClickTab(*sheet.GetTabs(), KxPreferencesSheet::defaultProperties);
        auto& page = dynamic_cast<KxPropertyDlg&>(sheet.GetPage(KxPreferencesSheet::defaultProperties));
        QListWidget* list = page.GetList();
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text().toStdString(), "Hydraulic Hoses");
        ShootWindow(sheet, "options-default-properties");
        bool answered = false;
        WhenShownOver(&sheet, [&](QWidget& hoseDialog) {
            for (QComboBox* box : hoseDialog.findChildren<QComboBox*>())
                ChooseInList(*box, box->count() == 2 ? kActualSize : 6);
            answered = true;
            QTest::mouseClick(Button(hoseDialog, "OK"), Qt::LeftButton);
        });
        ClickLine(*list, 0);
        EXPECT_TRUE(answered) << "the hose's dialog of default properties";
        QTest::mouseClick(Button(sheet, "OK"), Qt::LeftButton);
    }));
    EXPECT_EQ(UserValue(kHoseDefaults, "Color"), "36");
    EXPECT_EQ(UserValue(kHoseDefaults, "Size"), "1");
    const KxCOMObject hose = ConnectHose(first, kUnitPressurePort, second, kUnitReturnPort);
    ASSERT_TRUE(hose.GetUnknown());
    const HoseState state = ReadHose(hose);
    EXPECT_EQ(state.color, 36);
    EXPECT_EQ(state.size, kActualSize);
}

TEST_F(BenchTools, TheColourToolGivesSetColorItsColourAndEachTypeKeepsItsDefaultColour) {
    KxCOMObject first, second;
    PlaceTwoUnits(first, second);
    ASSERT_TRUE(first.GetUnknown() && second.GetUnknown());

    // The Default Colors toolbar: the hoses' colour, taken by the hoses made afterwards.
    QuorColorToolBar& colors = ColorBar();
    ASSERT_TRUE(colors.isVisible());
    ASSERT_EQ(colors.GetTypeList()->currentText().toStdString(), "Hydraulic Hoses");
    ASSERT_NO_FATAL_FAILURE(PickColor(*colors.GetColorButton(), 3));
    EXPECT_EQ(UserValue(kHoseDefaults, "Color"), "33");
    const KxCOMObject hose = ConnectHose(first, kUnitPressurePort, second, kUnitReturnPort);
    ASSERT_TRUE(hose.GetUnknown());
    EXPECT_EQ(ReadHose(hose).color, 33);

    // The colour tool: light blue, which a Set Color click gives the hose.
    ASSERT_NO_FATAL_FAILURE(PickColor(*StandardBar().GetColorTool(), 10));
    EXPECT_EQ(UserValue(kColorTool, "Color"), "40");
    QTest::mouseClick(StandardBar().widgetForAction(StandardBar().FindButton(ID_SET_COLOR)), Qt::LeftButton);
    EXPECT_EQ(Frame().GetMode(), KX_MODE_SET_COLOR);
    const auto middle =
        HoseMiddle(hose, TerminalPoint(first, kUnitPressurePort), TerminalPoint(second, kUnitReturnPort));
    ASSERT_TRUE(middle);
    const QImage before = Grab();
    // A press exactly on the hose's line recolours it: the colour cursor picks at its hot spot.
    Click(*middle);
    const QImage after = Grab();
    int blue = 0;
    const QRect around = Around(*middle, 3);
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x)
            if (qBlue(after.pixel(x, y)) > qRed(after.pixel(x, y)) + 60) ++blue;
    EXPECT_GT(ChangedPixels(before, after, around), 10) << "the hose shows another colour";
    EXPECT_GT(blue, 10) << "and that colour is blue";
    Shoot("set-color");
}

TEST_F(BenchTools, TheViewMenuShowsAndHidesTheToolbars) {
    ASSERT_TRUE(ColorBar().isVisible()) << "the hoses give the Default Colors toolbar a type";
    EXPECT_EQ(ColorBar().GetProgIds(), std::vector<std::string>{"KxH495Hose"});
    ASSERT_TRUE(ChooseFromMenuBar(ID_VIEW_COLOR_BAR));
    EXPECT_FALSE(ColorBar().isVisible());
    ASSERT_TRUE(ChooseFromMenuBar(ID_VIEW_COLOR_BAR));
    EXPECT_TRUE(ColorBar().isVisible());
    ASSERT_TRUE(ChooseFromMenuBar(ID_VIEW_STANDARD_BAR));
    EXPECT_FALSE(StandardBar().isVisible());
    ASSERT_TRUE(ChooseFromMenuBar(ID_VIEW_STANDARD_BAR));
    EXPECT_TRUE(StandardBar().isVisible());
}

// The Equipment List closed from the View menu is still closed when the program starts again after
// File > Exit, and shown, it is shown again.
TEST_F(BenchTools, TheEquipmentListStaysClosedOrShownAcrossARestart) {
    const auto equipmentList = [this] {
        for (QDockWidget* bar : App().GetMainWnd()->findChildren<QDockWidget*>())
            if (bar->windowTitle() == "Equipment List") return bar;
        return static_cast<QDockWidget*>(nullptr);
    };
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "closed");
        ASSERT_NE(equipmentList(), nullptr);
        if (equipmentList()->isVisible() != shown) {
            ASSERT_TRUE(ChooseFromMenuBar(ID_VIEW_EQUIPMENT_BAR));
        }
        ASSERT_EQ(equipmentList()->isVisible(), shown);
        ASSERT_EQ(RunProgram([&] { ChooseFromMenuBar(ID_APP_EXIT); }, quortest::kWaitMs), 0)
            << "Exit did not end the program";
        ASSERT_NO_FATAL_FAILURE(RestartProgram());
        ASSERT_NE(equipmentList(), nullptr);
        EXPECT_EQ(equipmentList()->isVisible(), shown);
    }
}

TEST_F(BenchTools, TheSaveQuestionKeepsOrClosesAChangedBench) {
    m_user.askUser = true;
    const KxCOMObject unit = PlaceOnFloor(kPowerUnitCommand, Project(KxPoint3D(0.0, 6000.0, 0.0, 1.0)));
    ASSERT_TRUE(unit.GetUnknown());
    std::string question;
    ASSERT_TRUE(Run<KxSaveDlg>(ID_FILE_CLOSE, [&](KxSaveDlg& dialog) {
        question = KxGetWindowText(dialog.GetDlgItem(IDC_SAVE_QUESTION));
        EXPECT_THAT(apptest::LayoutFaults(dialog), testing::IsEmpty());
        ShootWindow(dialog, "save-question-program");
        QTest::mouseClick(Button(dialog, "Cancel"), Qt::LeftButton);
    }));
    EXPECT_EQ(question, "Save changes to Untitled?");
    ASSERT_NE(Frame().GetActiveDoc(), nullptr) << "Cancel keeps the bench";

    ASSERT_TRUE(Run<KxSaveDlg>(
        ID_FILE_CLOSE, [](KxSaveDlg& dialog) { QTest::mouseClick(Button(dialog, "No"), Qt::LeftButton); }));
    EXPECT_EQ(Frame().GetActiveDoc(), nullptr) << "No closes it unsaved";
}

// A bench saved under a hyphenated name, changed and closed: the question shows the name whole and
// unbroken, not wrapped at a hyphen so that it reads as two names ("solenoid-valve-" above
// "pushbuttons.qrf?"). The label's lines are laid out as the label lays them out.
TEST_F(BenchTools, TheSaveQuestionKeepsAHyphenatedNameUnbroken) {
    ASSERT_TRUE(PlaceOnFloor(kPowerUnitCommand, Project(KxPoint3D(0.0, 6000.0, 0.0, 1.0))).GetUnknown());
    const std::string name = "solenoid-valve-pushbuttons.qrf";
    ASSERT_TRUE(Save(name));
    ASSERT_TRUE(PlaceOnFloor(kPowerUnitCommand, Project(KxPoint3D(600.0, 6000.0, 0.0, 1.0))).GetUnknown());
    m_user.askUser = true;
    ASSERT_TRUE(Run<KxSaveDlg>(ID_FILE_CLOSE, [&](KxSaveDlg& dialog) {
        const auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(IDC_SAVE_QUESTION));
        ASSERT_NE(label, nullptr);
        const QString text = label->text();
        EXPECT_EQ(QString(text).replace('\n', ' ').toStdString(), "Save changes to " + name + "?");
        const QFontMetrics font = label->fontMetrics();
        const QRect room = label->contentsRect();
        const QStringList lines = text.split('\n');
        const QRect laidOut =
            font.boundingRect(QRect(0, 0, room.width(), 10000),
                              int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0), text);
        EXPECT_LE(laidOut.height(), lines.size() * font.lineSpacing() + 1)
            << "the label breaks a line of \"" << text.toStdString() << "\" in " << room.width() << " pixels";
        for (const QString& line : lines)
            EXPECT_LE(font.horizontalAdvance(line), room.width()) << line.toStdString() << " is cut";
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const QString& line) { return line.contains(QString::fromStdString(name)); }))
            << "the name is split across lines";
        EXPECT_THAT(apptest::LayoutFaults(dialog), testing::IsEmpty());
        QTest::mouseClick(Button(dialog, "Cancel"), Qt::LeftButton);
    }));
}

// At a first start the docked Equipment List is narrower than the valves' long names, and cuts the two
// flow control valves and the two solenoid valves to the same first words: the tip that comes over
// each entry gives its whole name, so that they can be told apart.
class BenchToolsValves : public BenchTools {
protected:
    BenchToolsValves() : BenchTools({"KxH420.so", "KxH438.so", "KxH429.so", "KxH432.so"}) {}
};

TEST_F(BenchToolsValves, EachEquipmentListEntryTipsItsWholeName) {
    QTreeWidget* tree = nullptr;
    for (QDockWidget* bar : App().GetMainWnd()->findChildren<QDockWidget*>())
        if (bar->windowTitle() == "Equipment List") tree = bar->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr) << "no Equipment List";
    ASSERT_TRUE(tree->isVisible());
    tree->expandAll();
    int leaves = 0;
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NoChildren); *it; ++it) {
        QTreeWidgetItem* item = *it;
        const QString name = item->text(0);
        SCOPED_TRACE(name.toStdString());
        ++leaves;
        tree->scrollToItem(item);
        const QRect shown = tree->visualItemRect(item);
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, quortest::kWaitMs));
        PointerTo(*tree->viewport(), shown.center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == name; },
                                    quortest::kWaitMs))
            << "the tip says \"" << (QToolTip::isVisible() ? QToolTip::text().toStdString() : "") << "\"";
    }
    EXPECT_GE(leaves, 4) << "the valves are not in the list";
}

TEST_F(BenchTools, TheAboutBoxTellsTheVersion) {
    std::string version;
    ASSERT_TRUE(Run<KxAboutDlg>(ID_APP_ABOUT, [&](KxAboutDlg& about) {
        version = about.GetVersion().GetText();
        EXPECT_THAT(apptest::LayoutFaults(about), testing::IsEmpty());
        ShootWindow(about, "about-program");
        QTest::mouseClick(Button(about, "OK"), Qt::LeftButton);
    }));
    EXPECT_EQ(version, "Quor Version 2.2");
}

TEST_F(BenchTools, TheWindowListActivatesArrangesAndClosesWindows) {
    m_user.askUser = true;
    ASSERT_TRUE(PlaceOnFloor(kPowerUnitCommand, Project(KxPoint3D(0.0, 6000.0, 0.0, 1.0))).GetUnknown());
    Frame().GetActiveChild()->showNormal();
    ASSERT_TRUE(ChooseFromMenuBar(ID_WINDOW_NEW));
    ASSERT_TRUE(ChooseFromMenuBar(ID_WINDOW_NEW));
    ASSERT_EQ(Frame().VisibleChildren().size(), 3u);
    const std::vector<KxChildFrame*> windows = Frame().VisibleChildren();

    // The Window menu lists the windows as it opens, and its last item opens the list.
    KxChildFrame* chosen = nullptr;
    // Two of three tiled: the third is minimised, the two share the area.
    ASSERT_TRUE(Run<KxWindowsListDlg>(ID_WINDOWS_LIST, [&](KxWindowsListDlg& dialog) {
        QListWidget* list = dialog.GetList();
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(0)->text(), windows[0]->windowTitle());
        EXPECT_TRUE(Button(dialog, "Activate")->isEnabled());
        EXPECT_FALSE(Button(dialog, "Tile Vertically")->isEnabled());
        EXPECT_THAT(apptest::LayoutFaults(dialog), testing::IsEmpty());
        ClickLine(*list, 1, Qt::ControlModifier);
        EXPECT_FALSE(Button(dialog, "Activate")->isEnabled());
        EXPECT_TRUE(Button(dialog, "Tile Vertically")->isEnabled());
        ShootWindow(dialog, "window-list");
        QTest::mouseClick(Button(dialog, "Tile Vertically"), Qt::LeftButton);
        EXPECT_TRUE(windows[2]->isMinimized());
        EXPECT_FALSE(windows[0]->isMinimized() || windows[1]->isMinimized());
        EXPECT_FALSE(windows[0]->geometry().intersects(windows[1]->geometry()));
        EXPECT_TRUE(list->item(0)->isSelected() && list->item(1)->isSelected() &&
                    !list->item(2)->isSelected());
        // One line activates its window.
        chosen = Frame().VisibleChildren()[1];
        ClickLine(*list, 1);
        QTest::mouseClick(Button(dialog, "Activate"), Qt::LeftButton);
    }));
    EXPECT_EQ(Frame().GetActiveChild(), chosen);

    // Every line closed: the bench closes, after its question.
    bool asked = false;
    ASSERT_TRUE(Run<KxWindowsListDlg>(ID_WINDOWS_LIST, [&](KxWindowsListDlg& dialog) {
        dialog.GetList()->selectAll();
        WhenShown<KxSaveDlg>([&](KxSaveDlg& question) {
            asked = true;
            QTest::mouseClick(Button(question, "No"), Qt::LeftButton);
        });
        QTest::mouseClick(Button(dialog, "Close Window(s)"), Qt::LeftButton);
        EXPECT_EQ(dialog.GetList()->count(), 0);
        EXPECT_FALSE(Button(dialog, "Close Window(s)")->isEnabled());
        QTest::mouseClick(Button(dialog, "OK"), Qt::LeftButton);
    }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(Frame().GetActiveDoc(), nullptr);
    EXPECT_TRUE(Frame().VisibleChildren().empty());
}

// Window > Cascade with a bench window, its close-up and two more bench windows, one of them
// minimised: the others stack from the area's top-left corner, each keeps a usable size and its view
// draws a frame there, and the minimised window stays minimised where it was. A click on the front
// window leaves the title bar of each window behind in sight, and a click there brings that window
// to the front; the one in the corner, in front, leaves a part of each other in sight. The window
// list's Tile still fills the area with the windows chosen, and its Cascade stacks them as the
// menu's does.
TEST_F(BenchTools, CascadeLeavesEveryBenchWindowAUsableSizeWithItsViewDrawing) {
    const KxCOMObject unit = PlaceOnFloor(kPowerUnitCommand, Project(KxPoint3D(0.0, 6000.0, 0.0, 1.0)));
    ASSERT_TRUE(unit.GetUnknown());
    const auto body = FindNear(unit, {}, Project(KxPoint3D(0.0, 6000.0, 300.0, 1.0)), 40);
    ASSERT_TRUE(body) << "the unit's body does not show";
    ASSERT_TRUE(ChooseFromContextMenu(*body, ID_COMPONENT_CLOSE_UP));
    ASSERT_TRUE(ChooseFromMenuBar(ID_WINDOW_NEW));
    ASSERT_TRUE(ChooseFromMenuBar(ID_WINDOW_NEW));
    ASSERT_EQ(Frame().VisibleChildren().size(), 4u);
    KxChildFrame* minimised = Frame().GetActiveChild();
    minimised->showMinimized();
    const QRect minimisedPlace = minimised->geometry();
    QMdiArea& area = *Frame().GetMdiArea();
    area.setActiveSubWindow(Frame().VisibleChildren()[1]);
    FocusView();

    std::map<QMdiSubWindow*, std::unique_ptr<PaintWatch>> frames;
    for (QMdiSubWindow* window : area.subWindowList())
        if (window != minimised) frames[window] = std::make_unique<PaintWatch>(window->widget());
    ASSERT_TRUE(ChooseFromMenuBar(ID_CASCADE));
    ExpectCascaded(area, 3);
    EXPECT_TRUE(minimised->isMinimized());
    EXPECT_EQ(minimised->geometry(), minimisedPlace);
    // Each view shows a frame at its new size, and a frame read back shows the room.
    EXPECT_TRUE(WaitFor([&] {
        return std::all_of(frames.begin(), frames.end(),
                           [](const auto& watch) { return watch.second->Count() > 0; });
    })) << "a view drew no frame after the cascade";
    for (QMdiSubWindow* window : Arranged(area)) {
        auto* view = dynamic_cast<QuorView*>(window->widget());
        ASSERT_NE(view, nullptr);
        const QImage picture = view->grabFramebuffer();
        EXPECT_EQ(picture.size(), view->size() * view->devicePixelRatio());
        EXPECT_GT(DrawnShare(picture), 0.5) << window->windowTitle().toStdString();
    }
    // The main window as the screen shows it, kept for a look at it.
    const auto shootScreen = [this](const std::string& name) {
        QWidget& main = *App().GetMainWnd();
        const QRect onScreen(main.mapToGlobal(QPoint()), main.size());
        EXPECT_TRUE(main.screen()
                        ->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height())
                        .save(QString::fromStdString(apptest::ShotPath(name).string())));
    };
    shootScreen("cascade");

    // Clicks through the X server: on the front window's view, then on the title bar of each window
    // behind, from the one nearest the front to the one in the corner. The clicks move no window.
    const std::vector<QMdiSubWindow*> cascaded = Arranged(area);
    std::map<QMdiSubWindow*, QRect> places;
    for (QMdiSubWindow* window : cascaded)
        places[window] = window->geometry();
    QWidget& frontView = *cascaded.back()->widget();
    ServerClickOn(frontView, frontView.rect().center());
    EXPECT_EQ(area.activeSubWindow(), cascaded.back());
    for (size_t i = cascaded.size() - 1; i-- > 0;) {
        QMdiSubWindow* behind = cascaded[i];
        SCOPED_TRACE("window " + std::to_string(i) + " from the bottom");
        const QPoint onTitleBar(behind->width() / 2, behind->widget()->y() / 2);
        EXPECT_EQ(QApplication::widgetAt(behind->mapToGlobal(onTitleBar)), behind)
            << "its title bar is covered there";
        ServerClickOn(*behind, onTitleBar);
        EXPECT_TRUE(WaitFor([&] { return area.activeSubWindow() == behind; }))
            << "the click on its title bar did not make it the active window";
        EXPECT_EQ(Arranged(area).back(), behind) << "it did not come to the front";
    }
    const std::vector<QMdiSubWindow*> raised = Arranged(area);
    ASSERT_EQ(raised.back(), cascaded.front());
    for (size_t i = 0; i < raised.size(); ++i) {
        EXPECT_EQ(raised[i]->geometry(), places[raised[i]]);
        QRegion shown(raised[i]->geometry());
        for (size_t front = i + 1; front < raised.size(); ++front)
            shown -= raised[front]->geometry();
        EXPECT_FALSE(shown.isEmpty()) << raised[i]->windowTitle().toStdString() << " is hidden whole";
    }
    shootScreen("cascade-corner-window-in-front");

    // Two lines tiled from the list share the area whole; three cascaded from it stack as above.
    ASSERT_TRUE(Run<KxWindowsListDlg>(ID_WINDOWS_LIST, [&](KxWindowsListDlg& dialog) {
        QListWidget* list = dialog.GetList();
        ASSERT_EQ(list->count(), 4);
        ClickLine(*list, 1, Qt::ControlModifier);
        QTest::mouseClick(Button(dialog, "Tile Horizontally"), Qt::LeftButton);
        const std::vector<QMdiSubWindow*> tiled = Arranged(area);
        ASSERT_EQ(tiled.size(), 2u);
        EXPECT_EQ(tiled[0]->geometry().united(tiled[1]->geometry()), area.viewport()->rect());
        EXPECT_FALSE(tiled[0]->geometry().intersects(tiled[1]->geometry()));
        ClickLine(*list, 2, Qt::ControlModifier);
        QTest::mouseClick(Button(dialog, "Cascade"), Qt::LeftButton);
        ExpectCascaded(area, 3);
        QTest::mouseClick(Button(dialog, "OK"), Qt::LeftButton);
    }));
    const QList<QMdiSubWindow*> all = area.subWindowList();
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const QMdiSubWindow* window) { return window->isMinimized(); }),
              1);
}

// The program's own text pack as its registering run installs it, and no other.
class BenchOwnTextPack : public BenchTools {
protected:
    BenchOwnTextPack() : BenchTools({"Quor"}) {}
    void BeforeStart() override {}

    // Whether the library is loaded in this process.
    static bool Loaded(const std::filesystem::path& library) {
        void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) dlclose(handle);
        return handle != nullptr;
    }
    static std::vector<std::string> Lines(const QListWidget& list) {
        std::vector<std::string> lines;
        for (int i = 0; i < list.count(); ++i)
            lines.push_back(list.item(i)->text().toStdString());
        return lines;
    }
};

// The General page offers the three mains networks the program knows; 220 V 50 Hz reaches the status
// bar and the calculator's electromechanical worker, which takes that network's solver, and a
// restart keeps it.
TEST_F(BenchOwnTextPack, TheGeneralPageOffersTheProgramsNetworksAndARestartKeepsTheChoice) {
    const std::filesystem::path solver220 = apptest::BinFolder() / "PexalEmsCalc220.so";
    EXPECT_FALSE(Loaded(solver220)) << "the program starts on 120 V";
    ASSERT_TRUE(WithOptions(ID_OPTIONS, [&](KxPreferencesSheet& sheet) {
        auto& general = dynamic_cast<KxLanguageDlg&>(sheet.GetPage(KxPreferencesSheet::general));
        QListWidget* list = general.GetList();
        EXPECT_EQ(Lines(*list), (std::vector<std::string>{"English 120 V - 60 Hz", "English 220 V - 50 Hz",
                                                          "English 240 V - 50 Hz"}));
        EXPECT_EQ(list->currentRow(), 0);
        ASSERT_EQ(list->count(), 3);
        ClickLine(*list, 1);
        ShootWindow(sheet, "options-own-text-pack");
        QTest::mouseClick(Button(sheet, "OK"), Qt::LeftButton);
    }));
    EXPECT_EQ(App().GetACNetwork(), 1);
    EXPECT_EQ(App().GetFrequency(), 50);
    EXPECT_EQ(Frame().GetStatusPane()->text().toStdString(), " AC Network : 220V - 50Hz");
    EXPECT_TRUE(Loaded(solver220)) << "the electromechanical worker solves for 220 V";

    ASSERT_NO_FATAL_FAILURE(RestartProgram());
    EXPECT_EQ(App().GetACNetwork(), 1);
    EXPECT_EQ(App().GetFrequency(), 50);
    EXPECT_EQ(Frame().GetStatusPane()->text().toStdString(), " AC Network : 220V - 50Hz");
    EXPECT_TRUE(Loaded(solver220));
    ASSERT_TRUE(WithOptions(ID_OPTIONS, [&](KxPreferencesSheet& sheet) {
        auto& general = dynamic_cast<KxLanguageDlg&>(sheet.GetPage(KxPreferencesSheet::general));
        EXPECT_EQ(general.GetList()->currentRow(), 1);
        QTest::mouseClick(Button(sheet, "Cancel"), Qt::LeftButton);
    }));
}

} // namespace
} // namespace benchtest::bench_tools
