/*
 * Starts one detached thread per processor, each running the shared io_context, and supplies job
 * numbers and failure text for blocking jobs.
 */
#include "runtime.hpp"

#include <boost/asio/executor_work_guard.hpp>
#include <fmt/format.h>

#include <stdexcept>
#include <thread>

namespace korvane {

Runtime::Runtime() : workers_(std::max(1u, std::thread::hardware_concurrency())) {
  for (std::size_t i = 0; i < workers_; ++i) {
    std::thread([this] {
      // The work guard keeps run() from returning while the context has nothing queued, so the
      // worker stays alive.
      auto guard = boost::asio::make_work_guard(io_);
      io_.run();
    }).detach();
  }
}

Runtime& Runtime::get() {
  // Leaked on purpose: detached workers and jobs may still run while the process exits.
  static Runtime* runtime = new Runtime();
  return *runtime;
}

std::uint64_t next_job_id() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

std::string job_failure_text(std::uint64_t job_id, std::exception_ptr failure) {
  std::string message = "unknown error";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  // A thrown non-std::exception keeps "unknown error". Job 3 throwing runtime_error("x") gives:
  // task 3 panicked with message "x".
  return fmt::format("task {} panicked with message \"{}\"", job_id, message);
}

}  // namespace korvane
