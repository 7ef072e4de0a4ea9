/*
 * Checks the enciphering wrapper around the engine's key-value store, through its own typed calls
 * and by reading and writing the plain store underneath. The fixture gives each test a temporary
 * folder and a fresh shared store, and gathers in m_errors the keys the wrapper reports. One test
 * opens the stored text with xxtea directly, which pins the key derivation and the text format as
 * well as the round trip.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PersistenceTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "persistence/UserDefSecure.h"
#include "persistence/xxtea.h"

using namespace persistence_testing;

namespace {

class UserDefSecureTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setWritablePath(m_folder.path());
        engine::UserDefault::purgeSharedUserDefault();
        m_secure.setErrorCallback([this](const std::string& key) { m_errors.push_back(key); });
    }
    void TearDown() override { engine::UserDefault::purgeSharedUserDefault(); }

    test_support::TempFolder m_folder;
    UserDefSecure m_secure;
    std::vector<std::string> m_errors;
};

TEST_F(UserDefSecureTest, TypedValuesRoundTripEnciphered) {
    m_secure.setBoolForKey("b", true);
    m_secure.setIntegerForKey("i", -42);
    m_secure.setFloatForKey("f", 0.1f);
    // A rendering with six fixed decimals would turn 2.5e-300 into zero, which the exact
    // comparison below would catch.
    m_secure.setDoubleForKey("d", 2.5e-300);
    m_secure.setStringForKey("s", "night mode");
    EXPECT_TRUE(m_secure.getBoolForKey("b"));
    EXPECT_EQ(m_secure.getIntegerForKey("i"), -42);
    EXPECT_EQ(m_secure.getFloatForKey("f"), 0.1f);
    EXPECT_EQ(m_secure.getDoubleForKey("d"), 2.5e-300);
    EXPECT_EQ(m_secure.getStringForKey("s"), "night mode");
    EXPECT_TRUE(m_errors.empty());
    // The plain store holds only cipher text.
    const std::string stored = engine::UserDefault::getInstance().getStringForKey("i");
    EXPECT_NE(stored.find('-'), std::string::npos);
    // Its own salt: the save store's salt does not open it.
    EXPECT_NE(xxtea::decryptFromIntMass(stored, xxtea::keyTextFor("i", "Qd7#")), "-42");
    // The number is stored as the decimal text "-42", under a key made from the entry's own name
    // and this salt.
    EXPECT_EQ(xxtea::decryptFromIntMass(stored, xxtea::keyTextFor("i", "uS9&")), "-42");
}

TEST_F(UserDefSecureTest, MissingOrDamagedValuesReadAsDefaultsAndReachTheCallback) {
    EXPECT_EQ(m_secure.getIntegerForKey("never"), 0);
    // Text without a dash holds no complete number, so the getter falls back to false and reports
    // the key.
    engine::UserDefault::getInstance().setStringForKey("plain", "12");
    EXPECT_FALSE(m_secure.getBoolForKey("plain"));
    engine::UserDefault::getInstance().setStringForKey("junk", "1-2-3-4-5-6-7-8-");
    EXPECT_EQ(m_secure.getStringForKey("junk"), "");
    EXPECT_EQ(m_errors, (std::vector<std::string>{"never", "plain", "junk"}));
    UserDefSecure silent;
    EXPECT_EQ(silent.getDoubleForKey("never"), 0.0);  // no callback: no fault
}

}  // namespace
