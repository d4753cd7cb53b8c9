#pragma once
// Whether this build runs under the address sanitizer. GCC says so with __SANITIZE_ADDRESS__;
// clang, which builds the sanitized suite, says so only through __has_feature. The macro is
// for what must differ before compiling (declarations); code asks kAddressSanitized.

#if defined(__SANITIZE_ADDRESS__)
#define LANEWAY_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LANEWAY_ADDRESS_SANITIZED 1
#endif
#endif
#ifndef LANEWAY_ADDRESS_SANITIZED
#define LANEWAY_ADDRESS_SANITIZED 0
#endif

namespace lw {
inline constexpr bool kAddressSanitized = LANEWAY_ADDRESS_SANITIZED;
}  // namespace lw
