/*
 * Builds the chapter list from the session's ticked parts and writes the chaptered copy.
 * SaveWithChapters checks the target path first, then the chapters, and only then writes, so a
 * refused path or an empty chapter list writes nothing.
 */
#include "session/ChapteredCopy.h"

namespace sarvello {

std::vector<Chapter> ChaptersOfParts(const Session& session) {
    std::vector<Chapter> chapters = PartChapters(session.Source, session.Stream, session.Parts);
    if (chapters.empty()) throw SarvelloError("No ticked part holds frames, so there is no chapter to write.");
    return chapters;
}

std::vector<Chapter> SaveWithChapters(const Session& session, const std::string& target,
                                      const ChapteredCopyOptions& options) {
    CheckChapteredFilePath(target, session.Source.SourcePath, options.InPlace);
    const std::vector<Chapter> chapters = ChaptersOfParts(session);
    WriteChapteredFile(session.Source, chapters, target, options.InPlace, options.Stopped, options.Progress);
    return chapters;
}

}  // namespace sarvello
