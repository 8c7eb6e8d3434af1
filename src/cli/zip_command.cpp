/*
 * Runs the ZIP operations from the command line: list, add, extract and delete. Run parses by the
 * table, takes the password from the given stream when asked to, refuses an archive path that is
 * something other than a regular file, and calls the function of the action. Those work through
 * the archive library and translate its ZipCode results into a line on io.err and an exit code.
 * kExitError mostly means that the operation failed, kExitNothing that a part was skipped or
 * damaged. The input stream and the terminal flag are parameters, so RunZip can feed a password
 * from another stream.
 */
#include "cli/zip_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "cli/command_run.h"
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

// A function, since list, add and extract each put their own copy into their options; delete has
// no password option.
Option PasswordStdin() {
  return {.name = "--password-stdin",
          .help =
              "read the password from standard input (one line); typed on a terminal, it "
              "is not shown"};
}

CommandTable ZipTable() {
  const Operand archive{.name = "ARCHIVE", .help = "the ZIP archive"};
  return {
      .name = "zip",
      .summary = "list, add to, extract from and delete from ZIP archives",
      .description =
          "The archive operations of the program without its windows. A password "
          "comes only from standard input, never from an argument.",
      .actions =
          {{.name = "list",
            .summary = "list the items of an archive",
            .description = "Prints one row per item (date-time, compressed size, uncompressed "
                           "size, ratio, name, separated by tabs), then a line \"N items, C "
                           "compressed, U uncompressed\".",
            .options = {PasswordStdin()},
            .operands = {archive}},
           {.name = "add",
            .summary = "add files to an archive, made when missing",
            .description = "Adds each FILE to ARCHIVE (made when missing) under its own name, "
                           "replacing the item of that name; with a password, as AES-256. "
                           "Updates of one archive from several runs follow one another.",
            .options = {PasswordStdin()},
            .operands = {archive, {.name = "FILE", .max = kMany, .help = "a file to add"}}},
           {.name = "extract",
            .summary = "extract items from an archive",
            .description = "Extracts the items NAMEd, or every item, into DIR (default: the "
                           "archive's own folder) under their plain names; an existing file is "
                           "never replaced. Prints the path of each file written.",
            .options = {PasswordStdin(),
                        {.name = "-d",
                         .value = "DIR",
                         .help = "extract into DIR",
                         .complete = Complete::kDirectory}},
            .operands = {archive,
                         {.name = "NAME",
                          .min = 0,
                          .max = kMany,
                          .help = "an item's stored name (the same without regard to case "
                                  "when none is equal)",
                          .complete = Complete::kNothing}}},
           {.name = "delete",
            .summary = "delete items from an archive",
            .description = "Deletes the items NAMEd; every NAME must be in the archive.",
            .operands = {archive,
                         {.name = "NAME",
                          .max = kMany,
                          .help = "an item's stored name",
                          .complete = Complete::kNothing}}}},
  };
}

// For failures that end the action; a problem with one file or item is reported in place with
// kExitNothing instead.
int Fail(CommandIo& io, const std::string& file, ZipCode code) {
  io.err << file << ": " << ZipErrorText(code) << "\n";
  return kExitError;
}

// Only a regular file is taken for an archive: a FIFO would keep the reader waiting and a device
// has no end to read the directory from.
bool RefusedAsNoRegularFile(const std::string& archive, CommandIo& io) {
  struct stat st;
  // stat follows links, so a link to a regular file passes. A path that stat cannot reach passes
  // too: add may have to make the archive, and the other actions report its absence themselves.
  if (::stat(archive.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return false;
  io.err << archive << ": not a regular file\n";
  return true;
}

// Items that were read, from an archive whose end says it is damaged: said after them.
int ReportDamagedEnd(const std::string& archive, CommandIo& io, int status) {
  io.err << archive << ": " << ZipErrorText(ZipCode::kEndRecordDamaged) << "\n";
  // Just a clean result is lowered; a status already set by an earlier problem stays.
  return status == kExitOk ? kExitNothing : status;
}

int List(const std::string& archive, CommandIo& io) {
  // The listing code takes its archive from an AppState; the folder and the name are the two
  // fields set for it here.
  AppState state;
  const SplitResult split = SplitPath(archive);
  state.SelectedDir = split.dir;
  state.SelectedName = split.name;
  // Existence comes first so that a missing archive and an empty one get different messages.
  if (!FileExists(archive)) return Fail(io, archive, ZipCode::kNoArchive);
  // An empty file holds not even the end record of an archive without items.
  if (FileSize(archive) == 0) return Fail(io, archive, ZipCode::kNotAnArchive);
  // Rows go out as they are read: an archive of any size lists in constant memory.
  std::int64_t rows = 0;
  // The rows are counted here because they are not kept: each one is printed and dropped.
  const ListingOutcome listing = StreamArchiveListing(state, [&](ArchiveRow&& row) {
    io.out << row.text << '\n';
    ++rows;
  });
  // Nothing was listed as an archive in this case. The test below is for one that went wrong after
  // some items: its rows are already printed, and the error follows them in place of the summary
  // line.
  if (!listing.replaced) return Fail(io, archive, ZipCode::kNotAnArchive);
  if (!listing.ok && listing.count > 0) return Fail(io, archive, ZipCode::kDamaged);
  // The compressed figure is the size of the archive file itself, directory and headers included,
  // so it can exceed the sum of the rows' compressed sizes.
  const std::int64_t compressed = FileSize(archive);
  io.out << rows << " items, " << compressed << " compressed, " << listing.total
         << " uncompressed\n";
  if (ZipEndRecordDamaged(archive)) return ReportDamagedEnd(archive, io, kExitOk);
  return kExitOk;
}

int Add(const ParsedArgs& z, const std::string& password, CommandIo& io,
        ConsoleProgress& progress) {
  const std::string& archive = z.operands()[0];
  const std::vector<std::string> files(z.operands().begin() + 1, z.operands().end());
  int status = kExitOk;
  std::vector<std::string> readable;
  for (const std::string& f : files) {
    // A negative size marks a file that cannot be read. It is left out and the rest are still
    // added, with kExitNothing as the final code.
    if (FileSize(f) < 0) {
      io.err << f << ": cannot be read\n";
      status = kExitNothing;
    } else {
      readable.push_back(f);
    }
  }
  // Returns before ZipAdd, so a run without a single readable file neither makes nor changes an
  // archive.
  if (readable.empty()) return kExitError;
  ZipAddOptions options;
  // Empty when no password was asked for; the items are then added without encryption.
  options.password = password;
  // Updates of one archive from several runs follow one another.
  options.lock_wait_ms = kQueueForLock;
  if (progress.shown()) {
    const std::string head = "adding to " + ShortName(archive) + ": ";
    // head is captured by value because this block ends before ZipAdd calls the function; progress
    // belongs to the caller and outlives the call.
    options.progress = [&progress, head](std::uint64_t written) {
      progress.Show(head + SizeText(written) + " written");
    };
  }
  const ZipCode code = ZipAdd(archive, readable, options);
  // Kept apart from the other failures, which end in kExitError: here it was an input that could
  // not be read.
  if (code == ZipCode::kReadFailed) {
    io.err << archive << ": " << ZipErrorText(code) << "\n";
    return kExitNothing;
  }
  if (code != ZipCode::kOk) return Fail(io, archive, code);
  return status;
}

int Extract(const ParsedArgs& z, const std::string& password, CommandIo& io,
            ConsoleProgress& progress) {
  const std::vector<std::string>& operands = z.operands();
  const std::string& archive = operands[0];
  // For a bare archive name the folder is empty. It skips the directory test below and becomes "."
  // in target_dir.
  const std::string dir = z.Value("-d").value_or(SplitPath(archive).dir);
  if (!dir.empty() && !IsDirectory(dir)) {
    io.err << dir << ": not a directory\n";
    return kExitError;
  }
  ZipCode code;
  auto reader = ZipReader::Open(archive, &code);
  if (!reader) return Fail(io, archive, code);
  std::vector<std::int64_t> indexes;
  int status = kExitOk;
  // The archive alone means all of its items, in archive order; with names, the items are taken in
  // the order of the operands.
  if (operands.size() == 1) {
    for (std::int64_t i = 0; i < reader->Count(); ++i) indexes.push_back(i);
  } else {
    for (std::size_t k = 1; k < operands.size(); ++k) {
      const std::int64_t i = reader->Find(operands[k]);
      // An unknown name is reported and passed over; the other named items are still extracted.
      if (i < 0) {
        io.err << archive << ": " << operands[k] << ": " << ZipErrorText(ZipCode::kNoSuchItem)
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
  // The extraction limits are read from the program's own folder, so they are not options of this
  // command.
  options.limits = ReadZipLimits(ResolveAppDir());
  std::vector<ZipReader::Job> jobs;
  jobs.reserve(indexes.size());
  // The position in jobs is not the index in the archive: for items 4 and 9, jobs[1].index is 9.
  // The callback below gets the position k and must go through jobs[k].
  for (std::int64_t i : indexes) jobs.push_back({i, reader->TargetIn(i, target_dir), false});
  const std::string head = "extracting " + ShortName(archive) + ": ";
  reader->ExtractAll(jobs, options, [&](std::size_t k, ZipCode c, bool wrote) {
    if (progress.shown()) progress.Show(head + PercentText(k + 1, jobs.size()));
    if (c == ZipCode::kOk) {
      // An item can succeed without a file being written; no path is printed then, since the
      // output lists written files.
      if (wrote) io.out << jobs[k].target << '\n';
      return;
    }
    // Names the item as stored in the archive, which may differ from the target's name.
    ZipItemInfo info;
    reader->ItemByIndex(jobs[k].index, &info);
    io.err << archive << ": " << info.name << ": " << ZipErrorText(c) << "\n";
    status = kExitNothing;
  });
  // Tested after the extraction, so that the items that could be read are written first and status
  // already holds their outcome.
  if (reader->EndRecordDamaged()) return ReportDamagedEnd(archive, io, status);
  return status;
}

int Delete(const ParsedArgs& z, CommandIo& io) {
  const std::string& archive = z.operands()[0];
  const std::vector<std::string> names(z.operands().begin() + 1, z.operands().end());
  // All names go in with one call, so they are judged together. Like add, it waits its turn when
  // another run holds the archive.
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
  return RunByTable("zip", ZipTable(), args, io,
                    [&](const ParsedArgs& z, CommandIo& io, ConsoleProgress& progress) {
                      const bool password_stdin = z.Has("--password-stdin");
                      // The prompt goes to io.err, which keeps io.out for results that may be
                      // piped on.
                      const std::string password =
                          password_stdin ? ReadPasswordLine(in, terminal, io.err) : std::string();
                      // An empty line would give an unprotected archive, or try no password.
                      if (password_stdin && password.empty()) {
                        io.err << z.operands()[0]
                               << ": the password read from standard input is empty\n";
                        return kExitError;
                      }
                      // Stands before the actions because all four open this path. The password
                      // line has already been taken from the stream by now.
                      if (RefusedAsNoRegularFile(z.operands()[0], io)) return kExitError;
                      if (z.action() == "list") return List(z.operands()[0], io);
                      if (z.action() == "add") return Add(z, password, io, progress);
                      if (z.action() == "extract") return Extract(z, password, io, progress);
                      // delete is what remains; a new action in the table needs its own test above
                      // this line, or it would delete.
                      return Delete(z, io);
                    });
}

int RunFromStdin(const std::vector<std::string>& args, CommandIo& io) {
  // On a terminal the password is prompted for and not echoed; from a pipe or a file it is read as
  // a plain line.
  return Run(args, io, std::cin, ::isatty(STDIN_FILENO) == 1);
}

}  // namespace

int RunZip(const std::vector<std::string>& args, CommandIo& io, std::istream& in) {
  // terminal is false: the stream given need not be standard input, so there is no prompt and no
  // echo to switch off.
  return Run(args, io, in, false);
}

Command ZipCommand() { return {"zip", ZipTable, RunFromStdin}; }

}  // namespace mimkelv::cli
