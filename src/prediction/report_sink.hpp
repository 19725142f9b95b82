#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "numbers/numbers.hpp"

namespace prediction {

/// The three output channels of a prediction report.
enum class SinkKind { file, printer, screen };

/// Page separators: four line feeds (screen and file), form feed and bell (printer).
inline constexpr std::string_view kLineFeedSeparator = "\n\n\n\n";
inline constexpr std::string_view kFormFeedSeparator = "\f\a";

/// Where a report goes: the printer "LPT1:", the screen or the file SATDATA.TXT. The sink
/// counts its own column (printable characters since the last carriage return), breaks
/// lines at 80 characters on the printer, and buffers what goes to a channel so that a
/// long report costs one write per few kilobytes, always at a line end.
///
/// Only a report that ran to its end is kept: close() writes the end byte 26, and the file
/// then replaces the old SATDATA.TXT. A file sink given up without close() (a failure such
/// as a full disk, Break, a signal ending the program) drops its channel: the old
/// SATDATA.TXT stays as it was.
class ReportSink {
 public:
  /// The console itself, under the device name "SCRN:".
  static ReportSink screen(console::Console& con);
  /// An output channel of the console already opened for "LPT1:".
  static ReportSink printer(console::Console& con, int channel);
  /// An output channel of the console already opened for "X:SATDATA.TXT".
  static ReportSink file(console::Console& con, int channel);

  ReportSink(ReportSink&& other) noexcept;
  ReportSink& operator=(ReportSink&& other) noexcept;
  ReportSink(const ReportSink&) = delete;
  ReportSink& operator=(const ReportSink&) = delete;
  ~ReportSink();

  SinkKind kind() const { return kind_; }
  std::string_view pageSeparatorText() const;

  /// A text item: on a sink with a width it starts a new line first when it does not fit.
  void text(std::string_view item);
  /// A number item: free form and one trailing blank, fitted as one item.
  void number(const numbers::Number& n);
  /// Values through a format text, with or without the line end after the last value.
  void formatted(std::string_view format, std::span<const numbers::Number> values,
                 console::LineEnd ending);
  void formatted(const numbers::FormatText& format, std::span<const numbers::Number> values,
                 console::LineEnd ending);
  /// Blanks up to column n; a new line first when the column is already beyond n.
  void tab(int n);
  /// The sink's line end: CR LF on printer and file, the console's new line on the screen.
  void lineEnd();
  void pageSeparator();
  /// The column the next character goes to (1 for the start of a line).
  int column() const;

  /// Writes out what is buffered; a write failure (61 Disk full, the printer's codes) is
  /// thrown as it is, and the sink writes nothing more.
  void flush();
  /// Ends the report: the file gets its end byte 26; everything is written and the
  /// channel closed. Closing twice does nothing.
  void close();

 private:
  ReportSink(console::Console& con, SinkKind kind, int channel);
  // Raw bytes past the item rules: counts the column, breaks at the width.
  void put(std::string_view bytes);
  // The column after `bytes` on a sink without a width.
  void countColumns(std::string_view bytes);
  void putLineEnd();
  static int printableLength(std::string_view text);

  console::Console* con_ = nullptr;
  SinkKind kind_ = SinkKind::screen;
  int channel_ = -1;
  int count_ = 0;  // printable characters since the last carriage return
  std::string buffer_;
  bool failed_ = false;  // a write failed: nothing more is written
};

}  // namespace prediction
