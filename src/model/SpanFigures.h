#pragma once
// What a technician reads off a stretch of readings: the reading under a cursor, the figures of the
// lambda loop between two cursors, and the same figures split by load regime (how long each regime
// lasted, and per regime the switching, the rich share and where the stepper stood), the evidence
// for each regime's stepper window. Pure functions over a time-ordered span of readings.

#include "model/LiveTrace.h"
#include "model/Registers.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vorn::model {

// The reading in force at timeMs: the last one at or before it (a reading holds until the next);
// nothing before the first reading or after the last one by more than maxGapMs (the line was quiet
// or the span ended there).
[[nodiscard]] std::optional<Reading> readingAt(std::span<const Reading> samples, std::int64_t timeMs,
                                               std::int64_t maxGapMs);

// Between two cursors, in either order.
struct CursorSpan {
    std::int64_t fromMs = 0;
    std::int64_t toMs = 0;
    LoopFigures loop;
    bool operator==(const CursorSpan&) const = default;
    [[nodiscard]] std::int64_t durationMs() const { return toMs - fromMs; }
};
[[nodiscard]] CursorSpan cursorSpan(std::span<const Reading> samples, std::int64_t aMs, std::int64_t bMs,
                                    int threshold);

// One load regime over a span. A reading's time lasts until the next reading, and counts for the
// regime the reading was stamped with.
struct RegimeFigures {
    Regime regime = Regime::Idle;
    std::int64_t timeMs = 0;
    // Share of the span's time in this regime, 0..1 (of the readings, when no time passed).
    double timeShare = 0.0;
    // Changes between rich and lean completed in this regime, and per second of its time.
    int switches = 0;
    double switchesPerSecond = 0.0;
    // Share of the regime's time rich; nothing when the regime had no reading.
    std::optional<double> richShare;
    std::optional<int> positionMin;
    std::optional<int> positionMax;
    bool operator==(const RegimeFigures&) const = default;
};
// The four regimes in their order (idle, small, large, maximum load). Readings of no regime (a
// recording that named none) count in no regime, so the shares may add up to less than 1.
[[nodiscard]] std::array<RegimeFigures, kRegimeCount> regimeFigures(std::span<const Reading> samples,
                                                                    int threshold);

// A place in the readings a technician marked, with an optional short note. The time is on the
// scale of the readings it marks.
struct TraceMarker {
    std::int64_t timeMs = 0;
    QString note;
    bool operator==(const TraceMarker&) const = default;
};

// A note is one short line: at most this many characters.
inline constexpr int kMarkerNoteLength = 40;
// The note as it is kept: control characters become blanks, half a character (a lone UTF-16
// surrogate) U+FFFD, blanks at the ends go, and it is cut to kMarkerNoteLength characters (never
// inside a character).
[[nodiscard]] QString markerNote(const QString& typed);

// The first marker after fromMs, and the last one before it, in time-ordered markers; nothing
// when there is none that way.
[[nodiscard]] std::optional<std::size_t> nextMarker(std::span<const TraceMarker> markers, std::int64_t fromMs);
[[nodiscard]] std::optional<std::size_t> previousMarker(std::span<const TraceMarker> markers, std::int64_t fromMs);

}  // namespace vorn::model
