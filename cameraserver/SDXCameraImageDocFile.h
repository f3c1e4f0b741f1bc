#pragma once
// A camera picture as an image-file object: bound to the photo device and the
// picture's index instead of a file. Opening it downloads the picture into a
// memory file and reads it with the registered class that recognises it
// (JPEG or TIFF); its thumbnail is the camera's own; it cannot be written.
// SDXCameraInfoImageDocFile adds the picture's time and size, read when it
// is opened: the catalog's items and the host's copies are of that class.
//
// The picture's camera folder is selected again before each download (the
// camera's current folder is shared); selection and download run inside the
// plug-in-wide folder gate, so a thumbnail job and a picture download never
// select for each other. A picture download waits for a thumbnail transfer
// that holds the gate; a thumbnail download that meets a picture download
// stands aside (kPhotoBusy, StoodAside) for its caller to retry. A copy keeps
// the camera's file name of its picture when known, and checks it before a
// download: a copy made before an erase renumbered the pictures fails
// instead of delivering another picture.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "fileformats/SDXImageDocFile.h"

class MemoryFile;
class PhotoDevice;

class SDXCameraImageDocFile : public SDXImageDocFile {
 public:
  static constexpr int32_t kNoPicture = -1;
  // Status of a download refused because the index names another picture now.
  static constexpr int32_t kPictureMoved = 11;

  // Borrows the device.
  SDXCameraImageDocFile(PhotoDevice* device, int32_t index);
  SDXCameraImageDocFile(const SDXCameraImageDocFile& other);
  ~SDXCameraImageDocFile() override;

  SDXDocumentFile* Clone() const override;
  int32_t ReadThumbnail() override;
  int32_t ReadImage(Image& target, ProgressSink* progress) override;
  int32_t WriteImage(Image& source, ProgressSink* progress) override;
  int32_t DoReadInfo(ProgressSink* progress) override;

  // The picture's bytes into `*out` (the caller owns it).
  virtual int32_t DownloadPicture(MemoryFile** out, ProgressSink* progress);
  // The image-file object of the registered image formats that reads `stream`.
  virtual int32_t MakeReader(const FileStream& stream, std::unique_ptr<SDXImageDocFile>& reader);
  virtual int32_t DownloadThumbnail(MemoryFile** out);
  virtual int32_t MakeThumbnailReader(const FileStream& stream, std::unique_ptr<SDXImageDocFile>& reader);
  virtual int32_t OpenThumbnailReader(SDXImageDocFile& reader);

  PhotoDevice* Device() const { return device_; }
  int32_t PictureIndex() const { return index_.load(); }
  void SetPictureIndex(int32_t index) { index_.store(index); }
  // The camera folder path of the picture; empty: the camera's root.
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  // Whether the last thumbnail download gave way to a picture download.
  bool StoodAside() const { return stoodAside_; }
  // The camera's name of the picture, checked before a download; empty: none.
  const std::string& ExpectedName() const { return expectedName_; }
  void SetExpectedName(std::string name) { expectedName_ = std::move(name); }

 private:
  // Selects the picture's folder and runs `call` inside the folder gate,
  // taken for a picture download or a thumbnail; kPhotoBusy without it.
  template <typename Call>
  int32_t InFolder(bool picture, Call call);
  // kPictureMoved when the camera names the picture at the index otherwise.
  int32_t CheckPictureName();
  // Forgets the download, the reader and the description.
  void Close();

  std::unique_ptr<SDXImageDocFile> reader_;
  PhotoDevice* device_;
  std::atomic<int32_t> index_;
  std::unique_ptr<MemoryFile> download_;  // the bound stream, when this object downloaded it
  std::string folder_;
  std::string expectedName_;
  bool stoodAside_ = false;
};

class SDXCameraInfoImageDocFile : public SDXCameraImageDocFile {
 public:
  SDXCameraInfoImageDocFile(PhotoDevice* device, int32_t index) : SDXCameraImageDocFile(device, index) {}
  // Time and size start at 0 again: they are read when the copy opens.
  SDXCameraInfoImageDocFile(const SDXCameraInfoImageDocFile& other) : SDXCameraImageDocFile(other) {}

  SDXDocumentFile* Clone() const override;
  int64_t GetFileSize() override { return fileSize_; }
  int64_t GetCreatedTime() override { return time_; }
  int32_t DoReadInfo(ProgressSink* progress) override;

 private:
  int32_t time_ = 0;
  int32_t fileSize_ = 0;
};
