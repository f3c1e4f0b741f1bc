#pragma once
// A shared library loaded at run time (plug-ins), its symbols, and which file
// a symbol comes from.

#include <string>

namespace platform {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Loads the library with every symbol bound now and none shared with
  // later loads (RTLD_NOW | RTLD_LOCAL). A path that does not start with '/'
  // is taken relative to `baseFolder` when that is given (the folder of the
  // hive that named the library). False with Error() when it did not load;
  // an open library is closed first.
  bool Open(const std::string& path, const std::string& baseFolder = {});
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }

  // The path handed to the loader.
  const std::string& Path() const { return path_; }

  // The address of `name` as the loader finds it from this library, which
  // includes the libraries it depends on. Null with Error() when missing.
  void* Symbol(const char* name);

  // The address of `name` only when it lives in this library's own file;
  // null with Error() when it is missing or comes from a dependency.
  void* OwnSymbol(const char* name);

  // True when `address` lies in this library's own file.
  bool Holds(const void* address) const;

  // The loader's text of the last failure.
  const std::string& Error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string path_;
  std::string error_;
};

// The file of the loaded object that holds `address`; empty when none does.
std::string FileHoldingSymbol(const void* address);

}  // namespace platform
