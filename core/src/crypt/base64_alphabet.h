// The standard Base64 alphabet, shared by the encoder and the decoder.
#ifndef VEMO_CORE_BASE64_ALPHABET_H_
#define VEMO_CORE_BASE64_ALPHABET_H_

namespace vemo::core {

inline constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace vemo::core

#endif  // VEMO_CORE_BASE64_ALPHABET_H_
