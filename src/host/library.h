// A shared library opened by the system's loader (dlopen, or LoadLibraryW on
// Windows: library_<platform>.cpp) and closed when dropped; the symbols of a
// module are looked up here, nothing else is called.
#pragma once

#include <string>

namespace zarnek::host {

class Library {
 public:
  enum class OnClose {
    Unmap,       // closing may unmap the library
    StayMapped,  // it stays mapped until the process ends, as long-running hosts keep modules
  };

  // Opening runs the library's constructors: that is what loading a plug-in means.
  explicit Library(const std::string& file, OnClose onClose = OnClose::StayMapped);
  ~Library() { Close(); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  bool IsOpen() const { return handle_ != nullptr; }
  // Why opening failed, as the loader tells it.
  const std::string& Error() const { return error_; }
  void* Handle() const { return handle_; }
  // The address of `name`, or null when the library does not export it.
  void* Symbol(const char* name) const;
  template <class Fn>
  Fn Function(const char* name) const {
    return reinterpret_cast<Fn>(Symbol(name));
  }
  // Closes the library; false when that fails. Closing a closed library does nothing.
  bool Close();

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace zarnek::host
