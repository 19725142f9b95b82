#pragma once

namespace console {

/// The program's failure code for an error of writing to the printer device: 27 out of
/// paper (ENOSPC), 25 device fault (EIO), 24 timeout (EAGAIN, EBUSY, ETIMEDOUT, ENODEV,
/// ENXIO), else 57.
int printerFailureCode(int error);

}  // namespace console
