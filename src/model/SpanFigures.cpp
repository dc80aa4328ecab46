/*
 * Computes figures from time-ordered readings and finds and tidies the markers set on them. The
 * lookups are binary searches and the regime figures take differences of neighbouring times, so
 * unordered input gives wrong results without any error. The regime figures are gathered in one
 * pass over the readings and turned into shares and rates in a second pass over the regimes.
 * Nothing is kept between calls.
 */
#include "model/SpanFigures.h"

#include <algorithm>

namespace vorn::model {

std::optional<Reading> readingAt(std::span<const Reading> samples, std::int64_t timeMs, std::int64_t maxGapMs)
{
    // Finds the first reading later than timeMs, so the one before it is in force, and of several
    // with the same time the last wins. With readings at 0, 100 and 400, time 250 picks the one at
    // 100, provided maxGapMs is at least 150.
    const auto after = std::upper_bound(samples.begin(), samples.end(), timeMs,
                                        [](std::int64_t t, const Reading& s) { return t < s.timeMs; });
    if (after == samples.begin())
        return std::nullopt;
    const Reading& r = *(after - 1);
    if (timeMs - r.timeMs > maxGapMs)
        return std::nullopt;
    return r;
}

CursorSpan cursorSpan(std::span<const Reading> samples, std::int64_t aMs, std::int64_t bMs, int threshold)
{
    CursorSpan s;
    s.fromMs = std::min(aMs, bMs);
    s.toMs = std::max(aMs, bMs);
    s.loop = loopFigures(timeWindow(samples, s.fromMs, s.toMs), threshold);
    return s;
}

std::array<RegimeFigures, kRegimeCount> regimeFigures(std::span<const Reading> samples, int threshold)
{
    std::array<RegimeFigures, kRegimeCount> f{};
    std::array<std::int64_t, kRegimeCount> richMs{};
    std::array<int, kRegimeCount> readings{};
    std::array<int, kRegimeCount> richReadings{};
    for (int i = 0; i < kRegimeCount; ++i)
        f[static_cast<std::size_t>(i)].regime = static_cast<Regime>(i);
    // The same switching rule as over the whole span (thresholdSwitches): the state carries across
    // a change of regime, and a switch counts for the regime of the reading that completes it.
    std::optional<bool> rich;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Reading& s = samples[i];
        const int l = s.lambda;
        const bool clearlyRich = l > threshold + kSwitchHysteresis;
        const bool clearlyLean = l <= threshold - kSwitchHysteresis;
        bool switched = false;
        // A reading inside the hysteresis band leaves the state alone, so small swings around the
        // threshold count no switch. The first clear reading only sets the state, as there is
        // nothing to switch from.
        if (clearlyRich || clearlyLean) {
            switched = rich && *rich != clearlyRich;
            rich = clearlyRich;
        }
        // Skipped only after the state was updated: a reading without a regime still moves the
        // rich/lean state, but a switch it completes counts nowhere. Its regime of -1 must not
        // reach the index below.
        if (s.regime == Regime::None)
            continue;
        const auto r = static_cast<std::size_t>(s.regime);
        RegimeFigures& g = f[r];
        // Readings at 0, 100 and 300 last 100, 200 and 0 ms; the last has no successor, so the
        // parts add up to the total of 300.
        const std::int64_t lasts = i + 1 < samples.size() ? samples[i + 1].timeMs - s.timeMs : 0;
        g.timeMs += lasts;
        ++readings[r];
        if (switched)
            ++g.switches;
        if (isRich(l, threshold)) {
            richMs[r] += lasts;
            ++richReadings[r];
        }
        // The fallbacks 255 and 0 let the first reading set both limits, as long as its position
        // lies in 0..255.
        g.positionMin = std::min<int>(g.positionMin.value_or(255), s.position);
        g.positionMax = std::max<int>(g.positionMax.value_or(0), s.position);
    }
    // The size test also keeps front() and back() off an empty span.
    const std::int64_t total = samples.size() < 2 ? 0 : samples.back().timeMs - samples.front().timeMs;
    for (std::size_t r = 0; r < f.size(); ++r) {
        RegimeFigures& g = f[r];
        if (readings[r] == 0)
            continue;
        if (total > 0) {
            g.timeShare = static_cast<double>(g.timeMs) / static_cast<double>(total);
        } else {
            g.timeShare = static_cast<double>(readings[r]) / static_cast<double>(samples.size());
        }
        if (g.timeMs > 0) {
            // Times are in milliseconds, hence the 1000: 3 switches in 1500 ms are 2 per second.
            g.switchesPerSecond = g.switches * 1000.0 / static_cast<double>(g.timeMs);
            g.richShare = static_cast<double>(richMs[r]) / static_cast<double>(g.timeMs);
        } else {
            // The regime's readings lasted no time (the last of the span): the share of its readings.
            g.richShare = static_cast<double>(richReadings[r]) / static_cast<double>(readings[r]);
        }
    }
    return f;
}

QString markerNote(const QString& typed)
{
    QString note;
    note.reserve(typed.size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        if (c.isHighSurrogate() && i + 1 < typed.size() && typed.at(i + 1).isLowSurrogate()) {
            note += c;
            note += typed.at(++i);
        } else if (c.isSurrogate()) {
            // Half a character (a paste cut in two) has no UTF-8 form: the file would hold another note.
            note += QChar::ReplacementCharacter;
        } else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            note += QChar(u' ');
        } else {
            note += c;
        }
    }
    note = note.trimmed();
    if (note.size() > kMarkerNoteLength) {
        qsizetype cut = kMarkerNoteLength;
        // The loop above left only whole pairs, so a high surrogate in the last kept place has its
        // partner just past the cut; the note then ends one unit shorter.
        if (note.at(cut - 1).isHighSurrogate())
            --cut;
        note.truncate(cut);
        // The cut can fall right after a blank, which the first trim could not see.
        note = note.trimmed();
    }
    return note;
}

std::optional<std::size_t> nextMarker(std::span<const TraceMarker> markers, std::int64_t fromMs)
{
    // A marker exactly at fromMs is passed over, so stepping on from a marker's own time moves
    // ahead; markers sharing that time are passed together.
    const auto it = std::upper_bound(markers.begin(), markers.end(), fromMs,
                                     [](std::int64_t t, const TraceMarker& m) { return t < m.timeMs; });
    if (it == markers.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - markers.begin());
}

std::optional<std::size_t> previousMarker(std::span<const TraceMarker> markers, std::int64_t fromMs)
{
    // Finds the first marker at or after fromMs, so the one before it is strictly earlier. With
    // markers at 100, 200 and 300, starting from 200 gives index 0.
    const auto it = std::lower_bound(markers.begin(), markers.end(), fromMs,
                                     [](const TraceMarker& m, std::int64_t t) { return m.timeMs < t; });
    if (it == markers.begin())
        return std::nullopt;
    return static_cast<std::size_t>(it - markers.begin() - 1);
}

}  // namespace vorn::model
