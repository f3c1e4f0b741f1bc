// A plug-in that needs a function nothing provides: loading it must fail at
// once, not at the first call.

extern "C" int PlatformTestPluginMissing();

extern "C" __attribute__((visibility("default"))) int PlatformTestPluginCallsMissing() {
  return PlatformTestPluginMissing();
}
