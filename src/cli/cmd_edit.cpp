// SPDX-License-Identifier: GPL-3.0-or-later
// torvane-cli edit: the timeline tools, applied in the order given.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "anim/optimize.h"
#include "anim/timeline.h"
#include "cli/cli_io.h"
#include "cli/colour_args.h"
#include "cli/commands.h"
#include "gif/gif_reader.h"
#include "platform/file/file.h"
#include "platform/memory/memory_budget.h"

namespace {

// Turns the tool options into a list of steps and runs them over one timeline of composed
// pictures. ReadSteps checks each value on its own before a file is opened; RunEdit then reads the
// GIF, composes it and hands each step to ApplyStep, which checks what depends on the animation as
// the earlier steps left it. The timeline is the shared state, changed in place, so the order of
// the steps decides the result. It is encoded once, after the last step, and then written out.
enum class EditTool { kReverse, kYoYo, kSpeed, kDelay, kDropEvery, kDedupe, kFrames, kResize };

// Which fields count depends on tool; the rest keep their defaults. value holds the text as typed,
// for messages that come up only when the step is applied.
struct EditStep {
  EditTool tool;
  std::string value;
  double percent = 0;          // --speed, --resize P%
  long a = 0, b = -1;          // --delay / --drop-every N; --frames A-B (b -1: to the end)
  long width = 0, height = 0;  // --resize WxH (0: from the other side, keeping the aspect)
};

// "150%" or "150": a number above 0 and at most hi.
bool ParsePercent(const std::string& text, double hi, double* value) {
  std::string digits = text;
  if (!digits.empty() && digits.back() == '%') digits.pop_back();
  // Lets through digits and dots only, which shuts out the signs, exponents, hex and words like
  // "inf" that strtod would accept. A second dot is caught below: "1.2.3" stops at ".3", so *end
  // is not the terminator.
  if (digits.empty() || digits.find_first_not_of("0123456789.") != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(digits.c_str(), &end);
  // Zero must not get through: ResizeTarget takes a percent of 0 to mean that no percentage was
  // given.
  if (errno || *end || !std::isfinite(v) || v <= 0 || v > hi) return false;
  *value = v;
  return true;
}

// "5-9" gives 5 and 9, "5" gives 5 and 5, and "5-" gives 5 and -1, which ApplyStep turns into the
// last frame once the frame count is known.
bool ParseRange(const std::string& text, long* a, long* b) {
  const std::size_t dash = text.find('-');
  const std::string first = text.substr(0, dash);
  if (!ParseCliInt(first.c_str(), 0, 0x7fffffff, a)) return false;
  if (dash == std::string::npos) {
    *b = *a;
    return true;
  }
  const std::string last = text.substr(dash + 1);
  if (last.empty()) {
    *b = -1;
    return true;
  }
  // The first number is the lower bound, so "9-5" is refused here and later code can rely on a <=
  // b.
  return ParseCliInt(last.c_str(), *a, 0x7fffffff, b);
}

// A side that is not given stays 0, and ResizeTarget works it out from the other: "320" and "320x"
// set only the width, "x240" only the height. Only a closing % makes the text a percentage, so
// "50" is a width of 50 pixels.
bool ParseResize(const std::string& text, EditStep* step) {
  if (!text.empty() && text.back() == '%') return ParsePercent(text, 100000, &step->percent);
  const std::size_t x = text.find('x');
  const std::string w = text.substr(0, x);
  const std::string h = x == std::string::npos ? std::string() : text.substr(x + 1);
  if (w.empty() && h.empty()) return false;
  if (!w.empty() && !ParseCliInt(w.c_str(), 1, kMaxTimelineSide, &step->width)) return false;
  if (!h.empty() && !ParseCliInt(h.c_str(), 1, kMaxTimelineSide, &step->height)) return false;
  return true;
}

const char* const kSpeedValues = "a percentage above 0, at most 100000% (200% halves the delays)";
const char* const kResizeValues =
    "P% (above 0), WxH, W or xH, each side 1 to 65535 (one side given keeps the aspect)";

// Reads the tools in the order given; 0, or the usage error's status.
int ReadSteps(const CliArgs& args, std::vector<EditStep>* steps) {
  for (const auto& given : args.Given()) {
    // Named, not bound: clang cannot capture structured bindings in the lambda below.
    const std::string& name = given.first;
    const std::string& value = given.second;
    // kReverse is just a starting value; each branch that reaches push_back sets the tool itself.
    EditStep s{EditTool::kReverse, value};
    auto bad = [&](const std::string& allowed) {
      return args.UsageError("bad value '" + value + "' for " + name + ": it takes " + allowed);
    };
    if (name == "--reverse") {
      s.tool = EditTool::kReverse;
    } else if (name == "--yoyo") {
      s.tool = EditTool::kYoYo;
    } else if (name == "--dedupe") {
      s.tool = EditTool::kDedupe;
    } else if (name == "--speed") {
      s.tool = EditTool::kSpeed;
      if (!ParsePercent(value, 100000, &s.percent)) return bad(kSpeedValues);
    } else if (name == "--delay") {
      s.tool = EditTool::kDelay;
      if (!ParseCliInt(value.c_str(), 0, kMaxTimelineDelay, &s.a))
        return bad("a delay from 0 to 65535 hundredths of a second");
    } else if (name == "--drop-every") {
      s.tool = EditTool::kDropEvery;
      // Starts at 2 because dropping every 1st frame would leave none.
      if (!ParseCliInt(value.c_str(), 2, 0x7fffffff, &s.a)) return bad("a whole number from 2 up");
    } else if (name == "--frames") {
      s.tool = EditTool::kFrames;
      if (!ParseRange(value, &s.a, &s.b))
        return bad("A-B, A or A- (frames counted from 0, A <= B)");
    } else if (name == "--resize") {
      s.tool = EditTool::kResize;
      if (!ParseResize(value, &s)) return bad(kResizeValues);
    } else {
      continue;  // the colour options, read on their own
    }
    steps->push_back(std::move(s));
  }
  return 0;
}

// The size a resize step asks of a canvas of w × h.
void ResizeTarget(const EditStep& s, int w, int h, double* tw, double* th) {
  // Results stay doubles and are not capped, so the caller can compare them with the limit before
  // converting. 50% of 321x200 gives 160.5, rounded to 161, by 100; a width of 320 on a 640x480
  // canvas gives 320 * 480 / 640 = 240. The floor of 1 keeps a very flat or narrow picture from
  // losing a side altogether.
  if (s.percent > 0) {
    *tw = std::max(1.0, std::round(w * s.percent / 100));
    *th = std::max(1.0, std::round(h * s.percent / 100));
  } else if (s.width && s.height) {
    *tw = static_cast<double>(s.width);
    *th = static_cast<double>(s.height);
  } else if (s.width) {
    *tw = static_cast<double>(s.width);
    *th = std::max(1.0, std::round(static_cast<double>(s.width) * h / w));
  } else {
    *th = static_cast<double>(s.height);
    *tw = std::max(1.0, std::round(static_cast<double>(s.height) * w / h));
  }
}

// Applies one step; 0, or the usage error's status when its value does not fit the animation
// as it is at that point.
int ApplyStep(const CliArgs& args, const EditStep& s, Timeline* t) {
  // Counted afresh for each step, since earlier steps may have added or removed frames.
  const int n = static_cast<int>(t->frames.size());
  switch (s.tool) {
    case EditTool::kReverse:
      ReverseTimeline(t);
      return 0;
    case EditTool::kYoYo:
      YoYoTimeline(t);
      return 0;
    case EditTool::kSpeed:
      ScaleTimelineSpeed(t, s.percent);
      return 0;
    case EditTool::kDelay:
      SetTimelineDelays(t, static_cast<int>(s.a));
      return 0;
    case EditTool::kDropEvery:
      DropEveryNthFrame(t, static_cast<int>(s.a));
      return 0;
    case EditTool::kDedupe:
      RemoveDuplicateFrames(t);
      return 0;
    case EditTool::kFrames: {
      // With 40 frames, "10-" becomes 10 to 39. Once the test below passes, a <= last holds for
      // this open form too, because a is under n.
      const long last = s.b < 0 ? n - 1 : s.b;
      if (s.a >= n || last >= n)
        return args.UsageError("--frames " + s.value + " is outside the animation: it has " +
                               std::to_string(n) + " frames at that point, so A-B from 0-" +
                               std::to_string(n - 1));
      TrimTimeline(t, static_cast<int>(s.a), static_cast<int>(last));
      return 0;
    }
    case EditTool::kResize: {
      double w = 0, h = 0;
      ResizeTarget(s, t->width, t->height, &w, &h);
      const auto limit = static_cast<double>(kMaxTimelineSide);
      // The side test comes first, so the casts to int run only on values up to 65535; a width of
      // 65535 on a canvas 1 wide and 1000 high would ask for a height of 65535000.
      if (w > limit || h > limit ||
          !FitsMemoryBudget(TimelineMemoryBytes(*t, static_cast<int>(w), static_cast<int>(h)))) {
        // This is reported as a usage error with its own text, so the refusal the budget check may
        // have recorded is dropped rather than left for a later message to pick up.
        ClearMemoryRefusal();
        return args.UsageError("--resize " + s.value + " asks for " +
                               std::to_string(std::lround(w)) + "x" +
                               std::to_string(std::lround(h)) +
                               ", past the size limits: each side 1 to 65535, and all pictures "
                               "within the memory budget (--max-memory)");
      }
      if (!ResizeTimeline(t, static_cast<int>(w), static_cast<int>(h)))
        return CliFail(args, "--resize", "out of memory");
      return 0;
    }
  }
  return 0;
}

int RunEdit(const CliArgs& args) {
  std::vector<EditStep> steps;
  if (const int status = ReadSteps(args, &steps)) return status;
  QUANTIZEOPTIONS colours;
  if (const int status = ReadColourOptions(args, &colours)) return status;
  CliInput in(args);
  CliOutput out(args);
  if (const int status = in.Open(args.Operands()[0])) return status;
  // Opened before the input is decoded, so an output that cannot be used ends the command before
  // that work is done.
  if (const int status = out.Open(args.Operands()[1], "gif")) return status;
  GIFREADRESULT gif;
  if (!ReadGifFile(in.Path(), &gif)) return in.ReadFailed("GIF");
  // Must directly follow the read, whose repair notes it looks at; under --strict a repaired file
  // stops here, before any editing.
  if (const int status = in.CheckRepairs()) return status;

  // Used twice: the timeline is composed from it, and the encoder gets it again beside the edited
  // pictures.
  const OptimizeInput source = OptimizeInputFromGif(gif);
  Timeline timeline;
  if (!TimelineFromInput(source, &timeline))
    return CliFail(args, in.Name(), "cannot compose its pictures");
  for (const EditStep& s : steps)
    if (const int status = ApplyStep(args, s, &timeline)) return status;

  // The whole GIF is built in memory first, so a failure to encode ends the command before
  // file.Create is reached.
  std::vector<std::uint8_t> bytes;
  if (!TimelineToGifBytes(timeline, source, &colours, &bytes))
    return CliFail(args, in.Name(), "cannot write the edited pictures as a GIF");
  CSafeFileWriter file;
  // The order matters: Commit runs only after Create and the full Write have succeeded.
  if (!file.Create(out.Path()) || !file.Write(bytes.data(), bytes.size()) || !file.Commit())
    return out.WriteFailed();
  return out.Finish();
}

// A new tool needs a row here, an EditTool value, a branch in ReadSteps and a case in ApplyStep.
// Without the ReadSteps branch it would be passed over in silence, as the colour options are.
const CliOption kEditOptions[] = {
    {"--frames", nullptr, "A-B",
     "keep frames A to B, counted from 0, both included (A- to the end)"},
    {"--reverse", nullptr, nullptr, "the pictures in reverse order, each with its own delay"},
    {"--yoyo", nullptr, nullptr, "forward then back without repeating the ends: a b c -> a b c b"},
    {"--speed", nullptr, "P%", "every delay times 100/P (200% halves them), never below 1 cs"},
    {"--delay", nullptr, "N", "every delay set to N hundredths of a second (0..65535)"},
    {"--drop-every", nullptr, "N",
     "remove every Nth frame (N >= 2), its time given to the one before"},
    {"--dedupe", nullptr, nullptr, "merge consecutive frames that show the same picture"},
    {"--resize", nullptr, "P%|WxH",
     "scale the canvas and every picture (W or xH keeps the aspect)"},
    kColorsOption,
    kDitherOption,
};
}  // namespace

// Both operand counts are 2, and RunEdit relies on that when it indexes the operands without
// checking.
const CliCommand kEditCommand = {
    "edit",
    "IN.gif OUT.gif",
    "timeline tools: trim, reverse, yo-yo, speed, delays, drop frames, dedupe, resize",
    "The tools apply in the order given, each as often as given: --frames 10-40 --reverse "
    "--speed 150% trims, then reverses, then speeds up. They work on the pictures the animation "
    "shows, so the result looks right whatever its frames were; every frame is then written "
    "again as small as it goes, and no frames are merged unless --dedupe is given. Looping and "
    "kept blocks stay. --colors and --dither reduce the result's colours to one table.",
    kEditOptions,
    2,
    2,
    RunEdit,
    "*.@(gif|GIF)",
    true,
};
