#include "prediction/report_sink.hpp"

#include <utility>

#include "numbers/failure.hpp"

namespace prediction {

namespace {

constexpr int kPrinterWidth = 80;
// A file report is handed to the console in pieces of about this size.
constexpr std::size_t kFileBufferBytes = 16384;
constexpr char kEndOfFile = 26;
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

ReportSink::ReportSink(console::Console& con, SinkKind kind, int channel)
    : con_(&con), kind_(kind), channel_(channel) {
  if (kind_ == SinkKind::file) buffer_.reserve(kFileBufferBytes + 256);
}

ReportSink ReportSink::screen(console::Console& con) {
  return {con, SinkKind::screen, -1};
}

ReportSink ReportSink::printer(console::Console& con, int channel) {
  return {con, SinkKind::printer, channel};
}

ReportSink ReportSink::file(console::Console& con, int channel) {
  return {con, SinkKind::file, channel};
}

ReportSink::ReportSink(ReportSink&& other) noexcept
    : con_(other.con_),
      kind_(other.kind_),
      channel_(std::exchange(other.channel_, -1)),
      count_(other.count_),
      buffer_(std::move(other.buffer_)),
      failed_(other.failed_) {}

ReportSink& ReportSink::operator=(ReportSink&& other) noexcept {
  con_ = other.con_;
  kind_ = other.kind_;
  channel_ = std::exchange(other.channel_, -1);
  count_ = other.count_;
  buffer_ = std::move(other.buffer_);
  failed_ = other.failed_;
  return *this;
}

// A file report cut short (a failure, Break, a signal) is dropped with its new file, so
// the old SATDATA.TXT stays. A printer channel is left to the end of the program, which
// closes it unfinished.
ReportSink::~ReportSink() {
  if (kind_ != SinkKind::file || channel_ < 0) return;
  try {
    con_->dropOutput(channel_);
  } catch (...) {
    // Closed already by the end of the program (Break).
  }
}

std::string_view ReportSink::pageSeparatorText() const {
  return kind_ == SinkKind::printer ? kFormFeedSeparator : kLineFeedSeparator;
}

int ReportSink::printableLength(std::string_view text) {
  int n = 0;
  for (char c : text) n += static_cast<unsigned char>(c) >= 32 ? 1 : 0;
  return n;
}

int ReportSink::column() const {
  return kind_ == SinkKind::screen ? con_->cursorColumn() : count_ + 1;
}

void ReportSink::put(std::string_view bytes) {
  if (kind_ != SinkKind::printer) {
    buffer_.append(bytes);
    countColumns(bytes);
    return;
  }
  for (char c : bytes) {
    buffer_.push_back(c);
    auto code = static_cast<unsigned char>(c);
    if (code == 13) {
      count_ = 0;
    } else if (code >= 32) {
      ++count_;
      if (count_ == kPrinterWidth) putLineEnd();
    }
  }
}

void ReportSink::countColumns(std::string_view bytes) {
  std::size_t carriageReturn = bytes.rfind('\r');
  if (carriageReturn != std::string_view::npos) {
    count_ = 0;
    bytes.remove_prefix(carriageReturn + 1);
  }
  count_ += printableLength(bytes);
}

void ReportSink::putLineEnd() {
  buffer_ += kLineEnd;
  count_ = 0;
}

void ReportSink::text(std::string_view item) {
  if (kind_ == SinkKind::screen) {
    con_->print(item);
    return;
  }
  if (kind_ == SinkKind::printer && count_ > 0 && printableLength(item) > kPrinterWidth - count_) {
    putLineEnd();
  }
  put(item);
}

void ReportSink::number(const numbers::Number& n) {
  if (kind_ == SinkKind::screen) {
    con_->print(n);
    return;
  }
  std::string item = numbers::formatFree(n);
  item += ' ';
  text(item);
}

void ReportSink::formatted(std::string_view format, std::span<const numbers::Number> values,
                           console::LineEnd ending) {
  formatted(numbers::FormatText(format), values, ending);
}

void ReportSink::formatted(const numbers::FormatText& format,
                           std::span<const numbers::Number> values, console::LineEnd ending) {
  if (kind_ == SinkKind::screen) {
    con_->printFormatted(format.text(), values, ending);
    return;
  }
  if (kind_ == SinkKind::file) {
    // Formatted straight into the buffer; only the new part is counted.
    std::size_t from = buffer_.size();
    format.append(buffer_, values);
    countColumns(std::string_view(buffer_).substr(from));
  } else {
    std::string text;
    format.append(text, values);
    put(text);
  }
  if (ending == console::LineEnd::end) lineEnd();
}

void ReportSink::tab(int n) {
  if (kind_ == SinkKind::screen) {
    con_->tab(n);
    return;
  }
  if (count_ + 1 > n) lineEnd();
  if (count_ + 1 < n) put(std::string(static_cast<std::size_t>(n - 1 - count_), ' '));
}

void ReportSink::lineEnd() {
  if (kind_ == SinkKind::screen) {
    con_->newLine();
    return;
  }
  putLineEnd();
  // The printer gets every line as it is finished; the file is written in large pieces.
  if (kind_ == SinkKind::printer || buffer_.size() >= kFileBufferBytes) flush();
}

void ReportSink::pageSeparator() {
  if (kind_ == SinkKind::screen) {
    con_->print(kLineFeedSeparator);
    return;
  }
  put(pageSeparatorText());
}

void ReportSink::flush() {
  if (buffer_.empty() || channel_ < 0 || failed_) return;
  // Cleared first: after a failed write the bytes are not offered again.
  std::string bytes;
  bytes.swap(buffer_);
  buffer_.reserve(bytes.capacity());
  try {
    con_->writeOutput(channel_, bytes);
  } catch (const numbers::Failure&) {
    failed_ = true;
    throw;
  }
}

void ReportSink::close() {
  if (channel_ < 0) return;
  if (kind_ == SinkKind::file) buffer_.push_back(kEndOfFile);
  flush();
  // Closing a file puts the report on the disk, under its name, before the run says it is
  // saved.
  int channel = std::exchange(channel_, -1);
  con_->closeFile(channel);
}

}  // namespace prediction
