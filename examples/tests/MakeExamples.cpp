// Writes the example benches into a folder: quor-make-examples FOLDER [FILE...], every example
// without a file name. The build's modules are registered into a registry of this run's own, and the
// knobs' setting dialogs come up on Qt's offscreen platform.
#include "ExampleBenches.h"

#include "testsupport/CircuitTestSupport.h"

#include <QApplication>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: quor-make-examples FOLDER [FILE...]\n";
        return 2;
    }
    const fs::path folder = fs::absolute(argv[1]);
    const fs::path root = circuittest::MakeTempFolder("quor-make-examples");
    if (root.empty()) {
        std::cerr << "no temporary folder\n";
        return 1;
    }
    fs::create_directories(root / "hives");
    fs::create_directories(root / "run");
    fs::permissions(root / "run", fs::perms::owner_all);
    setenv("QUOR_REGISTRY_DIR", (root / "hives").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Built into the tests folder beside the build's bin folder.
    if (!std::getenv("QUOR_BIN_DIR"))
        setenv("QUOR_BIN_DIR", (fs::absolute(argv[0]).parent_path().parent_path() / "bin").c_str(), 1);
    int status = 0;
    {
        QApplication application(argc, argv);
        try {
            if (argc == 2) {
                for (const examples::Example& example : examples::Examples())
                    examples::MakeExample(example, folder / example.file);
            } else {
                for (int i = 2; i < argc; ++i)
                    examples::MakeExample(examples::ExampleNamed(argv[i]), folder / argv[i]);
            }
        } catch (const std::exception& failure) {
            std::cerr << "quor-make-examples: " << failure.what() << '\n';
            status = 1;
        }
    }
    fs::remove_all(root);
    return status;
}
