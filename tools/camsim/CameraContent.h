#pragma once
// What the simulated camera holds: folders of pictures, each with its
// thumbnail, file name, flags, times and sound, and how they answer the
// host's registers, data reads, writes and actions. Hostile content is made
// by putting it here: long or unterminated names, names with path parts,
// sizes that drift between reads, folder trees that loop, bad sound records.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace camsim {

struct Picture {
  std::vector<uint8_t> jpeg;
  std::vector<uint8_t> thumbnail;
  std::vector<uint8_t> fileName;  // the bytes text register 79 sends, its zero included
  bool isProtected = false;
  uint32_t time = 0;  // camera clock seconds
  uint32_t quality = 2;
  uint32_t mode = 0;  // 256 sequence, 4097..4100 panorama, else single
  uint32_t sequenceNumber = 0;
  bool flash = false;
  std::vector<uint8_t> audio;              // what data register 44 sends
  std::array<uint32_t, 3> audioInfo{};     // record 43: decoded size, coded size, coding
  std::optional<uint32_t> announcedSize;   // register 12 answers this instead of the JPEG's size
};

struct Folder {
  std::vector<uint8_t> name;   // as the camera sends it, at most 8 bytes as a rule
  std::vector<int> children;   // folder ids in the camera's order
  std::vector<Picture> pictures;
};

// A picture as the camera takes it: a small JPEG marked with the folder and
// the number, its thumbnail, the name PIC<number>.JPG, a time from the number.
// `padTo` makes the JPEG that long.
Picture MakePicture(const std::string& folder, uint32_t number, size_t padTo = 0);

// A sound of `coded` coded bytes: the WAVE header, the bytes, and the
// record that announces them.
void GiveSound(Picture& picture, uint32_t coded);

class CameraContent {
 public:
  static constexpr int kRoot = 0;

  CameraContent();

  // The new folder's id.
  int AddFolder(int parent, std::vector<uint8_t> name);
  // Shows `child` inside `parent` too: a tree that loops when it is an ancestor.
  void LinkFolder(int parent, int child);
  void AddPicture(int folder, Picture picture);
  // Pictures as the camera takes them, each `padTo` bytes long when that is
  // more than it needs.
  void AddPictures(int folder, int count, size_t padTo = 0);

  Folder& GetFolder(int id) { return folders_.at(id); }
  const Folder& GetFolder(int id) const { return folders_.at(id); }
  int CurrentFolder() const { return current_; }

  // Each host read of a size register answers one byte more than the one before.
  void SetDriftingSizes(bool on) { drifting_ = on; }

  // Registers and data registers that the content answers.
  static bool AnswersRegister(int reg);
  static bool AnswersData(int reg);

  // A register's value for the host, with the picture `selected` (register 4)
  // and the folder `child` (register 83) chosen.
  uint32_t Value(int reg, uint32_t selected, uint32_t child);
  std::vector<uint8_t> Data(int reg, uint32_t selected, uint32_t child) const;

  // Register 84 written: "\" selects the root, a name one of the current
  // folder's folders. False when there is none of that name.
  bool SelectFolder(const std::vector<uint8_t>& name);

  // Runs an action on the content; `upload` is what register 29 holds and
  // `guarded` whether the upload guard was set when it came.
  void Act(int action, int argument, uint32_t selected, uint32_t child, const std::vector<uint8_t>& upload,
           bool guarded);

 private:
  std::vector<Picture>& Current() { return folders_[current_].pictures; }
  Picture* Selected(uint32_t number);
  const Picture* Selected(uint32_t number) const;
  const Folder* Child(uint32_t number) const;
  std::string FolderLabel(int id) const;

  std::vector<Folder> folders_;
  int current_ = kRoot;
  bool drifting_ = false;
  uint32_t drift_ = 0;
  uint32_t taken_ = 0;  // pictures the camera has numbered
};

}  // namespace camsim
