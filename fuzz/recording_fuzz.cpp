// A session recording as the replay reads it ("Otevřít záznam…"): any bytes, and recordings the
// tool's own recorder wrote from events decoded out of the input.
//
// The first byte chooses:
//  - even: the rest is a file's content. The reader either accepts it or refuses it with a reason,
//    never both and never neither; an accepted file starts with the header line, and every sample,
//    state and frame it gives stands on a line of its own;
//  - odd: the rest is a session (poll replies, emulation states, frames sent, thresholds, markers
//    with notes of any characters, each after a pause), recorded into a real file, and markers
//    added to that file afterwards as a replay adds them. The reader gives back exactly what was
//    recorded: the same samples with their times, the same states and frames in order, the last
//    thresholds, the start, and every marker with its note as kept, in time order.

#include "FuzzInput.h"

#include "model/LiveReadings.h"
#include "model/Registers.h"
#include "store/SessionRecording.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTime>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace vorn::fuzz {
namespace {

void checkContent(std::span<const std::uint8_t> content)
{
    const QByteArray bytes(reinterpret_cast<const char*>(content.data()), qsizetype(content.size()));
    const store::RecordingReadResult read = store::parseRecording(bytes);
    VORN_FUZZ_CHECK(read.recording.has_value() == read.error.isEmpty());
    if (!read.recording)
        return;
    VORN_FUZZ_CHECK(bytes.startsWith(QByteArray(store::kRecordingHeader) + '\n'));
    const auto& r = *read.recording;
    const std::size_t lines = std::size_t(std::count(content.begin(), content.end(), std::uint8_t('\n')));
    VORN_FUZZ_CHECK(r.samples.size() + r.emulation.size() + r.frames.size() + r.markers.size() <= lines - 1);
    for (const auto& f : r.frames)
        VORN_FUZZ_CHECK(!f.bytes.empty());
    for (std::size_t i = 0; i < r.markers.size(); ++i) {
        VORN_FUZZ_CHECK(r.markers[i].note == model::markerNote(r.markers[i].note));
        VORN_FUZZ_CHECK(i == 0 || r.markers[i - 1].timeMs <= r.markers[i].timeMs);
    }
    VORN_FUZZ_CHECK(!r.startedAt || r.startedAt->isValid());
}

// The recordings live in one folder for the whole run; each input starts a new one there.
QString recordingFolder()
{
    static const QTemporaryDir dir;
    if (!dir.isValid())
        violated("a temporary folder can be made", __FILE__, __LINE__);
    return dir.path();
}

// A note as typed: any UTF-16 units (quotes, commas, control characters, half a surrogate pair),
// longer than a note may be.
QString noteFrom(FuzzInput& in)
{
    QString note;
    for (int n = in.byte() % 48; n > 0 && !in.empty(); --n) {
        const int pick = in.byte();
        note += pick < 200 ? QChar(char16_t(pick)) : QChar(char16_t((pick << 8) | in.byte()));
    }
    return note;
}

void checkRoundTrip(FuzzInput& in)
{
    const QString folder = recordingFolder();
    // The folder holds one recording at a time: a second in the same second would get "_2".
    for (const QString& old : QDir(folder).entryList(QDir::Files))
        QFile::remove(QDir(folder).filePath(old));
    store::SessionRecorder recorder(folder);
    VORN_FUZZ_CHECK(recorder.start(QDate(2026, 12, 16), QTime(9, 30), 0));

    store::Recording expected;
    std::int64_t now = 0;
    int steps = 0;
    bool ended = false;
    while (!ended && !in.empty() && steps++ < 200) {
        now += in.byte() * (in.flag() ? 1000 : 1);
        switch (in.byte() % 6) {
        case 0: {
            const model::LiveValues v{in.byte(), in.byte(), in.byte()};
            const auto regime = static_cast<model::Regime>(int(in.byte() % 5) - 1);
            const model::Reading reading{now, v.tps, v.lambda, v.position, regime};
            VORN_FUZZ_CHECK(recorder.poll(reading));
            // Read back with the regime it was recorded in (none stays none).
            expected.samples.push_back(reading);
            break;
        }
        case 1: {
            const std::uint8_t code = in.byte();
            VORN_FUZZ_CHECK(recorder.emulation(now, code));
            expected.emulation.push_back({now, code});
            break;
        }
        case 2: {
            // The tool sends frames of 3 to 34 bytes; an empty one is never sent.
            const auto frame = in.bytes(1 + in.byte() % 40);
            if (frame.empty())
                break;
            VORN_FUZZ_CHECK(recorder.command(now, frame));
            expected.frames.push_back({now, std::vector<std::uint8_t>(frame.begin(), frame.end())});
            break;
        }
        case 4: {
            const QString note = noteFrom(in);
            VORN_FUZZ_CHECK(recorder.marker(now, note));
            expected.markers.push_back({now, model::markerNote(note)});
            break;
        }
        case 5:
            // The recording ends; the rest of the input adds markers as a replay does.
            ended = true;
            break;
        default: {
            const store::RecordedThresholds t{in.byte(), in.byte(), in.byte(), in.byte()};
            VORN_FUZZ_CHECK(recorder.thresholds(now, t));
            expected.thresholds = t;
            break;
        }
        }
    }
    const QString path = recorder.filePath();
    recorder.stop();
    expected.startedAt = QDateTime(QDate(2026, 12, 16), QTime(9, 30), Qt::UTC);

    // Markers a replay adds afterwards, at any time of the recording.
    for (int added = 0; added < 4 && !in.empty(); ++added) {
        const std::int64_t at = in.byte() * 100;
        const QString note = noteFrom(in);
        VORN_FUZZ_CHECK(store::appendMarker(path, at, note).isEmpty());
        expected.markers.push_back({at, model::markerNote(note)});
    }
    std::stable_sort(expected.markers.begin(), expected.markers.end(),
                     [](const model::TraceMarker& a, const model::TraceMarker& b) { return a.timeMs < b.timeMs; });

    const store::RecordingReadResult read = store::readRecording(path);
    VORN_FUZZ_CHECK(read.recording.has_value());
    VORN_FUZZ_CHECK(read.error.isEmpty());
    VORN_FUZZ_CHECK(read.recording->samples == expected.samples);
    VORN_FUZZ_CHECK(read.recording->emulation == expected.emulation);
    VORN_FUZZ_CHECK(read.recording->frames == expected.frames);
    VORN_FUZZ_CHECK(read.recording->thresholds == expected.thresholds);
    VORN_FUZZ_CHECK(read.recording->startedAt == expected.startedAt);
    VORN_FUZZ_CHECK(read.recording->markers == expected.markers);
}

}  // namespace
}  // namespace vorn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vorn::fuzz::FuzzInput in(data, size);
    if ((in.byte() & 1) == 0) {
        vorn::fuzz::checkContent(in.bytes(size));
        return 0;
    }
    vorn::fuzz::checkRoundTrip(in);
    return 0;
}
