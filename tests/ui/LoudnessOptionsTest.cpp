#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "UiFixture.h"
#include "core/analysis/Loudness.h"
#include "core/settings/Settings.h"
#include "ui/MainWindow.h"
#include "ui/TFormConfirm.h"

namespace sarvello::testing {
namespace {

// The Options menu, chosen with the mouse: the selected part's loudness in the
// tag panel, and parts written at the target loudness by lossless gain.
class LoudnessOptions : public UiTest {
protected:
    void ChooseFromOptionsMenu(const char* item) {
        QMenu& menu = Control<QMenu>("menuOptions");
        menu.popup(Form().mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        const QRect where = menu.actionGeometry(&Control<QAction>(item));
        ASSERT_TRUE(where.isValid());
        QTest::mouseClick(&menu, Qt::LeftButton, {}, where.center());
        Pump(20);
    }
    void SelectRow(int row) {
        QTreeWidget& list = Control<QTreeWidget>("ListView1");
        const QRect r = list.visualItemRect(list.topLevelItem(row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, r.center());
        Pump(10);
    }
    QString SettingsText() {
        EXPECT_TRUE(Form().close());  // the settings are saved as the window closes
        QFile f(SettingsFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(LoudnessOptions, ShowLoudnessAddsTheSelectedPartsLoudnessToItsName) {
    ASSERT_NO_FATAL_FAILURE(OpenAndPrepare(3));
    SelectRow(1);
    QLabel& name = Control<QLabel>("LabPartName");
    ASSERT_EQ(name.text(), "Part(2)");  // off by default: the panel as it always was

    ChooseFromOptionsMenu("menuShowLoudness");
    const LoudnessResult r = MeasureLoudness(st.Peaks, st.Stream, {PartSpan(st.Parts, 2)});
    ASSERT_TRUE(r.IntegratedLufs);
    EXPECT_EQ(name.text(), QString("Part(2)   %1 LUFS").arg(*r.IntegratedLufs, 0, 'f', 1));
    SelectRow(2);
    EXPECT_TRUE(name.text().startsWith("Part(3)   ")) << name.text().toStdString();
    EXPECT_TRUE(name.text().endsWith(" LUFS")) << name.text().toStdString();

    ChooseFromOptionsMenu("menuShowLoudness");
    EXPECT_EQ(name.text(), "Part(3)");
    // Off again before any save: the settings file gains no key.
    EXPECT_FALSE(SettingsText().contains("IsShowLoudness"));
}

TEST_F(LoudnessOptions, NormalizeLoudnessWritesThePartsWithTheirGain) {
    ASSERT_NO_FATAL_FAILURE(OpenAndPrepare(2));
    const LoudnessResult r = MeasureLoudness(st.Peaks, st.Stream, {PartSpan(st.Parts, 1)});
    ASSERT_TRUE(r.IntegratedLufs);
    ASSERT_NE(StepsToward(-18, *r.IntegratedLufs), 0);  // else the gain would change nothing
    const auto split = [&](const char* folder) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
        st.Settings.OutputFolder = dir.filePath(folder).toStdString();
        TFormConfirm& d = windows->FormConfirm;
        QTimer::singleShot(0, [&] { QTest::mouseClick(&d.BtnSplit, Qt::LeftButton); });
        Control<QAction>("menuSplit").trigger();
        ASSERT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    };
    // Part 1's file: the first of the folder (a second split numbers on).
    auto part1 = [&](const char* folder) {
        const QStringList names = QDir(dir.filePath(folder)).entryList(QDir::Files, QDir::Name);
        QFile f(dir.filePath(QString(folder) + "/" + (names.isEmpty() ? QString("none") : names.first())));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    ASSERT_NO_FATAL_FAILURE(split("plain"));
    ChooseFromOptionsMenu("menuNormalizeLoudness");
    EXPECT_TRUE(st.Settings.NormalizeLoudness);
    ASSERT_NO_FATAL_FAILURE(split("even"));
    const QByteArray plain = part1("plain"), even = part1("even");
    ASSERT_FALSE(plain.isEmpty());
    // The same frames, their global_gain fields changed.
    EXPECT_EQ(even.size(), plain.size());
    EXPECT_NE(even, plain);
    EXPECT_TRUE(SettingsText().contains("IsNormalizeLoudness=1"));
}

}  // namespace
}  // namespace sarvello::testing
