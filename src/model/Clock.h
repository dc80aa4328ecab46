#pragma once
// The time of day and the calendar, for what the tool measures (how long a reply has been awaited)
// and dates it sends (the service record). Tests fix both.

#include <cstdint>

namespace vorn::model {

struct CivilDate {
    int year = 2000;
    int month = 1;
    int day = 1;
};

struct CivilTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic scale; only differences mean anything.
    [[nodiscard]] virtual std::int64_t nowMs() const = 0;
    // Today's local date.
    [[nodiscard]] virtual CivilDate today() const = 0;
    // The local time of day, for names of files the tool writes (a recording, a report).
    [[nodiscard]] virtual CivilTime timeOfDay() const { return {}; }
};

}  // namespace vorn::model
