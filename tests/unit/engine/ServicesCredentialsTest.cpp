// The engine's in-memory credential store (the keyring is the desktop host's).
#include <gtest/gtest.h>

#include <string>

#include "engine/Credentials.h"

// A key that was never set, or was erased, reads as an empty string. Setting a key again replaces
// its value, and erasing one key leaves the others alone.
TEST(ServicesCredentials, MemoryStoreKeepsSecretsByKey) {
  eng::MemoryCredentialStore store;
  EXPECT_EQ(store.get("pass"), "");
  EXPECT_TRUE(store.set("pass", "s3cret"));
  EXPECT_TRUE(store.set("other", "x"));
  EXPECT_EQ(store.get("pass"), "s3cret");
  EXPECT_TRUE(store.set("pass", "changed"));
  EXPECT_EQ(store.get("pass"), "changed");
  EXPECT_TRUE(store.erase("pass"));
  EXPECT_EQ(store.get("pass"), "");
  EXPECT_EQ(store.get("other"), "x");
  // Erasing an absent key counts as success.
  EXPECT_TRUE(store.erase("never-set"));
}
