#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>
#include <string>

#include "core/settings/MusicFolder.h"

namespace sarvello::testing {
namespace {

// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedVariable() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// The command line's music folder comes from the same user-dirs file the
// desktop toolkit reads for the desktop program: both give the same folder.
TEST(MusicFolder, SameAsTheDesktopProgram) {
    QTemporaryDir home, config;
    ASSERT_TRUE(home.isValid() && config.isValid());
    const ScopedVariable homeVariable("HOME", home.path().toLocal8Bit());
    const ScopedVariable configVariable("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // The suite runs the toolkit in its test mode, which skips the user-dirs file.
    struct RealPaths {
        RealPaths() { QStandardPaths::setTestModeEnabled(false); }
        ~RealPaths() { QStandardPaths::setTestModeEnabled(true); }
    } realPaths;
    const std::optional<std::string> cases[] = {
        std::nullopt,
        "# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        "XDG_MUSIC_DIR=\"$HOME/Musik\"\n",
        "XDG_MUSIC_DIR=\"/srv/audio/\"\n",
        "XDG_MUSIC_DIR=$HOME/Tunes\r\n",
        "XDG_MUSIC_DIR=\"$HOME/One\"\nXDG_MUSIC_DIR=\"$HOME/Two\"\n",
        "#XDG_MUSIC_DIR=\"/srv/a\"\nXDG_MUSIC_VIDEOS_DIR=\"/srv/v\"\n",
        "XDG_MUSIC_DIR=\"$HOME/Mes musiques \xC3\xA9t\xC3\xA9\"\n",
    };
    const QString file = config.filePath("user-dirs.dirs");
    for (const auto& text : cases) {
        QFile::remove(file);
        if (text) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text->data(), static_cast<qint64>(text->size()));
        }
        EXPECT_EQ(MusicFolderFrom(text, home.path().toStdString()),
                  QStandardPaths::writableLocation(QStandardPaths::MusicLocation).toStdString())
            << text.value_or("(no file)");
    }
}

}  // namespace
}  // namespace sarvello::testing
