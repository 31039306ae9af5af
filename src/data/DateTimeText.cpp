/*
 * Reads, writes and orders the time stamps of save records. Parse tries the ISO form and then the
 * US form with a small cursor class, and lets through only real calendar dates. Comparison turns
 * each time into a count of seconds, so stamps in different forms or zones can be ordered. The
 * formatting functions go the other way, from a clock moment through the C library's calendar to
 * ISO text.
 */
#include "data/DateTimeText.h"

#include <ctime>

#include <fmt/format.h>

#include "platform/core/Log.h"

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as months of the previous year, which puts the leap day at the very
  // end of a year. The day of the year below then needs no leap test.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years. For 1970-01-01 the year becomes 1969, era 4, year
  // of era 369 and day of era 135080; 584388 + 135080 - 719468 gives 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, as it indexes the table. Valid tests the month first and stops
  // there when it is out of range.
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

bool Valid(const CalendarTime& t) {
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
         t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

// A cursor over the text that reads numbers and expected characters.
class Reader {
 public:
  explicit Reader(std::string_view text) : m_text(text) {}

  void SkipSpaces() {
    while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t')) ++m_at;
  }
  // Stops after `maxDigits` and leaves further digits for the next step, which then fails on them.
  // With at most 9 digits the value fits an int. On failure the digits already read stay consumed.
  bool Number(int minDigits, int maxDigits, int& out) {
    int digits = 0;
    out = 0;
    while (m_at < m_text.size() && digits < maxDigits && m_text[m_at] >= '0' &&
           m_text[m_at] <= '9') {
      out = out * 10 + (m_text[m_at++] - '0');
      ++digits;
    }
    return digits >= minDigits;
  }
  bool Char(char c) {
    if (m_at < m_text.size() && m_text[m_at] == c) {
      ++m_at;
      return true;
    }
    return false;
  }
  bool Word(std::string_view word) {  // case-insensitive
    if (m_text.size() - m_at < word.size()) return false;
    // Setting bit 0x20 makes ASCII letters lower case, so `word` should consist of letters. The
    // cursor moves only on a full match, so another word can be tried at the same place.
    for (size_t i = 0; i < word.size(); ++i)
      if ((m_text[m_at + i] | 0x20) != (word[i] | 0x20)) return false;
    m_at += word.size();
    return true;
  }
  bool AtEnd() const { return m_at == m_text.size(); }

 private:
  std::string_view m_text;
  size_t m_at = 0;
};

// "2024-03-07T18:05:09", with an optional fraction and zone ("Z", "+01:00", "-0500").
std::optional<CalendarTime> ParseIso(Reader r) {
  CalendarTime t;
  if (!(r.Number(4, 4, t.year) && r.Char('-') && r.Number(1, 2, t.month) && r.Char('-') &&
        r.Number(1, 2, t.day) && (r.Char('T') || r.Char(' ')) && r.Number(1, 2, t.hour) &&
        r.Char(':') && r.Number(1, 2, t.minute) && r.Char(':') && r.Number(1, 2, t.second)))
    return std::nullopt;
  int ignored = 0;
  // The fraction is checked but dropped, as times are kept to the second. A tenth digit would be
  // left over and make the text fail.
  if (r.Char('.') && !r.Number(1, 9, ignored)) return std::nullopt;
  if (r.Char('Z') || r.Char('z')) {
    t.utcOffsetSeconds = 0;
  } else if (bool plus = r.Char('+'); plus || r.Char('-')) {
    int hours = 0, minutes = 0;
    if (!r.Number(2, 2, hours)) return std::nullopt;
    // The colon is optional: "+01:00" gives 3600 and "-0500" gives -18000.
    r.Char(':');
    if (!r.Number(2, 2, minutes)) return std::nullopt;
    t.utcOffsetSeconds = (plus ? 1 : -1) * (hours * 3600 + minutes * 60);
  }
  r.SkipSpaces();
  if (!r.AtEnd()) return std::nullopt;
  return t;
}

// "3/7/2024 6:05:09 PM" (month first, 12-hour clock).
std::optional<CalendarTime> ParseUsLong(Reader r) {
  CalendarTime t;
  if (!(r.Number(1, 2, t.month) && r.Char('/') && r.Number(1, 2, t.day) && r.Char('/') &&
        r.Number(4, 4, t.year)))
    return std::nullopt;
  r.SkipSpaces();
  if (!(r.Number(1, 2, t.hour) && r.Char(':') && r.Number(1, 2, t.minute) && r.Char(':') &&
        r.Number(1, 2, t.second)))
    return std::nullopt;
  r.SkipSpaces();
  const bool pm = r.Word("PM");
  if (!pm && !r.Word("AM")) return std::nullopt;
  if (t.hour < 1 || t.hour > 12) return std::nullopt;
  // The remainder turns 12 into 0 before the afternoon is added: 12 AM becomes 0, 12 PM becomes 12
  // and 6 PM becomes 18.
  t.hour = t.hour % 12 + (pm ? 12 : 0);
  r.SkipSpaces();
  if (!r.AtEnd()) return std::nullopt;
  return t;
}

CalendarTime FromTm(const std::tm& tm) {
  // std::tm counts years from 1900 and months from 0. The zone stays empty; FormatUtc adds its "Z"
  // itself.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, {}};
}

std::string Iso(const CalendarTime& t) {
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", t.year, t.month, t.day, t.hour,
                     t.minute, t.second);
}

}  // namespace

int64_t CalendarTime::SortKey() const {
  const int64_t seconds =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
      hour * 3600 + minute * 60 + second;
  // An offset east of UTC is subtracted: 18:05:09 at +01:00 sorts as 17:05:09 UTC. Without a zone
  // the clock reading is used as it is.
  return seconds - utcOffsetSeconds.value_or(0);
}

std::string DateTimeText::FormatUtc(TimePoint moment) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  return Iso(FromTm(tm)) + "Z";
}

std::string DateTimeText::FormatLocal(TimePoint moment) { return Iso(LocalCalendar(moment)); }

CalendarTime DateTimeText::LocalCalendar(TimePoint moment) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return FromTm(tm);
}

std::optional<CalendarTime> DateTimeText::Parse(std::string_view text) {
  Reader r(text);
  r.SkipSpaces();
  // Each parser gets its own copy of the cursor, so a failed ISO attempt leaves the start position
  // intact for the US form.
  std::optional<CalendarTime> t = ParseIso(r);
  if (!t) t = ParseUsLong(r);
  // The parsers check mostly the shape of the text; "2024-02-30T10:00:00" gets through them and is
  // turned down here.
  if (!t || !Valid(*t)) return std::nullopt;
  return t;
}

int DateTimeText::Compare(const CalendarTime& a, const CalendarTime& b) {
  const int64_t ka = a.SortKey();
  const int64_t kb = b.SortKey();
  return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

int DateTimeText::CompareRecordTimes(std::string_view a, std::string_view b) {
  const auto mine = Parse(a);
  const auto theirs = Parse(b);
  if (!mine || !theirs) {
    engine::Log::Error(
        "<DataManager, GetLatest()>: Couldn't parse data. Make sure dataA/B are valid");
    return 0;
  }
  return Compare(*mine, *theirs);
}
