#include "soak/Verdict.h"

#include "model/DiagBlock.h"

#include <algorithm>
#include <functional>
#include <map>

namespace vorn::soak {

namespace {

std::string joined(const std::vector<std::string>& texts)
{
    std::string s;
    for (const auto& t : texts)
        s += (s.empty() ? "" : " | ") + t;
    return s;
}

// What an acceptance and a reply are compared by: the block's bytes, the page's texts, the three
// live values.
using KeyOf = std::function<std::string(const Bytes&)>;

std::string blockKey(const Bytes& b) { return hex(b); }

std::string diagKey(const Bytes& b)
{
    const auto texts = diagTextsOf(b);
    return texts.empty() ? "no record: " + hex(b) : joined(texts);
}

std::string pollKey(const Bytes& b)
{
    return b.size() >= 4 ? textf("TPS %d, lambda %d, position %d", b[1], b[2], b[3]) : "no reading: " + hex(b);
}

struct Acceptance {
    std::uint64_t seq = 0;
    double ms = 0;  // on the unit's clock
    std::string key;
    double at = 0;  // on the soak's clock, in seconds, as the report names it
    std::size_t read = 0;  // the bytes of the read it was accepted in (0: not known)
};

// A stretch of the unit's clock, in milliseconds.
struct Span {
    double from = 0;
    double to = 0;
    double onCore = 0;  // of it, the window's thread on a core
};

// The stall of the window's thread, if any, that kept it from the line all the time a reply with a
// pause inside could have been seen as two: from the pause's start (the bytes before it were on
// the line) until 200 ms before its last byte (the last moment the tool's read of the first part
// would still have met the quiet). Through such a stall the tool is handed both parts at once,
// or the first so late that they lie less than 200 ms apart: no reader can tell that reply from
// a whole one.
const Span* stallThroughPause(const SentLog::Entry& e, const std::vector<Span>& stalls)
{
    if (e.state != "pause-in-reply" || e.quietMs < kReadEndsAfterQuietMs)
        return nullptr;
    const double pauseBegan = e.ms - e.quietMs;
    const double lastChance = e.ms - kReadEndsAfterQuietMs;
    // Held up mostly off a core: the machine took the thread away, or the kernel did not hand
    // the bytes over. A thread busy with its own work is the tool's.
    for (const Span& s : stalls)
        if (s.from <= pauseBegan + kClockSlackMs && s.to >= lastChance - kClockSlackMs && s.onCore < (s.to - s.from) / 2)
            return &s;
    return nullptr;
}

struct Matched {
    std::size_t accepted = 0;
    std::size_t matched = 0;
    std::size_t whole = 0;
    std::size_t missed = 0;
    std::size_t unexcused = 0;
    std::size_t throughStall = 0;  // paused replies taken whole while the window's thread was held up
    double slowestMs = 0;  // the longest an acceptance came after its reply's last byte
    std::map<std::string, std::size_t> reasons;  // of the misses, by reason
};

// Pairs each acceptance with the reply of `kind` that ended just before it: the latest one, after
// the one paired before, whose last byte was written at most the read's window before the
// acceptance, and which went out whole with the same key. Marks the reply used and fails each
// acceptance that has none, saying what it looks like.
Matched pairByTime(const SentLog& log, const std::string& kind, const KeyOf& keyOf,
                   const std::vector<Acceptance>& accepted, const std::vector<Span>& stalls, const char* what,
                   std::vector<bool>& used, Report& r)
{
    std::vector<std::size_t> at;  // entries of this kind
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < log.entries.size(); ++i) {
        if (log.entries[i].kind != kind)
            continue;
        at.push_back(i);
        keys.push_back(keyOf(log.entries[i].bytes));
    }
    const auto entry = [&](std::size_t k) -> const SentLog::Entry& { return log.entries[at[k]]; };

    Matched m;
    m.accepted = accepted.size();
    std::size_t cursor = 0;
    for (const auto& a : accepted) {
        // [cursor, last): the replies not yet paired that had ended when the tool accepted.
        std::size_t last = cursor;
        while (last < at.size() && entry(last).ms <= a.ms + kClockSlackMs)
            ++last;
        const auto inWindow = [&](std::size_t k) { return entry(k).ms >= a.ms - kReadWindowMs; };
        std::size_t found = last;
        for (std::size_t k = last; k-- > cursor && inWindow(k);) {
            if (entry(k).whole() && keys[k] == a.key) {
                found = k;
                break;
            }
        }
        if (found < last) {
            used[at[found]] = true;
            cursor = found + 1;
            ++m.matched;
            m.slowestMs = std::max(m.slowestMs, a.ms - entry(found).ms);
            continue;
        }
        const double seenAt = a.at;
        std::size_t spoilt = last;
        for (std::size_t k = last; k-- > cursor && inWindow(k);) {
            if (!entry(k).whole() && keys[k] == a.key) {
                spoilt = k;
                break;
            }
        }
        std::size_t later = last;
        while (later < at.size() && !(entry(later).whole() && keys[later] == a.key))
            ++later;
        std::size_t earlier = last;
        while (earlier > 0 && !(entry(earlier - 1).whole() && keys[earlier - 1] == a.key))
            --earlier;
        if (const Span* stall = spoilt < last ? stallThroughPause(entry(spoilt), stalls) : nullptr) {
            // Not the tool's doing: the reply is taken as the line handed it over.
            const auto& e = entry(spoilt);
            const Span& s = *stall;
            used[at[spoilt]] = true;
            cursor = spoilt + 1;
            // The first few said in full; the count is in the summary.
            if (++m.throughStall <= 3)
                r.add(textf("  %s taken whole behind a stall", what),
                      textf("[%.1f s] written with %.0f ms of quiet inside (at %.1f s of the unit's time); the "
                            "window's thread was held up for %.0f ms from the pause's start",
                            seenAt, e.quietMs, e.ms / 1000.0, s.to - s.from));
            continue;
        }
        if (spoilt < last) {
            const auto& e = entry(spoilt);
            // What the line carried and what the tool was handed: a quiet inside the reply as it
            // was written, and all of it in one read, mean the tool's thread came to it too late.
            std::string how;
            if (e.quietMs >= 0)
                how += textf("; written with %.0f ms of quiet inside, the first byte %.0f ms before the acceptance",
                             e.quietMs, a.ms - e.startMs());
            if (a.read > 0)
                how += textf("; the tool took it from a read of %zu bytes", a.read);
            r.fail(textf("[%.1f s] accepted a %s that went out spoilt (%s, at %.1f s of the unit's time): %s%s", seenAt,
                          what, e.state.c_str(), e.ms / 1000.0, a.key.c_str(), how.c_str()));
        }
        else if (earlier > 0)
            r.fail(textf("[%.1f s] accepted a stale %s: the unit sent it at %.1f s of its time and sent others since "
                         "or nothing within %.0f ms before: %s",
                         seenAt, what, entry(earlier - 1).ms / 1000.0, kReadWindowMs, a.key.c_str()));
        else if (later < at.size())
            r.fail(textf("[%.1f s] accepted a %s before the unit had sent it (it did at %.1f s of its time): %s", seenAt,
                          what, entry(later).ms / 1000.0, a.key.c_str()));
        else
            r.fail(textf("[%.1f s] accepted a %s the unit never sent whole: %s", seenAt, what, a.key.c_str()));
    }
    return m;
}

// Every whole reply of `kind` the tool did not accept needs its own reason around it.
void countMisses(const SentLog& log, const std::string& kind, const std::vector<bool>& used,
                 const FaultsAround& around, const char* what, Matched& m, Report& r)
{
    std::size_t named = 0;
    for (std::size_t i = 0; i < log.entries.size(); ++i) {
        const auto& e = log.entries[i];
        if (e.kind != kind || !e.whole())
            continue;
        ++m.whole;
        if (used[i])
            continue;
        ++m.missed;
        if (const char* why = whyMayBeMissed(log, i, around)) {
            ++m.reasons[why];
            continue;
        }
        ++m.unexcused;
        if (++named <= 5)
            r.fail(textf("[%.1f s of the unit's time] a whole %s was not accepted, with no spoilt or late reply before "
                         "it and no loss, second stage or click around it: %s",
                         e.ms / 1000.0, what, hex(e.bytes).c_str()));
    }
    if (named > 5)
        r.fail(textf("  ... and %zu more whole %s replies not accepted with no reason", named - 5, kind.c_str()));
}

std::string acceptedText(const Matched& m)
{
    std::string why;
    for (const auto& [reason, n] : m.reasons)
        why += textf("%s%zu %s", why.empty() ? "" : ", ", n, reason.c_str());
    const std::string stalled =
        m.throughStall ? textf("; %zu with a pause inside, taken whole behind a stall of the window's thread", m.throughStall)
                       : std::string();
    return textf("%zu accepted, %zu of them the reply that ended just before (at most %.0f ms before)%s; %zu of %zu "
                 "sent whole not accepted (%zu of those with no reason%s%s)",
                 m.accepted, m.matched, m.slowestMs, stalled.c_str(), m.missed, m.whole, m.unexcused,
                 why.empty() ? "" : "; ", why.c_str());
}

}  // namespace

std::vector<std::string> diagTextsOf(const Bytes& reply)
{
    std::vector<std::string> out;
    if (const auto record = model::decodeDiagBlock(reply)) {
        for (const auto& f : model::diagFieldTexts(*record))
            out.push_back(f.text);
    }
    return out;
}

const char* outOfStep(const SentLog& log, std::size_t i)
{
    const auto& e = log.entries[i];
    if (i > 0) {
        const auto& before = log.entries[i - 1];
        if ((!before.whole() || before.late()) && e.ms - before.ms <= kOutOfStepMs)
            return "right behind a spoilt or late reply";
    }
    // A read taken out of step stays out of step until the line is quiet long enough for a read to
    // end: every reply of a burst behind a spoilt or late one may be lost.
    for (std::size_t j = i; j > 0; --j) {
        const auto& before = log.entries[j - 1];
        if (log.entries[j].startMs() - before.ms >= kReadEndsAfterQuietMs)
            break;
        if (!before.whole() || before.late())
            return "in a burst behind a spoilt or late reply";
    }
    if (e.late() && i + 1 < log.entries.size()) {
        // A request that stopped waiting for this reply went out before it came: the reply and
        // the request's reply were read as one.
        const auto& after = log.entries[i + 1];
        if (after.kind != e.kind && after.ms - e.ms <= kOutOfStepMs)
            return "late, overtaken by a request";
    }
    return nullptr;
}

bool mayBeMissed(const SentLog& log, std::size_t i) { return outOfStep(log, i) != nullptr; }

const char* whyMayBeMissed(const SentLog& log, std::size_t i, const FaultsAround& around)
{
    if (i + 1 == log.entries.size())
        return "the end";
    if (const char* why = outOfStep(log, i))
        return why;
    const auto& e = log.entries[i];
    const auto near = [&](const std::vector<double>& times, double after) {
        return std::any_of(times.begin(), times.end(),
                           [&](double t) { return t >= e.startMs() - kClockSlackMs && t <= e.ms + after; });
    };
    std::vector<double> unitLine;
    for (const auto& l : log.lineEvents)
        if (l.what == "hang-up" || l.what == "replug")
            unitLine.push_back(l.ms);
    if (near(around.lossesMs, kAroundFaultMs) || near(unitLine, kAroundFaultMs))
        return "a loss of the line";
    if (near(around.discardsMs, kAroundFaultMs))
        return "bytes let go for a second stage";
    return nullptr;
}

void judgeReconnects(const SentLog& log, double limitMs, Report& r)
{
    double slowest = 0;
    int found = 0, plugged = 0;
    const double endMs = log.entries.empty() ? 0 : log.entries.back().ms;
    for (std::size_t i = 0; i < log.lineEvents.size(); ++i) {
        if (log.lineEvents[i].what != "replug")
            continue;
        ++plugged;
        const double at = log.lineEvents[i].ms;
        const auto first = std::find_if(log.lineEvents.begin() + static_cast<std::ptrdiff_t>(i) + 1, log.lineEvents.end(),
                                        [](const SentLog::LineEvent& l) { return l.what != "hang-up"; });
        if (first == log.lineEvents.end() || first->what != "first-bytes") {
            if (first == log.lineEvents.end() && endMs - at <= limitMs)
                continue;  // plugged in at the very end
            r.fail(textf("[%.1f s of the unit's time] the tool never came to the new line", at / 1000.0));
            continue;
        }
        ++found;
        const double took = first->ms - at;
        slowest = std::max(slowest, took);
        if (took > limitMs)
            r.fail(textf("[%.1f s of the unit's time] the tool took %.2f s to find the new line; the quiet retry "
                         "finds it within %.2f s",
                         at / 1000.0, took / 1000.0, limitMs / 1000.0));
    }
    r.add("new lines found", textf("%d of %d, slowest %.2f s after the unit plugged it in (limit %.2f s)", found,
                                   plugged, slowest / 1000.0, limitMs / 1000.0));
}

void judge(const SentLog& log, const Seen& seen, Report& r)
{
    // The soak's times set on the unit's clock.
    const double offsetMs = log.secondsOn(0, seen.clockNs) * 1000.0;
    const auto unitMs = [&](double seconds) { return seconds * 1000.0 - offsetMs; };
    std::vector<Acceptance> configs, diags, polls;
    for (const auto& c : seen.configs)
        configs.push_back({c.seq, unitMs(c.at), blockKey(c.block), c.at});
    for (const auto& d : seen.diags)
        diags.push_back({d.seq, unitMs(d.at), joined(d.texts), d.at});
    for (const auto& p : seen.polls)
        polls.push_back({p.seq, unitMs(p.at), pollKey({0x02, p.values[0], p.values[1], p.values[2]}), p.at, p.read});
    FaultsAround around;
    for (const auto& l : seen.losses)
        around.lossesMs.push_back(unitMs(l.at));
    for (const auto& d : seen.discards)
        around.discardsMs.push_back(unitMs(d.at));

    std::vector<Span> stalls;
    for (const auto& s : seen.stalls)
        stalls.push_back({unitMs(s.from), unitMs(s.to), s.onCore * 1000.0});

    std::vector<bool> used(log.entries.size(), false);
    Matched mc = pairByTime(log, "config", blockKey, configs, stalls, "configuration", used, r);
    Matched md = pairByTime(log, "diag", diagKey, diags, stalls, "diagnostics record", used, r);
    Matched mp = pairByTime(log, "poll", pollKey, polls, stalls, "live reading", used, r);
    countMisses(log, "config", used, around, "configuration", mc, r);
    countMisses(log, "diag", used, around, "diagnostics record", md, r);
    countMisses(log, "poll", used, around, "poll reply", mp, r);
    r.add("configurations", acceptedText(mc));
    r.add("diagnostics records", acceptedText(md));
    r.add("live readings", acceptedText(mp));
    r.add("  faults around misses", textf("%zu losses, %zu times bytes let go for a second stage",
                                          seen.losses.size(), seen.discards.size()));
    const Seen::Stall* longest = nullptr;
    for (const auto& s : seen.stalls) {
        if (!longest || s.to - s.from > longest->to - longest->from)
            longest = &s;
        if (s.onCore * 1000.0 >= kFrozenOnCoreMs)
            r.fail(textf("[%.1f s] the window's thread was busy for %.0f ms on a core without coming back to its "
                         "event loop (held up for %.0f ms in all)",
                         s.from, s.onCore * 1000.0, (s.to - s.from) * 1000.0));
    }
    r.add("  stalls of the window's thread",
          longest ? textf("%zu over %.0f ms; the longest %.0f ms, %.0f ms of it on a core", seen.stalls.size(), kStallMs,
                          (longest->to - longest->from) * 1000.0, longest->onCore * 1000.0)
                  : textf("none over %.0f ms", kStallMs));

    // Every register written shows in the next configuration read, unless written over before it
    // or written just as the line went.
    int confirmed = 0, overwritten = 0, atLoss = 0;
    for (std::size_t i = 0; i < seen.writes.size(); ++i) {
        const auto& w = seen.writes[i];
        const auto next = std::find_if(seen.configs.begin(), seen.configs.end(),
                                       [&](const Seen::Config& c) { return c.seq > w.seq; });
        if (next == seen.configs.end()) {
            r.fail(textf("[%.1f s] register %d was written as %d and no configuration was read after it", w.at, w.reg,
                          w.value));
            continue;
        }
        const bool writtenOver = std::any_of(seen.writes.begin(), seen.writes.end(), [&](const Seen::Write& o) {
            return o.reg == w.reg && o.seq > w.seq && o.seq < next->seq;
        });
        if (writtenOver) {
            ++overwritten;
            continue;
        }
        const bool lost = std::any_of(seen.losses.begin(), seen.losses.end(), [&](const Seen::Loss& l) {
            return l.seq > w.seq && l.seq < next->seq && l.at - w.at <= kWriteAtLossSeconds;
        });
        if (lost) {
            ++atLoss;
            continue;
        }
        const auto reg = static_cast<std::size_t>(w.reg);
        if (w.reg < 1 || reg >= next->block.size() || next->block[reg] != w.value) {
            r.fail(textf("[%.1f s] register %d was written as %d, but the next configuration (%.1f s) holds %d", w.at,
                          w.reg, w.value, next->at, reg < next->block.size() ? next->block[reg] : -1));
            continue;
        }
        ++confirmed;
    }
    r.add("register writes", textf("%zu: %d in the next configuration, %d written over before it, %d as the line went",
                                    seen.writes.size(), confirmed, overwritten, atLoss));

    // The final reads, on a calm line: the unit's configuration and record as they are.
    if (seen.configs.size() <= seen.configsBeforeFinal)
        r.fail("the final configuration read was not accepted");
    else if (seen.configs.back().block != log.lastWholeConfig)
        r.fail("the final configuration is not the last one the unit sent");
    if (seen.diags.size() <= seen.diagsBeforeFinal)
        r.fail("the final diagnostics read was not accepted");
    const auto lastRecord = diagTextsOf(log.lastWholeDiag);
    if (lastRecord.empty())
        r.fail("the unit sent no whole diagnostics record");
    else if (seen.lastDiagPage != lastRecord)
        r.fail("at the end the diagnostics page shows " + joined(seen.lastDiagPage)
               + ", but the last record the unit sent gives " + joined(lastRecord));
}

void judgePollCount(const SentLog& log, std::uint64_t pollsAccepted, const std::vector<double>& clicksMs, Report& r)
{
    std::size_t whole = 0, reasons = 0;
    std::vector<std::size_t> others;  // whole poll replies with no reason of their own
    for (std::size_t i = 0; i < log.entries.size(); ++i) {
        if (log.entries[i].kind != "poll" || !log.entries[i].whole())
            continue;
        ++whole;
        if (whyMayBeMissed(log, i, {}))
            ++reasons;
        else
            others.push_back(i);
    }
    // A click may cost one poll reply: the first that ended after it, within a second (a read's
    // request lets a late poll reply go, a second stage what arrives while it waits).
    std::vector<bool> claimed(others.size(), false);
    for (const double click : clicksMs) {
        for (std::size_t k = 0; k < others.size(); ++k) {
            const double ms = log.entries[others[k]].ms;
            if (ms > click + kAroundFaultMs)
                break;
            if (!claimed[k] && ms >= click - kClockSlackMs) {
                claimed[k] = true;
                ++reasons;
                break;
            }
        }
    }
    r.add("poll replies accepted",
          textf("%llu of %zu the unit sent whole (%zu of those with a reason to be missed: out of step, a new line or a "
                "click just before them, the end)",
                static_cast<unsigned long long>(pollsAccepted), whole, reasons));
    if (pollsAccepted > whole) {
        r.fail(textf("the tool accepted %llu poll replies, but the unit sent only %zu whole",
                      static_cast<unsigned long long>(pollsAccepted), whole));
        return;
    }
    const std::size_t missed = whole - pollsAccepted;
    if (missed > reasons)
        r.fail(textf("%zu whole poll replies were not accepted; at most %zu had a reason around them (out of step, a "
                     "new line or one click within %.0f ms before, the end)",
                     missed, reasons, kAroundFaultMs));
}

}  // namespace vorn::soak
