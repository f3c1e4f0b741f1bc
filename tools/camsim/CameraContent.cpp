/*
 * Holds the simulated camera's folders and pictures and turns register reads, data reads and
 * actions into lookups or changes on them. folders_ is a flat list and a folder's id is its index
 * there; the tree exists only as lists of child ids, which is why a folder can have several
 * parents or loop back to an ancestor. Picture and child numbers from the host count from 1 within
 * the folder current_ points at, so SelectFolder changes what the same number means.
 */
#include "tools/camsim/CameraContent.h"

#include <algorithm>
#include <cstdio>

#include "camlink/CamProtocol.h"
#include "tools/camsim/PictureMaker.h"

namespace camsim {
namespace {

constexpr int kPictureWidth = 64;
constexpr int kPictureHeight = 48;
constexpr int kThumbnailWidth = 16;
constexpr int kThumbnailHeight = 12;
constexpr uint32_t kFirstPictureTime = 978307200;  // 2001-01-01 00:00:00
constexpr size_t kFolderNameBytes = 8;
constexpr uint32_t kRecordedSoundBytes = 64;

using enum camlink::CamAction;
using enum camlink::CamRegister;

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> out;
  for (uint32_t w : words)
    PutU32(out, w);
  return out;
}

}  // namespace

Picture MakePicture(const std::string& folder, uint32_t number, size_t padTo) {
  const std::string label = "camsim folder " + folder + " picture " + std::to_string(number);
  Picture p;
  p.jpeg = MakeJpeg(kPictureWidth, kPictureHeight, number, label, padTo);
  p.thumbnail = MakeJpeg(kThumbnailWidth, kThumbnailHeight, number, label + " thumbnail");
  char name[16];
  // The modulo keeps five digits, so the name is 12 characters and fits the buffer with its zero;
  // picture 100001 is named PIC00001.JPG again.
  std::snprintf(name, sizeof name, "PIC%05u.JPG", number % 100000);
  p.fileName.assign(name, name + std::string_view(name).size() + 1);
  p.time = kFirstPictureTime + number * 60;
  return p;
}

void GiveSound(Picture& picture, uint32_t coded) {
  // Each coded byte stands for two 8-bit samples, so the header declares twice the bytes that
  // follow. With 64 coded bytes it says 128, audio holds 44 + 64 = 108 bytes, and audioInfo
  // becomes 172, 108, 0.
  picture.audio = MakeWaveHeader(2 * coded);
  for (uint32_t i = 0; i < coded; ++i)
    picture.audio.push_back(static_cast<uint8_t>(i * 29 + 7));
  picture.audioInfo = {44 + 2 * coded, 44 + coded, 0};
}

CameraContent::CameraContent() { folders_.push_back(Folder{{'\\'}, {}, {}}); }

int CameraContent::AddFolder(int parent, std::vector<uint8_t> name) {
  folders_.push_back(Folder{std::move(name), {}, {}});
  // The id is the index of the entry just appended. Entries are not removed from folders_ later,
  // so ids held in children lists and in current_ stay valid.
  const int id = static_cast<int>(folders_.size()) - 1;
  folders_.at(parent).children.push_back(id);
  return id;
}

void CameraContent::LinkFolder(int parent, int child) { folders_.at(parent).children.push_back(child); }

void CameraContent::AddPicture(int folder, Picture picture) { folders_.at(folder).pictures.push_back(std::move(picture)); }

void CameraContent::AddPictures(int folder, int count, size_t padTo) {
  for (int i = 0; i < count; ++i)
    AddPicture(folder, MakePicture(FolderLabel(folder), ++taken_, padTo));
}

std::string CameraContent::FolderLabel(int id) const {
  const std::vector<uint8_t>& name = folders_.at(id).name;
  return std::string(name.begin(), name.end());
}

// Value answers 0 for an unsupported register as well as for a real zero, so this list tells them
// apart and must match the cases there. AnswersData does the same for Data's empty answers.
bool CameraContent::AnswersRegister(int reg) {
  switch (reg) {
    case kRegPictureCount: case kRegPictureSize: case kRegThumbnailSize: case kRegProtectMode: case kRegFolderNumber:
      return true;
    default:
      return false;
  }
}

bool CameraContent::AnswersData(int reg) {
  switch (reg) {
    case kRegPictureData: case kRegThumbnailData: case kRegAudioInfo: case kRegAudioData: case kRegPictureInfo:
    case kRegPictureInfoTag: case kRegFileName: case kRegFolderName: case kRegFolderInfo:
      return true;
    default:
      return false;
  }
}

// Maps a host number to a picture in the current folder: 1 is pictures[0], while 0 or a number
// past the end gives null. The pointer can go stale once that folder's list grows or shrinks.
Picture* CameraContent::Selected(uint32_t number) {
  std::vector<Picture>& pictures = Current();
  return number >= 1 && number <= pictures.size() ? &pictures[number - 1] : nullptr;
}

const Picture* CameraContent::Selected(uint32_t number) const {
  return const_cast<CameraContent*>(this)->Selected(number);
}

const Folder* CameraContent::Child(uint32_t number) const {
  const std::vector<int>& children = folders_[current_].children;
  return number >= 1 && number <= children.size() ? &folders_[children[number - 1]] : nullptr;
}

uint32_t CameraContent::Value(int reg, uint32_t selected, uint32_t /*child*/) {
  const Picture* p = Selected(selected);
  // Both size registers share one counter, and a read with no picture selected advances it too.
  // From drift_ 0, a 5000-byte JPEG reads as 5000, then its thumbnail as its size plus 1, then the
  // JPEG as 5002.
  const uint32_t drift = drifting_ && (reg == kRegPictureSize || reg == kRegThumbnailSize) ? drift_++ : 0;
  switch (reg) {
    case kRegPictureCount:
      return static_cast<uint32_t>(Current().size());
    case kRegPictureSize:
      return p ? p->announcedSize.value_or(static_cast<uint32_t>(p->jpeg.size())) + drift : 0;
    case kRegThumbnailSize:
      return p ? static_cast<uint32_t>(p->thumbnail.size()) + drift : 0;
    case kRegProtectMode:
      return p && p->isProtected ? 1 : 0;
    case kRegFolderNumber:
      return static_cast<uint32_t>(folders_[current_].children.size());
    default:
      return 0;
  }
}

std::vector<uint8_t> CameraContent::Data(int reg, uint32_t selected, uint32_t child) const {
  if (reg == kRegFolderName || reg == kRegFolderInfo) {
    const Folder* f = Child(child);
    if (!f)
      return {};
    std::vector<uint8_t> out = f->name;
    if (reg == kRegFolderName) {
      out.push_back(0);
      return out;
    }
    // Shorter names are filled with zeros and longer ones cut, so the record is 16 bytes: 8 of
    // name, then the two counts.
    out.resize(kFolderNameBytes);
    PutU32(out, static_cast<uint32_t>(f->pictures.size()));
    PutU32(out, static_cast<uint32_t>(f->children.size()));
    return out;
  }
  const Picture* p = Selected(selected);
  if (!p)
    return {};
  switch (reg) {
    case kRegPictureData: return p->jpeg;
    case kRegThumbnailData: return p->thumbnail;
    case kRegAudioInfo: return Words({p->audioInfo[0], p->audioInfo[1], p->audioInfo[2]});
    case kRegAudioData: return p->audio;
    case kRegFileName: return p->fileName;
    case kRegPictureInfo:
      return Words({static_cast<uint32_t>(p->jpeg.size()), 0, 0, p->quality, p->isProtected ? 1u : 0u, p->time,
                    p->sequenceNumber, p->mode});
    case kRegPictureInfoTag: {
      std::vector<uint8_t> out = Words({static_cast<uint32_t>(p->jpeg.size()),
                                        static_cast<uint32_t>(p->thumbnail.size()), p->quality, p->time, 0});
      const std::string tag = "camsim tag";
      out.insert(out.end(), tag.begin(), tag.end());
      // The five words and the tag take 20 + 10 = 30 bytes; zeros fill up to 40 so that the nine
      // words after them start at a fixed offset. The flash flag then lies at byte 64 of a 76-byte
      // record.
      out.resize(40);
      const std::vector<uint8_t> tail = Words({0, 0, 0, 0, 0, 0, p->flash ? 1u : 0u, 0, 0});
      out.insert(out.end(), tail.begin(), tail.end());
      return out;
    }
    default:
      return {};
  }
}

bool CameraContent::SelectFolder(const std::vector<uint8_t>& name) {
  if (name == std::vector<uint8_t>{'\\'}) {
    current_ = kRoot;
    return true;
  }
  // Only direct children are searched, with every byte of the name compared, and the first of
  // equal names wins. On failure current_ stays as it was.
  for (int id : folders_[current_].children) {
    if (folders_[id].name == name) {
      current_ = id;
      return true;
    }
  }
  return false;
}

void CameraContent::Act(int action, int argument, uint32_t selected, uint32_t child,
                        const std::vector<uint8_t>& upload, bool guarded) {
  std::vector<Picture>& pictures = Current();
  Picture* p = Selected(selected);
  const auto unprotected = [](const Picture& q) { return !q.isProtected; };
  switch (action) {
    case kActionEraseLast:
      if (!pictures.empty() && unprotected(pictures.back()))
        pictures.pop_back();
      break;
    case kActionEraseAll:
      // Reaches folders outside the current one too, even those already unlinked by
      // kActionEraseFolder.
      for (Folder& f : folders_)
        std::erase_if(f.pictures, unprotected);
      break;
    case kActionTakePicture:
      AddPictures(current_, 1);
      break;
    case kActionEraseSelected:
      if (p && unprotected(*p))
        pictures.erase(pictures.begin() + (selected - 1));
      break;
    case kActionProtect:
      if (p)
        p->isProtected = argument != 0;
      break;
    case kActionStoreUploaded:
      if (guarded && !upload.empty()) {
        // A number is used up only when the upload is accepted. Thumbnail, name and time come from
        // MakePicture; only the JPEG is the uploaded one.
        Picture stored = MakePicture(FolderLabel(current_), ++taken_);
        stored.jpeg = upload;
        pictures.push_back(std::move(stored));
      }
      break;
    case kActionRecordAudio:
      if (p)
        GiveSound(*p, kRecordedSoundBytes);
      break;
    case kActionEraseFolder: {
      std::vector<int>& children = folders_[current_].children;
      // Only the link goes: the folder and its pictures stay in folders_, because removing the
      // entry would shift the ids after it.
      if (child >= 1 && child <= children.size())
        children.erase(children.begin() + (child - 1));
      break;
    }
    default:
      break;
  }
}

}  // namespace camsim
