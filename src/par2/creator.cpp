#include "par2/creator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "base/atomic_file.h"
#include "base/file_ops.h"
#include "base/path_rules.h"
#include "par2/gf16.h"
#include "par2/packet_format.h"
#include "par2/packet_reader.h"
#include "par2/recovery_set.h"
#include "par2/slice_products.h"
#include "par2/verifier.h"
#include "par2/worker_pool.h"

namespace mimkelv::par2 {
namespace {

constexpr std::size_t kReadBlock = 4u << 20;

int Digits(std::uint32_t v) {
  int d = 1;
  for (; v >= 10; v /= 10) ++d;
  return d;
}

bool PwriteAll(int fd, const void* data, std::size_t n, std::uint64_t at) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (n > 0) {
    const ssize_t w = ::pwrite(fd, p, n, static_cast<off_t>(at));
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
    at += static_cast<std::uint64_t>(w);
  }
  return true;
}

struct InputFile {
  std::string path;
  std::string name;
  std::uint64_t length = 0;
  FileDescription desc;
  std::vector<SliceChecksum> slices;
  std::uint32_t first_slice = 0;
};

// One volume file: its recovery packets' places and the copies of the index's packets after
// them.
struct Volume {
  std::unique_ptr<AtomicFileWriter> writer;
  std::uint32_t first = 0, count = 0;
  std::vector<std::uint64_t> packet_at;  // each recovery packet's header
  std::vector<Hash> md5;                 // each recovery packet's MD5, once known
};

}  // namespace

std::vector<std::pair<std::uint32_t, std::uint32_t>> VolumePlan(std::uint32_t count) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> plan;
  std::uint32_t first = 0, size = 1;
  while (first < count) {
    const std::uint32_t n = std::min(size, count - first);
    plan.emplace_back(first, n);
    first += n;
    size = size <= (1u << 30) ? size * 2 : size;
  }
  return plan;
}

std::string VolumeName(const std::string& stem, std::uint32_t first, std::uint32_t count,
                       int first_digits, int count_digits) {
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, ".vol%0*u+%0*u.par2", first_digits, first, count_digits,
                count);
  return stem + numbers;
}

CreateResult CreateRecoverySet(const CreateOptions& options, WorkerPool& pool,
                               const CreateProgress& progress) {
  CreateResult result;
  if (options.files.empty()) {
    result.error = "no files to protect";
    return result;
  }
  std::vector<InputFile> inputs;
  std::uint64_t total_bytes = 0;
  std::map<std::string, std::string> names;
  // The set names its files without folders: they are looked for beside the index.
  const std::string home = ParentDir(AbsolutePath(options.par2_path));
  for (const std::string& path : options.files) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      result.error = path + ": cannot be read";
      return result;
    }
    if (ParentDir(AbsolutePath(path)) != home) {
      result.error = path + ": not in the folder of " + options.par2_path;
      return result;
    }
    InputFile f;
    f.path = path;
    f.name = SplitPath(path).name;
    f.length = static_cast<std::uint64_t>(st.st_size);
    if (!names.emplace(f.name, path).second) {
      result.error = path + ": another file of the set has the same name";
      return result;
    }
    total_bytes += f.length;
    inputs.push_back(std::move(f));
  }
  std::uint64_t s = options.slice_size;
  if (s == 0) {
    s = (total_bytes + kDefaultSliceCount - 1) / kDefaultSliceCount;
    s = std::max<std::uint64_t>(4, (s + 3) / 4 * 4);
  }
  if (s % 4 != 0 || s > kMaxSliceSize) {
    result.error = "the slice size must be a multiple of 4 and at most " +
                   std::to_string(kMaxSliceSize);
    return result;
  }
  std::uint64_t slices = 0;
  for (const InputFile& f : inputs) slices += (f.length + s - 1) / s;
  if (slices > kMaxInputSlices) {
    result.error = "the files make " + std::to_string(slices) + " slices, more than " +
                   std::to_string(kMaxInputSlices) + "; choose a larger slice size";
    return result;
  }
  const std::uint32_t recovery =
      static_cast<std::uint32_t>((slices * options.percent + 50) / 100);
  if (recovery >= kMaxExponent) {
    result.error = "too many recovery slices; choose a smaller share";
    return result;
  }
  result.slice_size = s;
  result.input_slices = static_cast<std::uint32_t>(slices);
  result.recovery_slices = recovery;

  // Slice checksums and the 16 KiB hashes on the pool; the whole-file MD5s, which cannot be
  // split, on threads of their own meanwhile, to be ready by the time the recovery data is.
  std::vector<std::pair<std::string, std::uint64_t>> whole_files;
  for (const InputFile& f : inputs) whole_files.emplace_back(f.path, f.length);
  std::atomic<std::size_t> next_whole{0};
  std::vector<Hash> whole(inputs.size());
  std::vector<char> whole_ok(inputs.size(), 0);
  auto hash_whole = [&] {
    std::vector<std::uint8_t> buf(kReadBlock);
    for (std::size_t f; (f = next_whole.fetch_add(1)) < whole_files.size();) {
      const auto& [path, length] = whole_files[f];
      FileReader file(path);
      Md5Stream md5;
      std::uint64_t at = 0;
      bool ok = file.ok() && file.size == length;
      while (ok && at < length) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(kReadBlock, length - at));
        ok = file.reader().read(at, buf.data(), n) == n;
        md5.Update(buf.data(), n);
        at += n;
      }
      whole[f] = md5.Final();
      whole_ok[f] = ok;
    }
  };
  std::vector<std::thread> whole_threads;
  const unsigned whole_count =
      static_cast<unsigned>(std::min<std::size_t>(inputs.size(), std::max(1u, pool.size() / 4)));
  for (unsigned t = 0; t < whole_count; ++t) whole_threads.emplace_back(hash_whole);
  struct Joiner {
    std::vector<std::thread>& threads;
    ~Joiner() {
      for (std::thread& t : threads)
        if (t.joinable()) t.join();
    }
  } joiner{whole_threads};

  struct SliceTask {
    std::size_t file;
    std::uint32_t slice;
  };
  std::vector<SliceTask> tasks;
  for (std::size_t f = 0; f < inputs.size(); ++f) {
    const std::uint32_t n = static_cast<std::uint32_t>((inputs[f].length + s - 1) / s);
    inputs[f].slices.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) tasks.push_back({f, i});
  }
  std::vector<std::unique_ptr<FileReader>> readers;
  for (const InputFile& f : inputs) readers.push_back(std::make_unique<FileReader>(f.path));
  std::vector<Hash> first16k(inputs.size());
  std::atomic<bool> unreadable{false};
  std::atomic<std::uint64_t> hashed{0};
  pool.Run(tasks.size() + inputs.size(), [&](std::size_t t) {
    if (t >= tasks.size()) {
      const std::size_t f = t - tasks.size();
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(16384, inputs[f].length));
      std::vector<std::uint8_t> buf(n);
      if (n > 0 && readers[f]->reader().read(0, buf.data(), n) != n) unreadable = true;
      first16k[f] = Md5(std::string_view(reinterpret_cast<const char*>(buf.data()), n));
      return;
    }
    const SliceTask& task = tasks[t];
    const std::uint64_t at = static_cast<std::uint64_t>(task.slice) * s;
    const std::uint64_t n = std::min<std::uint64_t>(s, inputs[task.file].length - at);
    if (!SliceChecksumAt(readers[task.file]->reader(), at, n, s, inputs[task.file].slices[task.slice])) {
      unreadable = true;
      return;
    }
    const std::uint64_t now = hashed.fetch_add(n) + n;
    if (progress) progress("hashing", now, total_bytes);
  });
  if (unreadable) {
    result.error = "a file changed or could not be read while it was hashed";
    return result;
  }
  for (std::size_t f = 0; f < inputs.size(); ++f) {
    InputFile& in = inputs[f];
    in.desc.hash_16k = first16k[f];
    in.desc.length = in.length;
    in.desc.name = in.name;
    in.desc.file_id = FileId(in.desc.hash_16k, in.length, in.name);
  }
  std::sort(inputs.begin(), inputs.end(), [](const InputFile& a, const InputFile& b) {
    return HashLess(a.desc.file_id, b.desc.file_id);
  });
  MainPacket main;
  main.slice_size = s;
  std::vector<SliceSource> sources;
  std::vector<std::uint16_t> constants;
  for (InputFile& in : inputs) {
    main.recovery_files.push_back(in.desc.file_id);
    in.first_slice = static_cast<std::uint32_t>(sources.size());
    for (std::uint32_t i = 0; i < in.slices.size(); ++i) {
      const std::uint64_t at = static_cast<std::uint64_t>(i) * s;
      sources.push_back({in.path, at, std::min<std::uint64_t>(s, in.length - at)});
      constants.push_back(InputConstant(static_cast<std::uint32_t>(constants.size())));
    }
  }
  const std::string main_body = MainBody(main);
  const Hash set_id = SetId(main_body);

  // The files, under hidden temporaries until all is written.
  const SplitResult where = SplitPath(options.par2_path);
  const std::string stem = SetStem(where.name);
  const auto plan = VolumePlan(recovery);
  // The first numbers as wide as the slice count, the counts as the largest count.
  std::uint32_t max_count = 0;
  for (const auto& [first, count] : plan) max_count = std::max(max_count, count);
  std::vector<std::string> targets{options.par2_path};
  for (const auto& [first, count] : plan)
    targets.push_back(JoinPath(where.dir, VolumeName(stem, first, count, Digits(recovery),
                                                     Digits(max_count))));
  for (const std::string& t : targets) {
    if (FileExists(t)) {
      result.error = t + ": exists and is not replaced";
      return result;
    }
  }
  // The packets between the recovery packets are made at the end, when the whole-file hashes
  // are known; their lengths are known now.
  std::vector<std::uint64_t> desc_length, ifsc_length;
  for (const InputFile& in : inputs) {
    desc_length.push_back(kHeaderSize + FileDescriptionBody(in.desc).size());
    ifsc_length.push_back(kHeaderSize + 16 + 20 * in.slices.size());
  }
  std::vector<std::uint64_t> critical_lengths{kHeaderSize + main_body.size()};
  for (std::uint64_t l : desc_length) critical_lengths.push_back(l);
  for (std::uint64_t l : ifsc_length) critical_lengths.push_back(l);
  const std::string creator = MakePacket(set_id, PacketType::kCreator, CreatorBody(options.creator));

  std::vector<Volume> volumes(plan.size());
  // For each volume, the order of its packets: recovery k >= 0, or ~critical index.
  std::vector<std::vector<std::int64_t>> order(plan.size());
  std::vector<std::int64_t> exponent_volume(recovery), exponent_index(recovery);
  for (std::size_t v = 0; v < plan.size(); ++v) {
    Volume& vol = volumes[v];
    vol.first = plan[v].first;
    vol.count = plan[v].second;
    vol.writer = std::make_unique<AtomicFileWriter>(targets[v + 1]);
    if (!vol.writer->ok() || !vol.writer->Flush()) {
      result.error = targets[v + 1] + ": cannot be written";
      return result;
    }
    int copies = 1;
    for (std::uint32_t c = vol.count; c >= 2; c /= 2) ++copies;
    const std::size_t crit = critical_lengths.size();
    const std::uint64_t all_crit = static_cast<std::uint64_t>(copies) * crit;
    std::uint64_t emitted = 0, at = 0;
    for (std::uint32_t k = 0; k < vol.count; ++k) {
      order[v].push_back(k);
      vol.packet_at.push_back(at);
      exponent_volume[vol.first + k] = static_cast<std::int64_t>(v);
      exponent_index[vol.first + k] = k;
      at += kHeaderSize + 4 + s;
      const std::uint64_t due = (static_cast<std::uint64_t>(k) + 1) * all_crit / vol.count;
      for (; emitted < due; ++emitted) {
        order[v].push_back(~static_cast<std::int64_t>(emitted % crit));
        at += critical_lengths[emitted % crit];
      }
    }
    vol.md5.resize(vol.count);
  }

  // The recovery data into its places; a slice made in one piece gets its packet's MD5 at once.
  SliceProducts job;
  job.slice_size = s;
  job.inputs = std::move(sources);
  job.outputs = recovery;
  job.memory_budget = options.memory_budget;
  job.factor = [&](std::size_t out, std::size_t in) {
    return GfPow(constants[in], static_cast<std::uint32_t>(out));
  };
  const TypeTag recv_tag = TagOf(PacketType::kRecoverySlice);
  const ProductsResult made = ComputeProducts(
      job, pool,
      [&](std::size_t out, std::uint64_t begin, const std::uint8_t* data, std::size_t n) {
        Volume& vol = volumes[exponent_volume[out]];
        const std::size_t k = static_cast<std::size_t>(exponent_index[out]);
        if (!PwriteAll(vol.writer->fd(), data, n, vol.packet_at[k] + kHeaderSize + 4 + begin))
          return false;
        if (begin == 0 && n == s) {
          Md5Stream md5;
          md5.Update(set_id.data(), set_id.size());
          md5.Update(recv_tag.data(), recv_tag.size());
          std::string e;
          Append32(e, static_cast<std::uint32_t>(out));
          md5.Update(e.data(), e.size());
          md5.Update(data, n);
          vol.md5[k] = md5.Final();
        }
        return true;
      },
      [&](std::uint64_t done, std::uint64_t total) {
        if (progress) progress("computing", done, total);
      });
  if (!made.ok) {
    result.error = made.error;
    return result;
  }
  for (std::thread& t : whole_threads) t.join();
  for (std::size_t f = 0; f < inputs.size(); ++f) {
    if (!whole_ok[f]) {
      result.error = whole_files[f].first + ": changed or could not be read while it was hashed";
      return result;
    }
  }
  // whole[] is in the order of the files given; inputs are sorted by ID now.
  std::map<std::string, Hash> whole_of;
  for (std::size_t f = 0; f < options.files.size(); ++f) whole_of[options.files[f]] = whole[f];
  std::vector<std::string> critical{MakePacket(set_id, PacketType::kMain, main_body)};
  for (InputFile& in : inputs) {
    in.desc.hash_full = whole_of[in.path];
    critical.push_back(MakePacket(set_id, PacketType::kFileDescription, FileDescriptionBody(in.desc)));
  }
  for (const InputFile& in : inputs) {
    critical.push_back(MakePacket(set_id, PacketType::kSliceChecksums,
                                  SliceChecksumsBody({in.desc.file_id, in.slices})));
  }

  // Recovery packets made in pieces: their MD5 from the bytes written.
  for (Volume& vol : volumes) {
    if (made.whole_slices) break;
    FileReader back(vol.writer->temp_path());
    std::vector<std::uint8_t> buf(kReadBlock);
    for (std::uint32_t k = 0; k < vol.count; ++k) {
      Md5Stream md5;
      md5.Update(set_id.data(), set_id.size());
      md5.Update(recv_tag.data(), recv_tag.size());
      std::string e;
      Append32(e, vol.first + k);
      md5.Update(e.data(), e.size());
      std::uint64_t at = vol.packet_at[k] + kHeaderSize + 4, left = s;
      while (left > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, buf.size()));
        if (!back.ok() || back.reader().read(at, buf.data(), n) != n) {
          result.error = vol.writer->target() + ": cannot be read back";
          return result;
        }
        md5.Update(buf.data(), n);
        at += n;
        left -= n;
      }
      vol.md5[k] = md5.Final();
    }
  }
  for (std::size_t v = 0; v < volumes.size(); ++v) {
    Volume& vol = volumes[v];
    std::uint64_t at = 0;
    bool ok = true;
    for (std::int64_t item : order[v]) {
      if (item >= 0) {
        const std::uint32_t k = static_cast<std::uint32_t>(item);
        std::string head = MakeHeader(set_id, PacketType::kRecoverySlice, 4 + s, vol.md5[k]);
        Append32(head, vol.first + k);
        ok = ok && PwriteAll(vol.writer->fd(), head.data(), head.size(), at);
        at += head.size() + s;
      } else {
        const std::string& p = critical[static_cast<std::size_t>(~item)];
        ok = ok && PwriteAll(vol.writer->fd(), p.data(), p.size(), at);
        at += p.size();
      }
    }
    ok = ok && PwriteAll(vol.writer->fd(), creator.data(), creator.size(), at);
    if (!ok) {
      result.error = vol.writer->target() + ": cannot be written";
      return result;
    }
  }
  AtomicFileWriter index(options.par2_path);
  for (const std::string& p : critical) index.Write(p);
  index.Write(creator);
  if (!index.ok()) {
    result.error = options.par2_path + ": cannot be written";
    return result;
  }
  if (index.Commit(Overwrite::kNever) != CommitResult::kDone) {
    result.error = options.par2_path + ": cannot be written";
    return result;
  }
  result.written.push_back(options.par2_path);
  for (Volume& vol : volumes) {
    if (vol.writer->Commit(Overwrite::kNever) != CommitResult::kDone) {
      result.error = vol.writer->target() + ": cannot be written";
      return result;
    }
    result.written.push_back(vol.writer->target());
  }
  result.ok = true;
  return result;
}

}  // namespace mimkelv::par2
