// The command line: --help, --version, --charset, --extended-years, --model, --printer, the
// station-control options, and what a wrong argument gets.

#include "shell/options.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Parsed {
  shell::CommandLine line;
  std::string out;
  std::string err;
};

// Runs the parser on the words after the program name, capturing both streams.
Parsed parse(std::vector<std::string> words) {
  // The vector holds bare pointers into name and into the strings of words. Taking words by value
  // keeps that text writable and alive until the function returns, so it must not become a
  // reference to const.
  std::vector<char*> argv;
  std::string name = "orbitdesk";
  argv.push_back(name.data());
  for (std::string& w : words) argv.push_back(w.data());
  // The closing null mirrors what main() receives and is not an argument, hence the size less one
  // in the call: for {"--help"} the vector has three entries and the parser is told two.
  argv.push_back(nullptr);
  char* outText = nullptr;
  char* errText = nullptr;
  size_t outSize = 0;
  size_t errSize = 0;
  std::FILE* out = open_memstream(&outText, &outSize);
  std::FILE* err = open_memstream(&errText, &errSize);
  // The parser runs while p is being initialised. Both texts start empty because the streams
  // cannot be read back until they are closed.
  Parsed p{shell::parseCommandLine(static_cast<int>(argv.size()) - 1, argv.data(), out, err), "",
           ""};
  // open_memstream brings the pointer and size up to date only on a flush or close, so closing
  // must come before the two assigns.
  std::fclose(out);
  std::fclose(err);
  // Copies by length, so a stream that received nothing gives "". The copy has to happen before
  // the buffer is freed.
  p.out.assign(outText, outSize);
  p.err.assign(errText, errSize);
  // Closing a memory stream leaves its malloc'd buffer to the caller, so both are released here.
  std::free(outText);
  std::free(errText);
  return p;
}

TEST(CommandLine, NoArgumentsRunsTheProgram) {
  const Parsed p = parse({});
  EXPECT_TRUE(p.line.run);
  EXPECT_EQ(p.out, "");
  EXPECT_EQ(p.err, "");
}

TEST(CommandLine, HelpAndVersionAnswerAndLeave) {
  const Parsed help = parse({"--help"});
  EXPECT_FALSE(help.line.run);
  EXPECT_EQ(help.line.exitStatus, 0);
  // rfind with position 0 can match only at the very start, which makes this a prefix test: the
  // usage line is fixed while the option list below it may change.
  EXPECT_EQ(help.out.rfind("Usage: orbitdesk [OPTION]...\n", 0), 0u);
  const Parsed version = parse({"--version"});
  EXPECT_FALSE(version.line.run);
  EXPECT_EQ(version.line.exitStatus, 0);
  EXPECT_EQ(version.out, "orbitdesk 1.0.0\n");
}

TEST(CommandLine, ExtendedYearsIsOffUnlessAsked) {
  EXPECT_FALSE(parse({}).line.options.extendedYears);
  const Parsed p = parse({"--extended-years"});
  EXPECT_TRUE(p.line.run);
  EXPECT_TRUE(p.line.options.extendedYears);
  // The newline and the blanks around the name tie the match to the option's own entry; a mention
  // inside another option's description does not count.
  EXPECT_NE(parse({"--help"}).out.find("\n  --extended-years  "), std::string::npos);
  // The option is a plain switch, so giving it a value refuses the whole line.
  EXPECT_FALSE(parse({"--extended-years=yes"}).line.run);
}

TEST(CommandLine, ModelFollowsTheYearsUnlessNamed) {
  using orbit::ModelChoice;
  using orbit::YearSpan;
  // The two results are derived separately. Extended years alone bring in sgp4, and sgp4 alone
  // brings in extended years, but a model that is named stays: with --extended-years and
  // --model=classic the years are extended and the model is classic, in either order.
  const struct {
    std::vector<std::string> words;
    ModelChoice model;
    YearSpan years;
  } cases[] = {
      {{}, ModelChoice::classic, YearSpan::classic},
      {{"--extended-years"}, ModelChoice::sgp4, YearSpan::extended},
      {{"--model=sgp4"}, ModelChoice::sgp4, YearSpan::extended},
      {{"--model", "SGP4"}, ModelChoice::sgp4, YearSpan::extended},
      {{"--model=classic"}, ModelChoice::classic, YearSpan::classic},
      {{"--extended-years", "--model=classic"}, ModelChoice::classic, YearSpan::extended},
      {{"--model=classic", "--extended-years"}, ModelChoice::classic, YearSpan::extended},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.empty() ? "(none)" : c.words.front());
    const Parsed p = parse(c.words);
    // An assertion rather than an expectation: the options of a refused line mean nothing here,
    // and the parser's message tells why it was refused. It also ends the test, so later rows do
    // not run.
    ASSERT_TRUE(p.line.run) << p.err;
    const orbit::ModelOptions model = shell::modelOptions(p.line.options);
    EXPECT_EQ(model.model, c.model);
    EXPECT_EQ(model.years, c.years);
  }
  const Parsed wrong = parse({"--model=kepler"});
  EXPECT_FALSE(wrong.line.run);
  EXPECT_EQ(wrong.line.exitStatus, 2);
  EXPECT_EQ(wrong.err, "orbitdesk: --model must be classic or sgp4, not 'kepler'\n");
  EXPECT_FALSE(parse({"--model"}).line.run);
}

TEST(CommandLine, PrinterNamesAQueue) {
  EXPECT_EQ(parse({}).line.options.printer, "");
  // Both spellings, the value as the next word and after an equals sign, must give the same
  // result. The text after the slash in the next line stays part of the name.
  EXPECT_EQ(parse({"--printer", "desk"}).line.options.printer, "desk");
  EXPECT_EQ(parse({"--printer=desk/draft"}).line.options.printer, "desk/draft");
  EXPECT_TRUE(parse({"--printer=desk"}).line.run);
}

TEST(CommandLine, WrongArgumentsNameTheWordAndHelp) {
  // The second member is the word the message must quote, exactly as typed, including any "=yes"
  // or bare "=".
  const struct {
    std::vector<std::string> words;
    const char* named;
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"-x"}, "-x"},
      {{"extra"}, "extra"},
      {{"--help=yes"}, "--help=yes"},
      {{"--printer"}, "--printer"},
      {{"--printer="}, "--printer="},
      // Abbreviations that fit two station-control options are refused, not taken as one.
      {{"--rig-", "10"}, "--rig-"},
      {{"--rotator-", "5"}, "--rotator-"},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(c.words);
    EXPECT_FALSE(p.line.run) << c.named;
    EXPECT_EQ(p.line.exitStatus, 2) << c.named;
    // The whole of err is compared, so only one complaint may appear: for {"--rig-", "10"} the
    // stray 10 must not be reported as well.
    EXPECT_EQ(p.err, std::string("orbitdesk: unknown argument '") + c.named +
                         "' (see orbitdesk --help)\n");
  }
}

TEST(CommandLine, CharsetNamesTheScreensCharacters) {
  using console::terminal::Charset;
  // An empty optional means the option was not given, which is kept apart from an explicit auto.
  // Names match in any case, and utf-8 also without its hyphen.
  const struct {
    std::vector<std::string> words;
    std::optional<Charset> charset;
  } cases[] = {
      {{}, std::nullopt},
      {{"--charset=utf-8"}, Charset::utf8},
      {{"--charset", "ascii"}, Charset::ascii},
      {{"--charset=UTF8"}, Charset::utf8},
      {{"--charset=auto"}, Charset::automatic},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(c.words);
    EXPECT_TRUE(p.line.run) << p.err;
    EXPECT_EQ(p.line.options.charset, c.charset);
  }
  const Parsed wrong = parse({"--charset=latin1"});
  EXPECT_FALSE(wrong.line.run);
  EXPECT_EQ(wrong.line.exitStatus, 2);
  EXPECT_EQ(wrong.err, "orbitdesk: --charset must be auto, utf-8 or ascii, not 'latin1'\n");
  EXPECT_EQ(parse({"--charset"}).line.exitStatus, 2);
  EXPECT_EQ(shell::charsetNamed("Ascii"), Charset::ascii);
  EXPECT_EQ(shell::charsetNamed(""), std::nullopt);
}

TEST(CommandLine, StationControlOptions) {
  const Parsed none = parse({});
  EXPECT_FALSE(none.line.options.control.active());
  EXPECT_EQ(none.line.options.control.tolerance, 2.0f);
  EXPECT_EQ(none.line.options.control.stepHz, 10);

  const Parsed p = parse({"--rotator", "2:localhost:4533", "--rig=202:/dev/ttyUSB0", "--follow",
                          "AO-10", "--rotator-tolerance", "0.5", "--rotator-flip", "--rotator-park",
                          "180,0", "--rig-step", "100"});
  ASSERT_TRUE(p.line.run) << p.err;
  const station_control::Settings& c = p.line.options.control;
  // Checks all three optionals before they are dereferenced below; an empty one would make those
  // reads undefined behaviour.
  ASSERT_TRUE(c.rotator && c.rig && c.park);
  EXPECT_EQ(c.rotator->model, 2);
  EXPECT_EQ(c.rotator->device, "localhost:4533");  // everything after the first colon
  EXPECT_EQ(c.rig->model, 202);
  EXPECT_EQ(c.rig->device, "/dev/ttyUSB0");
  EXPECT_EQ(p.line.options.realtime.follow, "AO-10");
  // Exact float comparison works because 0.5, like the other values compared in these tests, has
  // an exact binary form.
  EXPECT_EQ(c.tolerance, 0.5f);
  EXPECT_TRUE(c.flip);
  EXPECT_EQ(c.park->azimuth, 180.0f);
  EXPECT_EQ(c.park->elevation, 0.0f);
  EXPECT_EQ(c.stepHz, 100);

  // A rotator waits 90 seconds before AOS unless told otherwise; 0 switches it off.
  const Parsed lead = parse({"--rotator", "1:"});
  ASSERT_TRUE(lead.line.run) << lead.err;
  EXPECT_EQ(lead.line.options.control.leadSeconds, 90);
  EXPECT_FALSE(lead.line.options.control.azimuthRange.has_value());
  EXPECT_TRUE(lead.line.options.control.planned());
  const Parsed off = parse({"--rotator", "1:", "--rotator-lead", "0"});
  ASSERT_TRUE(off.line.run) << off.err;
  EXPECT_EQ(off.line.options.control.leadSeconds, 0);
  EXPECT_FALSE(off.line.options.control.planned());
  // The range begins with a minus sign and stands as a word of its own, so it must be taken as the
  // option's value and not as another option.
  const Parsed range =
      parse({"--rotator", "1:", "--rotator-lead=120", "--rotator-azimuth", "-180,180"});
  ASSERT_TRUE(range.line.run) << range.err;
  EXPECT_EQ(range.line.options.control.leadSeconds, 120);
  EXPECT_EQ(range.line.options.control.azimuthRange, std::make_pair(-180.0f, 180.0f));

  const Parsed vfos = parse({"--rig", "1:", "--rig-vfos", "Main,Sub"});
  ASSERT_TRUE(vfos.line.run) << vfos.err;
  // The order of the pair matters: the first name is for receiving, the second for transmitting.
  EXPECT_EQ(vfos.line.options.control.rxVfo, "Main");
  EXPECT_EQ(vfos.line.options.control.txVfo, "Sub");
  const Parsed two = parse({"--rig", "1:", "--uplink-rig", "2:localhost:4534"});
  ASSERT_TRUE(two.line.run) << two.err;
  ASSERT_TRUE(two.line.options.control.uplinkRig.has_value());
  EXPECT_EQ(two.line.options.control.uplinkRig->device, "localhost:4534");

  // A satellite to follow needs no device: it is only the F10 choice then.
  const Parsed follow = parse({"--follow", "ISS"});
  EXPECT_TRUE(follow.line.run);
  EXPECT_FALSE(follow.line.options.control.active());
}

TEST(CommandLine, HelpNamesEveryStationControlOption) {
  const std::string help = parse({"--help"}).out;
  // Walks the option table itself, so an option added there without a help entry fails here. The
  // blank after the name stops "rotator" from being satisfied by the entry of "rotator-lead".
  for (const station_control::OptionName& option : station_control::optionNames()) {
    SCOPED_TRACE(option.name);
    EXPECT_NE(help.find(std::string("\n  --") + option.name + " "), std::string::npos);
  }
}

TEST(CommandLine, StationControlWrongValues) {
  // Two kinds of refusal are mixed: a value that is malformed or out of range, and an option given
  // without, or together with, another one. For example 0,300 lies within -360 to 720 but spans
  // only 300 degrees, less than a whole turn.
  const struct {
    std::vector<std::string> words;
    const char* err;
  } cases[] = {
      {{"--rotator", "localhost:4533"},
       "--rotator wants MODEL:DEVICE with a model number, as 2:localhost:4533"},
      {{"--rig", "0:/dev/ttyUSB0"},
       "--rig wants MODEL:DEVICE with a model number, as 2:localhost:4533"},
      {{"--rig", "2"}, "--rig wants MODEL:DEVICE with a model number, as 2:localhost:4533"},
      {{"--follow="}, "--follow wants a satellite name"},
      {{"--rotator", "1:", "--rotator-tolerance", "-1"},
       "--rotator-tolerance wants degrees from 0 to 90"},
      {{"--rotator", "1:", "--rotator-park", "400,0"},
       "--rotator-park wants AZ,EL in degrees, as 180,0"},
      {{"--rotator", "1:", "--rotator-park", "180"},
       "--rotator-park wants AZ,EL in degrees, as 180,0"},
      {{"--rig", "1:", "--rig-step", "2.5"},
       "--rig-step wants a whole number of hertz from 1 to 1000000"},
      {{"--rotator-flip"}, "--rotator-tolerance, --rotator-flip and --rotator-park need --rotator"},
      {{"--rotator", "1:", "--rig-step", "100"}, "--rig-step needs --rig"},
      {{"--uplink-rig", "2:localhost:4534"}, "--uplink-rig needs --rig"},
      {{"--rotator-lead", "30"}, "--rotator-lead needs --rotator"},
      {{"--rotator-azimuth", "0,450"}, "--rotator-azimuth needs --rotator"},
      {{"--rotator", "1:", "--rotator-lead=-5"},
       "--rotator-lead wants whole seconds from 0 to 3600"},
      {{"--rotator", "1:", "--rotator-azimuth", "0,300"},
       "--rotator-azimuth wants MIN,MAX in degrees from -360 to 720, a whole turn at least, as "
       "0,450"},
      {{"--rig-vfos=Main,Sub"}, "--rig-vfos needs --rig"},
      {{"--rig", "1:", "--rig-vfos", "VFOA"},
       "--rig-vfos wants two different VFO names RX,TX, as VFOA,VFOB"},
      {{"--rig", "1:", "--rig-vfos", "VFOA,VFOA"},
       "--rig-vfos wants two different VFO names RX,TX, as VFOA,VFOB"},
      {{"--rig", "1:", "--uplink-rig", "1:", "--rig-vfos", "VFOA,VFOB"},
       "--uplink-rig and --rig-vfos are two ways to give the uplink: one of them"},
  };
  for (const auto& c : cases) {
    // Traced by message, since many rows begin with the same word.
    SCOPED_TRACE(c.err);
    const Parsed p = parse(c.words);
    EXPECT_FALSE(p.line.run);
    EXPECT_EQ(p.line.exitStatus, 2);
    EXPECT_EQ(p.err, std::string("orbitdesk: ") + c.err + " (see orbitdesk --help)\n");
  }
}

}  // namespace

// The panels follow --panels and --no-panels, the last one given winning; without either
// they come with the options that ask for today's sky.
TEST(CommandLine, PanelsAreAskedForOrImplied) {
  struct Case {
    std::vector<std::string> words;
    bool on;
  };
  // Covers each option that implies the panels and some that do not: --follow alone, the classic
  // model and the elevation and alert settings leave them off. An explicit --no-panels beats what
  // --extended-years implies.
  const Case cases[] = {
      {{}, false},
      {{"--panels"}, true},
      {{"--extended-years"}, true},
      {{"--model=sgp4"}, true},
      {{"--model=classic"}, false},
      {{"--rotator", "2:localhost:4533"}, true},
      {{"--rig", "2:localhost:4532"}, true},
      {{"--follow", "ISS"}, false},
      {{"--extended-years", "--no-panels"}, false},
      {{"--no-panels", "--panels"}, true},
      {{"--min-elevation", "10", "--aos-alert", "5"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.empty() ? std::string("(none)") : c.words[0]);
    const Parsed p = parse(c.words);
    ASSERT_TRUE(p.line.run) << p.err;
    EXPECT_EQ(shell::panelsOn(p.line.options), c.on);
  }
}

TEST(CommandLine, MinimumElevationAndAlert) {
  const Parsed none = parse({});
  EXPECT_EQ(none.line.options.realtime.minElevation, 0.0f);
  // Unset and zero are different settings: without the option there is no value, while
  // "--aos-alert 0" below must yield a value that equals 0.
  EXPECT_FALSE(none.line.options.realtime.aosAlertMinutes.has_value());
  const Parsed p = parse({"--min-elevation=12.5", "--aos-alert", "0"});
  EXPECT_EQ(p.line.options.realtime.minElevation, 12.5f);
  EXPECT_EQ(p.line.options.realtime.aosAlertMinutes, 0);
  EXPECT_EQ(parse({"--aos-alert=15"}).line.options.realtime.aosAlertMinutes, 15);
  struct Wrong {
    std::vector<std::string> words;
    std::string message;
  };
  const Wrong wrong[] = {
      {{"--min-elevation", "91"}, "orbitdesk: --min-elevation wants degrees from 0 to 90"},
      {{"--min-elevation=-1"}, "orbitdesk: --min-elevation wants degrees from 0 to 90"},
      {{"--aos-alert", "2.5"}, "orbitdesk: --aos-alert wants a whole number of minutes"},
      {{"--aos-alert", "1441"}, "orbitdesk: --aos-alert wants a whole number of minutes"},
      {{"--aos-alert"}, "orbitdesk: unknown argument '--aos-alert'"},
  };
  for (const Wrong& w : wrong) {
    SCOPED_TRACE(w.words[0]);
    const Parsed q = parse(w.words);
    EXPECT_FALSE(q.line.run);
    EXPECT_EQ(q.line.exitStatus, 2);
    // Only the start of the message is compared, so the table omits whatever follows it; the full
    // text is printed on failure.
    EXPECT_EQ(q.err.rfind(w.message, 0), 0u) << q.err;
  }
}
