// The few C++20 library pieces the core uses that an older standard library may
// lack (the WebAssembly build's libc++ has no std::jthread, std::bit_cast or
// floating-point to_chars / from_chars). Where the library has them they are the
// library's own; the stand-ins give the same results, so the core stays one code
// on every target.
#pragma once

#include <bit>
#include <charconv>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

namespace quorlan::fallback {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <typename To, typename From>
  requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
To bit_cast(const From& from) {
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}
#endif

#if defined(__cpp_lib_jthread)
using JoiningThread = std::jthread;
#else
// A thread joined when it goes (std::jthread without the stop token, which the
// core does not use).
class JoiningThread {
 public:
  template <typename Function>
  explicit JoiningThread(Function&& function) : thread_(std::forward<Function>(function)) {}
  JoiningThread(JoiningThread&&) noexcept = default;
  JoiningThread& operator=(JoiningThread&& other) noexcept {
    if (thread_.joinable()) thread_.join();
    thread_ = std::move(other.thread_);
    return *this;
  }
  ~JoiningThread() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};
#endif


// std::to_chars(first, last, value, format, precision) into a string. The stand-in
// is printf's, which the standard defines these forms by.
std::string toChars(double value, std::chars_format format, int precision);
// std::to_chars(first, last, value): the shortest text that reads back as the same
// float, fixed or scientific, whichever is shorter (fixed on a tie).
std::string toCharsShortest(float value);
// std::from_chars(first, last, value, general) on a text without a sign; the
// result's ptr and ec as from_chars gives them.
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);
// std::from_chars(first, last, value) of any arithmetic type.
template <typename T>
std::from_chars_result fromCharsOf(const char* first, const char* last, T& value) {
  if constexpr (std::is_integral_v<T>)
    return std::from_chars(first, last, value);
  else
    return fromChars(first, last, value);
}
// std::to_chars(first, last, value) of a double, and the same in fixed notation.
std::string toCharsShortest(double value);
std::string toCharsShortestFixed(double value);

// The stand-ins themselves, built on every target so that they are checked
// against the library's own where it has them.
namespace printf_forms {
std::string toChars(double value, std::chars_format format, int precision);
std::string toCharsShortest(float value);
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);
std::string toCharsShortest(double value, bool fixedOnly);
}  // namespace printf_forms

}  // namespace quorlan::fallback
