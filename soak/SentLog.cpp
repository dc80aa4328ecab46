/*
 * Reads the unit's record of sent replies into the sets and lists that acceptances are judged
 * against. load() takes the file line by line: a "clock" line sets the unit's start, a "line"
 * entry is an event of the line, and the rest are replies handed to add(), which sorts them into
 * whole and spoilt. A line that cannot be parsed is counted in badLines and reading goes on; only
 * a file that cannot be opened makes load() fail.
 */
#include "soak/SentLog.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vorn::soak {

namespace {

// Two digits make a byte, high half first: "1A" gives 1, then 1 * 16 + 10 = 26. An odd length or a
// lower-case digit is refused, as hex() writes neither.
bool fromHex(const std::string& text, Bytes& out)
{
    if (text.size() % 2 != 0)
        return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned v = 0;
        for (std::size_t k = 0; k < 2; ++k) {
            const char c = text[i + k];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
        }
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return true;
}

}  // namespace

std::string hex(const Bytes& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (const auto b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 0x0F];
    }
    return s;
}

bool SentLog::load(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    const auto number = [](const std::string& word, double& out) {
        char* end = nullptr;
        out = std::strtod(word.c_str(), &end);
        // The whole word must be a number: "12x" stops at the x and is refused.
        return end && end != word.c_str() && *end == '\0';
    };
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string ms, kind, state, text, first, quiet;
        if (!(words >> ms >> kind)) {
            ++badLines;
            continue;
        }
        if (ms == "clock") {
            char* end = nullptr;
            clockNs = std::strtoll(kind.c_str(), &end, 10);
            if (!end || *end != '\0')
                ++badLines;
            continue;
        }
        double at = 0;
        if (kind == "line") {
            if (!(words >> state) || !number(ms, at))
                ++badLines;
            else
                lineEvents.push_back({at, state});
            continue;
        }
        Bytes bytes;
        if (!(words >> state >> text) || !number(ms, at) || !fromHex(text, bytes)) {
            ++badLines;
            continue;
        }
        Entry e{at, kind, state, std::move(bytes)};
        // The two times count only when both words are there; otherwise firstMs and quietMs stay
        // -1, unknown, and the reply is still taken.
        if (words >> first >> quiet && !(number(first, e.firstMs) && number(quiet, e.quietMs))) {
            ++badLines;
            continue;
        }
        add(std::move(e));
    }
    return true;
}

double SentLog::secondsOn(double unitMs, std::int64_t originNs) const
{
    if (clockNs == 0 || originNs == 0)
        return unitMs / 1000.0;
    // With the unit started 2 s after the origin, its 500 ms becomes (500 + 2000) / 1000 = 2.5 s.
    return (unitMs + static_cast<double>(clockNs - originNs) / 1e6) / 1000.0;
}

void SentLog::add(Entry e)
{
    ++counts[e.kind + " " + e.state];
    if (e.late())
        ++lateWhole;
    if (!e.whole()) {
        spoilt.insert(e.bytes);
    } else if (e.kind == "config") {
        wholeConfigs.insert(e.bytes);
        lastWholeConfig = e.bytes;
    } else if (e.kind == "diag") {
        wholeDiags.insert(e.bytes);
        lastWholeDiag = e.bytes;
    } else if (e.kind == "poll" && e.bytes.size() == 6) {
        // Only a poll reply of six bytes gives values; one of another length is still counted and
        // kept in entries.
        wholePollValues.insert({e.bytes[1], e.bytes[2], e.bytes[3]});
    }
    // Last, because the move empties the entry that the lines above read.
    entries.push_back(std::move(e));
}

}  // namespace vorn::soak
