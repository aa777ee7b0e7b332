// Where a command writes: the process's standard output or error (buffered,
// for reports of millions of lines) or a string (for tests).
#pragma once

#include <string>
#include <string_view>

namespace cmd_standin {

class Output {
 public:
  virtual ~Output() = default;
  virtual void write(std::string_view text) = 0;
  virtual void flush() {}
  // False once a write failed (disk full, closed pipe); tools may stop early.
  virtual bool good() const { return true; }
};

class FdOutput final : public Output {
 public:
  explicit FdOutput(int fd) : fd_(fd) {}
  ~FdOutput() override { flush(); }
  FdOutput(const FdOutput&) = delete;
  FdOutput& operator=(const FdOutput&) = delete;

  void write(std::string_view text) override;
  void flush() override;
  bool good() const override { return error_ == 0; }
  int error() const { return error_; }
  // Writes what is buffered and closes the descriptor. Returns the errno of
  // the first failed write or of the close (where a file system may report
  // a late failure), 0 when everything reached the file.
  int close();

 private:
  static constexpr std::size_t kBufferBytes = 1 << 16;
  int fd_ = -1;
  int error_ = 0;  // errno of the first failed write; later writes are dropped
  std::string buffer_;
};

class StringOutput final : public Output {
 public:
  void write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace cmd_standin
