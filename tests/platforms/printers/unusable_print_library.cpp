// A print library that loads but lacks the functions the program calls: the program
// must take it as no print system at all.
extern "C" const char* cupsServer() {
  return "/nowhere/cups.sock";
}
