/*
 * Polls keys until one matches; each is upper-cased before the search, so letters in `accepted`
 * must be capitals.
 */
#include "activity/choice.hpp"

#include <cctype>
#include <string>

namespace activity {

char waitChoice(console::Console& con, std::string_view accepted,
                const std::function<void()>& refused) {
  for (;;) {
    const std::string key = con.waitKey();
    // A special key is two characters, "\0" and a scan code, so it is refused.
    if (key.size() == 1) {
      const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
      if (accepted.find(c) != std::string_view::npos) return c;
    }
    con.beep();
    if (refused) refused();
  }
}

}  // namespace activity
