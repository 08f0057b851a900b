// The stored-password cipher: its tables for the shared key, golden cipher texts, the
// byte counters, its buffer checks, the Base64 encoding and the two text forms.
#include "core/crypt.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "core/error.h"
#include "crypt/crypt_tables.h"
#include "test_root.h"

namespace {

// Each byte becomes two lowercase hex digits; `digits` holds the pair plus the terminator that
// snprintf writes.
std::string Hex(const unsigned char* bytes, size_t count) {
  std::string hex;
  char digits[3];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    hex += digits;
  }
  return hex;
}

// Runs VEMOBufCrypt on a string and checks the size contract. A failure is recorded by the EXPECTs
// while the caller still gets a result string.
std::string Crypt(const std::string& in) {
  // The buffer is one byte longer than the input, so the size passed in is larger than the cipher
  // text. For "secret", 7 goes in and the check below expects 6 back.
  std::string out(in.size() + 1, 'x');
  int size = static_cast<int>(out.size());
  EXPECT_EQ(
      VEMOBufCrypt(reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()),
                   reinterpret_cast<unsigned char*>(out.data()), &size),
      0);
  EXPECT_EQ(size, static_cast<int>(in.size()));
  // The extra byte must come back as '\0'. It is dropped afterwards, so only the cipher bytes are
  // compared.
  EXPECT_EQ(out.back(), '\0');  // the whole output buffer was zeroed first
  out.pop_back();
  return out;
}

// The syslog with the line numbers of "name(123): " messages replaced by "N".
std::string CryptLog(const vemo::testing::TempRoot& root) {
  std::string log = root.Syslog();
  // Visits every '(' in the log, resuming the search one past the previous one.
  for (size_t open = log.find('('); open != std::string::npos; open = log.find('(', open + 1)) {
    const size_t close = log.find("): ", open);
    // Replaces only when the text between '(' and the next "): " is non-empty and all digits. For
    // example "VEMOBufCrypt(57): " becomes "VEMOBufCrypt(N): ", while "f(x): " is left alone.
    if (close != std::string::npos && close > open + 1 &&
        log.find_first_not_of("0123456789", open + 1) == close) {
      log.replace(open + 1, close - open - 1, "N");
    }
  }
  return log;
}

// The result is read back as a C string from a fixed 1024-byte buffer, so this helper relies on
// the encoder writing a terminator.
std::string Base64(const std::string& bytes) {
  char text[1024];
  EXPECT_GE(VEMOEncodingBase64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()), text, sizeof text),
            0);
  return text;
}

// The tables of the shared key "vemo@notify#1" with the generator starting at 123; other
// components decipher the stored passwords with exactly these.
TEST(CryptTablesTest, TablesOfTheSharedKeyArePinned) {
  const vemo::core::CryptTables t = vemo::core::BuildCryptTables();
  EXPECT_EQ(Hex(t.p, 256),
            "13e5933364ab78d1b1f87d440fda524fce5fe1344dd819c167f7c3b797af96ef"
            "d968425dfaaa436b6efd0b592085a2a808bd8b56d38a627980241cca693c95e4"
            "3990b975eb217c1e16f2e39115d4c407538166c031037e65dd460da3b410fc99"
            "45746a834b3f9faea51b6da949383547578d6ca78ef698b0c70209fea176eeed"
            "9bc62de2ac17e971b25123553bdb3786f36f61cb9df92a14a69ed58418bae6bf"
            "928929cdb6224e9cf5bce80acfd67fe72827b8500060fb300e77d748de110cc5"
            "05f03e0194dceacc4154ad7bf18c1f87732c2e2bdf4ab35ca4b5d21af4a0321d"
            "2f632570885bbb82403a124cecc28f9ac9ffbe5a043d06367ac872e0265ed058");
  EXPECT_EQ(Hex(t.q, 256),
            "b4c37955f4c0f64f307aab2abe5ab80c5dbdea00974c48859c16db693adf47ce"
            "2c45a58a39e2fcb1b0a296d3d182d2e0b754de03136ef78e6d40e98c3df5c265"
            "e8c822260b60596fbb6cd564eb14a60fb3890e50c98b3370ff2bf3e5d723fd11"
            "b59236e104575218213c6227726a2891e387fad061437db90637f8cb460a56ae"
            "3851e7639b2d8fcfe4a13532cd7174ee414ba002c43e1e1c765fef80a7949966"
            "dd7c2e5bd86898732f6b250584ca671d770888d65cd9a41bb2429de6a931f29f"
            "5317ed1a4ebf8178f9f03b93c7a310acfe07da344d9aadba15200d8dc558bcd4"
            "fb12834a3f019eafaa86c644ec7f7e1fc1cc4990dca87519099524b65e297bf1");
  EXPECT_EQ(Hex(t.r, 256),
            "d2e8d4b1bdecb0a6a37b706f97b76aedd7eee2c9f0826bdc8abc4de6d1af6742"
            "dd4fa74e3eaa62d93ad3c1ccab939071697c58e93534ca988ba828c2948524c3"
            "96f61ff3b6a0877f6c84f578611a23219f92f2b38fb56d7532797e88a55f775d"
            "c84c26e3727aef1ec6300e1648568e0b0a2f64f480579b5e4b596509319c5a47"
            "74bb15d6493dfc465be51838d0f96e542ed5512d3cae400c37deb2767df1fb50"
            "45accd08ea5c072239b4252ca1e4951d06039a53a955440ddfceeb811904e0e1"
            "cf2a3b3fdbf868d8601336ff2ba2b9c08c1c002902918310c727f7c4172099b8"
            "bebf1263ad891bfd0133a4ba050f1166149d5243734a41dac58dfe9e86e7facb");
  // Checks every byte value: q undoes p, and r applied twice returns the input.
  for (int x = 0; x < 256; ++x) {
    EXPECT_EQ(t.q[t.p[x]], x);
    EXPECT_EQ(t.r[t.r[x]], x);
  }
}

TEST(BufCryptTest, GoldenCipherTextsAndTheirInverse) {
  const struct {
    std::string plain;
    std::string cipher_hex;
  } cases[] = {
      {"", ""},
      {"secret", "a5b218c59a48"},
      {"abcd", "38ac183b"},
      {"Passw0rd!", "d6b73209159eda3719"},
  };
  for (const auto& c : cases) {
    // Crypt is called both to encrypt and to decrypt. The same function inverts its own output.
    const std::string cipher = Crypt(c.plain);
    EXPECT_EQ(Hex(reinterpret_cast<const unsigned char*>(cipher.data()), cipher.size()),
              c.cipher_hex);
    EXPECT_EQ(Crypt(cipher), c.plain);
  }
}

// The byte counter n wraps at 256 and the second counter m then steps: byte 256 of a run
// of equal bytes differs from byte 0.
TEST(BufCryptTest, SecondCounterStepsFromByte256) {
  // With 300 equal bytes, positions 0 and 255 fall in the first run of the counter, and 256 and
  // 299 fall after it wraps.
  const std::string cipher = Crypt(std::string(300, 'a'));
  const auto* bytes = reinterpret_cast<const unsigned char*>(cipher.data());
  // 56 is 0x38, the same first byte as the golden cipher text of "abcd", because both inputs start
  // with 'a' at position 0.
  EXPECT_EQ(bytes[0], 56);
  EXPECT_EQ(bytes[255], 222);
  EXPECT_EQ(bytes[256], 51);
  EXPECT_EQ(bytes[299], 215);
  EXPECT_EQ(Crypt(cipher), std::string(300, 'a'));
}

TEST(BufCryptTest, RejectsBadArgumentsAndShortOutput) {
  vemo::testing::TempRoot root;
  // The failed calls below write error lines that CryptLog reads back from this root's syslog.
  vemo::testing::ScopedSimulation simulation(root);
  unsigned char out[4];
  int size = 3;
  const auto* in = reinterpret_cast<const unsigned char*>("abcd");
  // Four input bytes do not fit in a size of 3. The call fails and leaves size at 3.
  EXPECT_EQ(VEMOBufCrypt(in, 4, out, &size), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(VEMOBufCrypt(nullptr, 4, out, &size), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
  // A null size pointer is reported as "wrong parameters", the same as a null input.
  EXPECT_EQ(VEMOBufCrypt(in, 4, out, nullptr), -1);
  // The text and its terminator must fit.
  EXPECT_EQ(VEMOStrCrypt("abcd", out, 4), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BUFFER_TOO_SMALL);
  unsigned char fits[5];
  EXPECT_EQ(VEMOStrCrypt("abcd", fits, 5), 0);
  // The first four bytes equal the BufCrypt golden text of "abcd", and the fifth is the
  // terminator.
  EXPECT_EQ(Hex(fits, 5), "38ac183b00");
  // The log has one line per failed call, in call order. The successful VEMOStrCrypt call adds
  // nothing.
  EXPECT_EQ(CryptLog(root),
            "err\tcrypt_str_crypt VEMOBufCrypt(N): iLen is not enough!!\n"
            "err\tcrypt_str_crypt VEMOBufCrypt(N): wrong parameters\n"
            "err\tcrypt_str_crypt VEMOBufCrypt(N): wrong parameters\n"
            "err\tcrypt_str_crypt VEMOStrCrypt(N): iLen is not enough!!\n");
}

TEST(Base64Test, EncodesWithFillAndDecodesBack) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {std::string("\xfb\xff\x00", 3), "+/8A"},
  };
  // The cases cover one and two leftover bytes, which need "==" and "=" fill, and bytes that map
  // to '+' and '/'.
  for (const auto& c : cases) {
    EXPECT_EQ(Base64(c.bytes), c.text);
    unsigned char decoded[16];
    const int count = VEMOEncodingBase64Decode(c.text.c_str(), decoded, sizeof decoded);
    // ASSERT stops here because a wrong count would be used below to build the compared string.
    ASSERT_EQ(count, static_cast<int>(c.bytes.size())) << c.text;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(decoded), count), c.bytes);
  }
}

TEST(Base64Test, DecodingStopsOutsideTheAlphabetAndFailsUnlessAllWasRead) {
  unsigned char out[16];
  // Each input holds a character outside the alphabet, an incomplete group, or fill that is
  // misplaced or too long. Decoding stops early in each, so not all input is read.
  for (const char* bad : {"Zm9v!", "Zm9v YmFy", "Z", "Zg==Zg==", "Zg===", "%%%%", "Zm9v\n"}) {
    EXPECT_EQ(VEMOEncodingBase64Decode(bad, out, sizeof out), -1) << bad;
    EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_ENTRY_FORMAT) << bad;
  }
  // "Zm9vYmFy" decodes to 6 bytes, one more than the 5 allowed.
  EXPECT_EQ(VEMOEncodingBase64Decode("Zm9vYmFy", out, 5), -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BUFFER_TOO_SMALL);
  char text[5];
  // Four bytes need 8 characters plus a terminator, which is 9 and more than 5.
  EXPECT_EQ(VEMOEncodingBase64Encode(reinterpret_cast<const unsigned char*>("abcd"), 4, text,
                                     sizeof text),
            -1);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BUFFER_TOO_SMALL);
}

TEST(CryptSzTest, EncryptsToBase64AndBack) {
  char encoded[13];
  // On success the output buffer itself is returned. The text is the Base64 of the golden
  // "Passw0rd!" cipher text d6b7c68b20970f55a7.
  ASSERT_EQ(VLIBCryptSzEncrypt("Passw0rd!", encoded, sizeof encoded), encoded);
  EXPECT_STREQ(encoded, "1rfGiyCXD1Wn");
  // 3 * ((12 + 3) / 4) + 1 is 10 bytes.
  char plain[10];
  ASSERT_EQ(VLIBCryptSzDecrypt(encoded, plain, sizeof plain), plain);
  EXPECT_STREQ(plain, "Passw0rd!");
  // An empty password needs only the terminator.
  EXPECT_STREQ(VLIBCryptSzEncrypt("", encoded, 1), "");

  // 4 * ((9 + 2) / 3) + 1 and 3 * ((12 + 3) / 4) + 1 bytes are needed.
  EXPECT_EQ(VLIBCryptSzEncrypt("Passw0rd!", encoded, 12), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BUFFER_TOO_SMALL);
  // 9 is one short of the 10 needed.
  EXPECT_EQ(VLIBCryptSzDecrypt("1rfGiyCXD1Wn", plain, 9), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BUFFER_TOO_SMALL);
  // The space and '!' are outside the alphabet, so this is a format error rather than a size
  // error.
  EXPECT_EQ(VLIBCryptSzDecrypt("not base64!", plain, sizeof plain), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_ENTRY_FORMAT);
  EXPECT_EQ(VLIBCryptSzEncrypt(nullptr, encoded, sizeof encoded), nullptr);
  EXPECT_EQ(VLIBCErrorCode(), VLIBC_ERR_BAD_PARAMETER);
}

}  // namespace
