// The asynchronous task runtime: an Asio io_context run by one worker per processor, and the
// blocking pool that tasks hand their blocking work to. Created on first use, never torn down.
#pragma once

#include "blocking_pool.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <atomic>
#include <exception>
#include <expected>
#include <string>
#include <type_traits>
#include <utility>

namespace korvane {

class Runtime {
 public:
  static Runtime& get();

  boost::asio::io_context& io() { return io_; }
  BlockingPool& blocking() { return blocking_; }
  std::size_t worker_count() const { return workers_; }

 private:
  Runtime();
  boost::asio::io_context io_;
  BlockingPool blocking_;
  std::size_t workers_;
};

// The runtime's text for a blocking job that ended by throwing instead of returning.
std::string job_failure_text(std::uint64_t job_id, std::exception_ptr failure);

std::uint64_t next_job_id();

// Runs `job` on the blocking pool and resumes the awaiting task on the runtime when it ends.
// A job that throws yields the runtime's failure text; whatever lock it held is poisoned.
// Name the job before awaiting (`auto job = [...]{...}; co_await run_blocking(std::move(job));`):
// g++ 12 frees a closure temporary with non-trivial captures inside a co_await expression twice.
template <class F, class R = std::invoke_result_t<F&>>
boost::asio::awaitable<std::expected<R, std::string>> run_blocking(F job) {
  using Outcome = std::expected<R, std::string>;
  return boost::asio::async_initiate<decltype(boost::asio::use_awaitable), void(Outcome)>(
      [](auto handler, F job) {
        auto executor = boost::asio::get_associated_executor(handler);
        Runtime::get().blocking().submit(
            [job = std::move(job), handler = std::move(handler), executor]() mutable {
              std::uint64_t id = next_job_id();
              Outcome out = [&]() -> Outcome {
                try {
                  return Outcome(job());
                } catch (...) {
                  return std::unexpected(job_failure_text(id, std::current_exception()));
                }
              }();
              boost::asio::post(executor, [handler = std::move(handler),
                                           out = std::move(out)]() mutable {
                std::move(handler)(std::move(out));
              });
            });
      },
      boost::asio::use_awaitable, std::move(job));
}

}  // namespace korvane
