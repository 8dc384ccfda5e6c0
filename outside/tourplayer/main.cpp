// The stand-in for the visual-tour player: "KxVTPlay script.Ini" shows a window titled with the
// tour's title that lists the tour's pages, read from the script's [Tour] Title and its [PageN] Title
// entries. -RegServer and -UnregServer register and unregister the tours whose scripts lie in the
// tree's data folder (share/quor/tours), under the keys the tools managers look for. Those keys name
// the player's folder, where the tools managers start it with "<folder>/<tour>.Ini": the player reads
// a script of that name from the data folder.
#include "outside/server/KxLocalServer.h"
#include "platform/registry.h"
#include "platform/tree.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QVBoxLayout>

#include <cstring>

namespace {

constexpr char kCompanyKey[] = "Software\\Quandrel\\";
// A tour played from its script (the tours of Type 2 are HTML pages opened in a browser).
constexpr DWORD kScriptTour = 1;

struct Tour {
    const char* key;
    const char* stem;
};
constexpr Tour kTours[] = {{"Pexal-HYD Visual Tour", "HT"},
                           {"Pexal-PNEU Visual Tour", "PT"},
                           {"Pexal-EMS Visual Tour", "ET"},
                           {"Pexal-DCOM Visual Tour", "DT"},
                           {"Pexal-ACOM Visual Tour", "TT"}};

std::string ProgramFolder() {
    const std::string path = KxProgramPath();
    return path.empty() ? path : QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
}

// The tours' scripts: data of the tree, not beside the program.
QString ToursFolder() {
    const std::string data = pf::DataFolder();
    return data.empty() ? QString() : QString::fromStdString(data) + "/tours";
}

// The script named, or the script of the same name in the tours folder when it is not where named.
QString ScriptOf(const QString& named) {
    if (named.isEmpty() || QFileInfo(named).isFile()) return named;
    const QString folder = ToursFolder();
    const QString shipped = folder + "/" + QFileInfo(named).fileName();
    return !folder.isEmpty() && QFileInfo(shipped).isFile() ? shipped : named;
}

bool RegisterTour(const Tour& tour, const std::string& folder) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, (kCompanyKey + std::string(tour.key)).c_str(), 0, nullptr, 0,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD type = kScriptTour;
    const bool written = RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                                        static_cast<DWORD>(folder.size() + 1)) == ERROR_SUCCESS &&
                         RegSetValueExA(key, "Type", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&type),
                                        sizeof type) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

int Register() {
    const std::string folder = ProgramFolder();
    const QString scripts = ToursFolder();
    bool written = !folder.empty() && !scripts.isEmpty();
    for (const Tour& tour : kTours)
        if (written && QFileInfo::exists(scripts + "/" + tour.stem + ".Ini"))
            written = RegisterTour(tour, folder) && written;
    return written ? 0 : 1;
}

int Unregister() {
    bool removed = true;
    for (const Tour& tour : kTours)
        removed = pf::RegDeleteTree(HKEY_LOCAL_MACHINE, kCompanyKey + std::string(tour.key)) && removed;
    return removed ? 0 : 1;
}

int Play(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QString script = ScriptOf(arguments.size() > 1 ? arguments.at(1) : QString());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* pages = new QListWidget(&window);
    QString title;
    if (QFileInfo(script).isFile()) {
        QSettings tour(script, QSettings::IniFormat);
        title = tour.value("Tour/Title").toString();
        for (int page = 1; tour.contains(QString("Page%1/Title").arg(page)); ++page)
            pages->addItem(tour.value(QString("Page%1/Title").arg(page)).toString());
    }
    if (title.isEmpty()) {
        title = "Visual Tour";
        auto* failure = new QLabel(&window);
        // The script's name is shown as it stands, never as markup.
        failure->setTextFormat(Qt::PlainText);
        failure->setText(QString("No tour could be read from \"%1\".").arg(script));
        layout->addWidget(failure);
    }
    layout->addWidget(pages);
    window.setWindowTitle(title);
    window.resize(360, 240);
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "-RegServer") == 0) return Register();
    if (argc > 1 && std::strcmp(argv[1], "-UnregServer") == 0) return Unregister();
    return Play(argc, argv);
}
