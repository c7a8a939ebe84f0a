// The widget suite needs one QApplication for all its tests. Test discovery
// runs this program without CTest's environment, so it picks the off-screen
// platform itself when none is given.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Special folders (the music folder) point into a test area, not the user's home.
    QStandardPaths::setTestModeEnabled(true);
    // The window finds the music folder through the user-dirs file in the
    // configuration folder, which that mode skips: an empty folder of the
    // suite's own stands in for the user's, so both give ~/Music.
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
