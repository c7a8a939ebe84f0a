#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <map>

#include "UiFixture.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/TFormConfirm.h"

namespace sarvello::testing {
namespace {

// WCAG's relative luminance and contrast ratio.
double Luminance(QRgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of text as painted in `area` of the widget: its background is
// the commonest colour there, its ink the colour furthest from it (the full
// colour of a glyph's stem).
double TextContrast(QWidget& w, const QRect& area) {
    const QImage image = w.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    if (counts.empty()) return 0.0;
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    double best = 1.0;
    for (const auto& [colour, n] : counts) best = std::max(best, Contrast(colour, background));
    return best;
}

QPalette DarkPalette() {
    QPalette p(Qt::white, QColor(53, 53, 53), QColor(80, 80, 80), QColor(20, 20, 20), QColor(40, 40, 40), Qt::white,
               Qt::white, QColor(30, 30, 30), QColor(45, 45, 45));
    p.setColor(QPalette::Highlight, QColor(21, 83, 158));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

// The windows made while a dark desktop theme's palette is the application's.
class DarkTheme : public UiTest {
protected:
    void SetUp() override {
        before = QApplication::palette();
        QApplication::setPalette(DarkPalette());
        UiTest::SetUp();
    }
    void TearDown() override {
        UiTest::TearDown();
        QApplication::setPalette(before);
    }
    QPalette before;
};

TEST_F(DarkTheme, TextKeepsItsContrastOnTheWindowsOwnColours) {
    OpenAndPrepare(2);
    QMenuBar& menu = Control<QMenuBar>("MainMenu1");
    QTreeWidget& list = Control<QTreeWidget>("ListView1");
    // A row that is not selected: the list's own text on its own background.
    list.setCurrentItem(list.topLevelItem(0));
    QLineEdit& title = Control<QLineEdit>("EditTitle");
    title.setFocus();
    QTest::keyClicks(&title, "Hillside");
    QRect row = list.visualItemRect(list.topLevelItem(1));
    row.setRight(list.columnViewportPosition(5) + list.columnWidth(5));
    QLabel& label = Control<QLabel>("LabTitle");
    QRadioButton& radio = Control<QRadioButton>("RBtnByParts");
    QLabel& status = Control<QLabel>("StBarPanel0");
    TFormConfirm& dialog = windows->FormConfirm;
    dialog.FormShow();

    struct Case {
        const char* what;
        QWidget* widget;
        QRect area;
    };
    const Case cases[] = {
        {"label", &label, label.rect()},
        {"field", &title, title.rect().adjusted(3, 3, -3, -3)},
        {"menu bar", &menu, menu.actionGeometry(menu.actions().front())},
        {"list", list.viewport(), row},
        {"radio caption", &radio, radio.rect()},
        {"status bar", &status, status.rect()},
        {"split dialog label", &dialog.LabFolder, dialog.LabFolder.rect()},
        {"split dialog check box", &dialog.ChBoxSaveTags, dialog.ChBoxSaveTags.rect()},
        {"split dialog text", dialog.MemoParts.viewport(), dialog.MemoParts.viewport()->rect()},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.area.isEmpty()) << c.what;
        EXPECT_GE(TextContrast(*c.widget, c.area), 4.5) << c.what;
    }
}

// A real message box, shown by a command: the program's name is its title,
// and the box is wide enough that its title bar shows the name whole.
TEST_F(UiTest, MessageBoxTitleIsTheProgramsNameWithRoomForIt) {
    // Split needs an open file; with one part it has nothing to split.
    ASSERT_NO_FATAL_FAILURE(Open("sample.mp3"));
    ScopedDialogHooks real(DialogHooks{});
    QString title, text;
    int width = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        width = box->width();
        QTest::keyClick(box, Qt::Key_Return);
    });
    Control<QAction>("menuSplit").trigger();
    EXPECT_EQ(text, "No parts prepared to split.");
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(title, QApplication::applicationDisplayName());
    EXPECT_GE(width, MinMessageBoxWidth);
}

}  // namespace
}  // namespace sarvello::testing
