// Every test program starts here: widgets draw offscreen, settings go to a configuration
// folder of its own that is removed afterwards, and GStreamer is up before the first test.

#include "platform/media/media_runtime.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir configHome;
    if (!configHome.isValid())
        return EXIT_FAILURE;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    // Where a session has none (CI, a console), give Qt and GStreamer a private one.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", configHome.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QString error;
    if (!InitializeMediaRuntime(&error)) {
        fprintf(stderr, "media runtime: %s\n", qPrintable(error));
        return EXIT_FAILURE;
    }
    return RUN_ALL_TESTS();
}
