/*
 * Turns the words after "par2" into calls of the PAR2 engine, and the engine's results into lines
 * and an exit code. Run gives the argument table to RunByTable, which calls back with the parsed
 * arguments. Verify and Repair share one path: LoadAndVerify reads the set and checks its files,
 * Verdict prints the summary and picks the code, and Repair goes on just when that code means
 * repairable. Create stands apart: it checks its options first, then has a new set written.
 * Results go to io.out, failures to io.err.
 */
#include "cli/par2_command.h"

#include <optional>
#include <string>

#include "base/path_rules.h"
#include "base/text.h"
#include "cli/command_run.h"
#include "par2/creator.h"
#include "par2/recovery_set.h"
#include "par2/repairer.h"
#include "par2/verifier.h"
#include "par2/worker_pool.h"

namespace mimkelv::cli {
namespace {

// Work of the set's engine at most this much memory, whatever the size of the files.
constexpr std::size_t kMemoryBudget = 128u << 20;

CommandTable Par2Table() {
  // Shared by verify and repair, which take the same single operand.
  const Operand set{.name = "SET.par2", .help = "the recovery set's index or any of its volumes"};
  return {
      .name = "par2",
      .summary = "verify, repair and make PAR2 recovery sets",
      .description = "PAR2 recovery sets: the files they protect checked, mended from their "
                     "recovery slices, and new sets made. Exit 0 when the files are whole, 1 "
                     "when they are repairable or were repaired with something left, 2 when "
                     "they are not repairable or for bad usage.",
      .actions =
          {{.name = "verify",
            .summary = "check the files of a set",
            .description = "Checks every file of the set against its hashes and names each "
                           "damaged or missing file and its missing slices. Exit 0 when all are "
                           "whole, 1 when the recovery slices at hand can repair them, 2 when "
                           "not (saying how many more recovery slices are needed).",
            .operands = {set}},
           {.name = "repair",
            .summary = "repair the files of a set",
            .description = "Rebuilds each damaged or missing file of the set from the slices "
                           "found and the recovery slices. A rebuilt file takes its name only "
                           "when its MD5 holds; the damaged file is kept as NAME.1.",
            .operands = {set}},
           {.name = "create",
            .summary = "make a recovery set",
            .description = "Makes SET.par2 and its volume files SET.volFIRST+COUNT.par2 for the "
                           "FILEs. No file is replaced. Prints the paths written.",
            .options = {{.name = "-r",
                         .value = "PERCENT",
                         .help = "recovery slices as a share of the input slices (default 5)"},
                        {.name = "-s",
                         .value = "SLICE",
                         .help = "the slice size in bytes, a multiple of 4 (default: for at "
                                 "most 2000 slices)"},
                        {.name = "-o",
                         .value = "SET.par2",
                         .help = "the index file to make",
                         .complete = Complete::kFile,
                         .required = true}},
            .operands = {{.name = "FILE", .max = kMany, .help = "a file to protect"}}}},
  };
}

// Names from a set go to a terminal: control characters are shown as "?".
std::string Shown(std::string text) {
  for (char& c : text) {
    // The cast matters where char is signed: a byte of a UTF-8 name such as 0xC3 would be negative
    // there, count as below 0x20 and turn into "?".
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

// "3, 7-9, 12": 1-based slice numbers.
std::string SliceList(const std::vector<std::uint32_t>& slices) {
  // Joins runs of consecutive numbers, which needs the slices in ascending order. For {2, 6, 7, 8,
  // 11}: 2 stands alone and gives "3"; from i = 1, j runs on to 3 and gives "7-9"; i then jumps to
  // 4, which gives "12". An empty list gives an empty string.
  std::string out;
  for (std::size_t i = 0; i < slices.size();) {
    std::size_t j = i;
    while (j + 1 < slices.size() && slices[j + 1] == slices[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += std::to_string(slices[i] + 1);
    if (j > i) out += "-" + std::to_string(slices[j] + 1);
    i = j + 1;
  }
  return out;
}

// The words may carry the verb too: with "file is" and "files are", 1 gives "1 file is" and 0
// gives "0 files are".
std::string Plural(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A set with what was found of it on disk. found.files runs parallel to set.files: the same index
// means the same file in both, which the loops here and in Repair rely on.
struct Loaded {
  par2::RecoverySet set;
  par2::Verification found;
};

// Reads and verifies the set; prints one line per file that is not whole.
std::optional<Loaded> LoadAndVerify(const std::string& path, par2::WorkerPool& pool, CommandIo& io,
                                    ConsoleProgress& progress) {
  progress.Show("reading " + ShortName(path));
  par2::LoadedSet loaded = par2::LoadRecoverySet(path, pool);
  // Without a set there is nothing to verify; nullopt tells the caller that the error is already
  // printed and just the exit code is left to give.
  if (!loaded.set) {
    io.err << Shown(loaded.error) << "\n";
    return std::nullopt;
  }
  Loaded l{std::move(*loaded.set), {}};
  l.found = par2::VerifySet(l.set, pool, [&progress](std::uint64_t done, std::uint64_t total) {
    // Asked first so that no text is built for a line that is not shown.
    if (progress.shown()) progress.Show("verifying " + PercentText(done, total));
  });
  for (std::size_t f = 0; f < l.set.files.size(); ++f) {
    const par2::FileState& st = l.found.files[f];
    const par2::SetFile& sf = l.set.files[f];
    const std::string name = Shown(SplitPath(sf.path).name);
    // A missing file is named with its full slice count; a damaged one with the slices that were
    // not found.
    if (!st.exists) {
      io.out << name << ": missing (" << Plural(sf.slices.size(), "slice", "slices") << ")\n";
    } else if (!st.complete) {
      io.out << name << ": damaged, " << st.missing.size() << " of "
             << Plural(sf.slices.size(), "slice", "slices") << " missing";
      // A file can be incomplete although none of its slices is missing; the list in parentheses
      // is then left out.
      if (!st.missing.empty()) io.out << " (" << SliceList(st.missing) << ")";
      io.out << "\n";
    }
  }
  return l;
}

// The verdict line and its exit code for a set that is not whole.
int Verdict(const Loaded& l, CommandIo& io) {
  // missing counts slices over the whole set, not files, because a recovery slice can stand in for
  // a missing slice of whichever file.
  const std::uint32_t missing = l.found.missing;
  const std::size_t have = l.set.recovery.size();
  std::size_t bad = 0;
  for (const par2::FileState& st : l.found.files) bad += st.complete ? 0 : 1;
  // Wholeness is judged by the files and not by missing == 0: a file may be incomplete with all
  // its slices found, and it then still needs a repair, reported as repairable with 0 slices
  // missing.
  if (bad == 0) {
    io.out << "all " << Plural(l.set.files.size(), "file is", "files are") << " whole\n";
    return kExitOk;
  }
  // Each missing slice takes one recovery slice, so equal numbers are enough: 5 missing with 5 at
  // hand is repairable, 5 with 3 is not and needs 2 more.
  if (missing <= have) {
    io.out << "repairable: " << Plural(missing, "slice", "slices") << " missing, "
           << Plural(have, "recovery slice", "recovery slices") << " at hand\n";
    // Repair takes this code as its signal to go on, so it must stay apart from the codes of the
    // other two outcomes.
    return kExitNothing;
  }
  // missing is greater than have here, so the unsigned difference cannot wrap around.
  io.out << "not repairable: " << Plural(missing, "slice", "slices") << " missing, "
         << Plural(have, "recovery slice", "recovery slices") << " at hand; "
         << (missing - have) << " more " << (missing - have == 1 ? "is" : "are") << " needed\n";
  return kExitError;
}

int Verify(const ParsedArgs& args, CommandIo& io, ConsoleProgress& progress) {
  par2::WorkerPool pool;
  const std::optional<Loaded> l = LoadAndVerify(args.operands()[0], pool, io, progress);
  if (!l) return kExitError;
  return Verdict(*l, io);
}

// Verifies first, since RepairSet works from that finding, and so prints the same lines as Verify
// before those of the repair.
int Repair(const ParsedArgs& args, CommandIo& io, ConsoleProgress& progress) {
  par2::WorkerPool pool;
  const std::optional<Loaded> l = LoadAndVerify(args.operands()[0], pool, io, progress);
  if (!l) return kExitError;
  const int verdict = Verdict(*l, io);
  // Whole files (kExitOk) need no repair and too few recovery slices (kExitError) allow none; in
  // both cases Verdict has said so and no file is touched.
  if (verdict != kExitNothing) return verdict;
  const par2::RepairResult r = par2::RepairSet(
      l->set, l->found, pool,
      [&progress](const char* stage, std::uint64_t done, std::uint64_t total) {
        if (progress.shown()) progress.Show(std::string(stage) + " " + PercentText(done, total));
      },
      kMemoryBudget);
  // An error of the repair as a whole; what went wrong with a single file is in its own entry
  // below.
  if (!r.error.empty()) {
    io.err << Shown(args.operands()[0]) << ": " << r.error << "\n";
    return kExitError;
  }
  for (const par2::RepairedFile& f : r.files) {
    // f.file is an index into the set's files, not a position in r.files.
    const std::string name = Shown(SplitPath(l->set.files[f.file].path).name);
    // One file that could not be rebuilt does not keep the others from being reported.
    if (!f.repaired) {
      io.err << Shown(f.error) << "\n";
      continue;
    }
    io.out << name << ": repaired";
    if (!f.kept_as.empty()) io.out << ", the damaged file kept as " << Shown(SplitPath(f.kept_as).name);
    io.out << "\n";
  }
  return r.ok ? kExitOk : kExitNothing;
}

bool EndsWithPar2(const std::string& path) { return EndsWithNoCase(path, ".par2"); }

// Reads 1 to 18 decimal digits and nothing else: "-5", "5%", an empty text and an absent option
// all give nullopt. 18 digits stay below 10^18, well under the 64-bit limit of about 1.8 * 10^19,
// so the sum cannot overflow.
std::optional<std::uint64_t> Number(const std::optional<std::string>& text) {
  if (!text || text->empty() || text->size() > 18) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : *text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return v;
}

int Create(const ParsedArgs& args, CommandIo& io, ConsoleProgress& progress) {
  par2::CreateOptions options;
  // Dereferenced without a test because the table marks -o as required; if that mark goes, this
  // line needs a check.
  options.par2_path = *args.Value("-o");
  options.files = args.operands();
  options.memory_budget = kMemoryBudget;
  options.creator = "Created by mimkelv-cli.";
  if (args.Has("-r")) {
    const auto percent = Number(args.Value("-r"));
    // More than 100 is allowed, as a set may hold more recovery slices than input slices. The
    // bound of 1000 also makes the cast to 32 bits below lossless.
    if (!percent || *percent > 1000) return UsageError(io, "par2 create", "-r takes a whole percentage");
    options.percent = static_cast<std::uint32_t>(*percent);
  }
  if (args.Has("-s")) {
    const auto slice = Number(args.Value("-s"));
    // Zero needs its own test, since 0 % 4 is 0 as well.
    if (!slice || *slice == 0 || *slice % 4 != 0)
      return UsageError(io, "par2 create", "-s takes a slice size that is a multiple of 4");
    options.slice_size = *slice;
  }
  // Tested before the pool and the engine start, so bad usage leaves no file behind.
  if (!EndsWithPar2(options.par2_path))
    return UsageError(io, "par2 create", "the index file's name must end in .par2");
  par2::WorkerPool pool;
  const par2::CreateResult r = par2::CreateRecoverySet(
      options, pool, [&progress](const char* stage, std::uint64_t done, std::uint64_t total) {
        if (progress.shown()) progress.Show(std::string(stage) + " " + PercentText(done, total));
      });
  if (!r.ok) {
    io.err << Shown(r.error) << "\n";
    return kExitError;
  }
  for (const std::string& p : r.written) io.out << p << "\n";
  return kExitOk;
}

int Run(const std::vector<std::string>& args, CommandIo& io) {
  return RunByTable("par2", Par2Table(), args, io,
                    [](const ParsedArgs& a, CommandIo& io, ConsoleProgress& progress) {
                      if (a.action() == "verify") return Verify(a, io, progress);
                      if (a.action() == "repair") return Repair(a, io, progress);
                      // create is the one action left; a new action in the table needs its own
                      // test above this line, or it would run as create.
                      return Create(a, io, progress);
                    });
}

}  // namespace

// The table goes in as a function beside Run, so it can be had without running the command.
Command Par2Command() { return {"par2", Par2Table, Run}; }

}  // namespace mimkelv::cli
