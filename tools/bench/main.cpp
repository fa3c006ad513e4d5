// risala-bench: what the program's work costs, beside the floors it stands on.
// Needs a display platform (the script runs it offscreen) and a private
// XDG_RUNTIME_DIR for the staging directory.

#include "content/staging.h"
#include "content/fonts/fonts.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace risala;

int main(int argc, char **argv)
{
    // A plain application object: a failure should end the run, not open an error box.
    QApplication app(argc, argv);
    // Text is laid out in the program's own fonts, as in the program.
    risala::registerBundledFonts();
    QApplication::setFont(risala::windowFont());
    risala::ensureStagingDir();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
