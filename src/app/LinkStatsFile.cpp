#include "app/LinkStatsFile.h"

#include <cstdio>
#include <cstdlib>

namespace vorn::app {

void writeLinkStatsWhereAsked(const link::LinkStats& s)
{
    const char* path = std::getenv("VORN_LINK_STATS");
    if (!path || !*path)
        return;
    if (std::FILE* f = std::fopen(path, "w")) {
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
