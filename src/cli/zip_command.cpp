/*
 * Lists, adds to, extracts from and deletes from archives at the command line. Run parses the
 * arguments, reads the password line if asked to, and then calls the function for the action;
 * RunFromStdin gives it standard input, RunZip a stream of the caller's. Parse checks the operand
 * count, so the actions can take operands[0] as the archive and the rest as files or names. In Add
 * and Extract, a file or name that cannot be used lowers the exit code to kExitNothing while the
 * others go on.
 */
#include "cli/zip_command.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "cli/password_input.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <optional>

#include "app/app_dir.h"
#include "archive/archive_listing.h"
#include "archive/archive_settings.h"
#include "archive/zip_library.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "core/app_state.h"

namespace mimkelv::cli {
namespace {

struct ZipArgs {
  std::string action;
  bool password_stdin = false;
  std::optional<std::string> dir;
  std::vector<std::string> operands;
};

std::vector<std::string> Usage() {
  return {"zip list [--password-stdin] ARCHIVE", "zip add [--password-stdin] ARCHIVE FILE...",
          "zip extract [--password-stdin] [-d DIR] ARCHIVE [NAME...]",
          "zip delete ARCHIVE NAME..."};
}

int BadUsage(CommandIo& io, const std::string& why) {
  io.err << "mimkelv-cli zip: " << why << "\n";
  for (const std::string& line : Usage()) io.err << "  mimkelv-cli " << line << "\n";
  return kExitError;
}

std::optional<ZipArgs> Parse(const std::vector<std::string>& args, std::string* why) {
  if (args.empty()) {
    *why = "missing action";
    return std::nullopt;
  }
  ZipArgs z;
  z.action = args[0];
  if (z.action != "list" && z.action != "add" && z.action != "extract" && z.action != "delete") {
    *why = "unknown action " + z.action;
    return std::nullopt;
  }
  bool options_done = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!options_done && a == "--") {
      options_done = true;
    } else if (!options_done && a == "--password-stdin" && z.action != "delete") {
      z.password_stdin = true;
    } else if (!options_done && a == "-d" && z.action == "extract") {
      if (++i == args.size()) {
        *why = "-d needs a directory";
        return std::nullopt;
      }
      // The value may itself begin with "-", and a later -d replaces an earlier one.
      z.dir = args[i];
    } else if (!options_done && a.size() > 1 && a[0] == '-') {
      *why = "unknown option " + a;
      return std::nullopt;
    } else {
      // Everything after "--" lands here, and so does a lone "-"; the order is kept, with the
      // archive first.
      z.operands.push_back(a);
    }
  }
  // list and extract can do with the archive alone, add and delete need something to work on:
  // "extract a.zip" passes with one operand, "delete a.zip" is refused. Only list has an upper
  // limit as well.
  const std::size_t need = (z.action == "list" || z.action == "extract") ? 1 : 2;
  if (z.operands.size() < need || (z.action == "list" && z.operands.size() != 1)) {
    *why = "wrong number of arguments";
    return std::nullopt;
  }
  return z;
}

// Returns the exit code so that a caller can report and leave in one statement.
int Fail(CommandIo& io, const std::string& file, ZipCode code) {
  io.err << file << ": " << ZipErrorText(code) << "\n";
  return kExitError;
}

int List(const std::string& archive, CommandIo& io) {
  // The listing call takes its archive from an AppState, so a local one is filled with just the
  // directory and the name.
  AppState state;
  const SplitResult split = SplitPath(archive);
  state.SelectedDir = split.dir;
  state.SelectedName = split.name;
  // Tested first so that a missing file gets its own message instead of the one for a file that is
  // not an archive.
  if (!FileExists(archive)) return Fail(io, archive, ZipCode::kNoArchive);
  // Rows go out as they are read: an archive of any size lists in constant memory.
  std::int64_t rows = 0;
  const ListingOutcome listing = StreamArchiveListing(state, [&](ArchiveRow&& row) {
    io.out << row.text << '\n';
    ++rows;
  });
  if (!listing.replaced) return Fail(io, archive, ZipCode::kNotAnArchive);
  // Rows read before the damage are already on io.out by now; only the summary line is left out.
  if (!listing.ok && listing.count > 0) return Fail(io, archive, ZipCode::kDamaged);
  const std::int64_t compressed = FileSize(archive);
  io.out << rows << " items, " << compressed << " compressed, " << listing.total
         << " uncompressed\n";
  return kExitOk;
}

int Add(const ZipArgs& z, const std::string& password, CommandIo& io) {
  const std::string& archive = z.operands[0];
  const std::vector<std::string> files(z.operands.begin() + 1, z.operands.end());
  int status = kExitOk;
  std::vector<std::string> readable;
  for (const std::string& f : files) {
    // A negative size marks a file that cannot be read. It is left out, and the others are still
    // added.
    if (FileSize(f) < 0) {
      io.err << f << ": cannot be read\n";
      status = kExitNothing;
    } else {
      readable.push_back(f);
    }
  }
  // With no file left the archive is not touched, and the result is an error rather than a partial
  // success.
  if (readable.empty()) return kExitError;
  ZipAddOptions options;
  options.password = password;
  // Updates of one archive from several runs follow one another.
  options.lock_wait_ms = kQueueForLock;
  const ZipCode code = ZipAdd(archive, readable, options);
  // Apart from Fail only in the exit code: kExitNothing instead of kExitError.
  if (code == ZipCode::kReadFailed) {
    io.err << archive << ": " << ZipErrorText(code) << "\n";
    return kExitNothing;
  }
  if (code != ZipCode::kOk) return Fail(io, archive, code);
  // Still kExitNothing if a file was left out above, even though the rest went in.
  return status;
}

int Extract(const ZipArgs& z, const std::string& password, CommandIo& io) {
  const std::string& archive = z.operands[0];
  // Empty when the archive was given as a bare name; the directory test is then skipped and "." is
  // used further down.
  const std::string dir = z.dir ? *z.dir : SplitPath(archive).dir;
  if (!dir.empty() && !IsDirectory(dir)) {
    io.err << dir << ": not a directory\n";
    return kExitError;
  }
  ZipCode code;
  auto reader = ZipReader::Open(archive, &code);
  if (!reader) return Fail(io, archive, code);
  std::vector<std::int64_t> indexes;
  int status = kExitOk;
  // The archive alone means all its items; otherwise only the names given.
  if (z.operands.size() == 1) {
    for (std::int64_t i = 0; i < reader->Count(); ++i) indexes.push_back(i);
  } else {
    for (std::size_t k = 1; k < z.operands.size(); ++k) {
      const std::int64_t i = reader->Find(z.operands[k]);
      // An unknown name is reported and skipped. A name given twice is queued twice.
      if (i < 0) {
        io.err << archive << ": " << z.operands[k] << ": " << ZipErrorText(ZipCode::kNoSuchItem)
               << "\n";
        status = kExitNothing;
      } else {
        indexes.push_back(i);
      }
    }
  }
  const std::string target_dir = dir.empty() ? "." : dir;
  ZipExtractOptions options;
  options.password = password;
  options.limits = ReadZipLimits(ResolveAppDir());
  std::vector<ZipReader::Job> jobs;
  jobs.reserve(indexes.size());
  for (std::int64_t i : indexes) jobs.push_back({i, reader->TargetIn(i, target_dir), false});
  // k counts in jobs, which the callback reads, so jobs must stay unchanged until ExtractAll
  // returns. An item that is kOk but was not written is passed over silently.
  reader->ExtractAll(jobs, options, [&](std::size_t k, ZipCode c, bool wrote) {
    if (c == ZipCode::kOk) {
      if (wrote) io.out << jobs[k].target << '\n';
      return;
    }
    ZipItemInfo info;
    reader->ItemByIndex(jobs[k].index, &info);
    io.err << archive << ": " << info.name << ": " << ZipErrorText(c) << "\n";
    status = kExitNothing;
  });
  return status;
}

int Delete(const ZipArgs& z, CommandIo& io) {
  const std::string& archive = z.operands[0];
  const std::vector<std::string> names(z.operands.begin() + 1, z.operands.end());
  // Waits for the archive's lock in the same way as Add.
  const ZipCode code = ZipDelete(archive, names, kQueueForLock);
  return code == ZipCode::kOk ? kExitOk : Fail(io, archive, code);
}

int Run(const std::vector<std::string>& args, CommandIo& io, std::istream& in, bool terminal) {
#if defined(__GLIBC__)
  // Every packed file gets a fresh compressor state of a few hundred KiB; keeping freed memory
  // instead of returning it to the system each time saves two system calls per file.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  // Item times are converted with the local time zone; without TZ the C library looks the zone
  // file up again for every item.
  if (!std::getenv("TZ")) ::setenv("TZ", ":/etc/localtime", 0);
#endif
  std::string why;
  const std::optional<ZipArgs> z = Parse(args, &why);
  if (!z) return BadUsage(io, why);
  // Read only after Parse has succeeded, so wrong usage is reported without waiting for input. The
  // prompt goes to io.err, which keeps it out of the results on io.out.
  const std::string password =
      z->password_stdin ? ReadPasswordLine(in, terminal, io.err) : std::string();
  // An empty line would give an unprotected archive, or try no password at all.
  if (z->password_stdin && password.empty()) {
    io.err << z->operands[0] << ": the password read from standard input is empty\n";
    return kExitError;
  }
  if (z->action == "list") return List(z->operands[0], io);
  if (z->action == "add") return Add(*z, password, io);
  if (z->action == "extract") return Extract(*z, password, io);
  // Parse lets four actions through, so only delete is left here.
  return Delete(*z, io);
}

int RunFromStdin(const std::vector<std::string>& args, CommandIo& io) {
  // Only a real terminal gets the prompt and has its echo turned off; a pipe or a file is simply
  // read.
  return Run(args, io, std::cin, ::isatty(STDIN_FILENO) == 1);
}

}  // namespace

int RunZip(const std::vector<std::string>& args, CommandIo& io, std::istream& in) {
  // false keeps the terminal's settings untouched, since the line comes from in.
  return Run(args, io, in, false);
}

Command ZipCommand() { return {"zip", &Usage, &RunFromStdin}; }

}  // namespace mimkelv::cli
