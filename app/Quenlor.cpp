// The desktop program: creates its windows and runs the message loop. A file
// named as the first argument opens once the window is up; further arguments
// are ignored.

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include "core/files/ProcessSetup.h"
#include "desk/Editor.h"
#include "ui/ProgramWindows.h"

int main(int argc, char** argv) {
    sarvello::OpenClosedStandardStreams();
    sarvello::TakeFileSizeLimitAsWriteError();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quenlor");

    sarvello::Editor editor;
    sarvello::ProgramWindows windows(editor);
    sarvello::TForm1& form = windows.Form1;

    // Centred on the desktop when restored; shown maximised.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        form.move(desk.center() - QPoint(form.width() / 2, form.height() / 2));
    }
    form.showMaximized();
    const QStringList args = QApplication::arguments();
    if (args.size() > 1 && !args.at(1).isEmpty()) form.OpenWhenShown(args.at(1));
    return QApplication::exec();
}
