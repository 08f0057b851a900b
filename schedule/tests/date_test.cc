/*
 * Tests the scheduling date code on a simulated clock. Tables of clock, schedule and expected next
 * trigger cover every task type across month ends, a leap day, the turn of the year and summer
 * time, followed by the helpers that read, normalise, compare and parse dates. ScopedTimeZone
 * fixes the time zone for a test, and each table row builds its own Clock, so the clock file and
 * simulation last for one row.
 */
#include "schedule/date.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "core/error.h"
#include "schedule_fixture.h"
#include "test_root.h"

namespace {

using vemo::schedule::testing::ScopedTimeZone;
using vemo::testing::ScopedSimulation;
using vemo::testing::TempRoot;

// A simulated appliance whose clock reads `now` ("YYYY-MM-DD HH:MM", local time).
class Clock {
 public:
  // The simulation is held by pointer so it is created in the body, after the clock file is
  // written; a plain member would be built before the body runs.
  explicit Clock(const std::string& now) {
    root_.Write("/.sim.conf", "now=" + now + "\n");
    simulation_ = std::make_unique<ScopedSimulation>(root_);
  }
  const TempRoot& root() const { return root_; }

 private:
  TempRoot root_;
  std::unique_ptr<ScopedSimulation> simulation_;
};

struct Schedule {
  VEMO_SCHED_TASK_TYPE type;
  const char* week;
  unsigned start_year, start_month, start_day;
  unsigned run_hour, run_min;
  // Default to 0, so table rows without repetition list only the first seven fields.
  unsigned repeat_hour = 0, last_work_hour = 0;
};

std::string NextTrigger(const Schedule& s) {
  VEMO_SCHED_TASK task = {};
  task.ID = 42;
  task.Type = s.type;
  std::strcpy(task.Week, s.week);
  task.StartYear = s.start_year;
  task.StartMonth = s.start_month;
  task.StartDay = s.start_day;
  task.RunHour = s.run_hour;
  task.RunMin = s.run_min;
  task.RepeatHour = s.repeat_hour;
  task.LastWorkHour = s.last_work_hour;
  // Fields not set stay zero-initialised; a failed call is reported here, and the returned text is
  // still compared.
  EXPECT_EQ(VEMOSchedNextTriggerTime(&task), 0);
  return task.NextTriggerTime;
}

constexpr auto kOnce = VEMO_SCHED_TYPE_ONCE;
constexpr auto kDaily = VEMO_SCHED_TYPE_DAILY;
constexpr auto kWeekly = VEMO_SCHED_TYPE_WEEKLY;
constexpr auto kMonthly = VEMO_SCHED_TYPE_MONTHLY;
constexpr auto kYearly = VEMO_SCHED_TYPE_YEARLY;

struct Case {
  const char* now;
  Schedule schedule;
  const char* expected;
};

void ExpectTable(const Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    // The Clock lives for one iteration, so every row sees its own "now".
    Clock clock(c.now);
    EXPECT_EQ(NextTrigger(c.schedule), c.expected) << "case " << i << " at " << c.now;
  }
}

TEST(NextTriggerTimeTest, WednesdayMorningTable) {
  ScopedTimeZone zone("UTC0");
  constexpr char kNow[] = "2013-05-15 10:30";  // a Wednesday
  const Case cases[] = {
      {kNow, {kDaily, "1111111", 2012, 1, 1, 9, 0}, "2013-05-16 09:00"},
      {kNow, {kDaily, "1111111", 2012, 1, 1, 11, 0}, "2013-05-15 11:00"},
      {kNow, {kDaily, "1111111", 2012, 1, 1, 10, 30}, "2013-05-16 10:30"},  // now has passed
      {kNow, {kDaily, "1111111", 2012, 1, 1, 8, 15, 3, 20}, "2013-05-15 11:15"},
      {kNow, {kDaily, "1111111", 2012, 1, 1, 20, 0, 5, 8}, "2013-05-15 20:00"},
      {kNow, {kDaily, "1111111", 2012, 1, 1, 9, 0, 5, 8}, "2013-05-16 09:00"},  // 9:00 only
      {kNow, {kWeekly, "0100010", 2012, 1, 1, 9, 0}, "2013-05-17 09:00"},
      {kNow, {kWeekly, "0001000", 2012, 1, 1, 9, 0}, "2013-05-22 09:00"},
      {kNow, {kWeekly, "0001000", 2012, 1, 1, 11, 0}, "2013-05-15 11:00"},
      {kNow, {kWeekly, "0000000", 2012, 1, 1, 9, 0}, "2013-05-23 09:00"},
      {kNow, {kMonthly, "1111111", 2012, 1, 20, 9, 0}, "2013-05-20 09:00"},
      {kNow, {kMonthly, "1111111", 2012, 1, 15, 9, 0}, "2013-06-15 09:00"},
      {kNow, {kMonthly, "1111111", 2012, 1, 15, 11, 0}, "2013-05-15 11:00"},
      {kNow, {kMonthly, "1111111", 2013, 7, 1, 9, 0}, "2013-07-01 09:00"},
      {kNow, {kYearly, "1111111", 2010, 3, 10, 9, 0}, "2014-03-10 09:00"},
      {kNow, {kYearly, "1111111", 2010, 12, 1, 9, 0}, "2013-12-01 09:00"},
      {kNow, {kYearly, "1111111", 2010, 5, 15, 11, 0}, "2013-05-15 11:00"},
      {kNow, {kYearly, "1111111", 2010, 5, 15, 9, 0}, "2014-05-15 09:00"},
      {kNow, {kOnce, "1111111", 2013, 5, 15, 11, 0}, "2013-05-15 11:00"},
      {kNow, {kOnce, "1111111", 2013, 5, 15, 9, 0}, "N/A"},
      {kNow, {kOnce, "1111111", 2013, 5, 14, 11, 0}, "N/A"},
      {kNow, {kOnce, "1111111", 2013, 6, 1, 7, 45}, "2013-06-01 07:45"},
      {kNow, {kOnce, "1111111", 0, 0, 0, 0, 0}, "N/A"},
  };
  ExpectTable(cases, std::size(cases));
}

TEST(NextTriggerTimeTest, MonthEndsLeapDayAndTurnOfYear) {
  ScopedTimeZone zone("UTC0");
  const Case cases[] = {
      // Day 31 in a 30-day month runs over into the next month.
      {"2013-04-15 10:30", {kMonthly, "1111111", 2012, 1, 31, 9, 0}, "2013-05-01 09:00"},
      {"2013-01-31 22:00", {kDaily, "1111111", 2012, 1, 1, 9, 0}, "2013-02-01 09:00"},
      {"2012-02-28 22:00", {kDaily, "1111111", 2012, 1, 1, 9, 0}, "2012-02-29 09:00"},
      {"2013-02-28 22:00", {kDaily, "1111111", 2012, 1, 1, 9, 0}, "2013-03-01 09:00"},
      {"2012-02-29 10:30", {kYearly, "1111111", 2012, 2, 29, 9, 0}, "2013-03-01 09:00"},
      {"2013-12-31 23:00", {kDaily, "1111111", 2012, 1, 1, 9, 0}, "2014-01-01 09:00"},
      {"2013-12-31 23:00", {kWeekly, "0100000", 2012, 1, 1, 9, 0}, "2014-01-06 09:00"},
      {"2013-12-15 10:30", {kMonthly, "1111111", 2012, 1, 10, 9, 0}, "2014-01-10 09:00"},
      {"2013-12-15 10:30", {kYearly, "1111111", 2012, 1, 10, 9, 0}, "2014-01-10 09:00"},
  };
  ExpectTable(cases, std::size(cases));
}

TEST(NextTriggerTimeTest, DaylightSavingTime) {
  // Central European time: summer time from the last Sunday of March (2013-03-31).
  ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const Case cases[] = {
      {"2013-03-30 10:30", {kDaily, "1111111", 2012, 1, 1, 9, 0}, "2013-03-31 09:00"},
      {"2013-03-30 10:30", {kDaily, "1111111", 2012, 1, 1, 2, 30}, "2013-03-31 02:30"},
      {"2013-10-26 23:30", {kDaily, "1111111", 2012, 1, 1, 9, 0}, "2013-10-27 09:00"},
      // A late evening in summer stays on its day (it must not be read as winter time,
      // which would carry it past midnight).
      {"2013-05-15 23:30", {kDaily, "1111111", 2012, 1, 1, 9, 0}, "2013-05-16 09:00"},
      {"2013-05-14 23:30", {kWeekly, "0001000", 2012, 1, 1, 9, 0}, "2013-05-15 09:00"},
  };
  ExpectTable(cases, std::size(cases));
}

TEST(SchedDateTest, GetReadsTheSimulatedClock) {
  ScopedTimeZone zone("UTC0");
  Clock clock("2013-05-15 10:30");
  VEMOSchedDate date = {};
  ASSERT_EQ(VEMOSchedDateGet(&date), 0);
  EXPECT_EQ(date.year, 2013u);
  EXPECT_EQ(date.month, 5u);
  EXPECT_EQ(date.day, 15u);
  // Weekday counts from Sunday as 0, so Wednesday is 3.
  EXPECT_EQ(date.weekday, 3u);
  EXPECT_EQ(date.hour, 10u);
  EXPECT_EQ(date.minute, 30u);
  EXPECT_EQ(VEMOSchedDateGet(nullptr), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

TEST(SchedDateTest, NormalizeCarriesIntoMonthAndYear) {
  ScopedTimeZone zone("UTC0");
  // Each input carries hour 9 so the check shows the time survives normalising.
  struct {
    VEMOSchedDate in;
    uint32_t year, month, day, weekday;
  } cases[] = {
      {{2013, 1, 32, 0, 9, 0}, 2013, 2, 1, 5}, {{2013, 13, 1, 0, 9, 0}, 2014, 1, 1, 3},
      {{2013, 4, 31, 0, 9, 0}, 2013, 5, 1, 3}, {{2013, 3, 0, 0, 9, 0}, 2013, 2, 28, 4},
      {{2012, 3, 0, 0, 9, 0}, 2012, 2, 29, 3},
  };
  for (auto& c : cases) {
    VEMOSchedDate date = c.in;
    ASSERT_EQ(VEMOSchedDateNormalize(&date), 0);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.day, c.day);
    EXPECT_EQ(date.weekday, c.weekday);
    EXPECT_EQ(date.hour, 9u);
  }
}

TEST(SchedDateTest, CompareIgnoresTheTimeOfDay) {
  const VEMOSchedDate a = {2013, 5, 15, 3, 10, 30};
  const VEMOSchedDate b = {2013, 5, 15, 0, 23, 59};
  const VEMOSchedDate c = {2013, 6, 1, 0, 0, 0};
  const VEMOSchedDate d = {2012, 12, 31, 0, 0, 0};
  // Only year, month and day count: a and b differ only in weekday and time.
  EXPECT_EQ(VEMOSchedDateComp(&a, &b), 0);
  EXPECT_EQ(VEMOSchedDateComp(&a, &c), -1);
  EXPECT_EQ(VEMOSchedDateComp(&a, &d), 1);
  // A null argument gives -1, the same as "earlier".
  EXPECT_EQ(VEMOSchedDateComp(nullptr, &d), -1);
}

TEST(SchedDateTest, ParseDatesAndTimes) {
  TempRoot root;
  ScopedSimulation simulation(root);
  VEMOSchedDate date = {};
  ASSERT_EQ(VEMOSchedDateParse("2012/1/5", &date), 0);
  EXPECT_EQ(date.year, 2012u);
  EXPECT_EQ(date.month, 1u);
  EXPECT_EQ(date.day, 5u);
  ASSERT_EQ(VEMOSchedDateParse("2013/12/31", &date), 0);
  EXPECT_EQ(date.month, 12u);
  EXPECT_EQ(date.day, 31u);
  // The year must be four digits and month and day one or two, separated by slashes with nothing
  // after.
  for (const char* bad : {"2012-01-05", "12/1/5", "2012/123/5", "2012/1/", "20121/1/5", "",
                          "2012/01/05 ", "2012/01/005"}) {
    VLIBCErrorSetCode(0);
    EXPECT_EQ(VEMOSchedDateParse(bad, &date), -1) << bad;
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_ENTRY_FORMAT) << bad;
  }
  ASSERT_EQ(VEMOSchedTimeParse("9:05", &date), 0);
  EXPECT_EQ(date.hour, 9u);
  EXPECT_EQ(date.minute, 5u);
  ASSERT_EQ(VEMOSchedTimeParse("09:05", &date), 0);
  EXPECT_EQ(date.hour, 9u);
  // A bare number, letters, a long hour or a trailing space fail.
  for (const char* bad : {"905", "123:4", "ab:cd", "12345:", "9:5 "}) {
    EXPECT_EQ(VEMOSchedTimeParse(bad, &date), -1) << bad;
  }
  EXPECT_NE(root.Syslog().find("Bad date format: [12/1/5]"), std::string::npos);
  EXPECT_NE(root.Syslog().find("Bad time format: [905]"), std::string::npos);
  EXPECT_EQ(VEMOSchedDateParse(nullptr, &date), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

}  // namespace
