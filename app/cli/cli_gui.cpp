// The offscreen GUI application of the commands that paint; apart from the rest of
// cli_common so that tools built from the plain commands need no GUI library.

#include <QGuiApplication>

#include <cstdlib>

#include "cli/cli_common.h"

namespace vantor::cli {

std::unique_ptr<QGuiApplication> OffscreenGuiApplication() {
    if (QGuiApplication::instance()) return nullptr;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The application keeps a reference to its argument count.
    static int argc = 1;
    static char name[] = "vantor-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace vantor::cli
