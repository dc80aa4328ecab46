/*
 * Turns an environment variable into a path and the link's counters into one line of text through
 * C stdio; neither function reports a failure to its caller.
 */
#include "app/LinkStatsFile.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace vorn::app {

QString linkStatsFileAsked()
{
    const char* path = std::getenv("VORN_LINK_STATS");
    return path ? QFile::decodeName(path) : QString();
}

void writeLinkStats(const QString& path, const link::LinkStats& s)
{
    // A path that cannot be opened is passed over silently: nothing is written and the caller is
    // not told.
    if (std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "w")) {
        std::fprintf(f, "polls-sent=%llu polls-accepted=%llu configs-accepted=%llu diags-accepted=%llu refused=%llu\n",
                     static_cast<unsigned long long>(s.pollsSent),
                     static_cast<unsigned long long>(s.pollRepliesAccepted),
                     static_cast<unsigned long long>(s.configRepliesAccepted),
                     static_cast<unsigned long long>(s.diagRepliesAccepted),
                     static_cast<unsigned long long>(s.repliesRefused));
        std::fclose(f);
    }
}

}  // namespace vorn::app
