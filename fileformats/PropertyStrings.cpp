#include "fileformats/PropertyStrings.h"

#include <iterator>

#include "platform/module/ModuleStrings.h"

namespace fileformats {

namespace {

constexpr platform::StringTableEntry kPropertyStrings[] = {
    // Compression
    {7101, "Uncompressed"},
    {7102, "CCITT modified Huffman"},
    {7103, "CCITT Group 3 fax"},
    {7104, "CCITT Group 4 fax"},
    {7105, "LZW"},
    {7106, "JPEG"},
    {7107, "PackBits"},
    // Orientation: where row 0 and column 0 of the stored picture are seen
    {7112, "Top left"},
    {7113, "Top right"},
    {7114, "Bottom right"},
    {7115, "Bottom left"},
    {7116, "Left top"},
    {7117, "Right top"},
    {7118, "Right bottom"},
    {7119, "Left bottom"},
    // ResolutionUnit
    {7123, "No unit"},
    {7124, "Inches"},
    {7125, "Centimeters"},
    // MeteringMode
    {7218, "Unknown"},
    {7219, "Average"},
    {7220, "Center-weighted average"},
    {7221, "Spot"},
    {7222, "Multi-spot"},
    {7223, "Pattern"},
    {7224, "Partial"},
    // LightSource
    {7228, "Unknown"},
    {7229, "Daylight"},
    {7230, "Fluorescent"},
    {7231, "Tungsten"},
    {7232, "Standard light A"},
    {7233, "Standard light B"},
    {7234, "Standard light C"},
    {7235, "D55"},
    {7236, "D65"},
    {7237, "D75"},
    // Flash
    {7241, "Did not fire"},
    {7242, "Fired"},
    // ColorSpace
    {7248, "sRGB"},
    {7249, "Uncalibrated"},
    // FileSource
    {7255, "Digital still camera"},
    {kOtherValueTextId, "Other"},
    // Maker note: picture mode, quality, macro, setting
    {7301, "Normal"},
    {7302, "Fast"},
    {7303, "Panorama"},
    {7304, "Sequence"},
    {7306, "Standard"},
    {7307, "High"},
    {7308, "Super high"},
    {7310, "Normal"},
    {7311, "Macro"},
    {7313, "Off"},
    {7314, "On"},
};

}  // namespace

bool InstallPropertyStrings() {
  return platform::ModuleStrings().Add(kPropertyStrings, std::size(kPropertyStrings));
}

void RemovePropertyStrings() { platform::ModuleStrings().Remove(kPropertyStrings); }

}  // namespace fileformats
