// Any text read as a number of each kind: the reader must stop inside the text, fail only
// with code 6, and give a finite value that free form and the format texts can write.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "numbers/numbers.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A buffer of exactly the input's size, so that a read past its end is caught.
  auto buffer = std::make_unique<char[]>(size);
  for (std::size_t i = 0; i < size; ++i) buffer[i] = static_cast<char>(data[i]);
  const std::string_view text(buffer.get(), size);

  for (numbers::Kind kind : {numbers::Kind::integer, numbers::Kind::single, numbers::Kind::dbl}) {
    try {
      numbers::ReadResult r = numbers::readNumberText(text, kind);
      check(r.end <= size);
      check(r.number.kind == kind);
      check(std::isfinite(r.number.value));
      check(!numbers::formatFree(r.number).empty());
      const numbers::Number values[] = {r.number, r.number};
      try {
        numbers::formatValues(text, values);
      } catch (const numbers::Failure& f) {
        check(f.code == numbers::FailureCode::illegalFunctionCall ||
              f.code == numbers::FailureCode::overflow);
      }
    } catch (const numbers::Failure& f) {
      check(f.code == numbers::FailureCode::overflow);
    }
  }
  return 0;
}
