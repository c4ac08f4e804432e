// The command line of `veltrix-sim diff` and which comparison its two paths get.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/io/line_reader.h"
#include "sim/io/standard_output.h"
#include "sim/judge/diff.h"

namespace sim {

// Limits and statuses quoted here are kept by other code (the 1 MB is kMaxLineBytes), so a change
// there needs one here too.
const char kDiffUsage[] =
    "usage: veltrix-sim diff A B [--tol COLUMN=ABS[:REL]]... [--default-tol ABS[:REL]] [--ignore COLUMN]...\n"
    "                        [--json]\n"
    "\n"
    "  A, B two traces (CSV files that start with the columns t,vessel): rows paired on (t, vessel), every\n"
    "       column compared; two recordings (folders): their scenario.scn, events.log and inputs.log; any\n"
    "       two other files (saves): line by line, word by word\n"
    "  --tol COLUMN=ABS[:REL]   a trace column's numbers agree when |a - b| <= ABS + REL * max(|a|, |b|)\n"
    "  --default-tol ABS[:REL]  the same for every other number (default 0: only equal numbers agree)\n"
    "  --ignore COLUMN          a trace column not compared (not t or vessel, which pair the rows)\n"
    "  --json                   the report as one JSON object on standard output, for tools\n"
    "\n"
    "Angle columns (att_x_deg, att_y_deg, att_z_deg) are compared on the circle: -180 and 180 agree.\n"
    "Files are read as they stream; a line past 1 MB, a NUL byte or a file that is not a regular file\n"
    "(a pipe, a device) is refused.\n"
    "\n"
    "Exit status: 0 they agree within the tolerances, 1 they differ (the first difference and a count\n"
    "per column are printed), 2 bad usage or files that cannot be compared.\n";

namespace {

// Returns the status for bad usage, so a caller can report and leave in one statement.
int Usage(const std::string& message) {
  std::fprintf(stderr, "veltrix-sim diff: %s\nsee veltrix-sim diff --help\n", message.c_str());
  return 2;
}

// Whether the file's first line is a trace's header; false with the reason when it cannot be read.
bool StartsLikeATrace(const std::string& path, bool* trace, std::string* error) {
  // This reader is only a probe, closed on return; the comparison opens the file again from its
  // start. The nine characters compared include the comma after "vessel", so a header of just
  // "t,vessel" is no trace. An empty file is no trace either, and no error: it is compared as
  // text.
  LineReader in;
  std::string_view line;
  if (!in.Open(path, error)) return false;
  *trace = in.Next(&line, error) && line.compare(0, 9, "t,vessel,") == 0;
  return error->empty();
}

// The value of an option given as `--name value` or `--name=value`; i moves past what it took.
bool OptionValue(int argc, char** argv, int* i, const std::string& name, std::string* value, bool* matched) {
  // False means one thing only: the name stood last, with no value after it. An argument that is
  // some other option gives true with *matched false, so the caller can try the next name. The
  // separate form takes the next argument whatever it looks like: "--ignore --json" ignores a
  // column named "--json".
  const std::string arg = argv[*i];
  *matched = false;
  if (arg == name) {
    *matched = true;
    if (*i + 1 >= argc) return false;
    *value = argv[++*i];
    return true;
  }
  // Comparing the '=' as well keeps "--tolerance=1" from passing for "--tol".
  if (arg.compare(0, name.size() + 1, name + "=") == 0) {
    *matched = true;
    *value = arg.substr(name.size() + 1);
    return true;
  }
  return true;
}

}  // namespace

int RunDiffCommand(int argc, char** argv) {
  DiffOptions options;
  std::vector<std::string> paths;
  bool default_given = false, tol_given = false, after_end = false, json_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A lone "-" is a path like any other, not standard input, and after "--" so is everything
    // else, a second "--" included.
    if (after_end || arg.empty() || arg[0] != '-' || arg == "-") {
      paths.push_back(arg);
      continue;
    }
    if (arg == "--") {
      after_end = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      if (argc != 2) return Usage(arg + " takes no arguments");
      WriteStandardOutput(kDiffUsage);
      return 0;
    }
    if (arg == "--json") {
      if (json_given) return Usage("--json is given twice; give it once");
      json_given = options.json = true;
      continue;
    }
    std::string value;
    bool matched = false;
    if (!OptionValue(argc, argv, &i, "--ignore", &value, &matched)) return Usage("--ignore needs a COLUMN");
    if (matched) {
      // "--ignore=" gets here, matched but with an empty value.
      if (value.empty()) return Usage("--ignore needs a COLUMN");
      if (value == "t" || value == "vessel") {
        return Usage("--ignore cannot take '" + value + "': the rows are paired on t and vessel");
      }
      if (!options.ignored.insert(value).second) return Usage("--ignore gives column '" + value + "' twice");
      // Set by --ignore as well as --tol: it stands for any option that only a trace can take.
      tol_given = true;
      continue;
    }
    if (!OptionValue(argc, argv, &i, "--default-tol", &value, &matched)) return Usage("--default-tol needs a value");
    if (matched) {
      if (default_given) return Usage("--default-tol is given twice; give it once");
      if (!ParseTolerance(value, &options.fallback)) {
        return Usage("--default-tol needs ABS or ABS:REL, numbers >= 0, not '" + value + "'");
      }
      default_given = true;
      continue;
    }
    if (!OptionValue(argc, argv, &i, "--tol", &value, &matched)) return Usage("--tol needs COLUMN=ABS[:REL]");
    // Only the name is shown: "--foo=3" is reported as "--foo".
    if (!matched) return Usage("unknown option '" + arg.substr(0, arg.find('=')) + "'");
    // Splits at the first '=', so a column's name cannot hold one. "alt=0.5:0.001" gives column
    // alt, abs 0.5 and rel 0.001.
    const std::size_t equals = value.find('=');
    Tolerance tol;
    if (equals == 0 || equals == std::string::npos || !ParseTolerance(value.substr(equals + 1), &tol)) {
      return Usage("--tol needs COLUMN=ABS or COLUMN=ABS:REL, numbers >= 0, not '" + value + "'");
    }
    if (!options.columns.emplace(value.substr(0, equals), tol).second) {
      return Usage("--tol gives column '" + value.substr(0, equals) + "' twice");
    }
    tol_given = true;
  }
  if (paths.size() != 2) return Usage("diff needs two files or two recordings, A and B");
  options.a = paths[0];
  options.b = paths[1];

  // With ec given, a path that does not exist counts as no folder instead of throwing.
  std::error_code ec;
  const bool dir_a = std::filesystem::is_directory(options.a, ec), dir_b = std::filesystem::is_directory(options.b, ec);
  std::string out, error;
  int status = 0;
  if (dir_a != dir_b) {
    return Usage("'" + options.a + "' and '" + options.b + "' are not the same kind: a recording is a folder");
  }
  bool trace_a = false, trace_b = false;
  // Folders are not probed, so both flags stay false for them. For files both must be read before
  // the flags can be compared.
  if (!dir_a && (!StartsLikeATrace(options.a, &trace_a, &error) || !StartsLikeATrace(options.b, &trace_b, &error))) {
    std::fprintf(stderr, "veltrix-sim diff: %s\n", error.c_str());
    return 2;
  }
  if (trace_a != trace_b) {
    return Usage("'" + (trace_a ? options.a : options.b) + "' is a trace and '" + (trace_a ? options.b : options.a) +
                 "' is not");
  }
  // The flags are equal by now, so trace_a speaks for both inputs.
  if (tol_given && !trace_a) {
    return Usage("--tol COLUMN and --ignore are for traces; saves and recordings take --default-tol");
  }
  // Checked after the loop, since the two options may come in either order.
  for (const std::string& column : options.ignored) {
    if (options.columns.count(column)) return Usage("--tol and --ignore both name column '" + column + "'");
  }
  if (dir_a) {
    status = DiffRecordings(options, &out, &error);
  } else if (trace_a) {
    status = DiffTraces(options, &out, &error);
  } else {
    status = DiffTextFiles(options, &out, &error);
  }
  // A failed write does not change the status returned here; WriteStandardOutput keeps its reason
  // for CloseStandardOutput.
  WriteStandardOutput(out);
  if (status == 2) std::fprintf(stderr, "veltrix-sim diff: %s\n", error.c_str());
  return status;
}

}  // namespace sim
