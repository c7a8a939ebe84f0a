// The desktop program: creates its windows and runs the message loop. The
// command line is ignored.

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "core/State.h"
#include "ui/ProgramWindows.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quenlor");

    sarvello::State state;
    sarvello::ProgramWindows windows(state);
    sarvello::TForm1& form = windows.Form1;

    // Centred on the desktop when restored; shown maximised.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        form.move(desk.center() - QPoint(form.width() / 2, form.height() / 2));
    }
    form.showMaximized();
    return QApplication::exec();
}
