// What the chart's cursors and the figures per load regime read off a span of readings.

#include "model/SpanFigures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorn::model;

namespace {

constexpr int kThreshold = 25;  // 0.50 V; rich above 26, lean at 24 and below (one count of noise)

Reading at(std::int64_t t, int lambda, Regime regime = Regime::Idle, int position = 100, int tps = 40)
{
    return {t, static_cast<std::uint8_t>(tps), static_cast<std::uint8_t>(lambda), static_cast<std::uint8_t>(position),
            regime};
}

TEST(ReadingUnderACursor, IsTheLastOneAtOrBeforeItWithinTheGap)
{
    const std::vector<Reading> s{at(1000, 10), at(1100, 20), at(1200, 30), at(5000, 40)};
    struct Case {
        std::int64_t t;
        std::optional<int> lambda;  // nothing: no reading there
    };
    const Case cases[] = {
        {999, std::nullopt},  // before the first
        {1000, 10},           // on a reading
        {1099, 10},           // holds until the next
        {1100, 20},
        {3200, 30},           // 2 s after the last one before it: still it
        {3201, std::nullopt}, // a longer gap is a quiet line
        {5000, 40},
        {7001, std::nullopt},  // after the end
    };
    for (const Case& c : cases) {
        const auto r = readingAt(s, c.t, 2000);
        ASSERT_EQ(r.has_value(), c.lambda.has_value()) << c.t;
        if (r) {
            EXPECT_EQ(r->lambda, *c.lambda) << c.t;
        }
    }
    EXPECT_FALSE(readingAt({}, 0, 2000));
}

TEST(BetweenTwoCursors, TheFiguresAreThoseOfTheReadingsBetweenInEitherOrder)
{
    // Lean and rich in turn every 100 ms from 0 to 1000 ms, then rich until 2000 ms.
    std::vector<Reading> s;
    for (int t = 0; t <= 2000; t += 100)
        s.push_back(at(t, t > 1000 ? 45 : (t / 100 % 2 ? 45 : 5)));
    struct Case {
        std::int64_t a, b;
        std::int64_t duration;
        int switches;
        double rich;
        int min, max;
    };
    const Case cases[] = {
        {0, 1000, 1000, 10, 0.5, 5, 45},
        {1000, 0, 1000, 10, 0.5, 5, 45},     // the cursors the other way round
        {1100, 2000, 900, 0, 1.0, 45, 45},   // stuck rich
        {950, 1250, 300, 1, 0.5, 5, 45},     // from 1000 (lean) on
        {500, 800, 300, 3, 2.0 / 3.0, 5, 45},
    };
    for (const Case& c : cases) {
        const CursorSpan span = cursorSpan(s, c.a, c.b, kThreshold);
        EXPECT_EQ(span.durationMs(), c.duration) << c.a << ".." << c.b;
        EXPECT_EQ(span.loop.switches, c.switches) << c.a << ".." << c.b;
        ASSERT_TRUE(span.loop.richShare);
        EXPECT_NEAR(*span.loop.richShare, c.rich, 1e-9) << c.a << ".." << c.b;
        EXPECT_EQ(span.loop.lambdaMin, c.min);
        EXPECT_EQ(span.loop.lambdaMax, c.max);
    }
    const CursorSpan empty = cursorSpan(s, 3000, 4000, kThreshold);
    EXPECT_EQ(empty.loop.switches, 0);
    EXPECT_FALSE(empty.loop.richShare);
}

TEST(FiguresPerRegime, SplitTheSpansTimeSwitchingRichShareAndPositionsByTheReadingsRegime)
{
    // 0..1000 ms idle, lean/rich every 100 ms at positions 40..60; 1000..1500 small load, rich, at
    // 120..130; 1500..2000 large load with one switch to lean; a last reading at maximum load.
    std::vector<Reading> s;
    for (int t = 0; t < 1000; t += 100)
        s.push_back(at(t, t / 100 % 2 ? 45 : 5, Regime::Idle, 40 + t / 50));
    for (int t = 1000; t < 1500; t += 100)
        s.push_back(at(t, 45, Regime::Small, 120 + (t - 1000) / 50));
    for (int t = 1500; t < 2000; t += 100)
        s.push_back(at(t, t < 1800 ? 45 : 5, Regime::Large, 200));
    s.push_back(at(2000, 45, Regime::Maximum, 255));

    const auto f = regimeFigures(s, kThreshold);
    struct Expected {
        Regime regime;
        std::int64_t timeMs;
        double share;
        int switches;
        double perSecond;
        double rich;
        int posMin, posMax;
    };
    const Expected expected[] = {
        {Regime::Idle, 1000, 0.5, 9, 9.0, 0.5, 40, 58},
        // The change to rich at 900 ms lasts into small load, which starts rich: no switch there.
        {Regime::Small, 500, 0.25, 0, 0.0, 1.0, 120, 128},
        {Regime::Large, 500, 0.25, 1, 2.0, 0.6, 200, 200},
        // Its one reading is the last: it lasts no time, but a switch back to rich ends there.
        {Regime::Maximum, 0, 0.0, 1, 0.0, 1.0, 255, 255},
    };
    for (const Expected& e : expected) {
        const RegimeFigures& g = f[static_cast<std::size_t>(e.regime)];
        SCOPED_TRACE(static_cast<int>(e.regime));
        EXPECT_EQ(g.regime, e.regime);
        EXPECT_EQ(g.timeMs, e.timeMs);
        EXPECT_NEAR(g.timeShare, e.share, 1e-9);
        EXPECT_EQ(g.switches, e.switches);
        EXPECT_NEAR(g.switchesPerSecond, e.perSecond, 1e-9);
        ASSERT_TRUE(g.richShare);
        EXPECT_NEAR(*g.richShare, e.rich, 1e-9);
        EXPECT_EQ(g.positionMin, e.posMin);
        EXPECT_EQ(g.positionMax, e.posMax);
    }
    // The split loses no switch of the whole span.
    int sum = 0;
    for (const RegimeFigures& g : f)
        sum += g.switches;
    EXPECT_EQ(sum, thresholdSwitches(s, kThreshold));
}

TEST(FiguresPerRegime, ARegimeWithoutReadingsHasNoFiguresAndReadingsOfNoRegimeCountNowhere)
{
    const std::vector<Reading> s{at(0, 45, Regime::None), at(500, 45, Regime::Large), at(1000, 5, Regime::None)};
    const auto f = regimeFigures(s, kThreshold);
    for (const Regime r : {Regime::Idle, Regime::Small, Regime::Maximum}) {
        const RegimeFigures& g = f[static_cast<std::size_t>(r)];
        EXPECT_EQ(g.timeShare, 0.0);
        EXPECT_FALSE(g.richShare);
        EXPECT_FALSE(g.positionMin);
    }
    EXPECT_NEAR(f[2].timeShare, 0.5, 1e-9) << "the shares add up to less than 1";
    EXPECT_NEAR(*f[2].richShare, 1.0, 1e-9);

    // A single reading: no time passed, the share is that of the readings.
    const auto one = regimeFigures(std::vector<Reading>{at(7, 45, Regime::Small)}, kThreshold);
    EXPECT_EQ(one[1].timeShare, 1.0);
    EXPECT_EQ(one[1].switchesPerSecond, 0.0);
    EXPECT_EQ(one[1].richShare, 1.0);
    EXPECT_FALSE(regimeFigures({}, kThreshold)[0].richShare);
}

TEST(MarkerNotes, AreOneShortLine)
{
    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"  po výměně sondy ", "po výměně sondy"},
        {"tlak\t2,1 bar\r\n", "tlak 2,1 bar"},
        {"\"uvozovky\"", "\"uvozovky\""},
        {"", ""},
        {"1234567890123456789012345678901234567890navíc", "1234567890123456789012345678901234567890"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(markerNote(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept)) << c.typed;
    // Cut before a character that two UTF-16 units make, never inside it.
    const QString emoji = QString(39, u'x') + QString::fromUtf8("\xF0\x9F\x94\xA5");
    EXPECT_EQ(markerNote(emoji), QString(39, u'x'));
    // Half a character has no UTF-8 form: kept as U+FFFD, so the file reads back the note as kept.
    const QString half = QStringLiteral("a") + QChar(char16_t(0xD83D)) + QStringLiteral("b") + QChar(char16_t(0xDD25));
    EXPECT_EQ(markerNote(half), QStringLiteral("a\uFFFDb\uFFFD"));
    EXPECT_EQ(markerNote(half).toUtf8(), QByteArray("a\xEF\xBF\xBD" "b\xEF\xBF\xBD"));
}

TEST(MarkerJumps, GoToTheNearestMarkerThatWayAndStopAtTheEnds)
{
    const std::vector<TraceMarker> m{{1000, {}}, {2000, {}}, {2000, {}}, {5000, {}}};
    struct Case {
        std::int64_t from;
        std::optional<std::size_t> next, previous;
    };
    const Case cases[] = {
        {0, 0, std::nullopt},
        {1000, 1, std::nullopt},  // standing on a marker moves on from it
        {1500, 1, 0},
        {2000, 3, 0},             // two markers at one moment are passed together
        {4999, 3, 2},
        {5000, std::nullopt, 2},
        {9000, std::nullopt, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextMarker(m, c.from), c.next) << c.from;
        EXPECT_EQ(previousMarker(m, c.from), c.previous) << c.from;
    }
    EXPECT_FALSE(nextMarker({}, 0));
}

}  // namespace
