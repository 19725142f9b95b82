/*
 * Maps an errno value to the program's failure number; a missing device counts as a timeout.
 */
#include "platforms/printers/printer_failure.hpp"

#include <cerrno>

namespace console {

int printerFailureCode(int error) {
  switch (error) {
    case ENOSPC:
      return 27;
    case EIO:
      return 25;
    case EAGAIN:
    case EBUSY:
    case ETIMEDOUT:
    case ENODEV:
    case ENXIO:
      return 24;
    default:
      return 57;
  }
}

}  // namespace console
