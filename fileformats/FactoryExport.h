#pragma once
// The factories (image files, slide transitions) are part of a module's exported interface: they
// keep default visibility under -fvisibility=hidden, and each module's
// version script decides which of them it exports.
#define SDX_FACTORY_EXPORT __attribute__((visibility("default")))
