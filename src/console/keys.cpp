// The keyboard: the key buffer, polling, waiting, and the F9/F10 key events.

#include <string>

#include "console/console_impl.hpp"

namespace console {

namespace {

int eventIndex(FunctionKey key) {
  return key == FunctionKey::f9 ? 0 : 1;
}

std::string keyText(const Key& k) {
  if (k.kind == Key::Kind::extended) return std::string(1, '\0') + static_cast<char>(k.code);
  return std::string(1, static_cast<char>(k.code));
}

}  // namespace

void Console::Impl::pumpKeys(bool deliver) {
  // Keys stay with the platform while the buffer is full, so typing ahead loses nothing.
  while (keyBuffer.size() < kKeyBufferSize) {
    std::optional<Key> k = platform.nextKey();
    if (!k) break;
    if (k->kind == Key::Kind::extended && (k->code == scan::f9 || k->code == scan::f10)) {
      KeyEvent& ev = events[k->code == scan::f9 ? 0 : 1];
      if (ev.enabled) {
        ev.pending = true;  // trapped: one press is remembered, not a count
        continue;
      }
    }
    keyBuffer.push_back(*k);
  }
  if (deliver) deliverPending();
}

void Console::Impl::deliverPending() {
  for (KeyEvent& ev : events) {
    while (ev.enabled && !ev.stopped && ev.pending && !ev.running && ev.handler) {
      ev.pending = false;
      ev.stopped = true;
      ev.running = true;
      // Afterwards the key is on again unless the handler turned it off; this holds also
      // when the handler leaves by a jump (an exception) to another place of the program.
      struct Restore {
        KeyEvent& ev;
        ~Restore() {
          ev.running = false;
          if (ev.enabled) ev.stopped = false;
        }
      } restore{ev};
      std::function<void()> handler = ev.handler;  // the handler may replace itself
      handler();
    }
  }
}

void Console::Impl::actOnBreak() {
  bool found = false;
  for (const Key& k : keyBuffer) found = found || k.kind == Key::Kind::breakKey;
  if (found) breakNow();
}

void Console::Impl::breakNow() {
  keyBuffer.clear();
  newLine();
  writeText("*Break*");
  endProgram();
}

void Console::Impl::waitUntil(std::int64_t micros) {
  presentNow();
  platform.sleepUntil(micros, false);
  pumpKeys(false);
}

std::string Console::pollKey() {
  impl_->pumpKeys(true);
  if (impl_->keyBuffer.empty()) return {};
  Key k = impl_->keyBuffer.front();
  impl_->keyBuffer.pop_front();
  if (k.kind == Key::Kind::breakKey) impl_->breakNow();
  return keyText(k);
}

std::string Console::waitKey() {
  for (;;) {
    std::string key = pollKey();
    if (!key.empty()) return key;
    impl_->presentNow();
    Platform& p = impl_->platform;
    p.sleepUntil(p.nowMicros() + kKeyPollMicros, true);
  }
}

void Console::checkBreak() {
  Impl& impl = *impl_;
  impl.pumpKeys(false);
  impl.actOnBreak();
  if (impl.keyBuffer.size() < kKeyBufferSize) return;
  // The full buffer takes no more keys, but Break is still heard.
  while (std::optional<Key> k = impl.platform.nextKey()) {
    if (k->kind == Key::Kind::breakKey) impl.breakNow();
  }
}

bool Console::rest(std::int64_t micros) {
  impl_->presentNow();
  Platform& p = impl_->platform;
  const std::int64_t length = std::max<std::int64_t>(micros, 0);
  const std::int64_t start = p.nowMicros();
  p.sleepUntil(start + length, true);
  const bool cutShort = p.nowMicros() - start < length;
  impl_->pumpKeys(true);
  impl_->actOnBreak();
  return cutShort;
}

void Console::setKeyHandler(FunctionKey key, std::function<void()> handler) {
  impl_->events[static_cast<std::size_t>(eventIndex(key))].handler = std::move(handler);
  impl_->deliverPending();
}

void Console::keyOn(FunctionKey key) {
  impl_->pumpKeys(false);
  KeyEvent& ev = impl_->events[static_cast<std::size_t>(eventIndex(key))];
  ev.enabled = true;
  if (!ev.running) ev.stopped = false;  // a running handler keeps its key stopped
  impl_->deliverPending();
}

void Console::keyOff(FunctionKey key) {
  impl_->pumpKeys(false);
  KeyEvent& ev = impl_->events[static_cast<std::size_t>(eventIndex(key))];
  ev.enabled = false;
  ev.stopped = false;
  ev.pending = false;
}

void Console::keyStop(FunctionKey key) {
  impl_->pumpKeys(false);
  impl_->events[static_cast<std::size_t>(eventIndex(key))].stopped = true;
}

}  // namespace console
