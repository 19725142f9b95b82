// Both editors fed any data file and any key sequence: they never crash or hang, every
// failure is one of the program's own codes, and the file they leave is one the program
// can read again: whole records, never cut, never longer than it was or than 20 records,
// and no temporary file left beside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "console/console.hpp"
#include "elements/element_editor.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "station/station_editor.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The files without fsync: the editors sync after every write, which would make each run
// wait for the disk.
class UnsyncedFiles : public console::PosixFiles {
 public:
  int syncFile(int) override { return 0; }
};

struct FuzzPlatform : console::HeadlessPlatform {
  FuzzPlatform() { useFiles(&files); }
  UnsyncedFiles files;
};

}  // namespace

// input := flags eights file keys: flags bit 0 picks the station editor, bits 1 to 3 and
// eights give the file's length (8 * eights + bits, up to 2047 bytes), each key byte is a
// key (0 and the next byte an extended key, 3 the Break key).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using console::Key;
  static FuzzPlatform platform;
  while (platform.keysLeft()) platform.nextKey();
  platform.clearTones();
  if (size < 2) return 0;
  const bool station = data[0] & 1;
  std::size_t fileLength =
      std::min<std::size_t>(std::size_t{data[1]} * 8 + (data[0] >> 1) % 8, size - 2);
  const std::span<const std::uint8_t> file(data + 2, fileLength);
  const char* name = station ? "SATGRD.DAT" : "SATKEP.DAT";
  platform.writeFile(name, file);
  for (std::size_t i = 2 + fileLength; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size) {
      platform.pushKey(Key{Key::Kind::extended, data[++i]});
    } else if (data[i] == 3) {
      platform.pushKey(Key{Key::Kind::breakKey, 0});
    } else {
      platform.pushKey(Key{Key::Kind::ordinary, data[i]});
    }
  }

  console::Console con(platform);
  try {
    if (station) {
      station::runStationEditor(con);
    } else {
      elements::runElementEditor(con);
    }
  } catch (const console::HeadlessPlatform::OutOfKeys&) {
  } catch (const console::ProgramEnd&) {
  } catch (const console::Failure& f) {
    // An answer beyond the range of a single (6) is the only failure the editors meet.
    check(f.code == numbers::FailureCode::overflow);
  }
  con.closeAll();

  const std::size_t after = platform.readFile(name).size();
  if (station) {
    check(after == fileLength || after == 42);
  } else {
    check(after == fileLength ||
          (after % 56 == 0 && after <= std::max<std::size_t>(fileLength, 1120)));
  }
  for (const std::string& left : platform.fileNames()) {
    check(left == "SATKEP.DAT" || left == "SATGRD.DAT");
  }
  return 0;
}
