#include "support/ListConfiguration.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>

#include "configuration/DataManager.h"
#include "promotion/GrownUpGate.h"

namespace testsupport {

void configureWithoutGate(const std::string& listConfig) {
    Json::Value root;
    std::istringstream text(listConfig);
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &root, &errors)) << errors;
    bool policySet = false;
    for (const Json::Value& entry : root["config"])
        policySet = policySet || entry["k"].asString() == GrownUpGate::kPolicyKey;
    if (!policySet) {
        Json::Value policy;
        policy["k"] = GrownUpGate::kPolicyKey;
        policy["v"] = "never";
        root["config"].append(policy);
    }
    DataManager::shareInstance()->parseData(Json::writeString(Json::StreamWriterBuilder(), root));
}

}   // namespace testsupport
