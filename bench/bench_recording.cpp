// Opening a recording on "Graf": a generated 30-minute recording read from the disk (every poll
// reply and every poll frame, as the recorder writes them), and the page's first frame of it (the
// figures of the shown span and the chart painted into an image of the page's size).
//   BM_ReadRecording/<poll ms>/<markers>         the file read and parsed into readings
//   BM_OpenAndDrawFirstFrame/<poll ms>/<markers> the same, then the figures and one paint of the
//                                                first 60 s
// <markers> 1: the start's line and a marker every five minutes (a file the reader of before
// refused); 0: the file as the recorder wrote it before either existed.

#include "model/LiveTrace.h"
#include "model/SpanFigures.h"
#include "store/SessionRecording.h"
#include "ui/TraceChart.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace {

using namespace vorn;

constexpr std::int64_t kThirtyMinutesMs = 30 * 60 * 1000;

// A recording as the tool writes it at that poll interval: the thresholds, then per poll the frame
// that asked and the reply (a lambda that swings around the threshold, TPS and the stepper moving
// slowly); a marker every five minutes when withMarkers.
QString makeRecording(const QString& folder, int pollMs, bool withMarkers)
{
    const QString path = folder + QStringLiteral("/zaznam_%1_%2.csv").arg(pollMs).arg(withMarkers ? 1 : 0);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray out = QByteArray(store::kRecordingHeader) + '\n';
    if (withMarkers)
        out += "0,zacatek,,,,,,,,2026-12-19 09:12:40\n";
    out += store::recordingThresholdsLine(0, {25, 50, 100, 150}) + '\n';
    for (std::int64_t t = 0; t <= kThirtyMinutesMs; t += pollMs) {
        out += QByteArray::number(t) + ",prikaz,,,,,,,,02 0F 03\n";
        const double s = static_cast<double>(t) / 1000.0;
        model::Reading r;
        r.timeMs = t + 7;
        r.lambda = static_cast<std::uint8_t>(25 + 20 * std::sin(s * 6.0));
        r.tps = static_cast<std::uint8_t>(127 + 120 * std::sin(s / 40.0));
        r.position = static_cast<std::uint8_t>(100 + 60 * std::sin(s / 25.0));
        r.regime = r.tps <= 50 ? model::Regime::Idle
                   : r.tps <= 100 ? model::Regime::Small
                   : r.tps <= 150 ? model::Regime::Large
                                  : model::Regime::Maximum;
        out += store::recordingPollLine(r.timeMs, r) + '\n';
        if (withMarkers && t > 0 && t % 300'000 == 0)
            out += QByteArray::number(t) + ",znacka,,,,,,,,\"po zm\xC4\x9Bn\xC4\x9B\"\n";
    }
    f.write(out);
    return path;
}

const QString& recordingOf(int pollMs, bool withMarkers)
{
    static QTemporaryDir dir;
    static std::map<std::pair<int, bool>, QString> made;
    auto& path = made[{pollMs, withMarkers}];
    if (path.isEmpty())
        path = makeRecording(dir.path(), pollMs, withMarkers);
    return path;
}

void BM_ReadRecording(benchmark::State& state)
{
    const QString& path = recordingOf(static_cast<int>(state.range(0)), state.range(1) != 0);
    std::size_t samples = 0;
    for (auto _ : state) {
        const auto read = store::readRecording(path);
        if (!read.recording) {
            state.SkipWithError(read.error.toStdString().c_str());
            return;
        }
        samples = read.recording->samples.size();
        benchmark::DoNotOptimize(samples);
    }
    state.counters["readings"] = static_cast<double>(samples);
    state.counters["MB"] = static_cast<double>(QFile(path).size()) / 1e6;
}

void BM_OpenAndDrawFirstFrame(benchmark::State& state)
{
    const QString& path = recordingOf(static_cast<int>(state.range(0)), state.range(1) != 0);
    QImage image(620, 360, QImage::Format_RGB32);
    for (auto _ : state) {
        const auto read = store::readRecording(path);
        if (!read.recording) {
            state.SkipWithError(read.error.toStdString().c_str());
            return;
        }
        const auto& r = *read.recording;
        ui::TraceChartData d;
        d.samples = r.samples;
        d.fromMs = r.samples.front().timeMs;
        d.toMs = d.fromMs + 60'000;
        d.lambdaThreshold = r.thresholds.lambda;
        d.tps1 = r.thresholds.tps1;
        d.tps2 = r.thresholds.tps2;
        d.tps3 = r.thresholds.tps3;
        d.markers = r.markers;
        d.originWallClock = r.startedAt;
        d.timeOfDayAxis = r.startedAt.has_value();
        const auto shown = model::timeWindow(d.samples, d.fromMs, d.toMs);
        const auto figures = model::loopFigures(shown, d.lambdaThreshold);
        const auto regimes = model::regimeFigures(shown, d.lambdaThreshold);
        benchmark::DoNotOptimize(figures);
        benchmark::DoNotOptimize(regimes);
        QPainter p(&image);
        ui::paintTraceChart(p, image.rect(), d);
    }
}

}  // namespace

BENCHMARK(BM_ReadRecording)->ArgsProduct({{250, 10}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndDrawFirstFrame)->ArgsProduct({{250, 10}, {0, 1}})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
