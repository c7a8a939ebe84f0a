/*
 * Builds the label file text, one line for each part from 1 to Count. Each line holds the part's
 * start and end ticks from the cut-time helpers and its effective title, passed through LabelText.
 * WriteLabelFile writes that whole text at once and turns a returned error code into a
 * SarvelloError.
 */
#include "formats/LabelFileWriter.h"

#include "core/parts/CutTimes.h"
#include "core/Error.h"
#include "core/tags/PartTagTexts.h"
#include "core/files/ReplacementFile.h"

namespace sarvello {

std::string LabelText(const std::string& title) {
    std::string label;
    for (char ch : title) {
        const auto c = static_cast<unsigned char>(ch);
        // Every byte below 0x20, tabs included, and DEL becomes a space. Bytes from 0x80 up pass
        // unchanged, so UTF-8 sequences survive. For example, "A\tB\n" becomes "A B ", which is
        // then trimmed to "A B".
        label += c < 0x20 || c == 0x7F ? ' ' : ch;
    }
    const size_t begin = label.find_first_not_of(' ');
    // A title that is empty, or made only of control characters and spaces, gives an empty label.
    if (begin == std::string::npos) return {};
    return label.substr(begin, label.find_last_not_of(' ') - begin + 1);
}

std::string LabelFileText(const SourceFile& source, const StreamInfo& stream, const PartTable& parts,
                          const TagFields& sourceTexts) {
    std::string text;
    // The lead is found once and shared by every part's start and end.
    const int64_t lead = AudioLeadSamples(source, stream);
    for (int p = 1; p <= parts.Count(); ++p) {
        const int64_t start = PartStartTicks(stream, lead, parts, p);
        const int64_t end = PartEndTicks(stream, lead, parts, p);
        text += DecimalSecondsText(start) + '\t' + DecimalSecondsText(end) + '\t' +
                LabelText(EffectivePartTexts(parts, p, sourceTexts).Title) + '\n';
    }
    return text;
}

void WriteLabelFile(const SourceFile& source, const StreamInfo& stream, const PartTable& parts,
                    const std::string& path, const TagFields& sourceTexts) {
    if (const auto ec = WriteWholeFile(path, LabelFileText(source, stream, parts, sourceTexts))) {
        throw SarvelloError("Cannot write the label file \"" + path + "\". " + ec.message());
    }
}

}  // namespace sarvello
