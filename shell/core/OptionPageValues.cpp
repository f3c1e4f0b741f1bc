#include "shell/core/OptionPageValues.h"

#include <algorithm>
#include <cctype>

namespace shell {

namespace {

std::vector<OptionField> FieldsOf(OptionPage page) {
  switch (page) {
    case OptionPage::Display: return {&AppSettings::thumbnailDisplay, &AppSettings::imageWindowSize};
    case OptionPage::Download: return {&AppSettings::comPort, &AppSettings::baudRate, &AppSettings::nameSetting};
    case OptionPage::Wallpaper: return {&AppSettings::wallpaperPosition, &AppSettings::wallpaperColor};
    case OptionPage::Slideshow:
      return {&AppSettings::slideTransition, &AppSettings::slideShowLooping, &AppSettings::slideShowAdvance,
              &AppSettings::includeSubFolders, &AppSettings::slideInterval};
    case OptionPage::Jpeg: return {&AppSettings::jpegCompression};
    case OptionPage::Wand: return {&AppSettings::wandTolerance};
  }
  return {};
}

int NoticeOf(OptionPage page) {
  switch (page) {
    case OptionPage::Display: return kDisplayOptionsChanged;
    case OptionPage::Download: return kDownloadOptionsChanged;
    case OptionPage::Wallpaper: return kWallpaperOptionsChanged;
    case OptionPage::Slideshow: return kSlideshowOptionsChanged;
    case OptionPage::Jpeg: return kJpegOptionsChanged;
    case OptionPage::Wand: return 0;
  }
  return 0;
}

}  // namespace

OptionPageValues::OptionPageValues(OptionPage page) : page_(page) {
  for (const OptionField field : FieldsOf(page))
    values_.push_back({field, 0});
}

void OptionPageValues::Read(const AppSettings& settings) {
  for (Value& value : values_)
    value.value = settings.*value.field;
  initialised_ = true;
}

OptionPageValues::Value* OptionPageValues::Find(OptionField field) {
  const auto found = std::find_if(values_.begin(), values_.end(), [&](const Value& v) { return v.field == field; });
  return found == values_.end() ? nullptr : &*found;
}

const OptionPageValues::Value* OptionPageValues::Find(OptionField field) const {
  return const_cast<OptionPageValues*>(this)->Find(field);
}

uint32_t OptionPageValues::Get(OptionField field) const {
  const Value* value = Find(field);
  return value ? value->value : 0;
}

void OptionPageValues::Set(OptionField field, uint32_t value) {
  if (Value* found = Find(field))
    found->value = value;
}

bool OptionPageValues::Apply(AppSettings& settings, const OptionsEffects& effects) const {
  if (!initialised_)
    return false;
  bool changed = false;
  bool linkChanged = false;
  for (const Value& value : values_) {
    if (settings.*value.field == value.value)
      continue;
    changed = true;
    linkChanged = linkChanged || value.field == &AppSettings::comPort || value.field == &AppSettings::baudRate;
  }
  // A new device for the chosen COM slot changes the port as much as a new slot.
  if (portDevice_ && effects.mapPort && effects.mapPort(static_cast<int>(Get(&AppSettings::comPort)), *portDevice_))
    changed = linkChanged = true;
  if (!changed)
    return false;

  for (const Value& value : values_) {
    if (value.field == &AppSettings::jpegCompression)
      settings.SetJpegCompression(value.value);
    else
      settings.*value.field = value.value;
  }
  settings.MarkDirty();
  if (page_ == OptionPage::Wand && effects.applyWandTolerance)
    effects.applyWandTolerance();
  if (const int notice = NoticeOf(page_); notice && effects.notify)
    effects.notify(notice, page_ == OptionPage::Download && linkChanged ? 1 : 0);
  return true;
}

int64_t TypedNumber(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
    ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+'))
    negative = text[at++] == '-';
  int64_t number = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
    number = std::min<int64_t>(number * 10 + (text[at] - '0'), INT32_MAX);
  return negative ? -number : number;
}

uint32_t TypedSlideInterval(const std::string& text) {
  return static_cast<uint32_t>(std::clamp<int64_t>(TypedNumber(text), 0, kSlideIntervalMax));
}

bool IsSlideIntervalInRange(int64_t seconds) {
  return seconds >= kSlideIntervalMin && seconds <= kSlideIntervalMax;
}

uint32_t TypedWandTolerance(const std::string& text) {
  return static_cast<uint32_t>(std::clamp<int64_t>(TypedNumber(text), 0, kWandToleranceMax));
}

}  // namespace shell
