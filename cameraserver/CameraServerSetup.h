#pragma once
// What the camera plug-in's module sets up when it loads: its string table
// and the two formats that read downloaded pictures and thumbnails (JPEG,
// then TIFF).

void SetUpCameraServerModule();
