#pragma once
// The catalog server of the camera plug-in: the pictures of the connected
// camera, or of one of its folders, as catalogs, read through the photo
// device the main program lent the plug-in. Picture information is read
// from the camera once per picture and kept in its item.
//
// Every camera access stops the catalogs' thumbnail passes meanwhile,
// selects the catalog's own folder again (the camera's current folder is
// shared by all catalogs) and marks the connection lost when the device is
// no longer connected afterwards. File names from the camera are kept only
// in their safe form; others get the picture's number, "0001" and on.

#include <string>

#include "diskserver/framework/CatalogServer.h"

class CameraCatalog;
class CameraCatalogImage;
class PhotoDevice;

class CameraCatalogServer : public CatalogServer {
 public:
  CameraCatalogServer();

  // A camera catalog is made only for a location.
  CatalogResult CreateCatalog(int32_t flags, CatalogHandle handle) override;
  CatalogResult CreateCatalogOnLocation(TextString* location, CatalogHandle handle,
                                        int32_t includeSubfolders) override;
  CatalogResult ImageFileName(ImageKey key, TextString* out) override;
  CatalogResult ImageCreationTime(ImageKey key, int32_t* time) override;
  CatalogResult ImageDeleteMultiple(ImageKey* keys, int32_t count) override;
  CatalogResult ImageDelete(ImageKey key) override;
  CatalogResult ImageIsProtected(ImageKey key, bool* out) override;
  CatalogResult ImageProperty(ImageKey key, int32_t kind, TextString* out, TextString* format) override;
  CatalogResult ImageProtect(ImageKey key, int32_t protect) override;
  CatalogResult ImageSequenceInfo(ImageKey key, int32_t* number) override;
  CatalogResult ImagePanoramaInfo(ImageKey key, int32_t* number, int32_t* direction) override;
  CatalogResult ImageModeInfo(ImageKey key, bool* flash, bool* macro, int16_t* quality) override;
  // -1 for a key no open catalog holds.
  int32_t ImageKeyToImageIndex(ImageKey key) override;
  int32_t IsConnectionToDataLost() override;
  CatalogResult CatalogIdentificationString(CatalogHandle handle, TextString* out) override;
  CatalogResult ImageFileSize(ImageKey key, int32_t* bytes) override;
  CatalogResult GenerateThumbnails(CatalogHandle handle, int32_t background) override;
  CatalogResult ScanLocation(const TextString& location, CatalogHandle handle, int32_t includeSubfolders) override;

  // Stores the lent device; a device taken away (null) first stops every
  // catalog's threads.
  void SetPhotoDevice(PhotoDevice* device);

 private:
  class DeviceAccess;
  struct Picture;

  // Runs `call` with the connected device inside one camera access for the
  // picture; CatalogNoDevice without one.
  template <typename Call>
  int32_t WithCamera(const Picture& picture, Call call);
  // Makes the catalog's folder (the root for the whole camera) the camera's
  // current one, on cameras with folders.
  static int32_t SelectFolder(PhotoDevice& device, const Catalog& catalog);
  // The catalog and item of a key; false when unknown.
  bool FindPicture(ImageKey key, Picture& picture);
  // The picture's record: size, protection, quality, mode, time and the
  // sequence or panorama number and direction.
  int32_t ReadPictureInfo(const Picture& picture);
  // The flash state from the picture's tag record.
  int32_t ReadInfoTag(const Picture& picture);
  // Reads a cached field first when it is still `unread`.
  int32_t CachedField(ImageKey key, int32_t CameraCatalogImage::*field, int32_t unread, int32_t* out);
  // ImageProperty's texts, the device present and connected.
  CatalogResult PropertyText(const Picture& picture, int32_t kind, TextString& out, const TextString* format);
  CatalogResult CameraText(const Picture& picture, std::string CameraCatalogImage::*field, bool maker,
                           TextString& out);
  // The camera's quality, flash, mode and extension texts; "" when none.
  std::string ExtensionOf(ImageKey key);
};
