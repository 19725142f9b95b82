#pragma once

namespace console::terminal {

/// The character set of the screen output: UTF-8 where the locale allows it (auto), or
/// forced either way.
enum class Charset { automatic, utf8, ascii };

}  // namespace console::terminal
