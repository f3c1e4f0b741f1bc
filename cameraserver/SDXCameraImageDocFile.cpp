#include "cameraserver/SDXCameraImageDocFile.h"

#include <new>

#include "cameradevice/PhotoDevice.h"
#include "cameraserver/CameraFolderGate.h"
#include "fileformats/FileFormatRegistry.h"
#include "imagecore/base/MemoryFile.h"
#include "imagecore/base/Progress.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/pixels/Palette.h"
#include "platform/Paths.h"

namespace {

constexpr uint32_t kImageFormats = 0x10000;
constexpr int32_t kNoReader = 2;

}  // namespace

template <typename Call>
int32_t SDXCameraImageDocFile::InFolder(bool picture, Call call) {
  CameraFolderGate gate(picture ? CameraFolderGate::Turn::kDownload : CameraFolderGate::Turn::kThumbnail);
  if (!picture)
    stoodAside_ = !gate;
  if (!gate)
    return kPhotoBusy;
  if (device_->HasFolders()) {
    const int32_t status = device_->SetFolderPath(TextString(folder_.empty() ? "\\" : folder_.c_str()));
    if (status != kPhotoOk)
      return status;
  }
  return call();
}

SDXCameraImageDocFile::SDXCameraImageDocFile(PhotoDevice* device, int32_t index) : device_(device), index_(index) {}

SDXCameraImageDocFile::SDXCameraImageDocFile(const SDXCameraImageDocFile& other)
    : SDXImageDocFile(other),
      reader_(other.reader_ ? static_cast<SDXImageDocFile*>(other.reader_->Clone()) : nullptr),
      device_(other.device_),
      index_(other.index_.load()),
      folder_(other.folder_),
      expectedName_(other.expectedName_) {
  // The base copied the bound stream, which this copy now owns.
  SetFormatId(kFileFormatCameraPicture);
}

SDXCameraImageDocFile::~SDXCameraImageDocFile() { Close(); }

SDXDocumentFile* SDXCameraImageDocFile::Clone() const { return new (std::nothrow) SDXCameraImageDocFile(*this); }

int32_t SDXCameraImageDocFile::DownloadPicture(MemoryFile** out, ProgressSink* progress) {
  *out = nullptr;
  if (!device_ || PictureIndex() == kNoPicture)
    return kPictureMoved;
  const int32_t status = InFolder(true, [&] {
    if (const int32_t named = CheckPictureName(); named != kPhotoOk)
      return named;
    ProgressScope level(progress);
    return device_->DownloadPicture(out, PictureIndex(), &level);
  });
  if (status != kPhotoOk)
    SetError(static_cast<EImageError>(device_->TakeLastStatus()));
  return status;
}

int32_t SDXCameraImageDocFile::CheckPictureName() {
  if (expectedName_.empty())
    return kPhotoOk;
  char name[PhotoDevice::kTextSize] = {};
  const int32_t status = device_->GetPictureFileName(PictureIndex(), name);
  if (status == kPhotoBusy)
    return status;
  // A camera that cannot name the picture now is taken at its word.
  if (status != kPhotoOk)
    return kPhotoOk;
  return platform::SafeLeafName(name).value_or("") == expectedName_ ? kPhotoOk : kPictureMoved;
}

int32_t SDXCameraImageDocFile::MakeReader(const FileStream& stream, std::unique_ptr<SDXImageDocFile>& reader) {
  SDXDocumentFile* found = CreateImageDocFileForFile(stream, kImageFormats, true, true);
  reader.reset(static_cast<SDXImageDocFile*>(found));
  return reader ? kPhotoOk : kNoReader;
}

int32_t SDXCameraImageDocFile::DownloadThumbnail(MemoryFile** out) {
  *out = nullptr;
  if (!device_ || PictureIndex() == kNoPicture)
    return kPictureMoved;
  const int32_t status = InFolder(false, [&] { return device_->DownloadThumbnail(out, PictureIndex()); });
  if (status != kPhotoOk)
    SetError(static_cast<EImageError>(device_->TakeLastStatus()));
  return status;
}

int32_t SDXCameraImageDocFile::MakeThumbnailReader(const FileStream& stream,
                                                   std::unique_ptr<SDXImageDocFile>& reader) {
  return MakeReader(stream, reader);
}

int32_t SDXCameraImageDocFile::OpenThumbnailReader(SDXImageDocFile& reader) { return reader.ReadInfo(nullptr); }

int32_t SDXCameraImageDocFile::DoReadInfo(ProgressSink* progress) {
  if (!GetFile()) {
    MemoryFile* bytes = nullptr;
    if (const int32_t status = DownloadPicture(&bytes, progress); status != kPhotoOk)
      return status;
    download_.reset(bytes);
    AttachFile(download_.get());
  }
  if (!reader_) {
    if (const int32_t status = MakeReader(*GetFile(), reader_); status != kPhotoOk) {
      Close();
      return status;
    }
  }
  if (const int32_t status = reader_->ReadInfo(progress); status != 0)
    return status;
  width_ = reader_->GetWidth();
  height_ = reader_->GetHeight();
  colorKind_ = reader_->GetColorKind();
  Palette* palette = nullptr;
  if (const Palette* source = reader_->GetPalette()) {
    palette = new (std::nothrow) Palette(*source);
    if (!palette) {
      Close();
      return kImageErrorNoMemory;
    }
  }
  SetPalette(palette);
  SetFormatId(reader_->GetFormatId());
  reader_->GetResolution(1, xResolution_, yResolution_);
  return kPhotoOk;
}

int32_t SDXCameraImageDocFile::ReadImage(Image& target, ProgressSink* progress) {
  if (!reader_)
    return SetError(kImageErrorCannotWrite);
  const int32_t status = reader_->ReadImage(target, progress);
  fillsWholePicture_ = reader_->FillsWholePicture();
  // The next open downloads again; the size stays known meanwhile.
  Close();
  return status;
}

void SDXCameraImageDocFile::Close() {
  reader_.reset();
  ReleaseFile();
  download_.reset();
  SetPalette(nullptr);
  ForgetInfo();
}

int32_t SDXCameraImageDocFile::WriteImage(Image&, ProgressSink*) { return SetError(kImageErrorUnsupported); }

int32_t SDXCameraImageDocFile::ReadThumbnail() {
  MemoryFile* bytes = nullptr;
  if (const int32_t status = DownloadThumbnail(&bytes); status != kPhotoOk)
    return status;
  std::unique_ptr<MemoryFile> owned(bytes);
  std::unique_ptr<SDXImageDocFile> reader;
  if (const int32_t status = MakeThumbnailReader(*owned, reader); status != kPhotoOk)
    return status;
  owned.reset();  // the reader keeps its own copy
  if (const int32_t status = OpenThumbnailReader(*reader); status != 0)
    return status;
  auto image = std::unique_ptr<GlobalMemoryImage>(new (std::nothrow) GlobalMemoryImage);
  if (!image)
    return SetError(kImageErrorNoMemory);
  const ImageStatus created = image->Create(static_cast<ImageType>(reader->GetColorKind()), reader->GetWidth(),
                                            reader->GetHeight(), reader->GetPalette());
  if (created != 0)
    return SetError(created == 2 ? kImageErrorNoMemory : kImageErrorThumbnailCreate);
  if (const int32_t status = reader->ReadImage(*image, nullptr); status != 0) {
    SetError(static_cast<EImageError>(reader->GetLastError()));
    return status;
  }
  SetThumbnail(image.release());
  return kPhotoOk;
}

SDXDocumentFile* SDXCameraInfoImageDocFile::Clone() const {
  return new (std::nothrow) SDXCameraInfoImageDocFile(*this);
}

int32_t SDXCameraInfoImageDocFile::DoReadInfo(ProgressSink* progress) {
  if (const int32_t status = SDXCameraImageDocFile::DoReadInfo(progress); status != kPhotoOk)
    return status;
  if (PhotoDevice* device = Device()) {
    if (const int32_t status = device->GetPictureTime(PictureIndex(), &time_); status != kPhotoOk)
      return status;
    fileSize_ = static_cast<int32_t>(GetFile()->GetSize());
  }
  return kPhotoOk;
}
