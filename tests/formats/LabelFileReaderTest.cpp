/*
 * Checks ReadLabelFile, which turns tab-separated start, end and label lines into a TrackList of
 * start ticks, titles and source line numbers. It also checks the SarvelloError messages thrown
 * for bad files, each naming the line at fault.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/parts/CutTimes.h"
#include "core/Error.h"
#include "formats/LabelFileReader.h"

namespace sarvello {
namespace {

TEST(LabelFileReader, RegionAndPointLabels) {
    // As audio editors write them: six decimals, a point label (start = end),
    // a frequency line under a spectral label, CR LF line ends, a blank line.
    const std::string file = "0.000000\t12.500000\tIntro\r\n"
                             "12.500000\t12.500000\tDrop \xC3\xA9\r\n"
                             "\\\t100.000000\t2000.000000\r\n"
                             "\r\n"
                             "61.25\t70\t\r\n"
                             "75\t80\n";
    const TrackList list = ReadLabelFile(file);
    // Six lines give four tracks: the backslash frequency line and the blank line make none.
    ASSERT_EQ(list.Tracks.size(), 4u);
    EXPECT_EQ(list.Tracks[0].StartTicks, 0);
    EXPECT_EQ(list.Tracks[0].Title, "Intro");
    // 12.5 seconds is 12 whole seconds plus half of TicksPerSecond.
    EXPECT_EQ(list.Tracks[1].StartTicks, 12 * TicksPerSecond + TicksPerSecond / 2);
    EXPECT_EQ(list.Tracks[1].Title, "Drop \xC3\xA9");
    EXPECT_EQ(list.Tracks[1].Line, 2);
    EXPECT_EQ(list.Tracks[2].StartTicks, 61 * TicksPerSecond + TicksPerSecond / 4);
    // An empty third field gives an empty title, and the last line, with only two fields, is still
    // read.
    EXPECT_EQ(list.Tracks[2].Title, "");
    EXPECT_EQ(list.Tracks[3].StartTicks, 75 * TicksPerSecond);
    EXPECT_EQ(list.Tracks[3].Line, 6);
    // Latin-1 labels.
    EXPECT_EQ(ReadLabelFile("1.0\t1.0\tCaf\xE9\n").Tracks[0].Title, "Caf\xC3\xA9");
}

TEST(LabelFileReader, BadFilesAreRefusedNamingTheLine) {
    struct Case {
        std::string file;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", "empty"},
        {"\n\n", "empty"},
        {std::string("1.0\t2.0\tx\n\0\0\0", 13), "not text: line 2"},
        {"1.0\t2.0\ta\n-1.0\t2.0\tb\n", "line 2: the start time \"-1.0\" is negative"},
        {"1.0\t-2.0\ta\n", "line 1: the end time \"-2.0\" is negative"},
        {"5.0\t6.0\ta\n4.0\t6.0\tb\n", "line 2: the labels are out of order"},
        {"5.0\t4.0\ta\n", "line 1: the label ends before it starts"},
        {"1,5\t2\ta\n", "line 1: the start \"1,5\""},
        {"just text\n", "line 1: expected start<TAB>end<TAB>label"},
        {"1.0\t2.0\ta\n1e3\t2e3\tb\n", "line 2"},
    };
    for (const Case& c : cases) {
        // Stays as set when nothing is thrown, so an accepted bad file fails the match below.
        std::string message = "(read without complaint)";
        try {
            ReadLabelFile(c.file);
        } catch (const SarvelloError& e) {
            message = e.what();
        }
        // Only a part of the message has to match, so cases such as "1e3" need only name the line.
        EXPECT_NE(message.find(c.message), std::string::npos) << "[" << c.file << "] gave: " << message;
    }
}

}  // namespace
}  // namespace sarvello
