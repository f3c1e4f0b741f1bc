#pragma once
// Tells when the system's mount table changed: a card or a stick was
// mounted or taken away. The kernel marks /proc/self/mountinfo for poll()
// on every change, so a look costs no reading; a stand-in mount list (the
// file VolumeList::kMountInfoVariable names) is read again and compared.

#include <string>

namespace browser {

class MountTableWatch {
 public:
  MountTableWatch();
  ~MountTableWatch();
  MountTableWatch(const MountTableWatch&) = delete;
  MountTableWatch& operator=(const MountTableWatch&) = delete;

  // True once for each change since the last look (several changes between
  // two looks count as one); never blocks.
  bool Changed();

 private:
  int fd_ = -1;             // the kernel's mount table, watched by poll()
  std::string standIn_;     // else the stand-in's path
  std::string lastText_;    // and its text at the last look
};

}  // namespace browser
