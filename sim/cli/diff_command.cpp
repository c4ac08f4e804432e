// The command line of `veltrix-sim diff` (CLI11, as every command's) and which comparison its two paths get.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/cli/command_words.h"
#include "sim/cli/diff_command.h"
#include "sim/io/line_reader.h"
#include "sim/io/standard_output.h"
#include "sim/judge/diff.h"

namespace sim {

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

// Returns the exit status so that a caller can write `return Usage(...)`. The message goes to
// stderr, leaving standard output to the report.
int Usage(const std::string& message) {
  std::fprintf(stderr, "veltrix-sim diff: %s\nsee veltrix-sim diff --help\n", message.c_str());
  return 2;
}

// Whether the file's first line is a trace's header; false with the reason when it cannot be read.
bool StartsLikeATrace(const std::string& path, bool* trace, std::string* error) {
  // error must be empty on entry, because the result is read from it at the end.
  LineReader in;
  std::string_view line;
  if (!in.Open(path, error)) return false;
  *trace = in.Next(&line, error) && line.compare(0, 9, "t,vessel,") == 0;
  // When Next fails without setting error, as for a file with no line to give, the file counts as
  // readable and not a trace.
  return error->empty();
}

}  // namespace

// Turns the words into DiffOptions, works out what kind of thing the two paths are, and hands them
// to the matching comparison, whose status becomes the exit status. Checks that need only the
// words come before the paths are looked at.
int RunDiffCommand(int argc, char** argv) {
  CommandWords words;
  words.Value("--tol", true);
  words.Value("--default-tol");
  words.Value("--ignore", true);
  words.Flag("--json");
  std::string error;
  if (!words.Parse(argc, argv, &error)) return Usage(error);
  if (words.help()) {
    WriteStandardOutput(kDiffUsage);
    return 0;
  }
  DiffOptions options;
  options.json = words.given("--json");
  // ParseTolerance runs only when the option was given, so otherwise fallback keeps the default
  // from DiffOptions.
  if (words.given("--default-tol") && !ParseTolerance(words.value("--default-tol"), &options.fallback)) {
    return Usage("--default-tol needs ABS or ABS:REL, numbers >= 0, not '" + words.value("--default-tol") + "'");
  }
  for (const std::string& value : words.values("--tol")) {
    // The first `=` splits the value: `alt=0.5:0.01` is column alt with tolerance `0.5:0.01`. The
    // npos test must come before substr, since npos + 1 wraps to 0 and would pass the whole word
    // as a tolerance.
    const std::size_t equals = value.find('=');
    Tolerance tol;
    if (equals == 0 || equals == std::string::npos || !ParseTolerance(value.substr(equals + 1), &tol)) {
      return Usage("--tol needs COLUMN=ABS or COLUMN=ABS:REL, numbers >= 0, not '" + value + "'");
    }
    // emplace leaves an existing entry alone, so without this check the second tolerance for a
    // column would be dropped silently.
    if (!options.columns.emplace(value.substr(0, equals), tol).second) {
      return Usage("--tol gives column '" + value.substr(0, equals) + "' twice");
    }
  }
  for (const std::string& column : words.values("--ignore")) {
    if (column.empty()) return Usage("--ignore needs a COLUMN");
    if (column == "t" || column == "vessel") {
      return Usage("--ignore cannot take '" + column + "': the rows are paired on t and vessel");
    }
    if (!options.ignored.insert(column).second) return Usage("--ignore gives column '" + column + "' twice");
    // The `--tol` loop has already filled columns, so the clash is found whichever option came
    // first on the command line.
    if (options.columns.count(column)) return Usage("--tol and --ignore both name column '" + column + "'");
  }
  // `--default-tol` is left out because it applies to every kind of input, not just to traces.
  const bool column_given = words.given("--tol") || words.given("--ignore");
  const std::vector<std::string>& paths = words.positionals();
  if (paths.size() != 2) return Usage("diff needs two files or two recordings, A and B");
  options.a = paths[0];
  options.b = paths[1];

  std::error_code ec;
  // With ec, a path that cannot be examined gives false instead of an exception. If neither path
  // is a folder, StartsLikeATrace then tries to open them and supplies the reason.
  const bool dir_a = std::filesystem::is_directory(options.a, ec), dir_b = std::filesystem::is_directory(options.b, ec);
  std::string out;
  int status = 0;
  if (dir_a != dir_b) {
    return Usage("'" + options.a + "' and '" + options.b + "' are not the same kind: a recording is a folder");
  }
  bool trace_a = false, trace_b = false;
  // dir_a equals dir_b from here on. Folders are not opened, so both trace flags stay false for
  // recordings.
  if (!dir_a && (!StartsLikeATrace(options.a, &trace_a, &error) || !StartsLikeATrace(options.b, &trace_b, &error))) {
    std::fprintf(stderr, "veltrix-sim diff: %s\n", error.c_str());
    return 2;
  }
  if (trace_a != trace_b) {
    // Names the trace first, whether it was given as A or B.
    return Usage("'" + (trace_a ? options.a : options.b) + "' is a trace and '" + (trace_a ? options.b : options.a) +
                 "' is not");
  }
  // This has to wait until the kind is known; `--tol alt=1` with two recordings ends here with
  // status 2.
  if (column_given && !trace_a) {
    return Usage("--tol COLUMN and --ignore are for traces; saves and recordings take --default-tol");
  }
  if (dir_a) {
    status = DiffRecordings(options, &out, &error);
  } else if (trace_a) {
    status = DiffTraces(options, &out, &error);
  } else {
    status = DiffTextFiles(options, &out, &error);
  }
  // Written whatever the status, so text a comparison put in out before failing is still shown.
  WriteStandardOutput(out);
  // Only status 2 comes with an error message; other results are told by the report in out.
  if (status == 2) std::fprintf(stderr, "veltrix-sim diff: %s\n", error.c_str());
  return status;
}

}  // namespace sim
