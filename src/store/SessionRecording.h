#pragma once
// A recording of a session: every accepted poll reply and every frame the tool sends, one CSV line
// each, in a file of its own under data/logs. Lines go to the disk as they come (the file is
// unbuffered), so a crash loses at most the line being written. A write that fails or falls short
// ends the recording: the file keeps every whole line written before, and the recorder says why.
//
// Columns: cas_ms (since the recording started), druh (what the line is), then by kind:
//   odpoved  tps, lambda, poloha (counts), tps_V, lambda_V, rezim (load regime), emulace "ne"
//   emulace  the emulation state code the unit reported, in emulace (two hex digits)
//   prikaz   the frame that went out, in data, as hex bytes separated by blanks
//   prahy    the lambda threshold and TPS boundaries in force, in data ("6=25 17=50 18=100 19=150")
//   zacatek  the local date and time at time 0, in data ("2026-12-14 09:30:05"); the second line
//   znacka   a marker the technician set, its note in data as one quoted CSV field (a quote in
//            it doubled), so that a note may hold commas
// A recording made before the last two kinds existed reads as before: its start is then taken
// from its file name.

#include "model/LiveReadings.h"
#include "model/LiveTrace.h"
#include "model/Registers.h"
#include "model/SpanFigures.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTime>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vorn::store {

inline constexpr char kRecordingHeader[] = "cas_ms,druh,tps,lambda,poloha,tps_V,lambda_V,rezim,emulace,data";

// The lambda threshold and the TPS boundaries a recording was made with.
struct RecordedThresholds {
    int lambda = 0;  // register 6
    int tps1 = 0;    // registers 17..19
    int tps2 = 0;
    int tps3 = 0;
    bool operator==(const RecordedThresholds&) const = default;
};

struct RecordedFrame {
    std::int64_t timeMs = 0;
    std::vector<std::uint8_t> bytes;
    bool operator==(const RecordedFrame&) const = default;
};

struct RecordedEmulation {
    std::int64_t timeMs = 0;
    std::uint8_t code = 0;
    bool operator==(const RecordedEmulation&) const = default;
};

// The file name of a recording started at that moment: zaznam_2026-12-14_09-30-00.csv.
[[nodiscard]] QString recordingFileName(QDate date, QTime time);

// The load regime's name in a recording.
[[nodiscard]] QString regimeText(model::Regime regime);

// Lines of a recording without their line end, as the recorder writes them and readRecording()
// reads them (vornsim-cli monitor --csv writes the same): a poll reply and the thresholds in force,
// at ms since the recording started.
[[nodiscard]] QByteArray recordingPollLine(std::int64_t ms, const model::Reading& reading);
// The load regime of a recording's name; None for a text that names none.
[[nodiscard]] model::Regime regimeOfText(const QByteArray& text);
[[nodiscard]] QByteArray recordingThresholdsLine(std::int64_t ms, const RecordedThresholds& t);
// The local date and time at the recording's time 0, and a marker at ms.
[[nodiscard]] QByteArray recordingStartLine(const QDateTime& startedAt);
[[nodiscard]] QByteArray recordingMarkerLine(std::int64_t ms, const QString& note);
// The local date and time a recording started, from a file name recordingFileName() made ("_2" and
// so on after it allowed); nothing for another name.
[[nodiscard]] std::optional<QDateTime> startOfFileName(const QString& fileName);

class SessionRecorder {
public:
    // Recordings go into folder, which is made when the first one starts.
    explicit SessionRecorder(QString folder);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // A new file named after the moment (a second one in the same second gets "_2" and so on),
    // with the header line; nowMs is the recording's time 0. False, with error(), when the folder
    // or the file cannot be made.
    bool start(QDate date, QTime time, std::int64_t nowMs);
    void stop();
    [[nodiscard]] bool recording() const { return m_file != nullptr; }
    [[nodiscard]] QString filePath() const { return m_path; }
    [[nodiscard]] QString folder() const { return m_folder; }
    // Where the next recording goes; one running goes on in its file.
    void setFolder(const QString& folder) { m_folder = folder; }
    // Why the last start failed or the recording ended by itself; empty otherwise.
    [[nodiscard]] QString error() const { return m_error; }

    // Each writes one line while recording and does nothing otherwise; false when the line could
    // not be written whole, which has ended the recording.
    // A reading at its own time.
    bool poll(const model::Reading& reading);
    bool emulation(std::int64_t nowMs, std::uint8_t code);
    bool command(std::int64_t nowMs, std::span<const std::uint8_t> frame);
    bool thresholds(std::int64_t nowMs, const RecordedThresholds& t);
    // A marker set at nowMs, with its note (markerNote() is applied).
    bool marker(std::int64_t nowMs, const QString& note);
    // The tool's time of the recording's time 0.
    [[nodiscard]] std::int64_t startMs() const { return m_startMs; }

private:
    bool writeLine(std::int64_t nowMs, const QByteArray& rest);
    bool writeRaw(const QByteArray& bytes);

    QString m_folder;
    QString m_path;
    QString m_error;
    std::unique_ptr<QFile> m_file;
    std::int64_t m_startMs = 0;
};

// A recording read back: the poll replies as readings (with the regime they were recorded in), the emulation states, the frames sent
// and the thresholds (the last given; zeros when the file gives none).
struct Recording {
    std::vector<model::Reading> samples;
    std::vector<RecordedEmulation> emulation;
    std::vector<RecordedFrame> frames;
    RecordedThresholds thresholds;
    // The local date and time at time 0, when the file says (or its name).
    std::optional<QDateTime> startedAt;
    // In time order.
    std::vector<model::TraceMarker> markers;
    // From the first reading to the last; 0 for fewer than two.
    [[nodiscard]] std::int64_t lengthMs() const
    {
        return samples.size() < 2 ? 0 : samples.back().timeMs - samples.front().timeMs;
    }
};

struct RecordingReadResult {
    std::optional<Recording> recording;
    QString error;  // Czech, for a box, when recording is empty
};

// Reads a recording. A file that does not start with the header, or a line that cannot be read,
// is refused with the line's number; a last line cut short (a crash while writing it) is left out.
[[nodiscard]] RecordingReadResult readRecording(const QString& path);
[[nodiscard]] RecordingReadResult parseRecording(const QByteArray& content);

// Adds a marker to a recording on the disk (one opened for replay): one line at its end. A last line
// cut short by a crash, which no reader takes, is cut off first so the marker stands on a line of its
// own. The Czech reason when the file cannot be written; empty when done.
[[nodiscard]] QString appendMarker(const QString& path, std::int64_t ms, const QString& note);

}  // namespace vorn::store
