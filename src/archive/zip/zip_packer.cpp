/*
 * Packs small files into raw deflate data on worker threads while the writer takes the results in
 * order. Each job's atomic state decides who packs it: a worker or the thread in Await, whichever
 * moves it out of kWaiting first. The writer calls Start once, then Await and Release for each
 * job; Release moves the window that holds the workers back.
 */
#include "archive/zip/zip_packer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>

namespace mimkelv {
namespace {

// The order matters: Await waits for a state of at least kPacked, so a released job counts as done
// too.
enum : int { kWaiting, kPacking, kPacked, kReleased };

// Packed files that may wait for the writer at one time.
constexpr std::size_t kWindow = 64;

// Negative window bits give raw deflate data without the zlib header and trailer, as ZIP items
// store it.
z_stream* NewStream(int level) {
  auto* z = new z_stream{};
  if (deflateInit2(z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    delete z;
    return nullptr;
  }
  return z;
}

void FreeStream(void* s) {
  if (!s) return;
  auto* z = static_cast<z_stream*>(s);
  deflateEnd(z);
  delete z;
}

// The whole file; false when it cannot be read.
bool ReadWhole(const std::string& path, std::vector<unsigned char>& buf, std::size_t* n) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::size_t got = 0;
  // A file of 100 bytes gets room for 101. The loop ends only when a read returns 0, so short
  // reads and a file that grows meanwhile are both read to the end.
  std::size_t want = static_cast<std::size_t>(st.st_size) + 1;  // one more shows a grown file
  bool ok = true;
  for (;;) {
    if (buf.size() < got + want) buf.resize(got + want);
    const ssize_t r = ::read(fd, buf.data() + got, buf.size() - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      ok = false;
      break;
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
    want = 64 * 1024;
  }
  ::close(fd);
  *n = got;
  return ok;
}

}  // namespace

ZipPacker::~ZipPacker() {
  {
    std::lock_guard<std::mutex> l(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  // A worker finishes the job in hand before it sees stop_, so the jobs must outlive the packer.
  for (std::thread& t : threads_) t.join();
  FreeStream(own_stream_);
}

void ZipPacker::Start(std::vector<Job*> jobs, int threads) {
  jobs_ = std::move(jobs);
  for (int i = 0; i < threads && threads > 1; ++i) threads_.emplace_back([this] { Work(); });
}

// A failure is only marked in the job, which still becomes kPacked; whoever awaits it must look at
// failed before using data. A null stream fails the same way.
void ZipPacker::Pack(Job& job, void* stream) {
  static thread_local std::vector<unsigned char> input;
  std::size_t n = 0;
  auto* z = static_cast<z_stream*>(stream);
  if (!z || !ReadWhole(job.path, input, &n)) {
    job.failed = true;
    return;
  }
  job.size = n;
  job.crc = static_cast<std::uint32_t>(crc32_z(0L, input.data(), n));
  deflateReset(z);
  // With room for the bound, a single deflate call with Z_FINISH can complete the stream; the
  // excess is cut off afterwards.
  job.data.resize(deflateBound(z, static_cast<uLong>(n)));
  z->next_in = input.data();
  z->avail_in = static_cast<uInt>(n);
  z->next_out = job.data.data();
  z->avail_out = static_cast<uInt>(job.data.size());
  if (deflate(z, Z_FINISH) != Z_STREAM_END) {
    job.failed = true;
    job.data.clear();
    return;
  }
  job.data.resize(z->total_out);
  if (input.size() > 4 * kPackAheadMaxSize) std::vector<unsigned char>().swap(input);
}

void ZipPacker::Work() {
  z_stream* z = NewStream(level_);
  for (;;) {
    std::unique_lock<std::mutex> l(mutex_);
    // With low_ at 10, jobs up to index 73 may be taken; the next must wait until job 10 is
    // released.
    changed_.wait(l, [this] { return stop_ || next_ >= jobs_.size() || next_ < low_ + kWindow; });
    if (stop_ || next_ >= jobs_.size()) break;
    Job& job = *jobs_[next_++];
    l.unlock();
    int expected = kWaiting;
    // The job may have been taken by Await or released already; then this worker leaves it alone
    // and looks at the next.
    if (!job.state.compare_exchange_strong(expected, kPacking)) continue;
    Pack(job, z);
    {
      // The state changes under the mutex so that a waiter between its check and its sleep cannot
      // miss the notification.
      std::lock_guard<std::mutex> g(mutex_);
      job.state = kPacked;
    }
    changed_.notify_all();
  }
  FreeStream(z);
}

void ZipPacker::Await(Job& job) {
  int expected = kWaiting;
  if (job.state.compare_exchange_strong(expected, kPacking)) {
    if (!own_stream_) own_stream_ = NewStream(level_);
    Pack(job, own_stream_);
    {
      std::lock_guard<std::mutex> g(mutex_);
      job.state = kPacked;
    }
    changed_.notify_all();
    return;
  }
  std::unique_lock<std::mutex> l(mutex_);
  changed_.wait(l, [&job] { return job.state >= kPacked; });
}

void ZipPacker::Release(Job& job) {
  {
    std::unique_lock<std::mutex> l(mutex_);
    // A job being packed has its data written by another thread, so it must not be freed yet. One
    // still waiting is released unpacked, and no worker takes it later.
    changed_.wait(l, [&job] { return job.state != kPacking; });
    if (job.state == kReleased) return;
    std::vector<unsigned char>().swap(job.data);
    job.state = kReleased;
    while (low_ < jobs_.size() && jobs_[low_]->state == kReleased) ++low_;
  }
  changed_.notify_all();
}

}  // namespace mimkelv
