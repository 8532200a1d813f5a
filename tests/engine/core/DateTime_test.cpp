/*
 * Runs DateTime::Parse over two tables, one of accepted texts and one of refused texts. Accepted
 * values are compared through ToIso8601, which shows the stored instant with seven fraction
 * digits. Refused ones must give an empty result and a reason.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DateTime.h"

using namespace engine;

namespace {

TEST(DateTime, ParsesWellFormedTimesToTheirInstant) {
    struct Case {
        const char* text;
        const char* iso; // round-trip text of the parsed value
    };
    for (const Case& c : std::vector<Case>{
             {"2026-12-26T05:34:28Z", "2026-12-26T05:34:28.0000000Z"},
             {"2026-12-26t05:34:28z", "2026-12-26T05:34:28.0000000Z"},
             {"2026-12-26 05:34", "2026-12-26T05:34:00.0000000"},
             {"2026-01-01", "2026-01-01T00:00:00.0000000"},
             {"2024-02-29T12:00:00.5Z", "2024-02-29T12:00:00.5000000Z"},
             {"2000-02-29T00:00:00Z", "2000-02-29T00:00:00.0000000Z"},
             {"2026-04-30T23:59:59.1234567Z", "2026-04-30T23:59:59.1234567Z"},
             {"2026-01-01T00:30:00+01:00", "2025-12-31T23:30:00.0000000Z"},
             {"2026-01-01T23:00:00-23:59", "2026-01-02T22:59:00.0000000Z"},
             {"2026-01-01T00:00:00+23:59", "2025-12-31T00:01:00.0000000Z"},
         }) {
        // Offsets are subtracted to reach UTC and may change the date: 00:30 at +01:00 becomes
        // 23:30 the day before, and 23:00 at -23:59 becomes 22:59 the day after. Text without Z or
        // an offset is printed back without Z.
        const auto t = DateTime::Parse(c.text);
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(t->ToIso8601(), c.iso) << c.text;
    }
}

TEST(DateTime, RefusesImpossibleDatesOffsetsAndShapesWithAReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The leap rule is covered from both sides: 1900 divides by 100 but not by 400 and has no 29
    // February, while 2000 in the table above has one.
    for (const Case& c : std::vector<Case>{
             {"2026-02-30T00:00:00Z", "not in that month"},
             {"2025-02-29", "not in that month"},
             {"1900-02-29", "not in that month"},
             {"2026-04-31T10:00:00Z", "not in that month"},
             {"2026-06-31", "not in that month"},
             {"2026-01-00", "not in that month"},
             {"2026-13-01", "month"},
             {"2026-01-01T10:00:00+24:00", "past +-23:59"},
             {"2026-01-01T10:00:00-99:00", "past +-23:59"},
             {"2026-01-01T10:00:00+01:60", "past +-23:59"},
             {"2026-01-01T10:00:00.Z", "no fraction digits"},
             {"2026-01-01T10:00:00.", "no fraction digits"},
             {"2026-01-01Z", "other than a time"},
             {"2026-01-01+01:00", "other than a time"},
             {"2026-01-01T24:00:00Z", "out of range"},
             {"2026-01-01T10:60Z", "out of range"},
             {"2026-01-01T10:00:00Q", "other than Z"},
             {"2026-01-01T10:00:00Zz", "other than Z"},
             {"26-01-01", "yyyy-mm-dd"},
         }) {
        std::string why;
        EXPECT_FALSE(DateTime::Parse(c.text, &why)) << c.text;
        // Only a fragment is matched, so the wording around it may change.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << ": " << why;
    }
}

} // namespace
