// A second start in miniature: takes the single-instance guard named by its first argument, handing
// the running instance the document named by its second, and exits 17 when another instance holds the
// guard and took the request, 19 when it did not, 0 when the start goes on.
#include "framework/core/KxException.h"
#include "platform/messages.h"
#include "workbench/app/KxSingleApp.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc < 2) return 2;
    try {
        KxSingleApp guard(argv[1], RegisterWindowMessageA("KX_QUOR_APP"), argc > 2 ? argv[2] : "", nullptr);
    } catch (KxException* exception) {
        const int code = exception->GetCode();
        exception->Delete();
        return code;
    }
    return 0;
}
