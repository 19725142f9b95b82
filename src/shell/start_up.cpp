#include "shell/shell.hpp"

namespace shell {

activity::Next startUp(console::Console& con) {
  con.setFailureHandler(console::FailureHandler::missingFile);
  // Each check only proves that the file opens; a missing one stops the checks.
  con.step(kLocCheckElementFile);
  con.checkFile("SATKEP.DAT");
  con.closeAll();
  con.step(kLocCheckStationFile);
  con.checkFile("SATGRD.DAT");
  con.closeAll();
  con.step(kLocCheckMapFile);
  con.checkFile("SATMAP.DAT");
  con.closeAll();
  return activity::Next::mainMenu;
}

}  // namespace shell
