// SPDX-License-Identifier: MIT
#include "logic/app/registry_key.h"

#include <gtest/gtest.h>

#include "support/fake_ui.h"

// Checks RegistryKey over a FakeSettingsStore, whose key paths map value names to strings.
// QueryString succeeds only when the value and its terminating null fit the buffer size it is
// given. On failure it clears the output, and GetLastError tells a too-long value from a missing
// one. Without an open key, every call fails with an invalid handle and the store is left
// untouched. CreateKey makes the path but leaves the key closed, so Open must follow.
TEST(RegistryKey, ReadsValuesThatFitTheBufferWithTheirNull) {
    FakeSettingsStore store;
    // The 253-character value plus its null fits kDefaultNameBufferSize and the 254-character one
    // misses by one, so the buffer size is exactly 254.
    store.AllKeys()[kDefaultsKeyPath]["fits"] = std::string(253, 'a');
    store.AllKeys()[kDefaultsKeyPath]["too long"] = std::string(254, 'b');
    RegistryKey key(store);
    ASSERT_TRUE(key.Open(RegistryRoot::kCurrentUser, kDefaultsKeyPath));

    std::string value = "old";
    EXPECT_TRUE(key.QueryString("fits", value, kDefaultNameBufferSize));
    EXPECT_EQ(value.size(), 253u);
    value = "old";
    EXPECT_FALSE(key.QueryString("too long", value, kDefaultNameBufferSize));
    // A failed read empties the output instead of keeping "old".
    EXPECT_EQ(value, "");
    EXPECT_EQ(key.GetLastError(), RegistryKey::kErrorMoreData);
    EXPECT_FALSE(key.QueryString("missing", value, kDefaultNameBufferSize));
    EXPECT_EQ(key.GetLastError(), RegistryKey::kErrorFileNotFound);

    EXPECT_TRUE(key.Close());
    // A second Close fails because nothing is open any more.
    EXPECT_FALSE(key.Close());
}

TEST(RegistryKey, FailsAtOnceWithoutAnOpenKey) {
    FakeSettingsStore store;
    RegistryKey key(store);
    EXPECT_FALSE(key.Open(RegistryRoot::kCurrentUser, kDefaultsKeyPath));
    std::string value;
    EXPECT_FALSE(key.QueryString("x", value, 10));
    EXPECT_FALSE(key.SetString("x", "y"));
    EXPECT_EQ(key.GetLastError(), RegistryKey::kErrorInvalidHandle);
    EXPECT_TRUE(store.AllKeys().empty());

    EXPECT_TRUE(key.CreateKey(RegistryRoot::kCurrentUser, kDefaultsKeyPath, "class"));
    EXPECT_FALSE(key.IsOpen());  // created and closed again at once
    EXPECT_TRUE(key.Open(RegistryRoot::kCurrentUser, kDefaultsKeyPath));
    EXPECT_TRUE(key.SetString("x", "y"));
    EXPECT_EQ(store.AllKeys()[kDefaultsKeyPath]["x"], "y");
}
