/*
 * Hashes passwords with PasswordHasher and checks that verify accepts a stored string for its own
 * password alone. Each test runs InitCrypto before it hashes.
 */
#include <gtest/gtest.h>

#include <sodium.h>

#include "server/Crypto.h"

namespace srv {
namespace {

// The cheapest settings libsodium allows: these tests check behaviour, not strength.
PasswordHasher Hasher() { return PasswordHasher(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN); }

TEST(PasswordHasher, VerifiesOnlyThePasswordItHashed) {
  ASSERT_TRUE(InitCrypto());
  const auto h = Hasher();
  const std::string stored = h.hash("secret");
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored.find("secret"), std::string::npos);
  EXPECT_TRUE(h.verify(stored, "secret"));
  EXPECT_FALSE(h.verify(stored, "Secret"));
  EXPECT_FALSE(h.verify("", "secret"));
  // An empty or overlong stored string has to give a plain false, like a wrong password.
  EXPECT_FALSE(h.verify(std::string(1000, 'x'), "secret"));
}

TEST(PasswordHasher, EmptyPasswordsAreHandledLikeAnyOther) {
  ASSERT_TRUE(InitCrypto());
  const auto h = Hasher();
  // A default string_view has a null data pointer as well as zero length, so both cases are
  // covered.
  const std::string stored = h.hash(std::string_view());
  ASSERT_FALSE(stored.empty());
  EXPECT_TRUE(h.verify(stored, std::string_view()));
  EXPECT_FALSE(h.verify(stored, "x"));
  EXPECT_FALSE(h.verify(h.hash("x"), std::string_view()));
}

}  // namespace
}  // namespace srv
