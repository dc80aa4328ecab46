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

#include "model/LiveReadings.h"
#include "model/LiveTrace.h"
#include "model/Registers.h"

#include <QByteArray>
#include <QDate>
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
};

struct RecordingReadResult {
    std::optional<Recording> recording;
    QString error;  // Czech, for a box, when recording is empty
};

// Reads a recording. A file that does not start with the header, or a line that cannot be read,
// is refused with the line's number; a last line cut short (a crash while writing it) is left out.
[[nodiscard]] RecordingReadResult readRecording(const QString& path);
[[nodiscard]] RecordingReadResult parseRecording(const QByteArray& content);

}  // namespace vorn::store
