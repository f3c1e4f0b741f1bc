#pragma once
// The values one option page shows and, after OK, writes back. A page reads
// its values from the settings when it is first shown; a page never shown
// applies nothing, and a shown page stores only when a value differs, marks
// the settings changed and sends its notice.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/settings/AppSettings.h"
#include "framework/settings/OptionsNotices.h"

namespace shell {

// The notices of changed options, sent to every window of the main window.
using framework::kDetailsOptionsChanged;
using framework::kDisplayOptionsChanged;
using framework::kDownloadOptionsChanged;
using framework::kJpegOptionsChanged;
using framework::kSlideshowOptionsChanged;
using framework::kWallpaperOptionsChanged;

enum class OptionPage { Display, Download, Wallpaper, Slideshow, Jpeg, Wand };

// What an apply step reaches besides the settings.
struct OptionsEffects {
  // Sends the notice with its argument (for the download notice: 1 when the
  // camera must connect again).
  std::function<void(int notice, int argument)> notify;
  // Copies the settings' wand tolerance into the magic-wand tool.
  std::function<void()> applyWandTolerance = {};
  // Stores a COM slot's device path; true when it differs from before.
  std::function<bool(int slot, const std::string& device)> mapPort = {};
};

using OptionField = uint32_t AppSettings::*;

class OptionPageValues {
 public:
  explicit OptionPageValues(OptionPage page);

  OptionPage Page() const { return page_; }
  // Reads the page's values from the settings: the page was shown.
  void Read(const AppSettings& settings);
  bool IsInitialised() const { return initialised_; }

  uint32_t Get(OptionField field) const;
  void Set(OptionField field, uint32_t value);
  // The download page: the device chosen for the port's COM slot; none keeps
  // the slot's device.
  void SetPortDevice(std::optional<std::string> device) { portDevice_ = std::move(device); }

  // After OK: stores what changed and sends the page's notice; nothing for a
  // page never shown or unchanged. True when something was stored.
  bool Apply(AppSettings& settings, const OptionsEffects& effects) const;

 private:
  struct Value {
    OptionField field;
    uint32_t value;
  };
  Value* Find(OptionField field);
  const Value* Find(OptionField field) const;

  OptionPage page_;
  bool initialised_ = false;
  std::vector<Value> values_;
  std::optional<std::string> portDevice_;
};

// Limits of the typed values.
inline constexpr uint32_t kSlideIntervalMin = 3;
inline constexpr uint32_t kSlideIntervalMax = 60;
inline constexpr uint32_t kWandToleranceMax = 255;

// A typed number as the edit boxes read it: leading blanks, a sign and the
// digits that follow; 0 when there are none.
int64_t TypedNumber(const std::string& text);
// A typed slide interval, limited to at most the slider's end.
uint32_t TypedSlideInterval(const std::string& text);
// Whether an interval may be stored at OK.
bool IsSlideIntervalInRange(int64_t seconds);
// A typed wand tolerance, limited to 0..255.
uint32_t TypedWandTolerance(const std::string& text);

}  // namespace shell
