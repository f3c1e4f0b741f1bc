#pragma once
// What the disk plug-in's module sets up when it loads: its string table and
// the formats its format registry offers the server (JPEG, TIFF and BMP, in
// that order; PICT, Exif and JFIF-template files are not registered: JPEG
// files with Exif data are read by the JPEG class).

void SetUpDiskServerModule();
