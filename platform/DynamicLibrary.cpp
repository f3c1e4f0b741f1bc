/*
 * Owns one dlopen handle and tells which loaded object an address belongs to. Open settles the
 * path and the handle, Symbol looks names up through that handle, and OwnSymbol passes Symbol's
 * result through Holds to turn away addresses that a dependency supplied. A failed load or lookup
 * leaves its text in error_, and a later successful lookup does not clear it.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <link.h>
#include <utility>

#include "platform/Paths.h"

namespace platform {
namespace {

std::string LoaderError(const std::string& fallback) {
  // dlerror answers null when no error is pending, and a std::string must not be built from null.
  const char* text = dlerror();
  return text ? text : fallback;
}

const link_map* LinkMapOf(const void* address) {
  Dl_info info;
  void* map = nullptr;
  if (dladdr1(address, &info, &map, RTLD_DL_LINKMAP) == 0)
    return nullptr;
  return static_cast<const link_map*>(map);
}

}  // namespace

DynamicLibrary::~DynamicLibrary() { Close(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  // Without this test a self-assignment would close the library it is meant to keep.
  if (this != &other) {
    Close();
    // The source is left with a null handle, so its destructor does not close the library a second
    // time.
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
  }
  return *this;
}

bool DynamicLibrary::Open(const std::string& path, const std::string& baseFolder) {
  Close();
  error_.clear();
  path_ = path;
  if (path.empty()) {
    error_ = "empty library path";
    return false;
  }
  // "plug.so" with base "/opt/x" becomes "/opt/x/plug.so". With no base a bare name stays without
  // a slash, and dlopen then looks for it along the loader's search path.
  if (path.front() != '/' && !baseFolder.empty())
    path_ = baseFolder + (baseFolder.back() == '/' ? "" : "/") + path;
  if (path_.size() >= kMaxPath) {
    error_ = path_.substr(0, 64) + "...: path too long";
    return false;
  }
  handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    error_ = LoaderError(path_ + ": cannot be loaded");
    return false;
  }
  return true;
}

void DynamicLibrary::Close() {
  if (handle_)
    dlclose(handle_);
  handle_ = nullptr;
}

void* DynamicLibrary::Symbol(const char* name) {
  if (!handle_) {
    error_ = std::string(name) + ": no library loaded";
    return nullptr;
  }
  // Drops any older message, so the text read after a failed dlsym belongs to this lookup.
  dlerror();
  void* address = dlsym(handle_, name);
  if (!address)
    error_ = LoaderError(std::string(name) + ": undefined symbol");
  return address;
}

void* DynamicLibrary::OwnSymbol(const char* name) {
  void* address = Symbol(name);
  if (address && !Holds(address)) {
    error_ = std::string(name) + ": comes from " + FileHoldingSymbol(address) + ", not from " + path_;
    return nullptr;
  }
  return address;
}

bool DynamicLibrary::Holds(const void* address) const {
  link_map* own = nullptr;
  if (!handle_ || dlinfo(handle_, RTLD_DI_LINKMAP, &own) != 0)
    return false;
  // The loader keeps one link_map for each loaded object, so equal pointers mean the same object.
  return own && LinkMapOf(address) == own;
}

std::string FileHoldingSymbol(const void* address) {
  Dl_info info;
  if (dladdr(address, &info) == 0 || !info.dli_fname)
    return {};
  return info.dli_fname;
}

}  // namespace platform
