#include "download/Sha1.h"

#include <algorithm>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define KV_SHA1_X86 1
#include <cpuid.h>
#include <immintrin.h>
#else
#define KV_SHA1_X86 0
#endif

namespace {

constexpr std::array<std::uint32_t, 5> InitialState = {0x67452301, 0xEFCDAB89, 0x98BADCFE,
                                                       0x10325476, 0xC3D2E1F0};
constexpr std::size_t BlockBytes = Sha1::BlockSize;
constexpr std::size_t LengthBytes = 8;  // the message length that ends the padding
constexpr std::uint8_t PaddingStart = 0x80;

inline std::uint32_t RotateLeft(std::uint32_t value, int bits) {
  return (value << bits) | (value >> (32 - bits));
}

inline std::uint32_t LoadBigEndian(const std::uint8_t* bytes) {
  return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
         std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
}

// The message word of round, built in a ring of 16 words instead of all 80.
inline std::uint32_t ScheduleWord(std::uint32_t (&w)[16], int round) {
  if (round < 16) return w[round];
  const int i = round & 15;
  w[i] = RotateLeft(w[(round - 3) & 15] ^ w[(round - 8) & 15] ^ w[(round - 14) & 15] ^ w[i], 1);
  return w[i];
}

// Twenty rounds that share their function and constant; a loop of its own each, so that none
// of them decides between the four functions round by round.
template <int First, class Function>
inline void TwentyRounds(std::uint32_t (&w)[16], std::uint32_t constant, Function function,
                         std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                         std::uint32_t& e) {
  // Unrolled, the five registers trade places by renaming instead of by moves.
#pragma GCC unroll 20
  for (int round = First; round < First + 20; ++round) {
    const std::uint32_t next =
        RotateLeft(a, 5) + function(b, c, d) + e + constant + ScheduleWord(w, round);
    e = d;
    d = c;
    c = RotateLeft(b, 30);
    b = a;
    a = next;
  }
}

void PortableBlocks(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count) {
  const auto choose = [](std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return d ^ (b & (c ^ d));
  };
  const auto parity = [](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return b ^ c ^ d; };
  const auto majority = [](std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return (b & c) | (d & (b | c));
  };
  for (; count > 0; --count, blocks += BlockBytes) {
    std::uint32_t w[16];
    for (int i = 0; i < 16; ++i) w[i] = LoadBigEndian(blocks + 4 * i);
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    TwentyRounds<0>(w, 0x5A827999, choose, a, b, c, d, e);
    TwentyRounds<20>(w, 0x6ED9EBA1, parity, a, b, c, d, e);
    TwentyRounds<40>(w, 0x8F1BBCDC, majority, a, b, c, d, e);
    TwentyRounds<60>(w, 0xCA62C1D6, parity, a, b, c, d, e);
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
  }
}

#if KV_SHA1_X86

#define KV_SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

// Four of the 80 rounds with the processor's SHA instructions. Group runs from 0 to 19; the
// message words of group g sit in w[g % 4], and while a group runs, the words of the groups
// ahead are built in the other three registers, each of them in three steps (sha1msg1, an xor,
// sha1msg2) spread over three groups. e[g % 2] carries E into the group, e[(g + 1) % 2] keeps
// the state the next group derives its E from.
template <int Group>
KV_SHA_TARGET __attribute__((always_inline)) inline void ShaGroup(__m128i& abcd, __m128i (&e)[2],
                                                                  __m128i (&w)[4]) {
  constexpr int Function = Group / 5;
  constexpr int Current = Group % 4;
  __m128i& input = e[Group % 2];
  if constexpr (Group == 0)
    input = _mm_add_epi32(input, w[Current]);
  else
    input = _mm_sha1nexte_epu32(input, w[Current]);
  e[(Group + 1) % 2] = abcd;
  if constexpr (Group >= 3 && Group <= 18)
    w[(Group + 1) % 4] = _mm_sha1msg2_epu32(w[(Group + 1) % 4], w[Current]);
  abcd = _mm_sha1rnds4_epu32(abcd, input, Function);
  if constexpr (Group >= 1 && Group <= 16)
    w[(Group + 3) % 4] = _mm_sha1msg1_epu32(w[(Group + 3) % 4], w[Current]);
  if constexpr (Group >= 2 && Group <= 17)
    w[(Group + 2) % 4] = _mm_xor_si128(w[(Group + 2) % 4], w[Current]);
}

template <int... Groups>
KV_SHA_TARGET __attribute__((always_inline)) inline void ShaGroups(
    __m128i& abcd, __m128i (&e)[2], __m128i (&w)[4], std::integer_sequence<int, Groups...>) {
  (ShaGroup<Groups>(abcd, e, w), ...);
}

KV_SHA_TARGET void ShaInstructionBlocks(std::uint32_t* state, const std::uint8_t* blocks,
                                        std::size_t count) {
  // The words of a block are big-endian; the registers hold A in their highest lane.
  const __m128i byteOrder = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  for (; count > 0; --count, blocks += BlockBytes) {
    const __m128i abcdBefore = abcd, eBefore = e0;
    __m128i w[4];
    for (int i = 0; i < 4; ++i)
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)),
                              byteOrder);
    __m128i e[2] = {e0, _mm_setzero_si128()};
    ShaGroups(abcd, e, w, std::make_integer_sequence<int, 20>());
    // After group 19, e[0] holds the state before the last four rounds: its A, turned, is the
    // new E.
    e0 = _mm_sha1nexte_epu32(e[0], eBefore);
    abcd = _mm_add_epi32(abcd, abcdBefore);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
  state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

bool ProcessorHasShaInstructions() {
  constexpr unsigned Ssse3Bit = 1u << 9, Sse41Bit = 1u << 19;  // leaf 1, ECX
  constexpr unsigned ShaBit = 1u << 29;                        // leaf 7, EBX
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  if ((c & Ssse3Bit) == 0 || (c & Sse41Bit) == 0) return false;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return (b & ShaBit) != 0;
}

#else

bool ProcessorHasShaInstructions() { return false; }

#endif

// Asked once: the answer cannot change while the program runs.
const bool HasShaInstructions = ProcessorHasShaInstructions();

}  // namespace

bool Sha1::HasProcessorInstructions() { return HasShaInstructions; }

Sha1::Sha1(Engine engine) : Blocks_(PortableBlocks), State_(InitialState) {
#if KV_SHA1_X86
  if (engine == Engine::Best && HasShaInstructions) Blocks_ = ShaInstructionBlocks;
#else
  (void)engine;
#endif
}

void Sha1::Update(std::string_view bytes) {
  const auto* next = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t left = bytes.size();
  Length_ += left;
  if (PendingSize_ > 0) {
    const std::size_t taken = std::min(left, BlockSize - PendingSize_);
    std::memcpy(Pending_.data() + PendingSize_, next, taken);
    PendingSize_ += taken;
    next += taken;
    left -= taken;
    if (PendingSize_ < BlockSize) return;
    Blocks_(State_.data(), Pending_.data(), 1);
    PendingSize_ = 0;
  }
  // Whole blocks straight from the caller's bytes, with no copy.
  const std::size_t whole = left / BlockSize;
  if (whole > 0) Blocks_(State_.data(), next, whole);
  next += whole * BlockSize;
  left -= whole * BlockSize;
  std::memcpy(Pending_.data(), next, left);
  PendingSize_ = left;
}

Sha1Digest Sha1::Digest() const {
  // The padding goes to a copy, so that more bytes can still be added to this one.
  std::array<std::uint32_t, 5> state = State_;
  std::array<std::uint8_t, 2 * BlockSize> tail{};
  std::memcpy(tail.data(), Pending_.data(), PendingSize_);
  tail[PendingSize_] = PaddingStart;
  const std::size_t tailSize =
      PendingSize_ + 1 + LengthBytes <= BlockSize ? BlockSize : 2 * BlockSize;
  const std::uint64_t bits = Length_ * 8;
  for (std::size_t i = 0; i < LengthBytes; ++i)
    tail[tailSize - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
  Blocks_(state.data(), tail.data(), tailSize / BlockSize);

  Sha1Digest digest;
  for (std::size_t i = 0; i < digest.size(); ++i)
    digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

Sha1Digest Sha1Of(std::string_view bytes) {
  Sha1 sha1;
  sha1.Update(bytes);
  return sha1.Digest();
}

std::string Sha1Hex(const Sha1Digest& digest) {
  constexpr char Digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * digest.size());
  for (std::uint8_t byte : digest) {
    hex += Digits[byte >> 4];
    hex += Digits[byte & 0xF];
  }
  return hex;
}
