/*
 * Tests ReadCueSheet on whole sheet texts: a 99-track CD rip with frame-exact times, per-track
 * performers, text encodings, escaped quotes, refusals that name the line, and libcue's scanner
 * state and stdout echo between reads. Message runs one read and returns either the error text or
 * a fixed marker, so cases can check a message by substring or check for a clean read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/parts/CutTimes.h"
#include "core/Error.h"
#include "formats/CueSheetReader.h"

namespace sarvello {
namespace {

// Returns the SarvelloError text, or "(read without complaint)" when the sheet reads.
std::string Message(const std::string& sheet) {
    try {
        ReadCueSheet(sheet);
    } catch (const SarvelloError& e) {
        return e.what();
    }
    return "(read without complaint)";
}

TEST(CueSheetReader, CdRipOf99TracksWithFrameExactIndexTimes) {
    std::string sheet = "REM GENRE Classical\nREM DATE 1987\nPERFORMER \"Orchestra\"\nTITLE \"Complete Works\"\n"
                        "FILE \"rip.wav\" WAVE\n";
    std::vector<int64_t> cueFrames;
    for (int t = 1; t <= 99; ++t) {
        // Track t at t * 2 minutes, t seconds and (t * 7) % 75 frames; 1/75 s each.
        const int64_t f = ((t * 2LL * 60) + t) * 75 + (t * 7) % 75;
        // Track 1 starts at 0 and gets no INDEX 00 line.
        cueFrames.push_back(t == 1 ? 0 : f);
        char buf[200];
        // Minutes are frames / 4500 (60 s of 75 frames), then seconds, then the frame within the
        // second; the INDEX 00 text is a placeholder replaced below.
        std::snprintf(buf, sizeof buf, "  TRACK %02d AUDIO\n    TITLE \"Movement %d\"\n%s    INDEX 01 %02lld:%02lld:%02lld\n",
                      t, t, t == 1 ? "" : "    INDEX 00 00:00:00\n", static_cast<long long>(cueFrames.back() / 4500),
                      static_cast<long long>(cueFrames.back() / 75 % 60), static_cast<long long>(cueFrames.back() % 75));
        if (t > 1) {
            // INDEX 00 (the pregap) one second before INDEX 01; only INDEX 01 counts.
            const int64_t g = cueFrames.back() - 75;
            char pre[64];
            std::snprintf(pre, sizeof pre, "    INDEX 00 %02lld:%02lld:%02lld\n", static_cast<long long>(g / 4500),
                          static_cast<long long>(g / 75 % 60), static_cast<long long>(g % 75));
            std::string block = buf;
            // 22 is the length of the placeholder line, newline included.
            block.replace(block.find("    INDEX 00 00:00:00\n"), 22, pre);
            sheet += block;
        } else {
            sheet += buf;
        }
    }
    const CueSheet cue = ReadCueSheet(sheet);
    EXPECT_EQ(cue.FileName, "rip.wav");
    EXPECT_EQ(cue.Tracks.Album, "Complete Works");
    EXPECT_EQ(cue.Tracks.Year, "1987");
    EXPECT_EQ(cue.Tracks.Genre, "Classical");
    ASSERT_EQ(cue.Tracks.Tracks.size(), 99u);
    for (size_t i = 0; i < 99; ++i) {
        const TrackListEntry& t = cue.Tracks.Tracks[i];
        // Each start is the INDEX 01 time in cue frames, times TicksPerCueFrame, with no rounding
        // to audio frames.
        EXPECT_EQ(t.StartTicks, cueFrames[i] * TicksPerCueFrame) << i;
        EXPECT_EQ(t.Number, static_cast<int>(i) + 1);
        EXPECT_EQ(t.Title, "Movement " + std::to_string(i + 1));
        EXPECT_EQ(t.Performer, "Orchestra");  // the disc's, no track has its own
    }
    // The line of track 3's INDEX 01: 5 disc lines, track 1 takes 3, track 2 takes 4.
    EXPECT_EQ(cue.Tracks.Tracks[2].Line, 5 + 3 + 4 + 4);
}

// A track with no PERFORMER takes the disc's; the order of TITLE and PERFORMER within a track does
// not matter.
TEST(CueSheetReader, DjMixWithPerformerPerTrack) {
    const std::string sheet =
        "PERFORMER \"DJ Nova\"\nTITLE \"Night Mix\"\nFILE \"mix.mp3\" MP3\n"
        "  TRACK 01 AUDIO\n    TITLE \"Intro\"\n    INDEX 01 00:00:00\n"
        "  TRACK 02 AUDIO\n    TITLE \"Deep\"\n    PERFORMER \"Artist B\"\n    INDEX 01 04:31:12\n"
        "  TRACK 03 AUDIO\n    PERFORMER \"Artist C\"\n    TITLE \"Late\"\n    INDEX 01 71:02:74\n";
    const CueSheet cue = ReadCueSheet(sheet);
    ASSERT_EQ(cue.Tracks.Tracks.size(), 3u);
    EXPECT_EQ(cue.Tracks.Tracks[0].Performer, "DJ Nova");
    EXPECT_EQ(cue.Tracks.Tracks[1].Performer, "Artist B");
    EXPECT_EQ(cue.Tracks.Tracks[2].Performer, "Artist C");
    EXPECT_EQ(cue.Tracks.Tracks[2].Title, "Late");
    EXPECT_EQ(cue.Tracks.Tracks[1].StartTicks, ((4 * 60 + 31) * 75 + 12) * TicksPerCueFrame);
    // 74 is the highest frame within a second, and minutes may pass 60.
    EXPECT_EQ(cue.Tracks.Tracks[2].StartTicks, ((71 * 60 + 2) * 75 + 74) * TicksPerCueFrame);
    EXPECT_EQ(cue.Tracks.Album, "Night Mix");
}

TEST(CueSheetReader, TextEncodings) {
    // Uses CRLF line ends; the next read adds a UTF-8 byte order mark that must not reach the
    // text.
    const std::string body = "FILE \"a.mp3\" MP3\r\n  TRACK 01 AUDIO\r\n    TITLE \"Caf\xC3\xA9 \xE2\x99\xAB\"\r\n"
                             "    INDEX 01 00:00:00\r\n";
    EXPECT_EQ(ReadCueSheet(body).Tracks.Tracks[0].Title, "Caf\xC3\xA9 \xE2\x99\xAB");
    EXPECT_EQ(ReadCueSheet("\xEF\xBB\xBF" + body).Tracks.Tracks[0].Title, "Caf\xC3\xA9 \xE2\x99\xAB");
    // Not UTF-8: read as Latin-1.
    const std::string latin1 = "PERFORMER \"M\xF6tley\"\nFILE \"a.mp3\" MP3\n  TRACK 01 AUDIO\n    TITLE \"Caf\xE9\"\n"
                               "    INDEX 01 00:00:00\n";
    // The bytes are not valid UTF-8, so the whole sheet is read as Latin-1 and returned as UTF-8.
    const CueSheet cue = ReadCueSheet(latin1);
    EXPECT_EQ(cue.Tracks.Tracks[0].Title, "Caf\xC3\xA9");
    EXPECT_EQ(cue.Tracks.Tracks[0].Performer, "M\xC3\xB6tley");
    // Not UTF-8 from a Windows editor: its quotes, dashes and euro sign.
    const std::string cp1252 = "FILE \"a.mp3\" MP3\n  TRACK 01 AUDIO\n    TITLE \"It\x92s \x93hi\x94 \x96 5\x80\"\n"
                               "    INDEX 01 00:00:00\n";
    // The bytes 0x80 to 0x9F are read through the Windows-1252 table, not as Latin-1 control
    // codes.
    EXPECT_EQ(ReadCueSheet(cp1252).Tracks.Tracks[0].Title, "It\u2019s \u201Chi\u201D \u2013 5\u20AC");
}

TEST(CueSheetReader, EscapedQuotesAreQuotes) {
    // A backslash before a quote makes it part of the text, including at the start of the text.
    const CueSheet cue = ReadCueSheet(
        "TITLE \"He said \\\"hi\\\"\"\nFILE \"a.mp3\" MP3\n  TRACK 01 AUDIO\n    TITLE \"\\\"Quoted\"\n"
        "    PERFORMER \"A \\\"B\\\" C\"\n    INDEX 01 00:00:00\n");
    EXPECT_EQ(cue.Tracks.Album, "He said \"hi\"");
    EXPECT_EQ(cue.Tracks.Tracks[0].Title, "\"Quoted");
    EXPECT_EQ(cue.Tracks.Tracks[0].Performer, "A \"B\" C");
}

TEST(CueSheetReader, BadSheetsAreRefusedNamingTheLine) {
    const std::string head = "FILE \"a.mp3\" MP3\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    struct Case {
        std::string sheet;
        std::string message;  // a part of the message
    };
    const std::vector<Case> cases = {
        {"", "empty"},
        {"\n  \n", "empty"},
        {"TITLE \"only a title\"\n", "empty"},
        {std::string("FILE \"a.mp3\" MP3\n\0\x01\x02", 20), "not text: line 2"},
        {head + "  TRACK 02 AUDIO\n    TITLE \"open\n    INDEX 01 00:10:00\n", "line 5: a quoted text is not closed"},
        {head + "  TRACK 02 AUDIO\n    INDEX 01 00:60:00\n", "line 5: the INDEX time \"00:60:00\""},
        {head + "  TRACK 02 AUDIO\n    INDEX 01 00:10:75\n", "line 5"},
        {head + "  TRACK 02 AUDIO\n    INDEX 01 01:00\n", "line 5"},
        {head + "  TRACK 02 AUDIO\n    FROBNICATE 3\n    INDEX 01 00:10:00\n", "malformed at line 5"},
        {head + "  TRACK 02 AUDIO\n  TRACK 03 AUDIO\n    INDEX 01 00:10:00\n", "line 4: the track has no INDEX 01"},
        {head + "  TRACK 02 AUDIO\n    INDEX 00 00:10:00\n", "line 4: the track has no INDEX 01"},
        {head + "  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n  TRACK 03 AUDIO\n    INDEX 01 00:09:74\n",
         "out of order at line 7"},
        {head + "FILE \"b.mp3\" MP3\n  TRACK 02 AUDIO\n    INDEX 01 00:10:00\n", "2 audio files"},
        {[&] {
             std::string sheet = head;
             for (int t = 2; t <= 101; ++t) sheet += "  TRACK " + std::to_string(t) + " AUDIO\n    INDEX 01 00:10:00\n";
             return sheet;
         }(),
         "The cue sheet holds 101 tracks; a cue sheet holds at most 99 (the track at line 200 is one too many). A "
         "label file holds any number."},
    };
    for (const Case& c : cases) {
        const std::string message = Message(c.sheet);
        // The sheet is printed on failure so a mismatch shows which case failed.
        EXPECT_NE(message.find(c.message), std::string::npos) << "[" << c.sheet << "] gave: " << message;
    }
}

TEST(CueSheetReader, LibcueKeepsNoStateBetweenSheets) {
    // A malformed sheet, then a good one: the second reads as if it came first.
    const std::string good = "FILE \"a.mp3\" MP3\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n"
                             "    INDEX 01 00:02:00\n";
    EXPECT_THROW(ReadCueSheet("FILE \"a.mp3\" MP3\n  TRACK 01 AUDIO\n  BROKEN\n"), SarvelloError);
    // Both tracks of the good sheet are read after the broken one.
    EXPECT_EQ(ReadCueSheet(good).Tracks.Tracks.size(), 2u);
    EXPECT_NE(Message("FILE \"a.mp3\" MP3\n  TRACK 01 AUDIO\n  BROKEN here\n    INDEX 01 00:00:00\n").find("line 3"),
              std::string::npos);
    // libcue's scanner keeps the state a sheet leaves it in: after a TITLE
    // without its text it would take the next sheet's FILE for that text.
    const std::string head = "FILE \"a.mp3\" MP3\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    // Each sheet ends on, or moves past, a keyword with no text after it; each must be refused,
    // and the good sheet must still read cleanly right after.
    for (const std::string& bad : {head + "    TITLE\n", head + "    PERFORMER\n  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n",
                                   head + "REM DATE\n", "CATALOG\n" + head}) {
        EXPECT_THROW(ReadCueSheet(bad), SarvelloError) << bad;
        EXPECT_EQ(Message(good), "(read without complaint)") << "after [" << bad << "]";
    }
}

TEST(CueSheetReader, NothingReachesStdout) {
    // libcue's scanner echoes what it has no rule for to stdout: a REPLAYGAIN
    // line without its value would put a line end among the program's output.
    ::testing::internal::CaptureStdout();
    const std::string message = Message("REM REPLAYGAIN_ALBUM_GAIN\nFILE \"a.mp3\" MP3\n  TRACK 01 AUDIO\n"
                                        "    REM REPLAYGAIN_TRACK_GAIN  \n    INDEX 01 00:00:00\n");
    // Flushes buffered output so that any echo is in the capture before it is taken.
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // REPLAYGAIN remarks without a value are accepted, not refused.
    EXPECT_EQ(message, "(read without complaint)");
}

}  // namespace
}  // namespace sarvello
