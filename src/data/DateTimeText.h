#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A calendar date and time of day as a save record stores it, to the second.
struct CalendarTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // Seconds east of UTC when the text named its zone ("Z", "+01:00"); else the clock's own zone.
  std::optional<int> utcOffsetSeconds;

  // Seconds since 1970-01-01 on this time's own clock, shifted to UTC when the zone is known.
  int64_t SortKey() const;
  bool SameDate(const CalendarTime& other) const {
    return year == other.year && month == other.month && day == other.day;
  }
};

// The text form of save moments: written as ISO 8601 with seconds ("2024-03-07T18:05:09Z" for
// UTC, without a zone for local time); read leniently, also in the "3/7/2024 6:05:09 PM" form.
class DateTimeText {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  static std::string FormatUtc(TimePoint moment);
  static std::string FormatLocal(TimePoint moment);
  static CalendarTime LocalCalendar(TimePoint moment);
  static std::optional<CalendarTime> Parse(std::string_view text);

  // Negative, 0 or positive as `a` is earlier than, equal to or later than `b`.
  static int Compare(const CalendarTime& a, const CalendarTime& b);
  // Compares two saved records' time stamps; 0 (and an error line) when either does not parse.
  static int CompareRecordTimes(std::string_view a, std::string_view b);
};
