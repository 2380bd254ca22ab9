#pragma once

#include <exception>
#include <string>
#include <utility>

// The program's error classes. Each carries the exact text the user is shown,
// without a final period: the error display adds it.
class Exception : public std::exception {
public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }

private:
  std::string message_;
};

class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// Errors that the processor or the system would report.
class EExternal : public Exception {
public:
  using Exception::Exception;
};

class EMathError : public EExternal {
public:
  using EExternal::EExternal;
};

class EZeroDivide : public EMathError {
public:
  using EMathError::EMathError;
};

class EInvalidOp : public EMathError {
public:
  using EMathError::EMathError;
};
