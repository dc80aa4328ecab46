#include "soak/Verdict.h"

#include "model/DiagBlock.h"

#include <algorithm>
#include <functional>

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
    double at = 0;
    std::string key;
};

struct Matched {
    std::size_t accepted = 0;
    std::size_t matched = 0;
    std::size_t whole = 0;
    std::size_t missed = 0;
    std::size_t unexcused = 0;
    std::vector<double> unexcusedAtMs;  // the unit's time of the first few, for the report
};

// Matches each acceptance to the next whole reply of `kind` with the same key, in order, marks
// the reply used and fails each acceptance that has none.
Matched matchInOrder(const SentLog& log, const std::string& kind, const KeyOf& keyOf,
                     const std::vector<Acceptance>& accepted, const char* what, std::vector<bool>& used, Report& r)
{
    std::vector<std::size_t> at;  // entries of this kind
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < log.entries.size(); ++i) {
        if (log.entries[i].kind != kind)
            continue;
        at.push_back(i);
        keys.push_back(keyOf(log.entries[i].bytes));
    }
    const auto whole = [&](std::size_t k) { return log.entries[at[k]].whole(); };
    const auto unitSeconds = [&](std::size_t k) { return log.entries[at[k]].ms / 1000.0; };

    Matched m;
    m.accepted = accepted.size();
    std::size_t cursor = 0;
    for (const auto& a : accepted) {
        std::size_t k = cursor;
        while (k < at.size() && !(whole(k) && keys[k] == a.key))
            ++k;
        if (k < at.size()) {
            used[at[k]] = true;
            cursor = k + 1;
            ++m.matched;
            continue;
        }
        std::size_t spoilt = cursor;
        while (spoilt < at.size() && !(!whole(spoilt) && keys[spoilt] == a.key))
            ++spoilt;
        std::size_t earlier = cursor;
        while (earlier > 0 && !(whole(earlier - 1) && keys[earlier - 1] == a.key))
            --earlier;
        if (spoilt < at.size())
            r.fail(textf("[%.1f s] accepted a %s that went out spoilt (%s, at %.1f s of the unit's time): %s", a.at, what,
                          log.entries[at[spoilt]].state.c_str(), unitSeconds(spoilt), a.key.c_str()));
        else if (earlier > 0)
            r.fail(textf("[%.1f s] accepted a stale %s: the unit sent it at %.1f s of its time and sent others since: %s",
                          a.at, what, unitSeconds(earlier - 1), a.key.c_str()));
        else
            r.fail(textf("[%.1f s] accepted a %s the unit never sent whole: %s", a.at, what, a.key.c_str()));
    }
    return m;
}

// Counts the whole replies of `kind` that were not accepted, and those of them without a reason.
// Within a run of whole replies that look alike, which of them the tool took cannot be told, so a
// run's misses are set against the reasons its replies have. Replies from endFrom on were on the
// line when the run ended.
void countMisses(const SentLog& log, const std::string& kind, const KeyOf& keyOf, const std::vector<bool>& used,
                 std::size_t endFrom, Matched& m)
{
    std::vector<std::size_t> at;  // whole entries of this kind
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < log.entries.size(); ++i) {
        if (log.entries[i].kind == kind && log.entries[i].whole()) {
            at.push_back(i);
            keys.push_back(keyOf(log.entries[i].bytes));
        }
    }
    m.whole = at.size();
    for (std::size_t k = 0; k < at.size();) {
        std::size_t misses = 0, reasons = 0;
        std::vector<double> missedAt;
        std::size_t next = k;
        for (; next < at.size() && keys[next] == keys[k]; ++next) {
            const std::size_t i = at[next];
            if (!used[i]) {
                ++misses;
                missedAt.push_back(log.entries[i].ms);
            }
            if (i >= endFrom || mayBeMissed(log, i))
                ++reasons;
        }
        m.missed += misses;
        if (misses > reasons) {
            m.unexcused += misses - reasons;
            for (std::size_t j = 0; j < misses - reasons && m.unexcusedAtMs.size() < 5; ++j)
                m.unexcusedAtMs.push_back(missedAt[j]);
        }
        k = next;
    }
}

std::string acceptedText(const Matched& m)
{
    return textf("%zu accepted, %zu of them in order; %zu of %zu sent whole not accepted (%zu of those with no reason)",
                 m.accepted, m.matched, m.missed, m.whole, m.unexcused);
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

bool mayBeMissed(const SentLog& log, std::size_t i)
{
    const auto& e = log.entries[i];
    if (i > 0) {
        const auto& before = log.entries[i - 1];
        if ((!before.whole() || before.late()) && e.ms - before.ms <= kOutOfStepMs)
            return true;
    }
    if (e.late() && i + 1 < log.entries.size()) {
        // A request that stopped waiting for this reply went out before it came: the reply and
        // the request's reply were read as one.
        const auto& after = log.entries[i + 1];
        if (after.kind != e.kind && after.ms - e.ms <= kOutOfStepMs)
            return true;
    }
    return false;
}

void judge(const SentLog& log, const Seen& seen, Report& r)
{
    std::vector<Acceptance> configs, diags, polls;
    for (const auto& c : seen.configs)
        configs.push_back({c.seq, c.at, blockKey(c.block)});
    for (const auto& d : seen.diags)
        diags.push_back({d.seq, d.at, joined(d.texts)});
    for (const auto& p : seen.polls)
        polls.push_back({p.seq, p.at, pollKey({0x02, p.values[0], p.values[1], p.values[2]})});

    std::vector<bool> used(log.entries.size(), false);
    Matched mc = matchInOrder(log, "config", blockKey, configs, "configuration", used, r);
    Matched md = matchInOrder(log, "diag", diagKey, diags, "diagnostics record", used, r);
    Matched mp = matchInOrder(log, "poll", pollKey, polls, "live reading", used, r);
    // The unit's last reply may still have been on its way when the tool closed the line.
    const std::size_t endFrom = used.empty() ? 0 : used.size() - 1;
    countMisses(log, "config", blockKey, used, endFrom, mc);
    countMisses(log, "diag", diagKey, used, endFrom, md);
    countMisses(log, "poll", pollKey, used, endFrom, mp);
    r.add("configurations", acceptedText(mc));
    r.add("diagnostics records", acceptedText(md));
    r.add("live readings", acceptedText(mp));

    // Whole replies the tool did not take, with no spoilt reply before them: each loss of the
    // line and each reply let go for a second stage may account for one.
    const std::size_t unexcused = mc.unexcused + md.unexcused + mp.unexcused;
    const std::size_t allowed = seen.losses.size() + static_cast<std::size_t>(seen.discards);
    r.add("  on the line at a loss", textf("%zu may have been (%zu losses, %d times bytes let go for a second stage)",
                                           allowed, seen.losses.size(), seen.discards));
    if (unexcused > allowed) {
        std::string when;
        for (const auto* m : {&mc, &md, &mp})
            for (const double ms : m->unexcusedAtMs)
                when += textf("%s%.1f s", when.empty() ? "" : ", ", ms / 1000.0);
        r.fail(textf("%zu whole %s not accepted and had no spoilt or late reply before them; at most %zu can have "
                     "been on the line at a loss or a second stage (unit's time: %s)",
                     unexcused, unexcused == 1 ? "reply was" : "replies were", allowed, when.c_str()));
    }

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

void judgePollCount(const SentLog& log, std::uint64_t pollsAccepted, int lineChanges, Report& r)
{
    std::size_t whole = 0, reasons = 0;
    for (std::size_t i = 0; i < log.entries.size(); ++i) {
        if (log.entries[i].kind != "poll" || !log.entries[i].whole())
            continue;
        ++whole;
        if (mayBeMissed(log, i))
            ++reasons;
    }
    r.add("poll replies accepted", textf("%llu of %zu the unit sent whole (%zu of those right behind a spoilt or late reply)",
                                          static_cast<unsigned long long>(pollsAccepted), whole, reasons));
    if (pollsAccepted > whole) {
        r.fail(textf("the tool accepted %llu poll replies, but the unit sent only %zu whole",
                      static_cast<unsigned long long>(pollsAccepted), whole));
        return;
    }
    const std::size_t missed = whole - pollsAccepted;
    const std::size_t allowed = reasons + static_cast<std::size_t>(std::max(lineChanges, 0)) + 1;
    if (missed > allowed)
        r.fail(textf("%zu whole poll replies were not accepted; at most %zu can be accounted for (%zu right behind a "
                     "spoilt or late reply, %d new lines, the end)",
                     missed, allowed, reasons, lineChanges));
}

}  // namespace vorn::soak
