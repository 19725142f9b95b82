// Numbers on the screen: free-form items, format texts and typed numbers.

#include "console/console_impl.hpp"

namespace console {

void Console::print(const Number& n) {
  // The free form and its trailing blank are fitted as one item.
  impl_->writeItem(numbers::formatFree(n) + " ");
  impl_->changed();
}

void Console::printFormatted(std::string_view format, std::span<const Number> values,
                             LineEnd lineEnd) {
  impl_->writeText(numbers::formatValues(format, values));
  if (lineEnd == LineEnd::end) impl_->newLine();
  impl_->changed();
}

Number Console::readNumber(std::string_view prompt, Kind kind, Asking asking) {
  Number result{kind, 0};
  impl_->askLine(prompt, asking, [&](const std::string& typed) {
    std::size_t i = 0;
    while (i < typed.size() && (typed[i] == ' ' || typed[i] == '\t' || typed[i] == '\n')) ++i;
    if (i == typed.size()) {
      result = Number{kind, 0};
      return Impl::Answer::accepted;
    }
    numbers::ReadResult read;
    try {
      read = numbers::readNumberText(std::string_view(typed).substr(i), kind);
    } catch (const Failure& f) {
      if (f.code == FailureCode::overflow) return Impl::Answer::overflow;
      throw;
    }
    // After the number only blanks may follow.
    for (std::size_t j = i + read.end; j < typed.size(); ++j) {
      if (typed[j] != ' ' && typed[j] != '\t') return Impl::Answer::redo;
    }
    result = read.number;
    return Impl::Answer::accepted;
  });
  return result;
}

}  // namespace console
