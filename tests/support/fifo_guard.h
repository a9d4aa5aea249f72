#pragma once
// A FIFO under a file's name, for tests that the program opens only regular files.
//
// Opening a FIFO for reading waits for a writer, so code that does so would hang its test for
// good. The guard plays that writer when the test has not finished with the FIFO after a few
// seconds: such code then gets an empty stream and fails its test (rescued() says it had to),
// while code that refuses the FIFO costs no waiting at all.
//
//   testsupport::FifoGuard fifo(path("pipe.kt2"));
//   ASSERT_TRUE(fifo.made());
//   ... open it through the program ...
//   fifo.release();  EXPECT_FALSE(fifo.rescued());
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

class FifoGuard {
public:
    explicit FifoGuard(const QString& path) : path_(QFile::encodeName(path))
    {
        made_ = ::mkfifo(path_.constData(), 0600) == 0;
        if (made_)
            watchdog_ = std::thread([this] { watch(); });
    }
    ~FifoGuard() { release(); }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool made() const { return made_; }
    // True when a reader was still waiting in the FIFO's open and had to be let go.
    bool rescued() const { return rescued_; }

    // The test is done with the FIFO: the watchdog ends at once.
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        if (watchdog_.joinable())
            watchdog_.join();
    }

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        if (changed_.wait_for(lock, std::chrono::seconds(3), [this] { return released_; }))
            return;
        // Succeeds only when a reader is waiting in its open; closing at once gives it an
        // empty stream.
        const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            rescued_ = true;
            ::close(fd);
        }
    }

    QByteArray path_;
    bool made_ = false;
    std::atomic<bool> rescued_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    std::thread watchdog_;
};

} // namespace testsupport
