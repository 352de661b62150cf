#include "model/chunks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kavelo::model {
namespace {

// Parts of fewer items than this are not worth handing to another thread.
constexpr std::size_t MIN_PART_ITEMS = 2048;

std::size_t cores() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16); }

using Body = std::function<void(std::size_t, std::size_t, std::size_t)>;

// One call of run_in_chunks: its parts are taken in turn by the caller and the pool.
struct Job {
    const Body* body = nullptr;
    std::size_t n = 0;
    std::size_t chunks = 0;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;

    std::size_t bounds(std::size_t c) const { return n / chunks * c + std::min(c, n % chunks); }

    // Runs parts until none is left; false when this thread found none to take.
    bool work() {
        bool took = false;
        for (std::size_t c = next.fetch_add(1); c < chunks; c = next.fetch_add(1)) {
            took = true;
            (*body)(c, bounds(c), bounds(c + 1));
            if (done.fetch_add(1) + 1 == chunks) {
                const std::lock_guard<std::mutex> lock(mutex);
                finished.notify_all();
            }
        }
        return took;
    }
};

// Threads started once, one per core beside the caller, that wait for jobs. Starting threads
// for every scan costs more than a small scan, and on a busy machine the last thread to be
// scheduled set the time of the whole scan.
class Pool {
public:
    Pool() {
        const std::size_t helpers = cores() - 1;
        for (std::size_t t = 0; t < helpers; ++t) {
            try {
                std::thread(&Pool::serve, this).detach();
                ++threads_;
            } catch (const std::system_error&) {
                break;  // the threads started so far and the callers share the parts
            }
        }
    }

    std::size_t threads() const { return threads_; }

    void run(const std::shared_ptr<Job>& job) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(job);
        }
        if (job->chunks > 2) {
            wake_.notify_all();
        } else {
            wake_.notify_one();
        }
        job->work();
        {
            std::unique_lock<std::mutex> lock(job->mutex);
            job->finished.wait(lock, [&] { return job->done.load() == job->chunks; });
        }
        drop(job);
    }

private:
    void drop(const std::shared_ptr<Job>& job) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto at = std::find(jobs_.begin(), jobs_.end(), job);
        if (at != jobs_.end()) jobs_.erase(at);
    }

    void serve() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return !jobs_.empty(); });
                job = jobs_.front();
            }
            // A job whose parts are all taken leaves the queue, so that the next one is seen.
            if (!job->work()) drop(job);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> jobs_;
    std::size_t threads_ = 0;
};

Pool& pool() {
    // Never destroyed: its threads wait for work until the process ends.
    static Pool* const instance = new Pool;
    return *instance;
}

}  // namespace

std::size_t chunk_count(std::size_t n, std::size_t min_parallel) {
    if (n < min_parallel || min_parallel == 0) return 1;
    // Several parts per core: a thread that the system holds back delays only a small part.
    return std::clamp<std::size_t>(n / MIN_PART_ITEMS, 1, cores() * 8);
}

void run_in_chunks(std::size_t n, std::size_t chunks, const Body& body) {
    chunks = std::max<std::size_t>(1, std::min(chunks, std::max<std::size_t>(n, 1)));
    auto job = std::make_shared<Job>();
    job->body = &body;
    job->n = n;
    job->chunks = chunks;
    if (chunks == 1 || pool().threads() == 0) {
        job->work();
        return;
    }
    pool().run(job);
}

}  // namespace kavelo::model
