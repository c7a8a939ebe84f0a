// Files handed to the main window from outside: a file named on the command
// line and an .mp3 file dropped on the window. Both run the open sequence and
// are refused while a file opens.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "ui/MainWindow.h"

namespace sarvello {

namespace {

// The one local .mp3 file the drag carries, or empty.
QString DroppedMp3(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
    const QString path = urls.front().toLocalFile();
    if (QFileInfo(path).suffix().compare("mp3", Qt::CaseInsensitive) != 0) return {};
    return path;
}

}  // namespace

void TForm1::OpenWhenShown(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    // Queued, so it runs from the event loop after the window has been shown.
    QTimer::singleShot(0, this, [this, full] { OpenFile(full); });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!Busy() && !DroppedMp3(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QString path = DroppedMp3(event->mimeData());
    if (Busy() || path.isEmpty()) return;
    event->acceptProposedAction();
    // The drop finishes first; the open sequence then runs from the event loop.
    QTimer::singleShot(0, this, [this, path] { OpenFile(path); });
}

}  // namespace sarvello
