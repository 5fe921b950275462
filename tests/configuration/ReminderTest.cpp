// The reminder schedule against the desktop host in a real JVM, in UTC so
// that the local times below are the host's: the clock and the local time
// now are told, the first run and the minute are the host's stored
// properties, and the host's recording shows what was scheduled.
#include <gtest/gtest.h>

#include <string>

#include "JvmTestSupport.h"
#include "bridge/ZoGameProperty.h"
#include "configuration/DataManager.h"

using bridgetest::Lines;
using bridgetest::recordedCalls;

namespace {
constexpr double kFirstRun = 1767297600;   // 2026-01-01 20:00:00 UTC
constexpr double kDay = 86400;

class Reminders : public bridgetest::HostFixture {
protected:
    void SetUp() override {
        writeSettings(R"({"device": {"timeZone": "UTC"}})");
        HostFixture::SetUp();
    }

    // The local time now, as the host tells it.
    void nowAt(double seconds, const char* localTime) {
        bridgetest::tell("ZoGameUtils.timeFrom1970", std::to_string(seconds).c_str());
        bridgetest::tell("ZoGameUtils.getLocalTimeWithDelta", localTime);
    }

    // "key@fireTime" of each reminder added, in order: the first two quoted texts of each call.
    static Lines scheduled() {
        Lines reminders;
        for (const std::string& line : recordedCalls("ZoGameLocalPush.addLocalPush")) {
            size_t keyStart = line.find('"') + 1, keyEnd = line.find('"', keyStart);
            size_t timeStart = line.find('"', keyEnd + 1) + 1, timeEnd = line.find('"', timeStart);
            reminders.push_back(line.substr(keyStart, keyEnd - keyStart) + "@" +
                                line.substr(timeStart, timeEnd - timeStart));
        }
        return reminders;
    }
};
}   // namespace

TEST_F(Reminders, TheFirstRunRecordsItsTimeAndSchedulesAllFourEvenings) {
    nowAt(kFirstRun, "20260101200000");
    DataManager::shareInstance()->scheduleLocalPushes();

    ZoGameProperty* store = ZoGameProperty::sharedInstance();
    EXPECT_DOUBLE_EQ(store->getDouble("installed_time", -1), kFirstRun);
    EXPECT_EQ(store->getInt("random_delta_min", -1), 0);
    EXPECT_EQ(recordedCalls("ZoGameLocalPush.removeAllLocalPushes").size(), 1u);
    EXPECT_EQ(scheduled(), (Lines{"local_push_key_0@20260103190000", "local_push_key_1@20260104190000",
                                  "local_push_key_2@20260108190000", "local_push_key_3@20260115190000"}))
        << "the two-day reminder fires the day after tomorrow at 19:00:00";
}

TEST_F(Reminders, LaterRunsAddOnlyTheRemindersStillAhead) {
    struct Case {
        double daysAfter;
        const char* localTime;
        int minute;
        Lines expected;
    };
    const Case cases[] = {
        {4.5, "20260106080000", 0, {"local_push_key_2@20260108190000", "local_push_key_3@20260115190000"}},
        {13.96, "20260115190100", 0, {}},   // the evening of day 14, after 19:00
        {13.9, "20260115183000", 7, {"local_push_key_3@20260115190700"}},
        {0.5,
         "20260102080000",
         7,
         {"local_push_key_0@20260103190700", "local_push_key_1@20260104190700", "local_push_key_2@20260108190700",
          "local_push_key_3@20260115190700"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.localTime);
        start();   // a fresh recording
        ZoGameProperty::sharedInstance()->setDouble("installed_time", kFirstRun);
        ZoGameProperty::sharedInstance()->setInt("random_delta_min", c.minute);
        nowAt(kFirstRun + c.daysAfter * kDay, c.localTime);
        DataManager::shareInstance()->scheduleLocalPushes();
        EXPECT_EQ(scheduled(), c.expected);
        EXPECT_DOUBLE_EQ(ZoGameProperty::sharedInstance()->getDouble("installed_time", -1), kFirstRun)
            << "a recorded first run stays";
    }
}

TEST_F(Reminders, OnlyTheFirstRegistrationOfTheProcessSchedules) {
    nowAt(kFirstRun, "20260101200000");
    DataManager::shareInstance()->registerLocalPush();
    DataManager::shareInstance()->registerLocalPush();
    EXPECT_EQ(recordedCalls("ZoGameLocalPush.removeAllLocalPushes").size(), 1u);
    EXPECT_EQ(scheduled().size(), 4u);
}
