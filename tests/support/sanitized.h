#pragma once
// Whether this build runs under the address sanitizer: the long proof runs play less there
// (it is about ten times slower). GCC says so with __SANITIZE_ADDRESS__; clang, which builds
// the sanitized suite, says so only through __has_feature.

namespace lw::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace lw::test
